/*
 * Reads a professional's obligations as a cash flow. It starts from the opening balance that
 * RecuperaSaldoObrigacoes sums before the period. It then walks the period's rows in due-date and
 * number order, signs each amount by group and carries a running balance. TTransacoesObrigacao
 * reads the postings of one obligation, using a single fixed statement text with the key bound as
 * parameters. Both paths only read, in the read transaction.
 */
#include "obligations/FluxoObrigacoes.h"

#include "data/FbClient.h"
#include "data/TfDAC.h"
#include "obligations/Obrigacoes.h"

#include <QVariantList>

namespace {

// A null column counts as zero, so a row with no amount still takes part in the running balance.
Dinheiro Dinheiro_(const QVariant& AValor) { return Dinheiro::DeReais(AValor.isNull() ? 0.0 : AValor.toDouble()); }

}  // namespace

TFluxoObrigacoes ApuraFluxoObrigacoes(TfDAC& ADac, int AIdProfissional, const QDate& AInicio, const QDate& AFim,
                                      bool APorPagamento) {
  TFluxoObrigacoes fluxo;
  // The same APorPagamento flag selects rows for the opening balance and for the period, so the
  // two sets join without a gap or overlap at AInicio.
  fluxo.SaldoAnterior = RecuperaSaldoObrigacoes(ADac, AIdProfissional, AInicio, APorPagamento);

  // The rows of the period are the ones the opening balance of the day after
  // it would add: same selection column, same amounts.
  const QString coluna = APorPagamento ? QStringLiteral("A.DT_PAGAMENTO") : QStringLiteral("A.DT_VENCIMENTO");
  QString sql = QStringLiteral(
      "select A.NU_OBRIGACAO, A.DT_VENCIMENTO, A.DT_PAGAMENTO, A.RUBRICA, A.HISTORICO, A.VALOR, A.ID_GRUPO, "
      "A.SITUACAO, A.VR_EFETIVO, B.NOME from OBRIGACAO A left join PESSOA B on B.ID_PESSOA = A.ID_PESSOA "
      "where A.ID_PROFISSIONAL = ?");
  // Parameters are appended in the same order as the placeholders added to sql below, so each
  // optional condition adds exactly one value.
  QVariantList params{AIdProfissional};
  // By payment, only realised rows with a payment date can match, so pending obligations drop out
  // of the flow.
  if (APorPagamento) sql += QStringLiteral(" and A.SITUACAO = 'R' and A.DT_PAGAMENTO is not null");
  if (AInicio.isValid()) {
    sql += QStringLiteral(" and %1 >= ?").arg(coluna);
    params << AInicio;
  }
  if (AFim.isValid()) {
    sql += QStringLiteral(" and %1 <= ?").arg(coluna);
    params << AFim;
  }
  // The order is by due date even when rows are selected by payment date.
  sql += QStringLiteral(" order by A.DT_VENCIMENTO, A.NU_OBRIGACAO");

  Dinheiro saldo = fluxo.SaldoAnterior;
  FbResultSet rs = ADac.Attachment().Abre(ADac.Transacao(FbTipoTransacao::Leitura), sql, params);
  while (rs.Next()) {
    TLinhaFluxoObrigacoes l;
    l.NuObrigacao = rs.Valor(0).toInt();
    l.Vencimento = rs.Valor(1).toDate();
    l.Pagamento = rs.Valor(2).toDate();
    l.Rubrica = rs.Valor(3).toString().trimmed();
    l.Historico = rs.Valor(4).toString();
    l.IdGrupo = rs.Valor(6).toInt();
    // The status is trimmed before it is compared, so padding in the stored value does not hide a
    // realised row.
    l.Realizada = rs.Valor(7).toString().trimmed() == u"R";
    // A realised row uses VR_EFETIVO and a pending one uses VALOR, the same choice the
    // opening-balance sum makes.
    const Dinheiro valor = Dinheiro_(l.Realizada ? rs.Valor(8) : rs.Valor(5));
    // Example: opening 100.00, a pending receivable of VALOR 50 gives +50 and a balance of 150.00.
    // A realised payable with VR_EFETIVO 30 then gives -30 and a balance of 120.00.
    l.Valor = ObrigacaoCredito(l.IdGrupo) ? valor : -valor;
    l.NomePessoa = rs.Valor(9).toString();
    saldo += l.Valor;
    l.Saldo = saldo;
    fluxo.Linhas.append(std::move(l));
  }
  return fluxo;
}

// A function-local static is built once, so every call returns the same string object with
// identical text.
const QString& TTransacoesObrigacao::Sql() {
  static const QString sql = QStringLiteral(
      "select ID_PROFISSIONAL, NU_TRANSACAO, DATA, RUBRICA, HISTORICO, DOCUMENTO, VALOR, NU_OBRIGACAO, NU_RPA "
      "from TRANSACAO where ID_PROFISSIONAL = ? and NU_OBRIGACAO = ? order by NU_TRANSACAO");
  return sql;
}

QList<TTransacaoObrigacao> TTransacoesObrigacao::Le(int AIdProfissional, int ANuObrigacao) {
  QList<TTransacaoObrigacao> l;
  // The cursor is read to its end and closed before the next call, so the
  // connection hands the same prepared statement out again.
  FbResultSet rs =
      prvDac.Attachment().Abre(prvDac.Transacao(FbTipoTransacao::Leitura), Sql(), {AIdProfissional, ANuObrigacao});
  while (rs.Next()) {
    TTransacaoObrigacao t;
    t.IdProfissional = rs.Valor(0).toInt();
    t.NuTransacao = rs.Valor(1).toInt();
    t.Data = rs.Valor(2).toDate();
    t.Rubrica = rs.Valor(3).toString().trimmed();
    t.Historico = rs.Valor(4).toString();
    t.Documento = rs.Valor(5).toString();
    t.Valor = Dinheiro_(rs.Valor(6));
    t.NuObrigacao = rs.Valor(7).toInt();
    t.NuRPA = rs.Valor(8).toInt();
    l.append(std::move(t));
  }
  // The cursor is closed explicitly after it reaches its end, before the list is returned.
  rs.Close();
  return l;
}
