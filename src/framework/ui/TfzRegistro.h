#pragma once
// The record-edit window: the list window plus the edit cycle of one table's
// rows (Incluir, Alterar, Excluir, Salvar, Cancelar, Repetir Inclusão). The
// detail controls are bound to the dataset's fields; a save writes the row in
// the window's update transaction and commits it as its last step.
#include "framework/ui/TfzPesquisa.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class FbError;
class TfxQuery;

class TfzRegistro : public TfzPesquisa {
  Q_OBJECT
 public:
  explicit TfzRegistro(QWidget* AParent = nullptr);

  QToolButton* btnIncluir = nullptr;
  QToolButton* btnAlterar = nullptr;
  QToolButton* btnExcluir = nullptr;
  QToolButton* btnSalvar = nullptr;
  QToolButton* btnCancelar = nullptr;
  QToolButton* btnRepeatInsert = nullptr;

  // Key fields of the table, ";"-separated (GetKeyNames).
  QString KeyNames;
  // "I" inserting, "A" altering, "E" deleting, empty while browsing.
  QString CurrentOperation;
  // Key values of the row that was current when edit mode began.
  QStringList QueryBookmark;

  // Binds a detail control (line edit, combo box, plain-text edit, spin box,
  // date edit) to a field of the dataset. AMascara names the kind of an edit
  // mask (CPF, CNPJ, CEP, FONE...): the control shows the mask and the field
  // stores the digits.
  void VinculaCampo(QWidget* AControle, const QString& ACampo, const QString& AMascara = {});
  QWidget* ControleCampo(const QString& ACampo) const;
  // The value a bound control shows, and setting it.
  QString TextoCampo(const QString& ACampo) const;
  void DefineTextoCampo(const QString& ACampo, const QString& ATexto);
  // A value written with the row for a field that has no control.
  void DefineValorCampo(const QString& ACampo, const QVariant& AValor) { prvExtras.insert(ACampo.toUpper(), AValor); }
  // A control that stays read-only in edit mode (generated keys).
  void DefineSomenteLeitura(QWidget* AControle, bool ASim);
  // New rows take max(ACampo) + 1 of ATabela, read in the update
  // transaction of the save; when another user takes that number first the
  // save takes the next one.
  void DefineChaveAutomatica(const QString& ACampo, const QString& ATabela);

  bool EmEdicao() const override { return CurrentOperation == u"I" || CurrentOperation == u"A"; }
  bool RepeteInclusao() const { return prvRepetir; }

  virtual void ModoEdicao();
  virtual void ModoConsulta();
  virtual void RestauraConsulta();
  // Validation pass over the bound controls directly inside AContainer;
  // ATab is made current before a failing control takes the focus. True
  // when a field failed.
  virtual bool DataValidateControl(QWidget* AContainer, QWidget* ATab = nullptr);

  // The edit commands; a subclass that replaces one calls the inherited one.
  virtual void btnIncluirClick();
  virtual void btnAlterarClick();
  virtual void btnExcluirClick();
  // Writes and commits; true when saved. A failure rolls back, shows the
  // error and keeps the window in edit mode with the user's input.
  virtual bool btnSalvarClick();
  virtual void btnCancelarClick();
  void btnRepeatInsertClick();
  void DBGridDblClick() override;

  // For a caller that saves more than this row in one transaction: writes
  // the row in the update transaction without starting, committing or
  // rolling back anything and returns its key values. Errors are thrown
  // (FbError, or std::runtime_error for a value that does not convert); the
  // caller rolls back. After the caller's commit, ConcluiGravacao returns the
  // window to browse mode on the saved row.
  QStringList GravaRegistro();
  void ConcluiGravacao(const QStringList& AChaves);

  // The message of a database error and showing it.
  static QString TextoErroBanco(const FbError& AErro);
  static void MostraErroBanco(const FbError& AErro);

 protected:
  void TeclaEsc() override;
  void LinhaMudou() override;
  void FormShow() override;

 private:
  QStringList CamposChave() const;
  QString ChaveQualificada(const QString& ACampo) const;
  QStringList ChavesLinhaAtual() const;
  // The controls' values converted to the fields' types; false (with the
  // message shown) when one does not convert.
  bool LeControles(QMap<QString, QVariant>& AValores, QString* AErro);
  void EscreveRegistro(const QMap<QString, QVariant>& AValores);
  std::unique_ptr<TfxQuery> AbreLinha(const QStringList& AChaves);
  void MostraRegistro();
  void HabilitaControles(bool AEdicao);
  void DefineEstado(QToolButton* ABotao, bool AHabilitado);
  QString Rotulo(const QString& ACampo) const;

  QList<QWidget*> prvControles;
  QMap<QString, QVariant> prvExtras;
  QString prvCampoAuto, prvTabelaAuto;
  bool prvRepetir = false;
};
