#pragma once
// "Exportar para o Carnê-Leão Web": the professional (the list), the
// calendar year and months, what to include and whether only what was not
// exported yet; a preview of every line as it will be written with its
// status, the totals per code and month against the cash book, the batches
// already exported with "Desfazer exportação", and the export itself, whose
// files land in the work folder and are shown in the document centre.
#include "exports/CarneLeaoWeb.h"
#include "framework/ui/TfApuracaoProfissional.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTableWidget;

// The preview's lines as a table (fast for a year of postings).
class TModeloPreviaCLW : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Coluna { Situacao, Data, Rubrica, Codigo, Valor, Pessoa, Historico, Linha, QtColunas };
  using QAbstractTableModel::QAbstractTableModel;
  void Define(const QList<TLinhaExportacaoCLW>* ALinhas);
  int rowCount(const QModelIndex& = {}) const override;
  int columnCount(const QModelIndex& = {}) const override { return QtColunas; }
  QVariant data(const QModelIndex& AIndice, int ARole) const override;
  QVariant headerData(int ASecao, Qt::Orientation AOrientacao, int ARole) const override;
  // "Pronta", "Recusada", "Não exportada", with "alterado depois de exportado".
  static QString TextoSituacao(const TLinhaExportacaoCLW& ALinha);

 private:
  const QList<TLinhaExportacaoCLW>* prvLinhas = nullptr;
};

class TfExportarCarneLeao : public TfApuracaoProfissional {
  Q_OBJECT
 public:
  explicit TfExportarCarneLeao(QWidget* AParent = nullptr);
  // On the given data module, which the window then owns.
  explicit TfExportarCarneLeao(std::unique_ptr<TfDAC> ADac, QWidget* AParent = nullptr);
  ~TfExportarCarneLeao() override;

  // Shows the written files; the shell opens its document centre.
  std::function<void()> AbreCentralDocumentos;
  // Folder of the files (the work folder by default).
  QString PastaArquivos;

  QSpinBox* edAno = nullptr;
  QSpinBox* edMesInicial = nullptr;
  QSpinBox* edMesFinal = nullptr;
  QComboBox* cbCodificacao = nullptr;
  QCheckBox* chkPF = nullptr;
  QCheckBox* chkPJ = nullptr;
  QCheckBox* chkExterior = nullptr;
  QCheckBox* chkPagamentos = nullptr;
  QCheckBox* chkSomenteNaoExportados = nullptr;
  QPushButton* btnPrevia = nullptr;
  QPushButton* btnExportar = nullptr;
  QPushButton* btnDesfazer = nullptr;
  QLabel* lbResumo = nullptr;
  QTabWidget* pgPrevia = nullptr;
  QTableView* grdLinhas = nullptr;
  QTableWidget* grdTotais = nullptr;
  QTableWidget* grdLotes = nullptr;

  // The options as the fields show them, for the current professional.
  TOpcoesExportacaoCLW Opcoes() const;
  // Reads the preview and the batches of the year again.
  void btnPreviaClick();
  // Exports the ready lines (asking first when months were exported
  // before); false when nothing was written.
  bool btnExportarClick();
  // Undoes the batch selected in the batches' grid, after asking.
  bool btnDesfazerClick();

  // The professional of the list row: the "Apuração" tab and its preview.
  void DBGridDblClick() override;

  const std::optional<TPreviaCLW>& Previa() const { return prvPrevia; }
  const QList<TLoteCLW>& Lotes() const { return prvLotes; }

 protected:
  void FormShow() override;

 private:
  void Monta();
  void Limpa();
  void MostraPrevia();
  void MostraLotes();

  TModeloPreviaCLW* prvModelo = nullptr;
  std::optional<TPreviaCLW> prvPrevia;
  QList<TLoteCLW> prvLotes;
};

extern QPointer<TfExportarCarneLeao> fExportarCarneLeao;
