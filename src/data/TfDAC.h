#pragma once
// The application data module: the generic module plus the program's named
// datasets, the one-value lookups and the transaction-counter check.
#include "data/LivroCaixa.h"
#include "data/TabelaDataSet.h"
#include "data/TfxDAC.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class FonteTributariaBanco;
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

  // The tax arithmetic over this module's connection: rate tables in force,
  // income tax, social security, RPA withholdings, holidays and due dates.
  TServicoTributario& Tributos();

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

  // ---- cash book ------------------------------------------------------------
  // The account (AIdGrupo, AIdConta) read in ATrans; empty when it does not
  // exist.
  TRegConta RecuperaRegConta(const QVariant& AIdGrupo, const QVariant& AIdConta,
                             FbTipoTransacao ATrans = FbTipoTransacao::Leitura);
  // Inserts one posting in ATrans (which must be the update transaction) and
  // returns its number; the cash figure is left to the caller, who moves it
  // with AtualizaSaldoCaixa in the same transaction and commits both. The
  // copies of the account (rubric, class, limit flag) and the bases are
  // taken now. Throws ErroLivroCaixa, writing nothing, for an amount not
  // above zero or unreadable, an invalid date or an unknown account.
  int LancaTransacao(const QVariant& AIdProfissional, const QDate& AData, const QString& AHistorico,
                     const QString& ADocumento, Dinheiro AValor, const QVariant& ANuObrigacao,
                     const QVariant& ANuRPA, const QVariant& AIdGrupo, const QVariant& AIdConta,
                     const QVariant& AIdPessoa, FbTipoTransacao ATrans = FbTipoTransacao::Atualizacao);
  // The same with the amount as the user typed it ("1.234,56").
  int LancaTransacao(const QVariant& AIdProfissional, const QDate& AData, const QString& AHistorico,
                     const QString& ADocumento, const QString& AValor, const QVariant& ANuObrigacao,
                     const QVariant& ANuRPA, const QVariant& AIdGrupo, const QVariant& AIdConta,
                     const QVariant& AIdPessoa, FbTipoTransacao ATrans = FbTipoTransacao::Atualizacao);
  // Moves the month's cash figure by AValor in the update transaction, in
  // SQL: up for a credit rubric, down for a debit, the opposite with
  // AReversao. A missing month row is inserted; a figure that becomes zero to
  // the cent deletes its row. Does not commit. Always true.
  bool AtualizaSaldoCaixa(const QVariant& AIdProfissional, int AAno, int AMes, const QString& ARubrica,
                          Dinheiro AValor, bool AReversao);
  // The balance brought into (AAno, AMes): the figures of every earlier month.
  Dinheiro RecuperaSaldoCaixa(const QVariant& AIdProfissional, int AAno, int AMes,
                              FbTipoTransacao ATrans = FbTipoTransacao::Leitura);
  // One month of the cash book from the bases stored with each posting.
  TRegLivroCaixa ApuraLivroCaixa(const QVariant& AIdProfissional, int AAno, int AMes,
                                 FbTipoTransacao ATrans = FbTipoTransacao::Leitura);
  // The cash statement of [AInicio, AFim], read in ATrans.
  TExtratoCaixa ExtratoCaixa(const QVariant& AIdProfissional, const QDate& AInicio, const QDate& AFim,
                             FbTipoTransacao ATrans = FbTipoTransacao::Leitura);

  // ---- cash-book commands: each is one update unit, committed as its last
  // step; on any failure nothing has changed. Refusals throw ErroLivroCaixa.
  // Saves a new posting with its cash figure; returns its number.
  int IncluiTransacao(const QVariant& AIdProfissional, const QDate& AData, const QString& AHistorico,
                      const QString& ADocumento, const QString& AValor, const QVariant& AIdGrupo,
                      const QVariant& AIdConta, const QVariant& AIdPessoa);
  // Changes history, document and amount of the posting AVista, which must
  // still be stored as the user saw it. The account's copies stay those taken
  // at posting; the bases follow the new amount at the posting's own
  // percentages. Postings of an RPA or an obligation are refused.
  void AlteraTransacao(const TTransacaoVista& AVista, const QString& AHistorico, const QString& ADocumento,
                       const QString& AValor);
  // Deletes the posting AVista (still as the user saw it) and reverses its
  // cash figure; a posting of an RPA or an obligation takes the whole RPA or
  // obligation with all its postings along.
  void ExcluiTransacao(const TTransacaoVista& AVista);

 private:
  std::unique_ptr<FonteTributariaBanco> prvFonteTributaria;
  std::unique_ptr<TServicoTributario> prvTributos;
  void Registra();
  QString Recupera(const QString& pColuna, const QString& AFrom, const QVariantList& AParams, FbTipoTransacao ATrans);
};
