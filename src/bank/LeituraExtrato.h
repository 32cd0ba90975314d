#pragma once
// Reading bank statements: OFX 1.x (SGML) and 2.x (XML) through libofx, and
// CSV files laid out as the user described once per bank account. Every line
// keeps the identity the bank gave it (the OFX FITID; for CSV a hash of date,
// amount, description and position within the day), so that a statement read
// twice is recognised. A file is accepted only whole: anything that does not
// read is refused with a message naming its line.
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

#include "framework/Dinheiro.h"
#include "framework/Erro.h"

// A statement file that cannot be read; the message names the line.
class ErroExtrato : public Erro {
 public:
  using Erro::Erro;
};

// Statements larger than this are refused before they are read.
constexpr qint64 TamanhoMaximoExtrato = 10 * 1024 * 1024;

// One line of a statement as the bank wrote it.
struct TLinhaExtrato {
  int Linha = 0;        // line of the file where it starts (from 1)
  QString Identidade;   // FITID, or "CSV:" and a hash
  QDate Data;
  Dinheiro Valor;       // credits above zero, debits below
  QString Descricao;    // payee name and memo
  QString Documento;    // check or reference number
};

struct TExtrato {
  enum class Formato { OFX1, OFX2, CSV };
  Formato Tipo = Formato::CSV;
  QString Banco;   // the bank's and the account's ids (OFX only)
  QString Conta;
  QList<TLinhaExtrato> Linhas;
};

// How the columns of a bank's CSV file are laid out. Columns count from 1;
// 0 means the file has no such column. The amount is one signed column or a
// credit and a debit column.
struct TLayoutCsv {
  QChar Separador = QLatin1Char(';');
  bool VirgulaDecimal = true;  // 1.234,56; false: 1,234.56
  bool DataIso = false;        // aaaa-mm-dd; false: dd/mm/aaaa
  int LinhasCabecalho = 1;     // lines skipped before the first line of data
  bool Utf8 = true;            // false: Windows-1252
  int ColunaData = 1;
  int ColunaDescricao = 2;
  int ColunaValor = 3;
  int ColunaCredito = 0;
  int ColunaDebito = 0;
  int ColunaDocumento = 0;

  // Whether the layout can read a file at all; the reason when it cannot.
  std::optional<QString> Invalido() const;
  // The layout as remembered with the bank account, and back (nullopt for a
  // text that is not a layout).
  QString Texto() const;
  static std::optional<TLayoutCsv> DeTexto(const QString& ATexto);
  bool operator==(const TLayoutCsv&) const = default;
};

// Reads an OFX file of either version. Throws ErroExtrato.
TExtrato LeExtratoOfx(const QString& AArquivo);
// Reads a CSV file with ALayout. Throws ErroExtrato.
TExtrato LeExtratoCsv(const QString& AArquivo, const TLayoutCsv& ALayout);
// Whether the file begins as an OFX statement (else it is read as CSV).
bool PareceOfx(const QString& AArquivo);

// An amount in the point convention, "1234.56", "-0.5" and, with
// AMilhares, "1,234.56": at most two decimals, thousands commas only in
// groups of three; read from the text, never through a double. nullopt for
// anything else.
std::optional<Dinheiro> LeValorPonto(const QString& ATexto, bool AMilhares);
