#pragma once
// A backup or a restore as the user runs it: the log of the run, the
// backup written under a temporary name and renamed only when complete, the
// restore made into a new file, checked, and put in place of the target only
// after the user agrees. Whatever fails, the database and the last good
// backup are left as they were and the log ends with an error line.
#include "backup-utility/ServicoFirebird.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

struct TPedidoSalvora {
  TConexaoServico Conexao;
  QString Base;     // the database backed up, or the one the restore creates
  QString Arquivo;  // the backup file
  QString Log;      // the log file of the run
  int Pagina = 8192;
  // After a verified backup whose name follows the dated naming, the backups
  // of the same database in its folder beyond the newest Manter are removed
  // with their logs; 0 keeps them all.
  int Manter = 0;
};

struct TResultadoSalvora {
  bool Ok = false;
  QString Mensagem;  // what failed, in the user's words (empty on success)
};

class TOperacaoSalvora {
 public:
  // Each log line as it is added (called on the thread that runs the
  // operation).
  TLinhaServico Linha;
  // Asked before a restore replaces an existing database; false keeps it.
  std::function<bool(const QString& ABase)> ConfirmaSubstituicao;
  // Set from any thread to stop the run.
  std::atomic_bool Cancelar{false};

  TResultadoSalvora Backup(const TPedidoSalvora& APedido);
  TResultadoSalvora Restore(const TPedidoSalvora& APedido);
  const QStringList& LinhasLog() const { return prvLog; }

  // Rows per table that a restore's verbose output reports.
  static QMap<QString, qint64> ContagensRestore(const QStringList& ALinhas);
  // Name under which a backup is written until it is complete, and the new
  // file a restore creates before it replaces the target.
  static QString ArquivoTemporarioBackup(const QString& AArquivo);
  static QString BaseTemporariaRestore(const QString& ABase);
  // The backup service's last line tells how many bytes it wrote; a backup
  // whose file has another size, or whose service did not say it, is not
  // taken. Empty when AArquivo is what the service reported.
  static QString FalhaConferenciaBackup(const QStringList& ASaida, const QString& AArquivo);

 private:
  void Adiciona(const QString& ALinha);
  TResultadoSalvora Conclui(const QString& AOperacao, const QString& AArquivoLog, const QString& AErro);
  void ConfereRestaurada(const TPedidoSalvora& APedido, const QString& ABase);
  // Puts the checked restore ANova in place of the existing target, provided
  // no program is attached to the target.
  void SubstituiBase(const TPedidoSalvora& APedido, const QString& ANova);
  // Removes the older backups of the database beyond APedido.Manter.
  void RemoveBackupsAntigos(const TPedidoSalvora& APedido);

  QStringList prvLog;
};

// The user's text for a failure of the service manager or of the files.
QString MensagemFalhaSalvora(const std::exception& AErro);
