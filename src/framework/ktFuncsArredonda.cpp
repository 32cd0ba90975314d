#include "framework/ktFuncs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

double Arredonda(double AValor, int ADecimais) {
  if (!std::isfinite(AValor) || AValor == 0.0) return AValor;
  if (ADecimais < 0) ADecimais = 0;
  // 15 significant digits: d.dddddddddddddde±X
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(AValor));
  char digits[16];
  int n = 0;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits[n++] = *p;
  const int exponent = std::atoi(p + 1);
  const bool negative = AValor < 0;
  // Digits kept: the integer digits plus the wanted decimals.
  const int keep = exponent + 1 + ADecimais;
  if (keep >= n) {
    return std::strtod(negative ? (std::string("-") + buf).c_str() : buf, nullptr);
  }
  long long kept = 0;
  for (int i = 0; i < keep; ++i) kept = kept * 10 + (digits[i] - '0');
  const int next = keep >= 0 ? digits[keep] - '0' : 0;
  if (!negative && next >= 5) kept += 1;
  if (kept == 0) return 0.0;
  std::snprintf(buf, sizeof buf, "%s%lldE%d", negative ? "-" : "", kept, -ADecimais);
  return std::strtod(buf, nullptr);
}
