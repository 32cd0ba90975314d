/*
 * Holds the single process-wide TContextoDados, created on first use.
 */
#include "data/ContextoDados.h"

TContextoDados& ContextoDados() {
  static TContextoDados c;
  return c;
}
