#pragma once
// The reads of the tax computations that the registers and rate tables
// answer from the database. The sums of the book come from the cash-book
// engine, which completes this source (see cashbook/Tributos.h).
#include "tax/FonteTributaria.h"

#include <QStringList>

class TfxDAC;

class FonteTributariaBanco : public FonteTributaria {
 public:
  explicit FonteTributariaBanco(TfxDAC& ADac) : prvDac(ADac) {}

  QList<TLinhaIR> LinhasIR(const QDate& AAte) override;
  QList<TLinhaINSS> LinhasINSS(const QDate& AAte) override;
  QList<TLinhaSESTSENAT> LinhasSESTSENAT(const QDate& AAte) override;
  QString RubricaMapeamento(const QString& ASigla) override;
  std::optional<TContaTributaria> Conta(int AIdGrupo, int AIdConta) override;
  std::optional<TProfissionalTributario> Profissional(int AIdProfissional) override;
  bool ExisteFeriado(int AIdMunicipio, const QDate& AData) override;

 private:
  // Whether IR has the column; a column once found is remembered (columns
  // are added while the program runs, never dropped).
  bool TemColunaIR(const QString& AColuna);

  TfxDAC& prvDac;
  QStringList prvColunasIR;
};
