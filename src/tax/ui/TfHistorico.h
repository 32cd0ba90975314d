#pragma once
// The contribution histories: read-only lists of the rows that the GPS, DARF
// and SEST/SENAT computations keep per professional and reference month,
// filtered by professional and reference year (both bound as parameters).
#include "framework/ui/TfzPesquisa.h"

#include <QPointer>
#include <memory>

class QLineEdit;
class QSpinBox;
class QToolButton;
class TfDAC;

class TfHistorico : public TfzPesquisa {
  Q_OBJECT
 public:
  ~TfHistorico() override;

  TfDAC* fdm = nullptr;
  QLineEdit* edIdProfissional = nullptr;
  QToolButton* btnProfissional = nullptr;
  QLineEdit* edNoProfissional = nullptr;
  QSpinBox* edAno = nullptr;

  // The list's own refresh, then the stored filter fills the empty boxes
  // and the list is reopened with the filter of both boxes, which is stored
  // again.
  void btnRefreshClick() override;
  void DBGridDblClick() override;
  // The name of the typed professional into the box beside it; false (with
  // a warning and the focus back) when he is not registered.
  bool VerificaProfissional();

 protected:
  // ADataSet: the history's dataset; ACampos: the columns shown, in order.
  TfHistorico(std::unique_ptr<TfDAC> ADac, const QString& ANome, const QString& ATitulo, int AAjuda,
              const QString& ADataSet, const QStringList& ACampos, QWidget* AParent);
  void FormShow() override;

 private:
  void Monta();
  bool prvVerificando = false;
};

// "Histórico Previdência Social": the GPS rows (H_GPS).
class TfHistPrevidenciaSocial : public TfHistorico {
  Q_OBJECT
 public:
  explicit TfHistPrevidenciaSocial(QWidget* AParent = nullptr);
  explicit TfHistPrevidenciaSocial(std::unique_ptr<TfDAC> ADac, QWidget* AParent = nullptr);
};

// "Histórico Imposto de Renda": the DARF rows (H_IR).
class TfHistImpostoRenda : public TfHistorico {
  Q_OBJECT
 public:
  explicit TfHistImpostoRenda(QWidget* AParent = nullptr);
  explicit TfHistImpostoRenda(std::unique_ptr<TfDAC> ADac, QWidget* AParent = nullptr);
};

// "Histórico SEST-SENAT": the SEST/SENAT rows (H_SEST_SENAT).
class TfHistSESTSENAT : public TfHistorico {
  Q_OBJECT
 public:
  explicit TfHistSESTSENAT(QWidget* AParent = nullptr);
  explicit TfHistSESTSENAT(std::unique_ptr<TfDAC> ADac, QWidget* AParent = nullptr);
};
