#pragma once
// What the flow and inspection windows share: the list of one
// professional's obligations of a period, chosen by due date or by payment
// date, coloured by direction and state, with the professional remembered
// in the preferences.
#include "framework/ui/TfzPesquisa.h"

#include <QDate>
#include <memory>

class QLineEdit;
class QRadioButton;
class QToolButton;
class TCampoData;
class TfDAC;

class TfzObrigacoesPeriodo : public TfzPesquisa {
  Q_OBJECT
 public:
  TfzObrigacoesPeriodo(std::unique_ptr<TfDAC> ADac, QWidget* AParent = nullptr);
  ~TfzObrigacoesPeriodo() override;

  TfDAC* fdm = nullptr;

  QLineEdit* edFiltroProfissional = nullptr;
  QToolButton* btnFiltroProfissional = nullptr;
  QLineEdit* edFiltroNoProfissional = nullptr;
  TCampoData* edDtInicial = nullptr;
  TCampoData* edDtFinal = nullptr;
  QRadioButton* rbVencimento = nullptr;
  QRadioButton* rbPagamento = nullptr;

  // The period: the first date, or the first day of the current month when
  // it is empty; the second date, or the last day of the start's month.
  QDate Inicio() const;
  QDate Fim() const;
  bool PorPagamento() const;

  // Lists the professional's obligations of the period; without a
  // professional the list stays as it is.
  void btnRefreshClick() override;
  bool VerificaFiltroProfissional();

 protected:
  void FormShow() override;
  // After the list was reopened by a refresh.
  virtual void ListaAtualizada() {}

 private:
  void MontaFiltros();
  bool prvVerificando = false;
  bool prvAtualizando = false;
};

// Paints the rows of an obligation list in the colour of their direction and
// state; the legend that explains them.
void ColoreObrigacoes(TfzPesquisa* AJanela);
