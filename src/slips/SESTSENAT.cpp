#include "slips/SESTSENAT.h"
#include "cashbook/Tributos.h"

#include "slips/Historico.h"

#include "cashbook/LivroCaixa.h"
#include "data/TfDAC.h"
#include "framework/ktFuncs.h"
#include "tax/ServicoTributario.h"

namespace {


QString Dois(int AValor) { return QStringLiteral("%1").arg(AValor, 2, 10, QLatin1Char('0')); }
QString Coluna(Dinheiro AValor) { return AValor.Formata().rightJustified(15); }

// A rate of the table in force; the default when empty or zero.
double Aliquota(const QString& ATexto, double APadrao) {
  bool ok = false;
  const double v = QString(ATexto).replace(u',', u'.').trimmed().toDouble(&ok);
  return ok && v > 0 ? v : APadrao;
}

}  // namespace

TApuracaoSESTSENAT TApuradorSESTSENAT::Apura(int AIdProfissional, int AAno, int AMes) {
  if (AMes < 3 || AMes > 12 || AMes % 3 != 0)
    throw Erro(QStringLiteral("Preencha campo \"Mês\" corretamente (3, 6, 9 ou 12)!"));
  TApuracaoSESTSENAT r;
  r.IdProfissional = AIdProfissional;
  r.Ano = AAno;
  r.Mes = AMes;

  const QString cargas = prvDac.RecuperaMapeamento(QStringLiteral("CARGA_PF"), QStringLiteral("RUBRICA")).trimmed();
  const QString passageiros =
      prvDac.RecuperaMapeamento(QStringLiteral("PASSAG_PF"), QStringLiteral("RUBRICA")).trimmed();

  if (!cargas.isEmpty() || !passageiros.isEmpty()) {
    // One pass over the quarter's postings of either account, so a posting
    // whose account both mappings name is counted once (as cargo).
    for (const TBaseLancamento& l :
         TLivroCaixa(prvDac).BasesLancamentos(AIdProfissional, AAno, AMes - 2, AMes, {1}, {cargas, passageiros})) {
      r.BaseCalculo += l.BaseSS;
      (l.Rubrica == cargas ? r.RendimentosCargas : r.RendimentosPassageiros) += l.Valor;
    }
  }

  // The rates of the quarter's last month apply to all three months.
  r.AliquotaSest = Aliquota(Tributos(prvDac).RecuperaSESTSENAT(AAno, AMes, QStringLiteral("ALIQUOTA_SEST")),
                            kAliquotaSestPadrao);
  r.AliquotaSenat = Aliquota(
      Tributos(prvDac).RecuperaSESTSENAT(AAno, AMes, QStringLiteral("ALIQUOTA_SENAT")), kAliquotaSenatPadrao);
  r.Valor = r.BaseCalculo.Percentual(r.AliquotaSest + r.AliquotaSenat);
  return r;
}

void TApuradorSESTSENAT::GravaHistorico(const TApuracaoSESTSENAT& A) {
  GravaHistoricoGuia(prvDac.Attachment(), THistoricoGuia::SESTSENAT, A.IdProfissional, A.Ano, A.Mes,
                     {{"VR_REND_PF", A.RendimentosCargas + A.RendimentosPassageiros},
                      {"VR_BASE", A.BaseCalculo},
                      {"VR_SEST_SENAT", A.Valor},
                      {"ALIQUOTA_SEST", A.AliquotaSest},
                      {"ALIQUOTA_SENAT", A.AliquotaSenat}});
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
  return l;
}
