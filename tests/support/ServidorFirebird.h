#pragma once
// A Firebird server of the tests' own on 127.0.0.1: a private root folder
// with its security database, the administrator's password set, and the
// server process, stopped when the object goes away.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class ServidorFirebird {
 public:
  explicit ServidorFirebird(QString ASenha);
  ~ServidorFirebird();
  // Starts the server; false with AErro filled when it could not.
  bool Inicia(QString* AErro);
  int Porta() const { return porta_; }
  QString Pasta() const { return dir_.path(); }
  const QString& Senha() const { return senha_; }
  // The server process (0 before it starts), for tests that freeze it.
  qint64 Pid() const { return processo_ ? processo_->processId() : 0; }

 private:
  QString senha_;
  QTemporaryDir dir_;
  int porta_ = 0;
  std::unique_ptr<QProcess> processo_;
};
