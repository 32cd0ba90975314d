/*
 * Wraps the Firebird client interface for the rest of the program: FbAttachment opens or creates a
 * database, keeps a per-connection cache of prepared statements keyed by SQL text, turns QVariant
 * parameters into input messages and hands out cursors as FbResultSet, while FbTransaction starts
 * its engine transaction lazily on first use. Most engine calls go through Chama, which turns the
 * engine's exception into FbError; calls on a server connection go through ChamaVigiado, which
 * registers them with one background watcher thread that aborts the attachment once a call
 * outlasts RespostaTimeout. An open FbResultSet marks its cached statement busy, so the cache
 * neither reuses nor frees it until the cursor closes, and Desconecta closes every registered
 * cursor before freeing statements and detaching. Texts travel as WIN1252, money as reais or
 * cents, FbRepeticao retries write conflicts with random growing waits, and FbDivideScript cuts a
 * script into statements.
 */
#include "data/FbClient.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTime>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <set>
#include <chrono>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <utility>
#include <firebird/Interface.h>
#include <ibase.h>

#include <dlfcn.h>

using namespace Firebird;

namespace {

// Character-set ids given to setCharSet for VARYING parameters; Valor also returns a SQL_TEXT
// column as raw bytes when its subtype equals kCharsetOctets.
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetWin1252 = 53;

// A function-local static, so the master interface is fetched once, on the first call, and shared
// by all threads.
IMaster* Master() {
  static IMaster* master = fb_get_master_interface();
  return master;
}

IUtil* Util() { return Master()->getUtilInterface(); }

// The dispatcher is fetched once and kept for the whole run; every attach and create goes through
// it.
IProvider* Provider() {
  static IProvider* provider = Master()->getDispatcher();
  return provider;
}

// Runs one or more client calls with a throwing status and turns the
// engine's exception into FbError.
template <typename F>
auto Chama(F&& AFuncao) {
  // The status comes from the master and Libera disposes of it on every way out, including when
  // AFuncao throws; the return type follows AFuncao's.
  ThrowStatusWrapper status(Master()->getStatus());
  struct Libera {
    ThrowStatusWrapper& s;
    ~Libera() { s.dispose(); }
  } libera{status};
  try {
    return AFuncao(&status);
  } catch (const FbException& e) {
    // Converted inside the handler, while the exception's status is still alive, so the codes and
    // the text are read from it before it goes away.
    throw FbError::DoStatus(e.getStatus());
  }
}

// The remote client waits on its socket without a limit, so a server that
// stops answering would hold a call, and the window that made it, forever.
// Every call to a server is watched: once it outlasts its connection's limit
// the watcher aborts the attachment (fb_cancel_abort closes the client's side
// of the connection), the blocked call returns with a network error, and the
// caller is told the server did not answer. The connection is then lost; its
// further calls are refused at once with the same words.
class Vigia {
 public:
  // A function-local static: one watcher for the whole process, whose destructor at exit stops and
  // joins the thread.
  static Vigia& Instancia() {
    static Vigia v;
    return v;
  }

  // Starts the thread on the first watched call and registers a deadline of now plus ASegundos,
  // e.g. 30 s ahead for a limit of 30; the notify wakes Laco so it can shorten its wait to this
  // deadline.
  int Inicia(IAttachment* AAtt, int ASegundos) {
    std::lock_guard<std::mutex> trava(prvMutex);
    if (!prvLinha.joinable()) prvLinha = std::thread([this] { Laco(); });
    const int id = ++prvProximo;
    prvChamadas[id] = {AAtt, std::chrono::steady_clock::now() + std::chrono::seconds(ASegundos), false};
    prvSinal.notify_all();
    return id;
  }
  // True when the watcher aborted the call's attachment.
  bool Termina(int AId) {
    // Unregisters the call whatever happened to it; an unknown id simply yields false.
    std::lock_guard<std::mutex> trava(prvMutex);
    const auto it = prvChamadas.find(AId);
    const bool abortada = it != prvChamadas.end() && it->second.Abortada;
    if (it != prvChamadas.end()) prvChamadas.erase(it);
    return abortada;
  }
  // An attachment stays in prvPerdidas from its abort until Desconecta calls Esquece, so any
  // watched call in between is refused.
  bool Perdida(IAttachment* AAtt) {
    std::lock_guard<std::mutex> trava(prvMutex);
    return prvPerdidas.count(AAtt) > 0;
  }
  void Esquece(IAttachment* AAtt) {
    std::lock_guard<std::mutex> trava(prvMutex);
    prvPerdidas.erase(AAtt);
  }

  // prvFim is set under the mutex and the notify wakes Laco out of its wait, so the join below
  // does not wait up to a minute.
  ~Vigia() {
    {
      std::lock_guard<std::mutex> trava(prvMutex);
      prvFim = true;
      prvSinal.notify_all();
    }
    if (prvLinha.joinable()) prvLinha.join();
  }

 private:
  struct Chamada {
    IAttachment* Att;
    std::chrono::steady_clock::time_point Limite;
    bool Abortada;
  };

  // Holds the mutex except while waiting; each round aborts the calls whose deadline passed and
  // then sleeps until the earliest remaining deadline, at most 60 s, or until Inicia or the
  // destructor notifies.
  void Laco() {
    std::unique_lock<std::mutex> trava(prvMutex);
    while (!prvFim) {
      auto proximo = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      const auto agora = std::chrono::steady_clock::now();
      for (auto& [id, c] : prvChamadas) {
        // An aborted call keeps its entry until Termina, and skipping it cancels its attachment
        // once rather than on every round.
        if (c.Abortada) continue;
        if (c.Limite <= agora) {
          // The call stays registered, so its attachment outlives this.
          c.Abortada = true;
          // Marked before the cancel, so the caller's Termina and any later ChamaVigiado or
          // Desconecta see the connection as lost.
          prvPerdidas.insert(c.Att);
          // A CheckStatusWrapper keeps a failing cancel from throwing inside the thread; its
          // result is dropped with the status.
          CheckStatusWrapper st(Master()->getStatus());
          c.Att->cancelOperation(&st, fb_cancel_abort);
          st.dispose();
        } else {
          proximo = std::min(proximo, c.Limite);
        }
      }
      // Releases the mutex while waiting; a spurious wake-up only reruns the round, which
      // recomputes the deadlines.
      prvSinal.wait_until(trava, proximo);
    }
  }

  std::mutex prvMutex;
  std::condition_variable prvSinal;
  std::thread prvLinha;
  // Watched calls by the id Inicia handed out, ordered by id.
  std::map<int, Chamada> prvChamadas;
  // Attachments the watcher aborted, compared by pointer.
  std::set<IAttachment*> prvPerdidas;
  int prvProximo = 0;
  bool prvFim = false;
};

// Names the server and the limit in seconds, e.g. a limit of 30 gives "não respondeu em 30
// segundos".
FbError SemResposta(const FbParametrosConexao& AParams) {
  return FbError(QStringLiteral("O servidor de banco de dados %1 não respondeu em %2 segundos e a conexão com ele "
                                "foi encerrada; nada do que estava em andamento foi gravado.\n"
                                "Verifique o servidor e a rede, feche o programa e abra-o novamente.")
                     .arg(AParams.Server.trimmed())
                     .arg(AParams.RespostaTimeout));
}

// Chama for a call on AAtt's connection, watched when it goes to a server.
template <typename F>
auto ChamaVigiado(const FbAttachment& AAtt, F&& AFuncao) {
  const FbParametrosConexao& p = AAtt.Parametros();
  IAttachment* att = AAtt.Handle();
  // A local database (blank Server), a missing handle or a limit of zero or less is not watched
  // and runs as a plain Chama.
  if (!att || p.Server.trimmed().isEmpty() || p.RespostaTimeout <= 0) return Chama(std::forward<F>(AFuncao));
  Vigia& vigia = Vigia::Instancia();
  // A connection the watcher already aborted fails at once, before any client call is made.
  if (vigia.Perdida(att)) throw SemResposta(p);
  // Unregisters the call on every way out; Termina is also called by hand in the catch to learn
  // whether the watcher aborted it, and the flag keeps the destructor from doing it twice.
  struct Guarda {
    Vigia& v;
    int id;
    bool terminada = false;
    bool Termina() {
      terminada = true;
      return v.Termina(id);
    }
    ~Guarda() {
      if (!terminada) v.Termina(id);
    }
  } guarda{vigia, vigia.Inicia(att, p.RespostaTimeout)};
  try {
    return Chama(std::forward<F>(AFuncao));
  } catch (const FbError&) {
    // Only an FbError raised by a call the watcher aborted becomes SemResposta; other engine
    // errors leave unchanged, and a call that returns normally is unregistered by Guarda's
    // destructor.
    if (guarda.Termina()) throw SemResposta(p);
    throw;
  }
}

// The input message of a statement, released with it.
struct MensagemEntrada {
  FbRef<IMessageMetadata> meta;
  QByteArray buffer;
  // An empty buffer, as MontaEntrada returns for a statement without parameters, is passed to the
  // engine as a null message.
  void* Dados() { return buffer.isEmpty() ? nullptr : buffer.data(); }
};

// Frees a statement on the server; when that fails the reference is only
// given back.
void LiberaComando(FbRef<IStatement>& AComando) noexcept {
  if (!AComando) return;
  try {
    Chama([&](ThrowStatusWrapper* st) { AComando->free(st); });
    AComando.Solta();  // a successful free releases the interface
  } catch (...) {
    AComando.Reinicia();
  }
}

// Clears the low bit, which the Firebird type codes use as the nullable flag, so a nullable column
// compares equal to the plain type constant.
unsigned TipoBase(unsigned ATipo) { return ATipo & ~1u; }

QString Aparado(const char* ATexto) { return QString::fromLatin1(ATexto).trimmed(); }

// Describes the columns of a message.
QVector<FbColuna> DescreveMensagem(ThrowStatusWrapper* st, IMessageMetadata* AMeta) {
  QVector<FbColuna> cols;
  const unsigned n = AMeta->getCount(st);
  for (unsigned i = 0; i < n; ++i) {
    FbColuna c;
    c.Nome = Aparado(AMeta->getAlias(st, i));
    c.Campo = Aparado(AMeta->getField(st, i));
    c.Relacao = Aparado(AMeta->getRelation(st, i));
    c.Tipo = TipoBase(AMeta->getType(st, i));
    c.SubTipo = AMeta->getSubType(st, i);
    c.Escala = AMeta->getScale(st, i);
    c.Tamanho = AMeta->getLength(st, i);
    c.Anulavel = AMeta->isNullable(st, i);
    cols << c;
  }
  return cols;
}

// Reads segments of up to 32768 bytes until the engine reports no more data, appending each one's
// reported length; an error leaves through Chama and the FbRef gives the blob's reference back.
QByteArray LeBlob(IAttachment* AAtt, ITransaction* ATra, ISC_QUAD AId) {
  return Chama([&](ThrowStatusWrapper* st) {
    FbRef<IBlob> blob(AAtt->openBlob(st, ATra, &AId, 0, nullptr));
    QByteArray out;
    char buf[32768];
    for (;;) {
      unsigned len = 0;
      const int r = blob->getSegment(st, sizeof buf, buf, &len);
      if (r == IStatus::RESULT_NO_DATA) break;
      out.append(buf, static_cast<int>(len));
    }
    blob->close(st);
    blob.Solta();  // a successful close releases the interface
    return out;
  });
}

// Writes the data in 32768-byte pieces, e.g. 70000 bytes as 32768, 32768 and 4464; empty data
// writes no segment and still yields the id of an empty blob.
ISC_QUAD GravaBlob(IAttachment* AAtt, ITransaction* ATra, const QByteArray& ADados) {
  return Chama([&](ThrowStatusWrapper* st) {
    ISC_QUAD id{};
    FbRef<IBlob> blob(AAtt->createBlob(st, ATra, &id, 0, nullptr));
    for (qsizetype pos = 0; pos < ADados.size(); pos += 32768) {
      const unsigned len = static_cast<unsigned>(std::min<qsizetype>(32768, ADados.size() - pos));
      blob->putSegment(st, len, ADados.constData() + pos);
    }
    blob->close(st);
    blob.Solta();
    return id;
  });
}

}  // namespace

// ---------------------------------------------------------------- interfaces

void FbLibera(IAttachment* AInterface) noexcept { AInterface->release(); }
// Release functions FbRef uses for each interface kind; the builder is disposed rather than
// released.
void FbLibera(ITransaction* AInterface) noexcept { AInterface->release(); }
void FbLibera(IStatement* AInterface) noexcept { AInterface->release(); }
void FbLibera(IResultSet* AInterface) noexcept { AInterface->release(); }
void FbLibera(IMessageMetadata* AInterface) noexcept { AInterface->release(); }
void FbLibera(IMetadataBuilder* AInterface) noexcept { AInterface->release(); }
void FbLibera(IXpbBuilder* AInterface) noexcept { AInterface->dispose(); }
void FbLibera(IBlob* AInterface) noexcept { AInterface->release(); }

// A cache entry owned through unique_ptr by the attachment's prvCache, so its address stays fixed
// while the index and an open FbResultSet point at it.
struct FbComandoPreparado {
  QString sql;
  FbRef<IStatement> stmt;
  quint64 uso = 0;            // clock of the last hand-out
  bool cursorAberto = false;  // a cursor runs on it: neither handed out nor released
  bool descartado = false;    // out of the cache: freed when its cursor closes
};

// ---------------------------------------------------------------- errors

FbError::FbError(const QString& AMensagem, QVector<qint64> ACodigos, int ASqlCode)
    : Erro(AMensagem), prvCodigos(std::move(ACodigos)), prvSqlcode(ASqlCode) {}

// Walks the status vector for its codes: each isc_arg_gds item adds one code, a cstring argument
// takes two slots (length and pointer) and other arguments one; the text comes from formatStatus,
// decoded from WIN1252.
FbError FbError::DoStatus(IStatus* AStatus) {
  QVector<qint64> codigos;
  const intptr_t* v = AStatus->getErrors();
  for (const intptr_t* p = v; p && *p != isc_arg_end;) {
    const intptr_t tipo = *p++;
    if (tipo == isc_arg_gds) {
      codigos << static_cast<qint64>(*p++);
    } else if (tipo == isc_arg_cstring) {
      p += 2;
    } else {
      ++p;
    }
  }
  char buf[2048];
  const unsigned len = Util()->formatStatus(buf, sizeof buf - 1, AStatus);
  // The byte after the formatted text is zeroed even when formatStatus fills the buffer, so the
  // QByteArray stops inside it.
  buf[std::min<unsigned>(len, sizeof buf - 1)] = '\0';
  const int sqlcode = v ? static_cast<int>(isc_sqlcode(reinterpret_cast<const ISC_STATUS*>(v))) : 0;
  return FbError(FbDeWin1252(QByteArray(buf)).trimmed(), codigos, sqlcode);
}

// Carries UpdateConflict so FbConflito, and so FbRepeticao, treats it as a write conflict.
FbError FbError::Conflito(const QString& AMotivo) { return FbError(AMotivo, {FbCodigo::UpdateConflict}); }

bool FbConflito(const FbError& AErro) {
  for (qint64 c : {FbCodigo::UpdateConflict, FbCodigo::ConflitoAtualizacao, FbCodigo::Deadlock,
                   FbCodigo::ConflitoBloqueio, FbCodigo::EsperaEsgotada})
    if (AErro.Contem(c)) return true;
  // A positioned update or delete of a row another transaction erased and
  // committed meanwhile: the engine says it only in words.
  return AErro.Contem(FbCodigo::TextoLivre) &&
         AErro.Mensagem().contains(QLatin1String("cannot update erased record"), Qt::CaseInsensitive);
}

ErroConflito::ErroConflito()
    : Erro(QStringLiteral("Outros usuários estão gravando os mesmos dados neste momento e nada foi gravado.\n"
                          "Tente novamente.")) {}

namespace {
// Milliseconds from the monotonic clock, so a change of the wall clock does not shorten or
// lengthen the retry period.
qint64 AgoraMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

// The retry period PrazoMs counts from construction, not from the first conflict.
FbRepeticao::FbRepeticao() : prvInicio(AgoraMs()) {}

// Returns false for an error that is not a conflict and throws ErroConflito once Tentativas
// attempts were made or PrazoMs has passed; otherwise it waits and returns true.
bool FbRepeticao::Outra(const FbError& AErro) {
  if (!FbConflito(AErro)) return false;
  if (prvTentativa >= Tentativas || AgoraMs() - prvInicio >= PrazoMs) throw ErroConflito();
  // Writers that met each other wait different times, so the next attempts
  // do not meet again in step; the wait grows with the attempts.
  thread_local std::minstd_rand sorteio(
      static_cast<unsigned>(std::hash<std::thread::id>()(std::this_thread::get_id()) ^ AgoraMs()));
  // The random part's range doubles per attempt up to the sixth: attempt 0 waits 5 to 24 ms,
  // attempt 1 5 to 44 ms, attempt 5 and later 5 to 644 ms.
  const int teto = 20 << std::min(prvTentativa, 5);
  std::this_thread::sleep_for(std::chrono::milliseconds(5 + static_cast<int>(sorteio() % teto)));
  ++prvTentativa;
  return true;
}

namespace {
// Lets ChamaGancho skip the mutex while no hook is set; the release store in FbDefineGanchoComando
// pairs with its acquire load.
std::atomic<bool> gGanchoAtivo{false};
std::mutex gGanchoTrava;
FbGanchoComando gGancho;

// Copies the hook under the lock and calls it outside, so a hook that itself calls
// FbDefineGanchoComando does not block on gGanchoTrava.
void ChamaGancho(const FbAttachment& AAtt, const QString& ASQL) {
  if (!gGanchoAtivo.load(std::memory_order_acquire)) return;
  FbGanchoComando g;
  {
    const std::lock_guard<std::mutex> trava(gGanchoTrava);
    g = gGancho;
  }
  if (g) g(AAtt, ASQL);
}
}  // namespace

// An empty function clears the flag, which turns the hook off for every later statement.
void FbDefineGanchoComando(FbGanchoComando AGancho) {
  const std::lock_guard<std::mutex> trava(gGanchoTrava);
  gGancho = std::move(AGancho);
  gGanchoAtivo.store(static_cast<bool>(gGancho), std::memory_order_release);
}

// ---------------------------------------------------------------- texts

// One converter per thread: looking the code page up for every value costs
// more than the conversion itself.
QVariant FbValor(Dinheiro AValor) { return AValor.Reais(); }

// A null or invalid value reads as a default Dinheiro; other values go through double reais.
Dinheiro FbLeDinheiro(const QVariant& AValor) {
  return AValor.isNull() || !AValor.isValid() ? Dinheiro() : Dinheiro::DeReais(AValor.toDouble());
}

// Builds SQL that rounds a value to whole cents as a bigint, e.g. "valor" gives cast(round((valor)
// * 100, 0) as bigint), so 12.34 comes back as 1234.
QString FbCentavos(const QString& AExpressao) {
  return QStringLiteral("cast(round((%1) * 100, 0) as bigint)").arg(AExpressao);
}

QString FbSomaCentavos(const QString& AExpressao) { return QStringLiteral("sum(%1)").arg(FbCentavos(AExpressao)); }

// The counterpart of FbCentavos: the bigint read as cents; null or invalid gives a default
// Dinheiro.
Dinheiro FbLeCentavos(const QVariant& AValor) {
  return AValor.isNull() || !AValor.isValid() ? Dinheiro() : Dinheiro::DeCentavos(AValor.toLongLong());
}

QByteArray FbParaWin1252(const QString& ATexto) {
  // Stateless, so each call converts independently and nothing from one text carries into the
  // next.
  thread_local QStringEncoder enc("windows-1252", QStringConverter::Flag::Stateless);
  return enc.encode(ATexto);
}

QString FbDeWin1252(const QByteArray& ABytes) {
  thread_local QStringDecoder dec("windows-1252", QStringConverter::Flag::Stateless);
  return dec.decode(ABytes);
}

QString FbParametrosConexao::Endereco() const {
  const QString server = Server.trimmed();
  if (server.isEmpty()) return Database;
  QString host = server;
  if (!Port.trimmed().isEmpty()) host += u':' + Port.trimmed();
  return QStringLiteral("inet://") + host + u'/' + Database;
}

// Does nothing unless the executable's folder holds firebird/firebird.conf; otherwise points
// FIREBIRD at that folder and picks a writable lock folder.
void FbPreparaAmbiente(const QString& AExeFolder) {
  const QString root = QDir(AExeFolder).filePath(QStringLiteral("firebird"));
  if (!QFile::exists(root + QStringLiteral("/firebird.conf"))) return;
  qputenv("FIREBIRD", QFile::encodeName(root));
  // The root links to the system's character-set module (WIN1252 lives
  // there). The engine refuses a module whose loaded path differs from the one
  // it asked for, which a link makes so; once loaded through its real path,
  // the engine's load of the link finds that same library and passes.
  const QFileInfo intl(QDir(root).filePath(QStringLiteral("intl/libfbintl.so")));
  // The handle is kept open, so the library stays loaded for the engine's own load; a failed
  // dlopen is ignored.
  if (intl.isSymLink() && intl.exists())
    ::dlopen(QFile::encodeName(intl.canonicalFilePath()).constData(), RTLD_NOW | RTLD_LOCAL);
  // The engine's lock files stay inside the installation instead of the
  // machine-wide /tmp/firebird, which the first user to run it would own.
  QString locks = QDir(root).filePath(QStringLiteral("lock"));
  // A system-wide installation cannot be written by its users: each keeps
  // the locks in his own data folder, as both programs of his session do.
  if (!QDir().mkpath(locks) || !QFileInfo(locks).isWritable())
    locks = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
            QStringLiteral("/Quintarel/firebird-lock");
  // The fallback folder is created too; the variable is set whether or not that succeeded.
  QDir().mkpath(locks);
  qputenv("FIREBIRD_LOCK", QFile::encodeName(locks));
}

// ---------------------------------------------------------------- attachment

namespace {
// User and password are added only when not empty; the connection charset defaults to WIN1252 when
// blank, and a creation also sets it as the database's charset along with the page size.
FbRef<IXpbBuilder> MontaDpb(ThrowStatusWrapper* st, const FbParametrosConexao& p, bool ACria, int APageSize) {
  FbRef<IXpbBuilder> dpb(Util()->getXpbBuilder(st, IXpbBuilder::DPB, nullptr, 0));
  const QByteArray user = p.User.toUtf8();
  const QByteArray pass = p.Password.toUtf8();
  const QByteArray cs = p.CharacterSet.trimmed().isEmpty() ? QByteArray("WIN1252") : p.CharacterSet.toLatin1();
  if (!user.isEmpty()) dpb->insertString(st, isc_dpb_user_name, user.constData());
  if (!pass.isEmpty()) dpb->insertString(st, isc_dpb_password, pass.constData());
  dpb->insertString(st, isc_dpb_lc_ctype, cs.constData());
  dpb->insertInt(st, isc_dpb_sql_dialect, p.SqlDialect);
  if (p.ConnectTimeout > 0) dpb->insertInt(st, isc_dpb_connect_timeout, p.ConnectTimeout);
  if (ACria) {
    dpb->insertString(st, isc_dpb_set_db_charset, cs.constData());
    dpb->insertInt(st, isc_dpb_page_size, APageSize);
  }
  return dpb;
}
}  // namespace

std::unique_ptr<FbAttachment> FbAttachment::Conecta(const FbParametrosConexao& AParams) {
  return Abre(AParams, false, 0);
}

std::unique_ptr<FbAttachment> FbAttachment::Cria(const FbParametrosConexao& AParams, int APageSize) {
  return Abre(AParams, true, APageSize);
}

// The object exists before the attach, so a failing attach throws through Chama and the unique_ptr
// deletes it while it still has no handle, which Desconecta skips.
std::unique_ptr<FbAttachment> FbAttachment::Abre(const FbParametrosConexao& AParams, bool ACria, int APageSize) {
  std::unique_ptr<FbAttachment> a(new FbAttachment);
  a->prvParams = AParams;
  const QByteArray addr = QFile::encodeName(AParams.Endereco());
  a->prvAtt = Chama([&](ThrowStatusWrapper* st) {
    const FbRef<IXpbBuilder> dpb = MontaDpb(st, AParams, ACria, APageSize);
    const unsigned len = dpb->getBufferLength(st);
    const unsigned char* buf = dpb->getBuffer(st);
    return ACria ? Provider()->createDatabase(st, addr.constData(), len, buf)
                 : Provider()->attachDatabase(st, addr.constData(), len, buf);
  });
  return a;
}

FbAttachment::FbAttachment() = default;

// Errors from the disconnect are swallowed so a destructor never throws.
FbAttachment::~FbAttachment() {
  try {
    Desconecta();
  } catch (...) {
  }
}

// Order matters: cursors close first, which frees their statements' busy marks, then every cached
// statement is freed, then the attachment is detached; calling it again finds nothing left and
// returns.
void FbAttachment::Desconecta() {
  // A copy, because each Close removes its cursor from prvCursores while this loops.
  const QList<FbResultSet*> abertos = prvCursores;
  for (FbResultSet* c : abertos) c->Close();
  prvCursores.clear();
  for (const auto& c : prvCache) LiberaComando(c->stmt);
  prvCache.clear();
  prvIndiceCache.clear();
  if (!prvAtt) return;
  IAttachment* att = prvAtt;
  prvAtt = nullptr;
  // A lost attachment is forgotten here, so the pointer can be reused by a later connection
  // without being refused.
  if (Vigia::Instancia().Perdida(att)) {
    // The watcher closed it: there is nothing left to detach from.
    Vigia::Instancia().Esquece(att);
    att->release();
    return;
  }
  try {
    Chama([&](ThrowStatusWrapper* st) { att->detach(st); });
  } catch (...) {
    // On a failed detach the reference is given back before the error goes on; a successful one
    // leaves nothing to release, as with the other closing calls here.
    att->release();
    throw;
  }
}

void FbAttachment::DefineLimiteCache(int ALimite) {
  // At least one entry; the cache is pruned at once to the new limit.
  prvLimiteCache = std::max(1, ALimite);
  PodaCache(nullptr);
}

FbComandoPreparado& FbAttachment::Prepara(FbTransaction& ATrans, const QString& ASQL) {
  if (!prvAtt) throw FbError(QStringLiteral("Conexão com a base de dados não está aberta."));
  // Several entries may share one SQL text; the first whose cursor is closed is reused and stamped
  // with the next clock value.
  for (auto it = prvIndiceCache.constFind(ASQL); it != prvIndiceCache.cend() && it.key() == ASQL; ++it) {
    Preparado* p = it.value();
    if (p->cursorAberto) continue;
    p->uso = ++prvRelogioCache;
    return *p;
  }
  const QByteArray sql = FbParaWin1252(ASQL);
  auto novo = std::make_unique<Preparado>();
  // Preparing with ATrans.Handle() starts the transaction if it was not running; a statement whose
  // copies all have open cursors is prepared again as one more entry.
  novo->stmt.Reinicia(ChamaVigiado(*this, [&](ThrowStatusWrapper* st) {
    return prvAtt->prepare(st, ATrans.Handle(), 0, sql.constData(), prvParams.SqlDialect,
                         IStatement::PREPARE_PREFETCH_METADATA);
  }));
  novo->sql = ASQL;
  novo->uso = ++prvRelogioCache;
  Preparado& p = *novo;
  prvCache.push_back(std::move(novo));
  prvIndiceCache.insert(ASQL, &p);
  // The new entry is passed as the one to keep, so pruning cannot free it before it is returned.
  PodaCache(&p);
  return p;
}

// Frees the entry with the lowest clock value among those without an open cursor, except AManter,
// until the cache fits; e.g. limit 2 with entries stamped 3 (busy), 5 and 7 frees the one stamped
// 5.
void FbAttachment::PodaCache(const FbComandoPreparado* AManter) {
  while (prvCache.size() > static_cast<size_t>(prvLimiteCache)) {
    auto alvo = prvCache.end();
    for (auto it = prvCache.begin(); it != prvCache.end(); ++it) {
      const Preparado* p = it->get();
      if (p->cursorAberto || p == AManter) continue;
      if (alvo == prvCache.end() || p->uso < (*alvo)->uso) alvo = it;
    }
    // The cache may then stay above its limit; CursorFechado prunes again when a cursor closes.
    if (alvo == prvCache.end()) return;  // every other statement has an open cursor
    prvIndiceCache.remove((*alvo)->sql, alvo->get());
    LiberaComando((*alvo)->stmt);
    prvCache.erase(alvo);
  }
}

// An entry DescartaCache set aside is freed now that its cursor is closed; any other one stays
// cached, and the cache is pruned in case it grew past the limit while this cursor was open.
void FbAttachment::CursorFechado(FbComandoPreparado* AComando) {
  AComando->cursorAberto = false;
  if (AComando->descartado) {
    for (auto it = prvCache.begin(); it != prvCache.end(); ++it) {
      if (it->get() != AComando) continue;
      LiberaComando((*it)->stmt);
      prvCache.erase(it);
      break;
    }
    return;
  }
  PodaCache(nullptr);
}

// With the index cleared no old entry is handed out again; entries with an open cursor are kept,
// marked descartado, until CursorFechado frees them, and the rest are freed now.
void FbAttachment::DescartaCache() {
  prvIndiceCache.clear();
  std::vector<std::unique_ptr<Preparado>> ocupados;
  for (auto& c : prvCache) {
    if (c->cursorAberto) {
      c->descartado = true;
      ocupados.push_back(std::move(c));
    } else {
      LiberaComando(c->stmt);
    }
  }
  prvCache = std::move(ocupados);
}

// Works in two passes: the statement's input metadata is rebuilt so each non-null parameter's type
// follows its QVariant, then the values are laid out in a buffer of that layout; null parameters
// and blob columns keep the statement's own type.
QByteArray FbAttachment::MontaEntrada(FbTransaction& ATrans, IStatement* AStmt, const QVariantList& AParams,
                                      FbRef<IMessageMetadata>& AMeta) {
  AMeta.Reinicia();
  return Chama([&](ThrowStatusWrapper* st) -> QByteArray {
    FbRef<IMessageMetadata> in(AStmt->getInputMetadata(st));
    const unsigned count = in->getCount(st);
    // The parameter count must match the statement's exactly, e.g. two placeholders with three
    // values throws.
    if (count != static_cast<unsigned>(AParams.size()))
      throw FbError(QStringLiteral("O comando espera %1 parâmetros e recebeu %2.")
                        .arg(count)
                        .arg(AParams.size()));
    if (count == 0) return QByteArray();
    // Blob and text payloads converted before the message is laid out.
    QVector<QByteArray> textos(count);
    FbRef<IMetadataBuilder> b(in->getBuilder(st));
    for (unsigned i = 0; i < count; ++i) {
      const QVariant& v = AParams[static_cast<int>(i)];
      const unsigned original = TipoBase(in->getType(st, i));
      if (v.isNull() || !v.isValid()) continue;
      if (original == SQL_BLOB) continue;
      switch (v.typeId()) {
        case QMetaType::Bool:
          // A bool bound to a BOOLEAN keeps that type; bound to anything else it is sent as a 0 or
          // 1 INT64.
          if (original == SQL_BOOLEAN) break;
          [[fallthrough]];
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
          b->setType(st, i, SQL_INT64);
          b->setScale(st, i, 0);
          b->setLength(st, i, sizeof(ISC_INT64));
          break;
        case QMetaType::Double:
        case QMetaType::Float:
          b->setType(st, i, SQL_DOUBLE);
          b->setScale(st, i, 0);
          b->setLength(st, i, sizeof(double));
          break;
        case QMetaType::QDate:
          b->setType(st, i, SQL_TYPE_DATE);
          b->setLength(st, i, sizeof(ISC_DATE));
          break;
        case QMetaType::QTime:
          b->setType(st, i, SQL_TYPE_TIME);
          b->setLength(st, i, sizeof(ISC_TIME));
          break;
        case QMetaType::QDateTime:
          b->setType(st, i, SQL_TIMESTAMP);
          b->setLength(st, i, sizeof(ISC_TIMESTAMP));
          break;
        case QMetaType::QByteArray:
          textos[i] = v.toByteArray();
          b->setType(st, i, SQL_VARYING);
          b->setCharSet(st, i, kCharsetOctets);
          b->setScale(st, i, 0);
          // A zero-length length would make an invalid field, so an empty text is declared one
          // byte long and written with a length of 0.
          b->setLength(st, i, std::max<unsigned>(1, textos[i].size()));
          break;
        default:
          textos[i] = FbParaWin1252(v.toString());
          b->setType(st, i, SQL_VARYING);
          b->setCharSet(st, i, kCharsetWin1252);
          b->setScale(st, i, 0);
          b->setLength(st, i, std::max<unsigned>(1, textos[i].size()));
          break;
      }
    }
    FbRef<IMessageMetadata> meta(b->getMetadata(st));
    // The builder and the original metadata are released once the new layout exists; only meta is
    // used from here.
    b.Reinicia();
    in.Reinicia();
    QByteArray buffer(static_cast<int>(meta->getMessageLength(st)), '\0');
    char* base = buffer.data();
    for (unsigned i = 0; i < count; ++i) {
      const QVariant& v = AParams[static_cast<int>(i)];
      // The null indicator is set for each field: -1 marks SQL null and 0 a value.
      short* nulo = reinterpret_cast<short*>(base + meta->getNullOffset(st, i));
      char* p = base + meta->getOffset(st, i);
      if (v.isNull() || !v.isValid()) {
        *nulo = -1;
        continue;
      }
      *nulo = 0;
      const unsigned tipo = TipoBase(meta->getType(st, i));
      switch (tipo) {
        case SQL_INT64: {
          const ISC_INT64 x = v.toLongLong();
          std::memcpy(p, &x, sizeof x);
          break;
        }
        case SQL_DOUBLE: {
          const double x = v.toDouble();
          std::memcpy(p, &x, sizeof x);
          break;
        }
        case SQL_BOOLEAN:
          *reinterpret_cast<FB_BOOLEAN*>(p) = v.toBool() ? FB_TRUE : FB_FALSE;
          break;
        case SQL_TYPE_DATE: {
          const QDate d = v.toDate();
          const ISC_DATE x = Util()->encodeDate(d.year(), d.month(), d.day());
          std::memcpy(p, &x, sizeof x);
          break;
        }
        case SQL_TYPE_TIME: {
          const QTime t = v.toTime();
          // The engine's time fractions are ten-thousandths of a second, so 250 ms is passed as
          // 2500.
          const ISC_TIME x = Util()->encodeTime(t.hour(), t.minute(), t.second(), t.msec() * 10);
          std::memcpy(p, &x, sizeof x);
          break;
        }
        case SQL_TIMESTAMP: {
          const QDateTime dt = v.toDateTime();
          ISC_TIMESTAMP x;
          x.timestamp_date = Util()->encodeDate(dt.date().year(), dt.date().month(), dt.date().day());
          x.timestamp_time = Util()->encodeTime(dt.time().hour(), dt.time().minute(),
                                                dt.time().second(), dt.time().msec() * 10);
          std::memcpy(p, &x, sizeof x);
          break;
        }
        case SQL_VARYING: {
          const QByteArray& t = textos[i];
          // A VARYING field is a two-byte length followed by the bytes, e.g. "abc" is written as 3
          // then the three bytes.
          const unsigned short len = static_cast<unsigned short>(t.size());
          std::memcpy(p, &len, sizeof len);
          std::memcpy(p + sizeof len, t.constData(), t.size());
          break;
        }
        case SQL_BLOB: {
          const QByteArray dados =
              v.typeId() == QMetaType::QByteArray ? v.toByteArray() : FbParaWin1252(v.toString());
          // The blob is written into the database within the statement's transaction first; the
          // message carries only its id.
          const ISC_QUAD id = GravaBlob(prvAtt, ATrans.Handle(), dados);
          std::memcpy(p, &id, sizeof id);
          break;
        }
        default:
          throw FbError(QStringLiteral("Tipo de parâmetro não suportado (%1).").arg(tipo));
      }
    }
    AMeta = std::move(meta);
    return buffer;
  });
}

// Runs the hook, takes a cached statement and opens a cursor; the FbResultSet keeps a pointer to
// the cache entry and marks it busy until it closes.
FbResultSet FbAttachment::Abre(FbTransaction& ATrans, const QString& ASQL, const QVariantList& AParams) {
  ChamaGancho(*this, ASQL);
  Preparado& cmd = Prepara(ATrans, ASQL);
  MensagemEntrada in;
  in.buffer = MontaEntrada(ATrans, cmd.stmt.get(), AParams, in.meta);
  return ChamaVigiado(*this, [&](ThrowStatusWrapper* st) {
    FbRef<IMessageMetadata> out(cmd.stmt->getOutputMetadata(st));
    FbRef<IResultSet> rs(cmd.stmt->openCursor(st, ATrans.Handle(), in.meta.get(), in.Dados(), out.get(), 0));
    return FbResultSet(ATrans, std::move(rs), std::move(out), &cmd);
  });
}

// An output buffer is supplied only when the statement has output fields and is dropped
// afterwards; the result is the engine's count of affected records.
qint64 FbAttachment::Executa(FbTransaction& ATrans, const QString& ASQL, const QVariantList& AParams) {
  ChamaGancho(*this, ASQL);
  Preparado& cmd = Prepara(ATrans, ASQL);
  MensagemEntrada in;
  in.buffer = MontaEntrada(ATrans, cmd.stmt.get(), AParams, in.meta);
  return ChamaVigiado(*this, [&](ThrowStatusWrapper* st) {
    const FbRef<IMessageMetadata> out(cmd.stmt->getOutputMetadata(st));
    QByteArray outBuf(static_cast<int>(out->getMessageLength(st)), '\0');
    const bool hasOut = out->getCount(st) > 0;
    cmd.stmt->execute(st, ATrans.Handle(), in.meta.get(), in.Dados(), hasOut ? out.get() : nullptr,
                      hasOut ? outBuf.data() : nullptr);
    return static_cast<qint64>(cmd.stmt->getAffectedRecords(st));
  });
}

void FbAttachment::ExecutaImediato(FbTransaction& ATrans, const QString& ASQL) {
  if (!prvAtt) throw FbError(QStringLiteral("Conexão com a base de dados não está aberta."));
  ChamaGancho(*this, ASQL);
  // Metadata may change: statements prepared before are dropped.
  DescartaCache();
  const QByteArray sql = FbParaWin1252(ASQL);
  ChamaVigiado(*this, [&](ThrowStatusWrapper* st) {
    prvAtt->execute(st, ATrans.Handle(), 0, sql.constData(), prvParams.SqlDialect, nullptr, nullptr, nullptr,
                  nullptr);
  });
}

// Prepares through the cache without running the statement and reads only its output description.
QVector<FbColuna> FbAttachment::DescreveColunas(FbTransaction& ATrans, const QString& ASQL) {
  Preparado& cmd = Prepara(ATrans, ASQL);
  return Chama([&](ThrowStatusWrapper* st) {
    const FbRef<IMessageMetadata> out(cmd.stmt->getOutputMetadata(st));
    return DescreveMensagem(st, out.get());
  });
}

// ---------------------------------------------------------------- transaction

FbTransaction::FbTransaction(FbAttachment& AAttachment, FbTipoTransacao ATipo, int ALockTimeout)
    : prvAtt(AAttachment), prvTipo(ATipo), prvLockTimeout(ALockTimeout) {}

// A transaction still running at destruction is rolled back; errors are swallowed.
FbTransaction::~FbTransaction() {
  try {
    Rollback();
  } catch (...) {
  }
}

// Does nothing when already started; reads are read-only and fail at once on a lock, writes wait
// up to prvLockTimeout seconds, and both use read committed with record versions.
void FbTransaction::Start() {
  if (prvTra) return;
  if (!prvAtt.Handle()) throw FbError(QStringLiteral("Conexão com a base de dados não está aberta."));
  prvTra = ChamaVigiado(prvAtt, [&](ThrowStatusWrapper* st) {
    const FbRef<IXpbBuilder> tpb(Util()->getXpbBuilder(st, IXpbBuilder::TPB, nullptr, 0));
    tpb->insertTag(st, isc_tpb_read_committed);
    tpb->insertTag(st, isc_tpb_rec_version);
    if (prvTipo == FbTipoTransacao::Leitura) {
      tpb->insertTag(st, isc_tpb_read);
      tpb->insertTag(st, isc_tpb_nowait);
    } else {
      tpb->insertTag(st, isc_tpb_write);
      tpb->insertTag(st, isc_tpb_wait);
      tpb->insertInt(st, isc_tpb_lock_timeout, prvLockTimeout);
    }
    return prvAtt.Handle()->startTransaction(st, tpb->getBufferLength(st), tpb->getBuffer(st));
  });
}

// Starts the transaction on first use, so callers never see a null handle from an open attachment.
ITransaction* FbTransaction::Handle() {
  Start();
  return prvTra;
}

// prvTra is cleared only after a successful commit; when it throws the transaction stays set, so
// the destructor's Rollback still ends it.
void FbTransaction::Commit() {
  if (!prvTra) return;
  ChamaVigiado(prvAtt, [&](ThrowStatusWrapper* st) { prvTra->commit(st); });
  prvTra = nullptr;
}

// ---------------------------------------------------------------- unit of work

FbUnidadeAtualizacao::FbUnidadeAtualizacao(FbTransaction& ATrans) : prvTrans(ATrans) { prvTrans.Start(); }

// Rolls back unless Confirma succeeded; errors from the rollback are swallowed.
FbUnidadeAtualizacao::~FbUnidadeAtualizacao() {
  if (prvConfirmada) return;
  try {
    prvTrans.Rollback();
  } catch (...) {
  }
}

// The flag is set after Commit returns, so a failed commit still leads to a rollback in the
// destructor.
void FbUnidadeAtualizacao::Confirma() {
  prvTrans.Commit();
  prvConfirmada = true;
}

// Commits while keeping the same transaction handle open; unlike Commit, the call is not watched.
void FbTransaction::CommitRetaining() {
  if (!prvTra) return;
  Chama([&](ThrowStatusWrapper* st) { prvTra->commitRetaining(st); });
}

// prvTra is cleared before the call, so a failed rollback is not tried again, and t gives the
// reference back in that case.
void FbTransaction::Rollback() {
  if (!prvTra) return;
  FbRef<ITransaction> t(prvTra);
  prvTra = nullptr;
  ChamaVigiado(prvAtt, [&](ThrowStatusWrapper* st) { t->rollback(st); });
  t.Solta();  // a successful rollback releases the interface
}

void FbTransaction::RollbackRetaining() {
  if (!prvTra) return;
  Chama([&](ThrowStatusWrapper* st) { prvTra->rollbackRetaining(st); });
}

// ---------------------------------------------------------------- result set

FbResultSet::FbResultSet(FbTransaction& ATrans, FbRef<IResultSet> ARs, FbRef<IMessageMetadata> AMeta,
                         FbComandoPreparado* AComando)
    : prvTrans(&ATrans), prvAtt(&ATrans.Attachment()), prvRs(std::move(ARs)), prvMeta(std::move(AMeta)),
      prvComando(AComando) {
  // Until the cursor closes its statement is neither handed out nor released.
  if (prvComando) prvComando->cursorAberto = true;
  // Registered so Desconecta can close this cursor before the attachment goes away.
  prvAtt->prvCursores.append(this);
  try {
    Chama([&](ThrowStatusWrapper* st) {
      prvColunas = DescreveMensagem(st, prvMeta.get());
      for (unsigned i = 0; i < static_cast<unsigned>(prvColunas.size()); ++i) {
        prvOffsets << prvMeta->getOffset(st, i);
        prvNullOffsets << prvMeta->getNullOffset(st, i);
      }
      prvBuffer.resize(static_cast<int>(prvMeta->getMessageLength(st)));
    });
  } catch (...) {
    // Close undoes the registration and the statement's busy mark before the error goes on.
    Close();
    throw;
  }
}

// The attachment's list is pointed at the new object; o loses its result set and statement, so its
// destructor's Close touches neither the attachment nor the cache.
FbResultSet::FbResultSet(FbResultSet&& o) noexcept
    : prvTrans(o.prvTrans), prvAtt(o.prvAtt), prvRs(std::move(o.prvRs)), prvMeta(std::move(o.prvMeta)),
      prvComando(std::exchange(o.prvComando, nullptr)), prvColunas(std::move(o.prvColunas)),
      prvOffsets(std::move(o.prvOffsets)), prvNullOffsets(std::move(o.prvNullOffsets)), prvBuffer(std::move(o.prvBuffer)) {
  if (prvAtt) {
    const qsizetype i = prvAtt->prvCursores.indexOf(&o);
    if (i >= 0) prvAtt->prvCursores[i] = this;
  }
}

FbResultSet::~FbResultSet() {
  try {
    Close();
  } catch (...) {
  }
}

// Calling it again finds no result set and no statement and does nothing.
void FbResultSet::Close() {
  // The attachment is touched only while the cursor is open: a disconnect
  // closes every cursor first, so a closed one may outlive it.
  if (prvRs) {
    if (prvAtt) prvAtt->prvCursores.removeOne(this);
    FbRef<IResultSet> rs = std::move(prvRs);
    try {
      Chama([&](ThrowStatusWrapper* st) { rs->close(st); });
      rs.Solta();  // a successful close releases the interface
    } catch (...) {
      // the reference is given back when rs goes out of scope
    }
  }
  // Only now, with its cursor closed, may the statement run again.
  if (FbComandoPreparado* c = std::exchange(prvComando, nullptr); c && prvAtt) prvAtt->CursorFechado(c);
  prvMeta.Reinicia();
}

// Fetches into prvBuffer; any result but RESULT_OK closes the cursor at once, freeing its
// statement for reuse, while an error leaves the cursor open.
bool FbResultSet::Next() {
  if (!prvRs) return false;
  auto busca = [&](ThrowStatusWrapper* st) { return prvRs->fetchNext(st, prvBuffer.data()); };
  const int r = prvAtt ? ChamaVigiado(*prvAtt, busca) : Chama(busca);
  if (r == IStatus::RESULT_OK) return true;
  Close();
  return false;
}

// The first column whose alias matches regardless of case, or -1 when none does.
int FbResultSet::IndiceColuna(const QString& ANome) const {
  for (int i = 0; i < prvColunas.size(); ++i)
    if (prvColunas[i].Nome.compare(ANome, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVector<QVariant> FbResultSet::Linha() const {
  QVector<QVariant> out;
  out.reserve(prvColunas.size());
  for (int i = 0; i < prvColunas.size(); ++i) out << Valor(i);
  return out;
}

// An index out of range or a set null indicator gives a null QVariant; the value is read from the
// last fetched row in prvBuffer.
QVariant FbResultSet::Valor(int AIndice) const {
  if (AIndice < 0 || AIndice >= prvColunas.size()) return QVariant();
  const char* base = prvBuffer.constData();
  if (*reinterpret_cast<const short*>(base + prvNullOffsets[AIndice]) != 0) return QVariant();
  const char* p = base + prvOffsets[AIndice];
  const FbColuna& c = prvColunas[AIndice];
  // Divides once per negative scale step, e.g. INT64 12345 at scale -2 reads as 123.45; integers
  // at scale 0 stay integers.
  auto escala = [&](double x) {
    for (int s = c.Escala; s < 0; ++s) x /= 10.0;
    return x;
  };
  switch (c.Tipo) {
    case SQL_TEXT: {
      // A fixed-length CHAR is read at its declared length, trailing padding included.
      QByteArray b(p, static_cast<int>(c.Tamanho));
      return c.SubTipo == static_cast<int>(kCharsetOctets) ? QVariant(b) : QVariant(FbDeWin1252(b));
    }
    case SQL_VARYING: {
      unsigned short len;
      std::memcpy(&len, p, sizeof len);
      QByteArray b(p + sizeof len, len);
      return QVariant(FbDeWin1252(b));
    }
    case SQL_SHORT: {
      short x;
      std::memcpy(&x, p, sizeof x);
      return c.Escala == 0 ? QVariant(static_cast<qlonglong>(x)) : QVariant(escala(x));
    }
    case SQL_LONG: {
      ISC_LONG x;
      std::memcpy(&x, p, sizeof x);
      return c.Escala == 0 ? QVariant(static_cast<qlonglong>(x)) : QVariant(escala(x));
    }
    case SQL_INT64: {
      ISC_INT64 x;
      std::memcpy(&x, p, sizeof x);
      return c.Escala == 0 ? QVariant(static_cast<qlonglong>(x)) : QVariant(escala(static_cast<double>(x)));
    }
    case SQL_FLOAT: {
      float x;
      std::memcpy(&x, p, sizeof x);
      return QVariant(static_cast<double>(x));
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
      double x;
      std::memcpy(&x, p, sizeof x);
      return QVariant(x);
    }
    case SQL_BOOLEAN:
      return QVariant(*reinterpret_cast<const FB_BOOLEAN*>(p) != FB_FALSE);
    case SQL_TYPE_DATE: {
      ISC_DATE x;
      std::memcpy(&x, p, sizeof x);
      unsigned y, m, d;
      Util()->decodeDate(x, &y, &m, &d);
      return QVariant(QDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)));
    }
    case SQL_TYPE_TIME: {
      ISC_TIME x;
      std::memcpy(&x, p, sizeof x);
      unsigned h, mi, s, f;
      Util()->decodeTime(x, &h, &mi, &s, &f);
      // Fractions come back in ten-thousandths of a second and are turned into milliseconds, e.g.
      // 2500 into 250.
      return QVariant(QTime(static_cast<int>(h), static_cast<int>(mi), static_cast<int>(s), static_cast<int>(f / 10)));
    }
    case SQL_TIMESTAMP: {
      ISC_TIMESTAMP x;
      std::memcpy(&x, p, sizeof x);
      unsigned y, m, d, h, mi, s, f;
      Util()->decodeDate(x.timestamp_date, &y, &m, &d);
      Util()->decodeTime(x.timestamp_time, &h, &mi, &s, &f);
      return QVariant(QDateTime(QDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)),
                                QTime(static_cast<int>(h), static_cast<int>(mi), static_cast<int>(s),
                                      static_cast<int>(f / 10))));
    }
    case SQL_BLOB: {
      ISC_QUAD id;
      std::memcpy(&id, p, sizeof id);
      // Read through the cursor's transaction; subtype 1 is decoded as WIN1252 text and other
      // subtypes come back as bytes.
      const QByteArray dados = LeBlob(prvTrans->Attachment().Handle(), prvTrans->Handle(), id);
      return c.SubTipo == 1 ? QVariant(FbDeWin1252(dados)) : QVariant(dados);
    }
    default:
      // Types not handled above read as a null QVariant.
      return QVariant();
  }
}

// ---------------------------------------------------------------- scripts

QStringList FbDivideScript(const QString& AScript) {
  // Walks the script character by character: quoted literals are copied whole, so a terminator
  // inside one does not split, comments are dropped and the current terminator ends a statement;
  // e.g. "SET TERM ^ ;" makes "^" the terminator until "SET TERM ; ^".
  QStringList out;
  QString term = QStringLiteral(";");
  QString atual;
  const int n = AScript.size();
  int i = 0;
  auto emite = [&]() {
    // Blank pieces, such as those between two terminators in a row, are dropped.
    const QString s = atual.trimmed();
    atual.clear();
    if (s.isEmpty()) return;
    // SET TERM <new><old> changes the terminator and is not sent to the engine.
    static const QString setTerm = QStringLiteral("SET TERM ");
    // The directive is itself ended by the old terminator, so "SET TERM ^ ;" arrives as "SET TERM
    // ^" and the rest, "^", becomes the terminator.
    if (s.startsWith(setTerm, Qt::CaseInsensitive)) {
      term = s.mid(setTerm.size()).trimmed();
      return;
    }
    out << s;
  };
  while (i < n) {
    const QChar c = AScript[i];
    // Single and double quotes are treated alike.
    if (c == u'\'' || c == u'"') {
      const int fim = AScript.indexOf(c, i + 1);
      // A doubled quote inside a literal is part of it; indexOf finds the
      // first half and the loop continues from the second.
      if (fim < 0) throw FbError(QStringLiteral("Texto sem aspas de fechamento no script."));
      atual += AScript.mid(i, fim - i + 1);
      i = fim + 1;
      continue;
    }
    if (c == u'-' && i + 1 < n && AScript[i + 1] == u'-') {
      // The newline is not consumed, so it stays in the statement and keeps the words before and
      // after the comment apart.
      int fim = AScript.indexOf(u'\n', i);
      if (fim < 0) fim = n;
      i = fim;
      continue;
    }
    if (c == u'/' && i + 1 < n && AScript[i + 1] == u'*') {
      const int fim = AScript.indexOf(QStringLiteral("*/"), i + 2);
      if (fim < 0) throw FbError(QStringLiteral("Comentário sem fechamento no script."));
      // A space stands for the comment so the tokens on both sides do not join.
      atual += u' ';
      i = fim + 2;
      continue;
    }
    // The terminator may be several characters long and is matched at every position outside
    // literals and comments.
    if (AScript.mid(i, term.size()) == term) {
      emite();
      i += term.size();
      continue;
    }
    atual += c;
    ++i;
  }
  // Text after the last terminator is emitted as a statement too.
  emite();
  return out;
}
