#pragma once
// A database made by the program's own version steps with the official rate
// tables, two professionals (one with two dependants and a municipality of
// his own), copied for each test; postings saved as the posting window saves
// them.
#include "cashbook/LivroCaixa.h"
#include "data/ImportaReferencia.h"
#include "data/TfDAC.h"
#include "data/VersaoBanco.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace darf_teste {

constexpr int kProf = 1;        // no dependants, national holidays only
constexpr int kDependentes = 2;  // two dependants, municipality 77
constexpr int kMunicipio = 9977;  // past the municipalities shipped with the program

inline Dinheiro R(const char* ATexto) { return *Dinheiro::Le(QString::fromUtf8(ATexto)); }

class DARFBaseTeste : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    modelo_ = new QTemporaryDir;
    FbParametrosConexao p;
    p.Database = modelo_->filePath("MODELO.FDB");
    TfDAC dac(p);
    ASSERT_EQ(VersaoBancoPrograma, VerificaVersaoBanco(dac).Versao);
    dac.ComandoExecute("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME, OCUPACAO, CPF) values (?, ?, ?, ?)", FbTipoTransacao::Atualizacao,
                       {kProf, QStringLiteral("José da Silva"), QStringLiteral("Médico"), QStringLiteral("52998224725")});
    dac.ComandoExecute("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME, OCUPACAO, QT_DEPENDENTES) values (?, ?, ?, 2)",
                       FbTipoTransacao::Atualizacao, {kDependentes, QStringLiteral("Maria Luísa"), QStringLiteral("Dentista")});
    dac.ComandoExecute("insert into MUNICIPIO (ID_MUNICIPIO, NOME, UF) values (?, ?, 'MA')", FbTipoTransacao::Atualizacao,
                       {kMunicipio, QStringLiteral("São Luís")});
    dac.ComandoExecute("insert into PARAMETROS (ID_PROFISSIONAL, ID_MUNICIPIO) values (?, ?)", FbTipoTransacao::Atualizacao,
                       {kDependentes, kMunicipio});
    // A municipal holiday of that town on Friday 29/11/2024.
    dac.ComandoExecute("insert into FERIADO (ID_MUNICIPIO, ANO, MES, DIA, TIPO, NOME, DATA) "
                       "values (?, 2024, 11, 29, 'Móvel', 'Feriado municipal', '2024-11-29')",
                       FbTipoTransacao::Atualizacao, {kMunicipio});
    dac.UpdateTransaction().Commit();
    // The official tables, imported from a copy: an import consumes its files.
    const QDir origem(QDir(QStringLiteral(QUINTAREL_TESTES "/slips")).absoluteFilePath(QStringLiteral("../tax/data")));
    QTemporaryDir copia;
    ASSERT_TRUE(copia.isValid());
    for (const char* nome : {"irrf_aliquotas.txt", "inss_quintar_aliquotas.txt", "sest_senat_aliquotas.txt"})
      ASSERT_TRUE(
          QFile::copy(origem.filePath(QString::fromLatin1(nome)), copia.filePath(QString::fromLatin1(nome))));
    ASSERT_TRUE(ImportaAliquotasIRRF(dac, copia.path()));
    ASSERT_TRUE(ImportaAliquotasINSS(dac, copia.path()));
    ASSERT_TRUE(ImportaAliquotasSESTSENAT(dac, copia.path()));
  }
  static void TearDownTestSuite() {
    delete modelo_;
    modelo_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QFile::copy(modelo_->filePath("MODELO.FDB"), Arquivo()));
    QFile::setPermissions(Arquivo(), QFile::ReadOwner | QFile::WriteOwner);
    params_.Database = Arquivo();
    dac = std::make_unique<TfDAC>(params_);
  }

  QString Arquivo() const { return dir_.filePath("DARF.FDB"); }

  QVariant Valor(const QString& ASQL, const QVariantList& AParams = {}) {
    FbTransaction t(dac->Attachment(), FbTipoTransacao::Leitura);
    FbResultSet rs = dac->Attachment().Abre(t, ASQL, AParams);
    return rs.Next() ? rs.Valor(0) : QVariant();
  }
  void Executa(const QString& ASQL, const QVariantList& AParams = {}) {
    FbTransaction t(dac->Attachment(), FbTipoTransacao::Atualizacao);
    dac->Attachment().Executa(t, ASQL, AParams);
    t.Commit();
  }
  void Ddl(const QString& ASQL) {
    FbTransaction t(dac->Attachment(), FbTipoTransacao::Atualizacao);
    dac->Attachment().ExecutaImediato(t, ASQL);
    t.Commit();
  }

  // A posting of account (AGrupo, AConta) on the 10th of the month.
  void Lanca(int AAno, int AMes, int AGrupo, int AConta, const char* AValor, int AProf = kProf) {
    TLivroCaixa(*dac).IncluiTransacao({AProf, QDate(AAno, AMes, 10), QStringLiteral("Lançamento"),
                                       QStringLiteral("DOC"), R(AValor), AGrupo, AConta, 1});
  }
  // The social security a paying company withheld, posted with its RPA.
  void LancaRetencaoRPA(int AAno, int AMes, const char* AValor, int AProf = kProf) {
    FbUnidadeAtualizacao u(dac->UpdateTransaction());
    TLivroCaixa(*dac).LancaTransacao(u,
                                     {AProf, QDate(AAno, AMes, 10), QStringLiteral("INSS retido"),
                                      QStringLiteral("RPA"), R(AValor), 3, 15, 1},
                                     TVinculoLancamento::RPA(9));
    u.Confirma();
  }

  static QTemporaryDir* modelo_;
  QTemporaryDir dir_;
  FbParametrosConexao params_;
  std::unique_ptr<TfDAC> dac;
};

inline QTemporaryDir* DARFBaseTeste::modelo_ = nullptr;

}  // namespace darf_teste
