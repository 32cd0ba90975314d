#pragma once
// A telephone number field. The field stores the digits only and shows them
// laid out by their count, while typing, on leaving and when a stored value
// is shown:
//   8 digits  9999-9999          9 digits  99999-9999
//   10 digits (99) 9999-9999     11 digits (99) 99999-9999
// Any other count is shown as its bare digits. Typing stops at 11 digits; a
// stored value with more (an old free-text number) is shown whole and can be
// shortened.
#include <QLineEdit>
#include <QString>

class TCampoTelefone : public QLineEdit {
  Q_OBJECT
 public:
  static constexpr int kMaximoDigitos = 11;

  explicit TCampoTelefone(QWidget* AParent = nullptr);

  // The layout of ATexto's digits by their count (see above).
  static QString Formata(const QString& ATexto);

  // The digits of the number.
  QString Digitos() const;
  // Shows a number in any stored form ("1132221234", "(11) 3222-1234").
  void DefineNumero(const QString& ATexto);

 protected:
  void focusOutEvent(QFocusEvent* AEvento) override;

 private:
  void Editado(const QString& ATexto);

  QString prvTextoAntes;  // the text before the edit being handled
};
