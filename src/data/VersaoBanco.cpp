/*
 * Brings a Firebird database to the schema version and release this program writes.
 * VerificaVersaoBanco reads the version record and refuses a database newer than the program.
 * Otherwise it runs each missing step through ExecutaPassoEsquema, using the scripts of
 * TScriptsEsquema::Padrao, then the release corrections and AtualizaRelease. Last come
 * AjustaEsquema's unnumbered adjustments, whose failures are collected as warnings. Writes go
 * through the DAC's update transaction inside an FbUnidadeAtualizacao, whose Confirma is reached
 * only when every command before it succeeded. Steps must run in ascending order, because each
 * data script has to leave the version record at its own number.
 */
#include "data/VersaoBanco.h"

#include <QDate>
#include <QFile>

#include "data/ImportaReferencia.h"
#include "data/TfxDAC.h"

// The scripts and reference files are compiled into this library; a static
// library must register them explicitly.
void RegistraRecursosEsquema() {
  // A function-local static is initialised once, even with concurrent callers, so the resource
  // block is registered a single time however many readers call in.
  static const bool registrado = [] {
    Q_INIT_RESOURCE(schema);
    return true;
  }();
  Q_UNUSED(registrado);
}

namespace {

// Reads a compiled-in resource whole as UTF-8; a missing resource throws std::runtime_error naming
// it.
QString LeRecurso(const QString& ANome) {
  RegistraRecursosEsquema();
  QFile f(ANome);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("recurso ausente: " + ANome.toStdString());
  return QString::fromUtf8(f.readAll());
}

QString Trim(const QVariant& AValor) { return AValor.toString().trimmed(); }

bool EDdl(const QString& AComando) {
  // Classification goes by the first blank-separated word, lowercased: "  Create table X" gives
  // "create" and counts as DDL, which callers run with ExecutaImediato instead of Executa.
  const QString c = AComando.trimmed().section(u' ', 0, 0).toLower();
  return c == QLatin1String("create") || c == QLatin1String("alter") || c == QLatin1String("drop") ||
         c == QLatin1String("recreate");
}

bool EUpdate(const QString& AComando) {
  // Only the first word decides, ignoring case, so "UPDATE CONTA ..." matches.
  return AComando.trimmed().section(u' ', 0, 0).compare(QLatin1String("update"), Qt::CaseInsensitive) == 0;
}

// Whether the objects that structure script n creates are already there
// (a step whose data script failed after its structure was committed).
bool EstruturaPresente(TfxDAC& ADac, int APasso) {
  // Each step is recognised by one object its structure script creates; steps outside 1 to 6
  // report false, so their structure always runs.
  switch (APasso) {
    case 1:
      return ADac.TableCheckA("CONTROLE_VERSAO", FbTipoTransacao::Atualizacao, false);
    case 2:
      return ADac.FieldCheck("CONTROLE_VERSAO", "ID_RELEASE", FbTipoTransacao::Atualizacao);
    case 3:
      return ADac.FieldCheck("IR", "VR_DEDUCAO_SIMPLES", FbTipoTransacao::Atualizacao);
    case 4:
      return ADac.TableCheckA("EXPORTACAO_CLW_TRANSACAO", FbTipoTransacao::Atualizacao, false);
    case 5:
      return ADac.TableCheckA("PESSOA_EXTRATO", FbTipoTransacao::Atualizacao, false);
    case 6:
      return ADac.TableCheckA("EXPORTACAO_CLW_MARCAS", FbTipoTransacao::Atualizacao, false);
    default:
      return false;
  }
}

// Commands of a script; a comment-only script has none.
QStringList Comandos(const QString& AScript) {
  QStringList comandos;
  // Commands come from FbDivideScript, trimmed; empty pieces, such as those a comment-only script
  // leaves, are dropped.
  for (const QString& c : FbDivideScript(AScript))
    if (!c.trimmed().isEmpty()) comandos << c.trimmed();
  return comandos;
}

bool Existe(TfxDAC& ADac, const QString& ASQL, const QVariantList& AParams) {
  // True when the query yields at least one row; it runs on the update transaction.
  FbResultSet rs = ADac.Attachment().Abre(ADac.UpdateTransaction(), ASQL, AParams);
  return rs.Next();
}

// ---- adjustments without a version number --------------------------------

struct IndiceEsquema {
  const char* Nome;
  const char* Tabela;
  bool Descendente;
  const char* Colunas;
};

// Descending indexes on every key numbered as the maximum + 1, so that the
// maximum is read from one end of an index; and the indexes of the period,
// RPA and obligation lookups.
const IndiceEsquema Indices[] = {
    {"IDX_PESSOA_MAX", "PESSOA", true, "ID_PESSOA"},
    {"IDX_PROFISSIONAL_MAX", "PROFISSIONAL", true, "ID_PROFISSIONAL"},
    {"IDX_MUNICIPIO_MAX", "MUNICIPIO", true, "ID_MUNICIPIO"},
    {"IDX_CONTA_MAX", "CONTA", true, "ID_GRUPO, ID_CONTA"},
    {"IDX_TRANSACAO_MAX", "TRANSACAO", true, "ID_PROFISSIONAL, NU_TRANSACAO"},
    {"IDX_OBRIGACAO_MAX", "OBRIGACAO", true, "ID_PROFISSIONAL, NU_OBRIGACAO"},
    {"IDX_RPA_MAX", "RPA", true, "ID_PROFISSIONAL, NU_RPA"},
    {"IDX_TRANSACAO_PERIODO", "TRANSACAO", false, "ID_PROFISSIONAL, ANO, MES"},
    {"IDX_TRANSACAO_DATA", "TRANSACAO", false, "ID_PROFISSIONAL, DATA"},
    {"IDX_TRANSACAO_RPA", "TRANSACAO", false, "ID_PROFISSIONAL, NU_RPA"},
    {"IDX_TRANSACAO_OBRIGACAO", "TRANSACAO", false, "ID_PROFISSIONAL, NU_OBRIGACAO"},
    {"IDX_OBRIGACAO_VENCIMENTO", "OBRIGACAO", false, "ID_PROFISSIONAL, DT_VENCIMENTO"},
};

const char* const ColunasReducaoIR[] = {"VR_REDUCAO_LIMITE", "VR_REDUCAO_MAXIMA", "VR_REDUCAO_TETO",
                                        "VR_REDUCAO_CONSTANTE", "FATOR_REDUCAO"};

// 20 November is a national holiday from 2024 on. It is kept as a holiday of
// each of those years, never as a fixed one: a fixed row would also move the
// due dates of the years before.
constexpr int PrimeiroAnoConscienciaNegra = 2024;
// With the first year this gives 77 yearly rows, 2024 to 2100 inclusive.
constexpr int UltimoAnoConscienciaNegra = 2100;
const char* const NomeConscienciaNegra = "Dia Nacional de Zumbi e da Consciência Negra";

// The national rows of 20 November of every year from 2024, where missing.
void InsereConscienciaNegra(FbAttachment& AAtt, FbTransaction& ATrans) {
  const QString nome = QString::fromUtf8(NomeConscienciaNegra);
  // Each insert selects from MUNICIPIO row 0, so nothing is written when that municipality is
  // absent, and the not-exists test makes a repeated call add nothing. Parameters are, in order,
  // the year, TIPO, the name, the date and the year again for the test.
  for (int ano = PrimeiroAnoConscienciaNegra; ano <= UltimoAnoConscienciaNegra; ++ano)
    AAtt.Executa(ATrans,
                 "insert into FERIADO (ID_MUNICIPIO, ANO, MES, DIA, TIPO, NOME, DATA) "
                 "select 0, cast(? as smallint), 11, 20, cast(? as char(5)), cast(? as varchar(50)), "
                 "cast(? as date) from MUNICIPIO where ID_MUNICIPIO = 0 and not exists (select 1 from FERIADO "
                 "where ID_MUNICIPIO = 0 and ANO = ? and MES = 11 and DIA = 20)",
                 {ano, QStringLiteral("Móvel"), nome, QDate(ano, 11, 20), ano});
}

// Databases written by earlier releases hold 20 November as a fixed national
// holiday, so due dates before 2024 avoid it. The fixed row this program
// wrote becomes the rows of each year from 2024; a row of another name is
// the user's own and stays. Once converted, nothing is left to do.
void CorrigeConscienciaNegra(TfxDAC& ADac) {
  FbAttachment& att = ADac.Attachment();
  FbTransaction& tr = ADac.UpdateTransaction();
  FbUnidadeAtualizacao unidade(tr);
  // The delete and the yearly inserts share one unit, so the fixed row goes only together with its
  // replacements.
  const qint64 fixos = att.Executa(tr,
                                   "delete from FERIADO where ID_MUNICIPIO = 0 and ANO = 4000 and MES = 11 "
                                   "and DIA = 20 and NOME = ?",
                                   {QString::fromUtf8(NomeConscienciaNegra)});
  // Inserting only when a row was deleted leaves rows of other names untouched and makes a second
  // run add nothing.
  if (fixos > 0) InsereConscienciaNegra(att, tr);
  unidade.Confirma();
}

// Reference rows this program relies on, written only where missing or
// still as an earlier release left them: freight accounts with 10 % of the
// income as income-tax base, the transport mappings of the SEST/SENAT
// computations and the national holiday of 20 November from 2024.
void CorrigeDadosReferencia(TfxDAC& ADac) {
  FbAttachment& att = ADac.Attachment();
  FbTransaction& tr = ADac.UpdateTransaction();
  // Only the shipped value 40 is replaced, so an account the user has set to another percentage
  // keeps it.
  att.Executa(tr,
              "update CONTA set PERCENTUAL_IR = 10 where ID_GRUPO in (1, 2) and ID_CONTA = 5 "
              "and ORIGEM = 'S' and PERCENTUAL_IR = 40");
  struct Mapa {
    const char* Sigla;
    int Grupo, Conta;
    const char* Rubrica;
    const char* Historico;
  };
  static const Mapa mapas[] = {{"CARGA_PF", 1, 5, "1-005", "Transporte de cargas (PF)"},
                               {"PASSAG_PF", 1, 6, "1-006", "Transporte de passageiros (PF)"},
                               {"CARGA_PJ", 2, 5, "2-005", "Transporte de cargas (PJ)"},
                               {"PASSAG_PJ", 2, 6, "2-006", "Transporte de passageiros (PJ)"}};
  // A mapping is written only when CONTA holds that group, account and rubric and no mapping of
  // the same SIGLA exists. Parameters follow the placeholders: SIGLA, HISTORICO, group, account,
  // rubric, then SIGLA again for the test.
  for (const Mapa& m : mapas)
    att.Executa(
        tr,
        "insert into MAPEAMENTO (SIGLA, ID_GRUPO, ID_CONTA, RUBRICA, HISTORICO) "
        "select cast(? as varchar(10)), ID_GRUPO, ID_CONTA, RUBRICA, cast(? as varchar(80)) from CONTA "
        "where ID_GRUPO = ? and ID_CONTA = ? and RUBRICA = ? "
        "and not exists (select 1 from MAPEAMENTO where SIGLA = ?)",
        {QString::fromLatin1(m.Sigla), QString::fromUtf8(m.Historico), m.Grupo, m.Conta,
         QString::fromLatin1(m.Rubrica), QString::fromLatin1(m.Sigla)});
  // Runs every time this function is called, adding only the missing years.
  InsereConscienciaNegra(att, tr);
}

// An empty rate table receives the rows shipped with the program.
void PreencheTabelasVazias(TfxDAC& ADac) {
  const TTabelaReferencia tabelas[] = {TTabelaReferencia::IRRF, TTabelaReferencia::INSS,
                                       TTabelaReferencia::SESTSENAT};
  for (TTabelaReferencia t : tabelas) {
    const QString nome = DefinicaoArquivoReferencia(t).NomeTabela;
    // "select first 1 1" stops at the first row, so checking a large table costs one fetch.
    FbResultSet rs = ADac.Attachment().Abre(ADac.DefaultTransaction(),
                                            QStringLiteral("select first 1 1 from %1").arg(nome));
    const bool vazia = !rs.Next();
    // Closed before the import writes to the same table.
    rs.Close();
    if (vazia) GravaConteudoReferencia(ADac, LeArquivoReferencia(t, ArquivoReferenciaEmbutido(t)));
  }
}

void AdicionaColunasReducao(TfxDAC& ADac) {
  FbUnidadeAtualizacao unidade(ADac.UpdateTransaction());
  // Only missing columns are added, all in one unit, so a rerun after a partial failure completes
  // the set.
  for (const char* c : ColunasReducaoIR)
    if (!ADac.FieldCheck("IR", c, FbTipoTransacao::Atualizacao))
      ADac.Attachment().ExecutaImediato(ADac.UpdateTransaction(),
                                        QStringLiteral("alter table IR add %1 double precision").arg(c));
  unidade.Confirma();
}

// The rule of MUNICIPIO_PARAMETROS in databases built by earlier scripts
// deleted a professional's parameters with their municipality.
void CorrigeRestricaoMunicipio(TfxDAC& ADac) {
  FbUnidadeAtualizacao unidade(ADac.UpdateTransaction());
  FbResultSet rs = ADac.Attachment().Abre(
      ADac.UpdateTransaction(),
      "select RDB$DELETE_RULE from RDB$REF_CONSTRAINTS where RDB$CONSTRAINT_NAME = 'MUNICIPIO_PARAMETROS'");
  // The rule value is trimmed before comparing; a missing constraint leaves cascata false and
  // nothing is changed.
  const bool cascata =
      rs.Next() && Trim(rs.Valor(0)).compare(QLatin1String("CASCADE"), Qt::CaseInsensitive) == 0;
  rs.Close();
  if (cascata) {
    FbAttachment& att = ADac.Attachment();
    // Dropped and re-added in the same unit without an ON DELETE clause, so deleting a
    // municipality no longer takes its parameters with it.
    att.ExecutaImediato(ADac.UpdateTransaction(),
                        "alter table PARAMETROS drop constraint MUNICIPIO_PARAMETROS");
    att.ExecutaImediato(
        ADac.UpdateTransaction(),
        "alter table PARAMETROS add constraint MUNICIPIO_PARAMETROS foreign key (ID_MUNICIPIO) "
        "references MUNICIPIO (ID_MUNICIPIO)");
  }
  unidade.Confirma();
}

// The missing indexes, in one transaction.
void CriaIndices(TfxDAC& ADac) {
  FbUnidadeAtualizacao unidade(ADac.UpdateTransaction());
  for (const IndiceEsquema& i : Indices) {
    // Existence is judged by name only: an index of that name on other columns is kept as it is.
    if (Existe(ADac, "select 1 from RDB$INDICES where RDB$INDEX_NAME = ?", {QString::fromLatin1(i.Nome)}))
      continue;
    // For example, the first entry becomes "create descending index IDX_PESSOA_MAX on PESSOA
    // (ID_PESSOA)".
    ADac.Attachment().ExecutaImediato(
        ADac.UpdateTransaction(), QStringLiteral("create %1index %2 on %3 (%4)")
                                      .arg(i.Descendente ? "descending " : "", i.Nome, i.Tabela, i.Colunas));
  }
  unidade.Confirma();
}

}  // namespace

ErroPassoEsquema::ErroPassoEsquema(int APasso, const QString& AMensagem)
    : Erro(AMensagem), prvPasso(APasso) {}

const TScriptsEsquema& TScriptsEsquema::Padrao() {
  // Built once, on first use. Entry 0 is an empty placeholder so that entry n holds version n,
  // giving 7 entries per list for VersaoBancoPrograma 6. A missing resource throws from here; the
  // static then stays uninitialised and the next call tries again.
  static const TScriptsEsquema scripts = [] {
    TScriptsEsquema s;
    s.Estrutura << QString();
    s.Dados << QString();
    for (int n = 1; n <= VersaoBancoPrograma; ++n) {
      s.Estrutura << LeRecurso(QStringLiteral(":/sql/estrutura_v%1.sql").arg(n));
      s.Dados << LeRecurso(QStringLiteral(":/sql/dados_v%1.sql").arg(n));
    }
    return s;
  }();
  return scripts;
}

int LeVersaoBanco(TfxDAC& ADac) {
  // An empty database has no CONTROLE_VERSAO and reads as version 0; a missing row 1 or a null
  // ID_VERSAO also gives 0.
  if (!ADac.TableCheckA("CONTROLE_VERSAO", FbTipoTransacao::Leitura, false)) return 0;
  FbResultSet rs = ADac.Attachment().Abre(ADac.DefaultTransaction(),
                                          "select coalesce(ID_VERSAO, 0) from CONTROLE_VERSAO where ID = 1");
  return rs.Next() ? int(rs.Valor(0).toLongLong()) : 0;
}

int LeReleaseBanco(TfxDAC& ADac) {
  // ID_RELEASE is checked separately, since a database before step 2 has the table without this
  // column.
  if (!ADac.TableCheckA("CONTROLE_VERSAO", FbTipoTransacao::Leitura, false) ||
      !ADac.FieldCheck("CONTROLE_VERSAO", "ID_RELEASE", FbTipoTransacao::Leitura))
    return 0;
  FbResultSet rs = ADac.Attachment().Abre(ADac.DefaultTransaction(),
                                          "select coalesce(ID_RELEASE, 0) from CONTROLE_VERSAO where ID = 1");
  return rs.Next() ? int(rs.Valor(0).toLongLong()) : 0;
}

void ExecutaPassoEsquema(TfxDAC& ADac, int APasso, const TScriptsEsquema& AScripts) {
  // Valid steps run from 1 to the last index of both lists; with the shipped scripts that is 1 to
  // 6.
  if (APasso < 1 || APasso >= AScripts.Estrutura.size() || APasso >= AScripts.Dados.size())
    throw ErroPassoEsquema(APasso, QStringLiteral("Passo de atualização inexistente."));
  FbAttachment& att = ADac.Attachment();
  FbTransaction& tr = ADac.UpdateTransaction();
  int comando = 0;
  // Structure, in one transaction: new objects are visible to the data
  // script only after the commit.
  try {
    const QStringList comandos = Comandos(AScripts.Estrutura[APasso]);
    FbUnidadeAtualizacao unidade(tr);
    // An empty script or objects already in place skip the commands, but the empty unit is still
    // confirmed and the data script follows.
    if (!comandos.isEmpty() && !EstruturaPresente(ADac, APasso)) {
      for (comando = 0; comando < comandos.size(); ++comando) {
        if (EDdl(comandos[comando]))
          att.ExecutaImediato(tr, comandos[comando]);
        else
          att.Executa(tr, comandos[comando]);
      }
    }
    unidade.Confirma();
  } catch (const std::exception& e) {
    // comando counts from 0, hence the +1; a failure before the first command reports command 1.
    throw ErroPassoEsquema(APasso, QStringLiteral("Estrutura da versão %1, comando %2: %3")
                                       .arg(APasso)
                                       .arg(comando + 1)
                                       .arg(MensagemDe(e)));
  }
  comando = 0;
  try {
    const QStringList comandos = Comandos(AScripts.Dados[APasso]);
    FbUnidadeAtualizacao unidade(tr);
    for (comando = 0; comando < comandos.size(); ++comando) {
      // A table whose rows the script has moved may be dropped after them.
      if (EDdl(comandos[comando])) {
        att.ExecutaImediato(tr, comandos[comando]);
        continue;
      }
      const qint64 linhas = att.Executa(tr, comandos[comando]);
      // An update that changes no row throws, so Confirma is never reached for this data script.
      if (EUpdate(comandos[comando]) && linhas == 0)
        throw std::runtime_error("o comando não alterou nenhum registro");
    }
    // Set past the last command, so with three commands a version mismatch reports command 4.
    comando = int(comandos.size());
    // The version record may claim this step only.
    FbResultSet rs = att.Abre(tr, "select ID_VERSAO from CONTROLE_VERSAO where ID = 1");
    const int versao = rs.Next() ? int(rs.Valor(0).toLongLong()) : 0;
    rs.Close();
    // Example: if step 3's script left ID_VERSAO at 2, step 3 fails here.
    if (versao != APasso)
      throw std::runtime_error(QStringLiteral("o registro de versão indica %1 em vez de %2")
                                   .arg(versao)
                                   .arg(APasso)
                                   .toStdString());
    unidade.Confirma();
  } catch (const std::exception& e) {
    throw ErroPassoEsquema(
        APasso,
        QStringLiteral("Dados da versão %1, comando %2: %3").arg(APasso).arg(comando + 1).arg(MensagemDe(e)));
  }
}

void CorrigeFeriados(TfxDAC& ADac, int ARelease) {
  // Releases 17 and later return at once. The catch replaces the database error with a fixed
  // message, so the reason is not passed on.
  if (ARelease >= 17) return;
  try {
    FbUnidadeAtualizacao unidade(ADac.UpdateTransaction());
    ADac.Attachment().Executa(ADac.UpdateTransaction(),
                              "update FERIADO set NOME = ?, DATA = ? "
                              "where ID_MUNICIPIO = 0 and ANO = 4000 and MES = 4 and DIA = 21",
                              {QStringLiteral("Tiradentes"), QDate(4000, 4, 21)});
    unidade.Confirma();
  } catch (const std::exception&) {
    throw std::runtime_error("Erro ao atualizar Feriados!");
  }
}

void CorrigeContasSemPrevidencia(TfxDAC& ADac, int ARelease) {
  // Runs only for releases below 24, and resets only the shipped value 100 on accounts 3, 4 and 7
  // of groups 1 and 2, leaving values the user chose.
  if (ARelease >= 24) return;
  try {
    FbUnidadeAtualizacao unidade(ADac.UpdateTransaction());
    ADac.Attachment().Executa(ADac.UpdateTransaction(),
                              "update CONTA set PERCENTUAL_INSS = 0 where ID_GRUPO in (1, 2) and ID_CONTA in (3, 4, 7) "
                              "and ORIGEM = 'S' and PERCENTUAL_INSS = 100");
    unidade.Confirma();
  } catch (const std::exception&) {
    throw std::runtime_error("Erro ao atualizar o plano de contas!");
  }
}

void CompletaMunicipiosIBGE(TfxDAC& ADac, int ARelease) {
  // Runs only for releases below 25; unlike the two corrections above, the failure text keeps the
  // underlying reason after a line break.
  if (ARelease >= 25) return;
  try {
    CompletaMunicipios(ADac, LeArquivoReferencia(TTabelaReferencia::Municipios,
                                                 ArquivoReferenciaEmbutido(TTabelaReferencia::Municipios)));
  } catch (const std::exception& e) {
    throw std::runtime_error(QStringLiteral("Erro ao importar municípios!\r\n%1").arg(MensagemDe(e)).toStdString());
  }
}

void AtualizaRelease(TfxDAC& ADac) {
  FbUnidadeAtualizacao unidade(ADac.UpdateTransaction());
  const qint64 n = ADac.Attachment().Executa(ADac.UpdateTransaction(),
                                             "update CONTROLE_VERSAO set ID_RELEASE = ? where ID = 1",
                                             {ReleaseBancoPrograma});
  // Exactly one row must change: zero means row 1 of CONTROLE_VERSAO is missing, and the unit is
  // then not confirmed.
  if (n != 1) throw std::runtime_error("Registro de versão da base de dados não encontrado!");
  unidade.Confirma();
}

QStringList AjustaEsquema(TfxDAC& ADac) {
  QStringList avisos;
  // Runs one adjustment and reports success, turning any std::exception into the warning "what:
  // reason", so a failing adjustment never stops the ones after it.
  auto tenta = [&](const QString& AOque, const auto& AFaz) {
    try {
      AFaz();
      return true;
    } catch (const std::exception& e) {
      avisos << AOque + QStringLiteral(": ") + MensagemDe(e);
      return false;
    }
  };
  // Reference rows and empty rate tables, once: while IR lacks the reduction
  // columns. The columns are added only after the rows are in place.
  bool semReducao = false;
  // FATOR_REDUCAO, the last reduction column, marks whether the once-only block has run. If the
  // check itself throws, semReducao stays false and the block is skipped this time.
  tenta(QStringLiteral("Verificação da tabela IR"),
        [&] { semReducao = !ADac.FieldCheck("IR", ColunasReducaoIR[4], FbTipoTransacao::Leitura); });
  if (semReducao) {
    const bool dados = tenta(QStringLiteral("Dados de referência"), [&] {
      // The reference rows commit before the rate tables are filled. A failed import therefore
      // keeps the corrected rows but sets dados to false, so the columns are not added and the
      // block is tried again at the next start.
      FbUnidadeAtualizacao unidade(ADac.UpdateTransaction());
      CorrigeDadosReferencia(ADac);
      unidade.Confirma();
      PreencheTabelasVazias(ADac);
    });
    if (dados) tenta(QStringLiteral("Colunas de redução do IR"), [&] { AdicionaColunasReducao(ADac); });
  }
  // Rows of the shipped IR table whose reduction columns are still empty.
  tenta(QStringLiteral("Redução mensal do IR"), [&] {
    // Skipped while the columns are missing, that is, when the block above stopped before adding
    // them.
    if (!ADac.FieldCheck("IR", ColunasReducaoIR[4], FbTipoTransacao::Leitura)) return;
    TOpcoesImportacao op;
    op.InsereNovos = false;
    GravaConteudoReferencia(
        ADac,
        LeArquivoReferencia(TTabelaReferencia::IRRF, ArquivoReferenciaEmbutido(TTabelaReferencia::IRRF)), op);
  });
  // These three run at every start; each repeats harmlessly, costing only its checks when there is
  // nothing to do.
  tenta(QStringLiteral("Feriado de 20 de novembro"), [&] { CorrigeConscienciaNegra(ADac); });
  tenta(QStringLiteral("Restrição MUNICIPIO_PARAMETROS"), [&] { CorrigeRestricaoMunicipio(ADac); });
  tenta(QStringLiteral("Índices"), [&] { CriaIndices(ADac); });
  return avisos;
}

TResultadoVersao VerificaVersaoBanco(TfxDAC& ADac) {
  // Padrao() is evaluated here, before the overload's try block, so a missing script resource
  // reaches the caller instead of yielding Falhou.
  return VerificaVersaoBanco(ADac, TScriptsEsquema::Padrao());
}

TResultadoVersao VerificaVersaoBanco(TfxDAC& ADac, const TScriptsEsquema& AScripts) {
  TResultadoVersao r;
  try {
    // The initial values are kept apart from Versao and Release, which track progress.
    r.VersaoInicial = r.Versao = LeVersaoBanco(ADac);
    r.ReleaseInicial = r.Release = LeReleaseBanco(ADac);
    // Either number above the program's marks a newer database: nothing is written and
    // AjustaEsquema is not run.
    if (r.Versao > VersaoBancoPrograma || r.Release > ReleaseBancoPrograma) {
      r.Estado = TResultadoVersao::Situacao::Incompativel;
      r.Mensagem = QStringLiteral(
          "A versão do banco é incompatível com a versão do aplicativo.\r\n"
          "Execute a opção \"Ajuda > Verificar Versão (verificar atualizações)\" para tentar resolver o "
          "problema.");
      return r;
    }
    // Example: version 4, release 20 runs steps 5 and 6, skips CorrigeFeriados (20 is not below
    // 17), runs the other two corrections and records release 25.
    if (r.Versao < VersaoBancoPrograma || r.Release != ReleaseBancoPrograma) {
      r.Estado = TResultadoVersao::Situacao::Atualizada;
      for (int n = r.Versao + 1; n <= VersaoBancoPrograma; ++n) {
        // Set before each step, so on failure PassoFalho names that step and Versao stays at the
        // last completed one.
        r.PassoFalho = n;
        ExecutaPassoEsquema(ADac, n, AScripts);
        r.Versao = n;
      }
      r.PassoFalho = 0;
      // The corrections receive the release found at start, because r.Release changes only after
      // AtualizaRelease.
      CorrigeFeriados(ADac, r.Release);
      CorrigeContasSemPrevidencia(ADac, r.Release);
      CompletaMunicipiosIBGE(ADac, r.Release);
      AtualizaRelease(ADac);
      r.Release = ReleaseBancoPrograma;
    }
  } catch (const ErroPassoEsquema& e) {
    r.Estado = TResultadoVersao::Situacao::Falhou;
    r.Mensagem = QStringLiteral("Não foi possível atualizar a base de dados para a versão %1.\r\n%2")
                     .arg(e.Passo())
                     .arg(e.Mensagem());
    return r;
  } catch (const std::exception& e) {
    r.Estado = TResultadoVersao::Situacao::Falhou;
    r.Mensagem = MensagemDe(e);
    return r;
  }
  // Reached for an up-to-date or freshly updated database; adjustment failures become warnings and
  // never a failed result.
  r.Avisos = AjustaEsquema(ADac);
  return r;
}

QString VersaoMotorFirebird(TfxDAC& ADac) {
  // The engine version comes from the SYSTEM context variable ENGINE_VERSION and is trimmed.
  return ADac.ComandoSelect(QStringLiteral("SELECT RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION') FROM RDB$DATABASE"),
                            FbTipoTransacao::Leitura)
      .trimmed();
}
