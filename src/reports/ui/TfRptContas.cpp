/*
 * Chart-of-accounts list window. It has no fields of its own, so the field panel is hidden. Each
 * button first lets the base handler record the format and the dialog choice, then runs the list
 * for today's date under a fixed file name.
 */
#include "reports/ui/TfRptContas.h"

#include <QGroupBox>
#include <QSpinBox>

#include "framework/ktFuncs.h"
#include "reports/TfReports.h"

TfRptContas::TfRptContas(TfReports& AReports, QWidget* AParent) : TfzRptForm(AReports, AParent) {
  setObjectName(QStringLiteral("fRptContas"));
  setWindowTitle(QStringLiteral("CONTAS"));
  HelpContextJanela = 340;
  pnlCampos->hide();
}

void TfRptContas::btnVisualizarClick() {
  TfzRptForm::btnVisualizarClick();
  ExecutaLista(
      [this] { Reports().ListaContas(QDate::currentDate(), QStringLiteral("Lista_Contas"), prvFormato, prvDialogar, edCopias->value()); });
}

void TfRptContas::btnImprimirClick() {
  TfzRptForm::btnImprimirClick();
  ExecutaLista(
      [this] { Reports().ListaContas(QDate::currentDate(), QStringLiteral("Lista_Contas"), prvFormato, prvDialogar, edCopias->value()); });
}
