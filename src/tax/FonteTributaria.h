#pragma once
// The reads of the tax computations. The application data module answers
// them from the database in its own read transaction, so they see what is
// committed; the arithmetic only ever sees plain values, amounts already in whole cents.
#include "tax/TabelasTributarias.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// An account of the chart (table CONTA); a null percentage counts as 100.
struct TContaTributaria {
  QString Rubrica;
  std::optional<double> PercentualIR;
  std::optional<double> PercentualINSS;
};

// One account's sum of the month's transaction amounts (VALOR), with the
// account's current percentages, and the sums of the bases stored with the
// postings when every one of them carries its bases (these count instead of
// the percentages, so a later change of the account rewrites no past month).
struct TSomaConta {
  QString Rubrica;
  Dinheiro Valor;
  std::optional<double> PercentualIR;
  std::optional<double> PercentualINSS;
  std::optional<Dinheiro> BaseIR;
  std::optional<Dinheiro> BaseINSS;
};

// What the tax computations need of a professional (PROFISSIONAL and his
// PARAMETROS row).
struct TProfissionalTributario {
  int QtDependentes = 0;            // QT_DEPENDENTES, 0 when null
  QString InscricaoMunicipal;       // INSCRICAO_MUNICIPAL
  std::optional<double> AliquotaISS;  // PARAMETROS.ALIQUOTA_ISS
};

class FonteTributaria {
 public:
  virtual ~FonteTributaria() = default;

  // Rows of the rate tables dated on or before AAte (older versions may be
  // included; the computations pick the version in force themselves).
  virtual QList<TLinhaIR> LinhasIR(const QDate& AAte) = 0;
  virtual QList<TLinhaINSS> LinhasINSS(const QDate& AAte) = 0;
  virtual QList<TLinhaSESTSENAT> LinhasSESTSENAT(const QDate& AAte) = 0;

  // RUBRICA of the MAPEAMENTO row with that SIGLA; empty when there is none.
  virtual QString RubricaMapeamento(const QString& ASigla) = 0;
  // The account (ID_GRUPO, ID_CONTA); nullopt when it does not exist.
  virtual std::optional<TContaTributaria> Conta(int AIdGrupo, int AIdConta) = 0;
  // The professional; nullopt when he does not exist.
  virtual std::optional<TProfissionalTributario> Profissional(int AIdProfissional) = 0;

  // Sum of VALOR of the professional's transactions of that year and month
  // posted to ARubrica; 0 when there are none or the professional does not
  // exist.
  virtual Dinheiro SomaTransacoesRubrica(int AIdProfissional, int AAno, int AMes,
                                         const QString& ARubrica) = 0;
  // The same counting only what payers withheld: the postings of RPAs and of
  // realised receivables, not what the professional paid himself. The
  // postings of the RPA ANuRPAFora (0: none) are left out.
  virtual Dinheiro SomaRetencoesRubrica(int AIdProfissional, int AAno, int AMes,
                                        const QString& ARubrica, int ANuRPAFora = 0) {
    return SomaTransacoesRubrica(AIdProfissional, AAno, AMes, ARubrica);
  }
  // The professional's transactions of that group, year and month summed by
  // account (joined to CONTA on RUBRICA).
  virtual QList<TSomaConta> SomasPorConta(int AIdProfissional, int AIdGrupo, int AAno, int AMes) = 0;

  // Whether FERIADO holds a row of that municipality with DATA equal to the
  // given day (recurring holidays are asked for with the year 4000).
  virtual bool ExisteFeriado(int AIdMunicipio, const QDate& AData) = 0;
};
