/*
 * Connects the program to a Firebird database and runs its SQL. TConfiguracaoConexao::Le reads the
 * Firebird section of the connection file and then the section it names, and Parametros turns
 * those settings into engine parameters. Each TfxDAC module holds one attachment with a read
 * transaction and an update transaction. It opens them from the connection file (IniciaConexao
 * through AbreConfigurada) or from given parameters (Conecta), and registers itself with the
 * TfxDACManager singleton, whose FechaConexao disconnects every registered module. The other
 * methods run statements, scripts and catalogue lookups on the transaction FbTipoTransacao picks,
 * and ComoTexto turns first-row values into text.
 */
#include "data/TfxDAC.h"

#include "data/ContextoDados.h"
#include "data/CriacaoBanco.h"
#include "data/SqlNomes.h"
#include "framework/ktFuncs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
const QString kFirebird = QStringLiteral("Firebird");
// Default of the administrator's password setting (the installations share it).
const QString kSenhaPadrao = QStringLiteral("gobrindle");

// Null or invalid values give an empty string. Doubles keep up to 15 significant digits in 'g'
// format, so 0.1 gives "0.1" and 1e20 gives "1e+20". Dates and timestamps are written day first.
QString ComoTexto(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return QString();
  switch (v.typeId()) {
    case QMetaType::Double:
      return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate:
      return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
      return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    default:
      return v.toString();
  }
}
}  // namespace

// ---------------------------------------------------------------- settings

FbParametrosConexao TConfiguracaoConexao::Parametros() const {
  // Database is always copied. Server and port go only to a server connection, because an embedded
  // connection opens the file itself.
  FbParametrosConexao p;
  p.Database = Database;
  if (!Embarcado()) {
    p.Server = Server;
    p.Port = Port;
  }
  // Empty settings fall back to sysdba, WIN1252 and dialect 3. A non-numeric dialect text converts
  // to 0 through toInt.
  p.User = UserName.isEmpty() ? QStringLiteral("sysdba") : UserName;
  p.Password = Password;
  p.CharacterSet = CharacterSet.isEmpty() ? QStringLiteral("WIN1252") : CharacterSet;
  p.SqlDialect = SQLDialect.isEmpty() ? 3 : SQLDialect.toInt();
  p.ConnectTimeout = ConnectTimeout;
  // The response time limit applies only to a server connection.
  if (!Embarcado()) p.RespostaTimeout = ResponseTimeout;
  return p;
}

namespace {
// A connection file the program cannot work without: missing, unreadable, or
// without the key that names the connection to use.
void ExigeArquivoConexao(const QString& AArquivo) {
  // Paths in the messages use the platform's separators.
  const QString nome = QDir::toNativeSeparators(AArquivo);
  // An empty path fails here, before any open is attempted.
  if (AArquivo.isEmpty() || !QFileInfo::exists(AArquivo))
    throw ErroConexao(QStringLiteral("Arquivo de configuração da conexão não encontrado:\r\n%1").arg(nome));
  QFile f(AArquivo);
  // A directory with this name is rejected as well. The file is only opened to prove it can be
  // read, and it is closed at once.
  if (!QFileInfo(AArquivo).isFile() || !f.open(QIODevice::ReadOnly))
    throw ErroConexao(QStringLiteral("Não foi possível ler o arquivo de configuração da conexão:\r\n%1").arg(nome));
  f.close();
  // The sentinel default lets an absent key be told apart from a key that is present with an empty
  // value. An empty ConnectionName passes this check.
  const QString ausente = QStringLiteral("\x01");
  if (LeIni(AArquivo, kFirebird, QStringLiteral("ConnectionName"), ausente) == ausente)
    throw ErroConexao(QStringLiteral("O arquivo de configuração da conexão não indica a conexão a usar "
                                     "(chave ConnectionName da seção Firebird):\r\n%1")
                          .arg(nome));
}

// The engine maps its lock files into memory and takes a signal, not an
// error, when a full disk cannot hold them; an embedded database and the
// settings need room too. The start stops first with the reason.
void ExigeEspacoLivre(const TConfiguracaoConexao& ACfg) {
  // Up to three folders are checked: the engine's lock folder from FIREBIRD_LOCK, the application
  // folder, and the folder of an embedded database given as an absolute path.
  QStringList pastas;
  const QString travas = qEnvironmentVariable("FIREBIRD_LOCK");
  if (!travas.isEmpty()) pastas << travas;
  if (!ContextoDados().AppFolder.isEmpty()) pastas << ContextoDados().AppFolder;
  if (ACfg.Embarcado() && QDir::isAbsolutePath(ACfg.Database)) pastas << QFileInfo(ACfg.Database).absolutePath();
  for (const QString& pasta : pastas) {
    const qint64 livre = EspacoLivre(pasta);
    // A negative result means the free space is unknown, and that folder is skipped. The first
    // folder below the minimum throws, and the rest are not checked.
    if (livre < 0 || livre >= kEspacoMinimoLivre) continue;
    throw ErroConexao(QStringLiteral("Não há espaço livre suficiente no disco para iniciar o programa.\r\n"
                                     "Pasta: %1\r\nEspaço livre: %2 (são necessários ao menos %3).\r\n"
                                     "Libere espaço nesse disco e abra o programa novamente.")
                          .arg(QDir::toNativeSeparators(pasta), TamanhoLegivel(livre),
                               TamanhoLegivel(kEspacoMinimoLivre)));
  }
}
}  // namespace

TConfiguracaoConexao TConfiguracaoConexao::Le(const QString& AConnectionFile) {
  // A missing or unreadable file, or one with no ConnectionName key, throws before any setting is
  // read.
  ExigeArquivoConexao(AConnectionFile);
  TConfiguracaoConexao c;
  const QString& f = AConnectionFile;
  c.ConnectionName = LeIni(f, kFirebird, QStringLiteral("ConnectionName")).trimmed();
  c.Port = LeIni(f, kFirebird, QStringLiteral("Port")).trimmed();
  c.ServerType = LeIni(f, kFirebird, QStringLiteral("ServerType")).trimmed().toLower();
  // The user defaults to sysdba and the password to the shared default when their keys are absent.
  c.UserName = LeIni(f, kFirebird, QStringLiteral("User_Name"), QStringLiteral("sysdba"));
  c.Password = LeIni(f, kFirebird, QStringLiteral("Password"), kSenhaPadrao);
  bool ok = false;
  // Each time limit replaces its default only when it is a positive integer. LockTimeout=abc or 0
  // leaves c.LockTimeout as it was.
  const int espera = LeIni(f, kFirebird, QStringLiteral("LockTimeout")).toInt(&ok);
  if (ok && espera > 0) c.LockTimeout = espera;
  const int conexao = LeIni(f, kFirebird, QStringLiteral("ConnectTimeout")).toInt(&ok);
  if (ok && conexao > 0) c.ConnectTimeout = conexao;
  const int resposta = LeIni(f, kFirebird, QStringLiteral("ResponseTimeout")).toInt(&ok);
  if (ok && resposta > 0) c.ResponseTimeout = resposta;
  // Without a connection name only the Firebird section is read. IniciaConexao then opens no
  // attachment.
  if (c.ConnectionName.isEmpty()) return c;
  const QString& n = c.ConnectionName;
  c.Database = LeIni(f, n, QStringLiteral("Database"));
  c.Protocol = LeIni(f, n, QStringLiteral("Protocol"));
  c.Server = LeIni(f, n, QStringLiteral("Server"));
  c.SQLDialect = LeIni(f, n, QStringLiteral("SQLDialect"));
  c.CharacterSet = LeIni(f, n, QStringLiteral("CharacterSet"));
  c.ExtendedMetaData = LeIni(f, n, QStringLiteral("ExtendedMetaData"));
  c.DriverID = LeIni(f, n, QStringLiteral("DriverID"));
  // These defaults match the ones Parametros applies.
  if (c.SQLDialect.isEmpty()) c.SQLDialect = QStringLiteral("3");
  if (c.CharacterSet.isEmpty()) c.CharacterSet = QStringLiteral("WIN1252");
  if (c.ExtendedMetaData.isEmpty()) c.ExtendedMetaData = QStringLiteral("True");
  if (!c.DriverID.trimmed().isEmpty()) {
    c.BaseDriverID = LeIni(f, c.DriverID, QStringLiteral("BaseDriverID"), QStringLiteral("FB"));
    // A base driver of IB, in any case, is turned into FB and written back to the file, so later
    // reads find FB.
    if (c.BaseDriverID.compare(QLatin1String("IB"), Qt::CaseInsensitive) == 0) {
      c.BaseDriverID = QStringLiteral("FB");
      GravaIni(f, c.DriverID, QStringLiteral("BaseDriverID"), c.BaseDriverID);
    }
    // IniciaConexao copies this value into ContextoDados.
    c.VendorLib = LeIni(f, c.DriverID, QStringLiteral("VendorLibWin32"));
  }
  return c;
}

// The checks run in order and the first code found decides the text. An error with none of these
// codes shows its own code and message.
QString MensagemErroConexao(const FbError& AErro) {
  if (AErro.Contem(FbCodigo::BaseIndisponivel)) return QStringLiteral("Base de dados indisponível!");
  if (AErro.Contem(FbCodigo::ConexaoRejeitada)) return QStringLiteral("Conexão rejeitada por interface remota!");
  if (AErro.Contem(FbCodigo::FalhaRede)) return QStringLiteral("Falha ao estabelecer conexão!");
  if (AErro.Contem(FbCodigo::LoginInvalido)) return QStringLiteral("Usuário ou senha inválidos!");
  return QStringLiteral("Ocorreu o erro %1:\r\n%2").arg(AErro.Codigo()).arg(AErro.Mensagem());
}

// ---------------------------------------------------------------- manager

TfxDACManager& TfxDACManager::Instancia() {
  // A function-local static, built on the first call and shared by every module.
  static TfxDACManager m;
  return m;
}

// Prepares the engine environment from the executable's folder, then stops with ErroConexao when
// the file or the disk space is lacking. prvAtivo is set only when both pass.
bool TfxDACManager::IniciaConexao() {
  if (prvAtivo) prvAtivo = false;
  FbPreparaAmbiente(ContextoDados().ExeFolder);
  // The connection file is read again at each connection; here it only has
  // to be usable.
  ExigeArquivoConexao(ContextoDados().ConnectionFile);
  // The settings are read here only to learn which folders need free space.
  ExigeEspacoLivre(TConfiguracaoConexao::Le(ContextoDados().ConnectionFile));
  prvAtivo = true;
  return true;
}

bool TfxDACManager::FechaConexao() {
  // Does nothing when the manager was never started.
  if (!prvAtivo) return true;
  // The loop walks a copy of the list, so changes to prvModulos during it do not disturb the loop.
  const QList<TfxDAC*> modulos = prvModulos;
  for (TfxDAC* d : modulos) d->Desconecta();
  return true;
}

// Registra appends without checking for duplicates. Remove drops every occurrence.
void TfxDACManager::Registra(TfxDAC* ADac) { prvModulos.append(ADac); }
void TfxDACManager::Remove(TfxDAC* ADac) { prvModulos.removeAll(ADac); }

// ---------------------------------------------------------------- module

TfxDAC::TfxDAC(QObject* AParent) : QObject(AParent) {
  prvConfigurado = true;
  // A failure throws out of the constructor before Registra, so a module that did not connect is
  // never registered.
  IniciaConexao();
  TfxDACManager::Instancia().Registra(this);
}

TfxDAC::TfxDAC(const FbParametrosConexao& AParams, QObject* AParent) : QObject(AParent) {
  // An empty server means an embedded database, and Conecta creates it when the file is missing.
  Conecta(AParams, AParams.Server.trimmed().isEmpty());
  TfxDACManager::Instancia().Registra(this);
}

TfxDAC::~TfxDAC() {
  // The module leaves the registry first. Errors while disconnecting are swallowed so the
  // destructor does not throw.
  TfxDACManager::Instancia().Remove(this);
  try {
    Desconecta();
  } catch (...) {
  }
}

void TfxDAC::Desconecta() {
  // An update transaction still open is rolled back, never committed.
  if (prvUpdate) prvUpdate->Rollback();
  // The read transaction is committed, since it holds no pending writes.
  if (prvDefault) prvDefault->Commit();
  // Both transactions are released before the attachment disconnects.
  prvUpdate.reset();
  prvDefault.reset();
  if (prvAtt) prvAtt->Desconecta();
}

bool TfxDAC::Conecta(const FbParametrosConexao& AParams, bool ACriaEmbarcado) {
  // Creation happens only when asked for and the file is absent. Its folder must already exist.
  if (ACriaEmbarcado && !QFileInfo::exists(AParams.Database)) {
    const QString pasta = QFileInfo(AParams.Database).absolutePath();
    if (!QFileInfo(pasta).isDir())
      throw ErroConexao(
          QStringLiteral("A pasta da base de dados não existe:\r\n%1").arg(QDir::toNativeSeparators(pasta)));
    prvAtt = FbAttachment::Cria(AParams);
  } else {
    prvAtt = FbAttachment::Conecta(AParams);
  }
  // Both transactions belong to the new attachment. The update transaction waits on locks for
  // prvCfg.LockTimeout.
  prvDefault = std::make_unique<FbTransaction>(*prvAtt, FbTipoTransacao::Leitura);
  prvUpdate = std::make_unique<FbTransaction>(*prvAtt, FbTipoTransacao::Atualizacao, prvCfg.LockTimeout);
  return true;
}

namespace {
// Opens the connection the settings describe: checks them, creates a missing
// embedded database complete, and bounds the wait for a server.
std::unique_ptr<FbAttachment> AbreConfigurada(const TConfiguracaoConexao& ACfg) {
  // Checks the settings before anything touches the disk or the network.
  if (ACfg.Database.trimmed().isEmpty()) throw ErroConexao(QStringLiteral("Base de dados não informada!"));
  if (ACfg.Server.trimmed().isEmpty() && !ACfg.Embarcado())
    throw ErroConexao(QStringLiteral("Servidor não informado!"));
  const FbParametrosConexao p = ACfg.Parametros();
  // A local path is created when missing; an alias is left to the engine.
  const bool local = ACfg.Embarcado() && QDir::isAbsolutePath(p.Database);
  if (local) {
    // An existing file has creation leftovers removed and is protected. A missing one is created
    // complete before the connection.
    if (QFileInfo::exists(p.Database)) {
      RemoveSobraCriacao(p.Database);
      ProtegeBaseEmbarcada(p.Database);
    } else
      CriaBaseDados(p);
  }
  // Measures how long the connection attempt took, for the check below.
  QElapsedTimer relogio;
  relogio.start();
  try {
    return FbAttachment::Conecta(p);
  } catch (const FbError& e) {
    // A server that took the connection and never answered runs into the
    // connection time limit; the engine then reports a network failure.
    const bool semResposta = !ACfg.Embarcado() && p.ConnectTimeout > 0 &&
                             relogio.elapsed() >= qint64(p.ConnectTimeout) * 1000 - 500;
    // With ConnectTimeout 10, a failure that came after at least 9500 ms counts as the server not
    // answering. Earlier failures, and every embedded failure, get the mapped message.
    if (semResposta)
      throw ErroConexao(QStringLiteral("O servidor de banco de dados %1 não respondeu em %2 segundos.")
                            .arg(ACfg.Server.trimmed())
                            .arg(p.ConnectTimeout));
    throw ErroConexao(MensagemErroConexao(e));
  }
}
}  // namespace

bool TfxDAC::IniciaConexao() {
  // An open connection is kept, and the file is not read again.
  if (Conectado()) return true;
  // The settings are read again on each connection, so edits to the file take effect.
  prvCfg = TConfiguracaoConexao::Le(ContextoDados().ConnectionFile);
  ContextoDados().VendorLib = prvCfg.VendorLib;
  // With no connection name this still returns true, but without an attachment, so Attachment and
  // Transacao will throw.
  if (prvCfg.ConnectionName.isEmpty()) return true;
  prvAtt = AbreConfigurada(prvCfg);
  prvDefault = std::make_unique<FbTransaction>(*prvAtt, FbTipoTransacao::Leitura);
  prvUpdate = std::make_unique<FbTransaction>(*prvAtt, FbTipoTransacao::Atualizacao, prvCfg.LockTimeout);
  return true;
}

// Tests the configured connection on a separate attachment that is closed at once. The module's
// own attachment is left untouched.
void TfxDAC::VerificaConexao() {
  const TConfiguracaoConexao cfg = TConfiguracaoConexao::Le(ContextoDados().ConnectionFile);
  if (cfg.ConnectionName.isEmpty()) return;
  AbreConfigurada(cfg)->Desconecta();
}

FbAttachment& TfxDAC::Attachment() {
  if (!prvAtt) throw FbError(QStringLiteral("Conexão com a base de dados não está aberta."));
  return *prvAtt;
}

// ---------------------------------------------------------------- transactions

FbTransaction& TfxDAC::Transacao(FbTipoTransacao ATipo) {
  if (!prvAtt) throw FbError(QStringLiteral("Conexão com a base de dados não está aberta."));
  // Every type other than Atualizacao gets the read transaction.
  return ATipo == FbTipoTransacao::Atualizacao ? *prvUpdate : *prvDefault;
}

qint64 TfxDAC::GetNextTransaction() {
  // Returns 0 when the monitoring table cannot be found.
  if (!TableCheck(QStringLiteral("MON$DATABASE"), FbTipoTransacao::Leitura)) return 0;
  return ComandoSelectLargeint(QStringLiteral("select MON$NEXT_TRANSACTION from MON$DATABASE"),
                               FbTipoTransacao::Leitura);
}

// ---------------------------------------------------------------- running SQL

std::unique_ptr<TfxQuery> TfxDAC::InstanciaQuery(FbTipoTransacao ATrans, bool AStart) {
  // The transaction is started before the query is built when AStart is set.
  FbTransaction& t = Transacao(ATrans);
  if (AStart) t.Start();
  return std::make_unique<TfxQuery>(Attachment(), t);
}

std::unique_ptr<TfxScript> TfxDAC::InstanciaScript(FbTipoTransacao ATrans, bool AStart) {
  FbTransaction& t = Transacao(ATrans);
  if (AStart) t.Start();
  return std::make_unique<TfxScript>(Attachment(), t);
}

bool TfxDAC::ScriptExecute(TfxScript& AScript) {
  AScript.Executa();
  return true;
}

QStringList TfxScript::Valida() const { return FbDivideScript(Texto); }

// Progresso is called before each statement with a 1-based position. Three statements give (1,3),
// (2,3) and (3,3).
void TfxScript::Executa() {
  const QStringList comandos = Valida();
  static const QStringList ddl{QStringLiteral("CREATE"), QStringLiteral("ALTER"), QStringLiteral("DROP"),
                               QStringLiteral("RECREATE"), QStringLiteral("COMMENT")};
  for (int i = 0; i < comandos.size(); ++i) {
    if (Progresso) Progresso(i + 1, comandos.size());
    const QString& c = comandos[i];
    // The first word, found by whitespace and uppercased, picks the kind of statement: "create
    // table" gives CREATE.
    const QString primeira = c.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0).toUpper();
    if (ddl.contains(primeira)) {
      // Schema statements run immediately and are committed retaining, so later statements in the
      // same script see the new objects.
      prvAtt.ExecutaImediato(prvTrans, c);
      prvTrans.CommitRetaining();
    } else if (primeira == QLatin1String("COMMIT")) {
      // A COMMIT in the script is not sent. The transaction is committed retaining instead, so it
      // stays open for the statements that follow.
      prvTrans.CommitRetaining();
    } else {
      prvAtt.Executa(prvTrans, c);
    }
  }
}

QVariantList TfxDAC::PrimeiraLinha(const QString& ASQL, FbTipoTransacao ATrans, const QVariantList& AParams) {
  FbResultSet rs = Attachment().Abre(Transacao(ATrans), ASQL, AParams);
  // A query with no row gives an empty list. Only the first row is ever read.
  if (!rs.Next()) return {};
  const QVector<QVariant> linha = rs.Linha();
  return QVariantList(linha.begin(), linha.end());
}

QString TfxDAC::ComandoSelect(const QString& ASQL, FbTipoTransacao ATrans, const QVariantList& AParams) {
  const QVariantList l = PrimeiraLinha(ASQL, ATrans, AParams);
  return l.isEmpty() ? QString() : ComoTexto(l.first());
}

int TfxDAC::ComandoSelectInt(const QString& ASQL, FbTipoTransacao ATrans, const QVariantList& AParams) {
  return static_cast<int>(ComandoSelectLargeint(ASQL, ATrans, AParams));
}

qint64 TfxDAC::ComandoSelectLargeint(const QString& ASQL, FbTipoTransacao ATrans, const QVariantList& AParams) {
  const QVariantList l = PrimeiraLinha(ASQL, ATrans, AParams);
  // No row gives 0, and so does a NULL value, because toLongLong returns 0 for it.
  return l.isEmpty() ? 0 : l.first().toLongLong();
}

double TfxDAC::ComandoSelectDbl(const QString& ASQL, FbTipoTransacao ATrans, const QVariantList& AParams) {
  const QVariantList l = PrimeiraLinha(ASQL, ATrans, AParams);
  return l.isEmpty() ? 0.0 : l.first().toDouble();
}

QString TfxDAC::ComandoSelectExt(const QString& ASQL, FbTipoTransacao ATrans, const QVariantList& AParams) {
  QStringList partes;
  // All columns of the first row are joined with ';'. The row (1, NULL, 2.5) gives "1;;2.5".
  for (const QVariant& v : PrimeiraLinha(ASQL, ATrans, AParams)) partes << ComoTexto(v);
  return partes.join(u';');
}

QVariantList TfxDAC::ComandoSelectLista(const QString& ASQL, FbTipoTransacao ATrans, const QVariantList& AParams) {
  return PrimeiraLinha(ASQL, ATrans, AParams);
}

qint64 TfxDAC::Executa(const QString& ASQL, FbTipoTransacao ATrans, const QVariantList& AParams) {
  return Attachment().Executa(Transacao(ATrans), ASQL, AParams);
}

bool TfxDAC::ComandoExecute(const QString& ASQL, FbTipoTransacao ATrans, const QVariantList& AParams) {
  Executa(ASQL, ATrans, AParams);
  return true;
}

bool TfxDAC::ComandoExecute(TfxQuery& ACmd) {
  const QString texto = ACmd.SQL;
  // Empty text does nothing. Otherwise each statement of the script runs on the query's own
  // transaction.
  if (texto.trimmed().isEmpty()) return true;
  for (const QString& comando : FbDivideScript(texto)) Attachment().Executa(ACmd.Transaction(), comando);
  return true;
}

std::unique_ptr<TfxQuery> TfxDAC::GetSelectDataSet(const QString& ASQL, FbTipoTransacao ATrans,
                                                   const QVariantList& AParams) {
  FbTransaction& t = Transacao(ATrans);
  // The transaction is started before the query opens.
  t.Start();
  auto q = std::make_unique<TfxQuery>(Attachment(), t);
  q->SQL = ASQL;
  q->Params = AParams;
  q->Open();
  return q;
}

std::unique_ptr<TfxQuery> TfxDAC::GetUpdateDataSet(const QString& ASelect, const QString& ATable,
                                                   FbTipoTransacao ATrans, const QVariantList& AParams) {
  auto q = GetSelectDataSet(ASelect, ATrans, AParams);
  // Updates go to ATable, keyed by its primary key columns as GetKeyNames lists them.
  q->SetUpdateTable(ATable, GetKeyNames(ATable, FbTipoTransacao::Leitura).split(u';', Qt::SkipEmptyParts));
  return q;
}

int TfxDAC::ProximaChave(const QString& ASelectMax, FbTipoTransacao ATrans, const QVariantList& AParams) {
  const QVariantList l = PrimeiraLinha(ASelectMax, ATrans, AParams);
  // Maximum plus one. No row or a NULL maximum gives 1.
  return static_cast<int>((l.isEmpty() ? 0 : l.first().toLongLong()) + 1);
}

int TfxDAC::InsereComProximaChave(const QString& ASelectMax, const QVariantList& AParams,
                                  const std::function<void(int)>& AInsere) {
  FbTransaction& t = Transacao(FbTipoTransacao::Atualizacao);
  // Example: with a maximum of 41, 42 is tried first. On a unique violation the maximum is read
  // again: 42 leads to trying 43, and a maximum still at 41 rethrows. At most TentativasChave
  // attempts are made.
  int numero = ProximaChave(ASelectMax, FbTipoTransacao::Atualizacao, AParams);
  for (int tentativa = 1;; ++tentativa) {
    // Each attempt can be undone alone, whatever AInsere wrote before the
    // statement that failed; the caller's earlier work stays.
    Attachment().ExecutaImediato(t, QStringLiteral("savepoint PROXIMA_CHAVE"));
    try {
      AInsere(numero);
      Attachment().ExecutaImediato(t, QStringLiteral("release savepoint PROXIMA_CHAVE only"));
      return numero;
    } catch (const FbError& e) {
      // Any other error, or the last allowed attempt, propagates unchanged.
      if (!e.Contem(FbCodigo::ViolacaoUnica) || tentativa >= TentativasChave) throw;
      Attachment().ExecutaImediato(t, QStringLiteral("rollback to savepoint PROXIMA_CHAVE"));
      // A writer that committed since the maximum was read took the number,
      // so the maximum has moved. When it has not, the violation is another
      // constraint's and trying again cannot help.
      const int proximo = ProximaChave(ASelectMax, FbTipoTransacao::Atualizacao, AParams);
      if (proximo == numero) throw;
      numero = proximo;
    }
  }
}

QString TfxDAC::GetSelectText(const QString& ADataSetName) const {
  // Names match case-insensitively, and the first one registered wins. The SQL comes back trimmed.
  for (const auto& [nome, sql] : tsSelectText)
    if (nome.compare(ADataSetName, Qt::CaseInsensitive) == 0) return sql.trimmed();
  return QString();
}

void TfxDAC::RegistraSelectText(const QString& ADataSetName, const QString& ASQL) {
  // Appends even when the name is already there, so an earlier entry with the same name still wins
  // in GetSelectText.
  tsSelectText.append({ADataSetName, ASQL});
}

// ---------------------------------------------------------------- metadata

bool TfxDAC::TableCheck(const QString& ATable, FbTipoTransacao ATrans) {
  // The name is checked as an identifier before it is formatted into the SQL.
  ExigeIdentificador(ATable);
  try {
    // "where 0 = 1" returns no rows, so only the opening of the statement shows whether the table
    // exists.
    FbResultSet rs = Attachment().Abre(Transacao(ATrans), QStringLiteral("select * from %1 where 0 = 1").arg(ATable));
    return true;
  } catch (const FbError& e) {
    // A missing object gives false. Every other error propagates.
    if (e.Contem(FbCodigo::ObjetoInexistente)) return false;
    throw;
  }
}

bool TfxDAC::TableCheckA(const QString& ATable, FbTipoTransacao ATrans, bool AStart) {
  FbTransaction& t = Transacao(ATrans);
  if (AStart) t.Start();
  // Names are compared trimmed and uppercased against the catalogue.
  FbResultSet rs = Attachment().Abre(
      t, QStringLiteral("select 1 from rdb$relations where upper(trim(rdb$relation_name)) = upper(trim(?))"),
      {ATable});
  return rs.Next();
}

bool TfxDAC::FieldCheck(const QString& ATable, const QString& AField, FbTipoTransacao ATrans) {
  // An empty table name looks the field up in RDB$RELATIONS.
  const QString tabela = ATable.trimmed().isEmpty() ? QStringLiteral("RDB$RELATIONS") : ATable;
  FbResultSet rs = Attachment().Abre(Transacao(ATrans),
                                     QStringLiteral("select rdb$field_name from rdb$relation_fields "
                                                    "where upper(trim(rdb$relation_name)) = upper(trim(?)) "
                                                    "and upper(trim(rdb$field_name)) = upper(trim(?))"),
                                     {tabela, AField});
  return rs.Next();
}

QString TfxDAC::GetKeyNames(const QString& ATable, FbTipoTransacao ATrans) {
  // Primary key columns come in key position order and are joined with ';', for example "ID1;ID2".
  // A table without a primary key gives an empty string.
  FbResultSet rs = Attachment().Abre(Transacao(ATrans),
                                     QStringLiteral("select i.rdb$field_name from rdb$relation_constraints r "
                                                    "join rdb$index_segments i on (r.rdb$index_name = i.rdb$index_name) "
                                                    "where upper(trim(r.rdb$relation_name)) = upper(trim(?)) "
                                                    "and r.rdb$constraint_type = 'PRIMARY KEY' "
                                                    "order by i.rdb$field_position"),
                                     {ATable});
  QStringList nomes;
  while (rs.Next()) nomes << rs.Valor(0).toString().trimmed();
  return nomes.join(u';');
}

QVariantList TfxDAC::GetTableValueLista(const QString& ATable, const QString& AKeyFields,
                                        const QVariantList& AKeyValues, const QString& AValues,
                                        FbTipoTransacao ATrans) {
  // Both name lists are checked as identifiers. When either list is empty, the result is an empty
  // list and nothing runs.
  ExigeIdentificador(ATable);
  const QStringList chaves = ListaIdentificadores(AKeyFields);
  const QStringList colunas = ListaIdentificadores(AValues);
  if (chaves.isEmpty() || colunas.isEmpty()) return {};
  // For keys A and B and values (1, 2), the statement is "select X from T where A is not null and
  // A = ? and B = ?" with 1 and 2 bound. A missing value binds an invalid QVariant.
  QString condicao = QStringLiteral(" where %1 is not null").arg(chaves.first());
  QVariantList params;
  for (int i = 0; i < chaves.size(); ++i) {
    condicao += QStringLiteral(" and %1 = ?").arg(chaves[i]);
    params << AKeyValues.value(i);
  }
  return PrimeiraLinha(QStringLiteral("select %1 from %2%3").arg(colunas.join(QStringLiteral(", ")), ATable, condicao),
                       ATrans, params);
}

QString TfxDAC::GetTableValue(const QString& ATable, const QString& AKeyFields, const QVariantList& AKeyValues,
                              const QString& AValues, FbTipoTransacao ATrans) {
  QStringList partes;
  for (const QVariant& v : GetTableValueLista(ATable, AKeyFields, AKeyValues, AValues, ATrans)) partes << ComoTexto(v);
  return partes.join(u';');
}

QString TfxDAC::GetTableValueEx(const QString& ATable, const QVariantList& AKeyValues, const QString& AValues,
                                FbTipoTransacao ATrans) {
  // The key columns are the table's primary key, read in the read transaction.
  return GetTableValue(ATable, GetKeyNames(ATable, FbTipoTransacao::Leitura), AKeyValues, AValues, ATrans);
}

QString TfxDAC::PreparaLocate(const TfxQuery& ADataSet, const QString& AKeyNames) const {
  // The values follow the dataset's field order, not the order of AKeyNames.
  const QStringList nomes = AKeyNames.split(u';', Qt::SkipEmptyParts);
  QStringList valores;
  for (int i = 0; i < ADataSet.FieldCount(); ++i) {
    const QString& campo = ADataSet.Fields()[i].Nome;
    for (const QString& n : nomes)
      if (n.trimmed().compare(campo, Qt::CaseInsensitive) == 0) valores << ComoTexto(ADataSet.Value(i));
  }
  return valores.join(u';');
}

bool TfxDAC::ExecutaLocate(TfxQuery& ADataSet, const QString& AKeyNames, const QString& AKeyValues) const {
  // Any pending edit is cancelled before searching.
  ADataSet.Cancel();
  const QStringList nomes = AKeyNames.split(u';');
  const QStringList valores = AKeyValues.split(u';');
  QVector<int> campos;
  // A name the dataset lacks gets a negative index, and such a column never matches.
  for (const QString& n : nomes) campos << ADataSet.FieldIndex(n.trimmed());
  for (int linha = 0;; ++linha) {
    // When the loop reaches the last fetched row, 256 more are fetched. The search stops when none
    // arrive.
    if (linha >= ADataSet.Fetched() && ADataSet.FetchMore(256) == 0) break;
    bool igual = true;
    for (int k = 0; k < campos.size() && igual; ++k)
      igual = campos[k] >= 0 && ComoTexto(ADataSet.ValueAt(linha, campos[k])) == valores.value(k);
    if (igual) {
      // The first matching row becomes current.
      ADataSet.MoveTo(linha);
      return true;
    }
  }
  return true;
}
