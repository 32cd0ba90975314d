#include "slips/SESTSENAT.h"

#include "slips/Historico.h"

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
    FbResultSet rs = prvDac.Attachment().Abre(
        prvDac.Transacao(FbTipoTransacao::Leitura),
        QStringLiteral("select T.RUBRICA, T.VALOR, T.VR_BASE_SS, C.PERCENTUAL_INSS from TRANSACAO T "
                       "left join CONTA C on C.ID_GRUPO = T.ID_GRUPO and C.ID_CONTA = T.ID_CONTA "
                       "where T.ID_PROFISSIONAL = ? and T.ID_GRUPO = 1 and T.ANO = ? and T.MES in (?, ?, ?) "
                       "and T.RUBRICA in (?, ?)"),
        {AIdProfissional, AAno, AMes - 2, AMes - 1, AMes, cargas, passageiros});
    while (rs.Next()) {
      const QString rubrica = rs.Valor(0).toString().trimmed();
      const Dinheiro valor = Dinheiro::DeReais(rs.Valor(1).toDouble());
      const QVariant base = rs.Valor(2);
      const QVariant percentual = rs.Valor(3);
      // A posting without its stored base counts at its account's percentage.
      r.BaseCalculo += base.isValid() && !base.isNull()
                           ? Dinheiro::DeReais(base.toDouble())
                           : valor.Percentual(percentual.isValid() && !percentual.isNull() ? percentual.toDouble()
                                                                                            : 100.0);
      (rubrica == cargas ? r.RendimentosCargas : r.RendimentosPassageiros) += valor;
    }
  }

  // The rates of the quarter's last month apply to all three months.
  r.AliquotaSest = Aliquota(prvDac.Tributos().RecuperaSESTSENAT(AAno, AMes, QStringLiteral("ALIQUOTA_SEST")),
                            kAliquotaSestPadrao);
  r.AliquotaSenat = Aliquota(
      prvDac.Tributos().RecuperaSESTSENAT(AAno, AMes, QStringLiteral("ALIQUOTA_SENAT")), kAliquotaSenatPadrao);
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
