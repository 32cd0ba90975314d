/*
 * Gives each test a new database file in its own temporary folder, opened by a TfxDAC, plus
 * helpers that each run in a transaction of their own: Valor and Conta read, Executa and Ddl write
 * and commit.
 */
#pragma once
// A data module on a new embedded database in a temporary folder, with
// small helpers that read and write through transactions of their own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>

#include "data/TfxDAC.h"

class BaseDadosTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    ASSERT_TRUE(dir_.isValid());
    FbParametrosConexao p;
    p.Database = dir_.filePath("QUINTAREL.FDB");
    dac_ = std::make_unique<TfxDAC>(p);
    ASSERT_TRUE(dac_->Conectado());
  }

  QVariant Valor(const QString& ASQL, const QVariantList& AParams = {}) {
    FbTransaction t(dac_->Attachment(), FbTipoTransacao::Leitura);
    FbResultSet rs = dac_->Attachment().Abre(t, ASQL, AParams);
    // Only the first column of the first row is returned; no row gives a null QVariant, which
    // Conta turns into 0.
    return rs.Next() ? rs.Valor(0) : QVariant();
  }
  qint64 Conta(const QString& ATabela, const QString& AWhere = {}, const QVariantList& AParams = {}) {
    // AWhere is pasted into the text, so it must carry its own where keyword.
    return Valor(QStringLiteral("select count(*) from %1 %2").arg(ATabela, AWhere), AParams).toLongLong();
  }
  qint64 Executa(const QString& ASQL, const QVariantList& AParams = {}) {
    FbTransaction t(dac_->Attachment(), FbTipoTransacao::Atualizacao);
    const qint64 n = dac_->Attachment().Executa(t, ASQL, AParams);
    t.Commit();
    return n;
  }
  void Ddl(const QString& ASQL) {
    FbTransaction t(dac_->Attachment(), FbTipoTransacao::Atualizacao);
    dac_->Attachment().ExecutaImediato(t, ASQL);
    t.Commit();
  }

  QTemporaryDir dir_;
  std::unique_ptr<TfxDAC> dac_;
};
