#pragma once
// A dataset over one statement: it fetches rows on demand into a buffer, has
// a current row, and, when given its table and key columns, writes inserts,
// edits and deletes back through bound parameters in its transaction.
#include "data/FbClient.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

// A DOUBLE PRECISION column that holds money (VALOR, SALDO, INSS_ACUMULADO
// and the VR_ amounts; rates and percentages are not money).
bool ColunaMonetaria(const FbColuna& AColuna);
// The value as it is written to AColuna: money rounded to the cent by the
// program's one rule; anything else unchanged.
QVariant ValorGravacao(const FbColuna& AColuna, const QVariant& AValor);

class TfxQuery {
 public:
  enum class Estado { Inativo, Navegando, Editando, Inserindo };

  TfxQuery(FbAttachment& AAttachment, FbTransaction& ATrans);
  ~TfxQuery();
  TfxQuery(const TfxQuery&) = delete;
  TfxQuery& operator=(const TfxQuery&) = delete;

  QString SQL;
  QVariantList Params;

  // Runs SQL and reads the first row; throws FbError.
  void Open();
  void Close();

  bool Active() const { return prvEstado != Estado::Inativo; }
  Estado State() const { return prvEstado; }
  FbTransaction& Transaction() const { return prvTrans; }

  // Navigation over the fetched rows (more are fetched as needed).
  bool Eof() const;
  bool IsEmpty() const;
  void First();
  void Next();
  void Last();
  bool MoveTo(int ALinha);
  int RecNo() const { return prvAtual; }  // 0-based current row, -1 without rows
  // Rows fetched so far; FetchAll makes it the row count.
  int Fetched() const { return prvLinhas.size(); }
  bool CanFetchMore() const { return prvCursor.has_value(); }
  int FetchMore(int AQuantidade);
  void FetchAll();
  int RecordCount();

  int FieldCount() const { return prvColunas.size(); }
  const QVector<FbColuna>& Fields() const { return prvColunas; }
  int FieldIndex(const QString& ANome) const;
  QVariant Value(int ACampo) const;
  QVariant FieldByName(const QString& ANome) const;
  QVariant ValueAt(int ALinha, int ACampo) const;

  // ---- Editing -----------------------------------------------------------
  // Table written to and its key columns; columns of other tables and
  // computed columns are never written.
  void SetUpdateTable(const QString& ATabela, const QStringList& AChaves);
  const QString& UpdateTable() const { return prvTabela; }
  const QStringList& KeyFields() const { return prvChaves; }
  // True when the column comes from the update table and can be written.
  bool Gravavel(int ACampo) const;

  void Insert();
  void Edit();
  void SetFieldValue(const QString& ANome, const QVariant& AValor);
  void SetValue(int ACampo, const QVariant& AValor);
  void Post();    // writes the row; the dataset stays on it
  void Cancel();  // leaves the edit, restoring the row
  void Delete();  // deletes the current row from the table and the buffer
  // Writes AValores into row ALinha by key (used by editable views).
  void AtualizaLinha(int ALinha, const QVector<QVariant>& AValores);
  // Writes only the columns of AAlteracoes (column index -> value) into the
  // current row, and only while the row still holds AOriginal, the values
  // read when its edit began, in every column the table stores and the
  // engine can compare (blobs and timestamps are not compared). False, with
  // nothing written, when the row was changed or deleted since.
  bool GravaAlteracoes(const QVector<QVariant>& AOriginal, const QHash<int, QVariant>& AAlteracoes);

 private:
  void ExigeAtivo() const;
  void ExigeTabela() const;
  QVariantList ValoresChave(const QVector<QVariant>& ALinha) const;
  QString CondicaoChave() const;
  int IndiceChave(const QString& AChave) const;

  FbAttachment& prvAtt;
  FbTransaction& prvTrans;
  Estado prvEstado = Estado::Inativo;
  std::optional<FbResultSet> prvCursor;
  QVector<FbColuna> prvColunas;
  QVector<QVector<QVariant>> prvLinhas;
  int prvAtual = -1;
  QString prvTabela;
  QStringList prvChaves;
  QVector<QVariant> prvEdicao;  // row being edited or inserted
};
