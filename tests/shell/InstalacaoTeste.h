/*
 * Sets up a throwaway installation per test object: the constructor aims G()'s folders and the
 * form environment at a temporary folder, sends QSettings' user scope there, and replaces the
 * global message handler with one that records each text and answers with resposta or the box's
 * default. The destructor restores the earlier handler. EscreveConexao rebuilds the connection
 * file from nothing, so each call leaves only the keys it writes.
 */
#pragma once
// A temporary installation for the shell's tests: folders, an embedded
// connection definition and the message boxes recorded and answered.
#include "data/FbClient.h"
#include "framework/QStringGTest.h"
#include "framework/Preferencias.h"
#include "framework/Mensagens.h"
#include "framework/ktFuncs.h"
#include "framework/ui/TfzForm.h"
#include "shell/Globais.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <ostream>

class InstalacaoTeste {
 public:
  explicit InstalacaoTeste(bool AConexao = true) {
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    G().ConfiguraPastas(dir.path(), dir.path());
    G().CriaPastas();
    G().TerminoSolicitado = false;
    AmbienteForm().LayoutFile = G().LayoutFile;
    AmbienteForm().ProfilesFolder = G().ProfilesFolder;
    AmbienteForm().HelpContext = &G().HelpContext;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath("registro"));
    anterior_ = DefineManipuladorMensagem([this](const PedidoMensagem& p) {
      mensagens << p.Texto;
      return resposta ? resposta : p.Padrao;
    });
    if (AConexao) EscreveConexao("Embedded", dir.filePath("Database/QUINTAREL.FDB"));
  }
  ~InstalacaoTeste() { DefineManipuladorMensagem(anterior_); }

  void EscreveConexao(const QString& AServerType, const QString& ADatabase, const QString& AServer = {}) {
    const QString f = G().ConnectionFile;
    // Removing first drops keys added by an earlier call, such as Port or ConnectTimeout, so they
    // cannot leak into the new definition.
    QFile::remove(f);
    GravaIni(f, "Firebird", "ConnectionName", "Quintarel");
    GravaIni(f, "Firebird", "ServerType", AServerType);
    GravaIni(f, "Quintarel", "DriverID", "FB");
    GravaIni(f, "Quintarel", "Database", ADatabase);
    GravaIni(f, "Quintarel", "Server", AServer);
    GravaIni(f, "FB", "BaseDriverID", "FB");
  }

  QTemporaryDir dir;
  QStringList mensagens;
  int resposta = 0;  // button pressed in every box; 0 takes the default

 private:
  ManipuladorMensagem anterior_;
};
