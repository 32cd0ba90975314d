#pragma once
// The standard receipt: the professional's data looked up from his id, the
// payer, what the amount pays for, the place and the date, previewed or
// printed through the report service.
#include <QDate>
#include <QPointer>
#include <memory>

#include "cashbook/ui/DocumentosCaixa.h"
#include "framework/ui/TfzForm.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TCampoData;
class TCampoNumerico;
class TfDAC;
class TfReports;

class TfEmitirReciboPadrao : public TfzFormBar {
  Q_OBJECT
 public:
  // On the report service of the program and its data module.
  explicit TfEmitirReciboPadrao(TfReports& AReports, QWidget* AParent = nullptr);
  // With a report service of its own on the configured connection.
  explicit TfEmitirReciboPadrao(QWidget* AParent = nullptr);
  ~TfEmitirReciboPadrao() override;

  QLineEdit* edIdProfissional = nullptr;
  QToolButton* btnPesquisaProfissional = nullptr;
  QLineEdit* edNome = nullptr;
  QLineEdit* edOrgaoClasse = nullptr;
  QLineEdit* edInscricao = nullptr;
  QLineEdit* edCPF = nullptr;
  QLineEdit* edPara = nullptr;
  QToolButton* btnPesquisaPessoa = nullptr;
  QLineEdit* edLocal = nullptr;
  QPlainTextEdit* mmReferente = nullptr;
  TCampoNumerico* edValor = nullptr;
  TCampoData* edData = nullptr;
  QPushButton* btnVisualizar = nullptr;
  QPushButton* btnImprimir = nullptr;
  QPushButton* btnSair = nullptr;

  // Fills the receipt from a credit posting: the professional (looked up),
  // the payer, the amount, what it pays for and its date (today for an
  // invalid one when the field is empty); the focus goes to "Para".
  void Preenche(int AIdProfissional, const QString& APara, Dinheiro AValor, const QString& AReferente,
                const QDate& AData);
  // Leaving "ID Profissional": the professional's data, or the refusal of
  // an unknown id.
  void VerificaProfissional();
  // The checks in order, each stopping on its field with its message; then
  // the document. ASaida is PDF only for tools and tests.
  void Emite(TSaidaDocumento ASaida);
  void btnVisualizarClick() { Emite(TSaidaDocumento::Visualizar); }
  void btnImprimirClick() { Emite(TSaidaDocumento::Imprimir); }
  // The files written by the last PDF output.
  QString UltimoArquivo() const { return prvUltimo; }

 protected:
  void FormShow() override;

 private:
  void Monta();
  void LimpaProfissional();
  void LimpaTudo();
  bool Recusa(QWidget* ACampo, const QString& AMensagem);

  std::unique_ptr<TfReports> prvProprio;
  TfReports& prvReports;
  QString prvUltimo;
};

// The open receipt window, if any.
extern QPointer<TfEmitirReciboPadrao> fEmitirReciboPadrao;

// The report service the receipt window opened from other windows uses;
// the shell sets it once it has one (without it the window opens its own).
void DefineServicoRecibo(TfReports* AReports);
// That service, or null before the shell set one.
TfReports* ServicoRecibo();
// The one receipt window of the program: the open (or kept) one, else a new
// one on that service that goes when it is closed. The menu's command and
// the postings' "Recibo" both use it, so two never stand open at once.
TfEmitirReciboPadrao* JanelaReciboPadrao();
// Opens the receipt filled from a credit posting without waiting, reusing
// the open one; the receipt is dated with the posting's date.
TfEmitirReciboPadrao* AbreReciboTransacao(int AIdProfissional, const QString& APara, Dinheiro AValor,
                                          const QString& AReferente, const QDate& AData);
