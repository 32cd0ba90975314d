// The program's date field driven by typed keys on Qt's offscreen platform.
#include "framework/Mensagens.h"
#include "framework/QStringGTest.h"
#include "framework/ktFuncs.h"
#include "framework/ui/TCampoData.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The message handler records each text and answers with the request's default, so a refusal can
// be checked without a dialog; TearDown puts the previous handler back. The second widget gives
// Tab somewhere to go.
class CampoData : public ::testing::Test {
 protected:
  void SetUp() override {
    anterior_ = DefineManipuladorMensagem([this](const PedidoMensagem& APedido) {
      mensagens_ << APedido.Texto;
      return APedido.Padrao;
    });
    auto* l = new QVBoxLayout(&janela_);
    campo_ = new TCampoData(&janela_);
    campo_->setObjectName("edDtInicial");
    // The refusal message names the field by the part of this tooltip before the ';', which is
    // "Data Inicial".
    campo_->setToolTip("Data Inicial;Obrigatório");
    outro_ = new QLineEdit(&janela_);
    l->addWidget(campo_);
    l->addWidget(outro_);
    janela_.show();
    janela_.activateWindow();
    // Typed keys and focus changes are delivered only once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela_));
  }
  void TearDown() override { DefineManipuladorMensagem(anterior_); }

  // Types the keys into the empty field and leaves it with Tab.
  void Digita(const QString& ATexto) {
    // Clearing first stops each case's keys from being added to the previous case's text.
    campo_->clear();
    campo_->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(campo_, ATexto);
    QTest::keyClick(campo_, Qt::Key_Tab);
  }

  QWidget janela_;
  TCampoData* campo_ = nullptr;
  QLineEdit* outro_ = nullptr;
  QStringList mensagens_;
  ManipuladorMensagem anterior_;
};

// The expected four-digit year comes from AnoQuatroDigitos rather than a fixed century, so the
// cases hold whatever century it picks.
QString Ano(const char* ADoisDigitos) { return QString::number(AnoQuatroDigitos(ADoisDigitos)); }

}  // namespace

// Dates typed with '/', '-', '.' or no separator, as 8 or 6 digits, are rewritten as dd/MM/yyyy
// with day and month padded, and trailing letters are dropped. Impossible dates, such as 31/02,
// 29/02 in 2023, 7 digits or month 13, stay as typed with no date and a message. An empty field is
// accepted silently.
TEST_F(CampoData, TypedDatesAreWrittenInFullOrRefused) {
  const QString recusa = "O campo \"Data Inicial\" não contém valor válido!";
  const struct {
    QString digitado, texto;
    QDate data;
    QString mensagem;
  } casos[] = {
      {"15/01/2026", "15/01/2026", QDate(2026, 1, 15), ""},
      {"15012026", "15/01/2026", QDate(2026, 1, 15), ""},
      {"150126", "15/01/" + Ano("26"), QDate(Ano("26").toInt(), 1, 15), ""},
      {"1/2/2024", "01/02/2024", QDate(2024, 2, 1), ""},
      {"1-2-73", "01/02/" + Ano("73"), QDate(Ano("73").toInt(), 2, 1), ""},
      {"29.02.2024", "29/02/2024", QDate(2024, 2, 29), ""},
      {"15/01/2026 abc", "15/01/2026", QDate(2026, 1, 15), ""},  // letters are not taken
      {"", "", QDate(), ""},
      {"31/02/2024", "31/02/2024", QDate(), recusa},
      {"29022023", "29022023", QDate(), recusa},
      {"1512026", "1512026", QDate(), recusa},
      {"15/13/2026", "15/13/2026", QDate(), recusa},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.digitado.toStdString());
    mensagens_.clear();
    Digita(c.digitado);
    EXPECT_EQ(c.texto, campo_->text());
    EXPECT_EQ(c.data, campo_->Data());
    EXPECT_EQ(c.mensagem, mensagens_.value(0));
    // A refused date keeps the focus in the field; an accepted one moves on.
    EXPECT_EQ(c.mensagem.isEmpty() ? static_cast<QWidget*>(outro_) : campo_, QApplication::focusWidget());
  }
}

// Return reformats the text and emits DataConfirmada once. Switching windows neither validates nor
// confirms: the impossible 99/99/2024 brings no message and no second signal.
TEST_F(CampoData, EnterConfirmsAndLosingTheWindowSaysNothing) {
  QList<QDate> confirmadas;
  QObject::connect(campo_, &TCampoData::DataConfirmada, [&](const QDate& d) { confirmadas << d; });
  campo_->setFocus(Qt::MouseFocusReason);
  QTest::keyClicks(campo_, "020324");
  QTest::keyClick(campo_, Qt::Key_Return);
  EXPECT_EQ("02/03/" + Ano("24"), campo_->text());
  ASSERT_EQ(1, confirmadas.size());

  // Another window taking the focus is no leaving of the field.
  campo_->clear();
  QTest::keyClicks(campo_, "99/99/2024");
  QWidget outra;
  outra.show();
  outra.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&outra));
  EXPECT_TRUE(mensagens_.isEmpty());
  EXPECT_EQ(1, confirmadas.size());
}

TEST_F(CampoData, TheCalendarPicksADate) {
  campo_->DefineData(QDate(2024, 5, 10));
  EXPECT_EQ("10/05/2024", campo_->text());
  // The calendar opens on the field's current date, and activating a day writes it into the field.
  campo_->AbreCalendario();
  QCalendarWidget* c = campo_->Calendario();
  ASSERT_NE(nullptr, c);
  EXPECT_TRUE(c->isVisible());
  EXPECT_EQ(QDate(2024, 5, 10), c->selectedDate());
  emit c->activated(QDate(2024, 5, 21));
  EXPECT_EQ("21/05/2024", campo_->text());
  // The calendar is released with a deferred delete, so only after those events run does
  // Calendario return null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(nullptr, campo_->Calendario());
  // A read-only field opens none.
  campo_->setReadOnly(true);
  campo_->AbreCalendario();
  EXPECT_EQ(nullptr, campo_->Calendario());
}
