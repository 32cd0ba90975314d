// Realisation, deletion and saving of obligations in one update unit each.
#include "obligations/Obrigacoes.h"

#include "cashbook/LivroCaixa.h"
#include "data/FbClient.h"
#include "data/TfDAC.h"

#include <QVariantList>

namespace {

// Shown when an update finds no matching pending row.
QString MensagemOutroUsuario() {
  return QStringLiteral(
      "A obrigação foi realizada, alterada ou excluída por outro usuário!\nAtualize a lista e tente novamente.");
}

// The accounts of the withholdings and surcharges, by their mapping.
struct Mapeamento {
  int IdGrupo = 0;
  int IdConta = 0;
  QString Historico;
};

// Runs in the caller's transaction. A missing mapping, or a null group or account, throws and
// names the abbreviation. A null history becomes an empty string.
Mapeamento LeMapeamento(TfDAC& ADac, FbTransaction& ATrans, const QString& ASigla) {
  FbResultSet rs = ADac.Attachment().Abre(
      ATrans, QStringLiteral("select ID_GRUPO, ID_CONTA, HISTORICO from MAPEAMENTO where SIGLA = ?"), {ASigla});
  if (!rs.Next() || rs.Valor(0).isNull() || rs.Valor(1).isNull())
    throw ErroObrigacao(QStringLiteral("Mapeamento \"%1\" não registrado!").arg(ASigla));
  return {rs.Valor(0).toInt(), rs.Valor(1).toInt(), rs.Valor(2).toString()};
}

// The checks run in order and throw on the first failure: group 1 to 4, a value that is not
// negative, and a valid due date.
void ValidaObrigacao(const TObrigacao& AObrigacao) {
  if (!GrupoObrigacao(AObrigacao.IdGrupo))
    throw ErroObrigacao(QStringLiteral("Preencha o campo \"Grupo\" com valor entre \"1\" e \"4\"!"));
  if (AObrigacao.Valor.Negativo()) throw ErroObrigacao(QStringLiteral("O valor não pode ser negativo!"));
  if (!AObrigacao.DtVencimento.isValid())
    throw ErroObrigacao(QStringLiteral("O campo \"Dt Vencimento\" deve conter valor!"));
}

}  // namespace

// Groups 1 and 2 are receivables and add to balances. Groups 3 and 4 subtract.
bool ObrigacaoCredito(int AIdGrupo) { return AIdGrupo == 1 || AIdGrupo == 2; }

bool GrupoObrigacao(int AIdGrupo) { return AIdGrupo >= 1 && AIdGrupo <= 4; }

QString RubricaObrigacao(int AIdGrupo, int AIdConta) {
  // The account is zero-padded to three characters and then cut to three. Example: group 2,
  // account 7 gives "2-007", and account 1234 gives "2-123".
  return QStringLiteral("%1-%2").arg(AIdGrupo).arg(QStringLiteral("%1").arg(AIdConta, 3, 10, QLatin1Char('0')).left(3));
}

Dinheiro ValorEfetivoObrigacao(bool ACredito, Dinheiro AValor, const TRealizacaoObrigacao& AReal) {
  // Example: a credit of 1000.00 with INSS 110.00 and IRRF 15.00 gives 875.00. A debit of 200.00
  // with fine 4.00 and charges 1.50 gives 205.50.
  if (ACredito) return AValor - AReal.Inss - AReal.Irrf - AReal.Iss - AReal.SestSenat;
  return AValor + AReal.Multa + AReal.Encargos;
}

namespace {

// One attempt of RealizaObrigacao.
ResultadoRealizacao Realiza(TfDAC& ADac, const TRealizacaoObrigacao& AReal) {
  // One attempt. It locks the month, marks the row realised, validates the stored values, posts to
  // the cash book and updates the balance, then confirms. It throws before confirming on any
  // error.
  TLivroCaixa livro(ADac);
  FbUnidadeAtualizacao unidade(ADac.UpdateTransaction());
  FbTransaction& t = ADac.UpdateTransaction();
  FbAttachment& att = ADac.Attachment();
  const int prof = AReal.IdProfissional;
  const int nu = AReal.NuObrigacao;
  // The payment month first, as every writer of the book takes its months.
  livro.TravaMeses(unidade, prof, {TMesCaixa::De(AReal.DataPagamento)});
  // Marked only while still pending: whoever realised it first wins. A
  // writer holding the row makes this attempt wait and then fail as a
  // conflict; the next attempt finds the obligation realised.
  QVariant valor, grupo, conta, pessoa;
  {
    // The update changes the row only while SITUACAO is still 'P'. The block suspends one row only
    // when the update touched something, so an empty result means someone else realised it first.
    FbResultSet rs = att.Abre(
        t,
        QStringLiteral("execute block (P integer = ?, N integer = ?, D date = ?) returns (VALOR double precision, "
                       "ID_GRUPO smallint, ID_CONTA smallint, ID_PESSOA integer) as begin "
                       "update OBRIGACAO set DT_PAGAMENTO = :D, SITUACAO = 'R' "
                       "where ID_PROFISSIONAL = :P and NU_OBRIGACAO = :N and SITUACAO = 'P' "
                       "returning VALOR, ID_GRUPO, ID_CONTA, ID_PESSOA into :VALOR, :ID_GRUPO, :ID_CONTA, "
                       ":ID_PESSOA; if (row_count > 0) then suspend; end"),
        {prof, nu, AReal.DataPagamento});
    // Returns before any posting is made, leaving the obligation as the other writer left it.
    if (!rs.Next()) return ResultadoRealizacao::JaRealizada;
    valor = rs.Valor(0);
    grupo = rs.Valor(1);
    conta = rs.Valor(2);
    pessoa = rs.Valor(3);
  }
  {
    const int idGrupo = grupo.toInt();
    // The group is checked again on the values read back from the row, since they may differ from
    // what the caller saw.
    if (!GrupoObrigacao(idGrupo))
      throw ErroObrigacao(QStringLiteral("Preencha o campo \"Grupo\" com valor entre \"1\" e \"4\"!"));
    const bool credito = ObrigacaoCredito(idGrupo);
    const Dinheiro valorObrigacao = FbLeDinheiro(valor);
    if (valorObrigacao.Negativo()) throw ErroObrigacao(QStringLiteral("O valor da obrigação não pode ser negativo!"));
    // A receivable may carry only withholdings, and a payable only fine and charges. Any amount on
    // the wrong side rejects the whole realisation.
    if (credito ? !(AReal.Multa.Zero() && AReal.Encargos.Zero())
                : !(AReal.Inss.Zero() && AReal.Irrf.Zero() && AReal.Iss.Zero() && AReal.SestSenat.Zero()))
      throw ErroObrigacao(QStringLiteral("Valores incompatíveis com o grupo da obrigação!"));
    const Dinheiro efetivo = ValorEfetivoObrigacao(credito, valorObrigacao, AReal);
    // Only a receivable can go negative here, when its withholdings add up to more than its value.
    if (efetivo.Negativo())
      throw ErroObrigacao(QStringLiteral("As retenções não podem ser maiores que o valor da obrigação!"));
    const TVinculoLancamento obrigacao = TVinculoLancamento::Obrigacao(nu);
    // Earlier postings would be counted twice: the book is inconsistent.
    if (livro.TemLancamentos(unidade, prof, obrigacao))
      throw ErroObrigacao(QStringLiteral(
          "A obrigação já possui transações lançadas!\nExecute a verificação de integridade do livro caixa."));
    // The effective amount is stored on the row. The flow and the opening-balance sum read this
    // column for realised obligations.
    att.Executa(t,
                QStringLiteral("update OBRIGACAO set VR_EFETIVO = ? where ID_PROFISSIONAL = ? and NU_OBRIGACAO = ?"),
                {FbValor(efetivo), prof, nu});

    const QDate data = AReal.DataPagamento;
    TLancamento l;
    l.IdProfissional = prof;
    l.Data = data;
    l.Documento = AReal.Documento;
    l.IdPessoa = pessoa.toInt();
    // The main posting is made only for a positive value. A zero obligation posts only its extra
    // parts. The variable l keeps date, document and person for those parts.
    if (valorObrigacao.Positivo()) {
      l.Historico = AReal.Historico;
      l.Valor = valorObrigacao;
      l.IdGrupo = idGrupo;
      l.IdConta = conta.toInt();
      livro.LancaTransacao(unidade, l, obrigacao);
    }
    struct Parcela {
      const char* Sigla;
      Dinheiro Valor;
    };
    const Parcela receber[] = {
        {"INSS", AReal.Inss}, {"IRRF", AReal.Irrf}, {"ISS", AReal.Iss}, {"SEST-SENAT", AReal.SestSenat}};
    // The payables list is padded with empty entries so both arrays have the same type, which the
    // conditional expression in the loop needs.
    const Parcela pagar[] = {{"MULTAS", AReal.Multa}, {"JUROS", AReal.Encargos}, {nullptr, {}}, {nullptr, {}}};
    for (const Parcela& p : credito ? receber : pagar) {
      // Empty entries and amounts that are zero are skipped, so a mapping is read only for parts
      // actually posted.
      if (!p.Sigla || !p.Valor.Positivo()) continue;
      const Mapeamento m = LeMapeamento(ADac, t, QString::fromLatin1(p.Sigla));
      l.Historico = m.Historico;
      l.Valor = p.Valor;
      l.IdGrupo = m.IdGrupo;
      l.IdConta = m.IdConta;
      livro.LancaTransacao(unidade, l, obrigacao);
    }
    // The cash balance of the payment month moves by the effective amount, under the rubric the
    // obligation's group and account produce.
    livro.AtualizaSaldoCaixa(unidade, prof, data.year(), data.month(), RubricaObrigacao(idGrupo, conta.toInt()),
                             efetivo, false);
  }
  livro.Confirma(unidade);
  return ResultadoRealizacao::Realizada;
}

}  // namespace

// Input checks run once, before any database work. Each retried attempt then runs Realiza from the
// start with a fresh update unit.
ResultadoRealizacao RealizaObrigacao(TfDAC& ADac, const TRealizacaoObrigacao& AReal) {
  if (!AReal.DataPagamento.isValid())
    throw ErroObrigacao(QStringLiteral("O campo \"Data Pagamento\" deve conter valor!"));
  for (Dinheiro v : {AReal.Inss, AReal.Irrf, AReal.Iss, AReal.SestSenat, AReal.Multa, AReal.Encargos})
    if (v.Negativo()) throw ErroObrigacao(QStringLiteral("Os valores não podem ser negativos!"));
  return FbRepeteComando([&] { return Realiza(ADac, AReal); });
}

// Inside one unit it locks the months of the obligation's postings, removes those postings and
// deletes the row. It returns false without confirming when no row was deleted.
bool ExcluiObrigacao(TfDAC& ADac, int AIdProfissional, int ANuObrigacao) {
  return FbRepeteComando([&] {
    TLivroCaixa livro(ADac);
    FbUnidadeAtualizacao unidade(ADac.UpdateTransaction());
    const TVinculoLancamento obrigacao = TVinculoLancamento::Obrigacao(ANuObrigacao);
    // The months are read from the existing postings and locked before anything is removed, so
    // concurrent writers of those months wait.
    livro.TravaMeses(unidade, AIdProfissional, livro.MesesLancamentos(unidade, AIdProfissional, obrigacao));
    livro.RetiraLancamentos(unidade, AIdProfissional, obrigacao);
    const qint64 n =
        ADac.Attachment().Executa(unidade.Transacao(),
                                  QStringLiteral("delete from OBRIGACAO where ID_PROFISSIONAL = ? and NU_OBRIGACAO = ?"),
                                  {AIdProfissional, ANuObrigacao});
    if (n == 0) return false;
    livro.Confirma(unidade);
    return true;
  });
}

// An invalid start gives zero without a query. Otherwise each row is rounded to cents and signed
// by group before the database sums it, so the total is exact in cents.
Dinheiro RecuperaSaldoObrigacoes(TfDAC& ADac, int AIdProfissional, const QDate& AInicio, bool APorPagamento) {
  if (!AInicio.isValid()) return {};
  // In whole cents, summed by the database.
  FbResultSet rs = ADac.Attachment().Abre(
      ADac.Transacao(FbTipoTransacao::Leitura),
      QStringLiteral("select sum(case when ID_GRUPO in (1, 2) then 1 else -1 end * cast(round(case when SITUACAO = 'R' "
                     "then coalesce(VR_EFETIVO, 0) else coalesce(VALOR, 0) end * 100, 0) as bigint)) "
                     "from OBRIGACAO where ID_PROFISSIONAL = ? and %1 < ?")
          .arg(APorPagamento ? QStringLiteral("SITUACAO = 'R' and DT_PAGAMENTO") : QStringLiteral("DT_VENCIMENTO")),
      {AIdProfissional, AInicio});
  // When no rows match, the sum is null and converts to zero, as it does when no result row is
  // returned.
  return Dinheiro::DeCentavos(rs.Next() ? rs.Valor(0).toLongLong() : 0);
}

// Validation happens once, outside the retry. The next number comes from the highest one stored
// for the professional, and the new row is inserted as pending with year and month taken from the
// due date.
int IncluiObrigacao(TfDAC& ADac, const TObrigacao& AObrigacao) {
  ValidaObrigacao(AObrigacao);
  const TObrigacao& o = AObrigacao;
  return FbRepeteComando([&] {
    FbUnidadeAtualizacao unidade(ADac.UpdateTransaction());
    FbTransaction& t = ADac.UpdateTransaction();
    const int numero = ADac.InsereComProximaChave(
        QStringLiteral("select max(NU_OBRIGACAO) from OBRIGACAO where ID_PROFISSIONAL = ?"), {o.IdProfissional},
        [&](int ANumero) {
          ADac.Attachment().Executa(
              t,
              QStringLiteral("insert into OBRIGACAO (ID_PROFISSIONAL, NU_OBRIGACAO, ANO, MES, RUBRICA, HISTORICO, "
                             "DOCUMENTO, VALOR, DT_VENCIMENTO, SITUACAO, ID_GRUPO, ID_CONTA, ID_PESSOA) "
                             "values (?, ?, ?, ?, ?, ?, ?, ?, ?, 'P', ?, ?, ?)"),
              {o.IdProfissional, ANumero, o.DtVencimento.year(), o.DtVencimento.month(),
               RubricaObrigacao(o.IdGrupo, o.IdConta), o.Historico, o.Documento, FbValor(o.Valor), o.DtVencimento,
               o.IdGrupo, o.IdConta, o.IdPessoa});
        });
    unidade.Confirma();
    return numero;
  });
}

// Only columns that differ between AVista and ANova are written. Each of them must still hold, in
// the database, the value the user saw, or the save is refused.
void AlteraObrigacao(TfDAC& ADac, const TObrigacao& AVista, const TObrigacao& ANova) {
  ValidaObrigacao(ANova);
  // Each changed column is written and must still hold what the user saw.
  QStringList atribuicoes, condicoes;
  QVariantList valores, vistos;
  auto coluna = [&](const char* ANome, const QVariant& AVisto, const QVariant& ANovo) {
    // Unchanged columns appear in neither the assignments nor the conditions, so changes made by
    // others to them do not block this save.
    if (AVisto == ANovo) return;
    atribuicoes << QStringLiteral("%1 = ?").arg(QLatin1String(ANome));
    valores << ANovo;
    // This comparison treats null as equal to null, so a column that was null when seen still
    // matches.
    condicoes << QStringLiteral(" and %1 is not distinct from ?").arg(QLatin1String(ANome));
    vistos << AVisto;
  };
  coluna("ID_PESSOA", AVista.IdPessoa, ANova.IdPessoa);
  coluna("DT_VENCIMENTO", AVista.DtVencimento, ANova.DtVencimento);
  coluna("ID_GRUPO", AVista.IdGrupo, ANova.IdGrupo);
  coluna("ID_CONTA", AVista.IdConta, ANova.IdConta);
  coluna("HISTORICO", AVista.Historico, ANova.Historico);
  coluna("DOCUMENTO", AVista.Documento, ANova.Documento);
  if (AVista.Valor != ANova.Valor) {
    // Compared in cents: the stored double is read back as the user saw it.
    atribuicoes << QStringLiteral("VALOR = ?");
    valores << FbValor(ANova.Valor);
    condicoes << QStringLiteral(" and %1 = ?").arg(FbCentavos(QStringLiteral("coalesce(VALOR, 0)")));
    vistos << AVista.Valor.Centavos();
  }
  // With nothing changed, the database is not touched at all.
  if (atribuicoes.isEmpty()) return;
  // Year and month follow the due date and are only assigned. They are not added to the
  // conditions.
  if (AVista.DtVencimento != ANova.DtVencimento) {
    atribuicoes << QStringLiteral("ANO = ?") << QStringLiteral("MES = ?");
    valores << ANova.DtVencimento.year() << ANova.DtVencimento.month();
  }
  if (AVista.IdGrupo != ANova.IdGrupo || AVista.IdConta != ANova.IdConta) {
    atribuicoes << QStringLiteral("RUBRICA = ?");
    valores << RubricaObrigacao(ANova.IdGrupo, ANova.IdConta);
  }
  // A writer that held the row and committed makes the next attempt meet
  // its values: a column it changed that this user saw refuses the save.
  FbRepeteComando([&] {
    FbUnidadeAtualizacao unidade(ADac.UpdateTransaction());
    const qint64 n = ADac.Attachment().Executa(
        ADac.UpdateTransaction(),
        QStringLiteral("update OBRIGACAO set %1 where ID_PROFISSIONAL = ? and NU_OBRIGACAO = ? and SITUACAO = 'P'%2")
            .arg(atribuicoes.join(QStringLiteral(", ")), condicoes.join(QString())),
        valores + QVariantList{ANova.IdProfissional, ANova.NuObrigacao} + vistos);
    // Zero rows means the row was realised, deleted, or had a seen column changed by someone else.
    if (n == 0) throw ErroObrigacao(MensagemOutroUsuario());
    unidade.Confirma();
  });
}
