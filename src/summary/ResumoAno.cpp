/*
 * Builds a professional's year summary (TResumoAno) from the database. Apura reads the name,
 * numbers the month slots, runs LeSomas, takes all twelve carnê-leão months from TApuraDARF, then
 * runs LeEmpresas, LeGps and finally Verifica. Verifica reads fields that the earlier steps fill,
 * so that order matters. Every query runs in a read transaction of the same data module, and money
 * is read in cents through the FbCentavos/FbLeCentavos helpers. Total, TotalEmpresas and
 * MesesAbaixoMinimo derive report figures from the filled arrays.
 */
#include "summary/ResumoAno.h"

#include "cashbook/Tributos.h"
#include "data/FbClient.h"
#include "data/TfDAC.h"
#include "exports/CarneLeaoWeb.h"
#include "framework/Erro.h"
#include "slips/DARF.h"
#include "slips/GPS.h"
#include "tax/ServicoTributario.h"

#include <map>

namespace {

// The chart's accounts the summary reads by number.
constexpr int kGrupoPrevidencia = 3, kContaPrevidencia = 15;  // 3-015 social security
constexpr int kGrupoCarneLeao = 4, kContaCarneLeao = 6;       // 4-006 carnê-leão paid
constexpr int kGrupoIRRF = 4, kContaIRRF = 19;                // 4-019 IR withheld

// A posting that a payer withheld: of an RPA or of a realised receivable.
// The obligation is joined on its key (one row per posting at most), so the
// test is read once per posting rather than as a subquery per use.
const QString kJuncaoRealizada = QStringLiteral(
    "left join OBRIGACAO O on O.ID_PROFISSIONAL = T.ID_PROFISSIONAL and O.NU_OBRIGACAO = T.NU_OBRIGACAO "
    "and O.ID_GRUPO in (1, 2) and O.SITUACAO = 'R'");
// A posting counts as withheld by a payer when it has an RPA number or matches a realised
// obligation of group 1 or 2. The condition names alias O, so it only works in a query that also
// splices in kJuncaoRealizada.
const QString kRetido = QStringLiteral("(coalesce(T.NU_RPA, 0) > 0 or O.NU_OBRIGACAO is not null)");

// Gives "MM/yyyy" with a zero-padded month; for example, month 3 of year Y gives "03/Y".
QString Competencia(int AAno, int AMes) {
  return QStringLiteral("%1/%2").arg(AMes, 2, 10, QLatin1Char('0')).arg(AAno);
}

// The month that pays a reference month's slip (December's in January).
void MesPagamento(int AAno, int AMes, int& AAnoPag, int& AMesPag) {
  // For example, month 12 of year Y is paid in month 1 of Y+1, and month 5 in month 6 of the same
  // year.
  AAnoPag = AMes == 12 ? AAno + 1 : AAno;
  AMesPag = AMes == 12 ? 1 : AMes + 1;
}

}  // namespace

QString NomeMesResumo(int AMes) {
  static const char* const nomes[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                      "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
  // A month outside 1..12 gives an empty string.
  return AMes >= 1 && AMes <= 12 ? QString::fromUtf8(nomes[AMes - 1]) : QString();
}

// The flows add up over the twelve months. Meses[11] is December, so this relies on Meses holding
// twelve entries, as Apura numbers them.
TMesResumo TResumoAno::Total() const {
  TMesResumo t;
  for (const TMesResumo& m : Meses) {
    t.Trabalho += m.Trabalho;
    t.Alugueis += m.Alugueis;
    t.Outros += m.Outros;
    t.Exterior += m.Exterior;
    t.Previdencia += m.Previdencia;
    t.Dependentes += m.Dependentes;
    t.Pensao += m.Pensao;
    t.LivroCaixa += m.LivroCaixa;
    t.ImpostoDevido += m.ImpostoDevido;
    t.ImpostoPagar += m.ImpostoPagar;
    t.DarfPago += m.DarfPago;
  }
  // What is carried out of the year is December's.
  t.Excesso = Meses[11].Excesso;
  t.ImpostoAdiado = Meses[11].ImpostoAdiado;
  return t;
}

TLinhaCnpjResumo TResumoAno::TotalEmpresas() const {
  TLinhaCnpjResumo t;
  for (const TLinhaCnpjResumo& e : Empresas) {
    t.Rendimentos += e.Rendimentos;
    t.INSSRetido += e.INSSRetido;
    t.IRRFRetido += e.IRRFRetido;
  }
  return t;
}

QList<int> TResumoAno::MesesAbaixoMinimo() const {
  QList<int> l;
  for (const TGpsResumo& g : Gps)
    if (g.AbaixoMinimo()) l.append(g.Mes);
  return l;
}

TApuraResumoAno::TApuraResumoAno(TfDAC& ADac, Dinheiro AValorMinimoIR, Dinheiro AValorMinimoGPS)
    : prvDac(ADac), prvMinimoIR(AValorMinimoIR), prvMinimoGPS(AValorMinimoGPS) {}

TResumoAno TApuraResumoAno::Apura(int AIdProfissional, int AAno) {
  // A year outside 1900..9999 is refused before any query runs.
  if (AAno < 1900 || AAno > 9999) throw Erro(QStringLiteral("Ano inválido!"));
  TResumoAno r;
  r.IdProfissional = AIdProfissional;
  r.Ano = AAno;
  {
    FbResultSet rs = prvDac.Attachment().Abre(prvDac.Transacao(FbTipoTransacao::Leitura),
                                              QStringLiteral("select NOME from PROFISSIONAL where ID_PROFISSIONAL = ?"),
                                              {AIdProfissional});
    // An unknown professional aborts the whole summary before any month is read.
    if (!rs.Next()) throw Erro(QStringLiteral("Profissional não cadastrado!"));
    r.NomeProfissional = rs.Valor(0).toString().trimmed();
  }
  // Each slot is numbered first, because LeGps, Verifica and the report all index or label by Mes.
  for (int m = 1; m <= 12; ++m) {
    r.Meses[m - 1].Mes = m;
    r.Gps[m - 1].Mes = m;
  }
  LeSomas(r);

  // The carnê-leão month by month, by the slip's own computation; a month
  // without an IR table in force is left at zero and reported.
  TApuraDARF darf(prvDac, prvMinimoIR);
  // One call computes all twelve months. A month's result is used only if an IR table is in force
  // for that month.
  const std::array<TApuracaoDARF, 12> meses = darf.ApuraAno(AIdProfissional, AAno);
  TServicoTributario& tributos = Tributos(prvDac);
  for (int m = 1; m <= 12; ++m) {
    TMesResumo& x = r.Meses[m - 1];
    // A month without a table keeps its zero figures, ignores its computed slip and gets a
    // TabelaAusente check.
    if (tributos.RecuperaTabelaIRRF(AAno, m).Vazia()) {
      r.Verificacoes.append({TTipoVerificacao::TabelaAusente, m,
                             QStringLiteral("Não há tabela do IR em vigor para %1: o carnê-leão do mês não foi apurado.")
                                 .arg(Competencia(AAno, m))});
      continue;
    }
    const TApuracaoDARF& a = meses[m - 1];
    x.Trabalho = a.Livro.RendimentosPF;
    x.Alugueis = a.Livro.RendimentosAlugueisPF;
    x.Outros = a.RendimentosOutros();
    x.Exterior = a.RendimentosExterior();
    x.Previdencia = a.PrevidenciaPropria;
    x.Dependentes = a.Livro.DeducaoDependentes;
    x.Pensao = a.Livro.DeducaoPensao;
    x.LivroCaixa = a.DeducaoLivroCaixa;
    x.Excesso = a.ExcessoSeguinte;
    x.ImpostoDevido = a.ImpostoDevido;
    x.ImpostoPagar = a.ImpostoPagar;
    x.ImpostoAdiado = a.ImpostoAdiado;
    // A month with dependents whose table had no amount per dependent is still kept, but is
    // flagged for checking.
    if (!a.Livro.ValorDependenteEncontrado && a.Livro.QtDependentes > 0)
      r.Verificacoes.append({TTipoVerificacao::TabelaAusente, m,
                             QStringLiteral("A tabela do IR de %1 não traz o valor por dependente.")
                                 .arg(Competencia(AAno, m))});
  }
  // Verifica must come last, since it reads ImpostoPagar and DarfPago from above and the GPS flags
  // and bases that LeGps sets.
  LeEmpresas(r);
  LeGps(r);
  Verifica(r);
  return r;
}

void TApuraResumoAno::LeSomas(TResumoAno& R) {
  // One pass over three years of postings (the year before for the
  // comparison, January after for the slips of December), grouped by month.
  const int id = R.IdProfissional, ano = R.Ano;
  const QString c = FbCentavos(QStringLiteral("T.VALOR"));
  // Columns 2 and 3 hold receipts (groups 1, 2) and expenses (groups 3, 4). Columns 4 and 5 hold
  // the carnê-leão account's sum and latest date. Columns 6 and 7 hold social security only where
  // it was not withheld. Column 8 holds withheld social security plus withheld IR.
  FbResultSet rs = prvDac.Attachment().Abre(
      prvDac.Transacao(FbTipoTransacao::Leitura),
      QStringLiteral(
          "select T.ANO, T.MES, "
          "sum(case when T.ID_GRUPO in (1, 2) then %1 else 0 end), "
          "sum(case when T.ID_GRUPO in (3, 4) then %1 else 0 end), "
          "sum(case when T.ID_GRUPO = %2 and T.ID_CONTA = %3 then %1 else 0 end), "
          "max(case when T.ID_GRUPO = %2 and T.ID_CONTA = %3 then T.DATA end), "
          "sum(case when T.ID_GRUPO = %4 and T.ID_CONTA = %5 and not %8 then %1 else 0 end), "
          "max(case when T.ID_GRUPO = %4 and T.ID_CONTA = %5 and not %8 then T.DATA end), "
          "sum(case when ((T.ID_GRUPO = %4 and T.ID_CONTA = %5) or (T.ID_GRUPO = %6 and T.ID_CONTA = %7)) "
          "and %8 then %1 else 0 end) "
          "from TRANSACAO T %9 where T.ID_PROFISSIONAL = ? and T.ANO between ? and ? group by T.ANO, T.MES")
          .arg(c)
          .arg(kGrupoCarneLeao)
          .arg(kContaCarneLeao)
          .arg(kGrupoPrevidencia)
          .arg(kContaPrevidencia)
          .arg(kGrupoIRRF)
          .arg(kContaIRRF)
          .arg(kRetido)
          .arg(kJuncaoRealizada),
      {id, ano - 1, ano + 1});
  while (rs.Next()) {
    const int a = rs.Valor(0).toInt(), m = rs.Valor(1).toInt();
    // Rows whose month is outside 1..12 are skipped so that they cannot index the arrays.
    if (m < 1 || m > 12) continue;
    const Dinheiro receitas = FbLeCentavos(rs.Valor(2)), despesas = FbLeCentavos(rs.Valor(3));
    const Dinheiro darf = FbLeCentavos(rs.Valor(4)), gps = FbLeCentavos(rs.Valor(6));
    const QDate dtDarf = rs.Valor(5).toDate(), dtGps = rs.Valor(7).toDate();
    // The year before feeds only the comparison series. The current year fills the remaining
    // series.
    if (a == ano - 1) {
      R.Series.ReceitasAnterior[m - 1] = receitas;
      R.Series.DespesasAnterior[m - 1] = despesas;
    }
    if (a == ano) {
      R.Series.Receitas[m - 1] = receitas;
      R.Series.Despesas[m - 1] = despesas;
      R.Series.Darf[m - 1] = darf;
      R.Series.Gps[m - 1] = gps;
      R.Series.Retencoes[m - 1] = FbLeCentavos(rs.Valor(8));
    }
    // The slips of a reference month are paid in the month after it.
    for (int ref = 1; ref <= 12; ++ref) {
      int ap = 0, mp = 0;
      MesPagamento(ano, ref, ap, mp);
      if (ap != a || mp != m) continue;
      R.Meses[ref - 1].DarfPago = darf;
      R.Meses[ref - 1].DataPagamento = dtDarf;
      R.Gps[ref - 1].Pago = gps;
      R.Gps[ref - 1].DataPagamento = dtGps;
    }
  }

  // The cash figure at each month's end: every earlier year, then month by month.
  FbResultSet cx = prvDac.Attachment().Abre(
      prvDac.Transacao(FbTipoTransacao::Leitura),
      QStringLiteral("select iif(ANO < ?, 0, MES), %1 from CAIXA where ID_PROFISSIONAL = ? and ANO <= ? "
                     "group by 1")
          .arg(FbSomaCentavos(QStringLiteral("SALDO"))),
      {ano, id, ano});
  std::array<Dinheiro, 13> saldos{};
  while (cx.Next()) {
    const int m = cx.Valor(0).toInt();
    // Months outside 0..12 are ignored, so they cannot index saldos.
    if (m >= 0 && m <= 12) saldos[m] = FbLeCentavos(cx.Valor(1));
  }
  Dinheiro acumulado = saldos[0];
  for (int m = 1; m <= 12; ++m) {
    acumulado += saldos[m];
    R.Series.Caixa[m - 1] = acumulado;
  }
}

void TApuraResumoAno::LeEmpresas(TResumoAno& R) {
  // Every posting of the year's RPAs and realised receivables from
  // companies, by payer: the income of group 2 and the social security and
  // IR withheld.
  const QString c = FbCentavos(QStringLiteral("T.VALOR"));
  // The payer test here joins only group 2 obligations, while kRetido also takes group 1. Rows are
  // ordered by name, then by payer id.
  FbResultSet rs = prvDac.Attachment().Abre(
      prvDac.Transacao(FbTipoTransacao::Leitura),
      QStringLiteral(
          "select T.ID_PESSOA, max(P.CNPJ), max(P.NOME), "
          "sum(case when T.ID_GRUPO = 2 then %1 else 0 end), "
          "sum(case when T.ID_GRUPO = %2 and T.ID_CONTA = %3 then %1 else 0 end), "
          "sum(case when T.ID_GRUPO = %4 and T.ID_CONTA = %5 then %1 else 0 end) "
          "from TRANSACAO T left join PESSOA P on P.ID_PESSOA = T.ID_PESSOA "
          "left join OBRIGACAO O on O.ID_PROFISSIONAL = T.ID_PROFISSIONAL and O.NU_OBRIGACAO = T.NU_OBRIGACAO "
          "and O.ID_GRUPO = 2 and O.SITUACAO = 'R' "
          "where T.ID_PROFISSIONAL = ? and T.ANO = ? and (T.NU_RPA > 0 or O.NU_OBRIGACAO is not null) "
          "group by T.ID_PESSOA order by 3, 1")
          .arg(c)
          .arg(kGrupoPrevidencia)
          .arg(kContaPrevidencia)
          .arg(kGrupoIRRF)
          .arg(kContaIRRF),
      {R.IdProfissional, R.Ano});
  while (rs.Next()) {
    TLinhaCnpjResumo e;
    e.IdPessoa = rs.Valor(0).toInt();
    e.Cnpj = rs.Valor(1).toString().trimmed();
    e.Nome = rs.Valor(2).toString().trimmed();
    e.Rendimentos = FbLeCentavos(rs.Valor(3));
    e.INSSRetido = FbLeCentavos(rs.Valor(4));
    e.IRRFRetido = FbLeCentavos(rs.Valor(5));
    // A payer whose three sums are all not positive is left out of the list.
    if (e.Rendimentos.Positivo() || e.INSSRetido.Positivo() || e.IRRFRetido.Positivo()) R.Empresas.append(e);
  }
}

void TApuraResumoAno::LeGps(TResumoAno& R) {
  FbResultSet rs = prvDac.Attachment().Abre(
      prvDac.Transacao(FbTipoTransacao::Leitura),
      QStringLiteral("select MES_REF, VR_BASE_GPS, VR_GPS from H_GPS where ID_PROFISSIONAL = ? and ANO_REF = ?"),
      {R.IdProfissional, R.Ano});
  // Each H_GPS row marks its month as computed, with the stored base and value. Months outside
  // 1..12 are skipped.
  while (rs.Next()) {
    const int m = rs.Valor(0).toInt();
    if (m < 1 || m > 12) continue;
    TGpsResumo& g = R.Gps[m - 1];
    g.Calculada = true;
    g.Base = FbLeDinheiro(rs.Valor(1));
    g.Valor = FbLeDinheiro(rs.Valor(2));
  }
  // The month's bases as the GPS computation reads them, and the minimum in force.
  const std::array<TBasesGPS, 12> bases = TApuradorGPS(prvDac).BasesAno(R.IdProfissional, R.Ano);
  TServicoTributario& tributos = Tributos(prvDac);
  for (TGpsResumo& g : R.Gps) {
    const TBasesGPS& b = bases[g.Mes - 1];
    // TemRendimento is true if the month had income from individuals or from companies.
    g.TemRendimento = (b.RendimentosPF + b.RendimentosPJ).Positivo();
    g.BaseEmpresas = b.BasePJ;
    g.BaseIndividuos = b.BasePF;
    // Each month takes the minimum of the INSS rule in force for that month.
    g.SalarioMinimo = tributos.RecuperaRegINSS(R.Ano, g.Mes).ValorMinimo;
  }
  // A slip by quarter is kept at the quarter's last month and paid in the
  // month after it: the quarter's first two months, with no slip nor
  // payment of their own, are covered by it.
  for (int fim = 3; fim <= 12; fim += 3) {
    const TGpsResumo& ultimo = R.Gps[fim - 1];
    if (!ultimo.Calculada && !ultimo.Paga()) continue;
    bool proprias = false;
    for (int m = fim - 2; m < fim; ++m) proprias = proprias || R.Gps[m - 1].Calculada || R.Gps[m - 1].Paga();
    if (proprias) continue;
    for (int m = fim - 2; m < fim; ++m) {
      R.Gps[m - 1].MesTrimestre = fim;
      R.Gps[m - 1].TrimestrePago = ultimo.Paga();
    }
  }
}

void TApuraResumoAno::Verifica(TResumoAno& R) {
  const int ano = R.Ano;
  QList<TVerificacaoResumo> v;
  // Tables of the year.
  {
    FbResultSet rs = prvDac.Attachment().Abre(prvDac.Transacao(FbTipoTransacao::Leitura),
                                              QStringLiteral("select count(*) from INSS where ANO = ?"), {ano});
    // An empty result or a count of zero both produce the year-level check, which is numbered
    // month 0.
    if (!rs.Next() || rs.Valor(0).toInt() == 0)
      v.append({TTipoVerificacao::TabelaAusente, 0,
                QStringLiteral("A tabela do INSS de %1 não está cadastrada: importe as alíquotas do ano.").arg(ano)});
  }
  // The carnê-leão: computed and not paid, history unlike the book.
  std::map<int, Dinheiro> historico;
  {
    FbResultSet rs = prvDac.Attachment().Abre(
        prvDac.Transacao(FbTipoTransacao::Leitura),
        QStringLiteral("select MES_REF, VR_IR from H_IR where ID_PROFISSIONAL = ? and ANO_REF = ?"),
        {R.IdProfissional, ano});
    while (rs.Next()) historico[rs.Valor(0).toInt()] = FbLeDinheiro(rs.Valor(1));
  }
  for (const TMesResumo& m : R.Meses) {
    // For example, 500 computed with 200 posted as paid gives the partial-payment message. With
    // nothing posted, it gives the not-paid message.
    if (m.ImpostoPagar.Positivo() && m.DarfPago < m.ImpostoPagar) {
      v.append({TTipoVerificacao::DarfNaoPago, m.Mes,
                m.DarfPago.Positivo()
                    ? QStringLiteral("DARF de %1: apurado %2, lançado como pago só %3.")
                          .arg(Competencia(ano, m.Mes), m.ImpostoPagar.FormataMoeda(), m.DarfPago.FormataMoeda())
                    : QStringLiteral("DARF de %1 apurado em %2 e não lançado como pago.")
                          .arg(Competencia(ano, m.Mes), m.ImpostoPagar.FormataMoeda())});
    }
    const auto h = historico.find(m.Mes);
    // The check is made only for months that have a history row, comparing it to the figure just
    // computed from the book.
    if (h != historico.end() && h->second != m.ImpostoPagar)
      v.append({TTipoVerificacao::HistoricoDarfDiferente, m.Mes,
                QStringLiteral("O histórico do DARF de %1 (%2) difere do livro (%3): apure o mês de novo.")
                    .arg(Competencia(ano, m.Mes), h->second.FormataMoeda(), m.ImpostoPagar.FormataMoeda())});
  }
  // The GPS: missing for a month whose income needs it, below the minimum.
  for (const TGpsResumo& g : R.Gps) {
    // A slip is needed when the individuals' base is positive, or when the companies' base falls
    // short of a positive minimum. For example, a minimum of 1.000 and a company base of 800 needs
    // a slip.
    const bool precisa = g.BaseIndividuos.Positivo() || (g.SalarioMinimo.Positivo() && g.BaseEmpresas < g.SalarioMinimo);
    // Months covered by a quarterly slip (MesTrimestre not zero) are never reported as missing.
    if (g.TemRendimento && precisa && !g.Calculada && !g.Paga() && g.MesTrimestre == 0)
      v.append({TTipoVerificacao::GpsAusente, g.Mes,
                QStringLiteral("GPS de %1 não apurada nem paga, e o mês teve rendimentos.").arg(Competencia(ano, g.Mes))});
    if (g.AbaixoMinimo())
      v.append({TTipoVerificacao::GpsAbaixoMinimo, g.Mes,
                QStringLiteral("Contribuição de %1 sobre %2, abaixo do mínimo de %3: o mês não conta para a "
                               "aposentadoria sem complementação.")
                    .arg(Competencia(ano, g.Mes), g.BaseEfetiva().FormataMoeda(), g.SalarioMinimo.FormataMoeda())});
  }
  // Postings exported to the Carnê-Leão Web and altered afterwards.
  TExportacaoCarneLeao exportacao(prvDac);
  // The full preview is built only when the year has export batches. SomenteNaoExportados is false
  // so that lines already exported appear in it.
  if (!exportacao.Lotes(R.IdProfissional, ano).isEmpty()) {
    TOpcoesExportacaoCLW o;
    o.IdProfissional = R.IdProfissional;
    o.Ano = ano;
    o.SomenteNaoExportados = false;
    std::array<int, 12> alterados{};
    for (const TLinhaExportacaoCLW& l : exportacao.Previa(o).Linhas)
      if (l.AlteradaDepoisExportada && l.Data.month() >= 1) ++alterados[l.Data.month() - 1];
    for (int m = 1; m <= 12; ++m)
      if (alterados[m - 1] > 0)
        v.append({TTipoVerificacao::ExportadoAlterado, m,
                  QStringLiteral("%1 lançamento(s) de %2 alterado(s) depois de exportado(s) ao Carnê-Leão Web: "
                                 "desfaça o lote e exporte de novo.")
                      .arg(alterados[m - 1])
                      .arg(Competencia(ano, m))});
  }
  // These checks are appended after the ones Apura already added for missing IR tables.
  R.Verificacoes.append(v);
}
