#pragma once
// The cash statement of a professional: every posting of a period by date,
// with its signed amount and the running balance from everything dated
// before the period, shown as text and printed through the report service.
#include "cashbook/LivroCaixa.h"
#include "framework/ui/TfApuracaoProfissional.h"

#include <QPointer>
#include <memory>
#include <optional>

class MemoryDataSource;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TCampoData;
class TfDAC;
class TfReports;

class TfApurarLivroCaixa : public TfApuracaoProfissional {
  Q_OBJECT
 public:
  // Opens its own data module on the configured connection.
  explicit TfApurarLivroCaixa(TfReports& AReports, QWidget* AParent = nullptr);
  // On the given data module, which the window then owns.
  TfApurarLivroCaixa(TfReports& AReports, std::unique_ptr<TfDAC> ADac, QWidget* AParent = nullptr);
  ~TfApurarLivroCaixa() override;


  QWidget* tabApuracao = nullptr;
  TCampoData* edDtInicial = nullptr;
  TCampoData* edDtFinal = nullptr;
  QPushButton* btnApurar = nullptr;
  QPushButton* btnVisualizar = nullptr;
  QPushButton* btnImprimir = nullptr;
  QPlainTextEdit* mmApuracao = nullptr;

  // The statement of the current professional and the period into the text.
  void btnApurarClick();
  void btnVisualizarClick();
  void btnImprimirClick();
  void DBGridDblClick() override;

  // The statement's text as the window writes it.
  static QStringList LinhasExtrato(const TExtratoCaixa& AExtrato);
  // The statement's rows as printed in columns: the opening balance, then
  // each posting with its person under the history.
  static std::shared_ptr<MemoryDataSource> LinhasRelatorio(const TExtratoCaixa& AExtrato);
  // The file name of the previewed document.
  QString NomeArquivo() const;

 protected:
  void FormShow() override;

 private:
  void Monta();
  void Relatorio(bool AImprimir);

  TfReports& prvReports;
  // The statement shown and its subtitle, printed as they are.
  std::optional<TExtratoCaixa> prvExtrato;
  QString prvSubtitulo;
};

// The open statement window, if any.
extern QPointer<TfApurarLivroCaixa> fApurarLivroCaixa;
