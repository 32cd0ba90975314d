/*
 * Selects the professional's row in the cash-book window, fills its dates with the whole month and
 * focuses "Apurar", reporting whether the row was found.
 */
#include "summary/ui/LivroCaixaMes.h"

#include <QDate>
#include <QPushButton>

#include "cashbook/ui/TfApurarLivroCaixa.h"
#include "framework/ui/TCampoData.h"

bool PreparaLivroCaixaMes(TfApurarLivroCaixa& J, int AIdProfissional, int AAno, int AMes) {
  const bool achou = J.LocalizaRegistro({QStringLiteral("ID_PROFISSIONAL")}, {QString::number(AIdProfissional)});
  if (achou) J.DBGridDblClick();
  const QDate inicio(AAno, AMes, 1);
  J.edDtInicial->DefineData(inicio);
  // February 2024 gives 01/02/2024 to 29/02/2024.
  J.edDtFinal->DefineData(inicio.addMonths(1).addDays(-1));
  J.btnApurar->setFocus();
  return achou;
}
