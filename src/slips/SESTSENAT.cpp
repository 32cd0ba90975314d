/*
 * Computes a professional's SEST/SENAT contributions. Mes reads the cargo and passenger account
 * mappings, sums one month's postings of those accounts and applies that month's rates. Apura
 * validates the quarter, calls Mes for its three months and adds them up. Texto turns a finished
 * TApuracaoSESTSENAT into fixed-width report lines.
 */
#include "slips/SESTSENAT.h"
#include "cashbook/Tributos.h"

#include "cashbook/LivroCaixa.h"
#include "data/TfDAC.h"
#include "framework/ktFuncs.h"
#include "tax/ServicoTributario.h"

namespace {


// Zero-pads to two digits, e.g. 3 gives "03".
QString Dois(int AValor) { return QStringLiteral("%1").arg(AValor, 2, 10, QLatin1Char('0')); }
QString Coluna(Dinheiro AValor) { return AValor.Formata().rightJustified(15); }

// A rate of the table in force; the default when empty or zero.
double Aliquota(const QString& ATexto, double APadrao) {
  bool ok = false;
  // Accepts a decimal comma, so "1,5" becomes 1.5. Blank, unparsable, zero or negative text falls
  // back to APadrao, e.g. 1.5 for SEST.
  const double v = QString(ATexto).replace(u',', u'.').trimmed().toDouble(&ok);
  return ok && v > 0 ? v : APadrao;
}

}  // namespace

TMesSESTSENAT TApuradorSESTSENAT::Mes(int AIdProfissional, int AAno, int AMes) {
  TMesSESTSENAT m;
  m.Ano = AAno;
  m.Mes = AMes;
  const QString cargas = prvDac.RecuperaMapeamento(QStringLiteral("CARGA_PF"), QStringLiteral("RUBRICA")).trimmed();
  const QString passageiros =
      prvDac.RecuperaMapeamento(QStringLiteral("PASSAG_PF"), QStringLiteral("RUBRICA")).trimmed();

  // With neither mapping set, no posting is read and base and income stay zero, but the rates are
  // still looked up and Valor comes out zero.
  if (!cargas.isEmpty() || !passageiros.isEmpty()) {
    // One pass over the month's postings of either account, so a posting
    // whose account both mappings name is counted once (as cargo).
    for (const TBaseLancamento& l :
         TLivroCaixa(prvDac).BasesLancamentos(AIdProfissional, AAno, AMes, AMes, {1}, {cargas, passageiros})) {
      // Every posting adds its base. Its gross value goes to cargo when its account equals the
      // cargo mapping, and to passengers otherwise.
      m.BaseCalculo += l.BaseSS;
      (l.Rubrica == cargas ? m.RendimentosCargas : m.RendimentosPassageiros) += l.Valor;
    }
  }

  m.AliquotaSest = Aliquota(Tributos(prvDac).RecuperaSESTSENAT(AAno, AMes, QStringLiteral("ALIQUOTA_SEST")),
                            kAliquotaSestPadrao);
  m.AliquotaSenat = Aliquota(
      Tributos(prvDac).RecuperaSESTSENAT(AAno, AMes, QStringLiteral("ALIQUOTA_SENAT")), kAliquotaSenatPadrao);
  // Both rates are summed before one percentage is taken: a base of 1,000.00 at 1.5 + 1.0 gives
  // 2.5 %, i.e. 25.00.
  m.Valor = m.BaseCalculo.Percentual(m.AliquotaSest + m.AliquotaSenat);
  return m;
}

TApuracaoSESTSENAT TApuradorSESTSENAT::Apura(int AIdProfissional, int AAno, int AMes) {
  if (AMes < 3 || AMes > 12 || AMes % 3 != 0)
    throw Erro(QStringLiteral("Preencha campo \"Mês\" corretamente (3, 6, 9 ou 12)!"));
  TApuracaoSESTSENAT r;
  r.IdProfissional = AIdProfissional;
  r.Ano = AAno;
  r.Mes = AMes;
  // AMes 6 runs months 4, 5 and 6. Each month keeps its own rates, and the quarter's Valor is the
  // sum of the three monthly values already rounded to the cent, not a rate applied to the summed
  // base.
  for (int mes = AMes - 2; mes <= AMes; ++mes) {
    const TMesSESTSENAT m = Mes(AIdProfissional, AAno, mes);
    r.Meses << m;
    r.RendimentosCargas += m.RendimentosCargas;
    r.RendimentosPassageiros += m.RendimentosPassageiros;
    r.BaseCalculo += m.BaseCalculo;
    r.Valor += m.Valor;
  }
  return r;
}

QStringList TApuradorSESTSENAT::Texto(const TApuracaoSESTSENAT& A, const QString& ANome, const QString& AOcupacao) {
  QStringList l;
  l << QStringLiteral("PROFISSIONAL: ") + QString::number(A.IdProfissional) + QStringLiteral(" - ") +
           AjustaTexto(ANome, 60);
  l << QStringLiteral("Ocupação:     ") + AjustaTexto(AOcupacao, 40);
  l << QStringLiteral("Referência:   ") + Dois(A.Mes) + u'/' + QString::number(A.Ano);
  l << QString();
  l << QStringLiteral("- Base de Cálculo:          ") + Coluna(A.BaseCalculo);
  l << QStringLiteral("- Valor SEST-SENAT:         ") + Coluna(A.Valor);
  l << QString();
  l << QStringLiteral("Síntese:                    ");
  l << QStringLiteral("- Transporte de Cargas:     ") + Coluna(A.RendimentosCargas);
  l << QStringLiteral("- Transporte de Passageiros:") + Coluna(A.RendimentosPassageiros);
  l << QStringLiteral("- Total:                    ") + Coluna(A.RendimentosCargas + A.RendimentosPassageiros);
  l << QString();
  l << QStringLiteral("Mês a mês (recolhido com a GPS do mês, campo 9):");
  for (const TMesSESTSENAT& m : A.Meses)
    l << QStringLiteral("- %1/%2 base ").arg(Dois(m.Mes), QString::number(m.Ano)) + Coluna(m.BaseCalculo) +
             QStringLiteral("  SEST %1% + SENAT %2%  ").arg(FormataArredondado(m.AliquotaSest, 2),
                                                            FormataArredondado(m.AliquotaSenat, 2)) +
             Coluna(m.Valor);
  l << QString();
  return l;
}
