/*
 * Gives each test a throwaway database and environment inside a temporary directory, and puts the
 * shared global state back afterwards. SetUp points the connection parameters at a database file
 * in that directory and opens it once, requiring the version check not to fail. It then redirects
 * the layout, profile, preference and workspace paths into the directory and installs a handler
 * that records every message and answers it. TearDown undoes these steps in reverse. Executa, Ddl,
 * Valor and Conteudo each open their own connection and transaction, so tests read and change the
 * database apart from the window under test.
 */
#pragma once
// A new database (schema, reference rows and the rate tables shipped with
// the program) in a temporary installation, the window stores pointed at it
// and every message box recorded and answered by the test.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "data/ContextoDados.h"
#include "framework/Preferencias.h"
#include "data/TfDAC.h"
#include "data/VersaoBanco.h"
#include "framework/Mensagens.h"
#include "framework/ktFuncs.h"
#include "framework/ui/TfzForm.h"

class JanelaTributosTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    ASSERT_TRUE(dir_.isValid());
    params_.Database = dir_.filePath(QStringLiteral("QUINTAREL.FDB"));
    {
      // The connection lives only inside this block, so it is gone before any window opens its
      // own; if the version check reports failure the test stops here.
      TfDAC dac(params_);
      ASSERT_NE(VerificaVersaoBanco(dac).Estado, TResultadoVersao::Situacao::Falhou);
    }
    AmbienteForm().LayoutFile = dir_.filePath(QStringLiteral("rzPreferences.ini"));
    AmbienteForm().ProfilesFolder = dir_.path() + u'/';
    // Copied before any field is changed so TearDown can restore the whole context, not just the
    // fields set below.
    contextoAnterior_ = ContextoDados();
    Preferencias().DefineArquivo(dir_.filePath(QStringLiteral("uxPreferences.ini")));
    ContextoDados().WorkspaceFolder = dir_.filePath(QStringLiteral("Workspace"));
    ASSERT_TRUE(QDir().mkpath(ContextoDados().WorkspaceFolder));
    // Every message text is recorded in order. A message that offers Sim gets resposta_, and any
    // other message gets mbOK, so no dialog ever waits for a user.
    anterior_ = DefineManipuladorMensagem([this](const PedidoMensagem& p) {
      mensagens_ << p.Texto;
      if (p.Botoes & mbSim) return resposta_;
      return static_cast<int>(mbOK);
    });
  }
  void TearDown() override {
    // Handler first, then context: the reverse of SetUp.
    DefineManipuladorMensagem(anterior_);
    ContextoDados() = contextoAnterior_;
  }

  // Each window gets a connection of its own, and ownership passes to the caller.
  std::unique_ptr<TfxDAC> NovoDac() { return std::make_unique<TfxDAC>(params_); }
  void Preferencia(const QString& ASecao, const QString& AChave, const QString& AValor) {
    ASSERT_TRUE(GravaIni(Preferencias().Arquivo(), ASecao, AChave, AValor));
  }
  // Commits at once, so connections opened afterwards see the change.
  void Executa(const QString& ASQL, const QVariantList& AParams = {}) {
    TfxDAC dac(params_);
    FbTransaction t(dac.Attachment(), FbTipoTransacao::Atualizacao);
    dac.Attachment().Executa(t, ASQL, AParams);
    t.Commit();
  }
  void Ddl(const QString& ASQL) {
    TfxDAC dac(params_);
    FbTransaction t(dac.Attachment(), FbTipoTransacao::Atualizacao);
    dac.Attachment().ExecutaImediato(t, ASQL);
    t.Commit();
  }
  // Only the first column of the first row is returned; a query with no rows gives a null
  // QVariant.
  QVariant Valor(const QString& ASQL, const QVariantList& AParams = {}) {
    TfxDAC dac(params_);
    FbTransaction t(dac.Attachment(), FbTipoTransacao::Leitura);
    FbResultSet rs = dac.Attachment().Abre(t, ASQL, AParams);
    return rs.Next() ? rs.Valor(0) : QVariant();
  }
  // Every row of the table in key order, to compare before and after.
  QString Conteudo(const QString& ATabela, const QString& AWhere = {}) {
    TfxDAC dac(params_);
    FbTransaction t(dac.Attachment(), FbTipoTransacao::Leitura);
    // Sorting on the first two columns makes the text stable between calls. AWhere is inserted as
    // given, so it must be empty or a whole where clause. Nulls become <null>, fields are joined
    // by | and rows by newlines, so n rows hold n-1 newlines.
    FbResultSet rs = dac.Attachment().Abre(t, QStringLiteral("select * from %1 %2 order by 1, 2").arg(ATabela, AWhere));
    QStringList linhas;
    while (rs.Next()) {
      QStringList v;
      for (const QVariant& x : rs.Linha()) v << (x.isNull() ? QStringLiteral("<null>") : x.toString());
      linhas << v.join(u'|');
    }
    return linhas.join(u'\n');
  }

  QTemporaryDir dir_;
  FbParametrosConexao params_;
  QStringList mensagens_;
  // Used only for messages that offer Sim; tests set mbNao to decline a confirmation.
  int resposta_ = mbSim;
  ManipuladorMensagem anterior_;
  TContextoDados contextoAnterior_;
};
