#pragma once
// The borderless window shown while the program comes up.
#include <QWidget>

class QLabel;

class TfSplash : public QWidget {
  Q_OBJECT
 public:
  TfSplash();
  // Shows the text in the action label and lets it paint.
  void Acao(const QString& ATexto);
  QLabel *lblTitulo, *lblVersao, *lblCopyright, *lblComentario, *lblAcao;

 protected:
  void paintEvent(QPaintEvent* AEvento) override;
};
