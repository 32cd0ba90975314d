#pragma once
// Pieces shared by the register windows and their dialogs: the groups of a
// detail form, the controls bound to the window's fields, and the data module
// a dialog works through.
#include <QString>

#include "framework/ui/TCampoData.h"

#include <memory>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QWidget;
class TCampoNumerico;
class TfDAC;
class TfzRegistro;

// Builds the detail form of a register window, binding each control to a
// field of the window's dataset.
class TFormularioCadastro {
 public:
  explicit TFormularioCadastro(TfzRegistro* AJanela) : prvJanela(AJanela) {}

  // A group with a form layout, added to APagina's layout.
  QGroupBox* Grupo(QWidget* APagina, const QString& ANome, const QString& ATitulo = {}) const;
  // A line edit on a new row of AGrupo's form, labelled and hinted by
  // ARotulo, bound to ACampo with the mask kind AMascara. A telephone
  // (FONE, FONE9) is a TCampoTelefone, laid out by its digit count.
  QLineEdit* Edit(QGroupBox* AGrupo, const QString& ANome, const QString& ARotulo, const QString& ACampo,
                  const QString& AMascara = {}, int ATag = 0) const;
  // A numeric editor of an amount or rate, bound like Edit; the caller
  // sets its range (DefinePercentual, DefineValorMonetario).
  TCampoNumerico* Numero(QGroupBox* AGrupo, const QString& ANome, const QString& ARotulo, const QString& ACampo,
                         int ATag = 0) const;
  // The program's date field on a new row of AGrupo's form, bound like Edit.
  TCampoData* Data(QGroupBox* AGrupo, const QString& ANome, const QString& ARotulo, const QString& ACampo,
                   int ATag = 0) const;
  // A combo box on a new row of AGrupo's form, bound like Edit.
  QComboBox* Combo(QGroupBox* AGrupo, const QString& ANome, const QString& ARotulo, const QString& ACampo,
                   int ATag = 0) const;

 private:
  void Posiciona(QGroupBox* AGrupo, QWidget* AControle, const QString& ANome, const QString& ARotulo,
                 const QString& ACampo, const QString& AMascara, int ATag) const;

  TfzRegistro* prvJanela;
};

// A read-only line edit that takes no focus, for values the caller fills.
QLineEdit* CampoSomenteLeitura(QWidget* APai, const QString& ANome);

// A dialog's data module: ADac when the caller gives one, otherwise one of
// the dialog's own, kept in AProprio.
TfDAC* ModuloDadosDialogo(TfDAC* ADac, std::unique_ptr<TfDAC>& AProprio);
