#pragma once
// Backup and restore through the service manager of Firebird (the embedded
// engine or a server), with the service's verbose output read line by line.
#include "data/FbClient.h"
#include "framework/Erro.h"

#include <QList>
#include <QString>
#include <atomic>
#include <functional>

// Where the service manager is and who logs in. The password travels only to
// the service manager; it is never written to a log or shown.
struct TConexaoServico {
  QString Server = QStringLiteral("localhost");
  QString Port = QStringLiteral("3050");
  QString Protocol = QStringLiteral("Local");  // "TCP" (exactly) reaches a server; anything else is embedded
  QString User = QStringLiteral("SYSDBA");
  QString Password;

  bool Tcp() const { return Protocol == QLatin1String("TCP"); }
  // The service manager's name: "service_mgr" for the embedded engine,
  // "host/port:service_mgr" for a server.
  QString NomeServico() const;
  // The database's connection string as the data layer takes it.
  QString EnderecoBase(const QString& ACaminho) const;
  // The data layer's parameters to attach to ACaminho as the service's user.
  FbParametrosConexao ParametrosBase(const QString& ACaminho) const;
};

// A run stopped by the user.
class ErroCancelado : public Erro {
 public:
  ErroCancelado() : Erro(QStringLiteral("Operação cancelada pelo usuário.")) {}
};

using TLinhaServico = std::function<void(const QString&)>;

// Backs up ABase into AArquivo. Every output line goes to ALinha as it
// arrives. Throws FbError with the engine's message on failure and
// ErroCancelado when ACancelar became true.
void BackupServico(const TConexaoServico& AConexao, const QString& ABase, const QString& AArquivo,
                   const TLinhaServico& ALinha, const std::atomic_bool* ACancelar = nullptr);
// Restores AArquivo into the new database ABase (never over an existing
// file) with pages of APagina bytes.
void RestoreServico(const TConexaoServico& AConexao, const QString& AArquivo, const QString& ABase, int APagina,
                    const TLinhaServico& ALinha, const std::atomic_bool* ACancelar = nullptr);

// A program attached to a database, as the engine's monitoring tables show it.
struct TAnexoBase {
  QString Programa;  // MON$REMOTE_PROCESS: the program's path, when the client sent it
  QString Usuario;   // MON$USER
  QString Endereco;  // MON$REMOTE_ADDRESS: empty for the embedded engine
  qint64 Processo = 0;  // MON$REMOTE_PID, 0 when unknown
  // "Quintarel (usuário SYSDBA, neste computador, processo 4242)".
  QString Descricao() const;
};

// The attachments to ABase other than this call's own and the engine's
// system ones.
QList<TAnexoBase> AnexosBase(const TConexaoServico& AConexao, const QString& ABase);

// Puts ABase in full shutdown provided no one is attached to it: while it is
// shut down no program can attach, so its file can be replaced. Throws
// FbError (isc_shutfail) when an attachment exists.
void DesligaBaseSemAnexos(const TConexaoServico& AConexao, const QString& ABase);
// Brings ABase back online after DesligaBaseSemAnexos.
void ReligaBase(const TConexaoServico& AConexao, const QString& ABase);

// The embedded engine asks on the process's standard input when a backup
// file ends early ("press return to reopen"); a run must never wait on a
// terminal. Points standard input at /dev/null whenever it is anything else.
void AfastaTerminalDoMotor();
