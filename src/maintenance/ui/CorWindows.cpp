/*
 * Converts between the stored decimal colour text and QColor, mapping system colour indexes to
 * roles of the given palette.
 */
#include "maintenance/ui/CorWindows.h"

QColor CorDoValorWindows(const QString& ATexto, const QPalette& APaleta) {
  bool ok = false;
  const qint64 v = ATexto.trimmed().toLongLong(&ok);
  // Values outside the signed 32-bit range or above 0xFFFFFF fall back to the tooltip background.
  if (!ok || v < INT32_MIN || v > 0xFFFFFF) return APaleta.color(QPalette::ToolTipBase);
  if (v < 0) {
    // Only the low byte picks the role: -2147483643 (0x80000005) gives index 5, the Base role.
    switch (v & 0xFF) {
      case 5: return APaleta.color(QPalette::Base);           // window
      case 8: return APaleta.color(QPalette::Text);           // window text
      case 13: return APaleta.color(QPalette::Highlight);     // highlight
      case 14: return APaleta.color(QPalette::HighlightedText);
      case 15: return APaleta.color(QPalette::Button);        // button face
      case 18: return APaleta.color(QPalette::ButtonText);
      case 23: return APaleta.color(QPalette::ToolTipText);
      default: return APaleta.color(QPalette::ToolTipBase);   // 24, info background
    }
  }
  // Bytes run red, green, blue from low to high: 255 is pure red, 16711680 pure blue.
  return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

QString ValorWindowsDaCor(const QColor& ACor) {
  const QColor c = ACor.toRgb();
  return QString::number(qint64(c.red()) | (qint64(c.green()) << 8) | (qint64(c.blue()) << 16));
}
