#pragma once
// A thin RAII layer over Firebird's object-oriented client interface:
// attachment, transaction, prepared statement with typed parameters, result
// set and blobs, and one error type that carries the whole status vector.
// Every value reaches the engine as a bound parameter.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <exception>

#include "framework/Dinheiro.h"
#include "framework/Erro.h"
#include <functional>
#include <memory>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatement;
class IResultSet;
class IMessageMetadata;
class IMetadataBuilder;
class IXpbBuilder;
class IBlob;
class IStatus;
}  // namespace Firebird

// Gives one client interface back to the library: release() for the
// reference-counted ones, dispose() for the builders. Never throws.
void FbLibera(Firebird::IAttachment* AInterface) noexcept;
void FbLibera(Firebird::ITransaction* AInterface) noexcept;
void FbLibera(Firebird::IStatement* AInterface) noexcept;
void FbLibera(Firebird::IResultSet* AInterface) noexcept;
void FbLibera(Firebird::IMessageMetadata* AInterface) noexcept;
void FbLibera(Firebird::IMetadataBuilder* AInterface) noexcept;
void FbLibera(Firebird::IXpbBuilder* AInterface) noexcept;
void FbLibera(Firebird::IBlob* AInterface) noexcept;

// Owns one client interface and gives it back when it goes out of scope, so
// that no error path leaks it. Solta() hands ownership over (for a call that
// consumes the interface itself, like a successful close or free).
template <typename T>
class FbRef {
 public:
  FbRef() = default;
  explicit FbRef(T* AInterface) noexcept : prvP(AInterface) {}
  ~FbRef() { Reinicia(); }
  FbRef(const FbRef&) = delete;
  FbRef& operator=(const FbRef&) = delete;
  FbRef(FbRef&& AOutro) noexcept : prvP(AOutro.Solta()) {}
  FbRef& operator=(FbRef&& AOutro) noexcept {
    if (this != &AOutro) Reinicia(AOutro.Solta());
    return *this;
  }

  T* get() const noexcept { return prvP; }
  T* operator->() const noexcept { return prvP; }
  explicit operator bool() const noexcept { return prvP != nullptr; }
  T* Solta() noexcept {
    T* p = prvP;
    prvP = nullptr;
    return p;
  }
  void Reinicia(T* AInterface = nullptr) noexcept {
    if (prvP) FbLibera(prvP);
    prvP = AInterface;
  }

 private:
  T* prvP = nullptr;
};

// Engine error codes the program tells apart.
namespace FbCodigo {
constexpr qint64 BaseIndisponivel = 335544375;   // unavailable database
constexpr qint64 ConexaoRejeitada = 335544421;   // connection rejected by remote interface
constexpr qint64 FalhaRede = 335544722;          // network request to host failed
constexpr qint64 LoginInvalido = 335544472;      // user name and password are not defined
constexpr qint64 ObjetoInexistente = 335544580;  // table unknown
constexpr qint64 TabelaDesconhecida = 335544569; // dynamic SQL error (carries the sub-codes)
constexpr qint64 ConflitoBloqueio = 335544345;   // lock conflict on no wait transaction
constexpr qint64 Deadlock = 335544336;
constexpr qint64 UpdateConflict = 335544878;     // concurrent transaction number
constexpr qint64 ConflitoAtualizacao = 335544451; // update conflicts with concurrent update
constexpr qint64 EsperaEsgotada = 335544510;     // lock time-out on wait transaction
constexpr qint64 TextoLivre = 335544382;         // a message of the engine's own words ("cannot update erased record")
constexpr qint64 ViolacaoUnica = 335544665;      // violation of PRIMARY or UNIQUE KEY
constexpr qint64 ViolacaoChaveEstrangeira = 335544466;
constexpr qint64 NaoNulo = 335544347;            // validation error (NOT NULL)
constexpr qint64 ArquivoInexistente = 335544344; // I/O error (database file missing)
}  // namespace FbCodigo

class FbError : public Erro {
 public:
  FbError(const QString& AMensagem, QVector<qint64> ACodigos = {}, int ASqlCode = 0);
  // Builds the error from an engine status: every error code of the vector
  // and the engine's own formatted message.
  static FbError DoStatus(Firebird::IStatus* AStatus);

  // First engine error code, 0 when the error did not come from the engine.
  qint64 Codigo() const { return prvCodigos.isEmpty() ? 0 : prvCodigos.first(); }
  // Every engine error code of the status vector, in order.
  const QVector<qint64>& Codigos() const { return prvCodigos; }
  bool Contem(qint64 ACodigo) const { return prvCodigos.contains(ACodigo); }
  int SqlCode() const { return prvSqlcode; }
  bool DoMotor() const { return !prvCodigos.isEmpty(); }
  // The error of a command that found what it read before taking its locks
  // changed by another writer: it is treated as the engine's update conflict.
  static FbError Conflito(const QString& AMotivo);

 private:
  QVector<qint64> prvCodigos;
  int prvSqlcode = 0;
};

// True when another transaction wrote or holds the rows the command needed:
// an update conflict, a deadlock, a lock wait that ran out, or a record that
// another transaction erased under the command. Such a command is rolled back
// whole and tried again (FbRepeteComando); these are the only errors that are.
bool FbConflito(const FbError& AErro);

// A command given up after repeated conflicts with other writers; nothing of
// it was written. Its message is the program's own.
class ErroConflito : public Erro {
 public:
  ErroConflito();
};

// Tells FbRepeteComando after a failed attempt whether to try again: true
// after a short random wait when the error is a conflict and the limits are
// not reached; false for any other error; throws ErroConflito when a
// conflict persists past the limits.
class FbRepeticao {
 public:
  static constexpr int Tentativas = 12;
  static constexpr int PrazoMs = 20000;  // no new attempt starts after this
  FbRepeticao();
  bool Outra(const FbError& AErro);
  int Tentativa() const { return prvTentativa; }

 private:
  int prvTentativa = 1;
  qint64 prvInicio = 0;
};

// Runs AComando, a whole user command that opens, writes and commits its own
// update unit, again from the start while it fails with a conflict: each
// attempt begins with nothing held (the unit rolled back on the way out),
// after a short random wait. Other errors reach the caller at once; a
// conflict that persists ends in ErroConflito.
template <typename F>
decltype(auto) FbRepeteComando(F&& AComando) {
  FbRepeticao repeticao;
  for (;;) {
    try {
      return AComando();
    } catch (const FbError& e) {
      if (!repeticao.Outra(e)) throw;
    }
  }
}

struct FbParametrosConexao {
  QString Database;         // path or alias of the database
  QString Server;           // host (empty for the embedded engine)
  QString Port;             // optional TCP port of the server
  QString User = QStringLiteral("SYSDBA");
  QString Password;
  QString CharacterSet = QStringLiteral("WIN1252");
  int SqlDialect = 3;
  int ConnectTimeout = 0;   // seconds to wait for a server to answer; 0 is the engine's own limit
  // Seconds a server may take to answer one call (a statement, a fetch, a
  // commit) before the connection is given up; 0: no limit. Only for a server:
  // the embedded engine cannot stop answering.
  int RespostaTimeout = 0;

  // The connection string: "inet://host[:port]/path" for a server, the path
  // alone for the embedded engine.
  QString Endereco() const;
};

struct FbColuna {
  QString Nome;      // alias of the column in the statement
  QString Campo;     // name of the underlying field, when there is one
  QString Relacao;   // table of the underlying field, when there is one
  unsigned Tipo = 0; // SQL type code of the engine
  int SubTipo = 0;
  int Escala = 0;
  unsigned Tamanho = 0;
  bool Anulavel = true;
};

enum class FbTipoTransacao { Leitura, Atualizacao };

class FbAttachment;
struct FbComandoPreparado;  // a cached prepared statement (private to the client layer)

class FbTransaction {
 public:
  FbTransaction(FbAttachment& AAttachment, FbTipoTransacao ATipo, int ALockTimeout = 10);
  ~FbTransaction();  // rolls back when still active
  FbTransaction(const FbTransaction&) = delete;
  FbTransaction& operator=(const FbTransaction&) = delete;

  void Start();
  bool Active() const { return prvTra != nullptr; }
  void Commit();
  void CommitRetaining();
  void Rollback();
  void RollbackRetaining();
  FbTipoTransacao Tipo() const { return prvTipo; }
  FbAttachment& Attachment() const { return prvAtt; }
  Firebird::ITransaction* Handle();  // starts the transaction when needed

 private:
  FbAttachment& prvAtt;
  FbTipoTransacao prvTipo;
  int prvLockTimeout;
  Firebird::ITransaction* prvTra = nullptr;
};

// One unit of work over an update transaction: starts the transaction (or
// joins it when it is already active), Confirma() commits it as the last
// step, and leaving the scope without Confirma() rolls everything back, so
// every return and every exception leaves the database as it was. The
// destructor never throws. One unit per user command: a unit inside another
// would commit the outer one's work with its own.
class FbUnidadeAtualizacao {
 public:
  explicit FbUnidadeAtualizacao(FbTransaction& ATrans);
  ~FbUnidadeAtualizacao();
  FbUnidadeAtualizacao(const FbUnidadeAtualizacao&) = delete;
  FbUnidadeAtualizacao& operator=(const FbUnidadeAtualizacao&) = delete;

  // Commits; throws FbError when the commit fails (the destructor then rolls
  // back).
  void Confirma();
  bool Confirmada() const { return prvConfirmada; }
  FbTransaction& Transacao() const { return prvTrans; }

 private:
  FbTransaction& prvTrans;
  bool prvConfirmada = false;
};

// An open cursor. Values are decoded to QVariant: integers as qlonglong,
// scaled numerics and floating columns as double, texts as QString, dates as
// QDate, timestamps as QDateTime, text blobs as QString and other blobs as
// QByteArray; null as an invalid QVariant.
class FbResultSet {
 public:
  FbResultSet(FbResultSet&&) noexcept;
  FbResultSet& operator=(FbResultSet&&) = delete;
  ~FbResultSet();

  bool Next();  // false after the last row
  int ColumnCount() const { return prvColunas.size(); }
  const QVector<FbColuna>& Colunas() const { return prvColunas; }
  int IndiceColuna(const QString& ANome) const;  // -1 when absent; case-insensitive
  QVariant Valor(int AIndice) const;
  QVector<QVariant> Linha() const;
  void Close();

 private:
  friend class FbAttachment;
  FbResultSet(FbTransaction& ATrans, FbRef<Firebird::IResultSet> ARs, FbRef<Firebird::IMessageMetadata> AMeta,
              FbComandoPreparado* AComando);

  FbTransaction* prvTrans = nullptr;
  FbAttachment* prvAtt = nullptr;
  FbRef<Firebird::IResultSet> prvRs;
  FbRef<Firebird::IMessageMetadata> prvMeta;
  FbComandoPreparado* prvComando = nullptr;  // the cached statement the cursor runs on
  QVector<FbColuna> prvColunas;
  QVector<unsigned> prvOffsets, prvNullOffsets;
  QByteArray prvBuffer;
};

class FbAttachment {
 public:
  ~FbAttachment();
  FbAttachment(const FbAttachment&) = delete;
  FbAttachment& operator=(const FbAttachment&) = delete;

  // Connects; throws FbError.
  static std::unique_ptr<FbAttachment> Conecta(const FbParametrosConexao& AParams);
  // Creates a new database with the connection's character set as its
  // default character set, and connects to it.
  static std::unique_ptr<FbAttachment> Cria(const FbParametrosConexao& AParams, int APageSize = 8192);

  // Runs a statement that returns rows.
  FbResultSet Abre(FbTransaction& ATrans, const QString& ASQL, const QVariantList& AParams = {});
  // Runs a statement without a result set; returns the rows it touched.
  qint64 Executa(FbTransaction& ATrans, const QString& ASQL, const QVariantList& AParams = {});
  // Runs a statement without preparing it for reuse (DDL, SET statements).
  void ExecutaImediato(FbTransaction& ATrans, const QString& ASQL);
  // Output columns of a statement, without running it.
  QVector<FbColuna> DescreveColunas(FbTransaction& ATrans, const QString& ASQL);

  void Desconecta();
  bool Conectado() const { return prvAtt != nullptr; }
  Firebird::IAttachment* Handle() const { return prvAtt; }
  const FbParametrosConexao& Parametros() const { return prvParams; }

  // Prepared statements are kept for reuse, keyed by their SQL text. A
  // statement with an open cursor is never handed out again nor released: a
  // second cursor on the same text gets another statement. Past the limit,
  // idle statements are released, least recently used first.
  static constexpr int LimiteCachePadrao = 256;
  void DefineLimiteCache(int ALimite);
  int LimiteCache() const { return prvLimiteCache; }
  int ComandosPreparados() const { return static_cast<int>(prvCache.size()); }

 private:
  using Preparado = FbComandoPreparado;
  FbAttachment();
  static std::unique_ptr<FbAttachment> Abre(const FbParametrosConexao& AParams, bool ACria, int APageSize);
  // An idle statement for ASQL, from the cache or prepared now; it stays in
  // the cache.
  Preparado& Prepara(FbTransaction& ATrans, const QString& ASQL);
  // Releases idle statements, least recently used first, down to the limit.
  // (never AManter, the statement just handed out).
  void PodaCache(const Preparado* AManter);
  // The cursor on AComando closed.
  void CursorFechado(Preparado* AComando);
  // Drops every cached statement: idle ones now, those under an open cursor
  // when the cursor closes.
  void DescartaCache();
  QByteArray MontaEntrada(FbTransaction& ATrans, Firebird::IStatement* AStmt, const QVariantList& AParams,
                          FbRef<Firebird::IMessageMetadata>& AMeta);

  friend class FbResultSet;
  Firebird::IAttachment* prvAtt = nullptr;
  FbParametrosConexao prvParams;
  // Cursors still open: a disconnect closes them first, so a dataset that
  // outlives its connection never touches a released attachment.
  QList<FbResultSet*> prvCursores;
  std::vector<std::unique_ptr<Preparado>> prvCache;
  QMultiHash<QString, Preparado*> prvIndiceCache;
  quint64 prvRelogioCache = 0;
  int prvLimiteCache = LimiteCachePadrao;
};

// Money at the database boundary: money columns are DOUBLE PRECISION. An
// amount is bound as its value in reais; a column read back becomes whole
// cents by the rule of Arredonda, a null being 0.
QVariant FbValor(Dinheiro AValor);
Dinheiro FbLeDinheiro(const QVariant& AValor);
// The exact sum of a money column or expression in SQL: each value is taken
// to whole cents before it is added, and the result (a BIGINT of cents, null
// without rows) is read with FbLeCentavos. Only whole-cent values may reach
// it: the engine rounds halves away from zero, Arredonda cuts negatives
// towards zero.
QString FbSomaCentavos(const QString& AExpressao);
// One money value in whole cents as a BIGINT expression (for conditional
// sums and comparisons written around it).
QString FbCentavos(const QString& AExpressao);
Dinheiro FbLeCentavos(const QVariant& AValor);

// Text conversion of the connection character set.
QByteArray FbParaWin1252(const QString& ATexto);
QString FbDeWin1252(const QByteArray& ABytes);

// Splits a script into statements at ";" outside quotes and comments, and
// follows "SET TERM" changes of the terminator. Throws FbError on an
// unterminated quote or comment.
QStringList FbDivideScript(const QString& AScript);

// A point where tests pause a command between its statements: when set, it
// is called on the calling thread before every statement an attachment runs,
// with the statement's text. Empty (nothing is called) unless a test sets it;
// set it only while no statement runs.
using FbGanchoComando = std::function<void(const FbAttachment& AAttachment, const QString& ASQL)>;
void FbDefineGanchoComando(FbGanchoComando AGancho);

// Points the engine at the private Firebird root folder beside the program
// (when there is one) before the first use of the client library.
void FbPreparaAmbiente(const QString& AExeFolder);
