#pragma once
// The colour of a preference written as a Windows signed decimal: a
// non-negative value is 0x00BBGGRR, a negative one a system colour whose low
// byte is the index (-16777192, index 24, the tooltip background).
#include <QColor>
#include <QPalette>
#include <QString>

// The colour shown for the stored text; a text that is not an integer gives
// the tooltip background, like the default.
QColor CorDoValorWindows(const QString& ATexto, const QPalette& APaleta);
// The stored text of a chosen colour (always a non-negative BGR value).
QString ValorWindowsDaCor(const QColor& ACor);
