#pragma once
// The lookup of a typed id when its field is left: the name goes into the
// box beside it, an empty id clears the box, and an id registered nowhere is
// refused with a warning and the focus back on the field.
#include <QApplication>
#include <QLineEdit>
#include <QString>

#include "framework/ui/TfPesquisar.h"
#include "framework/ui/TfzForm.h"
#include "framework/ui/TfzRegistro.h"

// ALe maps the typed id to its name (empty when unknown); AMensagem takes the
// id as %1. AVerificando keeps the warning's own focus changes from running
// the lookup again. False when the id was refused.
template <typename F>
bool ConsultaNome(TfzForm* AJanela, QLineEdit* AId, QLineEdit* ANome, const QString& AMensagem, F ALe,
                  bool& AVerificando) {
  if (AVerificando) return true;
  const QString id = AId->text().trimmed();
  if (id.isEmpty()) {
    ANome->clear();
    return true;
  }
  const QString nome = ALe(id);
  ANome->setText(nome);
  if (!nome.isEmpty()) return true;
  AVerificando = true;
  QApplication::beep();
  AJanela->Aviso(QString(AMensagem).arg(id));
  AId->setFocus();
  AVerificando = false;
  return false;
}

// A search button: the pick dialog's choice of ACampo goes into AEdit. False
// when nothing was chosen.
inline bool EscolheNoDialogo(TfPesquisarDialogo& ADialogo, const QString& ACampo, QLineEdit* AEdit) {
  if (ADialogo.ExecutaModal() != 41) return false;
  const QVariant id = ADialogo.Escolha(ACampo);
  if (!id.isValid()) return false;
  AEdit->setText(id.toString());
  return true;
}

// A search button of a record window: only while the row is edited and AEdit
// is writable.
inline bool EscolheCodigo(const TfzRegistro* AJanela, TfPesquisarDialogo& ADialogo, const QString& ACampo,
                          QLineEdit* AEdit) {
  if (!AJanela->EmEdicao() || AEdit->isReadOnly()) return false;
  return EscolheNoDialogo(ADialogo, ACampo, AEdit);
}
