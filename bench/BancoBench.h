#pragma once
// What the data benchmarks share: an embedded database in a temporary folder
// with a data module on it, and the program's main.
#include "data/TfxDAC.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

struct BancoBench {
  QTemporaryDir dir;
  std::unique_ptr<TfxDAC> dac;
  BancoBench() {
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    FbParametrosConexao p;
    p.Database = dir.filePath("bench.fdb");
    dac = std::make_unique<TfxDAC>(p);
  }
};

#define QUINTAREL_BENCHMARK_MAIN()                  \
  int main(int argc, char** argv) {                 \
    QCoreApplication app(argc, argv);               \
    benchmark::Initialize(&argc, argv);             \
    benchmark::RunSpecifiedBenchmarks();            \
    benchmark::Shutdown();                          \
    return 0;                                       \
  }
