// The rate-table registers on a real database with the official tables,
// offscreen: every band of a version is shown and saved as it is, amounts
// keep their cents, and every write is one transaction.
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "JanelaTributosTeste.h"
#include "support/FonteTabelasBanco.h"
#include "data/ImportaReferencia.h"
#include "tax/ServicoTributario.h"
#include "tax/ui/TfRegistrarAliquotasINSS.h"
#include "tax/ui/TfRegistrarAliquotasIRRF.h"
#include "tax/ui/TfRegistrarAliquotasSESTSENAT.h"

namespace {

using F = TfRegistrarAliquotasIRRF;

// Holds the one window under test, so each test and each loop iteration can open windows without
// freeing them by hand.
class RegistrarAliquotasTest : public JanelaTributosTeste {
 public:
  void TearDown() override {
    // The window is destroyed first, so whatever it does while closing still runs under the test's
    // message handler and data context.
    janela_.reset();
    JanelaTributosTeste::TearDown();
  }
  template <class T>
  T* Abre() {
    // Replacing janela_ destroys any window opened before, so a loop that opens a window per case
    // keeps only the latest one.
    auto* j = new T(NovoDac());
    janela_.reset(j);
    j->show();
    return j;
  }
  // Shows the version in force for the month, as a user choosing it.
  static void Escolhe(TfRegistrarAliquotasBase* AJanela, int AAno, int AMes) {
    // No button is clicked; the tests rely on the window reloading the version in force when the
    // year and month change.
    AJanela->edtAno->setValue(AAno);
    AJanela->edtMes->setValue(AMes);
  }
  // The income tax of a set of months and incomes, as the tax library
  // computes it from the database.
  QStringList Impostos() {
    // Reads the rate tables through the library with a connection of its own, so the result
    // reflects only what is committed.
    TfxDAC dac(params_);
    FonteTabelasBanco fonte(dac);
    TServicoTributario servico(fonte);
    QStringList r;
    // The result holds 4 months times 9 incomes times 3 values, 108 entries in fixed order: index
    // = month*27 + income*3 + kind.
    const QList<QPair<int, int>> meses{{2024, 3}, {2025, 6}, {2026, 1}, {2026, 7}};
    for (const auto& [ano, mes] : meses)
      for (const char* renda : {"1.500,00", "2.428,80", "3.000,00", "4.500,00", "5.000,00", "6.000,00",
                                "7.350,00", "10.000,00", "50.000,00"}) {
        const Dinheiro d = *Dinheiro::Le(QString::fromLatin1(renda));
        // A fresh deductions object for each income: the first call has none, the second adds two
        // dependants and 500,00 (50000 cents) of social security.
        TDeducoesIR deducoes;
        r << servico.ApuraImpostoRenda(d, deducoes, ano, mes).Imposto.Formata();
        deducoes.QtDependentes = 2;
        deducoes.Previdencia = Dinheiro::DeCentavos(50000);
        r << servico.ApuraImpostoRenda(d, deducoes, ano, mes).Imposto.Formata();
        r << servico.CalculaImpostoRenda(d, 1, ano, mes).Formata();
      }
    return r;
  }

  std::unique_ptr<TfRegistrarAliquotasBase> janela_;
};

TEST_F(RegistrarAliquotasTest, OfficialIRRFVersionAlteredAndSavedKeepsEveryBandAndTheSameTax) {
  // The official file as published replaces the table (the reduction of
  // 2026, which that layout lacks, stays from the shipped tables).
  {
    // Copied into the temporary directory so the import reads the file from the test's own
    // installation.
    const QString arquivo = dir_.filePath(QStringLiteral("irrf_aliquotas.txt"));
    ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(OFFICIAL_REFERENCE_DIR)).filePath(QStringLiteral("irrf_aliquotas.txt")),
                            arquivo));
    TfxDAC dac(params_);
    TOpcoesImportacao substitui;
    // Replaces every version of the table, not just those present in the file.
    substitui.SubstituiTudo = true;
    const TResultadoImportacao r = ImportaArquivoReferencia(dac, TTabelaReferencia::IRRF, arquivo, substitui);
    ASSERT_TRUE(r.Importado) << r.Erro.toStdString();
    ASSERT_EQ(r.RegistrosGravados, 25);
  }
  // Both snapshots are taken before any window opens, to prove later that showing and saving every
  // version changes nothing.
  const QString tabela = Conteudo("IR");
  // By the index rule in Impostos, 2*27 + 5*3 is month 2026/1, income 6.000,00, first value (no
  // deductions).
  const QStringList impostos = Impostos();
  // The published figure of 2026: 6.000,00 of income, table 574,29 less the
  // reduction of 179,75.
  ASSERT_EQ(impostos[2 * 27 + 5 * 3], QStringLiteral("394,54"));

  // The texts the window must show for one version; each is selected through a month inside it.
  struct Versao {
    int Ano, Mes;
    const char* Referencia;
    const char* FinalIsenta;
    const char* DeducaoTopo;
    const char* Simplificada;
    const char* Fator;  // empty: no reduction
  };
  F* j = Abre<F>();
  for (const Versao v : {Versao{2024, 2, "02/2024", "2.259,20", "896,00", "564,80", ""},
                         Versao{2025, 5, "05/2025", "2.428,80", "908,73", "607,20", ""},
                         Versao{2026, 1, "01/2026", "2.428,80", "908,73", "607,20", "0,133145"}}) {
    SCOPED_TRACE(v.Referencia);
    Escolhe(j, v.Ano, v.Mes);
    EXPECT_EQ(j->edtUltimaReferencia->text(), QString::fromLatin1(v.Referencia));
    // All five stored bands are loaded, including the exempt band and the top band.
    ASSERT_EQ(j->QtFaixas(), 5);
    // The exempt band is shown as band 1, and the top band too.
    EXPECT_EQ(j->Campo(0, F::cInicial)->text(), QStringLiteral("0,00"));
    EXPECT_EQ(j->Campo(0, F::cFinal)->text(), QString::fromLatin1(v.FinalIsenta));
    EXPECT_EQ(j->Campo(0, F::cAliquota)->text(), QStringLiteral("0,00"));
    EXPECT_EQ(j->Campo(4, F::cAliquota)->text(), QStringLiteral("27,50"));
    EXPECT_EQ(j->Campo(4, F::cFinal)->text(), QStringLiteral("0,00"));
    EXPECT_EQ(j->Campo(4, F::cDeducao)->text(), QString::fromLatin1(v.DeducaoTopo));
    EXPECT_EQ(j->edtValorDependente->text(), QStringLiteral("189,59"));
    EXPECT_EQ(j->edtDeducaoSimplificada->text(), QString::fromLatin1(v.Simplificada));
    EXPECT_EQ(j->edtFatorReducao->text(), QString::fromLatin1(v.Fator));
    // Fields stay read-only until Alterar is pressed.
    EXPECT_TRUE(j->Campo(0, F::cFinal)->isReadOnly());

    j->btnAlterar->click();
    EXPECT_EQ(j->Operacao(), QStringLiteral("A"));
    EXPECT_FALSE(j->Campo(0, F::cFinal)->isReadOnly());
    // Band 2's initial value stays read-only in edit mode because it follows band 1's final value.
    EXPECT_TRUE(j->Campo(1, F::cInicial)->isReadOnly());
    // Saving without typing anything must write the same rows and leave edit mode.
    j->btnSalvar->click();
    EXPECT_TRUE(j->Operacao().isEmpty());
    EXPECT_EQ(j->QtFaixas(), 5);
  }
  // An empty record means no validation refused any of the three saves.
  EXPECT_TRUE(mensagens_.isEmpty()) << mensagens_.join('\n').toStdString();
  EXPECT_EQ(Conteudo("IR"), tabela);
  EXPECT_EQ(Impostos(), impostos);
}

TEST_F(RegistrarAliquotasTest, AlteringAVersionWritesTheCentsTypedAndOnlyItsBands) {
  F* j = Abre<F>();
  // March 2026 falls under the version of January 2026, so that version is the one altered.
  Escolhe(j, 2026, 3);
  ASSERT_EQ(j->edtUltimaReferencia->text(), QStringLiteral("01/2026"));
  j->btnAlterar->click();
  // The next band's initial value follows a final value the user types.
  QLineEdit* final1 = j->Campo(0, F::cFinal);
  final1->selectAll();
  // Typed key by key so the window reacts as to a user; 2.500,01 plus 0,01 gives 2.500,02 in band
  // 2.
  QTest::keyClicks(final1, QStringLiteral("2.500,01"));
  EXPECT_EQ(j->Campo(1, F::cInicial)->text(), QStringLiteral("2.500,02"));
  j->edtValorDependente->setText(QStringLiteral("189,61"));
  j->Campo(4, F::cAliquota)->setText(QStringLiteral("27,55"));
  j->edtReducaoMaxima->setText(QStringLiteral("312,91"));
  // A sixth band, then the top one removed again with it: five remain, the
  // last of them altered.
  j->btnAdicionarFaixa->click();
  // The added band comes after the five loaded ones; removing one then leaves five again, the top
  // band being the one edited.
  EXPECT_EQ(j->QtFaixas(), 6);
  j->btnRemoverFaixa->click();
  ASSERT_TRUE(j->Salvar()) << mensagens_.join('\n').toStdString();

  // A version's rows are keyed by the first day of its month.
  const QVariantList d{QDate(2026, 1, 1)};
  EXPECT_EQ(Valor("select count(*) from IR where DATA = ?", d).toInt(), 5);
  // Exact double comparisons: the stored amounts must keep the typed cents, with no rounding.
  EXPECT_EQ(Valor("select VR_FINAL from IR where DATA = ? and FAIXA = 1", d).toDouble(), 2500.01);
  EXPECT_EQ(Valor("select VR_INICIAL from IR where DATA = ? and FAIXA = 2", d).toDouble(), 2500.02);
  EXPECT_EQ(Valor("select PERCENTUAL from IR where DATA = ? and FAIXA = 5", d).toDouble(), 27.55);
  // The version-wide values sit on every band row, so all five rows must carry the new ones along
  // with those left unchanged.
  EXPECT_EQ(Valor("select count(*) from IR where DATA = ? and VR_DEPENDENTE = 189.61 and "
                  "VR_REDUCAO_MAXIMA = 312.91 and FATOR_REDUCAO = 0.133145 and VR_DEDUCAO_SIMPLES = 607.2",
                  d)
                .toInt(),
            5);
  // The other versions are untouched.
  EXPECT_EQ(Valor("select count(*) from IR where DATA = '2025-05-01' and VR_DEPENDENTE = 189.59").toInt(), 5);

  // Saving with one band less replaces the version completely.
  j->btnAlterar->click();
  // Removing a band and saving deletes the version's rows before writing them again, so no stale
  // fifth row survives.
  j->btnRemoverFaixa->click();
  ASSERT_TRUE(j->Salvar());
  EXPECT_EQ(Valor("select count(*) from IR where DATA = ?", d).toInt(), 4);
  EXPECT_EQ(j->QtFaixas(), 4);
}

TEST_F(RegistrarAliquotasTest, IncluirAsksForTheReferenceAndStoresTheBandsTyped) {
  F* j = Abre<F>();
  Escolhe(j, 2025, 3);
  // The version in force in March 2025 is that of February 2024.
  EXPECT_EQ(j->edtUltimaReferencia->text(), QStringLiteral("02/2024"));
  // Incluir clears the month so the user must choose a reference, keeps five bands on screen and
  // disables Alterar.
  j->btnIncluir->click();
  EXPECT_EQ(j->Operacao(), QStringLiteral("I"));
  EXPECT_EQ(j->edtMes->value(), 0);
  EXPECT_EQ(j->QtFaixas(), 5);
  EXPECT_FALSE(j->btnAlterar->isEnabled());
  // Month 0 makes the reference invalid, and that is the only message raised.
  EXPECT_FALSE(j->Salvar());
  ASSERT_EQ(mensagens_.size(), 1);
  EXPECT_EQ(mensagens_[0], QStringLiteral("Referência (mês ou ano) inválida!"));

  j->edtMes->setValue(3);
  j->edtAno->setValue(2026);
  // Only bands 1 and 2 are filled in.
  j->Campo(0, F::cFinal)->setText(QStringLiteral("3.000,00"));
  j->Campo(1, F::cInicial)->setText(QStringLiteral("3.000,01"));
  j->Campo(1, F::cAliquota)->setText(QStringLiteral("10"));
  j->Campo(1, F::cDeducao)->setText(QStringLiteral("300,00"));
  j->edtValorDependente->setText(QStringLiteral("189,59"));
  // An empty field is never taken as 0: the exempt band's rate is typed.
  EXPECT_FALSE(j->Salvar());
  EXPECT_EQ(mensagens_.last(), QStringLiteral("O campo \"Alíquota (%) (faixa 1)\" deve ser preenchido."));
  // The refusal moves the focus to the field it names.
  EXPECT_EQ(j->focusWidget(), j->Campo(0, F::cAliquota));
  j->Campo(0, F::cAliquota)->setText(QStringLiteral("0"));
  j->Campo(0, F::cDeducao)->setText(QStringLiteral("0"));
  j->edtDeducaoSimplificada->setText(QStringLiteral("0"));
  ASSERT_TRUE(j->Salvar()) << mensagens_.join('\n').toStdString();
  // The stored band 2 has a final of 0, like the top band of the official versions, and with no
  // reduction typed the last five columns stay null.
  EXPECT_EQ(Conteudo("IR", "where DATA = '2026-03-01'"),
            QStringLiteral("2026-03-01|1|2026|3|0|3000|0|0|189.59|0|<null>|<null>|<null>|<null>|<null>\n"
                           "2026-03-01|2|2026|3|3000.01|0|10|300|189.59|0|<null>|<null>|<null>|<null>|<null>"));
  EXPECT_EQ(j->edtUltimaReferencia->text(), QStringLiteral("03/2026"));
  // Only the two bands typed were kept.
  EXPECT_EQ(j->QtFaixas(), 2);

  // A field that holds no number refuses the save and names the field.
  j->btnAlterar->click();
  j->edtValorDependente->setText(QStringLiteral("abc"));
  // A field that holds no number is refused, and the message names its label.
  EXPECT_FALSE(j->Salvar());
  EXPECT_TRUE(mensagens_.last().contains(QStringLiteral("Valor por Dependente")));
  // Cancelling leaves edit mode and writes nothing: the two saved rows remain.
  j->btnCancelar->click();
  EXPECT_TRUE(j->Operacao().isEmpty());
  EXPECT_EQ(Valor("select count(*) from IR where DATA = '2026-03-01'").toInt(), 2);
}

TEST_F(RegistrarAliquotasTest, AFailedSaveRollsTheDeletionBackAndKeepsTheInput) {
  // The trigger fails the insert of band 3, after the version's old rows are deleted and two new
  // rows are inserted; the deletion must be rolled back with them.
  Ddl("create exception E_TESTE 'falha provocada'");
  Ddl("create trigger T_TESTE for IR before insert as begin if (new.FAIXA = 3) then exception E_TESTE; end");
  const QString tabela = Conteudo("IR");
  F* j = Abre<F>();
  Escolhe(j, 2026, 1);
  j->btnAlterar->click();
  j->edtValorDependente->setText(QStringLiteral("200,00"));
  EXPECT_FALSE(j->Salvar());
  ASSERT_EQ(mensagens_.size(), 1);
  // Only the start is compared; the rest of the message carries the database's error text.
  EXPECT_TRUE(mensagens_[0].startsWith(QStringLiteral("Erro ao gravar dados!"))) << mensagens_[0].toStdString();
  EXPECT_EQ(Conteudo("IR"), tabela);
  // After a failed save the window stays in edit mode with the value typed, so the user can retry.
  EXPECT_EQ(j->Operacao(), QStringLiteral("A"));
  EXPECT_EQ(j->edtValorDependente->text(), QStringLiteral("200,00"));
}

// A hostile table typed over the version in force: each save is refused
// naming the field, the focus goes to it, the input stays and nothing is
// written.
TEST_F(RegistrarAliquotasTest, AHostileTableIsRefusedFieldByFieldAndNothingIsWritten) {
  using B = TfRegistrarAliquotasBase;
  using I = TfRegistrarAliquotasINSS;
  using S = TfRegistrarAliquotasSESTSENAT;
  // Each case names the table to compare, how to open its window, what to type and the exact
  // refusal expected.
  struct Caso {
    const char* Nome;
    const char* Tabela;
    std::function<B*(RegistrarAliquotasTest&)> Abre;
    // Types the hostile input; returns the field the refusal must focus.
    std::function<QLineEdit*(B*)> Digita;
    const char* Mensagem;  // every line of the refusal, in order
  };
  auto irrf = [](RegistrarAliquotasTest& t) -> B* { return t.Abre<F>(); };
  auto inss = [](RegistrarAliquotasTest& t) -> B* { return t.Abre<I>(); };
  auto sest = [](RegistrarAliquotasTest& t) -> B* { return t.Abre<S>(); };
  // Casts to the income-tax window, so it is only used by the IR cases.
  auto faixa = [](B* j, int l, int c) { return static_cast<F*>(j)->Campo(l, c); };
  // setText, not key clicks: it sets the value as is, and returns the field so the focus check
  // knows where to look.
  auto digita = [](QLineEdit* ACampo, const char* ATexto) {
    ACampo->setText(QString::fromUtf8(ATexto));
    return ACampo;
  };
  const Caso casos[] = {
      {"alíquota de faixa vazia", "IR", irrf, [&](B* j) { return digita(faixa(j, 2, F::cAliquota), ""); },
       "O campo \"Alíquota (%) (faixa 3)\" deve ser preenchido."},
      {"limite final vazio no meio", "IR", irrf, [&](B* j) { return digita(faixa(j, 1, F::cFinal), ""); },
       "O campo \"Valor Final (faixa 2)\" deve ser preenchido."},
      {"alíquota de 150 %", "IR", irrf, [&](B* j) { return digita(faixa(j, 4, F::cAliquota), "150"); },
       "O campo \"Alíquota (%) (faixa 5)\" deve ser um número entre 0 e 100."},
      {"faixas fora de ordem", "IR", irrf, [&](B* j) { return digita(faixa(j, 1, F::cFinal), "2.000,00"); },
       "Faixa 2: Valor Final deve ser maior que o valor inicial (R$ 2.428,81)\r\n"
       "Faixa 3: Valor Inicial deve ser o valor final da faixa anterior mais R$ 0,01 (R$ 2.000,01)"},
      {"faixa que não começa onde a anterior termina", "IR", irrf,
       [&](B* j) {
         digita(faixa(j, 3, F::cInicial), "3.800,00");
         // Band 4 starts at 3.800,00 instead of band 3's final plus 0,01; the refusal is expected
         // to focus band 3's final value, not the field typed.
         return faixa(j, 2, F::cFinal);
       },
       "Faixa 4: Valor Inicial deve ser o valor final da faixa anterior mais R$ 0,01 (R$ 3.751,06)"},
      {"dedução simplificada vazia", "IR", irrf,
       [&](B* j) { return digita(static_cast<F*>(j)->edtDeducaoSimplificada, ""); },
       "O campo \"Dedução Simplificada\" deve ser preenchido."},
      {"redução pela metade", "IR", irrf, [&](B* j) { return digita(static_cast<F*>(j)->edtFatorReducao, ""); },
       "O campo \"Fator da redução parcial\" deve ser preenchido."},
      {"nenhuma faixa", "IR", irrf,
       [&](B* j) -> QLineEdit* {
         while (static_cast<F*>(j)->QtFaixas() > 0) static_cast<F*>(j)->RemoveFaixa();
         // With no field to point to, the focus and text checks below are skipped.
         return nullptr;
       },
       "A tabela deve ter ao menos uma faixa"},
      {"teto vazio", "INSS", inss, [&](B* j) { return digita(static_cast<I*>(j)->edtValorMaximo, ""); },
       "O campo \"Valor Máximo\" deve ser preenchido."},
      {"teto zero", "INSS", inss, [&](B* j) { return digita(static_cast<I*>(j)->edtValorMaximo, "0,00"); },
       "Valor Máximo deve ser maior que zero"},
      {"mínimo zero", "INSS", inss, [&](B* j) { return digita(static_cast<I*>(j)->edtValorMinimo, "0"); },
       "Valor Mínimo deve ser maior que zero"},
      {"teto abaixo do mínimo", "INSS", inss,
       [&](B* j) { return digita(static_cast<I*>(j)->edtValorMaximo, "1.000,00"); },
       "Valor Máximo deve ser maior que o valor mínimo (R$ 1.621,00)"},
      {"alíquota geral de 150 %", "INSS", inss,
       [&](B* j) { return digita(static_cast<I*>(j)->edtAliquotaGeral, "150"); },
       "O campo \"Alíquota Geral (%)\" deve ser um número entre 0 e 100."},
      {"alíquota negativa", "INSS", inss,
       [&](B* j) { return digita(static_cast<I*>(j)->edtAliquotaSimplificado, "-50"); },
       "O campo \"Alíquota Simplificado (%)\" deve ser um número entre 0 e 100."},
      {"SEST vazia", "SEST_SENAT", sest, [&](B* j) { return digita(static_cast<S*>(j)->edtAliquotaSest, ""); },
       "O campo \"Alíquota SEST (%)\" deve ser preenchido."},
      {"SENAT de 150 %", "SEST_SENAT", sest,
       [&](B* j) { return digita(static_cast<S*>(j)->edtAliquotaSenat, "150"); },
       "O campo \"Alíquota SENAT (%)\" deve ser um número entre 0 e 100."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    const QString tabela = QString::fromLatin1(c.Tabela);
    // Snapshot per case, since each case may touch a different table.
    const QString antes = Conteudo(tabela);
    B* j = c.Abre(*this);
    // June 2026 selects the version of January 2026 in each of the three windows.
    Escolhe(j, 2026, 6);
    j->btnAlterar->click();
    ASSERT_EQ(j->Operacao(), QStringLiteral("A"));
    QLineEdit* campo = c.Digita(j);
    // Read before saving, to prove the refusal keeps the input as typed.
    const QString digitado = campo ? campo->text() : QString();
    // Cleared just before saving so only the refusal itself is counted.
    mensagens_.clear();
    EXPECT_FALSE(j->Salvar());
    ASSERT_EQ(mensagens_.size(), 1);
    EXPECT_EQ(mensagens_[0], QString::fromUtf8(c.Mensagem));
    EXPECT_EQ(j->Operacao(), QStringLiteral("A"));
    if (campo) {
      EXPECT_EQ(j->focusWidget(), campo);
      EXPECT_EQ(campo->text(), digitado);
    }
    // A refused save must not leave even part of a write behind.
    EXPECT_EQ(Conteudo(tabela), antes);
  }
  // The version in force is whole after all of them.
  EXPECT_EQ(Valor("select count(*) from IR where DATA = '2026-01-01'").toInt(), 5);
}

// A version typed in the window and the same version imported from a rate
// file are the same rows, with and without the monthly reduction.
TEST_F(RegistrarAliquotasTest, AVersionTypedAndTheSameVersionImportedAreTheSameRows) {
  // The reduction values go to the five reduction fields in the order listed; an empty list leaves
  // them all blank.
  struct Caso {
    const char* Nome;
    QStringList Reducao;  // limit, maximum, ceiling, constant, factor; empty: none
  };
  // One value per band column in column-index order, so the typing loop assumes F::cColunas is at
  // most four.
  const QList<QStringList> faixas{{"0,00", "2.428,80", "0", "0,00"},
                                  {"2.428,81", "2.826,65", "7,5", "182,16"},
                                  {"2.826,66", "0,00", "27,5", "908,73"}};
  const QString onde = QStringLiteral("where DATA = '2027-03-01'");
  for (const Caso& c : {Caso{"com redução", {"5.000,00", "312,89", "7.350,00", "978,62", "0,133145"}},
                        Caso{"sem redução", {}}}) {
    SCOPED_TRACE(c.Nome);
    // A new window per case replaces the previous one.
    F* j = Abre<F>();
    j->btnIncluir->click();
    j->edtMes->setValue(3);
    j->edtAno->setValue(2027);
    for (int l = 0; l < faixas.size(); ++l)
      for (int col = 0; col < F::cColunas; ++col) j->Campo(l, col)->setText(faixas[l][col]);
    j->edtValorDependente->setText(QStringLiteral("189,59"));
    j->edtDeducaoSimplificada->setText(QStringLiteral("607,20"));
    const QList<TCampoNumerico*> reducao{j->edtReducaoLimite, j->edtReducaoMaxima, j->edtReducaoTeto,
                                         j->edtReducaoConstante, j->edtFatorReducao};
    for (int i = 0; i < c.Reducao.size(); ++i) reducao[i]->setText(c.Reducao[i]);
    ASSERT_TRUE(j->Salvar()) << mensagens_.join('\n').toStdString();
    const QString digitada = Conteudo("IR", onde);
    // Three bands give three rows, hence two newlines.
    ASSERT_EQ(digitada.count(u'\n'), 2) << digitada.toStdString();
    // Deleted so the import below writes the version from scratch into an empty slot.
    Executa(QStringLiteral("delete from IR ") + onde);

    // The import file: a start marker, a header line, one line per band (date, band, year, month,
    // the four band values, dependant value, simplified deduction, then the reduction values), an
    // end marker, CRLF line endings.
    QStringList linhas{QStringLiteral("@@irrf_aliquotas"), QStringLiteral("Data;Faixa")};
    for (int l = 0; l < faixas.size(); ++l)
      linhas << (QStringList{QStringLiteral("01/03/2027"), QString::number(l + 1), QStringLiteral("2027"),
                             QStringLiteral("3")} +
                 faixas[l] + QStringList{QStringLiteral("189,59"), QStringLiteral("607,20")} + c.Reducao)
                    .join(u';');
    linhas << QStringLiteral("##irrf_aliquotas");
    const QString arquivo = dir_.filePath(QStringLiteral("irrf_aliquotas.txt"));
    {
      QFile f(arquivo);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(linhas.join(QStringLiteral("\r\n")).toUtf8());
    }
    TfxDAC dac(params_);
    // Imported with the default options, unlike the first test's full replacement.
    const TResultadoImportacao r = ImportaArquivoReferencia(dac, TTabelaReferencia::IRRF, arquivo);
    ASSERT_TRUE(r.Importado) << r.Erro.toStdString();
    EXPECT_EQ(r.RegistrosGravados, 3);
    // Typed and imported versions must give identical rows, nulls included.
    EXPECT_EQ(Conteudo("IR", onde), digitada);
    // Removed again so the next case starts from the same table.
    Executa(QStringLiteral("delete from IR ") + onde);
  }
}

// The one-row windows: a value with cents saved as typed, the deletion
// asked first and done in one transaction, a failing deletion changing
// nothing.
struct CasoUmaLinha {
  const char* Tabela;
  std::function<TfRegistrarAliquotasBase*(RegistrarAliquotasTest&)> Abre;
  std::function<TCampoNumerico*(TfRegistrarAliquotasBase*)> Campo;
  const char* Data;        // the version in force in June 2026
  const char* Referencia;  // as "Última Referência" shows it
  bool TemAnterior;        // a version before it
  const char* Coluna;
  const char* Mostrado;  // its value as shown
  const char* Digitado;
  // Compared exactly with the stored column, so it must equal the typed text's value with its
  // cents.
  double Gravado;
};

class RegistrarUmaLinhaTest : public RegistrarAliquotasTest,
                              public ::testing::WithParamInterface<CasoUmaLinha> {};

TEST_P(RegistrarUmaLinhaTest, SavesTheCentsAndDeletesInOneTransaction) {
  const CasoUmaLinha& c = GetParam();
  const QString tabela = QString::fromLatin1(c.Tabela);
  // Deletions fail while T_FALHA holds a row (a connection sees the
  // triggers that existed when it opened).
  Ddl("create table T_FALHA (X integer)");
  Ddl("create exception E_TESTE 'exclusão recusada'");
  Ddl(QStringLiteral("create trigger T_TESTE for %1 before delete as begin "
                     "if (exists(select 1 from T_FALHA)) then exception E_TESTE; end")
          .arg(tabela));
  // Opened after the trigger exists, so the window's connection sees it.
  TfRegistrarAliquotasBase* j = c.Abre(*this);
  Escolhe(j, 2026, 6);
  EXPECT_EQ(j->edtUltimaReferencia->text(), QString::fromLatin1(c.Referencia));
  const QString onde = QStringLiteral(" where DATA = '%1'").arg(QLatin1String(c.Data));
  TCampoNumerico* campo = c.Campo(j);
  EXPECT_EQ(campo->text(), QString::fromLatin1(c.Mostrado));
  EXPECT_TRUE(campo->isReadOnly());
  j->btnAlterar->click();
  campo->setText(QString::fromLatin1(c.Digitado));
  ASSERT_TRUE(j->Salvar()) << mensagens_.join('\n').toStdString();
  // The cents typed (for example 8.475,59) must reach the column exactly.
  EXPECT_EQ(Valor(QStringLiteral("select %1 from %2").arg(c.Coluna, tabela) + onde).toDouble(), c.Gravado);
  const QDate data = QDate::fromString(QString::fromLatin1(c.Data), Qt::ISODate);
  // Year and month are stored apart from DATA; 2026-01-01 gives 2026*100 + 1 = 202601.
  EXPECT_EQ(Valor(QStringLiteral("select ANO * 100 + MES from %1").arg(tabela) + onde).toInt(),
            data.year() * 100 + data.month());

  // "No" keeps the version.
  const QString antes = Conteudo(tabela);
  // The confirmation is declined: one message, the deletion question for one record, and the table
  // unchanged.
  resposta_ = mbNao;
  j->btnExcluir->click();
  ASSERT_EQ(mensagens_.size(), 1);
  EXPECT_EQ(mensagens_[0], MensagemExclusao(1));
  EXPECT_EQ(Conteudo(tabela), antes);

  // A deletion the database refuses changes nothing and says why.
  Executa("insert into T_FALHA values (1)");
  resposta_ = mbSim;
  j->btnExcluir->click();
  EXPECT_EQ(Conteudo(tabela), antes);
  // The second confirmation and the database's refusal follow the first question.
  ASSERT_EQ(mensagens_.size(), 3);
  EXPECT_TRUE(mensagens_[2].contains(QStringLiteral("exclusão recusada"))) << mensagens_[2].toStdString();

  // With T_FALHA empty again the trigger lets the deletion through.
  Executa("delete from T_FALHA");
  j->btnExcluir->click();
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from %1").arg(tabela) + onde).toInt(), 0);
  // The version before it is shown now, if there is one.
  EXPECT_NE(j->edtUltimaReferencia->text(), QString::fromLatin1(c.Referencia));
  // The INSS case has an earlier version to fall back on; the SEST_SENAT case has none, so the
  // reference becomes empty.
  EXPECT_EQ(j->edtUltimaReferencia->text().isEmpty(), !c.TemAnterior);
}

INSTANTIATE_TEST_SUITE_P(
    Janelas, RegistrarUmaLinhaTest,
    ::testing::Values(
        CasoUmaLinha{"INSS",
                     [](RegistrarAliquotasTest& t) -> TfRegistrarAliquotasBase* {
                       return t.Abre<TfRegistrarAliquotasINSS>();
                     },
                     [](TfRegistrarAliquotasBase* j) {
                       return static_cast<TfRegistrarAliquotasINSS*>(j)->edtValorMaximo;
                     },
                     "2026-01-01", "01/2026", true, "VR_MAXIMO", "8.475,55", "8.475,59", 8475.59},
        CasoUmaLinha{"SEST_SENAT",
                     [](RegistrarAliquotasTest& t) -> TfRegistrarAliquotasBase* {
                       return t.Abre<TfRegistrarAliquotasSESTSENAT>();
                     },
                     [](TfRegistrarAliquotasBase* j) {
                       return static_cast<TfRegistrarAliquotasSESTSENAT*>(j)->edtAliquotaSenat;
                     },
                     "2015-01-01", "01/2015", false, "ALIQUOTA_SENAT", "1,00", "1,25", 1.25}),
    [](const ::testing::TestParamInfo<CasoUmaLinha>& i) {
      // Maps each case to a fixed suffix for its test name.
      return i.param.Tabela == std::string("INSS") ? std::string("INSS") : std::string("SESTSENAT");
    });

TEST_F(RegistrarAliquotasTest, LinkOpensTheOfficialPageUnlessInternetAccessIsOff) {
  QStringList abertos;
  // Set before the window opens, since the link field is filled when the window opens.
  Preferencia(QStringLiteral("Operacional"), QStringLiteral("Site IRRF"), QStringLiteral("https://exemplo.gov.br/irrf"));
  F* j = Abre<F>();
  // Replaced so the test records the address instead of opening it.
  j->AbreEndereco = [&](const QString& e) {
    abertos << e;
    return true;
  };
  EXPECT_EQ(j->edtLink->text(), QStringLiteral("https://exemplo.gov.br/irrf"));
  // Changed after the window opened: the click must read the current preference, not the one in
  // force at opening.
  Preferencia(QStringLiteral("Internet"), QStringLiteral("Desabilitar Acesso"), QStringLiteral("S"));
  j->btnLink->click();
  EXPECT_TRUE(abertos.isEmpty());
  ASSERT_EQ(mensagens_.size(), 1);
  EXPECT_EQ(mensagens_[0], TextoAcessoDesabilitado());
  Preferencia(QStringLiteral("Internet"), QStringLiteral("Desabilitar Acesso"), QStringLiteral("N"));
  j->btnLink->click();
  EXPECT_EQ(abertos, QStringList{QStringLiteral("https://exemplo.gov.br/irrf")});

  // Owned by its own guard rather than janela_, so the income-tax window stays open too; with no
  // preference set, its link comes from the shipped values.
  auto* inss = new TfRegistrarAliquotasINSS(NovoDac());
  std::unique_ptr<TfRegistrarAliquotasINSS> guarda(inss);
  inss->show();
  EXPECT_TRUE(inss->edtLink->text().startsWith(QStringLiteral("https://www.gov.br/inss/")));
}

}  // namespace
