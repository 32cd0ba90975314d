#pragma once
// Backup and restore through the service manager of Firebird (the embedded
// engine or a server), with the service's verbose output read line by line.
#include "framework/Erro.h"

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
