#include "framework/ui/TCampoTelefone.h"

#include <QFontMetrics>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

QString SoAlgarismos(const QString& ATexto) {
  QString out;
  for (const QChar c : ATexto)
    if (c >= u'0' && c <= u'9') out += c;
  return out;
}

// The position just after the ANumero-th digit of ATexto (0 for none).
int PosicaoAposDigito(const QString& ATexto, int ANumero) {
  if (ANumero <= 0) return 0;
  int vistos = 0;
  for (int i = 0; i < ATexto.size(); ++i)
    if (ATexto[i] >= u'0' && ATexto[i] <= u'9' && ++vistos == ANumero) return i + 1;
  return static_cast<int>(ATexto.size());
}

}  // namespace

TCampoTelefone::TCampoTelefone(QWidget* AParent) : QLineEdit(AParent) {
  // The separators the layout itself uses may be typed or pasted too.
  setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9() \\-]*")), this));
  // Edited comes before changed, so Editado sees the text before the edit
  // here (possibly not yet laid out: only its digits count).
  connect(this, &QLineEdit::textEdited, this, &TCampoTelefone::Editado);
  connect(this, &QLineEdit::textChanged, this, [this](const QString& ATexto) { prvTextoAntes = ATexto; });
  // The widest layout fits.
  setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("(99) 99999-99999")) + 16);
}

QString TCampoTelefone::Formata(const QString& ATexto) {
  const QString d = SoAlgarismos(ATexto);
  switch (d.size()) {
    case 8:
      return d.left(4) + u'-' + d.mid(4);
    case 9:
      return d.left(5) + u'-' + d.mid(5);
    case 10:
      return QStringLiteral("(%1) %2-%3").arg(d.left(2), d.mid(2, 4), d.mid(6));
    case 11:
      return QStringLiteral("(%1) %2-%3").arg(d.left(2), d.mid(2, 5), d.mid(7));
    default:
      return d;
  }
}

QString TCampoTelefone::Digitos() const { return SoAlgarismos(text()); }

void TCampoTelefone::DefineNumero(const QString& ATexto) { setText(Formata(ATexto)); }

void TCampoTelefone::Editado(const QString& ATexto) {
  const QString digitos = SoAlgarismos(ATexto);
  // No digit beyond the longest number, but an old longer one may shrink.
  if (digitos.size() > kMaximoDigitos && digitos.size() > SoAlgarismos(prvTextoAntes).size()) {
    const int antes = static_cast<int>(SoAlgarismos(ATexto.left(cursorPosition())).size()) - 1;
    const QString volta = Formata(prvTextoAntes);
    setText(volta);
    setCursorPosition(PosicaoAposDigito(volta, qMax(0, antes)));
    return;
  }
  const int antes = static_cast<int>(SoAlgarismos(ATexto.left(cursorPosition())).size());
  const QString novo = Formata(digitos);
  if (novo != ATexto) {
    setText(novo);
    setCursorPosition(PosicaoAposDigito(novo, antes));
  }
}

void TCampoTelefone::focusOutEvent(QFocusEvent* AEvento) {
  const QString novo = Formata(text());
  if (novo != text()) DefineNumero(novo);
  QLineEdit::focusOutEvent(AEvento);
}
