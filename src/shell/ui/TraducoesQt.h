#pragma once
// The toolkit's own Brazilian Portuguese texts (file dialogs, standard
// buttons, context menus of the input fields), from the installation's
// "translations" folder or the toolkit's.
#include <QStringList>

class QTranslator;

// Installs the translator of "qtbase_pt_BR.qm" found first in APastas, then
// in AppFolder + "translations" and the toolkit's translations folder. The
// translator belongs to the application; null when no file was found.
QTranslator* InstalaTraducoesQt(const QStringList& APastas = {});
