#pragma once
// What the slip tests post: an account's amount in cents.
#include "framework/Dinheiro.h"

#include <QtGlobal>

inline Dinheiro R(qint64 ACentavos) { return Dinheiro::DeCentavos(ACentavos); }

struct Lancamento {
  int Grupo, Conta;
  qint64 Centavos;
};
