// The Carnê-Leão Web export on a real database: the line rules, the worked
// psychologist's book against files written by hand, the refusals, random
// books through the validator, thousands of lines split in parts, a disk
// that fails, batches remembered, undone and re-exported, postings altered
// after export, and two users exporting the same months at once.
#include "BaseExportacaoTeste.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <thread>


using namespace exportacao_teste;

namespace {

// Builds the path of a hand-written expected file under the test sources' exports/esperado folder,
// taking the name as Latin-1.
QString Esperado(const char* ANome) {
  return QStringLiteral(QUINTAREL_TESTES "/exports/esperado/") + QString::fromLatin1(ANome);
}

// Postings of the professional's 2025 that the batches in force still mark.
int Marcados(TExportacaoCarneLeao& AExp) {
  // Adds each batch's posting count. A batch that was undone, or whose postings were taken over by
  // a later batch, adds less, so the sum follows the marks rather than the files written.
  int n = 0;
  for (const TLoteCLW& l : AExp.Lotes(kProf, 2025)) n += l.Lancamentos;
  return n;
}

QStringList Linhas(const QByteArray& ABytes) {
  // Files end every line with CRLF, so "a\r\nb\r\n" splits into "a", "b" and a trailing empty
  // piece that is dropped next. An empty input gives an empty list.
  QStringList l = QString::fromUtf8(ABytes).split(QStringLiteral("\r\n"));
  if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
  return l;
}

// ---- lines without a database ----------------------------------------------------

TEST(LinhaCarneLeao, FieldsFollowTheRulesOfEachOrigin) {
  // The base income line from an individual. Each variant below copies it and changes one thing,
  // so its expected text differs from this one only in the fields that change touches.
  TLinhaRendimentoCLW pf;
  pf.Data = QDate(2025, 3, 7);
  pf.Codigo = QStringLiteral("R01.001.001");
  pf.Ocupacao = 255;
  pf.Valor = R("1.234,56");
  pf.Historico = QStringLiteral("Sessão");
  pf.CpfTitular = QStringLiteral("529.982.247-25");
  pf.CpfBeneficiario = QStringLiteral("111.444.777-35");
  // With the no-CPF mark, the beneficiary's CPF field is left empty and the mark field holds "S".
  TLinhaRendimentoCLW semCpf = pf;
  semCpf.BeneficiarioSemCpf = true;
  // PJ origin empties both CPF fields and writes the CNPJ as bare digits, with "S" and the
  // withheld tax.
  TLinhaRendimentoCLW pj = pf;
  pj.Origem = TOrigemCLW::PJ;
  pj.Cnpj = QStringLiteral("11.222.333/0001-81");
  pj.HouveIRRF = true;
  pj.IRRF = R("18,52");
  // Without withheld tax the flag becomes "N" and the IRRF field stays empty.
  TLinhaRendimentoCLW pjSem = pj;
  pjSem.HouveIRRF = false;
  // EX origin leaves every document field empty while keeping all 13 fields.
  TLinhaRendimentoCLW ex = pf;
  ex.Origem = TOrigemCLW::EX;
  // Without an occupation the third field is empty, and the deduction 100 is written as "100,00".
  TLinhaRendimentoCLW aluguel = pf;
  aluguel.Codigo = QStringLiteral("R01.003.001");
  aluguel.Ocupacao.reset();
  aluguel.Deducao = R("100");
  // A payment line has 7 fields. The amount 303,6 is written as "303,60" and the competence month
  // 1 January 2025 as "01/2025".
  TLinhaPagamentoCLW gps;
  gps.Data = QDate(2025, 2, 15);
  gps.Codigo = CodigoPrevidenciaCLW;
  gps.Valor = R("303,6");
  gps.Historico = QStringLiteral("GPS");
  gps.Multa = R("0,61");
  gps.Competencia = QDate(2025, 1, 1);
  // An interest of one million is written as "1000000,00", with no thousands separator.
  TLinhaPagamentoCLW darf = gps;
  darf.Codigo = CodigoImpostoPagoCLW;
  darf.Juros = R("1000000");
  // A payment with no history, fine, interest or competence still writes their empty fields: date,
  // code and "0,05" followed by four separators.
  TLinhaPagamentoCLW luz;
  luz.Data = QDate(2025, 12, 31);
  luz.Codigo = QStringLiteral("P10.01.00007");
  luz.Valor = R("0,05");

  const struct {
    QString Obtida;
    const char* Esperada;
  } casos[] = {
      {TextoLinhaCLW(pf), "07/03/2025;R01.001.001;255;1234,56;;Sessão;PF;52998224725;11144477735;;;;"},
      {TextoLinhaCLW(semCpf), "07/03/2025;R01.001.001;255;1234,56;;Sessão;PF;52998224725;;S;;;"},
      {TextoLinhaCLW(pj), "07/03/2025;R01.001.001;255;1234,56;;Sessão;PJ;;;;11222333000181;S;18,52"},
      {TextoLinhaCLW(pjSem), "07/03/2025;R01.001.001;255;1234,56;;Sessão;PJ;;;;11222333000181;N;"},
      {TextoLinhaCLW(ex), "07/03/2025;R01.001.001;255;1234,56;;Sessão;EX;;;;;;"},
      {TextoLinhaCLW(aluguel), "07/03/2025;R01.003.001;;1234,56;100,00;Sessão;PF;52998224725;11144477735;;;;"},
      {TextoLinhaCLW(gps), "15/02/2025;P20.01.00001;303,60;GPS;0,61;;01/2025"},
      {TextoLinhaCLW(darf), "15/02/2025;P20.01.00004;303,60;GPS;0,61;1000000,00;01/2025"},
      {TextoLinhaCLW(luz), "31/12/2025;P10.01.00007;0,05;;;;"},
  };
  for (const auto& c : casos) EXPECT_EQ(QString::fromUtf8(c.Esperada), c.Obtida);
}

TEST(LinhaCarneLeao, HistoricoLosesSeparatorsAndBreaksAndIsCutTo255) {
  QString longo;
  // Each repetition is 10 characters (a, b, semicolon, two quotes, c, CR, LF, d, LF), which the
  // next assertion confirms: 100 of them make 1000.
  for (int i = 0; i < 100; ++i) longo += QStringLiteral("ab;\"c\"\r\nd\n");
  ASSERT_EQ(1000, longo.size());
  const QString h = HistoricoCLW(longo);
  EXPECT_EQ(MaximoHistoricoCLW, h.size());
  EXPECT_FALSE(h.contains(u';'));
  EXPECT_FALSE(h.contains(u'\r'));
  EXPECT_FALSE(h.contains(u'\n'));
  // The semicolon becomes a comma, the CRLF pair and the lone LF each become one space, and quotes
  // are kept, so "ab;\"c\"\r\nd\n" turns into "ab,\"c\" d ".
  EXPECT_TRUE(h.startsWith(QStringLiteral("ab,\"c\" d ab,\"c\" d")));
  // Surrounding blanks are trimmed and the tab becomes a space, while the space already after the
  // semicolon stays.
  EXPECT_EQ(QStringLiteral("a, b c"), HistoricoCLW(QStringLiteral("  a; b\tc\r\n")));
  // The line keeps 13 fields whatever the history holds.
  TLinhaRendimentoCLW l;
  l.Data = QDate(2025, 1, 1);
  l.Codigo = QStringLiteral("R01.004.001");
  l.Valor = R("1");
  l.Historico = longo;
  l.Origem = TOrigemCLW::EX;
  // Splitting on the separator gives exactly 13 pieces, which proves no semicolon from the history
  // leaked into the line.
  EXPECT_EQ(13, TextoLinhaCLW(l).split(u';').size());
}

TEST(TabelasCarneLeao, CodesAndOccupationsHoldInTheirYears) {
  // The lookup distinguishes a code unknown in any year (Invalido) from one known but not valid in
  // the year asked (ForaDoAno), as with P20.01.00004 in 2026. Codes that are malformed or contain
  // a separator are Invalido.
  const TTabelasCarneLeao& t = TTabelasCarneLeao::Embutidas();
  const struct {
    const char* Codigo;
    int Ano;
    TValidadeCodigoCLW Esperada;
  } codigos[] = {
      {"R01.001.001", 2025, TValidadeCodigoCLW::Valido},   {"R01.004.001", 2026, TValidadeCodigoCLW::Valido},
      {"R09.001.001", 2025, TValidadeCodigoCLW::Invalido}, {"P10.01.00014", 2025, TValidadeCodigoCLW::Valido},
      {"P10.01.00015", 2025, TValidadeCodigoCLW::Invalido}, {"P11.01.00018", 2025, TValidadeCodigoCLW::Valido},
      {"P11.01.00019", 2025, TValidadeCodigoCLW::Invalido}, {"P20.01.00004", 2025, TValidadeCodigoCLW::Valido},
      {"P20.01.00004", 2026, TValidadeCodigoCLW::ForaDoAno}, {"P10.3-020", 2025, TValidadeCodigoCLW::Valido},
      {"P11.MEU.01", 2026, TValidadeCodigoCLW::Valido},    {"P12.3-020", 2025, TValidadeCodigoCLW::Invalido},
      {"P10.", 2025, TValidadeCodigoCLW::Invalido},        {"P10.a;b", 2025, TValidadeCodigoCLW::Invalido},
  };
  for (const auto& c : codigos)
    EXPECT_EQ(c.Esperada, t.ValidaCodigo(QString::fromLatin1(c.Codigo), c.Ano)) << c.Codigo << " " << c.Ano;
  // The embedded table holds 135 occupations. Occupation 229 stops being valid after 2023, and 231
  // starts in 2024.
  EXPECT_EQ(135, t.Ocupacoes().size());
  EXPECT_TRUE(t.Ocupacao(229)->ValidaEm(2023));
  EXPECT_FALSE(t.Ocupacao(229)->ValidaEm(2024));
  EXPECT_FALSE(t.Ocupacao(231)->ValidaEm(2023));
  EXPECT_TRUE(t.Ocupacao(231)->ValidaEm(2024));
  EXPECT_EQ(QStringLiteral("Psicólogo"), t.Ocupacao(255)->Nome.left(9));
  // Code 0 also resolves to an entry.
  EXPECT_TRUE(t.Ocupacao(0));
}

TEST(TabelasCarneLeao, AccountCodesAreCheckedAgainstTheGroup) {
  const TTabelasCarneLeao& t = TTabelasCarneLeao::Embutidas();
  // An empty reason means the account may keep its code. A group 1 account needs an R code and an
  // origin, while groups 3 and 4 take P codes or none. Mismatches, an unknown code and any code on
  // group 5 all give a reason.
  EXPECT_TRUE(MotivoCodigoContaInvalido(t, 1, QStringLiteral("R01.001.001"), QStringLiteral("PF")).isEmpty());
  EXPECT_TRUE(MotivoCodigoContaInvalido(t, 3, QString(), QString()).isEmpty());
  EXPECT_TRUE(MotivoCodigoContaInvalido(t, 4, QStringLiteral("P11.4-030"), QString()).isEmpty());
  EXPECT_FALSE(MotivoCodigoContaInvalido(t, 1, QStringLiteral("R01.001.001"), QString()).isEmpty());
  EXPECT_FALSE(MotivoCodigoContaInvalido(t, 2, QStringLiteral("P10.01.00001"), QString()).isEmpty());
  EXPECT_FALSE(MotivoCodigoContaInvalido(t, 3, QStringLiteral("R01.001.001"), QStringLiteral("PF")).isEmpty());
  EXPECT_FALSE(MotivoCodigoContaInvalido(t, 3, QStringLiteral("P10.01.00099"), QString()).isEmpty());
  EXPECT_FALSE(MotivoCodigoContaInvalido(t, 5, QStringLiteral("P10.01.00001"), QString()).isEmpty());
}

TEST(TabelasCarneLeao, DocumentsNeedTheirWholeNumberAndCheckDigits) {
  // Both formatted and bare numbers pass. Wrong check digits, a repeated digit, a number one digit
  // short and an all-zero CNPJ are refused.
  EXPECT_TRUE(CpfValidoCLW(QStringLiteral("529.982.247-25")));
  EXPECT_TRUE(CpfValidoCLW(QStringLiteral("52998224725")));
  EXPECT_FALSE(CpfValidoCLW(QStringLiteral("123.456.789-00")));
  EXPECT_FALSE(CpfValidoCLW(QStringLiteral("111.111.111-11")));
  EXPECT_FALSE(CpfValidoCLW(QString()));
  EXPECT_FALSE(CpfValidoCLW(QStringLiteral("5299822472")));
  EXPECT_TRUE(CnpjValidoCLW(QStringLiteral("11.222.333/0001-81")));
  EXPECT_FALSE(CnpjValidoCLW(QStringLiteral("11.222.333/0001-80")));
  EXPECT_FALSE(CnpjValidoCLW(QStringLiteral("00000000000000")));
}

// ---- the book ---------------------------------------------------------------------

class CarneLeaoWebTest : public BaseExportacaoTeste {
 protected:
  const TLinhaExportacaoCLW* Linha(const TPreviaCLW& APrevia, const QString& AHistorico) {
    // Returns the first preview line whose history matches exactly, or null when none does.
    for (const TLinhaExportacaoCLW& l : APrevia.Linhas)
      if (l.Historico == AHistorico) return &l;
    return nullptr;
  }

  void EsperaValido(const TResultadoExportacaoCLW& AR, int AAno, const SomasCodigoMes& ALivro) {
    // The sums are shared by all the files, so the parts of one kind add up before the final
    // comparison with the book. A file is treated as income when its name contains "-Rendimentos",
    // and as payments otherwise.
    SomasCodigoMes somas;
    for (const QString& a : AR.Arquivos) {
      const TArquivoCLW tipo =
          a.contains(QLatin1String("-Rendimentos")) ? TArquivoCLW::Rendimentos : TArquivoCLW::Pagamentos;
      const QStringList erros = ValidaArquivoCLW(Le(a), tipo, AAno, somas);
      EXPECT_TRUE(erros.isEmpty()) << a.toStdString() << "\n" << erros.join("\n").toStdString();
    }
    EXPECT_EQ(ALivro, somas);
  }
};

TEST_F(CarneLeaoWebTest, WorkedBookIsWrittenAsTheFilesWrittenByHand) {
  LivroPsicologa();
  TExportacaoCarneLeao e(*dac);
  // January to February of the worked book gives 7 income and 6 payment lines ready, which is the
  // 13 postings that the batch later records.
  const TPreviaCLW p = e.Previa(Opcoes(2025, 1, 2));
  EXPECT_EQ(0, p.Quantas(TSituacaoLinhaCLW::Recusada));
  EXPECT_EQ(7, p.ProntasDoArquivo(TArquivoCLW::Rendimentos));
  EXPECT_EQ(6, p.ProntasDoArquivo(TArquivoCLW::Pagamentos));
  // The patients' receipts: four sessions from individuals.
  EXPECT_EQ(4, p.RecibosSaude());
  // Left out, each with its reason: the movement, the IRRF, fine and
  // interest that travel on their document's line.
  EXPECT_EQ(QStringLiteral("Movimento de caixa: não faz parte da escrituração"),
            Linha(p, QStringLiteral("Resgate de aplicação"))->Motivo);
  EXPECT_EQ(QStringLiteral("IRRF retido: informado na linha do rendimento"),
            Linha(p, QStringLiteral("Pagamento de Imposto de Renda na Fonte"))->Motivo);
  EXPECT_EQ(QStringLiteral("Multa ou juros: informados na linha do pagamento"),
            Linha(p, QStringLiteral("Pagamento de Juros e Outros Encargos"))->Motivo);
  // Every total equals the cash book's.
  for (const TTotalCodigoMesCLW& t : p.Totais) EXPECT_EQ(t.Livro, t.Arquivo) << t.Codigo.toStdString() << " " << t.Mes;

  const TResultadoExportacaoCLW r = e.Exporta(p, Pasta());
  ASSERT_EQ(2, r.Arquivos.size());
  EXPECT_EQ(QStringLiteral("CarneLeao-AnaBeatrizSouza-2025-01a02-Lote1-Rendimentos.txt"),
            QFileInfo(r.Arquivos[0]).fileName());
  EXPECT_EQ(QStringLiteral("CarneLeao-AnaBeatrizSouza-2025-01a02-Lote1-Pagamentos.txt"),
            QFileInfo(r.Arquivos[1]).fileName());
  // The files are compared line by line first, so a failure names the line that differs. The
  // byte-for-byte comparison below then also checks the encoding and the CRLF endings.
  const QStringList obtidas[] = {Linhas(Le(r.Arquivos[0])), Linhas(Le(r.Arquivos[1]))};
  const QStringList esperadas[] = {Linhas(Le(Esperado("psicologa-2025-rendimentos.txt"))),
                                   Linhas(Le(Esperado("psicologa-2025-pagamentos.txt")))};
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(esperadas[k].size(), obtidas[k].size()) << obtidas[k].join("\n").toStdString();
    for (int i = 0; i < esperadas[k].size(); ++i) EXPECT_EQ(esperadas[k][i], obtidas[k][i]) << "linha " << i + 1;
  }
  EXPECT_EQ(Le(Esperado("psicologa-2025-rendimentos.txt")), Le(r.Arquivos[0]));
  EsperaValido(r, 2025, SomasLivro(*dac, 2025, 1, 2));
  // After a successful export no ".parcial" file remains in the folder.
  EXPECT_TRUE(QDir(Pasta()).entryList({"*.parcial"}, QDir::Files).isEmpty());

  // Remembered: the batch with its counts, every exported posting marked.
  const QList<TLoteCLW> lotes = e.Lotes(kProf, 2025);
  ASSERT_EQ(1, lotes.size());
  EXPECT_EQ(7, lotes[0].LinhasRendimentos);
  EXPECT_EQ(6, lotes[0].LinhasPagamentos);
  EXPECT_EQ(13, lotes[0].Lancamentos);
  EXPECT_EQ(2, lotes[0].Arquivos.size());
  // A second preview has nothing left to write, and its totals still match.
  const TPreviaCLW p2 = e.Previa(Opcoes(2025, 1, 2));
  EXPECT_EQ(0, p2.Quantas(TSituacaoLinhaCLW::Pronta));
  for (const TTotalCodigoMesCLW& t : p2.Totais) EXPECT_EQ(t.Livro, t.Arquivo) << t.Codigo.toStdString();
}

TEST_F(CarneLeaoWebTest, Latin1PreferenceWritesOneBytePerAccent) {
  LivroPsicologa();
  TExportacaoCarneLeao e(*dac);
  TOpcoesExportacaoCLW o = Opcoes(2025, 1, 1);
  // Payments are switched off, so a single income file is written.
  o.Codificacao = TCodificacaoCLW::Latin1;
  o.Pagamentos = false;
  const TResultadoExportacaoCLW r = e.Exporta(e.Previa(o), Pasta());
  ASSERT_EQ(1, r.Arquivos.size());
  const QByteArray b = Le(r.Arquivos[0]);
  // Accented letters appear as single bytes in the file.
  EXPECT_TRUE(b.contains("Supervis\xE3o cl\xEDnica"));
  // Decoded as Latin-1, January's file matches the first five lines of the hand-written Jan–Feb
  // income file, so only the encoding differs.
  EXPECT_EQ(Linhas(Le(Esperado("psicologa-2025-rendimentos.txt"))).mid(0, 5), Linhas(QString::fromLatin1(b).toUtf8()));
}

TEST_F(CarneLeaoWebTest, EachRefusalSaysWhyAndIsNeverWritten) {
  Pessoa(3, "Física", "Sem CPF");
  Pessoa(4, "Física", "CPF errado", "123.456.789-00");
  Pessoa(5, "Jurídica", "Sem CNPJ");
  Pessoa(6, "Física", "Paciente sem CPF");
  Pessoa(7, "Física", "Carla Mendes", "529.982.247-25");
  Pessoa(8, "Jurídica", "CNPJ errado", {}, "11.222.333/0001-80");
  // Account 3-017 carries a payment code that is unknown to the tables (case g). Account 1-008 is
  // the income account behind case h.
  Executa("insert into CONTA (ID_GRUPO, ID_CONTA, RUBRICA, DESCRICAO, LIVRO_CAIXA, LIMITE, PERCENTUAL_IR, "
          "PERCENTUAL_INSS, ORIGEM, CODIGO_CARNE_LEAO) values (3, 17, '3-017', 'Curso', '0', 'N', 100, 100, 'U', "
          "'P10.01.00099')");
  Executa("insert into CONTA (ID_GRUPO, ID_CONTA, RUBRICA, DESCRICAO, LIVRO_CAIXA, LIMITE, PERCENTUAL_IR, "
          "PERCENTUAL_INSS, ORIGEM, CODIGO_CARNE_LEAO) values (1, 8, '1-008', 'Sem origem', '1', 'S', 100, 100, 'U', "
          "'R01.001.001')");
  // Each case posts 10 on 1 April with its own history. An empty reason marks the posting that is
  // left out rather than refused.
  const struct {
    int Grupo, Conta, Pessoa, Beneficiario;
    const char* Historico;
    const char* Motivo;
  } casos[] = {
      {1, 1, 3, 0, "a", "Pagador sem CPF"},
      {1, 1, 4, 0, "b", "CPF do pagador inválido"},
      {1, 1, 7, 6, "c", "Beneficiário sem CPF: marque \"beneficiário sem CPF\" no lançamento"},
      {1, 1, 7, 4, "d", "CPF do beneficiário inválido"},
      {2, 1, 5, 0, "e", "Empresa pagadora sem CNPJ"},
      {2, 1, 8, 0, "f", "CNPJ da empresa pagadora inválido"},
      {3, 17, 7, 0, "g", "Código do Carnê-Leão \"P10.01.00099\" inválido na conta 3-017"},
      {1, 8, 7, 0, "h", "A conta 1-008 não diz se o rendimento vem de PF, PJ ou do exterior"},
      {1, 5, 7, 0, "i", ""},  // freight: not exported
  };
  for (const auto& c : casos)
    Lanca(QDate(2025, 4, 1), c.Grupo, c.Conta, c.Pessoa, R("10"), QString::fromLatin1(c.Historico), c.Beneficiario);
  // A single valid posting, on another day. The occupation checks further down are read on its
  // line.
  Lanca(QDate(2025, 4, 2), 1, 1, 7, R("10"), "pronta");
  // An amount of zero can only come from an older program.
  const int zero = Lanca(QDate(2025, 4, 3), 3, 2, 7, R("10"), "zero");
  // The amount is set to zero through SQL after the posting is made, so the zero value does not
  // pass through the posting path.
  Executa("update TRANSACAO set VALOR = 0 where NU_TRANSACAO = ?", {zero});

  TExportacaoCarneLeao e(*dac);
  // Only R01.001.001's "pronta" reaches the file total of 10. Cases a to d and h share that code
  // but are refused.
  TPreviaCLW p = e.Previa(Opcoes(2025, 4, 4));
  for (const auto& c : casos) {
    const TLinhaExportacaoCLW* l = Linha(p, QString::fromLatin1(c.Historico));
    ASSERT_TRUE(l) << c.Historico;
    if (*c.Motivo) {
      EXPECT_EQ(TSituacaoLinhaCLW::Recusada, l->Situacao) << c.Historico;
      EXPECT_EQ(QString::fromUtf8(c.Motivo), l->Motivo);
    } else {
      EXPECT_EQ(TSituacaoLinhaCLW::NaoExportada, l->Situacao);
      EXPECT_EQ(QStringLiteral("Conta sem código do Carnê-Leão"), l->Motivo);
    }
  }
  EXPECT_EQ(QStringLiteral("Valor zero"), Linha(p, "zero")->Motivo);
  // Totals show the gap the refusals leave.
  for (const TTotalCodigoMesCLW& t : p.Totais)
    if (t.Codigo == u"R01.001.001") EXPECT_EQ(R("10"), t.Arquivo);

  // No occupation code, or one not valid in the year, refuses work income.
  Executa("update PROFISSIONAL set CO_OCUPACAO_CLW = null");
  p = e.Previa(Opcoes(2025, 4, 4));
  EXPECT_EQ(QStringLiteral("Profissional sem código de ocupação"), Linha(p, "pronta")->Motivo);
  // Occupation 229 is valid only up to 2023, as the tables test shows, so 2025 income names it as
  // invalid.
  Executa("update PROFISSIONAL set CO_OCUPACAO_CLW = 229");
  p = e.Previa(Opcoes(2025, 4, 4));
  EXPECT_EQ(QStringLiteral("Código de ocupação 229 não vale em 2025"), Linha(p, "pronta")->Motivo);
  // The export throws Erro and leaves no file and no batch row.
  EXPECT_THROW(e.Exporta(p, Pasta()), Erro);
  EXPECT_TRUE(QDir(Pasta()).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(0, Valor("select count(*) from EXPORTACAO_CLW").toInt());
}

TEST_F(CarneLeaoWebTest, TaxPaidIsLeftToTheWebSystemFrom2026) {
  Pessoa(11, "Jurídica", "Receita Federal");
  Lanca(QDate(2026, 2, 27), 4, 6, 11, R("100"), "DARF 01/2026");
  // Group 4 account 6 maps to the DARF code, which the tables mark ForaDoAno in 2026, and the
  // preview leaves it out with the reason checked below.
  const TPreviaCLW p = TExportacaoCarneLeao(*dac).Previa(Opcoes(2026, 2, 2));
  ASSERT_EQ(1, p.Linhas.size());
  EXPECT_EQ(TSituacaoLinhaCLW::NaoExportada, p.Linhas[0].Situacao);
  EXPECT_EQ(QStringLiteral("A partir de 2026 o Carnê-Leão Web registra o DARF pago sozinho"), p.Linhas[0].Motivo);
}

TEST_F(CarneLeaoWebTest, RandomBooksPassTheValidatorAndMatchTheCashBook) {
  Pessoa(3, "Física", "Carla Mendes", "529.982.247-25");
  Pessoa(4, "Física", "Roberto Alves", "111.444.777-35");
  Pessoa(5, "Jurídica", "Clínica Horizonte Ltda", {}, "11.222.333/0001-81");
  Pessoa(6, "Física", "Sofia Rocha");
  // Payers are drawn with bounded(2), so only 3 and 4 ever pay. Person 6, who has no CPF, appears
  // only as a marked beneficiary, which is why no refusal is expected.
  const int pessoas[] = {3, 4, 6};
  const struct {
    int Grupo, Conta;
  } contas[] = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 7}, {2, 1}, {2, 2}, {2, 4}, {3, 1}, {3, 9},
                {3, 15}, {3, 16}, {4, 2}, {4, 6}, {4, 18}, {4, 19}, {4, 21}, {5, 1}, {6, 1}};
  for (quint32 semente : {7u, 2025u, 31337u}) {
    SCOPED_TRACE(semente);
    // Each seed starts from an empty book, so earlier seeds' postings cannot join its totals.
    Executa("delete from TRANSACAO");
    Executa("delete from CAIXA");
    QRandomGenerator g(semente);
    TLivroCaixa livro(*dac);
    // All 400 postings go in one update unit, which is confirmed once after the loop.
    FbUnidadeAtualizacao u(dac->UpdateTransaction());
    for (int i = 0; i < 400; ++i) {
      const auto& c = contas[g.bounded(int(std::size(contas)))];
      TLancamento l;
      l.IdProfissional = kProf;
      l.Data = QDate(2025, 1 + g.bounded(12), 1 + g.bounded(28));
      l.IdGrupo = c.Grupo;
      l.IdConta = c.Conta;
      l.IdPessoa = c.Grupo == 2 ? 5 : pessoas[g.bounded(2)];
      if (c.Grupo == 1 && c.Conta == 1 && g.bounded(3) == 0) {
        l.IdBeneficiario = 6;
        l.BeneficiarioSemCpf = true;
      }
      // Amounts range from 1 to 500000 cents, that is 0,01 to 5000,00. The semicolon in each
      // history exercises the separator rule.
      l.Valor = Dinheiro::DeCentavos(1 + g.bounded(500000));
      l.Historico = QStringLiteral("Lançamento %1; linha").arg(i);
      livro.LancaTransacao(u, l);
    }
    u.Confirma();
    TExportacaoCarneLeao e(*dac);
    // mf falls between mi and 12. For example, mi = 5 makes bounded(8) give 0 to 7, so mf is 5 to
    // 12.
    const int mi = 1 + g.bounded(12), mf = mi + g.bounded(13 - mi);
    const TPreviaCLW p = e.Previa(Opcoes(2025, mi, mf));
    EXPECT_EQ(0, p.Quantas(TSituacaoLinhaCLW::Recusada));
    EsperaValido(e.Exporta(p, Pasta()), 2025, SomasLivro(*dac, 2025, mi, mf));
  }
}

TEST_F(CarneLeaoWebTest, ThousandsOfLinesInOneMonthAreSplitInCompleteParts) {
  Pessoa(3, "Física", "Carla Mendes", "529.982.247-25");
  TLivroCaixa livro(*dac);
  {
    FbUnidadeAtualizacao u(dac->UpdateTransaction());
    for (int i = 0; i < 2345; ++i) {
      TLancamento l;
      l.IdProfissional = kProf;
      // The 2345 postings spread over days 1 to 30 of June, and each amount differs by one cent.
      l.Data = QDate(2025, 6, 1 + i % 30);
      l.IdGrupo = 1;
      l.IdConta = 1;
      l.IdPessoa = 3;
      l.Valor = Dinheiro::DeCentavos(10000 + i);
      l.Historico = QStringLiteral("Sessão %1").arg(i);
      livro.LancaTransacao(u, l);
    }
    u.Confirma();
  }
  TExportacaoCarneLeao e(*dac);
  const TResultadoExportacaoCLW r = e.Exporta(e.Previa(Opcoes(2025, 6, 6)), Pasta());
  // The file is cut at 1000 lines: 2345 lines give 1000, 1000 and 345, in files whose names end in
  // "-Parte1" to "-Parte3".
  ASSERT_EQ(3, r.Arquivos.size());
  const int esperadas[] = {1000, 1000, 345};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(QStringLiteral("CarneLeao-AnaBeatrizSouza-2025-06-Lote1-Rendimentos-Parte%1.txt").arg(k + 1),
              QFileInfo(r.Arquivos[k]).fileName());
    EXPECT_EQ(esperadas[k], Linhas(Le(r.Arquivos[k])).size());
  }
  EsperaValido(r, 2025, SomasLivro(*dac, 2025, 6, 6));
}

TEST_F(CarneLeaoWebTest, DiskThatFailsLeavesNoFinalFileAndMarksNothing) {
  // The test needs the /dev/full device, on which writes fail for lack of space, and is skipped
  // where it does not exist.
  if (!QFileInfo::exists("/dev/full")) GTEST_SKIP() << "[ pulado ] sem /dev/full";
  LivroPsicologa();
  TExportacaoCarneLeao e(*dac);
  const TPreviaCLW p = e.Previa(Opcoes(2025, 1, 2));
  // The payments part is written onto a full disk.
  ASSERT_TRUE(QDir().mkpath(Pasta()));
  // The name the export will give the payments file of batch 1 for January to February.
  const QString pagamentos = QDir(Pasta()).filePath(
      TExportacaoCarneLeao::NomeArquivo(p.NomeProfissional, 2025, 1, 2, 1, TArquivoCLW::Pagamentos, 1, 1));
  // The payments file's ".parcial" name is linked to the full device, so writing that part fails
  // while the income part can still be written.
  ASSERT_TRUE(QFile::link("/dev/full", pagamentos + ".parcial"));
  try {
    e.Exporta(p, Pasta());
    FAIL() << "gravou num disco cheio";
  } catch (const Erro& x) {
    EXPECT_TRUE(x.Mensagem().startsWith("Não foi possível gravar o arquivo")) << x.Mensagem().toStdString();
  }
  // QDir::System is included because a link to a device file is not listed under QDir::Files
  // alone. The link, the partial file and the written income file must all be gone.
  EXPECT_TRUE(QDir(Pasta()).entryList(QDir::Files | QDir::System).isEmpty())
      << QDir(Pasta()).entryList(QDir::Files | QDir::System).join(" ").toStdString();
  EXPECT_EQ(0, Valor("select count(*) from EXPORTACAO_CLW").toInt());
  EXPECT_EQ(0, Valor("select count(*) from EXPORTACAO_CLW_MARCAS").toInt());
  // The same export then succeeds.
  EXPECT_EQ(2, e.Exporta(e.Previa(Opcoes(2025, 1, 2)), Pasta()).Arquivos.size());
}

TEST_F(CarneLeaoWebTest, BatchesAreUndoneReexportedOnRequestAndAlterationsFlagged) {
  LivroPsicologa();
  TExportacaoCarneLeao e(*dac);
  const TResultadoExportacaoCLW r1 = e.Exporta(e.Previa(Opcoes(2025, 1, 1)), Pasta());
  EXPECT_EQ(1, r1.Lote.Numero);

  // A posting altered after export: flagged and held back.
  const int carla = Valor("select NU_TRANSACAO from TRANSACAO where HISTORICO = 'Sessões de psicoterapia - janeiro'").toInt();
  // The view carries the posting as it was stored, with 400, and the change raises the amount to
  // 450.
  TTransacaoVista v{kProf, carla, QDate(2025, 1, 10), "1-001", "Sessões de psicoterapia - janeiro", {}, R("400")};
  TLivroCaixa(*dac).AlteraTransacao(v, v.Historico, {}, R("450"), 0, false);
  TPreviaCLW p = e.Previa(Opcoes(2025, 1, 1));
  // The altered posting is the only one refused. January's other postings stay marked by batch 1,
  // so none is ready.
  EXPECT_EQ(0, p.Quantas(TSituacaoLinhaCLW::Pronta));
  ASSERT_EQ(1, p.Quantas(TSituacaoLinhaCLW::Recusada));
  const TLinhaExportacaoCLW* alterada = Linha(p, QStringLiteral("Sessões de psicoterapia - janeiro"));
  ASSERT_TRUE(alterada);
  EXPECT_TRUE(alterada->AlteradaDepoisExportada);
  EXPECT_EQ(TSituacaoLinhaCLW::Recusada, alterada->Situacao);
  EXPECT_EQ(QStringLiteral("Alterado depois de exportado no lote 1: desfaça o lote e exporte de novo"),
            alterada->Motivo);

  // Everything again: the earlier batch is named, and re-marked only because
  // the preview carries it.
  TOpcoesExportacaoCLW tudo = Opcoes(2025, 1, 1);
  // Turning off "only not exported" brings back the marked postings, and the preview names the
  // batches it would take them from.
  tudo.SomenteNaoExportados = false;
  p = e.Previa(tudo);
  ASSERT_EQ(1, p.LotesAnteriores.size());
  EXPECT_EQ(1, p.LotesAnteriores[0].Numero);
  EXPECT_TRUE(p.LotesAnteriores[0].Descricao().startsWith("lote 1 de "));
  // The export refuses a preview whose list of earlier batches was emptied, so taking postings
  // from a batch needs that batch carried in the preview.
  TPreviaCLW semAceite = p;
  semAceite.LotesAnteriores.clear();
  EXPECT_THROW(e.Exporta(semAceite, Pasta()), Erro);
  const TResultadoExportacaoCLW r2 = e.Exporta(p, Pasta());
  EXPECT_EQ(2, r2.Lote.Numero);
  EXPECT_EQ(0, e.Lotes(kProf, 2025).last().Lancamentos);  // batch 1 lost its postings to batch 2

  // Undone: the marks go, the month can be exported again.
  e.DesfazLote(kProf, 2);
  EXPECT_THROW(e.DesfazLote(kProf, 2), Erro);
  EXPECT_EQ(0, Marcados(e));
  p = e.Previa(Opcoes(2025, 1, 1));
  EXPECT_TRUE(p.LotesAnteriores.isEmpty());
  EXPECT_EQ(r2.Lote.LinhasRendimentos + r2.Lote.LinhasPagamentos, p.Quantas(TSituacaoLinhaCLW::Pronta));
  // Batch numbers are never given twice, so no file is overwritten.
  EXPECT_EQ(3, e.Exporta(p, Pasta()).Lote.Numero);
  // Deleting an exported posting takes its mark along.
  TTransacaoVista fone{kProf, Valor("select NU_TRANSACAO from TRANSACAO where RUBRICA = '3-014'").toInt(),
                       QDate(2025, 1, 12), "3-014", "Telefone do consultório", {}, R("120,50")};
  TLivroCaixa(*dac).ExcluiTransacao(fone);
  // Batch 3 marked as many postings as batch 2 had lines. Deleting the telephone posting leaves
  // one mark fewer.
  EXPECT_EQ(r2.Lote.LinhasRendimentos + r2.Lote.LinhasPagamentos - 1,
            Marcados(e));
}

TEST_F(CarneLeaoWebTest, TwoUsersExportingTheSameMonthsOneBatchWins) {
  LivroPsicologa();
  auto outro = Abre();
  TExportacaoCarneLeao a(*dac), b(*outro);
  // Both previews are read before either export runs, so each sees the same unmarked January and
  // February postings.
  const TPreviaCLW pa = a.Previa(Opcoes(2025, 1, 2));
  const TPreviaCLW pb = b.Previa(Opcoes(2025, 1, 2));
  // Both start at once, each on its own connection and thread.
  std::atomic<int> ok{0}, concorrente{0}, outros{0};
  // Each thread counts its own outcome. A concurrency refusal is counted apart from any other
  // exception.
  auto exporta = [&](TExportacaoCarneLeao& AExp, const TPreviaCLW& APrevia, const QString& APasta) {
    try {
      AExp.Exporta(APrevia, APasta);
      ++ok;
    } catch (const ErroExportacaoConcorrente&) {
      ++concorrente;
    } catch (...) {
      ++outros;
    }
  };
  // Each thread writes to its own folder, so a file left behind by the loser would show up in B or
  // A.
  std::thread ta(exporta, std::ref(a), std::cref(pa), dir_.filePath("A"));
  std::thread tb(exporta, std::ref(b), std::cref(pb), dir_.filePath("B"));
  ta.join();
  tb.join();
  // Exactly one export wins. The other gets ErroExportacaoConcorrente, and only the winner's batch
  // row and 13 marks exist.
  EXPECT_EQ(1, ok.load());
  EXPECT_EQ(1, concorrente.load());
  EXPECT_EQ(0, outros.load());
  EXPECT_EQ(1, Valor("select count(*) from EXPORTACAO_CLW").toInt());
  const int marcadas = Marcados(a);
  EXPECT_EQ(13, marcadas);
  // The loser left no file behind.
  const int arquivos = int(QDir(dir_.filePath("A")).entryList(QDir::Files).size() +
                           QDir(dir_.filePath("B")).entryList(QDir::Files).size());
  EXPECT_EQ(2, arquivos);

  // One after the other: the second is told and writes no file.
  Executa("update EXPORTACAO_CLW set DT_DESFEITA = current_timestamp");
  Executa("delete from EXPORTACAO_CLW_MARCAS");
  // Both previews are read before a exports. The preview b holds is therefore out of date when b
  // exports, and b is refused without touching folder B.
  const TPreviaCLW qa = a.Previa(Opcoes(2025, 1, 1)), qb = b.Previa(Opcoes(2025, 1, 1));
  EXPECT_EQ(2, a.Exporta(qa, dir_.filePath("A")).Arquivos.size());
  const QStringList antes = QDir(dir_.filePath("B")).entryList(QDir::Files);
  EXPECT_THROW(b.Exporta(qb, dir_.filePath("B")), ErroExportacaoConcorrente);
  EXPECT_EQ(antes, QDir(dir_.filePath("B")).entryList(QDir::Files));
}

}  // namespace
