#pragma once
// What the cash-book tests share: the professional they post for and money
// written as the user types it.
#include "data/ImportaReferencia.h"
#include "data/TfDAC.h"
#include "framework/Dinheiro.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

inline constexpr int kProf = 1;      // no dependants, ISS at the default rate
inline constexpr int kPagadora = 2;  // the shipped company

inline Dinheiro R(const char* ATexto) { return *Dinheiro::Le(QString::fromUtf8(ATexto)); }

// The official rate tables imported from a copy: an import consumes its
// files.
inline void ImportaTabelas(TfDAC& ADac) {
  const QDir origem(QDir(QStringLiteral(QUINTAREL_TESTES "/cashbook")).absoluteFilePath(QStringLiteral("../tax/data")));
  QTemporaryDir copia;
  ASSERT_TRUE(copia.isValid());
  for (const char* nome : {"irrf_aliquotas.txt", "inss_quintar_aliquotas.txt", "sest_senat_aliquotas.txt"})
    ASSERT_TRUE(QFile::copy(origem.filePath(QString::fromLatin1(nome)), copia.filePath(QString::fromLatin1(nome))));
  ASSERT_TRUE(ImportaAliquotasIRRF(ADac, copia.path()));
  ASSERT_TRUE(ImportaAliquotasINSS(ADac, copia.path()));
  ASSERT_TRUE(ImportaAliquotasSESTSENAT(ADac, copia.path()));
  ASSERT_TRUE(QFile::exists(origem.filePath(QStringLiteral("irrf_aliquotas.txt"))));
}
