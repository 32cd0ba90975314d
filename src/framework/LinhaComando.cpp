/*
 * Scans the arguments after the program name in order and answers the first help or version flag
 * on standard output with exit code 0; otherwise returns -1.
 */
#include "framework/LinhaComando.h"

#include <cstdio>
#include <cstring>

int OpcoesSemJanela(int argc, char** argv, const char* AUso, const char* ANome, const char* AVersao) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
      std::fputs(AUso, stdout);
      return 0;
    }
    if (std::strcmp(a, "--version") == 0 || std::strcmp(a, "-v") == 0) {
      std::printf("%s %s\n", ANome, AVersao);
      return 0;
    }
  }
  return -1;
}
