// The municipality register and its holiday dialog driven through their
// widgets on an embedded database.
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include "JanelaCadastroTeste.h"
#include "registers/RegrasCadastro.h"
#include "registers/ui/TfCadastrarMunicipio.h"

namespace {

// Drives the municipality register window and its holiday dialog through their widgets, then reads
// the results back with Valor and Conta. The fixture base supplies janela_, Abre, Executa, Valor
// and the recorded mensagens_. The helpers here add a municipality by clicking insert and save,
// link a professional's parameters to a municipality, open the holiday dialog on the window's own
// data access object, and fill and save one holiday. One test changes reference rows directly
// before Abre, so its checks see what opening the window put back.
class CadastrarMunicipioTest : public JanelaCadastroTeste<TfCadastrarMunicipio> {
 protected:
  // True when the window finds and moves to the row whose ID_MUNICIPIO equals AId. The key goes in
  // as text, and callers assert on the result before clicking.
  bool Seleciona(int AId) {
    return janela_->LocalizaRegistro({QStringLiteral("ID_MUNICIPIO")}, {QString::number(AId)});
  }
  // Uses the same clicks a user would: insert, fill name, state and postal code, then save. The
  // key is read back from the id edit after saving; toInt gives 0 when that edit holds no number.
  int Inclui(const QString& ANome, const QString& AUF, const QString& ACEP) {
    janela_->btnIncluir->click();
    janela_->edNome->setText(ANome);
    janela_->cbUF->setCurrentText(AUF);
    janela_->edCEP->setText(ACEP);
    janela_->btnSalvar->click();
    return janela_->edIdMunicipio->text().toInt();
  }
  // Adds a professional and a PARAMETROS row pointing at AMunicipio. The name built here, for
  // instance "Profissional 1", is the one the deletion refusal quotes.
  void Profissional(int AId, const QVariant& AMunicipio) {
    Executa(QStringLiteral("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME, SITUACAO) values (?, ?, 'A')"),
            {AId, QStringLiteral("Profissional %1").arg(AId)});
    Executa(QStringLiteral("insert into PARAMETROS (ID_PROFISSIONAL, APURACAO, ALIQUOTA_ISS, ID_MUNICIPIO) "
                           "values (?, 'Mensal', 2, ?)"),
            {AId, AMunicipio});
  }
  qint64 Conta(const QString& ASQL, const QVariantList& AParams = {}) { return Valor(ASQL, AParams).toLongLong(); }

  // The holiday dialog of the current municipality, shown without a modal
  // loop so the test drives it.
  std::unique_ptr<TfCadastrarFeriado> Feriados(int AMunicipio) {
    // Built on janela_->fdm, so the dialog reads and writes through the window's connection.
    auto dlg = std::make_unique<TfCadastrarFeriado>(janela_->fdm);
    dlg->edIdMunicipio->setText(QString::number(AMunicipio));
    dlg->show();
    return dlg;
  }
  // Opens the registration tab and sets type, year and month before the day, because the day's
  // upper bound follows type and year. A fixed holiday on 2/29 keeps day 29 even when 2025 is
  // typed, while a movable one in 2025 would be cut to 28.
  void GravaFeriado(TfCadastrarFeriado& ADlg, QRadioButton* ATipo, int AAno, int AMes, int ADia,
                    const QString& ANome) {
    ADlg.PageControl->setCurrentWidget(ADlg.tabRegistro);
    ATipo->setChecked(true);
    ADlg.edAno->setValue(AAno);
    ADlg.edMes->setValue(AMes);
    ADlg.edDia->setValue(ADia);
    ADlg.edNomeFeriado->setText(ANome);
    ADlg.btnGravar->click();
  }
  QStringList Nomes(const TfCadastrarFeriado& ADlg) {
    QStringList out;
    // The last grid column is read as the holiday name. Rows come back in grid order, so an index
    // into the result is a grid row.
    const int col = ADlg.gridFeriados->columnCount() - 1;
    for (int i = 0; i < ADlg.gridFeriados->rowCount(); ++i) out << ADlg.gridFeriados->item(i, col)->text();
    return out;
  }
};

TEST_F(CadastrarMunicipioTest, AMunicipalityNamedByParametersIsNotDeleted) {
  Abre();
  const int id = Inclui(QStringLiteral("Olinda"), QStringLiteral("PE"), QStringLiteral("53000000"));
  ASSERT_EQ(id, 5571) << "the number after the municipalities of the IBGE list";
  // Professional 1's parameters now name the new municipality, which is what blocks its deletion.
  Profissional(1, id);
  mensagens_.clear();
  ASSERT_TRUE(Seleciona(id));
  janela_->btnExcluir->click();
  EXPECT_EQ(mensagens_, QStringList{QStringLiteral(
                            "O município está na parametrização do profissional \"Profissional 1\" e não pode ser "
                            "excluído!")});
  // After the refusal, both the municipality and the parameters that name it are still there.
  EXPECT_EQ(Conta(QStringLiteral("select count(*) from MUNICIPIO where ID_MUNICIPIO = ?"), {id}), 1);
  EXPECT_EQ(Conta(QStringLiteral("select count(*) from PARAMETROS where ID_MUNICIPIO = ?"), {id}), 1);

  // Once no parameters name it, it goes after the confirmation.
  Executa(QStringLiteral("update PARAMETROS set ID_MUNICIPIO = 16"));
  // With the parameters pointing at 16, nothing names the new municipality, so deletion reaches
  // the confirmation.
  mensagens_.clear();
  janela_->btnExcluir->click();
  EXPECT_EQ(mensagens_, QStringList{QStringLiteral("Eliminar o registro?")});
  EXPECT_EQ(Conta(QStringLiteral("select count(*) from MUNICIPIO where ID_MUNICIPIO = ?"), {id}), 0);
  // The parameters row survives; only its municipality changed.
  EXPECT_EQ(Conta(QStringLiteral("select count(*) from PARAMETROS")), 1);
}

TEST_F(CadastrarMunicipioTest, MunicipalityZeroStaysAsItIs) {
  Abre();
  struct Caso {
    QToolButton* Botao;
    QString Mensagem;
  };
  // Both alter and delete are tried on municipality 0. Each must refuse with its own message and
  // leave the window out of edit mode.
  const Caso casos[] = {{janela_->btnAlterar, QStringLiteral("Município 0 não pode ser alterado!")},
                        {janela_->btnExcluir, QStringLiteral("Município 0 não pode ser excluído!")}};
  for (const Caso& c : casos) {
    mensagens_.clear();
    ASSERT_TRUE(Seleciona(0));
    c.Botao->click();
    EXPECT_EQ(mensagens_, QStringList{c.Mensagem});
    EXPECT_FALSE(janela_->EmEdicao());
  }
  EXPECT_EQ(Valor(QStringLiteral("select NOME from MUNICIPIO where ID_MUNICIPIO = 0")).toString(),
            QStringLiteral("Brasil"));
}

TEST_F(CadastrarMunicipioTest, RecreatingTheReferenceRowsKeepsParametersAndOtherMunicipalities) {
  // A municipality outside the reference keys 0 to 27, with a fixed holiday stored under year
  // 4000, the way the holiday dialog stores fixed ones.
  Executa(QStringLiteral("insert into MUNICIPIO (ID_MUNICIPIO, NOME, UF, CEP) values (9940, 'Olinda', 'PE', '53000000')"));
  Executa(QStringLiteral("insert into FERIADO (ID_MUNICIPIO, ANO, MES, DIA, TIPO, NOME, DATA) "
                         "values (9940, 4000, 3, 12, 'Fixo', 'Aniversário de Olinda', '12.03.4000')"));
  // Parameters name both 9940 and the reference municipality 17, so restoring the reference rows
  // must keep both links.
  Profissional(1, 9940);
  Profissional(2, 17);
  // Removes the holidays of 0 and 17 and the row of municipality 0 itself, so Abre has rows to put
  // back.
  Executa(QStringLiteral("delete from FERIADO where ID_MUNICIPIO in (0, 17)"));
  Executa(QStringLiteral("delete from MUNICIPIO where ID_MUNICIPIO = 0"));
  Abre();
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join(u'|').toStdString();
  EXPECT_EQ(Valor(QStringLiteral("select NOME || '/' || UF from MUNICIPIO where ID_MUNICIPIO = 0")).toString(),
            QStringLiteral("Brasil/BR"));
  // Keys 0 through 27 inclusive make 28 rows.
  EXPECT_EQ(Conta(QStringLiteral("select count(*) from MUNICIPIO where ID_MUNICIPIO between 0 and 27")), 28);
  EXPECT_EQ(Conta(QStringLiteral("select count(*) from FERIADO where ID_MUNICIPIO = 17")), 4) << "Recife";
  EXPECT_GE(Conta(QStringLiteral("select count(*) from FERIADO where ID_MUNICIPIO = 0")), 8);
  EXPECT_EQ(Conta(QStringLiteral("select count(*) from FERIADO where ID_MUNICIPIO = 9940")), 1);
  EXPECT_EQ(Conta(QStringLiteral("select count(*) from PARAMETROS where ID_MUNICIPIO in (17, 9940)")), 2);
}

TEST_F(CadastrarMunicipioTest, HolidaysAreStoredWithTheYearOfTheirType) {
  Abre();
  auto dlg = Feriados(16);
  struct Caso {
    QRadioButton* Tipo;
    int Ano, Mes, Dia;
    QString Nome, Armazenado;  // ANO/DATA as stored
  };
  // Fixed holidays are stored under year 4000 whatever year was typed, so 2/29 is accepted for
  // them because 4000 is a leap year. A movable one keeps the typed year, 2024.
  const Caso casos[] = {
      {dlg->rbFixo, 2025, 9, 7, QStringLiteral("Independência"), QStringLiteral("4000/4000-09-07")},
      {dlg->rbFixo, 2025, 2, 29, QStringLiteral("Dia Bissexto"), QStringLiteral("4000/4000-02-29")},
      {dlg->rbMovel, 2024, 2, 13, QStringLiteral("Carnaval"), QStringLiteral("2024/2024-02-13")},
  };
  for (const Caso& c : casos) {
    mensagens_.clear();
    GravaFeriado(*dlg, c.Tipo, c.Ano, c.Mes, c.Dia, c.Nome);
    EXPECT_TRUE(mensagens_.isEmpty()) << c.Nome.toStdString() << ": " << mensagens_.join(u'|').toStdString();
    // Read through a connection of its own, so the row is found only if the save was committed.
    const QVariantList linha = [&] {
      TfxDAC outro(params_);
      return outro.ComandoSelectLista(
          QStringLiteral("select ANO, DATA, TIPO from FERIADO where ID_MUNICIPIO = 16 and NOME = ?"),
          FbTipoTransacao::Leitura, {c.Nome});
    }();
    // A found row gives its three selected columns; an empty list means nothing was stored under
    // that name.
    ASSERT_EQ(linha.size(), 3) << c.Nome.toStdString();
    EXPECT_EQ(linha[0].toString() + u'/' + linha[1].toDate().toString(Qt::ISODate), c.Armazenado)
        << c.Nome.toStdString();
    EXPECT_EQ(linha[2].toString().trimmed(), c.Tipo->text()) << c.Nome.toStdString();
    // After each save neither type is checked, so every case picks one again.
    EXPECT_FALSE(dlg->rbFixo->isChecked() || dlg->rbMovel->isChecked()) << "a type is chosen again";
  }

  // The fixed list holds them in every year; a movable one only in its own.
  dlg->PageControl->setCurrentWidget(dlg->tabConsulta);
  dlg->rbFixoConsulta->setChecked(true);
  EXPECT_TRUE(Nomes(*dlg).contains(QStringLiteral("Dia Bissexto")));
  EXPECT_FALSE(Nomes(*dlg).contains(QStringLiteral("Carnaval")));
  dlg->rbMovelConsulta->setChecked(true);
  // The movable list is filtered by the query year: Carnaval, saved for 2024, is listed for 2024
  // and not for 2025.
  dlg->edAnoConsulta->setValue(2024);
  EXPECT_EQ(Nomes(*dlg), QStringList{QStringLiteral("Carnaval")});
  dlg->edAnoConsulta->setValue(2025);
  EXPECT_TRUE(Nomes(*dlg).isEmpty());
}

TEST_F(CadastrarMunicipioTest, TheDaysOfTheMonthFollowTheStoredYear) {
  Abre();
  auto dlg = Feriados(16);
  dlg->PageControl->setCurrentWidget(dlg->tabRegistro);
  struct Caso {
    QRadioButton* Tipo;
    int Ano, Dias;
  };
  // February is set with day 31 requested. The day is cut to the month's last day in the year the
  // holiday will be stored: 4000 for a fixed type (29), and the typed year for a movable one (28
  // in 2025, 29 in 2024).
  const Caso casos[] = {{dlg->rbFixo, 2025, 29}, {dlg->rbMovel, 2025, 28}, {dlg->rbMovel, 2024, 29}};
  for (const Caso& c : casos) {
    c.Tipo->setChecked(true);
    dlg->edAno->setValue(c.Ano);
    dlg->edMes->setValue(2);
    dlg->edDia->setValue(31);
    EXPECT_EQ(dlg->edDia->value(), c.Dias) << c.Tipo->text().toStdString() << " " << c.Ano;
  }
}

TEST_F(CadastrarMunicipioTest, SavingTheSameDateRenamesAndDeletingAsks) {
  Abre();
  auto dlg = Feriados(16);
  // Saving the same fixed date twice keeps one row under the second name. ANO is matched as 4000
  // because fixed holidays are stored there.
  GravaFeriado(*dlg, dlg->rbFixo, 2025, 3, 29, QStringLiteral("Aniversário"));
  GravaFeriado(*dlg, dlg->rbFixo, 2025, 3, 29, QStringLiteral("Aniversário de Curitiba"));
  EXPECT_EQ(Valor(QStringLiteral("select count(*) || '/' || max(NOME) from FERIADO where ID_MUNICIPIO = 16 "
                                 "and ANO = 4000 and MES = 3 and DIA = 29"))
                .toString(),
            QStringLiteral("1/Aniversário de Curitiba"));

  dlg->PageControl->setCurrentWidget(dlg->tabConsulta);
  dlg->rbFixoConsulta->setChecked(true);
  const int linha = Nomes(*dlg).indexOf(QStringLiteral("Aniversário de Curitiba"));
  ASSERT_GE(linha, 0);
  dlg->gridFeriados->setCurrentCell(linha, 0);
  mensagens_.clear();
  dlg->btnExcluir->click();
  // Deletion asks for confirmation first and, as the checks after it show, goes on; the reloaded
  // grid no longer lists the holiday.
  EXPECT_EQ(mensagens_, QStringList{QStringLiteral("Eliminar o feriado?")});
  EXPECT_FALSE(Nomes(*dlg).contains(QStringLiteral("Aniversário de Curitiba")));
  // Counted without a year, so no copy is left under any year.
  EXPECT_EQ(Conta(QStringLiteral("select count(*) from FERIADO where ID_MUNICIPIO = 16 and MES = 3 and DIA = 29")), 0);
}

}  // namespace
