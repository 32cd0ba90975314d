#pragma once
// The running copies of one installation find each other through local
// sockets in a folder private to the user and named after the installation
// folder. An update asks every other copy to close through it (never by
// ending processes by name); each copy decides whether it can close.
#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

class CanalInstalacao : public QObject {
  Q_OBJECT
 public:
  // AIdentidade tells the copies of the same installation apart (the process
  // id by default).
  CanalInstalacao(const QString& APastaInstalacao, std::function<bool()> AAoPedirFechamento,
                  QString AIdentidade = QString(), QObject* AParent = nullptr);
  ~CanalInstalacao() override;

  // Starts listening; false when the socket cannot be created.
  bool Inicia();
  QString Identidade() const { return prvIdentidade; }

  // The folder of the sockets of an installation.
  static QString PastaCanais(const QString& APastaInstalacao);
  // Asks every copy of the installation but AExceto to close and waits up to
  // AEsperaMs for each; returns how many did not close. Sockets left by
  // copies that ended without closing them are removed.
  static int PedeFechamento(const QString& APastaInstalacao, const QString& AExceto, int AEsperaMs = 15000);

 private:
  void Atende();
  QString prvPasta;
  QString prvIdentidade;
  std::function<bool()> prvAoPedir;
  QLocalServer* prvServidor = nullptr;
};

// The channel of the running program: started once, closing the program
// through AAoPedirFechamento (which returns false when the user keeps it).
void IniciaCanalPrograma(const QString& APastaInstalacao, std::function<bool()> AAoPedirFechamento);
QString IdentidadePrograma();
