#pragma once
// The generic data module: one connection with a read and an update
// transaction, and the operations through which the program runs SQL. Values always travel as bound parameters; table and column names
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
  int ResponseTimeout = 60; // seconds a server may take to answer one call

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
  TfxScript(FbAttachment& AAttachment, FbTransaction& ATrans) : prvAtt(AAttachment), prvTrans(ATrans) {}
  QString Texto;
  // Reports "statement i of n" while running.
  std::function<void(int, int)> Progresso;
  // Splits and checks the whole text; throws FbError on an unterminated
  // quote or comment. Returns the statements.
  QStringList Valida() const;
  void Executa();

 private:
  FbAttachment& prvAtt;
  FbTransaction& prvTrans;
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
  bool Ativo() const { return prvAtivo; }

  void Registra(class TfxDAC* ADac);
  void Remove(class TfxDAC* ADac);

 private:
  bool prvAtivo = false;
  QList<class TfxDAC*> prvModulos;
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
  bool Conectado() const { return prvAtt && prvAtt->Conectado(); }
  void Desconecta();

  // ---- transactions -----------------------------------------------------
  // Writes go through an FbUnidadeAtualizacao over UpdateTransaction().
  qint64 GetNextTransaction();
  FbTransaction& Transacao(FbTipoTransacao ATipo);
  FbTransaction& DefaultTransaction() { return *prvDefault; }
  FbTransaction& UpdateTransaction() { return *prvUpdate; }

  // ---- running SQL -------------------------------------------------------
  std::unique_ptr<TfxQuery> InstanciaQuery(FbTipoTransacao ATrans, bool AStart);
  std::unique_ptr<TfxScript> InstanciaScript(FbTipoTransacao ATrans, bool AStart);
  bool ScriptExecute(TfxScript& AScript);

  QString ComandoSelect(const QString& ASQL, FbTipoTransacao ATrans, const QVariantList& AParams = {});
  int ComandoSelectInt(const QString& ASQL, FbTipoTransacao ATrans, const QVariantList& AParams = {});
  qint64 ComandoSelectLargeint(const QString& ASQL, FbTipoTransacao ATrans, const QVariantList& AParams = {});
  double ComandoSelectDbl(const QString& ASQL, FbTipoTransacao ATrans, const QVariantList& AParams = {});
  // Every column of the first row joined with ";"; empty without a row.
  QString ComandoSelectExt(const QString& ASQL, FbTipoTransacao ATrans, const QVariantList& AParams = {});
  // The same as a list of values, so a value holding ";" cannot shift others.
  QVariantList ComandoSelectLista(const QString& ASQL, FbTipoTransacao ATrans, const QVariantList& AParams = {});
  bool ComandoExecute(const QString& ASQL, FbTipoTransacao ATrans, const QVariantList& AParams = {});
  // Runs the statements of ACmd's text one after the other.
  bool ComandoExecute(TfxQuery& ACmd);
  // Rows touched by the statement.
  qint64 Executa(const QString& ASQL, FbTipoTransacao ATrans, const QVariantList& AParams = {});

  std::unique_ptr<TfxQuery> GetSelectDataSet(const QString& ASQL, FbTipoTransacao ATrans,
                                             const QVariantList& AParams = {});
  std::unique_ptr<TfxQuery> GetUpdateDataSet(const QString& ASelect, const QString& ATable,
                                             FbTipoTransacao ATrans, const QVariantList& AParams = {});
  // The next key of a number column numbered max+1: the first column of
  // ASelectMax (a "select max(...)" read in ATrans) plus 1, or 1 when the
  // maximum is null.
  int ProximaChave(const QString& ASelectMax, FbTipoTransacao ATrans, const QVariantList& AParams = {});
  // Inserts a row numbered max+1 in the update transaction: reads the next
  // key with ASelectMax and calls AInsere with it; when a concurrent writer
  // took that number first (a unique violation), reads it again and retries,
  // up to TentativasChave times. Every other error reaches the caller.
  // Returns the number inserted.
  int InsereComProximaChave(const QString& ASelectMax, const QVariantList& AParams,
                            const std::function<void(int)>& AInsere);
  static constexpr int TentativasChave = 200;

  // SQL text of a dataset registered by the application module.
  QString GetSelectText(const QString& ADataSetName) const;
  void RegistraSelectText(const QString& ADataSetName, const QString& ASQL);

  // ---- metadata and lookups ----------------------------------------------
  bool TableCheck(const QString& ATable, FbTipoTransacao ATrans);
  bool TableCheckA(const QString& ATable, FbTipoTransacao ATrans, bool AStart);
  bool FieldCheck(const QString& ATable, const QString& AField, FbTipoTransacao ATrans);
  QString GetKeyNames(const QString& ATable, FbTipoTransacao ATrans);
  // Columns AValues (";"-separated) of the first row of ATable whose key
  // columns AKeyFields equal AKeyValues, joined with ";"; empty without a row.
  QString GetTableValue(const QString& ATable, const QString& AKeyFields, const QVariantList& AKeyValues,
                        const QString& AValues, FbTipoTransacao ATrans);
  QVariantList GetTableValueLista(const QString& ATable, const QString& AKeyFields,
                                  const QVariantList& AKeyValues, const QString& AValues, FbTipoTransacao ATrans);
  QString GetTableValueEx(const QString& ATable, const QVariantList& AKeyValues, const QString& AValues,
                          FbTipoTransacao ATrans);
  QString PreparaLocate(const TfxQuery& ADataSet, const QString& AKeyNames) const;
  bool ExecutaLocate(TfxQuery& ADataSet, const QString& AKeyNames, const QString& AKeyValues) const;

  FbAttachment& Attachment();
  const TConfiguracaoConexao& Configuracao() const { return prvCfg; }

 private:
  bool Conecta(const FbParametrosConexao& AParams, bool ACriaEmbarcado);
  QVariantList PrimeiraLinha(const QString& ASQL, FbTipoTransacao ATrans, const QVariantList& AParams);

  TConfiguracaoConexao prvCfg;
  bool prvConfigurado = false;
  std::unique_ptr<FbAttachment> prvAtt;
  std::unique_ptr<FbTransaction> prvDefault, prvUpdate;
  QList<QPair<QString, QString>> tsSelectText;
};

// Text of a connection failure as the user sees it.
QString MensagemErroConexao(const FbError& AErro);
