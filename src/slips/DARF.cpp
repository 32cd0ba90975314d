#include "slips/DARF.h"

#include "slips/Historico.h"

#include "data/FbClient.h"
#include "data/TfDAC.h"
#include "tax/ServicoTributario.h"

#include <map>

namespace {

Dinheiro NaoNegativo(Dinheiro AValor) { return AValor.Negativo() ? Dinheiro() : AValor; }
Dinheiro Menor(Dinheiro A, Dinheiro B) { return A < B ? A : B; }

}  // namespace

TApuraDARF::TApuraDARF(TfDAC& ADac, Dinheiro AValorMinimo) : prvDac(ADac), prvValorMinimo(AValorMinimo) {}

std::vector<Dinheiro> TApuraDARF::ExcessosAnteriores(int AIdProfissional, int AAno, int AAteMes,
                                                     FbTipoTransacao ATrans) {
  DataReferencia(AAno, AAteMes);  // an invalid month stops here
  // The cash-book limit L (flagged work income of groups 1 and 2) and the
  // deductible expenses X (group 3 but social security and alimony) of each
  // earlier month, by the copies and bases stored with the postings, as the
  // month's cash book counts them.
  std::vector<Dinheiro> limite(13), despesas(13);
  if (AAteMes > 1) {
    FbResultSet rs = prvDac.Attachment().Abre(
        prvDac.Transacao(ATrans),
        QStringLiteral(
            "select MES, "
            "sum(iif(ID_GRUPO in (1, 2) and upper(trim(LIMITE)) = 'S', %1, 0)), "
            "sum(iif(ID_GRUPO = 3 and coalesce(substring(trim(LIVRO_CAIXA) from 1 for 1), '') not in ('1', '2'), "
            "%1, 0)) "
            "from TRANSACAO where ID_PROFISSIONAL = ? and ANO = ? and MES < ? group by MES")
            .arg(FbCentavos(QStringLiteral("VR_BASE_IRRF"))),
        {AIdProfissional, AAno, AAteMes});
    while (rs.Next()) {
      const int mes = rs.Valor(0).toInt();
      if (mes < 1 || mes > 12) continue;
      limite[mes] = FbLeCentavos(rs.Valor(1));
      despesas[mes] = FbLeCentavos(rs.Valor(2));
    }
  }
  std::vector<Dinheiro> e(AAteMes);
  Dinheiro excesso;  // no excess is brought into January
  for (int mes = 1; mes <= AAteMes; ++mes) {
    e[mes - 1] = excesso;
    excesso = mes == 12 ? Dinheiro() : NaoNegativo(excesso + despesas[mes] - limite[mes]);
  }
  return e;
}

TApuracaoDARF TApuraDARF::ApuraMes(int AIdProfissional, int AAno, int AMes, Dinheiro AExcessoAnterior,
                                   FbTipoTransacao ATrans) {
  TApuracaoDARF a;
  a.IdProfissional = AIdProfissional;
  a.Ano = AAno;
  a.Mes = AMes;
  a.ValorMinimo = prvValorMinimo;
  a.Livro = TLivroCaixa(prvDac).ApuraLivroCaixa(AIdProfissional, AAno, AMes, ATrans);
  const TRegLivroCaixa& l = a.Livro;
  a.Rendimentos = l.RendimentosPF + l.RendimentosExteriorPF + l.RendimentosOutrosPF + l.RendimentosAlugueisPF;

  // Social security withheld by payers: the postings of RPAs and of realised
  // receivables to a social-security account; the rest of that class is what
  // the professional paid himself.
  if (l.DeducaoPrevidencia.Positivo()) {
    FbResultSet rs = prvDac.Attachment().Abre(
        prvDac.Transacao(ATrans),
        QStringLiteral("select %1 from TRANSACAO T "
                       "where T.ID_PROFISSIONAL = ? and T.ANO = ? and T.MES = ? and T.ID_GRUPO = 3 "
                       "and T.LIVRO_CAIXA = '1' and (T.NU_RPA > 0 or exists (select 1 from OBRIGACAO O "
                       "where O.ID_PROFISSIONAL = T.ID_PROFISSIONAL and O.NU_OBRIGACAO = T.NU_OBRIGACAO "
                       "and O.ID_GRUPO in (1, 2) and O.SITUACAO = 'R'))")
            .arg(FbSomaCentavos(QStringLiteral("T.VR_BASE_IRRF"))),
        {AIdProfissional, AAno, AMes});
    if (rs.Next()) a.PrevidenciaRetida = Menor(FbLeCentavos(rs.Valor(0)), l.DeducaoPrevidencia);
  }
  a.PrevidenciaPropria = NaoNegativo(l.DeducaoPrevidencia - a.PrevidenciaRetida);

  a.LimiteLivroCaixa = l.LimiteMensal;
  a.DespesasLivroCaixa = l.DespesasDedutiveis;
  a.ExcessoAnterior = AExcessoAnterior;
  a.DeducaoLivroCaixa = Menor(a.LimiteLivroCaixa, a.ExcessoAnterior + a.DespesasLivroCaixa);
  a.ExcessoSeguinte =
      AMes == 12 ? Dinheiro() : NaoNegativo(a.ExcessoAnterior + a.DespesasLivroCaixa - a.LimiteLivroCaixa);

  TDeducoesIR d;
  d.Previdencia = a.PrevidenciaPropria;
  d.QtDependentes = l.ValorDependenteEncontrado ? l.QtDependentes : 0;
  d.Pensao = l.DeducaoPensao;
  d.LivroCaixa = a.DeducaoLivroCaixa;
  a.IR = prvDac.Tributos().ApuraImpostoRenda(a.Rendimentos, d, AAno, AMes);
  a.ImpostoDevido = a.IR.Imposto;
  return a;
}

int TApuraDARF::PrimeiroAno(int AIdProfissional, FbTipoTransacao ATrans) {
  FbResultSet rs = prvDac.Attachment().Abre(
      prvDac.Transacao(ATrans),
      QStringLiteral("select first 1 ANO from TRANSACAO where ID_PROFISSIONAL = ? order by ID_PROFISSIONAL, ANO"),
      {AIdProfissional});
  return rs.Next() ? rs.Valor(0).toInt() : 0;
}

TApuracaoDARF TApuraDARF::Apura(int AIdProfissional, int AAno, int AMes, FbTipoTransacao ATrans) {
  std::vector<Dinheiro> excessos = ExcessosAnteriores(AIdProfissional, AAno, AMes, ATrans);
  TApuracaoDARF a = ApuraMes(AIdProfissional, AAno, AMes, excessos.back(), ATrans);

  // The tax of earlier months below the minimum was not paid: it is added
  // to the following months until the sum reaches the minimum. Back to the
  // last month whose own tax reached it (that month paid everything before
  // it) or to the start of the book, then forward.
  std::vector<Dinheiro> anteriores;  // own taxes, most recent first
  bool inicio = false;
  int primeiro = -1;  // first year of the book, read when the walk leaves the year
  for (int ano = AAno, mes = AMes - 1; !inicio;) {
    if (mes == 0) {
      if (primeiro < 0) primeiro = PrimeiroAno(AIdProfissional, ATrans);
      if (primeiro == 0 || ano - 1 < primeiro) break;
      --ano;
      mes = 12;
      excessos = ExcessosAnteriores(AIdProfissional, ano, 12, ATrans);
    }
    const Dinheiro imposto = ApuraMes(AIdProfissional, ano, mes, excessos[mes - 1], ATrans).IR.Imposto;
    if (imposto >= prvValorMinimo) inicio = true;
    else anteriores.push_back(imposto);
    --mes;
  }
  Dinheiro transporte;
  for (auto t = anteriores.rbegin(); t != anteriores.rend(); ++t) {
    const Dinheiro devido = transporte + *t;
    transporte = devido < prvValorMinimo ? devido : Dinheiro();
  }

  a.ImpostoAnterior = transporte;
  a.ImpostoDevido = a.IR.Imposto + a.ImpostoAnterior;
  // A slip is barred only below the minimum: exactly the minimum is paid.
  if (a.ImpostoDevido >= prvValorMinimo) a.ImpostoPagar = a.ImpostoDevido;
  else a.ImpostoAdiado = a.ImpostoDevido;
  return a;
}

QList<TLinhaRubricaDARF> TApuraDARF::Rubricas(int AIdProfissional, int AAno, int AMes, FbTipoTransacao ATrans) {
  QList<TLinhaRubricaDARF> l;
  FbResultSet rs = prvDac.Attachment().Abre(
      prvDac.Transacao(ATrans),
      QStringLiteral("select A.RUBRICA, max(B.DESCRICAO), %1 "
                     "from TRANSACAO A left join CONTA B on B.ID_GRUPO = A.ID_GRUPO and B.ID_CONTA = A.ID_CONTA "
                     "where A.ID_PROFISSIONAL = ? and A.ANO = ? and A.MES = ? and A.RUBRICA is not null "
                     "and A.ID_GRUPO between 1 and 4 group by A.RUBRICA order by A.RUBRICA")
          .arg(FbSomaCentavos(QStringLiteral("A.VR_BASE_IRRF"))),
      {AIdProfissional, AAno, AMes});
  while (rs.Next())
    l.append({rs.Valor(0).toString().trimmed(), rs.Valor(1).toString(),
              FbLeCentavos(rs.Valor(2))});
  return l;
}

QDate TApuraDARF::Vencimento(int AIdProfissional, int AAno, int AMes) {
  const QDate proximo = DataReferencia(AAno, AMes).addMonths(1);
  const QDate nominal(proximo.year(), proximo.month(), proximo.daysInMonth());
  const QString municipio = prvDac.RecuperaParametros(AIdProfissional, QStringLiteral("ID_MUNICIPIO"));
  return prvDac.Tributos().CalculaDataPrazo(municipio, nominal, QStringLiteral("-"));
}

void TApuraDARF::GravaHistorico(const TApuracaoDARF& A) {
  GravaHistoricoGuia(prvDac.Attachment(), THistoricoGuia::IR, A.IdProfissional, A.Ano, A.Mes,
                     {{"VR_TRABALHO", A.Livro.RendimentosPF},
                      {"VR_ALUGUEIS", A.Livro.RendimentosAlugueisPF},
                      {"VR_OUTROS", A.Livro.RendimentosOutrosPF},
                      {"VR_EXTERIOR", A.Livro.RendimentosExteriorPF},
                      {"VR_PREVIDENCIA", A.PrevidenciaPropria},
                      {"VR_DEPENDENTES", A.Livro.DeducaoDependentes},
                      {"VR_PENSAO", A.Livro.DeducaoPensao},
                      {"VR_LIVRO_CAIXA", A.DeducaoLivroCaixa},
                      {"VR_IR", A.ImpostoPagar}});
}
