#pragma once
// The application data module: the generic module plus the program's named
// datasets, the one-value lookups and the transaction-counter check.
#include "data/TabelaDataSet.h"
#include "data/TfxDAC.h"
#include "framework/Erro.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class FonteTributaria;
class TServicoTributario;

// The datasets of the program, in a fixed order.
const QList<TDataSetDescritor>& DataSetsAplicacao();
// The dataset of that name (case-insensitive); nullptr when there is none.
const TDataSetDescritor* DescritorDataSet(const QString& ANome);

// True from Monday to Friday (holidays are not considered here).
bool DiaUtil(const QDate& AData);

// The transaction counter is above this value: a database whose transaction
// numbers are 32-bit must be backed up and restored before the program runs.
constexpr qint64 LimiteTransacoes = 2146000000;
// Firebird 3 databases (on-disk structure 12) number transactions with 48 bits.
constexpr int OdsTransacoes48Bits = 12;

// The database has used up its transaction numbers: the program must not run
// on it until it is backed up and restored.
class ErroLimiteTransacoes : public Erro {
 public:
  using Erro::Erro;
};

class TfDAC : public TfxDAC {
  Q_OBJECT
 public:
  // Both throw what TfxDAC throws, and ErroLimiteTransacoes.
  explicit TfDAC(QObject* AParent = nullptr);
  TfDAC(const FbParametrosConexao& AParams, QObject* AParent = nullptr);
  ~TfDAC() override;

  // The tax arithmetic kept with this module's connection, over the source
  // ACriaFonte builds on first use (the cash-book engine gives the book's
  // sums; see Tributos in cashbook/Tributos.h, the way to reach it).
  TServicoTributario& ServicoTributario(const std::function<std::unique_ptr<FonteTributaria>()>& ACriaFonte);

  // ---- datasets ------------------------------------------------------------
  // Opens the dataset ANome on ATrans. ACondicao is appended as the WHERE
  // clause and AOrdem as ORDER BY; values go in AParams, bound to the "?" of
  // the condition. Throws FbError for an unknown name or a failing statement.
  std::unique_ptr<TfxQuery> AbreDataSet(const QString& ANome, const QString& ACondicao = {},
                                        const QVariantList& AParams = {}, const QString& AOrdem = {},
                                        FbTipoTransacao ATrans = FbTipoTransacao::Leitura);
  // The same with a whole SQL text that the window built from the dataset's.
  std::unique_ptr<TfxQuery> AbreDataSetSQL(const QString& ANome, const QString& ASQL,
                                           const QVariantList& AParams = {},
                                           FbTipoTransacao ATrans = FbTipoTransacao::Leitura);
  // The dataset as an editable model that reads in the read transaction and
  // writes edits in the update transaction.
  std::unique_ptr<TTabelaDataSet> ModeloDataSet(const QString& ANome, const QString& ACondicao = {},
                                                const QVariantList& AParams = {}, const QString& AOrdem = {},
                                                QObject* AParent = nullptr);

  // ---- one-value lookups ------------------------------------------------------
  // The first column of "select pColuna from <table> where <key> = ?" as
  // text; empty when there is no row. pColuna is a column (or select-list
  // expression) written by the program; ids are bound.
  QString RecuperaProfissional(const QVariant& pId, const QString& pColuna,
                               FbTipoTransacao ATrans = FbTipoTransacao::Leitura);
  QString RecuperaPessoa(const QVariant& pId, const QString& pColuna, FbTipoTransacao ATrans = FbTipoTransacao::Leitura);
  QString RecuperaGrupo(const QVariant& pId, const QString& pColuna, FbTipoTransacao ATrans = FbTipoTransacao::Leitura);
  QString RecuperaConta(const QVariant& pId1, const QVariant& pId2, const QString& pColuna,
                        FbTipoTransacao ATrans = FbTipoTransacao::Leitura);
  QString RecuperaMapeamento(const QString& pId, const QString& pColuna,
                             FbTipoTransacao ATrans = FbTipoTransacao::Leitura);
  QString RecuperaParametros(const QVariant& pId, const QString& pColuna,
                             FbTipoTransacao ATrans = FbTipoTransacao::Leitura);

  // ---- transaction counter ---------------------------------------------------
  // Major version of the database's on-disk structure; 0 when unknown.
  int GetOdsMajor();
  // Reads the counter and the format and applies VerificaContadorTransacoes.
  bool VerificaContadorTransacoes();
  // With the values given: true, or, when the format numbers transactions
  // with 32 bits and ANextTransaction is above the limit, throws
  // ErroLimiteTransacoes (the program shows it and ends).
  static bool VerificaContadorTransacoes(qint64 ANextTransaction, int AOdsMajor);

 private:
  std::unique_ptr<FonteTributaria> prvFonteTributaria;
  std::unique_ptr<TServicoTributario> prvTributos;
  void Registra();
  QString Recupera(const QString& pColuna, const QString& AFrom, const QVariantList& AParams, FbTipoTransacao ATrans);
};
