#pragma once
// The tax source over a database's rate tables and registers with an empty
// book, for tests of the tables alone (the program's source takes the book's
// sums from the cash-book engine).
#include "data/FonteTributariaBanco.h"

class FonteTabelasBanco final : public FonteTributariaBanco {
 public:
  using FonteTributariaBanco::FonteTributariaBanco;
  Dinheiro SomaTransacoesRubrica(int, int, int, const QString&) override { return {}; }
  QList<TSomaConta> SomasPorConta(int, int, int, int) override { return {}; }
};
