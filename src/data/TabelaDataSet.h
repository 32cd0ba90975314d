#pragma once
// Dataset descriptors (fields with labels, keys and display formats) and the
// editable table model that list and record-edit windows bind to.
#include "data/TfxQuery.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

class TfxDAC;

// One field of a dataset.
struct TCampoDataSet {
  QString Nome;          // column name in the select list
  QString Rotulo;        // column title; empty shows the name
  bool Chave = false;    // part of the key that writes a row back
  bool Obrigatorio = false;
  bool NaoGravado = false;  // comes from a joined table
  QChar Alias;           // table alias letter in the SQL text; null when unqualified
  QString Formato;       // "#,##0.00" for amounts; empty for none
};

// A named query dataset of the application module.
struct TDataSetDescritor {
  QString Nome;
  QString SQL;
  QString TabelaUpdate;  // empty: the dataset is only read
  QList<TCampoDataSet> Campos;

  const TCampoDataSet* Campo(const QString& ANome) const;
  QStringList Chaves() const;
};

// An editable view of an open dataset. Rows are fetched as the view asks for
// them; an edit is written at once, by key, in the module's update
// transaction, which the owning window commits or rolls back.
class TTabelaDataSet : public QAbstractTableModel {
  Q_OBJECT
 public:
  TTabelaDataSet(TfxDAC& ADac, std::unique_ptr<TfxQuery> AQuery, const TDataSetDescritor& ADescritor,
                 QObject* AParent = nullptr);
  ~TTabelaDataSet() override;

  int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
  QVariant headerData(int ASecao, Qt::Orientation AOrientacao, int ARole = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
  bool setData(const QModelIndex& AIndex, const QVariant& AValor, int ARole = Qt::EditRole) override;
  bool canFetchMore(const QModelIndex& AParent) const override;
  void fetchMore(const QModelIndex& AParent) override;

  // Rows read from the database per fetchMore.
  void DefineLote(int ALinhas) { prvLote = ALinhas > 0 ? ALinhas : 1; }

  // Display text of one column in place of the regional format (an edit
  // mask shown in the grid); the edit role keeps the stored value.
  using TFormatoExibicao = std::function<QString(const QVariant&)>;
  void DefineFormatoExibicao(int AColuna, TFormatoExibicao AFormato) {
    prvExibicao.insert(AColuna, std::move(AFormato));
  }

  const TDataSetDescritor& Descritor() const { return prvDescritor; }
  TfxQuery& Query() { return *prvQuery; }
  int Coluna(const QString& ANome) const;  // -1 when absent
  // The descriptor's field of a column; nullptr for a column it does not name.
  const TCampoDataSet* CampoColuna(int AColuna) const;
  // Origin of a column: alias letter, underlying field and table.
  QChar AliasColuna(int AColuna) const;
  QString OrigemCampo(int AColuna) const;
  QString OrigemTabela(int AColuna) const;
  // The column as the search window qualifies it in conditions ("A.VALOR").
  QString ColunaQualificada(int AColuna) const;
  bool Editavel(int AColuna) const;
  // The current value of a cell (with the edits written so far).
  QVariant Valor(int ALinha, int AColuna) const;

  // Text of the last refused or failed edit.
  const QString& UltimoErro() const { return prvUltimoErro; }

 signals:
  void ErroGravacao(const QString& AMensagem);

 private:
  QVector<QVariant> Linha(int ALinha) const;
  bool Recusa(const QString& AMensagem);
  QVariant Converte(int AColuna, const QVariant& AValor, bool* AOk) const;

  TfxDAC& prvDac;
  std::unique_ptr<TfxQuery> prvQuery;
  TDataSetDescritor prvDescritor;
  QVector<const TCampoDataSet*> prvCampos;  // per column
  QHash<int, QVector<QVariant>> prvEditadas;  // rows as written
  QHash<int, TFormatoExibicao> prvExibicao;    // per column
  int prvVisiveis = 0;
  int prvLote = 256;
  QString prvUltimoErro;
};

// Display text of a value under the regional formats: amounts with the
// pattern "#,##0.00" as "1.234,56", dates as dd/MM/yyyy.
QString TextoExibicao(const QVariant& AValor, const QString& AFormato);
