/*
 * Computes the self-employed professional's GPS for one month or a quarter and formats and records
 * the result. Apura validates the entry, then calls Mes for each month of the period. Mes reads
 * the month's INSS table, the bases from the postings (Bases) and the SEST/SENAT, and picks the
 * base the professional contributes on. Unless the plan is simplified, ValorAnterior then adds
 * what earlier months left below the minimum, and Apura decides whether the slip is paid or
 * carried and sets its due date. BasesAno yields the same bases for a whole year from grouped
 * reads, and GravaHistorico and Resumo take a finished TApuracaoGPS.
 */
#include "slips/GPS.h"
#include "cashbook/Tributos.h"

#include "slips/Historico.h"

#include "cashbook/LivroCaixa.h"
#include "data/TfDAC.h"
#include "framework/ktFuncs.h"
#include "tax/ServicoTributario.h"

#include <algorithm>
#include <cmath>

namespace {


// How far back a carry below the minimum is followed. A month without
// income contributes on the minimum base, far above any minimum slip, so a
// chain of small slips this long does not occur in practice.
constexpr int kMesesCarregamento = 24;

// The simplified plan: 11 % of the minimum base.
constexpr double kAliquotaSimplificado = 11.0;
// The rate that selects the general payment codes. Any other rate, 11 included, gets the other
// pair.
constexpr double kAliquotaCodigoGeral = 20.0;

// Day of the month after the period on which the GPS falls due.
constexpr int kDiaVencimento = 15;

// Rates are doubles, so 11 and 20 are matched within a tolerance rather than with ==.
bool Igual(double A, double B) { return std::abs(A - B) < 1e-9; }

// Zero-pads to two digits: 3 gives "03".
QString Dois(int AValor) { return QStringLiteral("%1").arg(AValor, 2, 10, QLatin1Char('0')); }
// Month first: month 3 gives "03/" followed by the year, as used in messages and in the summary.
QString Competencia(int AAno, int AMes) { return Dois(AMes) + u'/' + QString::number(AAno); }

// "%15.2n": right-aligned in 15 characters, thousands dots, two decimals.
QString Coluna(Dinheiro AValor) { return AValor.Formata().rightJustified(15); }

// Steps back in place: month 1 becomes month 12 of the year before.
void MesAnterior(int& AAno, int& AMes) {
  if (--AMes < 1) {
    AMes = 12;
    --AAno;
  }
}

}  // namespace

QString CodigoPagamentoGPS(TPeriodoGPS APeriodo, double AAliquota) {
  const bool geral = Igual(AAliquota, kAliquotaCodigoGeral);
  if (APeriodo == TPeriodoGPS::Mensal) return geral ? QStringLiteral("1007") : QStringLiteral("1163");
  return geral ? QStringLiteral("1104") : QStringLiteral("1180");
}

// Month 12 rolls into January of the next year; any lower month keeps the year and adds one.
void MesSeguinte(int AAno, int AMes, int& AAnoSeguinte, int& AMesSeguinte) {
  AAnoSeguinte = AMes >= 12 ? AAno + 1 : AAno;
  AMesSeguinte = AMes >= 12 ? 1 : AMes + 1;
}

TBasesGPS TApuradorGPS::Bases(int AIdProfissional, int AAno, int AMes) {
  TBasesGPS b;
  // Posting by posting, in cents. The class copied at posting tells work
  // paid from abroad (class 2), on which no Brazilian company withheld.
  for (const TBaseLancamento& l : TLivroCaixa(prvDac).BasesLancamentos(AIdProfissional, AAno, AMes, AMes, {1, 2})) {
    // Group 2 income of class 2 is paid from abroad, so its base joins BasePF. For example, a
    // group 2 class 2 posting with base 1000 adds its value to RendimentosPJ and 1000 to BasePF.
    // Any group other than 2 counts wholly as individuals' income.
    const bool exterior = l.LivroCaixa == QLatin1String("2");
    if (l.IdGrupo == 2) {
      b.RendimentosPJ += l.Valor;
      (exterior ? b.BasePF : b.BasePJ) += l.BaseINSS;
    } else {
      b.RendimentosPF += l.Valor;
      b.BasePF += l.BaseINSS;
    }
  }
  // Only reported. Mes never subtracts it from the contribution.
  b.INSSRetido = Tributos(prvDac).RecuperaINSSAcumulado(AIdProfissional, AAno, AMes);
  return b;
}

std::array<TBasesGPS, 12> TApuradorGPS::BasesAno(int AIdProfissional, int AAno) {
  std::array<TBasesGPS, 12> r;
  // The same counting as Bases, from the year's postings summed by month,
  // group and class in one read.
  for (const TBaseLancamento& l : TLivroCaixa(prvDac).BasesLancamentosAno(AIdProfissional, AAno)) {
    // Rows with a month outside 1..12 are skipped so r is never indexed out of range.
    if (l.Mes < 1 || l.Mes > 12) continue;
    TBasesGPS& b = r[l.Mes - 1];
    const bool exterior = l.LivroCaixa == QLatin1String("2");
    if (l.IdGrupo == 2) {
      b.RendimentosPJ += l.Valor;
      (exterior ? b.BasePF : b.BasePJ) += l.BaseINSS;
    } else {
      b.RendimentosPF += l.Valor;
      b.BasePF += l.BaseINSS;
    }
  }
  // What payers withheld, as RecuperaINSSAcumulado reads a month.
  const QString rubrica = Tributos(prvDac).Fonte().RubricaMapeamento(QStringLiteral("INSS")).trimmed();
  // With no INSS rubric mapped, every month keeps INSSRetido at zero.
  if (!rubrica.isEmpty()) {
    const std::vector<Dinheiro> retido = TLivroCaixa(prvDac).SomaRetencoesRubricaMeses(AIdProfissional, AAno, rubrica);
    // The returned vector is read by month number, 1 to 12.
    for (int mes = 1; mes <= 12; ++mes) r[mes - 1].INSSRetido = retido[mes];
  }
  return r;
}

TMesGPS TApuradorGPS::Mes(int AIdProfissional, int AAno, int AMes, double AAliquota, bool ASimplificado) {
  TMesGPS m;
  m.Ano = AAno;
  m.Mes = AMes;
  const TRegINSS reg = Tributos(prvDac).RecuperaRegINSS(AAno, AMes);
  // A table without a positive minimum counts as no table at all, so the month is refused.
  if (!reg.ValorMinimo.Positivo())
    throw Erro(QStringLiteral("Não há tabela do INSS em vigor para %1!").arg(Competencia(AAno, AMes)));
  m.ValorMinimo = reg.ValorMinimo;
  m.ValorMaximo = reg.ValorMaximo;
  m.Bases = Bases(AIdProfissional, AAno, AMes);
  // The simplified plan contributes on the minimum whatever the income, at the table's simplified
  // rate rather than the typed 11.
  if (ASimplificado) {
    m.Aliquota = reg.AliquotaSimplificado;
    m.BaseCalculo = reg.ValorMinimo;
  } else {
    // A positive typed rate overrides the table's general rate.
    m.Aliquota = AAliquota > 0 ? AAliquota : reg.AliquotaGeral;
    // The companies' income fills the ceiling first: they answer for it.
    Dinheiro folga = reg.ValorMaximo - m.Bases.BasePJ;
    if (folga.Negativo()) folga = Dinheiro();
    const Dinheiro proprio = std::min(m.Bases.BasePF, folga);
    const Dinheiro total = m.Bases.BasePJ + m.Bases.BasePF;
    const Dinheiro falta = total < reg.ValorMinimo ? reg.ValorMinimo - total : Dinheiro();
    // Example: with ceiling 7000, BasePJ 5000 and BasePF 3000, the room left is 2000, so the base
    // is 2000. With minimum 1400, BasePJ 500 and BasePF 300, the total of 800 falls 600 short, so
    // the base is 300 + 600 = 900.
    m.BaseCalculo = proprio + falta;
  }
  // Rate applied to the base, to the cent.
  m.Contribuicao = m.BaseCalculo.Percentual(m.Aliquota);
  m.SestSenat = TApuradorSESTSENAT(prvDac).Mes(AIdProfissional, AAno, AMes);
  return m;
}

TApuradorGPS::TCarregado TApuradorGPS::ValorAnterior(const TEntradaGPS& AEntrada, int AAno, int AMes,
                                                     double AAliquota) {
  // Back to the latest month whose own slip reached the minimum (nothing
  // carries past it), then forward adding what stayed below. The minimum
  // is the slip's: social security and SEST/SENAT together.
  QList<TCarregado> proprias;  // oldest first
  int ano = AAno, mes = AMes;
  // Stops at the first earlier month with no INSS table, at the first whose own slip reached the
  // minimum, or after kMesesCarregamento months. Each month is recomputed from its postings at the
  // general rate.
  for (int i = 0; i < kMesesCarregamento; ++i) {
    MesAnterior(ano, mes);
    if (!Tributos(prvDac).RecuperaRegINSS(ano, mes).ValorMinimo.Positivo()) break;
    const TMesGPS m = Mes(AEntrada.IdProfissional, ano, mes, AAliquota, false);
    if (m.Total() >= AEntrada.ValorMinimoGPS) break;
    proprias.prepend({m.Contribuicao, m.SestSenat.Valor});
  }
  TCarregado carregado;
  // Folds forward, oldest first. Whenever the running sum reaches the minimum, that month would
  // have been paid, so the carry restarts at zero. Example: with minimum 10 and months of 4, 7 and
  // 3, the sum runs 4, then 11 (reset to 0), then 3, so 3 is carried.
  for (const TCarregado& c : proprias) {
    const TCarregado devido{carregado.INSS + c.INSS, carregado.SESTSENAT + c.SESTSENAT};
    carregado = devido.INSS + devido.SESTSENAT < AEntrada.ValorMinimoGPS ? devido : TCarregado{};
  }
  return carregado;
}

TApuracaoGPS TApuradorGPS::Apura(const TEntradaGPS& AEntrada) {
  TApuracaoGPS r;
  r.Entrada = AEntrada;
  const bool trimestral = AEntrada.Periodo == TPeriodoGPS::Trimestral;
  // The month and year are checked before the quarter rule, so a bad month gets the general
  // message.
  if (AEntrada.Mes < 1 || AEntrada.Mes > 12 || AEntrada.Ano < 1)
    throw Erro(QStringLiteral("Preencha os campos \"Mês\" e \"Ano\" corretamente!"));
  if (trimestral && AEntrada.Mes % 3 != 0)
    throw Erro(QStringLiteral("Preencha o campo \"Mês\" corretamente (3, 6, 9 ou 12)!"));
  r.Simplificado = Igual(AEntrada.Aliquota, kAliquotaSimplificado);

  // A quarter ending in 6 covers months 4, 5 and 6.
  const int primeiro = trimestral ? AEntrada.Mes - 2 : AEntrada.Mes;
  for (int mes = primeiro; mes <= AEntrada.Mes; ++mes) {
    const TMesGPS m = Mes(AEntrada.IdProfissional, AEntrada.Ano, mes, AEntrada.Aliquota, r.Simplificado);
    r.Meses << m;
    r.BaseCalculo += m.BaseCalculo;
    r.ValorGPS += m.Contribuicao;
    r.RendimentosPJ += m.Bases.RendimentosPJ;
    r.RendimentosPF += m.Bases.RendimentosPF;
    r.INSSRetido += m.Bases.INSSRetido;
    r.ValorSESTSENAT += m.SestSenat.Valor;
    r.TemTransporte = r.TemTransporte || m.SestSenat.TemTransporte();
    // Overwritten on each pass, so it ends as the last month's rate.
    r.Aliquota = m.Aliquota;
    // Only warns, once per month with company income. The simplified computation still goes ahead.
    if (r.Simplificado && m.Bases.RendimentosPJ.Positivo())
      r.Avisos << QStringLiteral(
                      "Há rendimentos de pessoa jurídica em %1: o plano simplificado (11%) não se aplica a quem "
                      "presta serviços a empresas; recolha pela alíquota de 20%.")
                      .arg(Competencia(m.Ano, m.Mes));
  }
  // Paying by quarter is open only to whoever contributes on the minimum.
  if (trimestral && !r.Simplificado) {
    // Simplified quarters skip this check, since their base is already the minimum.
    for (const TMesGPS& m : r.Meses) {
      const Dinheiro base = m.Bases.BasePJ + m.Bases.BasePF;
      if (base > m.ValorMinimo)
        throw Erro(QStringLiteral("O recolhimento trimestral é permitido somente a quem contribui sobre o salário "
                                  "mínimo: a base de %1 (%2) é maior que %3. Apure mês a mês.")
                       .arg(Competencia(m.Ano, m.Mes), base.FormataMoeda(), m.ValorMinimo.FormataMoeda()));
    }
  }
  // When the typed rate is 0, the last month's table rate chooses the code, so a table rate of 20
  // also gives 1007 or 1104.
  r.Codigo = CodigoPagamentoGPS(AEntrada.Periodo, AEntrada.Aliquota > 0 ? AEntrada.Aliquota : r.Aliquota);

  // The simplified plan carries nothing from earlier months, so both carried amounts stay zero.
  if (!r.Simplificado) {
    // Counting back from the period's first month keeps a quarter's own months from being added
    // twice.
    const TCarregado anterior = ValorAnterior(AEntrada, AEntrada.Ano, primeiro, AEntrada.Aliquota);
    r.ValorAnterior = anterior.INSS;
    r.SESTSENATAnterior = anterior.SESTSENAT;
  }
  r.ValorDevido = r.ValorGPS + r.ValorAnterior;
  r.SESTSENATDevido = r.ValorSESTSENAT + r.SESTSENATAnterior;
  const Dinheiro devido = r.ValorDevido + r.SESTSENATDevido;
  // A zero total is not "below the minimum": nothing is carried and no warning is given. With a
  // minimum of 10, a total of 8 zeroes both slip fields and adds the warning.
  r.AbaixoMinimo = devido.Positivo() && devido < AEntrada.ValorMinimoGPS;
  r.ValorPrincipal = r.AbaixoMinimo ? Dinheiro() : r.ValorDevido;
  r.OutrasEntidades = r.AbaixoMinimo ? Dinheiro() : r.SESTSENATDevido;
  if (r.AbaixoMinimo)
    r.Avisos << QStringLiteral(
                    "O valor da GPS (%1) é inferior ao mínimo de %2: não é recolhido neste mês e será somado à GPS "
                    "do mês seguinte.")
                    .arg(devido.FormataMoeda(), AEntrada.ValorMinimoGPS.FormataMoeda());

  // The due date is built from the 15th of the month after the period's last month. It is adjusted
  // by CalculaDataPrazo in direction "+" using the professional's municipality parameter.
  MesSeguinte(AEntrada.Ano, AEntrada.Mes, r.AnoRecolhimento, r.MesRecolhimento);
  const QString municipio = prvDac.RecuperaParametros(AEntrada.IdProfissional, QStringLiteral("ID_MUNICIPIO"));
  r.Vencimento = Tributos(prvDac).CalculaDataPrazo(
      municipio, QDate(r.AnoRecolhimento, r.MesRecolhimento, kDiaVencimento), QStringLiteral("+"));
  return r;
}

void TApuradorGPS::GravaHistorico(const TApuracaoGPS& A) {
  const int id = A.Entrada.IdProfissional;
  // One GPS row keyed by professional, year and the period's last month, a quarter included.
  QList<TLinhaHistorico> linhas{{THistoricoGuia::GPS,
                                 id,
                                 A.Entrada.Ano,
                                 A.Entrada.Mes,
                                 {{"ANO_REC", A.AnoRecolhimento},
                                  {"MES_REC", A.MesRecolhimento},
                                  {"VR_REND_PJ", A.RendimentosPJ},
                                  {"VR_REND_PF", A.RendimentosPF},
                                  {"VR_BASE_GPS", A.BaseCalculo},
                                  {"VR_GPS", A.ValorGPS},
                                  {"VR_INSS_FONTE", A.INSSRetido},
                                  {"ALIQUOTA", A.Aliquota}}}};
  // SEST/SENAT month by month; a month whose transport income is gone
  // loses its row.
  for (const TMesGPS& m : A.Meses) {
    const TMesSESTSENAT& s = m.SestSenat;
    // A month without transport keeps an empty column list, which is what GravaHistoricos receives
    // for it.
    TLinhaHistorico h{THistoricoGuia::SESTSENAT, id, m.Ano, m.Mes, {}};
    if (s.TemTransporte())
      h.Colunas = {{"VR_REND_PF", s.RendimentosCargas + s.RendimentosPassageiros},
                   {"VR_BASE", s.BaseCalculo},
                   {"VR_SEST_SENAT", s.Valor},
                   {"ALIQUOTA_SEST", s.AliquotaSest},
                   {"ALIQUOTA_SENAT", s.AliquotaSenat}};
    linhas << h;
  }
  // The GPS row and every month's SEST/SENAT row go through a single GravaHistoricos call.
  GravaHistoricos(prvDac.Attachment(), linhas);
}

QStringList TApuradorGPS::Resumo(const TApuracaoGPS& A, int AIdProfissional, const QString& ANome,
                                 const QString& AOcupacao) {
  QStringList l;
  l << QStringLiteral("PROFISSIONAL:   ") + QString::number(AIdProfissional) + QStringLiteral(" - ") +
           AjustaTexto(ANome, 60);
  l << QStringLiteral("Ocupação:       ") + AjustaTexto(AOcupacao, 40);
  l << QStringLiteral("Referência:     ") + Competencia(A.Entrada.Ano, A.Entrada.Mes);
  l << QString();
  l << QStringLiteral("- Base de Cálculo:         ") + Coluna(A.BaseCalculo);
  l << QStringLiteral("- Valor da GPS:            ") + Coluna(A.ValorGPS);
  // The SEST/SENAT line appears when some month has transport or SEST/SENAT was carried. Its base
  // is summed over the months, and the rates shown are the last month's.
  if (!A.Meses.isEmpty() && (A.TemTransporte || A.SESTSENATAnterior.Positivo())) {
    Dinheiro base;
    for (const TMesGPS& m : A.Meses) base += m.SestSenat.BaseCalculo;
    const TMesSESTSENAT& ultimo = A.Meses.last().SestSenat;
    l << QStringLiteral("- SEST-SENAT (campo 9):    ") + Coluna(A.ValorSESTSENAT) +
             QStringLiteral("  (base %1; SEST %2% + SENAT %3%)")
                 .arg(base.FormataMoeda(), FormataArredondado(ultimo.AliquotaSest, 2),
                      FormataArredondado(ultimo.AliquotaSenat, 2));
  }
  const Dinheiro anterior = A.ValorAnterior + A.SESTSENATAnterior;
  // The carried social security and SEST/SENAT are shown as one amount, and only when positive.
  if (anterior.Positivo())
    l << QStringLiteral("- Meses anteriores:        ") + Coluna(anterior) +
             QStringLiteral("  (abaixo do mínimo, somado a esta GPS)");
  // ValorTotal is zero when the slip was carried, even though ValorGPS above is not.
  l << QStringLiteral("- Valor a recolher:        ") + Coluna(A.ValorTotal());
  l << QStringLiteral("- Vencimento:              ") + A.Vencimento.toString(QStringLiteral("dd/MM/yyyy")).rightJustified(15);
  l << QString();
  l << QStringLiteral("Síntese:                   ");
  l << QStringLiteral("- Rendimentos PJ:          ") + Coluna(A.RendimentosPJ);
  l << QStringLiteral("- Rendimentos PF:          ") + Coluna(A.RendimentosPF);
  l << QStringLiteral("- Valor INSS já recolhido: ") + Coluna(A.INSSRetido) +
           QStringLiteral("  (retido pelas empresas, não deduzido)");
  for (const QString& a : A.Avisos) {
    l << QString();
    l << a;
  }
  l << QString();
  return l;
}
