/*
 * Obligations list over a professional's period, adding two radio buttons to the shared period
 * fields. The period base validates the fields, builds the file name from Prefixo and then calls
 * Executa, which picks the report call from the radio choice.
 */
#include "reports/ui/TfRptObrigacoes.h"

#include <QLineEdit>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "framework/ktFuncs.h"
#include "framework/ui/TCampoData.h"
#include "reports/TfReports.h"

TfRptObrigacoes::TfRptObrigacoes(TfReports& AReports, QWidget* AParent, TfDAC* ADac)
    : TfRptPeriodo(AReports, AParent, ADac) {
  setObjectName(QStringLiteral("fRptObrigacoes"));
  setWindowTitle(QStringLiteral("OBRIGAÇÕES"));
  HelpContextJanela = 320;
  rbVencimento = new QRadioButton(QStringLiteral("Considerar data de vencimento para o período"), pnlCampos);
  rbPagamento = new QRadioButton(QStringLiteral("Considerar data de pagamento para o período"), pnlCampos);
  rbVencimento->setObjectName(QStringLiteral("rbVencimento"));
  rbPagamento->setObjectName(QStringLiteral("rbPagamento"));
  // Due date starts checked, so a window left untouched lists by due date.
  rbVencimento->setChecked(true);
  lyCampos->addWidget(rbVencimento);
  lyCampos->addWidget(rbPagamento);
}

QString TfRptObrigacoes::Prefixo() const { return QStringLiteral("Lista_Obrigações_"); }

QString TfRptObrigacoes::Executa(const QString& AArquivo, const QString& AFormato, bool ADialogar, int ACopias) {
  const int id = IdProfissional();
  const QString nome = edNoProfissional->text();
  // A checked due-date button goes to ListaObrigacoes, otherwise the call goes to
  // ListaObrigacoes2. Both get the same arguments, including today's date, and Executa returns
  // that call's result.
  if (rbVencimento->isChecked())
    return Reports().ListaObrigacoes(id, nome, edDtInicial->Data(), edDtFinal->Data(), QDate::currentDate(), AArquivo, AFormato, ADialogar,
                                     ACopias);
  return Reports().ListaObrigacoes2(id, nome, edDtInicial->Data(), edDtFinal->Data(), QDate::currentDate(), AArquivo, AFormato, ADialogar,
                                    ACopias);
}
