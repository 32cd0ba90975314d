#pragma once
// The program's one date field, shown as "dd/MM/yyyy". The user types the
// digits with or without separators ("15/01/2026", "15-1-26", "15012026",
// "150126"); a two-digit year is expanded by AnoQuatroDigitos. Leaving the
// field writes the date in full; an impossible date is refused with a
// message naming the field (the first part of its hint, "Data Inicial;
// Obrigatório", else its object name) and the focus stays in the field.
// The button at its right end opens a calendar.
#include <QDate>
#include <QLineEdit>
#include <QPointer>

class QCalendarWidget;

class TCampoData : public QLineEdit {
  Q_OBJECT
 public:
  explicit TCampoData(QWidget* AParent = nullptr);

  // The date typed; invalid when the field is empty or holds no date.
  QDate Data() const;
  // Writes the date as "dd/MM/yyyy"; an invalid date empties the field.
  void DefineData(const QDate& AData);
  bool Vazio() const;

  // Writes a typed date in full. An empty field is valid here (whether it
  // may be empty is the field rule's business); any other text that is no
  // date shows the refusal, gives the focus back and returns false.
  bool Valida();

  // The name used in the refusal.
  QString Rotulo() const;

  // The calendar popup while it is open (null otherwise).
  QCalendarWidget* Calendario() const;
  void AbreCalendario();

 signals:
  // A valid date (or an empty field) was confirmed by leaving the field,
  // Enter or the calendar.
  void DataConfirmada(const QDate& AData);

 protected:
  void focusOutEvent(QFocusEvent* AEvento) override;
  void keyPressEvent(QKeyEvent* AEvento) override;

 private:
  // The text as "dd/MM/yyyy", or empty when it is no date.
  QString Normalizado() const;
  QPointer<QCalendarWidget> prvCalendario;
  bool prvAvisando = false;
};
