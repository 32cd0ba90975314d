#pragma once
// Table and column names reach SQL text only from the program's own code;
// these checks make sure that such a name is a plain identifier.
#include <QString>
#include <QStringList>

bool IdentificadorValido(const QString& ANome);
// Throws FbError when ANome is not a plain identifier.
void ExigeIdentificador(const QString& ANome);
// Splits "A;B;C" into trimmed names up to the first empty one, each checked.
QStringList ListaIdentificadores(const QString& ANomes);
