#pragma once
// National holidays that the program computes instead of storing: those that
// move with Easter, and 20 November (national since 2024).
#include <QDate>
#include <QList>
#include <QString>

struct TFeriadoCalculado {
  QDate Data;
  QString Nome;
};

// Easter Sunday of a Gregorian year (1583 on).
QDate DomingoDePascoa(int AAno);

// Carnival Monday and Tuesday, Good Friday, Corpus Christi and, from 2024,
// 20 November, in date order.
QList<TFeriadoCalculado> FeriadosNacionaisCalculados(int AAno);

bool EhFeriadoNacionalCalculado(const QDate& ADia);

// Monday to Friday.
bool EhDiaDeSemana(const QDate& ADia);

// "Domingo" ... "Sábado".
QString NomeDiaDaSemana(const QDate& ADia);
