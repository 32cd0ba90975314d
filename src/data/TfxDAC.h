#pragma once
// The generic data module: one connection with a read ("Default") and an
// update ("Update") transaction, and the operations through which the program
// runs SQL. Values always travel as bound parameters; table and column names
// come from the program's code and are checked to be plain identifiers.
#include "data/FbClient.h"
#include "data/TfxQuery.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

// A connection that could not be opened, or a connection file that cannot be
// used; the message says why, in the user's words.
class ErroConexao : public Erro {
 public:
  using Erro::Erro;
};

// Connection settings read from the connection file.
struct TConfiguracaoConexao {
  QString ConnectionName;
  QString Port;
  QString ServerType;  // lowered
  QString Database, Protocol, Server, SQLDialect, CharacterSet, ExtendedMetaData, DriverID;
  QString BaseDriverID, VendorLib;
  QString UserName, Password;
  int LockTimeout = 10;     // seconds an update waits for a locked row
  int ConnectTimeout = 15;  // seconds a server may take to answer a connection

  bool Embarcado() const { return ServerType == QLatin1String("embedded"); }
  FbParametrosConexao Parametros() const;
  // Reads the settings from AConnectionFile; rewrites a BaseDriverID "IB" to
  // "FB". Throws ErroConexao when the file is missing, cannot be read or does
  // not name the connection to use (no ConnectionName key).
  static TConfiguracaoConexao Le(const QString& AConnectionFile);
};

// The script runner: a text of statements separated by ";", run in the
// selected transaction. DDL statements are committed as they run so that the
// following statements see the objects they create.
class TfxScript {
 public:
  TfxScript(FbAttachment& AAttachment, FbTransaction& ATrans) : att_(AAttachment), trans_(ATrans) {}
  QString Texto;
  // Reports "statement i of n" while running.
  std::function<void(int, int)> Progresso;
  // Splits and checks the whole text; throws FbError on an unterminated
  // quote or comment. Returns the statements.
  QStringList Valida() const;
  void Executa();

 private:
  FbAttachment& att_;
  FbTransaction& trans_;
};

class TfxDACManager {
 public:
  static TfxDACManager& Instancia();
  // Points the engine at the private Firebird root and checks the
  // connection file of the data context; true. Throws ErroConexao when the
  // file cannot be used.
  bool IniciaConexao();
  // Closes every open connection of the program; true.
  bool FechaConexao();
  bool Ativo() const { return ativo_; }

  void Registra(class TfxDAC* ADac);
  void Remove(class TfxDAC* ADac);

 private:
  bool ativo_ = false;
  QList<class TfxDAC*> modulos_;
};

class TfxDAC : public QObject {
  Q_OBJECT
 public:
  // Opens the connection configured in the data context's connection file;
  // throws ErroConexao with the reason when it cannot.
  explicit TfxDAC(QObject* AParent = nullptr);
  // For tests and tools: a module on explicit connection parameters; a
  // missing local database is created empty (its folder must exist).
  TfxDAC(const FbParametrosConexao& AParams, QObject* AParent = nullptr);
  ~TfxDAC() override;

  // Opens the configured connection when it is not open. A missing embedded
  // database is created complete (schema and reference rows) under a
  // temporary name first; its folder must exist. True, also when the file
  // names no connection (then nothing is opened); throws ErroConexao.
  bool IniciaConexao();
  // What IniciaConexao does, without keeping the connection: reads the
  // definitions, creates a missing embedded database and checks that the
  // database answers within the configured time. Everything it creates is
  // gone when it returns, so it may run off the user-interface thread.
  // Throws ErroConexao.
  static void VerificaConexao();
  bool Conectado() const { return att_ && att_->Conectado(); }
  void Desconecta();

  // ---- transactions -----------------------------------------------------
  bool StartDefaultTransaction();
  bool StartUpdateTransaction();
  bool CommitDefaultTransaction(bool ARetaining = false);
  bool CommitUpdateTransaction(bool ARetaining = false);
  bool RollbackUpdateTransaction(bool ARetaining = false);
  bool CommitTrans(const QString& ATrans);
  bool CommitRetainingTrans(const QString& ATrans);
  bool RollbackTrans(const QString& ATrans);
  bool RollbackRetainingTrans(const QString& ATrans);
  qint64 GetNextTransaction();
  QString GetDefaultInstance() const;
  // The transaction a name selects: "update" (any case) is the update
  // transaction, anything else the read one. Names stop at these public
  // operations; inside, the module works with FbTipoTransacao.
  static FbTipoTransacao TipoTransacao(const QString& ATrans);
  FbTransaction& Transacao(const QString& ATrans) { return Transacao(TipoTransacao(ATrans)); }
  FbTransaction& Transacao(FbTipoTransacao ATipo);
  FbTransaction& DefaultTransaction() { return *default_; }
  FbTransaction& UpdateTransaction() { return *update_; }

  // ---- running SQL -------------------------------------------------------
  std::unique_ptr<TfxQuery> InstanciaQuery(const QString& ATrans, bool AStart);
  std::unique_ptr<TfxQuery> InstanciaCommand(const QString& ATrans, bool AStart);
  std::unique_ptr<TfxScript> InstanciaScript(const QString& ATrans, bool AStart);
  bool ScriptExecute(TfxScript& AScript);

  QString ComandoSelect(const QString& ASQL, const QString& ATrans, const QVariantList& AParams = {});
  int ComandoSelectInt(const QString& ASQL, const QString& ATrans, const QVariantList& AParams = {});
  qint64 ComandoSelectLargeint(const QString& ASQL, const QString& ATrans, const QVariantList& AParams = {});
  double ComandoSelectDbl(const QString& ASQL, const QString& ATrans, const QVariantList& AParams = {});
  // Every column of the first row joined with ";"; empty without a row.
  QString ComandoSelectExt(const QString& ASQL, const QString& ATrans, const QVariantList& AParams = {});
  // The same as a list of values, so a value holding ";" cannot shift others.
  QVariantList ComandoSelectLista(const QString& ASQL, const QString& ATrans, const QVariantList& AParams = {});
  bool ComandoExecute(const QString& ASQL, const QString& ATrans, const QVariantList& AParams = {});
  // Runs the statements of ACmd's text one after the other.
  bool ComandoExecute(TfxQuery& ACmd);
  bool QueryExecute(const QString& ASQL, const QString& ATrans, const QVariantList& AParams = {});
  // Rows touched by the statement.
  qint64 Executa(const QString& ASQL, const QString& ATrans, const QVariantList& AParams = {});

  std::unique_ptr<TfxQuery> GetSelectDataSet(const QString& ASQL, const QString& ATrans,
                                             const QVariantList& AParams = {});
  std::unique_ptr<TfxQuery> GetUpdateDataSet(const QString& ASelect, const QString& ATable,
                                             const QString& ATrans, const QVariantList& AParams = {});
  // First column of ASQL plus 1 (1 when the maximum is null).
  int GetMaxInteger(const QString& ASQL, const QString& ATrans, const QVariantList& AParams = {});
  qint64 GetMaxLargeint(const QString& ASQL, const QString& ATrans, const QVariantList& AParams = {});

  // SQL text of a dataset registered by the application module.
  QString GetSelectText(const QString& ADataSetName) const;
  void RegistraSelectText(const QString& ADataSetName, const QString& ASQL);

  // ---- metadata and lookups ----------------------------------------------
  bool TableCheck(const QString& ATable, const QString& ATrans);
  bool TableCheckA(const QString& ATable, const QString& ATrans, bool AStart);
  bool FieldCheck(const QString& ATable, const QString& AField, const QString& ATrans);
  QString GetKeyNames(const QString& ATable, const QString& ATrans);
  // Columns AValues (";"-separated) of the first row of ATable whose key
  // columns AKeyFields equal AKeyValues, joined with ";"; empty without a row.
  QString GetTableValue(const QString& ATable, const QString& AKeyFields, const QVariantList& AKeyValues,
                        const QString& AValues, const QString& ATrans);
  QVariantList GetTableValueLista(const QString& ATable, const QString& AKeyFields,
                                  const QVariantList& AKeyValues, const QString& AValues, const QString& ATrans);
  QString GetTableValueEx(const QString& ATable, const QVariantList& AKeyValues, const QString& AValues,
                          const QString& ATrans);
  QString PreparaLocate(const TfxQuery& ADataSet, const QString& AKeyNames) const;
  bool ExecutaLocate(TfxQuery& ADataSet, const QString& AKeyNames, const QString& AKeyValues) const;

  // ---- files kept in blob columns -----------------------------------------
  // Writes the file of the current row into the workspace folder. False
  // without a current row or when the file cannot be written; throws Erro
  // when the row names no file. AConfirmacao receives the text that tells
  // the user where the file went (the caller shows it).
  bool ExtraiArquivoBlob(TfxQuery& ADataSet, const QString& AATexto, const QString& AABlob, bool AImagem,
                         QString* AConfirmacao = nullptr);
  // Opens the file of the current row with its program; throws Erro when the
  // row names no file or the file cannot be shown.
  bool VisualizaArquivoBlob(TfxQuery& ADataSet, const QString& AATexto, const QString& AABlob);
  bool ExtraiBlob(const QString& AArquivo, TfxQuery& ADataSet, const QString& AWorkspace, const QString& AABlob);
  bool ExtraiImagem(const QString& AArquivo, TfxQuery& ADataSet, const QString& AABlob);

  FbAttachment& Attachment();
  const TConfiguracaoConexao& Configuracao() const { return cfg_; }

 private:
  bool Conecta(const FbParametrosConexao& AParams, bool ACriaEmbarcado);
  QVariantList PrimeiraLinha(const QString& ASQL, const QString& ATrans, const QVariantList& AParams);

  TConfiguracaoConexao cfg_;
  bool configurado_ = false;
  std::unique_ptr<FbAttachment> att_;
  std::unique_ptr<FbTransaction> default_, update_;
  QList<QPair<QString, QString>> tsSelectText;
};

// Text of a connection failure as the user sees it.
QString MensagemErroConexao(const FbError& AErro);
