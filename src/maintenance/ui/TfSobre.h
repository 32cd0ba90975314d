#pragma once
// The about box: the product, its version line, copyright and comments, and
// the libraries the running program uses. Esc or a click closes it.
#include "framework/ui/TfzForm.h"

class QLabel;
class QTextBrowser;
class QWidget;

class TfSobre : public TfzForm {
  Q_OBJECT
 public:
  explicit TfSobre(QWidget* AParent = nullptr);
  QWidget* pnlTitulo = nullptr;
  QLabel* lblPro = nullptr;
  QLabel* lbFileVersion = nullptr;
  QLabel* lbLegalCopyright = nullptr;
  QLabel* lbComments = nullptr;
  QTextBrowser* txtBibliotecas = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* AEvento) override;
  bool eventFilter(QObject* AObjeto, QEvent* AEvento) override;
};
