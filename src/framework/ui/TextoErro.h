#pragma once
// What every window says about a failure: one Portuguese text, and the
// technical detail (the engine's or a library's own words and codes) kept
// behind the message box's "Detalhes" button. Engine errors are told by
// their codes from one table; the program's own errors carry their text.
#include <QString>
#include <exception>

class FbError;

struct TTextoErro {
  QString Texto;
  QString Detalhe;
};

// The text of an engine error by its codes; an error of the program itself
// (a row gone, a value refused) keeps its own text.
TTextoErro TextoErroBanco(const FbError& AErro);
// The text of any failure: an engine error through the table, the
// program's error with its own text and detail, any other exception with
// its text.
TTextoErro TextoErro(const std::exception& AErro);
// Shows the failure in an error box; AAntes and ADepois frame the text
// ("Não foi possível ...", "Tente novamente.") on lines of their own.
void MostraErro(const std::exception& AErro, const QString& AAntes = {}, const QString& ADepois = {});
