#pragma once
// Common functions of the program: settings files, paths and folders, and
// the text, number, date and document-number helpers.
#include <QString>
#include <QStringList>

// ---- Settings files ------------------------------------------------------

// Reads AKey of ASection into AValue, ADefault when the key is missing. When
// the section or the key trims to empty nothing is read and AValue keeps its
// value; a file that cannot be read leaves AValue empty.
void LeIni(const QString& AFile, const QString& ASection, const QString& AKey,
           const QString& ADefault, QString& AValue);
// Convenience form: the value, or ADefault when missing or not readable.
QString LeIni(const QString& AFile, const QString& ASection, const QString& AKey,
              const QString& ADefault = QString());
// Writes the value; false when the file could not be written. An empty
// section or key writes nothing and returns true.
bool GravaIni(const QString& AFile, const QString& ASection, const QString& AKey,
              const QString& AValue);

// ---- Paths and folders ---------------------------------------------------

// The trimmed path with the platform's separator appended (empty stays empty).
QString IncluiBarra(const QString& APath);
// The trimmed path without a trailing separator.
QString RemoveBarra(const QString& APath);

// ---- Numbers -------------------------------------------------------------

// Rounds the decimal value a person reads (the double taken to 15 significant
// digits) to ADecimais places: halves of positive values go up, negative
// values are cut towards zero. 11 % of 11,50 gives 1,27; 135,795 gives 135,80.
double Arredonda(double AValor, int ADecimais);
