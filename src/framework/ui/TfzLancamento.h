#pragma once
// The posting window: a record-edit window over one professional's rows of
// a year, with the filter bar (professional and year) and the lookups of the
// professional, person, group and account of a row (id box, search button,
// read-only name; an id left unregistered is refused with the focus back on
// its box). The windows of transactions, RPAs and obligations derive from
// it and lay out their own rows with its builders.
#include "framework/Preferencias.h"
#include "framework/ui/TfzRegistro.h"

#include <QDate>
#include <initializer_list>
#include <memory>

class QFormLayout;
class TCampoData;
class QGroupBox;
class QLineEdit;
class QSpinBox;
class QToolButton;
class TfDAC;

class TfzLancamento : public TfzRegistro {
  Q_OBJECT
 public:
  ~TfzLancamento() override;

  TfDAC* fdm = nullptr;

  // Filter bar: the professional and the year of the rows listed.
  QLineEdit* edFiltroProfissional = nullptr;
  QToolButton* btnFiltroProfissional = nullptr;
  QLineEdit* edFiltroNoProfissional = nullptr;
  // 0 (shown empty) lists every year.
  QSpinBox* edFiltroAno = nullptr;

  QGroupBox* grpRegistro = nullptr;
  QLineEdit* edIdProfissional = nullptr;
  QToolButton* btnPesquisaProfissional = nullptr;
  QLineEdit* edNoProfissional = nullptr;
  QLineEdit* edIdPessoa = nullptr;
  QToolButton* btnPesquisaPessoa = nullptr;
  QLineEdit* edNoPessoa = nullptr;
  QLineEdit* edIdGrupo = nullptr;
  // Null where the group is not chosen from a list.
  QToolButton* btnPesquisaGrupo = nullptr;
  QLineEdit* edDeGrupo = nullptr;
  QLineEdit* edIdConta = nullptr;
  QToolButton* btnPesquisaConta = nullptr;
  QLineEdit* edDeConta = nullptr;

  // Lookups of the typed ids into their name boxes; false (with the message
  // shown and the focus back on the field) when the id is not registered.
  bool VerificaProfissional();
  bool VerificaPessoa();
  bool VerificaGrupo();
  bool VerificaConta();
  bool VerificaFiltroProfissional();
  // Lists the filter's professional (and year); every row without one.
  void AplicaFiltro();

 protected:
  // The window owns ADac.
  TfzLancamento(std::unique_ptr<TfDAC> ADac, QWidget* AParent);

  // The filter bar; a change of professional or year calls FiltroMudou.
  void MontaFiltro();
  // What a change of the filter does: list again.
  virtual void FiltroMudou() { AplicaFiltro(); }

  // The record's group box and its form, where the builders below add rows.
  QFormLayout* MontaRegistro();
  // A control bound to its field (when ACampo is given), named and captioned
  // for the messages.
  void Vincula(QWidget* AControle, const QString& ANome, const QString& ARotulo, const QString& ACampo, int ATag = 0);
  QLineEdit* CampoId(const QString& ANome, const QString& ARotulo, const QString& ACampo, int ATag = 0);
  // A read-only name box bound to its field, out of the tab order.
  QLineEdit* CampoNome(const QString& ANome, const QString& ACampo);
  // One form row of controls side by side; name boxes take the spare width.
  void Linha(const QString& ARotulo, std::initializer_list<QWidget*> AControles);
  static QToolButton* BotaoPesquisa(QWidget* APai, const QString& ANome);

  // The lookup rows, each checked when its id is left while editing. ATag
  // is the id's validation tag (-1: required). AGruposPesquisa limits the
  // group's pick list (" and ID_GRUPO in (...) "); without APesquisa the
  // group has no search button.
  void MontaProfissional(int ATag = 0);
  void MontaPessoa(int ATag = 0);
  void MontaGrupo(int ATag = 0, bool APesquisa = true, const QString& AGruposPesquisa = {});
  void MontaConta(int ATag = 0);

  // After the account's lookup: AOk when it is registered (or empty).
  virtual void ContaVerificada(bool AOk) { Q_UNUSED(AOk); }
  // The account's rubric into ARubrica; cleared when the account is empty or
  // unknown. True when a rubric is shown.
  bool MostraRubricaConta(QLineEdit* ARubrica, bool AOk);
  // The integer a typed id holds (0 for none).
  static int Inteiro(const QString& ATexto);
  // A new row starts with the filter's professional.
  void ProfissionalDoFiltro();
  // "Repetir Inclusão": the next new row keeps the professional and the date
  // of the row just saved (a pile of last month's receipts stays in that
  // month), and the person's box takes the focus.
  struct TRepeticao {
    QString IdProfissional, NoProfissional;
    QDate Data;
  };
  TRepeticao Repeticao(const TCampoData* AData) const;
  void RepeteDados(const TRepeticao& ADados, TCampoData* AData);
  // Atualizar of a posting list: the last professional and year stored (of
  // AAno's list) fill the filter boxes left empty, the list is filtered and
  // the filter used is stored.
  void AtualizaComFiltroGuardado(AnoFiltro AAno);

  // The filter's year is this year; the filter takes the focus.
  void FormShow() override;

 private:
  // Runs AVerifica when AEdit is left while a row is edited.
  void VerificaAoSair(QLineEdit* AEdit, bool (TfzLancamento::*AVerifica)());

  QFormLayout* prvForm = nullptr;
  bool prvVerificando = false;
};
