#pragma once
// "Verificar Integridade": runs the cash book's integrity check off the
// user-interface thread, lists its findings and exports them as a CSV file
// that spreadsheets open. It changes nothing in the database.
#include <QAbstractTableModel>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "cashbook/VerificaIntegridade.h"
#include "data/TfxDAC.h"
#include "framework/ui/TfzForm.h"

class QLabel;
class QProgressBar;
class QTableView;
class QThread;
class QToolButton;


// The findings as a read-only grid model.
class TModeloAchados : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;
  void Define(std::vector<TAchadoIntegridade> AAchados);
  const std::vector<TAchadoIntegridade>& Achados() const { return prvAchados; }
  int rowCount(const QModelIndex& AParent = {}) const override;
  int columnCount(const QModelIndex& AParent = {}) const override;
  QVariant data(const QModelIndex& AIndice, int ARole = Qt::DisplayRole) const override;
  QVariant headerData(int ASecao, Qt::Orientation AOrientacao, int ARole = Qt::DisplayRole) const override;
  // The text of a cell as the grid shows it.
  QString Texto(int ALinha, int AColuna) const;

 private:
  std::vector<TAchadoIntegridade> prvAchados;
};

class TfVerificarIntegridade : public TfzFormBar {
  Q_OBJECT
 public:
  // Room for the findings' columns when the window first opens.
  QSize sizeHint() const override { return {900, 500}; }
  // Without a module the window opens the program's configured connection
  // (throws ErroConexao when it cannot).
  explicit TfVerificarIntegridade(std::unique_ptr<TfxDAC> ADac = nullptr, QWidget* AParent = nullptr);
  ~TfVerificarIntegridade() override;

  // Starts the check; the window shows that it is busy until it ends.
  void Verificar();
  bool Verificando() const { return prvTrabalho != nullptr; }
  // Asks where to write (DialogoArquivo) and exports the findings there.
  void Exportar();
  // Writes the findings to AArquivo as CSV (";" between fields, decimal
  // comma, UTF-8); throws ErroArquivo when the file cannot be written.
  void ExportaCsv(const QString& AArquivo) const;

  // The save dialog; a test replaces it. Empty when the user cancels.
  std::function<QString(const QString& ASugestao)> DialogoArquivo;

  const TModeloAchados& Modelo() const { return *prvModelo; }
  QLabel* lblSituacao = nullptr;
  QProgressBar* pbOcupado = nullptr;
  QTableView* grdAchados = nullptr;
  QToolButton* btnVerificar = nullptr;
  QToolButton* btnExportar = nullptr;

 signals:
  // The check ended (with or without findings, or with an error).
  void VerificacaoConcluida();

 protected:
  void closeEvent(QCloseEvent* AEvento) override;

 private:
  void Conclui();
  void AguardaTrabalho();

  std::unique_ptr<TfxDAC> prvDac;
  TModeloAchados* prvModelo = nullptr;
  QThread* prvTrabalho = nullptr;
  // Written by the worker, read once it has finished.
  std::vector<TAchadoIntegridade> prvResultado;
  QString prvErro;
};
