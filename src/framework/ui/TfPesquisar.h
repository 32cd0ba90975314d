#pragma once
// The pick dialogs: a list window shown modally from which the user picks
// one row with a double click (or Enter on the grid). Closing it in any other
// way, or with an empty list, is no choice: LastKey is then 27.
#include "framework/ui/TfzPesquisa.h"

#include <QVariant>

class TfDAC;

class TfPesquisarDialogo : public TfzPesquisa {
  Q_OBJECT
 public:
  // ADac: the data module to read from; without one the dialog opens its own.
  TfPesquisarDialogo(const QString& ACaption, const QString& ADataSet, const QString& AOrdem,
                     const QStringList& AVisiveis, QWidget* AParent, TfDAC* ADac);
  ~TfPesquisarDialogo() override;

  // Extra condition beginning with " and ", its values bound to its "?".
  void AddWhere(const QString& ACondicao, const QVariantList& AParams = {});
  // The chosen row's field; invalid when nothing was chosen.
  QVariant Escolha(const QString& ACampo) const;

  TfDAC* fdm = nullptr;

 protected:
  void closeEvent(QCloseEvent* AEvento) override;
  void keyPressEvent(QKeyEvent* AEvento) override;
};

class TfPesquisarProfissional : public TfPesquisarDialogo {
  Q_OBJECT
 public:
  explicit TfPesquisarProfissional(QWidget* AParent = nullptr, TfDAC* ADac = nullptr);
};

class TfPesquisarPessoa : public TfPesquisarDialogo {
  Q_OBJECT
 public:
  explicit TfPesquisarPessoa(QWidget* AParent = nullptr, TfDAC* ADac = nullptr);
};

class TfPesquisarGrupo : public TfPesquisarDialogo {
  Q_OBJECT
 public:
  explicit TfPesquisarGrupo(QWidget* AParent = nullptr, TfDAC* ADac = nullptr);
};

class TfPesquisarConta : public TfPesquisarDialogo {
  Q_OBJECT
 public:
  explicit TfPesquisarConta(QWidget* AParent = nullptr, TfDAC* ADac = nullptr);
};

class TfPesquisarMunicipio : public TfPesquisarDialogo {
  Q_OBJECT
 public:
  explicit TfPesquisarMunicipio(QWidget* AParent = nullptr, TfDAC* ADac = nullptr);
};
