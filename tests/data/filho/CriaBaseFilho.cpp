// Helper of the data tests: does what the program's start does with the
// connection file given as its argument (creating a missing embedded
// database), so that a test can kill it part-way.
#include "data/ContextoDados.h"
#include "data/TfxDAC.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) return 2;
  FbPreparaAmbiente(QCoreApplication::applicationDirPath());
  ContextoDados().ConnectionFile = QString::fromLocal8Bit(argv[1]);
  try {
    TfxDAC::VerificaConexao();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
