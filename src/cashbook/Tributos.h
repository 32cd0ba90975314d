#pragma once
// The tax service of a data module: the rate tables and registers read from
// the database, the month sums of postings from the cash-book engine.
#include <memory>

class FonteTributaria;
class TfDAC;
class TServicoTributario;

// The service kept with ADac, built on first use.
TServicoTributario& Tributos(TfDAC& ADac);
// A source of its own over ADac's connection (for a computation apart).
std::unique_ptr<FonteTributaria> CriaFonteTributaria(TfDAC& ADac);
