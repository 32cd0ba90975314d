#pragma once
// Emitir DARF: the carnê-leão of a professional's month computed from the
// cash book, shown in two texts ("Carnê Leão" and "Dedução Livro Caixa"),
// kept in the history H_IR, and the slip and the computation printed through
// the report service.
#include "framework/SaidaDocumento.h"
#include "framework/ui/TfApuracaoProfissional.h"
#include "slips/DARF.h"
#include "tax/AvisoTabelas.h"

#include <QPointer>
#include <memory>
#include <optional>

class MemoryDataSource;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TCampoNumerico;
class TfDAC;
class TfReports;

class TfEmitirDARF : public TfApuracaoProfissional {
  Q_OBJECT
 public:
  // Opens its own data module on the configured connection.
  explicit TfEmitirDARF(TfReports& AReports, QWidget* AParent = nullptr);
  // On the given data module, which the window then owns.
  TfEmitirDARF(TfReports& AReports, std::unique_ptr<TfDAC> ADac, QWidget* AParent = nullptr);
  ~TfEmitirDARF() override;


  QWidget* tabApuracao = nullptr;
  QSpinBox* edMes = nullptr;
  QSpinBox* edAno = nullptr;
  QTabWidget* pgTextos = nullptr;
  QPlainTextEdit* mmCarneLeao = nullptr;
  QPlainTextEdit* mmLivroCaixa = nullptr;
  TCampoNumerico* edPrincipal = nullptr;
  TCampoNumerico* edMulta = nullptr;
  TCampoNumerico* edJuros = nullptr;
  TCampoNumerico* edTotal = nullptr;
  QPushButton* btnApurar = nullptr;
  QPushButton* btnVisualizar = nullptr;
  QPushButton* btnImprimir = nullptr;

  // Computes the month of the current professional, fills both texts and the
  // amounts and replaces the history row.
  void btnApurarClick();
  // The slip previewed or printed; a month with nothing to pay says so.
  void btnVisualizarClick();
  void btnImprimirClick();
  // The printed computation (Relatório, F9).
  void btnReportClick() override;
  void DBGridDblClick() override;

  // The slip of the last computation: previewed, printed or written as PDF
  // (the file's path is returned). Nothing when the principal is zero.
  QString EmiteDARF(TSaidaDocumento ASaida);
  // The computation's report, likewise.
  QString EmiteApuracao(TSaidaDocumento ASaida);

  const std::optional<TApuracaoDARF>& Apuracao() const { return prvApuracao; }

  // One line of the computation: its section, the account (on the cash
  // book's lines by account), a description and its amount (none on a
  // remark); Nota follows the amount.
  struct TLinha {
    QString Secao, Conta, Descricao;
    std::optional<Dinheiro> Valor;
    QString Nota;
  };
  // The cash-book deduction (by account, then its limit) and the carnê-leão
  // (income, deductions, tax): what both texts and the report show.
  static QList<TLinha> LinhasLivroCaixa(const TApuracaoDARF& A, const QList<TLinhaRubricaDARF>& ARubricas);
  static QList<TLinha> LinhasCarneLeao(const TApuracaoDARF& A);

  // The two texts as the window writes them.
  static QStringList TextoCarneLeao(const TApuracaoDARF& A, const QString& AIdProfissional, const QString& ANome,
                                    const QString& AOcupacao);
  static QStringList TextoLivroCaixa(const TApuracaoDARF& A, const QList<TLinhaRubricaDARF>& ARubricas);
  // The computation's rows as printed in columns: the cash book first.
  static std::shared_ptr<MemoryDataSource> LinhasRelatorio(const TApuracaoDARF& A,
                                                           const QList<TLinhaRubricaDARF>& ARubricas);

 protected:
  void FormShow() override;

 private:
  void Monta();
  void Relatorio(TSaidaDocumento ASaida);
  void AtualizaTotal();
  void Limpa();

  TfReports& prvReports;
  std::optional<TApuracaoDARF> prvApuracao;
  QList<TLinhaRubricaDARF> prvRubricas;  // of the computation, for its report
  QString prvIdProfissional;
  TAvisoTabelasAntigas prvAvisoTabelas;
};

// The open DARF window, if any.
extern QPointer<TfEmitirDARF> fEmitirDARF;
