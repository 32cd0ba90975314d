/*
 * Checks the cash-book tables against each other and returns findings sorted by professional,
 * year, month and number. SomaLancamentos groups the postings once into sums by month, RPA and
 * obligation. Mensal, Rpas and Obrigacoes each take their map by value and erase each key as it
 * matches a CAIXA, RPA or OBRIGACAO row; keys left over are reported as postings with no owner.
 * DatasSaldo and Lancamentos check single rows, using where clauses that return only faulty rows.
 * One overload works on a given attachment and transaction, the other on a TfxDAC's default
 * transaction.
 */
#include "cashbook/VerificaIntegridade.h"

#include <QDate>
#include <algorithm>
#include <map>
#include <tuple>

#include "data/FbClient.h"
#include "data/TfxDAC.h"

namespace {

// Each amount taken to whole cents row by row in the database, so that sums
// are exact integers; the sign of a posting comes from the first character of
// its rubric: 1, 2 and 5 are credits, anything else a debit.
const QString kCentavos = FbCentavos(QStringLiteral("T.VALOR"));
const QString kCredito = QStringLiteral("left(T.RUBRICA, 1) in ('1', '2', '5')");

// A withholding or service amount is posted only when above zero.
Dinheiro Postado(const QVariant& AValor) {
  // Non-positive amounts count as zero, matching Lanca, which posts nothing for them.
  const Dinheiro d = FbLeDinheiro(AValor);
  return d.Positivo() ? d : Dinheiro();
}
QString Mes(int AAno, int AMes) {
  // Example: month 3 of 2024 gives "03/2024".
  return QStringLiteral("%1/%2").arg(AMes, 2, 10, QLatin1Char('0')).arg(AAno);
}
QString Data(const QDate& AData) { return AData.toString(QStringLiteral("dd/MM/yyyy")); }

// The postings summed once, by professional, month, RPA and obligation, in
// one pass over the table; the monthly, RPA and obligation checks all read
// these sums, so the database scans and sorts the postings only once.
struct Soma {
  Dinheiro Creditos, Debitos;
  qint64 Quantidade = 0;
  QDate Data;  // the earliest date
  // Adds the sums and counts, keeping the earliest valid date; invalid dates never replace one.
  void Junta(Dinheiro ACreditos, Dinheiro ADebitos, qint64 AQuantidade, const QDate& AData) {
    Creditos += ACreditos;
    Debitos += ADebitos;
    Quantidade += AQuantidade;
    if (AData.isValid() && (!Data.isValid() || AData < Data)) Data = AData;
  }
  // Positive when credits exceed debits.
  Dinheiro Saldo() const { return Creditos - Debitos; }
};
using ChaveMes = std::tuple<int, int, int>;     // professional, year, month
using ChaveNumero = std::tuple<int, qint64>;   // professional, RPA or obligation number

struct Somas {
  std::map<ChaveMes, Soma> Meses;
  std::map<ChaveNumero, Soma> Rpas, Obrigacoes;
};

// The inner select splits each posting's cents into CREDITO or DEBITO by rubric and maps
// non-positive RPA and obligation numbers to 0. Each group row then feeds the month map and, for a
// nonzero number, the RPA or obligation map. Example: 10.00 with rubric "2..." and RPA 7 in
// 03/2024 adds a 10.00 credit to month (p, 2024, 3) and to RPA (p, 7).
Somas SomaLancamentos(FbAttachment& AAtt, FbTransaction& ATrans) {
  const QString sql = QStringLiteral(
      "select T.ID_PROFISSIONAL, T.ANO, T.MES, T.RPA, T.OBRIGACAO, min(T.DATA), count(*), sum(T.CREDITO), "
      "sum(T.DEBITO) "
      "from (select T.ID_PROFISSIONAL, T.ANO, T.MES, T.DATA, iif(T.NU_RPA > 0, T.NU_RPA, 0) as RPA, "
      "             iif(T.NU_OBRIGACAO > 0, T.NU_OBRIGACAO, 0) as OBRIGACAO, "
      "             iif(%1, %2, 0) as CREDITO, iif(%1, 0, %2) as DEBITO "
      "      from TRANSACAO T) T "
      "group by T.ID_PROFISSIONAL, T.ANO, T.MES, T.RPA, T.OBRIGACAO")
                          .arg(kCredito, kCentavos);
  Somas somas;
  FbResultSet rs = AAtt.Abre(ATrans, sql);
  while (rs.Next()) {
    const int prof = rs.Valor(0).toInt();
    const qint64 rpa = rs.Valor(3).toLongLong(), obrigacao = rs.Valor(4).toLongLong();
    const QDate data = rs.Valor(5).toDate();
    const qint64 quantidade = rs.Valor(6).toLongLong();
    // The sums come back as whole cents, so they are read with FbLeCentavos, not FbLeDinheiro.
    const Dinheiro creditos = FbLeCentavos(rs.Valor(7)), debitos = FbLeCentavos(rs.Valor(8));
    somas.Meses[{prof, rs.Valor(1).toInt(), rs.Valor(2).toInt()}].Junta(creditos, debitos, quantidade, data);
    if (rpa > 0) somas.Rpas[{prof, rpa}].Junta(creditos, debitos, quantidade, data);
    if (obrigacao > 0) somas.Obrigacoes[{prof, obrigacao}].Junta(creditos, debitos, quantidade, data);
  }
  return somas;
}

void Mensal(FbAttachment& AAtt, FbTransaction& ATrans, std::map<ChaveMes, Soma> AMeses,
            std::vector<TAchadoIntegridade>& AAchados) {
  // The returned pointer is valid only until the next push_back; each use finishes before achado
  // is called again.
  auto achado = [&AAchados](const ChaveMes& AChave, Dinheiro ASoma, Dinheiro ASaldo) {
    TAchadoIntegridade a;
    std::tie(a.IdProfissional, a.Ano, a.Mes) = AChave;
    a.Esperado = ASoma;
    a.Encontrado = ASaldo;
    AAchados.push_back(a);
    return &AAchados.back();
  };
  FbResultSet rs = AAtt.Abre(ATrans, QStringLiteral("select C.ID_PROFISSIONAL, C.ANO, C.MES, C.SALDO from CAIXA C"));
  while (rs.Next()) {
    const ChaveMes chave{rs.Valor(0).toInt(), rs.Valor(1).toInt(), rs.Valor(2).toInt()};
    const Dinheiro saldo = FbLeDinheiro(rs.Valor(3));
    const auto it = AMeses.find(chave);
    if (it == AMeses.end()) {
      // A zero balance with no postings is not a finding.
      if (saldo.Zero()) continue;
      achado(chave, Dinheiro(), saldo)->Tipo = TipoAchado::SaldoSemLancamentos;
      AAchados.back().Descricao =
          QStringLiteral("Saldo de caixa de %1 em mês sem lançamentos").arg(saldo.FormataMoeda());
      continue;
    }
    const Dinheiro soma = it->second.Saldo();
    // Erased so the loop below sees only months that have postings but no CAIXA row.
    AMeses.erase(it);
    // Exact comparison, since both sides are whole cents.
    if (soma == saldo) continue;
    TAchadoIntegridade* a = achado(chave, soma, saldo);
    a->Tipo = TipoAchado::SaldoDivergente;
    a->Descricao = QStringLiteral("Saldo de caixa de %1 difere da soma dos lançamentos, %2")
                       .arg(saldo.FormataMoeda(), soma.FormataMoeda());
  }
  // Months with postings and no figure: a finding unless they add up to zero.
  for (const auto& [chave, soma] : AMeses) {
    if (soma.Saldo().Zero()) continue;
    TAchadoIntegridade* a = achado(chave, soma.Saldo(), Dinheiro());
    a->Tipo = TipoAchado::LancamentosSemSaldo;
    a->Descricao = QStringLiteral("Mês com %1 lançamento(s) somando %2 e sem saldo de caixa")
                       .arg(soma.Quantidade)
                       .arg(soma.Saldo().FormataMoeda());
  }
}

// One posting can yield up to three findings: period, rubric and value.
void Lancamentos(FbAttachment& AAtt, FbTransaction& ATrans, std::vector<TAchadoIntegridade>& AAchados) {
  // One pass over the postings; only the rows with some fault come back.
  FbResultSet rs = AAtt.Abre(
      ATrans, QStringLiteral(
                  "select T.ID_PROFISSIONAL, T.NU_TRANSACAO, T.ANO, T.MES, T.DATA, T.RUBRICA, T.ID_GRUPO, T.VALOR "
                  "from TRANSACAO T "
                  "where T.DATA is null or T.ANO is distinct from extract(year from T.DATA) "
                  "   or T.MES is distinct from extract(month from T.DATA) "
                  "   or T.RUBRICA is null or left(T.RUBRICA, 1) <> cast(T.ID_GRUPO as varchar(6)) "
                  "   or T.VALOR is null or %1 <= 0")
                  .arg(kCentavos));
  while (rs.Next()) {
    TAchadoIntegridade base;
    base.IdProfissional = rs.Valor(0).toInt();
    base.Numero = rs.Valor(1).toLongLong();
    base.Ano = rs.Valor(2).toInt();
    base.Mes = rs.Valor(3).toInt();
    const QDate data = rs.Valor(4).toDate();
    const QString rubrica = rs.Valor(5).toString();
    const int grupo = rs.Valor(6).toInt();
    // A missing date is reported alone, without also checking year and month against it.
    if (!data.isValid()) {
      TAchadoIntegridade a = base;
      a.Tipo = TipoAchado::PeriodoDivergente;
      a.Descricao = QStringLiteral("Lançamento sem data");
      AAchados.push_back(a);
    } else if (rs.Valor(2).isNull() || rs.Valor(3).isNull() || data.year() != base.Ano || data.month() != base.Mes) {
      TAchadoIntegridade a = base;
      a.Tipo = TipoAchado::PeriodoDivergente;
      a.Descricao = QStringLiteral("Ano e mês %1 do lançamento não conferem com a data %2")
                        .arg(rs.Valor(2).isNull() || rs.Valor(3).isNull() ? QStringLiteral("vazios")
                                                                            : Mes(base.Ano, base.Mes),
                             Data(data));
      AAchados.push_back(a);
    }
    // The first character must equal the group number as text; e.g. rubric "21" passes for group 2
    // but fails for group 12, whose text is "12".
    if (rubrica.isEmpty() || rubrica.left(1) != QString::number(grupo)) {
      TAchadoIntegridade a = base;
      a.Tipo = TipoAchado::RubricaForaDoGrupo;
      a.Descricao = QStringLiteral("Rubrica \"%1\" não pertence ao grupo %2").arg(rubrica).arg(grupo);
      AAchados.push_back(a);
    }
    const Dinheiro valor = FbLeDinheiro(rs.Valor(7));
    // Null is tested on the column itself, so a missing value is told apart from zero.
    if (rs.Valor(7).isNull() || !valor.Positivo()) {
      TAchadoIntegridade a = base;
      a.Tipo = TipoAchado::ValorInvalido;
      a.Encontrado = valor;
      a.Descricao = rs.Valor(7).isNull() ? QStringLiteral("Lançamento sem valor")
                                         : QStringLiteral("Valor %1 do lançamento não é maior que zero")
                                               .arg(valor.FormataMoeda());
      AAchados.push_back(a);
    }
  }
}

// Adding one day must land on day 1; e.g. 29/02/2024 becomes 01/03/2024 and passes, while
// 28/02/2024 fails.
void DatasSaldo(FbAttachment& AAtt, FbTransaction& ATrans, std::vector<TAchadoIntegridade>& AAchados) {
  // The balance brought into a month is read by the figures' dates, so each
  // must be the last day of its own month.
  FbResultSet rs = AAtt.Abre(
      ATrans, QStringLiteral("select C.ID_PROFISSIONAL, C.ANO, C.MES, C.DATA, C.SALDO from CAIXA C "
                             "where C.DATA is null or extract(year from C.DATA) <> C.ANO "
                             "   or extract(month from C.DATA) <> C.MES or extract(day from C.DATA + 1) <> 1"));
  while (rs.Next()) {
    TAchadoIntegridade a;
    a.IdProfissional = rs.Valor(0).toInt();
    a.Ano = rs.Valor(1).toInt();
    a.Mes = rs.Valor(2).toInt();
    a.Tipo = TipoAchado::PeriodoDivergente;
    a.Encontrado = FbLeDinheiro(rs.Valor(4));
    const QDate data = rs.Valor(3).toDate();
    a.Descricao = data.isValid() ? QStringLiteral("Data %1 do saldo de caixa não é o último dia de %2")
                                       .arg(Data(data), Mes(a.Ano, a.Mes))
                                 : QStringLiteral("Saldo de caixa sem data");
    AAchados.push_back(a);
  }
}

// Credits and debits are compared separately, so an amount moved from service to withholdings is
// reported even when the net is right; an RPA with no postings and zero amounts passes against the
// empty Soma.
void Rpas(FbAttachment& AAtt, FbTransaction& ATrans, std::map<ChaveNumero, Soma> ARpas,
          std::vector<TAchadoIntegridade>& AAchados) {
  // An RPA posts its gross service as a credit and each withholding as a
  // debit, each only when above zero.
  FbResultSet rs = AAtt.Abre(ATrans, QStringLiteral("select R.ID_PROFISSIONAL, R.NU_RPA, R.DATA, R.VR_SERVICO, "
                                                    "R.VR_INSS, R.VR_IRRF, R.VR_ISS, R.VR_SEST_SENAT from RPA R"));
  while (rs.Next()) {
    const ChaveNumero chave{rs.Valor(0).toInt(), rs.Valor(1).toLongLong()};
    Soma soma;
    if (const auto it = ARpas.find(chave); it != ARpas.end()) {
      soma = it->second;
      ARpas.erase(it);
    }
    const Dinheiro servico = Postado(rs.Valor(3));
    const Dinheiro retencoes = Postado(rs.Valor(4)) + Postado(rs.Valor(5)) + Postado(rs.Valor(6)) + Postado(rs.Valor(7));
    if (servico == soma.Creditos && retencoes == soma.Debitos) continue;
    TAchadoIntegridade a;
    std::tie(a.IdProfissional, a.Numero) = chave;
    const QDate data = rs.Valor(2).toDate();
    // Dated by the RPA's own date, not its postings'.
    a.Ano = data.year();
    a.Mes = data.month();
    a.Tipo = TipoAchado::RpaDivergente;
    a.Esperado = servico - retencoes;
    a.Encontrado = soma.Saldo();
    a.Descricao = QStringLiteral("Lançamentos do RPA: serviço %1 (RPA %2), retenções %3 (RPA %4)")
                      .arg(soma.Creditos.FormataMoeda(), servico.FormataMoeda(), soma.Debitos.FormataMoeda(),
                           retencoes.FormataMoeda());
    AAchados.push_back(a);
  }
  // Keys left over are postings whose RPA number has no RPA row; they are dated by their earliest
  // posting.
  for (const auto& [chave, soma] : ARpas) {
    TAchadoIntegridade a;
    std::tie(a.IdProfissional, a.Numero) = chave;
    a.Ano = soma.Data.year();
    a.Mes = soma.Data.month();
    a.Tipo = TipoAchado::RpaInexistente;
    a.Encontrado = soma.Saldo();
    a.Descricao = QStringLiteral("%1 lançamento(s) do RPA nº %2, que não existe").arg(soma.Quantidade).arg(a.Numero);
    AAchados.push_back(a);
  }
}

void Obrigacoes(FbAttachment& AAtt, FbTransaction& ATrans, std::map<ChaveNumero, Soma> AObrigacoes,
                std::vector<TAchadoIntegridade>& AAchados) {
  // A realised obligation's postings, each with the direction of its
  // rubric, add up to its effective amount: received in groups 1, 2 and 5,
  // paid otherwise. A pending one has no postings.
  FbResultSet rs = AAtt.Abre(ATrans, QStringLiteral("select O.ID_PROFISSIONAL, O.NU_OBRIGACAO, O.SITUACAO, "
                                                    "O.ID_GRUPO, O.VR_EFETIVO, O.DT_PAGAMENTO from OBRIGACAO O"));
  while (rs.Next()) {
    const ChaveNumero chave{rs.Valor(0).toInt(), rs.Valor(1).toLongLong()};
    Soma soma;
    if (const auto it = AObrigacoes.find(chave); it != AObrigacoes.end()) {
      soma = it->second;
      AObrigacoes.erase(it);
    }
    TAchadoIntegridade a;
    std::tie(a.IdProfissional, a.Numero) = chave;
    a.Encontrado = soma.Saldo();
    // Any situation other than "R" is treated as pending and is a finding only when it has
    // postings.
    if (rs.Valor(2).toString().trimmed() != QLatin1String("R")) {
      if (soma.Quantidade == 0) continue;
      a.Ano = soma.Data.year();
      a.Mes = soma.Data.month();
      a.Tipo = TipoAchado::ObrigacaoPendente;
      a.Descricao = QStringLiteral("Obrigação não realizada com %1 lançamento(s)").arg(soma.Quantidade);
      AAchados.push_back(a);
      continue;
    }
    const int grupo = rs.Valor(3).toInt();
    const bool recebida = grupo == 1 || grupo == 2 || grupo == 5;
    const Dinheiro efetivo = FbLeDinheiro(rs.Valor(4));
    // Example: group 3 with 100.00 effective expects a balance of -100.00, debits above credits by
    // 100.00.
    a.Esperado = recebida ? efetivo : -efetivo;
    if (a.Esperado == a.Encontrado) continue;
    const QDate pagamento = rs.Valor(5).toDate();
    // Dated by the payment date, or by the earliest posting when there is none.
    const QDate data = pagamento.isValid() ? pagamento : soma.Data;
    a.Ano = data.year();
    a.Mes = data.month();
    a.Tipo = TipoAchado::ObrigacaoDivergente;
    a.Descricao = QStringLiteral("Lançamentos da obrigação somam %1; valor efetivo %2 %3")
                      .arg(a.Encontrado.FormataMoeda(), efetivo.FormataMoeda(),
                           recebida ? QStringLiteral("recebido") : QStringLiteral("pago"));
    AAchados.push_back(a);
  }
  for (const auto& [chave, soma] : AObrigacoes) {
    TAchadoIntegridade a;
    std::tie(a.IdProfissional, a.Numero) = chave;
    a.Ano = soma.Data.year();
    a.Mes = soma.Data.month();
    a.Tipo = TipoAchado::ObrigacaoInexistente;
    a.Encontrado = soma.Saldo();
    a.Descricao =
        QStringLiteral("%1 lançamento(s) da obrigação nº %2, que não existe").arg(soma.Quantidade).arg(a.Numero);
    AAchados.push_back(a);
  }
}

}  // namespace

// Values outside the switch give an empty name.
QString NomeTipoAchado(TipoAchado ATipo) {
  switch (ATipo) {
    case TipoAchado::SaldoDivergente: return QStringLiteral("Saldo divergente");
    case TipoAchado::LancamentosSemSaldo: return QStringLiteral("Lançamentos sem saldo");
    case TipoAchado::SaldoSemLancamentos: return QStringLiteral("Saldo sem lançamentos");
    case TipoAchado::PeriodoDivergente: return QStringLiteral("Período divergente da data");
    case TipoAchado::RubricaForaDoGrupo: return QStringLiteral("Rubrica fora do grupo");
    case TipoAchado::ValorInvalido: return QStringLiteral("Valor não positivo");
    case TipoAchado::RpaDivergente: return QStringLiteral("RPA divergente");
    case TipoAchado::RpaInexistente: return QStringLiteral("RPA inexistente");
    case TipoAchado::ObrigacaoDivergente: return QStringLiteral("Obrigação divergente");
    case TipoAchado::ObrigacaoInexistente: return QStringLiteral("Obrigação inexistente");
    case TipoAchado::ObrigacaoPendente: return QStringLiteral("Obrigação não realizada");
  }
  return {};
}

std::vector<TAchadoIntegridade> VerificaIntegridade(FbAttachment& AAttachment, FbTransaction& ATrans) {
  std::vector<TAchadoIntegridade> achados;
  // The sums are read first because Mensal, Rpas and Obrigacoes each take their part of them by
  // move.
  Somas somas = SomaLancamentos(AAttachment, ATrans);
  Mensal(AAttachment, ATrans, std::move(somas.Meses), achados);
  DatasSaldo(AAttachment, ATrans, achados);
  Lancamentos(AAttachment, ATrans, achados);
  Rpas(AAttachment, ATrans, std::move(somas.Rpas), achados);
  Obrigacoes(AAttachment, ATrans, std::move(somas.Obrigacoes), achados);
  // Stable, so findings with equal keys keep the order they were found in, such as one posting's
  // period, rubric and value findings.
  std::stable_sort(achados.begin(), achados.end(), [](const TAchadoIntegridade& a, const TAchadoIntegridade& b) {
    return std::tie(a.IdProfissional, a.Ano, a.Mes, a.Numero) < std::tie(b.IdProfissional, b.Ano, b.Mes, b.Numero);
  });
  return achados;
}

std::vector<TAchadoIntegridade> VerificaIntegridade(TfxDAC& ADac) {
  return VerificaIntegridade(ADac.Attachment(), ADac.DefaultTransaction());
}
