/*
 * Runs backup, restore and shutdown requests through the Firebird service manager and lists who is
 * attached to a database. Each request opens a Servico, passes its parameters to Inicia, then
 * blocks in LeSaida until the service reports no more output, handing each line to the caller's
 * callback. The Servico owns one status wrapper and one service handle for its whole life, so
 * Inicia must come before LeSaida on the same object. Engine exceptions leave here as FbError, and
 * a cancel leaves as ErroCancelado.
 */
#include "backup-utility/ServicoFirebird.h"

#include "data/FbClient.h"

#include <QFile>
#include <QFileInfo>
#include <firebird/Interface.h>
#include <ibase.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

using namespace Firebird;

namespace {

IMaster* Master() { return fb_get_master_interface(); }

// Output of the service, polled with a short timeout so that a cancel is
// seen while the engine works.
constexpr int kEsperaSegundos = 1;

class Servico {
 public:
  // The constructor attaches at once, and the Servico is only ever built attached. User, password
  // and, for TCP only, a 15-second connect timeout go into the attach parameter block.
  explicit Servico(const TConexaoServico& AConexao) : status_(Master()->getStatus()) {
    try {
      FbRef<IXpbBuilder> spb(Master()->getUtilInterface()->getXpbBuilder(&status_, IXpbBuilder::SPB_ATTACH, nullptr, 0));
      spb->insertString(&status_, isc_spb_user_name, AConexao.User.toUtf8().constData());
      spb->insertString(&status_, isc_spb_password, AConexao.Password.toUtf8().constData());
      if (AConexao.Tcp()) spb->insertInt(&status_, isc_spb_connect_timeout, 15);
      const QByteArray nome = AConexao.NomeServico().toUtf8();
      IProvider* prov = Master()->getDispatcher();
      // Releases the dispatcher when the scope ends, whether the attach succeeded or threw.
      struct Solta {
        IProvider* p;
        ~Solta() { p->release(); }
      } solta{prov};
      svc_ = prov->attachServiceManager(&status_, nome.constData(), spb->getBufferLength(&status_),
                                        spb->getBuffer(&status_));
    } catch (const FbException& e) {
      // The destructor does not run when a constructor throws, so the status is disposed here. The
      // error is copied out of it first, because disposing the status would invalidate it.
      const FbError erro = FbError::DoStatus(e.getStatus());
      status_.dispose();
      throw erro;
    }
  }
  ~Servico() {
    if (svc_) {
      // svc_ is cleared only after a successful detach. If detach throws, the handle is released
      // instead, so it is not leaked.
      try {
        svc_->detach(&status_);
        svc_ = nullptr;
      } catch (...) {
      }
      if (svc_) svc_->release();
    }
    status_.dispose();
  }
  Servico(const Servico&) = delete;
  Servico& operator=(const Servico&) = delete;

  template <typename F>
  void Inicia(F AMonta) {
    Chama([&] {
      FbRef<IXpbBuilder> spb(Master()->getUtilInterface()->getXpbBuilder(&status_, IXpbBuilder::SPB_START, nullptr, 0));
      AMonta(spb.get(), &status_);
      svc_->start(&status_, spb->getBufferLength(&status_), spb->getBuffer(&status_));
    });
  }

  // Reads the output until the service ends.
  void LeSaida(const TLinhaServico& ALinha, const std::atomic_bool* ACancelar) {
    // This is the timeout clumplet: the tag, a two-byte length of 4, then kEsperaSegundos as a
    // four-byte little-endian integer. Each query therefore returns within about a second even
    // when no line is ready.
    const unsigned char envio[] = {isc_info_svc_timeout, 4, 0, static_cast<unsigned char>(kEsperaSegundos), 0, 0, 0};
    const unsigned char pedido[] = {isc_info_svc_line};
    std::vector<unsigned char> saida(16384);
    for (;;) {
      // Cancel is checked once per query, so a request to stop is seen within roughly one timeout
      // period.
      if (ACancelar && ACancelar->load()) throw ErroCancelado();
      Chama([&] {
        svc_->query(&status_, sizeof envio, envio, sizeof pedido, pedido, static_cast<unsigned>(saida.size()),
                    saida.data());
      });
      bool fim = false, espera = false;
      const unsigned char* p = saida.data();
      const unsigned char* const limite = saida.data() + saida.size();
      while (p < limite && *p != isc_info_end) {
        const unsigned char tag = *p++;
        if (tag == isc_info_svc_line) {
          // The two length bytes must both be inside the buffer before they are read. Otherwise
          // the rest of the reply is dropped and the service is asked again.
          if (limite - p < 2) break;
          const int n = isc_portable_integer(p, 2);
          p += 2;
          // A zero-length line means the service has no more output. It counts as the end only if
          // the same reply carried no timeout or not-ready tag.
          if (n == 0) {
            fim = true;
          } else if (limite - p >= n) {
            QString linha = QString::fromLocal8Bit(reinterpret_cast<const char*>(p), n);
            while (linha.endsWith(QLatin1Char('\n')) || linha.endsWith(QLatin1Char('\r'))) linha.chop(1);
            if (ALinha) ALinha(linha);
          }
          p += n;
        } else if (tag == isc_info_svc_timeout || tag == isc_info_data_not_ready) {
          espera = true;
        } else {
          break;  // truncated or unknown: ask again
        }
      }
      // Any other combination repeats the query.
      if (fim && !espera) return;
    }
  }

 private:
  template <typename F>
  void Chama(F AFuncao) {
    try {
      AFuncao();
    } catch (const FbException& e) {
      // Every engine call goes through here, so callers only ever see FbError and never
      // FbException.
      throw FbError::DoStatus(e.getStatus());
    }
  }

  ThrowStatusWrapper status_;
  IService* svc_ = nullptr;
};

QByteArray Caminho(const QString& ACaminho) { return QFile::encodeName(ACaminho); }

// The program a process on this computer runs: its executable, or its
// command name when the executable cannot be read.
QString ProgramaDoProcesso(qint64 APid) {
  // Reads Linux /proc. When the exe link cannot be resolved, for example because another user owns
  // the process, the short command name from comm is used instead. The result is empty for a
  // non-positive pid or an unreadable comm.
  if (APid <= 0) return {};
  const QString pasta = QStringLiteral("/proc/%1/").arg(APid);
  const QString exe = QFileInfo(pasta + QStringLiteral("exe")).symLinkTarget();
  if (!exe.isEmpty()) return exe;
  QFile comm(pasta + QStringLiteral("comm"));
  if (!comm.open(QIODevice::ReadOnly)) return {};
  return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

}  // namespace

QString TConexaoServico::NomeServico() const {
  if (!Tcp()) return QStringLiteral("service_mgr");
  // For example, Server "db1" and Port "3051" give "db1/3051:service_mgr". An empty Port gives
  // "db1:service_mgr", and an empty Server falls back to localhost.
  const QString host = Server.trimmed().isEmpty() ? QStringLiteral("localhost") : Server.trimmed();
  const QString porta = Port.trimmed();
  return porta.isEmpty() ? host + QStringLiteral(":service_mgr")
                         : host + QLatin1Char('/') + porta + QStringLiteral(":service_mgr");
}

QString TConexaoServico::EnderecoBase(const QString& ACaminho) const { return ParametrosBase(ACaminho).Endereco(); }

FbParametrosConexao TConexaoServico::ParametrosBase(const QString& ACaminho) const {
  FbParametrosConexao p;
  p.Database = ACaminho;
  // For the embedded engine, Server and Port are left unset, so the attachment is local to this
  // process.
  if (Tcp()) {
    p.Server = Server.trimmed().isEmpty() ? QStringLiteral("localhost") : Server.trimmed();
    p.Port = Port.trimmed();
    p.ConnectTimeout = 15;
  }
  p.User = User;
  p.Password = Password;
  return p;
}

QString TAnexoBase::Descricao() const {
  // Only the file name of the program path is kept. For example, "/opt/app/caixa" with user ANA
  // and pid 77 becomes "caixa (usuário ANA, neste computador, processo 77)".
  QString nome = QFileInfo(Programa.trimmed()).fileName();
  if (nome.isEmpty()) nome = QStringLiteral("Programa não identificado");
  QStringList detalhes;
  if (!Usuario.trimmed().isEmpty()) detalhes << QStringLiteral("usuário %1").arg(Usuario.trimmed());
  detalhes << (Endereco.trimmed().isEmpty() ? QStringLiteral("neste computador")
                                            : QStringLiteral("em %1").arg(Endereco.trimmed()));
  if (Processo > 0) detalhes << QStringLiteral("processo %1").arg(Processo);
  return QStringLiteral("%1 (%2)").arg(nome, detalhes.join(QStringLiteral(", ")));
}

QList<TAnexoBase> AnexosBase(const TConexaoServico& AConexao, const QString& ABase) {
  // The connection is made as the service's user. A database that cannot be opened throws FbError
  // out of here.
  auto att = FbAttachment::Conecta(AConexao.ParametrosBase(ABase));
  QList<TAnexoBase> anexos;
  {
    FbTransaction t(*att, FbTipoTransacao::Leitura);
    FbResultSet rs = att->Abre(
        t, QStringLiteral("select MON$REMOTE_PROCESS, MON$USER, MON$REMOTE_ADDRESS, MON$REMOTE_PID, "
                          "MON$REMOTE_PROTOCOL, MON$SERVER_PID from MON$ATTACHMENTS "
                          "where MON$ATTACHMENT_ID <> current_connection and coalesce(MON$SYSTEM_FLAG, 0) = 0 "
                          "order by MON$ATTACHMENT_ID"));
    while (rs.Next()) {
      TAnexoBase a;
      a.Programa = rs.Valor(0).toString().trimmed();
      a.Usuario = rs.Valor(1).toString().trimmed();
      a.Endereco = rs.Valor(2).toString().trimmed();
      a.Processo = rs.Valor(3).toLongLong();
      // An embedded attachment lives in the program's own process: the
      // engine knows its process, and the system its name.
      if (rs.Valor(4).toString().trimmed().isEmpty() && a.Programa.isEmpty()) {
        a.Processo = rs.Valor(5).toLongLong();
        a.Programa = ProgramaDoProcesso(a.Processo);
      }
      anexos << a;
    }
    // The result set is closed before the transaction commits.
    rs.Close();
    t.Commit();
  }
  att->Desconecta();
  return anexos;
}

// The attachments wait is 0 seconds, so the shutdown is refused at once instead of waiting for
// programs to leave. LeSaida waits for the service to finish and cannot be cancelled here.
void DesligaBaseSemAnexos(const TConexaoServico& AConexao, const QString& ABase) {
  Servico s(AConexao);
  s.Inicia([&](IXpbBuilder* spb, ThrowStatusWrapper* st) {
    spb->insertTag(st, isc_action_svc_properties);
    spb->insertString(st, isc_spb_dbname, Caminho(ABase).constData());
    const unsigned char completo = isc_spb_prp_sm_full;
    spb->insertBytes(st, isc_spb_prp_shutdown_mode, &completo, 1);
    // No wait: the shutdown fails at once when anyone is attached.
    spb->insertInt(st, isc_spb_prp_attachments_shutdown, 0);
  });
  s.LeSaida(nullptr, nullptr);
}

void ReligaBase(const TConexaoServico& AConexao, const QString& ABase) {
  Servico s(AConexao);
  s.Inicia([&](IXpbBuilder* spb, ThrowStatusWrapper* st) {
    spb->insertTag(st, isc_action_svc_properties);
    spb->insertString(st, isc_spb_dbname, Caminho(ABase).constData());
    // Normal online mode undoes the full shutdown set by DesligaBaseSemAnexos.
    const unsigned char normal = isc_spb_prp_sm_normal;
    spb->insertBytes(st, isc_spb_prp_online_mode, &normal, 1);
  });
  s.LeSaida(nullptr, nullptr);
}

void AfastaTerminalDoMotor() {
  struct stat entrada {}, nulo {};
  if (::stat("/dev/null", &nulo) != 0) return;
  // Returns early when standard input is already the same character device as /dev/null. Comparing
  // st_rdev avoids reopening it on every run.
  if (::fstat(STDIN_FILENO, &entrada) == 0 && entrada.st_rdev == nulo.st_rdev && S_ISCHR(entrada.st_mode)) return;
  const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  // If standard input was closed, open reuses descriptor 0, which is already in place.
  if (fd != STDIN_FILENO) {
    ::dup2(fd, STDIN_FILENO);
    ::close(fd);
  }
}

void BackupServico(const TConexaoServico& AConexao, const QString& ABase, const QString& AArquivo,
                   const TLinhaServico& ALinha, const std::atomic_bool* ACancelar) {
  // Only the embedded engine shares this process's standard input. A TCP server runs elsewhere and
  // is not affected.
  if (!AConexao.Tcp()) AfastaTerminalDoMotor();
  Servico s(AConexao);
  s.Inicia([&](IXpbBuilder* spb, ThrowStatusWrapper* st) {
    spb->insertTag(st, isc_action_svc_backup);
    spb->insertString(st, isc_spb_dbname, Caminho(ABase).constData());
    spb->insertString(st, isc_spb_bkp_file, Caminho(AArquivo).constData());
    // Verbose output is required, because the caller's checks parse its lines for byte and record
    // counts.
    spb->insertTag(st, isc_spb_verbose);
  });
  s.LeSaida(ALinha, ACancelar);
}

void RestoreServico(const TConexaoServico& AConexao, const QString& AArquivo, const QString& ABase, int APagina,
                    const TLinhaServico& ALinha, const std::atomic_bool* ACancelar) {
  if (!AConexao.Tcp()) AfastaTerminalDoMotor();
  Servico s(AConexao);
  s.Inicia([&](IXpbBuilder* spb, ThrowStatusWrapper* st) {
    spb->insertTag(st, isc_action_svc_restore);
    spb->insertString(st, isc_spb_bkp_file, Caminho(AArquivo).constData());
    spb->insertString(st, isc_spb_dbname, Caminho(ABase).constData());
    // With the create option, the restore refuses an existing file rather than overwriting it.
    spb->insertInt(st, isc_spb_options, isc_spb_res_create);
    spb->insertInt(st, isc_spb_res_page_size, APagina);
    spb->insertTag(st, isc_spb_verbose);
  });
  s.LeSaida(ALinha, ACancelar);
}
