#pragma once
// The reads of the tax computations answered from the database.
#include "tax/FonteTributaria.h"

#include <QStringList>

class TfxDAC;

class FonteTributariaBanco : public FonteTributaria {
 public:
  explicit FonteTributariaBanco(TfxDAC& ADac) : prvDac(ADac) {}

  QList<TLinhaIR> LinhasIR(const QDate& AAte, const QString& ATrans) override;
  QList<TLinhaINSS> LinhasINSS(const QDate& AAte, const QString& ATrans) override;
  QList<TLinhaSESTSENAT> LinhasSESTSENAT(const QDate& AAte, const QString& ATrans) override;
  QString RubricaMapeamento(const QString& ASigla, const QString& ATrans) override;
  std::optional<TContaTributaria> Conta(int AIdGrupo, int AIdConta, const QString& ATrans) override;
  std::optional<TProfissionalTributario> Profissional(int AIdProfissional, const QString& ATrans) override;
  Dinheiro SomaTransacoesRubrica(int AIdProfissional, int AAno, int AMes, const QString& ARubrica,
                                 const QString& ATrans) override;
  Dinheiro SomaRetencoesRubrica(int AIdProfissional, int AAno, int AMes, const QString& ARubrica,
                                const QString& ATrans) override;
  QList<TSomaConta> SomasPorConta(int AIdProfissional, int AIdGrupo, int AAno, int AMes,
                                  const QString& ATrans) override;
  bool ExisteFeriado(int AIdMunicipio, const QDate& AData, const QString& ATrans) override;

 private:
  // Whether IR has the column; a column once found is remembered (columns
  // are added while the program runs, never dropped).
  bool TemColunaIR(const QString& AColuna);

  TfxDAC& prvDac;
  QStringList prvColunasIR;
};
