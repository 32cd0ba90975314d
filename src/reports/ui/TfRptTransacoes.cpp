/*
 * Cash-transactions list over a professional's period, with no fields beyond the shared ones. Its
 * Executa hands the typed id, the looked-up name, both dates and today's date to ListaTransacoes
 * and returns that call's result.
 */
#include "reports/ui/TfRptTransacoes.h"

#include <QLineEdit>

#include "framework/ktFuncs.h"
#include "framework/ui/TCampoData.h"
#include "reports/TfReports.h"

TfRptTransacoes::TfRptTransacoes(TfReports& AReports, QWidget* AParent, TfDAC* ADac)
    : TfRptPeriodo(AReports, AParent, ADac) {
  setObjectName(QStringLiteral("fRptTransacoes"));
  setWindowTitle(QStringLiteral("TRANSAÇÕES"));
  HelpContextJanela = 330;
}

QString TfRptTransacoes::Prefixo() const { return QStringLiteral("Lista_Transações_"); }

QString TfRptTransacoes::Executa(const QString& AArquivo, const QString& AFormato, bool ADialogar, int ACopias) {
  return Reports().ListaTransacoes(IdProfissional(), edNoProfissional->text(), edDtInicial->Data(),
                                   edDtFinal->Data(), QDate::currentDate(), AArquivo, AFormato, ADialogar, ACopias);
}
