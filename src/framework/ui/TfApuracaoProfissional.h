#pragma once
// The windows that compute something for one professional (the cash
// statement, the GPS, the DARF, SEST/SENAT): the list of professionals, and
// an "Apuração" tab headed by the chosen one's name and occupation, below
// which each window lays out its own fields.
#include "framework/ui/TfzPesquisa.h"

#include <memory>

class QLabel;
class QVBoxLayout;
class TfDAC;

class TfApuracaoProfissional : public TfzPesquisa {
  Q_OBJECT
 public:
  TfDAC* fdm = nullptr;
  QLabel* lbNome = nullptr;
  QLabel* lbOcupacao = nullptr;

 protected:
  // On the given data module, which the window then owns.
  TfApuracaoProfissional(std::unique_ptr<TfDAC> ADac, const QString& ANome, const QString& ATitulo, int AAjuda,
                         QWidget* AParent);
  // The layout of the "Apuração" tab, below the name and occupation.
  QVBoxLayout* PaginaApuracao() const;
  // The name and occupation of the current row (blank without one).
  void MostraProfissional();
};
