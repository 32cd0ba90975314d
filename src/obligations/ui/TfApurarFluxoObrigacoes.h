#pragma once
// The obligations' flow of a professional's period: the balance of
// everything before it and the period's obligations by due date with a
// running balance, as a text that the report service previews and prints.
#include "obligations/FluxoObrigacoes.h"
#include "obligations/ui/TfzObrigacoesPeriodo.h"

#include <QPointer>
#include <memory>
#include <optional>

class MemoryDataSource;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TfDAC;
class TfReports;

class TfApurarFluxoObrigacoes : public TfzObrigacoesPeriodo {
  Q_OBJECT
 public:
  // Opens its own data module on the configured connection.
  explicit TfApurarFluxoObrigacoes(TfReports& AReports, QWidget* AParent = nullptr);
  // On the given data module, which the window then owns.
  TfApurarFluxoObrigacoes(TfReports& AReports, std::unique_ptr<TfDAC> ADac, QWidget* AParent = nullptr);
  ~TfApurarFluxoObrigacoes() override;

  QWidget* tabApuracao = nullptr;
  QLabel* lbNome = nullptr;
  QLabel* lbOcupacao = nullptr;
  QPushButton* btnApurar = nullptr;
  QPushButton* btnVisualizar = nullptr;
  QPushButton* btnImprimir = nullptr;
  QPlainTextEdit* mmApuracao = nullptr;

  void btnApurarClick();
  void btnVisualizarClick();
  void btnImprimirClick();
  void DBGridDblClick() override;

  // The flow's text as the window writes it.
  static QStringList LinhasFluxo(const TFluxoObrigacoes& AFluxo);
  // The flow's rows as printed in columns: the opening balance, then each
  // obligation with its person under the history.
  static std::shared_ptr<MemoryDataSource> LinhasRelatorio(const TFluxoObrigacoes& AFluxo);
  // The file name of the previewed document.
  QString NomeArquivo() const;

 protected:
  void ListaAtualizada() override;
  void LinhaMudou() override;

 private:
  void Monta();
  void HabilitaSaidas();
  void Relatorio(bool AImprimir);

  TfReports& prvReports;
  // The flow the text shows, and whose flow of which period it is.
  std::optional<TFluxoObrigacoes> prvFluxo;
  QString prvNome, prvInicio, prvFim;
};

// The open flow window, if any.
extern QPointer<TfApurarFluxoObrigacoes> fApurarFluxoObrigacoes;
