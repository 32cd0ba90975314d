/*
 * Checks VerificaVersaoBanco, which takes a database from its stored schema version and release up
 * to VersaoBancoPrograma and ReleaseBancoPrograma. The fixture reads the RDB$ system tables to see
 * which tables, columns, indexes and delete rules exist. BaseAntiga rebuilds the database an
 * earlier program left by running schema steps 1..N and then undoing the data fixes of later
 * releases. EsperaEsquemaAtual is the common check after every successful upgrade, so a new step
 * or release must add its expectations there. The tests cover an empty database, several older
 * levels, rate tables the user already has, newer databases that are refused untouched, and
 * failing structure and data steps.
 */
#include <QDate>

#include "BaseDadosTeste.h"
#include "data/VersaoBanco.h"

namespace {

// National rows of 20 November: one per year from 2024 to 2100.
constexpr int kAnosConscienciaNegra = 2100 - 2024 + 1;

// Conta is used here as a row count of a table under an optional where clause with bound
// parameters, and Valor as the first column of a query; the helpers below build on both.
class VersaoBancoTest : public BaseDadosTeste {
 protected:
  // A null RDB$SYSTEM_FLAG is counted as a user table through the coalesce; system relations carry
  // a non-zero flag and are left out.
  qint64 TabelasUsuario() { return Conta("RDB$RELATIONS", "where coalesce(RDB$SYSTEM_FLAG, 0) = 0"); }
  // Exactly one match is required, and the name is compared as stored, so callers pass it in upper
  // case.
  bool IndiceExiste(const QString& ANome) {
    return Conta("RDB$INDICES", "where RDB$INDEX_NAME = ?", {ANome}) == 1;
  }
  // The value is trimmed so that a fixed-width, space-padded rule still compares equal to a plain
  // string such as "RESTRICT".
  QString RegraExclusao(const QString& ARestricao) {
    return Valor("select RDB$DELETE_RULE from RDB$REF_CONSTRAINTS where RDB$CONSTRAINT_NAME = ?",
                 {ARestricao})
        .toString()
        .trimmed();
  }
  // Both names are compared as stored in the catalogue, so table and column must be given in upper
  // case.
  bool CampoExiste(const QString& ATabela, const QString& ACampo) {
    return Conta("RDB$RELATION_FIELDS", "where RDB$RELATION_NAME = ? and RDB$FIELD_NAME = ?",
                 {ATabela, ACampo}) == 1;
  }

  // A database as an earlier program left it: the scripts up to AVersao,
  // the release (when the column exists), the reference rows of those
  // releases, the cascading municipality rule and, up to release 16, a
  // garbled 21 April.
  void BaseAntiga(int AVersao, int ARelease) {
    // Runs steps 1..AVersao in order, each as the upgrade itself would, so the later statements
    // find the tables of those steps.
    for (int n = 1; n <= AVersao; ++n) ExecutaPassoEsquema(*dac_, n);
    // ID_RELEASE exists only from step 2 on, so version 1 keeps no release and is paired with
    // release 0 in the cases below; the single control row is ID 1.
    if (AVersao >= 2) Executa("update CONTROLE_VERSAO set ID_RELEASE = ? where ID = 1", {ARelease});
    // Undoes a reference fix of the current release: with account 5 back at 40, EsperaEsquemaAtual
    // can only pass if the upgrade sets it to 10 again.
    Executa("update CONTA set PERCENTUAL_IR = 40 where ID_CONTA = 5");
    // The four freight and passenger mappings are removed so that the upgrade must insert them
    // again with their rubrics.
    Executa("delete from MAPEAMENTO where SIGLA in ('CARGA_PF', 'PASSAG_PF', 'CARGA_PJ', 'PASSAG_PJ')");
    // Removes the national 20 November rows, which the upgrade has to recreate as one row per year
    // from 2024.
    Executa("delete from FERIADO where ID_MUNICIPIO = 0 and MES = 11 and DIA = 20");
    // Only releases up to 16 get the misspelt 21 April with no date, the same bound under which
    // the upgrade rewrites it.
    if (ARelease <= 16)
      Executa(
          "update FERIADO set NOME = 'Tiradentis', DATA = null where ID_MUNICIPIO = 0 and MES = 4 and DIA = "
          "21");
    // The old constraint is dropped first so that its name is free, and is added back as
    // cascading, so the upgrade's return to RESTRICT can be observed.
    Ddl("alter table PARAMETROS drop constraint MUNICIPIO_PARAMETROS");
    Ddl("alter table PARAMETROS add constraint MUNICIPIO_PARAMETROS foreign key (ID_MUNICIPIO) "
        "references MUNICIPIO (ID_MUNICIPIO) on delete cascade");
  }

  // One state every successful upgrade must leave, whatever the starting level; the fresh, older
  // and retried cases all end here.
  void EsperaEsquemaAtual() {
    // Step 4 adds the Carnê-Leão Web export's batches and marks; step 5 the
    // bank accounts, imported statement lines, rules and confirmed persons
    // of the statement import; step 6 keeps the export's marks in one row
    // per professional and year, with the deleted postings apart.
    EXPECT_EQ(26, TabelasUsuario());
    // The per-transaction mark table of step 4 must be gone once step 6 keeps the marks per
    // professional and year.
    EXPECT_FALSE(dac_->TableCheckA("EXPORTACAO_CLW_TRANSACAO", FbTipoTransacao::Leitura, false));
    for (const char* t : {"EXPORTACAO_CLW_MARCAS", "EXPORTACAO_CLW_EXCLUIDA"})
      EXPECT_TRUE(dac_->TableCheckA(t, FbTipoTransacao::Leitura, false)) << t;
    EXPECT_EQ(VersaoBancoPrograma, LeVersaoBanco(*dac_));
    for (const char* t : {"CONTA_BANCARIA", "LINHA_EXTRATO", "REGRA_EXTRATO", "PESSOA_EXTRATO"})
      EXPECT_TRUE(dac_->TableCheckA(t, FbTipoTransacao::Leitura, false)) << t;
    EXPECT_EQ(ReleaseBancoPrograma, LeReleaseBanco(*dac_));
    EXPECT_TRUE(CampoExiste("IR", "VR_DEDUCAO_SIMPLES"));
    for (const char* c : {"VR_REDUCAO_LIMITE", "VR_REDUCAO_MAXIMA", "VR_REDUCAO_TETO", "VR_REDUCAO_CONSTANTE",
                          "FATOR_REDUCAO"})
      EXPECT_TRUE(CampoExiste("IR", c)) << c;
    // The failure message streams the index name, so a missing one is named in the output.
    for (const char* i : {"IDX_PESSOA_MAX", "IDX_PROFISSIONAL_MAX", "IDX_MUNICIPIO_MAX", "IDX_CONTA_MAX",
                          "IDX_TRANSACAO_MAX", "IDX_OBRIGACAO_MAX", "IDX_RPA_MAX", "IDX_TRANSACAO_PERIODO",
                          "IDX_TRANSACAO_RPA", "IDX_TRANSACAO_OBRIGACAO", "IDX_OBRIGACAO_VENCIMENTO"})
      EXPECT_TRUE(IndiceExiste(i)) << i;
    // Deleting a municipality that a professional's parameters use must be refused rather than
    // cascade.
    EXPECT_EQ("RESTRICT", RegraExclusao("MUNICIPIO_PARAMETROS"));
    // Reference rows of this release.
    EXPECT_EQ(2, Conta("CONTA", "where ID_CONTA = 5 and ID_GRUPO in (1, 2) and PERCENTUAL_IR = 10"));
    EXPECT_EQ(2, Conta("CONTA", "where ID_CONTA = 6 and ID_GRUPO in (1, 2) and PERCENTUAL_IR = 60"));
    // Carnê-Leão codes of the shipped chart; freight, IRRF, fines, interest
    // and movements carry none.
    const struct {
      int Grupo, Conta;
      const char* Codigo;
      const char* Origem;
    } codigos[] = {{1, 1, "R01.001.001", "PF"}, {1, 2, "R01.001.001", "EX"}, {1, 3, "R01.004.001", "EX"},
                   {1, 4, "R01.003.001", "PF"}, {1, 5, "", ""},            {1, 7, "R01.002.001", "PF"},
                   {2, 1, "R01.001.001", "PJ"}, {2, 3, "R01.004.001", "EX"}, {2, 4, "", ""},
                   {3, 1, "P10.01.00002", ""},  {3, 2, "P10.01.00001", ""},  {3, 9, "P10.01.00009", ""},
                   {3, 14, "P10.01.00014", ""}, {3, 15, "P20.01.00001", ""}, {3, 16, "P20.01.00002", ""},
                   {4, 1, "P11.01.00001", ""},  {4, 6, "P20.01.00004", ""},  {4, 18, "P11.01.00018", ""},
                   {4, 19, "", ""},             {4, 22, "", ""},             {6, 1, "", ""}};
    // Code and origin are read with coalesce, so a null column compares equal to the empty strings
    // in the table above.
    for (const auto& c : codigos) {
      // The trace label packs the pair as group * 100 + account; group 3, account 14 shows as 314.
      SCOPED_TRACE(c.Grupo * 100 + c.Conta);
      EXPECT_EQ(QString::fromLatin1(c.Codigo),
                Valor("select coalesce(CODIGO_CARNE_LEAO, '') from CONTA where ID_GRUPO = ? and ID_CONTA = ?",
                      {c.Grupo, c.Conta}).toString());
      // The origin is trimmed before the comparison, so a padded value still matches "PF", "PJ" or
      // "EX".
      EXPECT_EQ(QString::fromLatin1(c.Origem),
                Valor("select trim(coalesce(ORIGEM_CARNE_LEAO, '')) from CONTA where ID_GRUPO = ? and ID_CONTA = ?",
                      {c.Grupo, c.Conta}).toString());
    }
    // Two of the mappings BaseAntiga deleted, checked again with their rubrics.
    EXPECT_EQ("2-006", Valor("select RUBRICA from MAPEAMENTO where SIGLA = 'PASSAG_PJ'").toString());
    EXPECT_EQ("1-005", Valor("select RUBRICA from MAPEAMENTO where SIGLA = 'CARGA_PF'").toString());
    // 20 November is national from 2024 on only: one row per year, none fixed.
    EXPECT_EQ(
        QDate(2024, 11, 20),
        Valor("select DATA from FERIADO where ID_MUNICIPIO = 0 and ANO = 2024 and MES = 11 and DIA = 20")
            .toDate());
    // Year 4000 is how fixed holidays are stored (see the 76-row count below); 20 November must
    // have no such row.
    EXPECT_EQ(0, Conta("FERIADO", "where ID_MUNICIPIO = 0 and ANO = 4000 and MES = 11 and DIA = 20"));
    EXPECT_EQ("Tiradentes",
              Valor("select NOME from FERIADO where ID_MUNICIPIO = 0 and MES = 4 and DIA = 21"));
    // Tiradentes is back as a fixed holiday, with a date that carries year 4000 like the other
    // fixed rows.
    EXPECT_EQ(QDate(4000, 4, 21),
              Valor("select DATA from FERIADO where ID_MUNICIPIO = 0 and MES = 4 and DIA = 21").toDate());
  }
};

// Version 0 is brought to the current level, then a second run must find it current and change
// nothing.
TEST_F(VersaoBancoTest, EmptyDatabaseGetsTheWholeSchemaAndItsRows) {
  const TResultadoVersao r = VerificaVersaoBanco(*dac_);
  EXPECT_EQ(TResultadoVersao::Situacao::Atualizada, r.Estado) << r.Mensagem.toStdString();
  // An empty database reports 0 as its initial version.
  EXPECT_EQ(0, r.VersaoInicial);
  EXPECT_EQ(VersaoBancoPrograma, r.Versao);
  EXPECT_EQ(ReleaseBancoPrograma, r.Release);
  EXPECT_TRUE(r.Avisos.isEmpty()) << r.Avisos.join("\n").toStdString();
  EsperaEsquemaAtual();

  EXPECT_EQ(1, Conta("CONTROLE_VERSAO"));
  EXPECT_EQ(2, Conta("PESSOA"));
  EXPECT_EQ("Pessoa Jurídica Não Identificada", Valor("select NOME from PESSOA where ID_PESSOA = 2"));
  EXPECT_EQ(6, Conta("GRUPO"));
  EXPECT_EQ(54, Conta("CONTA"));
  EXPECT_EQ("4.002", Valor("select RUBRICA from CONTA where ID_GRUPO = 4 and ID_CONTA = 2"));
  EXPECT_EQ(10, Conta("MAPEAMENTO"));
  // "Brasil" and the 5,570 municipalities of the IBGE list, each code once;
  // the capitals keep their numbers and CEP.
  EXPECT_EQ(5571, Conta("MUNICIPIO"));
  // With as many distinct codes as rows above 0, no IBGE code appears twice.
  EXPECT_EQ(5570, Valor("select count(distinct CO_IBGE) from MUNICIPIO where ID_MUNICIPIO > 0").toInt());
  // Every listed code is seven characters once trimmed.
  EXPECT_EQ(0, Conta("MUNICIPIO", "where ID_MUNICIPIO > 0 and char_length(trim(CO_IBGE)) <> 7"));
  EXPECT_EQ("São Luís", Valor("select NOME from MUNICIPIO where ID_MUNICIPIO = 10"));
  EXPECT_EQ("65000000", Valor("select CEP from MUNICIPIO where ID_MUNICIPIO = 10").toString());
  // The list's entries are checked by code, with name and state joined into one string so that a
  // single comparison covers both.
  EXPECT_EQ("Alta Floresta D'Oeste|RO",
            Valor("select NOME || '|' || UF from MUNICIPIO where CO_IBGE = '1100015'").toString());
  EXPECT_EQ("Mojuí dos Campos|PA",
            Valor("select NOME || '|' || UF from MUNICIPIO where CO_IBGE = '1504752'").toString());
  // 76 fixed rows plus one 20 November per year; 2024..2100 is 77 years, so 153 rows in all.
  EXPECT_EQ(76 + kAnosConscienciaNegra, Conta("FERIADO"));
  // Each fixed row stores year 4000, and the day and month of DATA match DIA and MES.
  EXPECT_EQ(76, Conta("FERIADO",
                      "where ANO = 4000 and TIPO = 'Fixo' and extract(day from DATA) = DIA "
                      "and extract(month from DATA) = MES"));
  // The shipped rate tables fill the empty tables, the 2026 reduction included.
  EXPECT_EQ(25, Conta("IR"));
  EXPECT_EQ(14, Conta("INSS"));
  EXPECT_EQ(1, Conta("SEST_SENAT"));
  // Only the five brackets of 2026-01-01 carry the reduction, all with the same five values; the
  // other 20 rows keep them null, as the next line checks.
  EXPECT_EQ(
      5, Conta("IR",
               "where DATA = '2026-01-01' and VR_REDUCAO_LIMITE = 5000 and VR_REDUCAO_MAXIMA = 312.89 "
               "and VR_REDUCAO_TETO = 7350 and VR_REDUCAO_CONSTANTE = 978.62 and FATOR_REDUCAO = 0.133145"));
  EXPECT_EQ(20, Conta("IR", "where VR_REDUCAO_LIMITE is null"));
  // The default of the simplified deduction.
  Executa("insert into IR (DATA, FAIXA) values ('2030-01-01', 1)");
  EXPECT_EQ(0.0, Valor("select VR_DEDUCAO_SIMPLES from IR where DATA = '2030-01-01'").toDouble());
  EXPECT_FALSE(Valor("select VR_DEDUCAO_SIMPLES from IR where DATA = '2030-01-01'").isNull());

  // A second start finds the database current and writes nothing.
  Executa("delete from IR where DATA = '2030-01-01'");
  const TResultadoVersao r2 = VerificaVersaoBanco(*dac_);
  EXPECT_EQ(TResultadoVersao::Situacao::Atual, r2.Estado);
  EXPECT_TRUE(r2.Avisos.isEmpty()) << r2.Avisos.join("\n").toStdString();
  EXPECT_EQ(25, Conta("IR"));
  EXPECT_EQ(76 + kAnosConscienciaNegra, Conta("FERIADO"));
  EXPECT_EQ(10, Conta("MAPEAMENTO"));
  EXPECT_EQ(5571, Conta("MUNICIPIO"));
}

// Starting level given to BaseAntiga: schema version and stored release.
struct CasoAntigo {
  int Versao;
  int Release;
};

class VersaoBancoAntigoTest : public VersaoBancoTest, public ::testing::WithParamInterface<CasoAntigo> {};

TEST_P(VersaoBancoAntigoTest, OlderDatabaseIsBroughtToTheCurrentLevel) {
  const CasoAntigo c = GetParam();
  BaseAntiga(c.Versao, c.Release);
  // The professional and parameters on municipality 25 exist before the upgrade, so the RESTRICT
  // rule later protects a reference that already existed.
  Executa("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME) values (1, 'Ana')");
  Executa("insert into PARAMETROS (ID_PROFISSIONAL, ID_MUNICIPIO) values (1, 25)");
  // Municipalities the user registered: one of the list under its own
  // number, one outside it on a number the list uses.
  Executa("insert into MUNICIPIO (ID_MUNICIPIO, NOME, UF, CO_IBGE) values (40, 'Campinas', 'SP', '3509502')");
  // This code is not in the list and sits on a number the list uses; the row must stay, and the
  // list's entry has to go elsewhere.
  Executa("insert into MUNICIPIO (ID_MUNICIPIO, NOME, UF, CO_IBGE) values (28, 'Vila Nova', 'RO', '1199999')");
  const TResultadoVersao r = VerificaVersaoBanco(*dac_);
  EXPECT_EQ(TResultadoVersao::Situacao::Atualizada, r.Estado) << r.Mensagem.toStdString();
  EXPECT_EQ(c.Versao, r.VersaoInicial);
  EXPECT_TRUE(r.Avisos.isEmpty()) << r.Avisos.join("\n").toStdString();
  EsperaEsquemaAtual();
  // Tiradentes is rewritten only for releases up to 16.
  if (c.Release > 16) {
    Executa("update FERIADO set NOME = 'X' where ID_MUNICIPIO = 0 and MES = 4 and DIA = 21");
    Executa("update CONTROLE_VERSAO set ID_RELEASE = ? where ID = 1", {c.Release});
    // The result is not checked here; only the name and the release it leaves matter.
    VerificaVersaoBanco(*dac_);
    EXPECT_EQ("X", Valor("select NOME from FERIADO where ID_MUNICIPIO = 0 and MES = 4 and DIA = 21"));
    EXPECT_EQ(ReleaseBancoPrograma, LeReleaseBanco(*dac_));
  }
  // The professional's parameters survive an attempt to delete their municipality.
  EXPECT_THROW(Executa("delete from MUNICIPIO where ID_MUNICIPIO = 25"), FbError);
  EXPECT_EQ(25, Valor("select ID_MUNICIPIO from PARAMETROS where ID_PROFISSIONAL = 1").toInt());
  // The rates of an empty table come from the shipped files.
  EXPECT_EQ(25, Conta("IR"));
  // The list completes the table without touching the user's rows.
  EXPECT_EQ(5572, Conta("MUNICIPIO"));
  EXPECT_EQ(1, Conta("MUNICIPIO", "where CO_IBGE = '3509502'"));
  EXPECT_EQ(40, Valor("select ID_MUNICIPIO from MUNICIPIO where CO_IBGE = '3509502'").toInt());
  EXPECT_EQ("Vila Nova", Valor("select NOME from MUNICIPIO where ID_MUNICIPIO = 28"));
  // After the upgrade the code exists on a number above 5570.
  EXPECT_EQ(1, Conta("MUNICIPIO", "where CO_IBGE = '1100015' and ID_MUNICIPIO > 5570"));
}

// Version 1 without a release, versions 2 and 3 at release 16 with the misspelt holiday, and
// version 3 at release 20 without it.
INSTANTIATE_TEST_SUITE_P(Versoes, VersaoBancoAntigoTest,
                         ::testing::Values(CasoAntigo{1, 0}, CasoAntigo{2, 16}, CasoAntigo{3, 16},
                                           CasoAntigo{3, 20}));

// A rate table that already has rows is not filled from the shipped files; only the reduction
// columns of the matching 2026 bracket are completed.
TEST_F(VersaoBancoTest, ExistingRatesAreKeptAndOnlyTheReductionIsCompleted) {
  BaseAntiga(3, 20);
  Executa("insert into IR (DATA, FAIXA, PERCENTUAL) values ('2026-01-01', 5, 99)");
  Executa("insert into INSS (DATA, VR_MAXIMO) values ('2026-01-01', 1)");
  const TResultadoVersao r = VerificaVersaoBanco(*dac_);
  EXPECT_TRUE(r.Avisos.isEmpty()) << r.Avisos.join("\n").toStdString();
  // Still one IR row, so none of the shipped rows were added next to the user's.
  EXPECT_EQ(1, Conta("IR"));
  EXPECT_EQ(99.0, Valor("select PERCENTUAL from IR").toDouble());
  // The user's percentage of 99 stays, while the reduction maximum gets the shipped 2026 value.
  EXPECT_EQ(312.89, Valor("select VR_REDUCAO_MAXIMA from IR").toDouble());
  EXPECT_EQ(1, Conta("INSS"));
  // SEST_SENAT was empty.
  EXPECT_EQ(1, Conta("SEST_SENAT"));
}

TEST_F(VersaoBancoTest, NewerDatabaseIsLeftUntouched) {
  // One database with a newer version and a lower release, and one with the same version and a
  // newer release; either one is refused.
  for (const CasoAntigo c : {CasoAntigo{VersaoBancoPrograma + 1, ReleaseBancoPrograma - 1},
                            CasoAntigo{VersaoBancoPrograma, ReleaseBancoPrograma + 1}}) {
    SCOPED_TRACE(c.Versao * 100 + c.Release);
    // The first pass builds the database at the program's version with release 0; the second pass
    // reuses it, since CONTROLE_VERSAO already exists.
    if (!Conta("RDB$RELATIONS", "where RDB$RELATION_NAME = 'CONTROLE_VERSAO'")) BaseAntiga(VersaoBancoPrograma, 0);
    Executa("update CONTROLE_VERSAO set ID_VERSAO = ?, ID_RELEASE = ? where ID = 1", {c.Versao, c.Release});
    const TResultadoVersao r = VerificaVersaoBanco(*dac_);
    EXPECT_EQ(TResultadoVersao::Situacao::Incompativel, r.Estado);
    EXPECT_TRUE(r.Mensagem.startsWith("A versão do banco é incompatível com a versão do aplicativo."));
    EXPECT_EQ(c.Versao, LeVersaoBanco(*dac_));
    EXPECT_EQ(c.Release, LeReleaseBanco(*dac_));
    // With the upgrade refused, none of its changes appear: no index, no reduction column, and the
    // misspelt name still there because release 0 is at most 16.
    EXPECT_FALSE(IndiceExiste("IDX_TRANSACAO_MAX"));
    EXPECT_FALSE(CampoExiste("IR", "VR_REDUCAO_LIMITE"));
    EXPECT_EQ("Tiradentis",
              Valor("select NOME from FERIADO where ID_MUNICIPIO = 0 and MES = 4 and DIA = 21"));
  }
}

TEST_F(VersaoBancoTest, FailingStructureStepKeepsTheVersionAndSaysSo) {
  BaseAntiga(2, 16);
  // Step 3 alters IR, so without the table the structure part of that step fails.
  Ddl("drop table IR");  // step 3 alters IR
  const TResultadoVersao r = VerificaVersaoBanco(*dac_);
  EXPECT_EQ(TResultadoVersao::Situacao::Falhou, r.Estado);
  // PassoFalho names the step that failed, while Versao stays at the last step that finished.
  EXPECT_EQ(3, r.PassoFalho);
  EXPECT_EQ(2, r.Versao);
  EXPECT_TRUE(r.Mensagem.startsWith("Não foi possível atualizar a base de dados para a versão 3."))
      << r.Mensagem.toStdString();
  EXPECT_EQ(2, LeVersaoBanco(*dac_));
  // Nothing after the failed step ran: no release, no correction, no index.
  EXPECT_EQ(16, LeReleaseBanco(*dac_));
  EXPECT_EQ("Tiradentis", Valor("select NOME from FERIADO where ID_MUNICIPIO = 0 and MES = 4 and DIA = 21"));
  EXPECT_FALSE(IndiceExiste("IDX_TRANSACAO_MAX"));
}

TEST_F(VersaoBancoTest, DataScriptThatDoesNotRecordItsStepFailsAndIsRetried) {
  BaseAntiga(2, 16);
  // The default scripts are copied and only the data part of step 3 is replaced.
  TScriptsEsquema s = TScriptsEsquema::Padrao();
  // A data script must record its own step in CONTROLE_VERSAO; one that updates no row leaves
  // version 2 and the step counts as failed.
  s.Dados[3] = "update CONTROLE_VERSAO set ID_VERSAO = 3 where ID = 99;";  // touches no row
  TResultadoVersao r = VerificaVersaoBanco(*dac_, s);
  EXPECT_EQ(TResultadoVersao::Situacao::Falhou, r.Estado);
  EXPECT_EQ(3, r.PassoFalho);
  EXPECT_EQ(2, LeVersaoBanco(*dac_));
  EXPECT_EQ(16, LeReleaseBanco(*dac_));
  // Writing 4 from step 3 is refused too, and the stored version stays 2.
  s.Dados[3] = "update CONTROLE_VERSAO set ID_VERSAO = 4 where ID = 1;";  // claims another step
  r = VerificaVersaoBanco(*dac_, s);
  EXPECT_EQ(TResultadoVersao::Situacao::Falhou, r.Estado);
  EXPECT_EQ(2, LeVersaoBanco(*dac_));
  // The structure of step 3 was committed; the next start completes the step.
  EXPECT_TRUE(CampoExiste("IR", "VR_DEDUCAO_SIMPLES"));
  r = VerificaVersaoBanco(*dac_);
  EXPECT_EQ(TResultadoVersao::Situacao::Atualizada, r.Estado) << r.Mensagem.toStdString();
  EsperaEsquemaAtual();
}

TEST_F(VersaoBancoTest, ProfessionalDeletionCascadesAndReferencedRowsAreProtected) {
  // A fresh database brought to the current level, so every constraint under test exists.
  VerificaVersaoBanco(*dac_);
  Executa("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME) values (1, 'Ana')");
  Executa("insert into PARAMETROS (ID_PROFISSIONAL, ID_MUNICIPIO) values (1, 0)");
  // The transaction refers to account 4/2 and person 1, which makes that account a referenced row.
  Executa(
      "insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, ID_GRUPO, ID_CONTA, ID_PESSOA, RUBRICA) "
      "values (1, 1, 4, 2, 1, '4.002')");
  Executa("insert into CAIXA (ID_PROFISSIONAL, ANO, MES, SALDO) values (1, 2026, 1, 10)");
  // The account used by a transaction cannot be deleted.
  EXPECT_THROW(Executa("delete from CONTA where ID_GRUPO = 4 and ID_CONTA = 2"), FbError);
  EXPECT_THROW(Executa("delete from MUNICIPIO where ID_MUNICIPIO = 27"), FbError);  // has holidays
  // Deleting the professional must take the transaction, cash row and parameters with it; the sum
  // of 0 below shows that all three are empty.
  Executa("delete from PROFISSIONAL where ID_PROFISSIONAL = 1");
  EXPECT_EQ(0, Conta("TRANSACAO") + Conta("CAIXA") + Conta("PARAMETROS"));
}

}  // namespace
