/*
 * A line edit for dates: a validator limits typing to ten digits and separators, and Normalizado
 * rewrites the text through NormalizaData, TextoParaData and DataParaTexto. Valida uses it to
 * write the date in full or refuse the text, with prvAvisando keeping the warning's own focus
 * changes from starting a second check. Leaving the field and Enter confirm through Valida, while
 * Alt+Down or F4 open a popup calendar that deletes itself on close and is tracked by
 * prvCalendario.
 */
#include "framework/ui/TCampoData.h"

#include "framework/Mensagens.h"
#include "framework/ktFuncs.h"
#include "framework/ui/TfzForm.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

// A small calendar sheet for the field's button.
QIcon IconeCalendario(const QPalette& APaleta) {
  QPixmap p(16, 16);
  p.fill(Qt::transparent);
  QPainter g(&p);
  const QColor traco = APaleta.color(QPalette::Text);
  g.setPen(traco);
  g.setBrush(APaleta.color(QPalette::Base));
  g.drawRect(1, 2, 13, 12);
  g.fillRect(2, 3, 12, 3, QColor(190, 40, 40));
  // Three rows of four day marks below the red header band.
  for (int y = 8; y <= 12; y += 2)
    for (int x = 3; x <= 12; x += 3) g.fillRect(x, y, 2, 1, traco);
  return QIcon(p);
}

}  // namespace

TCampoData::TCampoData(QWidget* AParent) : QLineEdit(AParent) {
  setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/.\\-]{0,10}")), this));
  setMaxLength(10);
  setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
  QAction* calendario = addAction(IconeCalendario(palette()), QLineEdit::TrailingPosition);
  calendario->setToolTip(QStringLiteral("Calendário"));
  connect(calendario, &QAction::triggered, this, &TCampoData::AbreCalendario);
}

QString TCampoData::Normalizado() const {
  const QString t = text().trimmed();
  if (t.isEmpty()) return QString();
  // Digits alone are a day, a month and a year of two or four digits.
  const bool separado = t.contains(u'/') || t.contains(u'-') || t.contains(u'.');
  // Without separators only six or eight characters are tried, so "1501" is refused before
  // parsing.
  if (!separado && t.size() != 6 && t.size() != 8) return QString();
  return DataParaTexto(TextoParaData(NormalizaData(t)));
}

QCalendarWidget* TCampoData::Calendario() const { return prvCalendario.data(); }

QDate TCampoData::Data() const { return TextoParaData(Normalizado()); }

void TCampoData::DefineData(const QDate& AData) { setText(DataParaTexto(AData)); }

bool TCampoData::Vazio() const { return text().trimmed().isEmpty(); }

QString TCampoData::Rotulo() const {
  const QString r = ExtraiCampo(toolTip(), 1, u';').trimmed();
  return r.isEmpty() ? objectName() : r;
}

bool TCampoData::Valida() {
  if (Vazio()) {
    // Spaces alone count as empty and are wiped.
    if (!text().isEmpty()) clear();
    return true;
  }
  const QString n = Normalizado();
  if (!n.isEmpty()) {
    if (n != text()) setText(n);
    return true;
  }
  // A check started while the warning is shown refuses at once instead of showing a second
  // message.
  if (prvAvisando) return false;
  prvAvisando = true;
  QApplication::beep();
  MensagemAviso(TextoCampoInvalido().replace(QStringLiteral("%s"), Rotulo()));
  prvAvisando = false;
  // Focus is taken back only when the field can hold it.
  if (isVisible() && isEnabled()) {
    setFocus(Qt::OtherFocusReason);
    selectAll();
  }
  return false;
}

void TCampoData::focusOutEvent(QFocusEvent* AEvento) {
  QLineEdit::focusOutEvent(AEvento);
  // Read-only fields are never checked, and nothing runs while the warning holds the focus.
  if (isReadOnly() || prvAvisando) return;
  const Qt::FocusReason r = AEvento->reason();
  // The window itself lost the focus (a message box, another program, the
  // window closing) or the calendar opened: write a date in full, say
  // nothing; the user has not left the field.
  if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason || !isVisible()) {
    const QString n = Normalizado();
    if (!n.isEmpty() && n != text()) setText(n);
    return;
  }
  // An empty field passes too, so DataConfirmada may carry an invalid date.
  if (Valida()) emit DataConfirmada(Data());
}

void TCampoData::keyPressEvent(QKeyEvent* AEvento) {
  if ((AEvento->key() == Qt::Key_Down && (AEvento->modifiers() & Qt::AltModifier)) || AEvento->key() == Qt::Key_F4) {
    AbreCalendario();
    return;
  }
  if ((AEvento->key() == Qt::Key_Return || AEvento->key() == Qt::Key_Enter) && !isReadOnly()) {
    if (!Valida()) {
      // An invalid date stops Enter here: the base handler is skipped and the accepted event goes
      // no further.
      AEvento->accept();
      return;
    }
    emit DataConfirmada(Data());
  }
  QLineEdit::keyPressEvent(AEvento);
}

void TCampoData::AbreCalendario() {
  if (isReadOnly() || !isEnabled()) return;
  // Only one popup at a time: the old one closes and, being delete-on-close, is destroyed.
  if (prvCalendario) prvCalendario->close();
  auto* c = new QCalendarWidget(this);
  c->setWindowFlags(Qt::Popup);
  c->setAttribute(Qt::WA_DeleteOnClose);
  c->setObjectName(QStringLiteral("calendario"));
  c->setGridVisible(true);
  c->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
  c->setFirstDayOfWeek(Qt::Sunday);
  if (const QDate d = Data(); d.isValid()) c->setSelectedDate(d);
  connect(c, &QCalendarWidget::activated, this, [this, c](const QDate& AData) {
    DefineData(AData);
    c->close();
    setFocus(Qt::PopupFocusReason);
    emit DataConfirmada(AData);
  });
  // A single click picks the date too, not only a double click or Enter.
  connect(c, &QCalendarWidget::clicked, c, &QCalendarWidget::activated);
  prvCalendario = c;
  c->adjustSize();
  // Placed just below the field's bottom-left corner, in screen coordinates.
  c->move(mapToGlobal(QPoint(0, height())));
  c->show();
}
