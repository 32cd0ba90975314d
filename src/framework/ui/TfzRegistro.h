#pragma once
// The record-edit window: the list window plus the edit cycle of one table's
// rows (Incluir, Alterar, Excluir, Salvar, Cancelar, Repetir Inclusão). The
// detail controls are bound to the dataset's fields; a save writes the row in
// the window's update transaction and commits it as its last step.
#include "data/RegistroTabela.h"
#include "framework/ui/TfzPesquisa.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class FbError;
struct FbColuna;
class QMenuBar;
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
  // The window's menu bar, holding the "Cadastro" menu (mnuOpcoes).
  QMenuBar* MainMenu = nullptr;
  // The record navigator beside the search box: first, previous, next and
  // last row of the list; disabled while editing.
  QWidget* RzDBNavigator = nullptr;
  QToolButton* btnPrimeiro = nullptr;
  QToolButton* btnAnterior = nullptr;
  QToolButton* btnPosterior = nullptr;
  QToolButton* btnUltimo = nullptr;

  // Key fields of the table, ";"-separated (GetKeyNames).
  QString KeyNames;
  // "I" inserting, "A" altering, "E" deleting, empty while browsing.
  QString CurrentOperation;
  // Key values of the row that was current when edit mode began.
  QStringList QueryBookmark;

  // Binds a detail control (line edit, combo box, plain-text edit, spin box,
  // date edit) to a field of the dataset. AMascara names the kind of an edit
  // mask (CPF, CNPJ, CEP...): the control shows the mask, is wide enough for
  // it, and the field stores the digits; a TCampoTelefone lays out its own
  // digits. An amount or rate is bound through a TCampoNumerico. Once the
  // dataset is open, a text edit takes at most its column's length.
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
  // Validation pass over the bound controls directly inside AContainer: a
  // value its column cannot hold (a number out of range, a text that is no
  // number or date) whatever the control's rule, then the rule of tags -1
  // and -2. A failing control's tab is brought to the front (ATab is kept
  // for the callers; the control's own tabs are found), the message names
  // the field by its caption on screen, and the control takes the focus.
  // True when a field failed.
  virtual bool DataValidateControl(QWidget* AContainer, QWidget* ATab = nullptr);

  // The caption a bound control has on screen: its "rotulo" property, else
  // its label in a form layout; empty when it has none.
  static QString RotuloTela(const QWidget* AControle);

  // The edit commands; a subclass that replaces one calls the inherited one.
  virtual void btnIncluirClick();
  virtual void btnAlterarClick();
  virtual void btnExcluirClick();
  // Writes and commits; true when saved. A failure rolls back, shows the
  // error and keeps the window in edit mode with the user's input. An alter
  // writes only the fields the user changed, and only while the row still
  // holds the values read when the edit began; a row another user changed
  // meanwhile is refused with TextoRegistroAlterado().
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

  // The message of a database error (the program's one table, TextoErro.h)
  // and showing it with the engine's own text behind "Detalhes".
  static QString TextoErroBanco(const FbError& AErro);
  static void MostraErroBanco(const FbError& AErro);
  // Refusals of a save whose row another user changed or deleted.
  static QString TextoRegistroAlterado();
  static QString TextoRegistroExcluido();

  // The navigator's moves; nothing happens while editing.
  enum class Movimento { Primeiro, Anterior, Posterior, Ultimo };
  void Navega(Movimento AMovimento);

 protected:
  void TeclaEsc() override;
  void LinhaMudou() override;
  // While editing, the first field the user may type in.
  QWidget* CampoFoco() override;
  void FormShow() override;

 private:
  QStringList CamposChave() const;
  QString ChaveQualificada(const QString& ACampo) const;
  QStringList ChavesLinhaAtual() const;
  // The controls' values converted to the fields' types; false (with the
  // message shown) when one does not convert.
  bool LeControles(QMap<QString, QVariant>& AValores, QString* AErro);
  void EscreveRegistro(const QMap<QString, QVariant>& AValores);
  // The table, select text and key columns of the rows this window edits.
  TRegistroTabela Registro() const;
  // The row of AChaves read through the transaction ATrans.
  std::unique_ptr<TfxQuery> AbreLinha(const QStringList& AChaves, FbTipoTransacao ATrans = FbTipoTransacao::Atualizacao);
  // The texts the bound controls show, by field.
  QHash<QString, QString> TextosControles() const;
  void MontaMenuNavegador();
  void AtualizaNavegador();
  // The control's value converted to the column's type (null when empty);
  // false when it does not convert.
  bool ValorControle(QWidget* AControle, const FbColuna& AColuna, QVariant& AValor) const;
  // Brings to the front every tab that holds the control.
  void MostraControle(QWidget* AControle);
  // Text edits take at most their columns' lengths (open dataset needed).
  void LimitaTextos();
  void MostraRegistro();
  void HabilitaControles(bool AEdicao);
  void DefineEstado(QToolButton* ABotao, bool AHabilitado);
  QString Rotulo(const QString& ACampo) const;

  QList<QWidget*> prvControles;
  QMap<QString, QVariant> prvExtras;
  QString prvCampoAuto, prvTabelaAuto;
  bool prvRepetir = false;
  // The row as stored when the current alter began, what the controls
  // showed then and the values set by code then.
  QVector<QVariant> prvOriginal;
  QHash<QString, QString> prvTextosIniciais;
  QMap<QString, QVariant> prvExtrasIniciais;
};
