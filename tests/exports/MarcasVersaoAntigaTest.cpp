// A database of schema version 5 that already holds Carnê-Leão Web export
// marks (one row per exported posting) brought to the current version: the
// marks survive in the year's row, so the preview still leaves the exported
// postings out, still flags the one altered since, and "Desfazer
// exportação" still clears a batch.
#include "BaseExportacaoTeste.h"

#include <algorithm>

using namespace exportacao_teste;

namespace {

constexpr int kVersaoAntiga = 5;

class MarcasVersaoAntigaTest : public BaseExportacaoTeste {
 protected:
  // The fixture's database replaced by an empty one built by the steps up
  // to version 5, with the professional.
  void SetUp() override {
    BaseExportacaoTeste::SetUp();
    dac.reset();
    ASSERT_TRUE(QFile::remove(Arquivo()));
    dac = Abre();
    for (int n = 1; n <= kVersaoAntiga; ++n) ExecutaPassoEsquema(*dac, n);
    ASSERT_EQ(kVersaoAntiga, LeVersaoBanco(*dac));
    Executa("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME, CO_OCUPACAO_CLW, RECEITA_SAUDE) "
            "values (?, ?, 255, 'S')",
            {kProf, QStringLiteral("Ana Beatriz Souza")});
  }

  static std::unique_ptr<TfDAC> AbreArquivo(const QString& ACaminho) {
    FbParametrosConexao p;
    p.Database = ACaminho;
    return std::make_unique<TfDAC>(p);
  }
};

TEST_F(MarcasVersaoAntigaTest, MarksOfVersion5SurviveTheUpgrade) {
  LivroPsicologa();
  dac.reset();

  // The marks as the program writes them: January and February exported as
  // two batches on an upgraded copy of the same book. Its batches and each
  // posting's batch and line hash become the old tables' rows.
  const QString copia = dir_.filePath("COPIA.FDB");
  ASSERT_TRUE(QFile::copy(Arquivo(), copia));
  QFile::setPermissions(copia, QFile::ReadOwner | QFile::WriteOwner);
  struct LinhaLote {
    QVariantList Valores;
  };
  QList<LinhaLote> lotes;
  QList<QVariantList> marcas;
  QMap<int, int> lotePorLancamento;
  int prontasJaneiro = 0;
  {
    auto d = AbreArquivo(copia);
    ASSERT_EQ(TResultadoVersao::Situacao::Atualizada, VerificaVersaoBanco(*d).Estado);
    TExportacaoCarneLeao e(*d);
    const TPreviaCLW janeiro = e.Previa(Opcoes(2025, 1, 1));
    prontasJaneiro = janeiro.Quantas(TSituacaoLinhaCLW::Pronta);
    ASSERT_EQ(1, e.Exporta(janeiro, dir_.filePath("A")).Lote.Numero);
    ASSERT_EQ(2, e.Exporta(e.Previa(Opcoes(2025, 2, 2)), dir_.filePath("A")).Lote.Numero);
    FbTransaction t(d->Attachment(), FbTipoTransacao::Leitura);
    {
      FbResultSet rs = d->Attachment().Abre(
          t, "select ID_PROFISSIONAL, NU_EXPORTACAO, ANO, MES_INICIAL, MES_FINAL, DT_EXPORTACAO, ARQUIVOS, "
             "LINHAS_RENDIMENTOS, LINHAS_PAGAMENTOS from EXPORTACAO_CLW order by NU_EXPORTACAO");
      while (rs.Next()) {
        LinhaLote l;
        for (int i = 0; i < 9; ++i) l.Valores << rs.Valor(i);
        lotes << l;
      }
    }
    FbResultSet rs = d->Attachment().Abre(t, "select MARCAS from EXPORTACAO_CLW_MARCAS where ID_PROFISSIONAL = ? and "
                                             "ANO = 2025",
                                          {kProf});
    ASSERT_TRUE(rs.Next());
    for (const QByteArray& linha : rs.Valor(0).toByteArray().split('\n')) {
      const QList<QByteArray> f = linha.split(' ');
      ASSERT_EQ(3, f.size()) << linha.toStdString();
      marcas << QVariantList{kProf, f[0].toInt(), f[1].toInt(), f[2].toLongLong()};
      lotePorLancamento[f[0].toInt()] = f[1].toInt();
    }
  }
  ASSERT_EQ(2, lotes.size());
  ASSERT_EQ(13, marcas.size());
  // Some hash is negative as a signed 64-bit number: the sign must travel.
  EXPECT_TRUE(std::any_of(marcas.cbegin(), marcas.cend(), [](const QVariantList& m) { return m[3].toLongLong() < 0; }));

  // The version-5 book with those rows, and one exported posting altered
  // afterwards by that program.
  dac = Abre();
  for (const LinhaLote& l : lotes)
    Executa("insert into EXPORTACAO_CLW (ID_PROFISSIONAL, NU_EXPORTACAO, ANO, MES_INICIAL, MES_FINAL, "
            "DT_EXPORTACAO, ARQUIVOS, LINHAS_RENDIMENTOS, LINHAS_PAGAMENTOS) values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            l.Valores);
  for (const QVariantList& m : marcas)
    Executa("insert into EXPORTACAO_CLW_TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, NU_EXPORTACAO, HASH_LINHA) "
            "values (?, ?, ?, ?)",
            m);
  const int carla = Valor("select NU_TRANSACAO from TRANSACAO where HISTORICO = 'Sessões de psicoterapia - janeiro'").toInt();
  ASSERT_TRUE(lotePorLancamento.contains(carla));
  TLivroCaixa(*dac).AlteraTransacao(
      {kProf, carla, QDate(2025, 1, 10), "1-001", "Sessões de psicoterapia - janeiro", {}, R("400")},
      "Sessões de psicoterapia - janeiro", {}, R("450"), 0, false);
  dac.reset();

  // The upgrade.
  dac = Abre();
  const TResultadoVersao r = VerificaVersaoBanco(*dac);
  ASSERT_EQ(TResultadoVersao::Situacao::Atualizada, r.Estado) << r.Mensagem.toStdString();
  EXPECT_EQ(kVersaoAntiga, r.VersaoInicial);
  EXPECT_EQ(VersaoBancoPrograma, LeVersaoBanco(*dac));
  EXPECT_FALSE(dac->TableCheckA("EXPORTACAO_CLW_TRANSACAO", FbTipoTransacao::Leitura, false));
  EXPECT_EQ(1, Valor("select count(*) from EXPORTACAO_CLW_MARCAS").toInt());
  dac.reset();
  dac = Abre();

  TExportacaoCarneLeao e(*dac);
  const QList<TLoteCLW> emVigor = e.Lotes(kProf, 2025);
  ASSERT_EQ(2, emVigor.size());
  EXPECT_EQ(2, emVigor[0].Numero);
  EXPECT_EQ(int(std::count(lotePorLancamento.cbegin(), lotePorLancamento.cend(), 2)), emVigor[0].Lancamentos);
  EXPECT_EQ(prontasJaneiro, emVigor[1].Lancamentos);

  // Only what was not exported: nothing ready, the altered posting flagged.
  TPreviaCLW p = e.Previa(Opcoes(2025, 1, 2));
  EXPECT_EQ(0, p.Quantas(TSituacaoLinhaCLW::Pronta));
  QList<int> alteradas;
  for (const TLinhaExportacaoCLW& l : p.Linhas)
    if (l.AlteradaDepoisExportada) alteradas << l.NuTransacao;
  EXPECT_EQ(QList<int>{carla}, alteradas);

  // Everything: each posting names the batch that wrote it.
  TOpcoesExportacaoCLW tudo = Opcoes(2025, 1, 2);
  tudo.SomenteNaoExportados = false;
  p = e.Previa(tudo);
  int comLote = 0;
  for (const TLinhaExportacaoCLW& l : p.Linhas) {
    if (l.Situacao != TSituacaoLinhaCLW::Pronta) continue;
    ++comLote;
    EXPECT_EQ(lotePorLancamento.value(l.NuTransacao), l.LoteAnterior) << l.Historico.toStdString();
    EXPECT_EQ(l.NuTransacao == carla, l.AlteradaDepoisExportada) << l.Historico.toStdString();
  }
  EXPECT_EQ(13, comLote);
  EXPECT_EQ(2, p.LotesAnteriores.size());

  // "Desfazer exportação" of January: its postings are ready again, none
  // flagged; February stays exported.
  e.DesfazLote(kProf, 1);
  p = e.Previa(Opcoes(2025, 1, 2));
  EXPECT_EQ(prontasJaneiro, p.Quantas(TSituacaoLinhaCLW::Pronta));
  for (const TLinhaExportacaoCLW& l : p.Linhas) {
    EXPECT_FALSE(l.AlteradaDepoisExportada) << l.Historico.toStdString();
    EXPECT_EQ(0, l.LoteAnterior) << l.Historico.toStdString();
    if (l.Situacao == TSituacaoLinhaCLW::Pronta) EXPECT_EQ(1, l.Data.month()) << l.Historico.toStdString();
  }
  ASSERT_EQ(1, e.Lotes(kProf, 2025).size());
  EXPECT_EQ(2, e.Lotes(kProf, 2025)[0].Numero);
}

}  // namespace
