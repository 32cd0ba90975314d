#pragma once
// A register window on a fresh embedded database in a temporary folder, with
// the message boxes answered by the test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <memory>

#include "data/TfDAC.h"
#include "data/VersaoBanco.h"
#include "framework/Mensagens.h"
#include "framework/ui/TfzForm.h"

// Types ATexto into the control key by key, as the user would: validators
// and the control's own reactions to typing see every key.
inline void Digita(QWidget* AControle, const QString& ATexto) {
  for (const QChar c : ATexto) {
    QKeyEvent tecla(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
    QApplication::sendEvent(AControle, &tecla);
  }
}

// The user leaves the control (Tab).
inline void Sai(QWidget* AControle) {
  QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(AControle, &saida);
}

template <class TJanela>
class JanelaCadastroTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    ASSERT_TRUE(dir_.isValid());
    params_.Database = dir_.filePath(QStringLiteral("QUINTAREL.FDB"));
    {
      TfDAC dac(params_);
      ASSERT_TRUE(dac.Conectado());
      ASSERT_NE(VerificaVersaoBanco(dac).Estado, TResultadoVersao::Situacao::Falhou);
    }
    AmbienteForm().LayoutFile = dir_.filePath(QStringLiteral("rzPreferences.ini"));
    AmbienteForm().ProfilesFolder = dir_.path() + u'/';
    anterior_ = DefineManipuladorMensagem([this](const PedidoMensagem& p) {
      mensagens_ << p.Texto;
      return p.Tipo == TipoMensagem::Confirmacao ? resposta_ : mbOK;
    });
  }
  void TearDown() override {
    delete janela_.data();
    DefineManipuladorMensagem(anterior_);
  }

  // Opens the window on a data module of its own.
  void Abre() {
    janela_ = new TJanela(std::make_unique<TfDAC>(params_));
    janela_->show();
  }

  // Reads and writes through a connection of its own.
  QVariant Valor(const QString& ASQL, const QVariantList& AParams = {}) {
    TfxDAC outro(params_);
    return outro.ComandoSelectLista(ASQL, FbTipoTransacao::Leitura, AParams).value(0);
  }
  void Executa(const QString& ASQL, const QVariantList& AParams = {}) {
    TfxDAC outro(params_);
    outro.UpdateTransaction().Start();
    outro.ComandoExecute(ASQL, FbTipoTransacao::Atualizacao, AParams);
    outro.UpdateTransaction().Commit();
  }

  QTemporaryDir dir_;
  FbParametrosConexao params_;
  QPointer<TJanela> janela_;
  QStringList mensagens_;
  int resposta_ = mbSim;
  ManipuladorMensagem anterior_;
};
