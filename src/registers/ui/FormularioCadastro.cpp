/*
 * Builds the controls of a register window's detail form. Each group gets a form layout on its
 * page. Each control is created in a group, then named, labelled, tagged and bound through
 * Posiciona to a field of the owning TfzRegistro. Two free helpers give a read-only display field
 * and the data module a dialog works through.
 */
#include "registers/ui/FormularioCadastro.h"

#include "data/TfDAC.h"
#include "framework/ui/TCampoNumerico.h"
#include "framework/ui/TCampoTelefone.h"
#include "framework/ui/TCampoData.h"
#include "framework/ui/TfzRegistro.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>

QGroupBox* TFormularioCadastro::Grupo(QWidget* APagina, const QString& ANome, const QString& ATitulo) const {
  auto* g = new QGroupBox(ATitulo, APagina);
  g->setObjectName(ANome);
  new QFormLayout(g);
  // APagina must already have a layout; the group is placed after whatever that layout holds.
  APagina->layout()->addWidget(g);
  return g;
}

QLineEdit* TFormularioCadastro::Edit(QGroupBox* AGrupo, const QString& ANome, const QString& ARotulo,
                                     const QString& ACampo, const QString& AMascara, int ATag) const {
  const QString tipo = AMascara.trimmed().toUpper();
  // The mask kind is compared trimmed and upper-cased, so " fone9" also gives a telephone field;
  // Posiciona still receives the mask as written.
  QLineEdit* e = tipo == u"FONE" || tipo == u"FONE9" ? new TCampoTelefone(AGrupo) : new QLineEdit(AGrupo);
  Posiciona(AGrupo, e, ANome, ARotulo, ACampo, AMascara, ATag);
  return e;
}

TCampoNumerico* TFormularioCadastro::Numero(QGroupBox* AGrupo, const QString& ANome, const QString& ARotulo,
                                            const QString& ACampo, int ATag) const {
  auto* e = new TCampoNumerico(AGrupo);
  Posiciona(AGrupo, e, ANome, ARotulo, ACampo, QString(), ATag);
  return e;
}

TCampoData* TFormularioCadastro::Data(QGroupBox* AGrupo, const QString& ANome, const QString& ARotulo,
                                      const QString& ACampo, int ATag) const {
  auto* d = new TCampoData(AGrupo);
  Posiciona(AGrupo, d, ANome, ARotulo, ACampo, QString(), ATag);
  return d;
}

QComboBox* TFormularioCadastro::Combo(QGroupBox* AGrupo, const QString& ANome, const QString& ARotulo,
                                      const QString& ACampo, int ATag) const {
  auto* c = new QComboBox(AGrupo);
  Posiciona(AGrupo, c, ANome, ARotulo, ACampo, QString(), ATag);
  return c;
}

void TFormularioCadastro::Posiciona(QGroupBox* AGrupo, QWidget* AControle, const QString& ANome, const QString& ARotulo,
                                    const QString& ACampo, const QString& AMascara, int ATag) const {
  AControle->setObjectName(ANome);
  AControle->setProperty("tag", ATag);
  AControle->setToolTip(ARotulo);
  // Messages name the field as the form shows it.
  AControle->setProperty("rotulo", ARotulo);
  // The cast relies on AGrupo's layout being the QFormLayout that Grupo installs.
  static_cast<QFormLayout*>(AGrupo->layout())->addRow(ARotulo, AControle);
  // The binding comes last, after the control is named and placed.
  prvJanela->VinculaCampo(AControle, ACampo, AMascara);
}

QLineEdit* CampoSomenteLeitura(QWidget* APai, const QString& ANome) {
  auto* e = new QLineEdit(APai);
  e->setObjectName(ANome);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}

TfDAC* ModuloDadosDialogo(TfDAC* ADac, std::unique_ptr<TfDAC>& AProprio) {
  if (ADac) return ADac;
  // Replaces whatever AProprio held; the pointer returned lives only as long as AProprio keeps the
  // module.
  AProprio = std::make_unique<TfDAC>();
  return AProprio.get();
}
