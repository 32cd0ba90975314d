#pragma once
// The toolkit's own Brazilian Portuguese texts (file dialogs, standard
// buttons, the input fields' context menus), for both programs.
#include <QStringList>

class QTranslator;

// Installs the translator of "qtbase_pt_BR.qm" found first in APastas, then
// in the toolkit's translations folder. The translator belongs to the
// application; null when no file was found.
QTranslator* InstalaTraducoesToolkit(const QStringList& APastas = {});
