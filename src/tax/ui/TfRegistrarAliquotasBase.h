#pragma once
// The common frame of the rate-table registers: one table version at a time,
// chosen by month and year (the version in force on the first day of that
// month), created, altered or deleted as a whole through the rate-table
// module, each write one command of the window's own connection; a failure
// changes nothing and the window keeps what the user typed.
#include <QDate>
#include <QString>
#include <functional>
#include <memory>

#include "data/TabelasAliquotas.h"
#include "data/TfxDAC.h"
#include "framework/ui/TCampoNumerico.h"
#include "framework/ui/TfzForm.h"

class QGroupBox;
class QLineEdit;
class QSpinBox;
class QToolButton;
class QVBoxLayout;

// Whether the preferences turn internet access off ("Desabilitar Acesso"
// of section "Internet"), and the message that says so.
bool AcessoInternetDesabilitado();
QString TextoAcessoDesabilitado();

class TfRegistrarAliquotasBase : public TfzFormBar {
  Q_OBJECT
 public:
  ~TfRegistrarAliquotasBase() override;

  bool EmEdicao() const override { return !prvOperacao.isEmpty(); }
  // "I" while creating a version, "A" while altering one, empty otherwise.
  const QString& Operacao() const { return prvOperacao; }
  int MesBase() const { return prvMmBase; }
  int AnoBase() const { return prvAaBase; }
  // The version shown; invalid when there is none.
  QDate VersaoMostrada() const { return prvVersao; }

  // The commands of the toolbar.
  void Atualizar();
  void Incluir();
  void Alterar();
  // False when the save was refused or failed (the window stays in edit).
  bool Salvar();
  void Excluir();
  void Cancelar();
  void AbrirLink();

  // Opens an address with the desktop; a test replaces it.
  std::function<bool(const QString&)> AbreEndereco;

  QToolButton* btnIncluir = nullptr;
  QToolButton* btnAlterar = nullptr;
  QToolButton* btnExcluir = nullptr;
  QToolButton* btnSalvar = nullptr;
  QToolButton* btnCancelar = nullptr;
  QToolButton* btnAtualizar = nullptr;
  QSpinBox* edtMes = nullptr;
  QSpinBox* edtAno = nullptr;
  QLineEdit* edtUltimaReferencia = nullptr;
  QLineEdit* edtLink = nullptr;
  QToolButton* btnLink = nullptr;

 protected:
  TfRegistrarAliquotasBase(std::unique_ptr<TfxDAC> ADac, QWidget* AParent);
  // Builds the window; the subclass constructor calls it once its
  // own value groups exist (they go between "Referência" and "Referências").
  void Monta(const QList<QWidget*>& AGrupos);

  TfxDAC& Dac() { return *prvDac; }

  // The table of the versions.
  virtual TTabelaAliquotas Tabela() const = 0;
  // The preference of section "Operacional" with the official page, and its
  // default.
  virtual QString ChaveLink() const = 0;
  virtual QString LinkPadrao() const = 0;
  virtual QString PerguntaExclusao() const = 0;
  virtual void LimpaCampos() = 0;
  // Fills the fields with the version of ADia.
  virtual void MostraVersao(const QDate& ADia) = 0;
  virtual void DefineEditavel(bool AEditavel) = 0;
  // Whether every field holds a valid value; otherwise warns naming the
  // field and focuses it.
  virtual bool CamposValidos() = 0;
  // Writes the version of ADia as the fields hold it, replacing the one of
  // that date; throws when the write fails (ErroVersaoAliquotas, before
  // anything is written, when the version is implausible).
  virtual void GravaVersao(const QDate& ADia) = 0;
  // The label of a field and its editor, for a refused version.
  virtual QString NomeCampo(TCampoAliquotas ACampo) const = 0;
  virtual QWidget* EditorDe(const TRecusaAliquotas& ARecusa) const = 0;
  // The refusal as the user reads it.
  virtual QString TextoRecusa(const TRecusaAliquotas& ARecusa) const;

  // A field that must be filled (an empty field is never saved as 0) and
  // hold a valid number; otherwise warns naming it and focuses it.
  static bool CampoPreenchido(TCampoNumerico* ACampo, const QString& ARotulo);
  static bool CampoValido(TCampoNumerico* ACampo, const QString& ARotulo);
  virtual QWidget* FocoAlterar() = 0;
  // Called on Incluir and Alterar, after the fields became editable.
  virtual void PreparaEdicao() {}

  void FormShow() override;
  void FormActivate() override;

  // A numeric edit of the window: ADecimais places, read-only while browsing.
  TCampoNumerico* NovoCampo(const QString& ANome, int ADecimais = 2);
  QVBoxLayout* prvCorpo = nullptr;

 private:
  void ModoConsulta();
  void ModoEdicao();
  void MesAnoAlterado();

  std::unique_ptr<TfxDAC> prvDac;
  QString prvOperacao;
  int prvMmBase = 0;
  int prvAaBase = 0;
  QDate prvVersao;
  bool prvCarregando = false;
};
