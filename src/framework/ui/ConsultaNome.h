#pragma once
// The lookup of a typed id when its field is left: the name goes into the
// box beside it, an empty id clears the box, and an id registered nowhere is
// refused with a warning and the focus back on the field.
#include <QApplication>
#include <QLineEdit>
#include <QString>

#include "framework/ui/TfzForm.h"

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
