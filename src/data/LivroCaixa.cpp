// The cash book of the data module: postings, the monthly cash figure, the
// cash-book totals of a month and the cash statement.
#include "data/LivroCaixa.h"

#include "data/TfDAC.h"
#include "tax/ServicoTributario.h"

#include <optional>

namespace {

// A number key taken by a concurrent writer, or a row another writer holds,
// is tried again this many times before the error reaches the caller.
constexpr int kTentativas = 200;

// The text shown when a posting is gone, differs from the row the user saw, or hit a concurrent
// conflict. AlteraTransacao and ExcluiTransacao all end in this message.
QString MensagemAlteradaPorOutro() {
  return QStringLiteral(
      "A transação foi alterada ou excluída por outro usuário!\nAtualize a lista e tente novamente.");
}

// An update conflict, a deadlock or a lock conflict means another writer got the row first. The
// editing methods report these as a change by another user rather than as a raw database error.
bool ConflitoConcorrente(const FbError& AErro) {
  return AErro.Contem(FbCodigo::UpdateConflict) || AErro.Contem(FbCodigo::Deadlock) ||
         AErro.Contem(FbCodigo::ConflitoBloqueio);
}

// Counts as empty an invalid QVariant, a null one, or one whose text is blank after trimming. So
// both "" and "   " mean no value.
bool Vazio(const QVariant& AValor) {
  return !AValor.isValid() || AValor.isNull() || AValor.toString().trimmed().isEmpty();
}

// A link to an RPA or obligation: null when there is none.
QVariant Vinculo(const QVariant& AValor) {
  // Blank gives a null QVariant, which goes into the database as no link. Otherwise the trimmed
  // text must be an integer: " 12 " gives 12, and "12a" throws. A 0 or a negative number is
  // returned as it stands; Vinculado later treats it as unlinked.
  if (Vazio(AValor)) return {};
  bool ok = false;
  const int n = AValor.toString().trimmed().toInt(&ok);
  if (!ok) throw ErroLivroCaixa(QStringLiteral("Número \"%1\" inválido!").arg(AValor.toString()));
  return n;
}

// Only a number of 1 or more is a link. A null, a blank, 0 or a negative number means the posting
// stands on its own.
bool Vinculado(const QVariant& AValor) { return !Vazio(AValor) && AValor.toLongLong() >= 1; }

// Turns amount text into Dinheiro. Unreadable text throws with the trimmed input in the message,
// before any database work starts.
Dinheiro LeValor(const QString& AValor) {
  const std::optional<Dinheiro> v = Dinheiro::Le(AValor);
  if (!v) throw ErroLivroCaixa(QStringLiteral("Valor \"%1\" inválido!").arg(AValor.trimmed()));
  return *v;
}

// The money of a DOUBLE PRECISION column; a null is 0.
Dinheiro Reais(const QVariant& AValor) { return Dinheiro::DeReais(AValor.isNull() ? 0.0 : AValor.toDouble()); }

// AValor * ABase / AVrOriginal (all positive) rounded to the cent, halves
// up, in exact integer arithmetic: the base of a new amount at the share the posting was
// made with.
Dinheiro Proporcional(Dinheiro AValor, Dinheiro ABase, Dinheiro AVrOriginal) {
  // A zero original value would divide by zero, so the new amount then becomes its own base.
  if (AVrOriginal.Zero()) return AValor;
  // Two cent counts that each fit in qint64 can overflow 64 bits when multiplied, so the product
  // is formed in 128 bits.
  const __int128 num = static_cast<__int128>(AValor.Centavos()) * ABase.Centavos();
  const __int128 den = AVrOriginal.Centavos();
  // (2*num + den) / (2*den) is num/den plus one half, rounded down, which rounds halves up.
  // Example: value 100.00, base 80.00, original 30.00 gives 10000*8000 = 80,000,000; then
  // (160,000,000 + 3000) / 6000 = 26667, so 266.67.
  return Dinheiro::DeCentavos(static_cast<qint64>((2 * num + den) / (2 * den)));
}

// The posting as the database held it just before a change.
struct TransacaoGravada {
  QDate Data;
  int Ano = 0;
  int Mes = 0;
  QString Rubrica;
  QString Historico;
  QString Documento;
  Dinheiro Valor;
  Dinheiro BaseIRRF;
  Dinheiro BaseINSS;
  // NuRPA and NuObrigacao are kept as raw QVariants so that a null column stays null when
  // Vinculado tests it.
  QVariant NuRPA;
  QVariant NuObrigacao;
};

// This returns list, kVariaveisGravadas, the returning clauses and the column indexes in LeGravada
// must keep the same eleven columns in the same order. Changing one of them means changing all of
// them.
constexpr const char* kColunasGravadas =
    "DATA date, ANO smallint, MES smallint, RUBRICA varchar(5), HISTORICO varchar(80), "
    "DOCUMENTO varchar(20), VALOR double precision, VR_BASE_IRRF double precision, "
    "VR_BASE_INSS double precision, NU_RPA integer, NU_OBRIGACAO integer";
constexpr const char* kVariaveisGravadas =
    ":DATA, :ANO, :MES, :RUBRICA, :HISTORICO, :DOCUMENTO, :VALOR, :VR_BASE_IRRF, :VR_BASE_INSS, :NU_RPA, "
    ":NU_OBRIGACAO";

// Reads at most one row. The execute blocks suspend only when their statement hit a row, so an
// empty result means no posting matched the key. A null amount column reads as 0.
std::optional<TransacaoGravada> LeGravada(FbResultSet& ARs) {
  if (!ARs.Next()) return std::nullopt;
  TransacaoGravada t;
  t.Data = ARs.Valor(0).toDate();
  t.Ano = ARs.Valor(1).toInt();
  t.Mes = ARs.Valor(2).toInt();
  t.Rubrica = ARs.Valor(3).toString();
  t.Historico = ARs.Valor(4).toString();
  t.Documento = ARs.Valor(5).toString();
  t.Valor = Reais(ARs.Valor(6));
  t.BaseIRRF = Reais(ARs.Valor(7));
  t.BaseINSS = Reais(ARs.Valor(8));
  t.NuRPA = ARs.Valor(9);
  t.NuObrigacao = ARs.Valor(10);
  return t;
}

// Date, rubric (compared trimmed), history, document and value decide whether the row is still the
// one the user saw. Year, month, bases and links are not compared. Any difference is reported as a
// change by another user.
bool ComoVista(const TransacaoGravada& AGravada, const TTransacaoVista& AVista) {
  return AGravada.Data == AVista.Data && AGravada.Rubrica.trimmed() == AVista.Rubrica.trimmed() &&
         AGravada.Historico == AVista.Historico && AGravada.Documento == AVista.Documento &&
         AGravada.Valor == AVista.Valor;
}

// Deletes one posting by its key and gives the row as it was deleted;
// nullopt when there was none.
std::optional<TransacaoGravada> ApagaTransacao(FbAttachment& AAtt, FbTransaction& ATrans, int AIdProfissional,
                                               int ANuTransacao) {
  // The delete and its returning run in one execute block, so the old row comes back from the same
  // statement that removed it. The row_count test suspends only after a real delete, so a missing
  // posting gives no row at all instead of a row of nulls.
  FbResultSet rs = AAtt.Abre(
      ATrans,
      QStringLiteral("execute block (P integer = ?, N integer = ?) returns (%1) as begin "
                     "delete from TRANSACAO where ID_PROFISSIONAL = :P and NU_TRANSACAO = :N "
                     "returning DATA, ANO, MES, RUBRICA, HISTORICO, DOCUMENTO, VALOR, VR_BASE_IRRF, "
                     "VR_BASE_INSS, NU_RPA, NU_OBRIGACAO into %2; "
                     "if (row_count > 0) then suspend; end")
          .arg(QLatin1String(kColunasGravadas), QLatin1String(kVariaveisGravadas)),
      {AIdProfissional, ANuTransacao});
  return LeGravada(rs);
}

}  // namespace

// A rubric is a credit when its trimmed text starts with 1, 2 or 5; an empty rubric is a debit.
// Example: "  2010" is a credit and "3001" is a debit. AtualizaSaldoCaixa uses this to choose the
// sign of a posting.
bool RubricaCredito(const QString& ARubrica) {
  const QString r = ARubrica.trimmed();
  if (r.isEmpty()) return false;
  const QChar c = r.at(0);
  return c == QLatin1Char('1') || c == QLatin1Char('2') || c == QLatin1Char('5');
}

// The credit groups are 1, 2 and 5, the same digits RubricaCredito accepts as first characters.
// ExtratoCaixa signs its lines by this test.
bool GrupoCredito(int AIdGrupo) { return AIdGrupo == 1 || AIdGrupo == 2 || AIdGrupo == 5; }

// A blank, non-integer or unknown group or account gives the default record; LancaTransacao turns
// that into "not registered". The lookup runs in the caller's chosen transaction.
TRegConta TfDAC::RecuperaRegConta(const QVariant& AIdGrupo, const QVariant& AIdConta, FbTipoTransacao ATrans) {
  TRegConta r;
  if (Vazio(AIdGrupo) || Vazio(AIdConta)) return r;
  bool okG = false, okC = false;
  const int grupo = AIdGrupo.toString().trimmed().toInt(&okG);
  const int conta = AIdConta.toString().trimmed().toInt(&okC);
  if (!okG || !okC) return r;
  FbResultSet rs = Attachment().Abre(
      Transacao(ATrans),
      QStringLiteral("select ID_GRUPO, ID_CONTA, RUBRICA, DESCRICAO, LIVRO_CAIXA, LIMITE, PERCENTUAL_IR, "
                     "PERCENTUAL_INSS, ORIGEM from CONTA where ID_GRUPO = ? and ID_CONTA = ?"),
      {grupo, conta});
  if (!rs.Next()) return r;
  r.IdGrupo = rs.Valor(0).toInt();
  r.IdConta = rs.Valor(1).toInt();
  r.Rubrica = rs.Valor(2).toString();
  r.Descricao = rs.Valor(3).toString();
  r.LivroCaixa = rs.Valor(4).toString().trimmed();
  r.Limite = rs.Valor(5).toString().trimmed();
  // A null percentage is read as 100, so the whole amount becomes the base.
  r.PercentualIR = rs.Valor(6).isNull() ? 100.0 : rs.Valor(6).toDouble();
  r.PercentualINSS = rs.Valor(7).isNull() ? 100.0 : rs.Valor(7).toDouble();
  r.Origem = rs.Valor(8).toString().trimmed();
  return r;
}

int TfDAC::LancaTransacao(const QVariant& AIdProfissional, const QDate& AData, const QString& AHistorico,
                          const QString& ADocumento, const QString& AValor, const QVariant& ANuObrigacao,
                          const QVariant& ANuRPA, const QVariant& AIdGrupo, const QVariant& AIdConta,
                          const QVariant& AIdPessoa, FbTipoTransacao ATrans) {
  // The text overload only parses the amount and then delegates. Unreadable text throws before any
  // lookup.
  return LancaTransacao(AIdProfissional, AData, AHistorico, ADocumento, LeValor(AValor), ANuObrigacao, ANuRPA,
                        AIdGrupo, AIdConta, AIdPessoa, ATrans);
}

int TfDAC::LancaTransacao(const QVariant& AIdProfissional, const QDate& AData, const QString& AHistorico,
                          const QString& ADocumento, Dinheiro AValor, const QVariant& ANuObrigacao,
                          const QVariant& ANuRPA, const QVariant& AIdGrupo, const QVariant& AIdConta,
                          const QVariant& AIdPessoa, FbTipoTransacao ATrans) {
  // The value, the date and both link numbers are checked before the account is read. A bad input
  // therefore fails without touching the database.
  if (!AValor.Positivo()) throw ErroLivroCaixa(QStringLiteral("O valor da transação deve ser maior que zero!"));
  if (!AData.isValid()) throw ErroLivroCaixa(QStringLiteral("Informe uma data válida para a transação!"));
  const QVariant obrigacao = Vinculo(ANuObrigacao);
  const QVariant rpa = Vinculo(ANuRPA);
  FbTransaction& t = Transacao(ATrans);
  const TRegConta conta = RecuperaRegConta(AIdGrupo, AIdConta, ATrans);
  if (!conta.Existe())
    throw ErroLivroCaixa(QStringLiteral("Conta \"%1\" não registrada!").arg(AIdConta.toString()));

  // The IRRF and INSS bases are worked out once from the account's percentages and stored with the
  // posting. Later changes to the account's rates do not alter this posting's bases.
  const Dinheiro baseIR = AValor.Percentual(conta.PercentualIR);
  const Dinheiro baseINSS = AValor.Percentual(conta.PercentualINSS);
  // The max query and its key are handed to InsereComProximaChave, and the callback writes the row
  // with the number it receives. What this returns is what LancaTransacao returns; IncluiTransacao
  // treats it as the new posting's number.
  return InsereComProximaChave(
      QStringLiteral("select max(NU_TRANSACAO) from TRANSACAO where ID_PROFISSIONAL = ?"), {AIdProfissional},
      [&](int ANumero) {
        // VR_BASE_SS receives the same value as the INSS base. LIVRO_CAIXA and LIMITE are copied
        // from the account, and ApuraLivroCaixa later reads these copies.
        Attachment().Executa(
            t,
            QStringLiteral("insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, "
                           "HISTORICO, DOCUMENTO, VALOR, NU_OBRIGACAO, NU_RPA, LIVRO_CAIXA, LIMITE, VR_BASE_IRRF, "
                           "VR_BASE_INSS, VR_BASE_SS, ID_GRUPO, ID_CONTA, ID_PESSOA) "
                           "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {AIdProfissional, ANumero, AData, AData.year(), AData.month(), conta.Rubrica, AHistorico, ADocumento,
             FbValor(AValor), obrigacao, rpa, conta.LivroCaixa, conta.Limite, FbValor(baseIR), FbValor(baseINSS),
             FbValor(baseINSS), conta.IdGrupo, conta.IdConta, AIdPessoa});
      });
}

// Moves the CAIXA figure of one month by a posting's value. The sign comes from the rubric, and a
// reversal flips it. Example: a 50.00 debit gives -5000 cents, and its reversal gives +5000.
bool TfDAC::AtualizaSaldoCaixa(const QVariant& AIdProfissional, int AAno, int AMes, const QString& ARubrica,
                               Dinheiro AValor, bool AReversao) {
  // A zero value moves nothing, so no row is created or touched.
  if (AValor.Zero()) return true;
  // Credit XOR reversal: a credit adds, a reversed credit subtracts, a debit subtracts, and a
  // reversed debit adds.
  const bool soma = RubricaCredito(ARubrica) != AReversao;
  const qint64 movimento = soma ? AValor.Centavos() : -AValor.Centavos();
  // The figure always moves in the update transaction, whatever transaction the caller's other
  // steps used. Nothing here commits.
  FbTransaction& t = UpdateTransaction();
  const QVariantList chave{AIdProfissional, AAno, AMes};
  // The update is tried first and an insert only when no row exists. A concurrent insert of the
  // same month raises a unique violation, and the next try finds that row and updates it.
  for (int tentativa = 0;; ++tentativa) {
    try {
      // In whole cents, so a figure never drifts by the doubles' error.
      const qint64 n = Attachment().Executa(
          t,
          QStringLiteral("update CAIXA set SALDO = (round(SALDO * 100, 0) + cast(? as bigint)) / 100e0 "
                         "where ID_PROFISSIONAL = ? and ANO = ? and MES = ?"),
          QVariantList{movimento} + chave);
      // No row for the month yet, so one is created holding the movement itself, dated the last
      // day of the month. For month 2 that is day 28 or 29 of AAno.
      if (n == 0) {
        const QDate ultimo = QDate(AAno, AMes, 1).addMonths(1).addDays(-1);
        Attachment().Executa(
            t, QStringLiteral("insert into CAIXA (ID_PROFISSIONAL, ANO, MES, DATA, SALDO) values (?, ?, ?, ?, ?)"),
            chave + QVariantList{ultimo, Dinheiro::DeCentavos(movimento).Reais()});
        // A new row always holds a non-zero figure, because a zero value already returned above,
        // so the zero clean-up is skipped.
        return true;
      }
      break;
    } catch (const FbError& e) {
      // The row was inserted or moved by a writer that has committed since:
      // the next try sees its figure.
      if ((e.Contem(FbCodigo::ViolacaoUnica) || e.Contem(FbCodigo::UpdateConflict)) && tentativa + 1 < kTentativas)
        continue;
      throw;
    }
  }
  // A month whose figure comes back to exactly zero cents loses its row. RecuperaSaldoCaixa sums
  // rows, so a missing row counts as zero.
  Attachment().Executa(t,
                       QStringLiteral("delete from CAIXA where ID_PROFISSIONAL = ? and ANO = ? and MES = ? "
                                      "and round(SALDO * 100, 0) = 0"),
                       chave);
  // Always true; every failure reaches the caller as an exception.
  return true;
}

// The opening figure of a month is the sum in whole cents of every earlier month's row. Example:
// rows of +100.00 and -30.00 in earlier months give 70.00. A blank professional or a non-positive
// year or month gives zero. A sum over no rows is null, which reads as 0.
Dinheiro TfDAC::RecuperaSaldoCaixa(const QVariant& AIdProfissional, int AAno, int AMes, FbTipoTransacao ATrans) {
  if (Vazio(AIdProfissional) || AAno <= 0 || AMes <= 0) return {};
  FbResultSet rs = Attachment().Abre(
      Transacao(ATrans),
      QStringLiteral("select sum(cast(round(SALDO * 100, 0) as bigint)) from CAIXA "
                     "where ID_PROFISSIONAL = ? and (ANO < ? or (ANO = ? and MES < ?))"),
      {AIdProfissional, AAno, AAno, AMes});
  return Dinheiro::DeCentavos(rs.Next() ? rs.Valor(0).toLongLong() : 0);
}

// Totals one month from the stored copies. Postings are grouped by group, class and limit flag,
// and their IRRF bases are summed in cents.
TRegLivroCaixa TfDAC::ApuraLivroCaixa(const QVariant& AIdProfissional, int AAno, int AMes, FbTipoTransacao ATrans) {
  TRegLivroCaixa r;
  FbTransaction& t = Transacao(ATrans);
  {
    // The posting's own group and the copies and base stored with it: an
    // account changed or removed later rewrites no past month.
    FbResultSet rs = Attachment().Abre(
        t,
        QStringLiteral("select ID_GRUPO, LIVRO_CAIXA, upper(LIMITE), "
                       "sum(cast(round(VR_BASE_IRRF * 100, 0) as bigint)) from TRANSACAO "
                       "where ID_PROFISSIONAL = ? and ANO = ? and MES = ? group by 1, 2, 3"),
        {AIdProfissional, AAno, AMes});
    while (rs.Next()) {
      const int grupo = rs.Valor(0).toInt();
      const QString classe = rs.Valor(1).toString().trimmed();
      // LIMITE was upper-cased in the query, so both "s" and "S" mark a row that counts toward the
      // monthly limit.
      const bool limite = rs.Valor(2).toString().trimmed() == QLatin1String("S");
      const Dinheiro base = Dinheiro::DeCentavos(rs.Valor(3).toLongLong());
      const QChar c = classe.isEmpty() ? QChar() : classe.at(0);
      // Group 1 fills the PF totals and group 2 the PJ totals. A flagged row adds to LimiteMensal
      // whatever its class. Class 0 counts as ordinary income only for PJ, and a PF row of class 0
      // or any unlisted class adds to no income total.
      switch (grupo) {
        case 1:
        case 2: {
          const bool pf = grupo == 1;
          if (limite) r.LimiteMensal += base;
          if (c == QLatin1Char('1') || (!pf && c == QLatin1Char('0')))
            (pf ? r.RendimentosPF : r.RendimentosPJ) += base;
          else if (c == QLatin1Char('2'))
            (pf ? r.RendimentosExteriorPF : r.RendimentosExteriorPJ) += base;
          else if (c == QLatin1Char('3'))
            (pf ? r.RendimentosOutrosPF : r.RendimentosOutrosPJ) += base;
          else if (c == QLatin1Char('4'))
            (pf ? r.RendimentosAlugueisPF : r.RendimentosAlugueisPJ) += base;
          break;
        }
        // Group 3 splits by class: 1 goes to DeducaoPrevidencia, 2 to DeducaoPensao, and every
        // other class, empty included, to DespesasDedutiveis.
        case 3:
          if (c == QLatin1Char('1'))
            r.DeducaoPrevidencia += base;
          else if (c == QLatin1Char('2'))
            r.DeducaoPensao += base;
          else
            r.DespesasDedutiveis += base;
          break;
        case 4:
          r.DespesasNaoDedutiveis += base;
          break;
        default:  // movements: not part of the cash book
          break;
      }
    }
  }
  {
    FbResultSet rs = Attachment().Abre(
        t, QStringLiteral("select QT_DEPENDENTES from PROFISSIONAL where ID_PROFISSIONAL = ?"), {AIdProfissional});
    // A missing or null QT_DEPENDENTES leaves the default count.
    if (rs.Next() && !rs.Valor(0).isNull()) r.QtDependentes = rs.Valor(0).toInt();
  }
  if (r.QtDependentes > 0) {
    // The per-dependent amount for the month comes from the tax service. When it has none,
    // ValorDependenteEncontrado stays false and the deduction stays zero. Example: 2 dependents at
    // 189.59 give 379.18.
    const std::optional<Dinheiro> porDependente = Tributos().RecuperaValorDependente(AAno, AMes);
    r.ValorDependenteEncontrado = porDependente.has_value();
    if (porDependente) r.DeducaoDependentes = *porDependente * r.QtDependentes;
  }
  // Only deductible expenses above the limit are excess. Example: 1,200.00 of expenses against a
  // 1,000.00 limit give 200.00; at or below the limit the excess stays zero.
  if (r.DespesasDedutiveis > r.LimiteMensal) r.Excesso = r.DespesasDedutiveis - r.LimiteMensal;
  // In month 12 the excess is always cleared, whatever the figures gave.
  if (AMes == 12) r.Excesso = Dinheiro();
  return r;
}

TExtratoCaixa TfDAC::ExtratoCaixa(const QVariant& AIdProfissional, const QDate& AInicio, const QDate& AFim,
                                  FbTipoTransacao ATrans) {
  TExtratoCaixa e;
  // A blank professional or an invalid date gives an empty statement with a zero opening figure.
  if (Vazio(AIdProfissional) || !AInicio.isValid() || !AFim.isValid()) return e;
  FbTransaction& t = Transacao(ATrans);
  // Everything before the start: the months before its month, then the days
  // of its month before it.
  e.SaldoAnterior = RecuperaSaldoCaixa(AIdProfissional, AInicio.year(), AInicio.month(), ATrans);
  {
    // In the start's own month the sign comes from the posting's group, as it does for the lines
    // below. A month with no earlier days sums to null, which reads as 0.
    FbResultSet rs = Attachment().Abre(
        t,
        QStringLiteral("select sum(case when ID_GRUPO in (1, 2, 5) then 1 else -1 end * "
                       "cast(round(VALOR * 100, 0) as bigint)) from TRANSACAO "
                       "where ID_PROFISSIONAL = ? and ANO = ? and MES = ? and DATA < ?"),
        {AIdProfissional, AInicio.year(), AInicio.month(), AInicio});
    if (rs.Next()) e.SaldoAnterior += Dinheiro::DeCentavos(rs.Valor(0).toLongLong());
  }
  // Both ends are inclusive. Ordering by date and then number keeps the running figure the same
  // within a day from one run to the next.
  FbResultSet rs = Attachment().Abre(
      t,
      QStringLiteral("select T.NU_TRANSACAO, T.DATA, T.RUBRICA, T.HISTORICO, T.VALOR, T.ID_GRUPO, T.ID_CONTA, "
                     "P.NOME from TRANSACAO T left join PESSOA P on P.ID_PESSOA = T.ID_PESSOA "
                     "where T.ID_PROFISSIONAL = ? and T.DATA between ? and ? "
                     "order by T.DATA, T.NU_TRANSACAO"),
      {AIdProfissional, AInicio, AFim});
  Dinheiro saldo = e.SaldoAnterior;
  while (rs.Next()) {
    TLinhaExtratoCaixa l;
    l.NuTransacao = rs.Valor(0).toInt();
    l.Data = rs.Valor(1).toDate();
    l.Rubrica = rs.Valor(2).toString();
    l.Historico = rs.Valor(3).toString();
    l.IdGrupo = rs.Valor(5).toInt();
    l.IdConta = rs.Valor(6).toInt();
    l.NomePessoa = rs.Valor(7).toString();
    const Dinheiro valor = Reais(rs.Valor(4));
    // A debit group shows a negative amount, so adding each line to the running figure gives the
    // balance after that line.
    l.Valor = GrupoCredito(l.IdGrupo) ? valor : -valor;
    saldo += l.Valor;
    l.Saldo = saldo;
    e.Linhas.append(l);
  }
  return e;
}

int TfDAC::IncluiTransacao(const QVariant& AIdProfissional, const QDate& AData, const QString& AHistorico,
                           const QString& ADocumento, const QString& AValor, const QVariant& AIdGrupo,
                           const QVariant& AIdConta, const QVariant& AIdPessoa) {
  // The amount is parsed before the update unit opens, so unreadable text fails with nothing
  // started.
  const Dinheiro valor = LeValor(AValor);
  FbUnidadeAtualizacao unidade(UpdateTransaction());
  const FbTipoTransacao update = FbTipoTransacao::Atualizacao;
  const int numero = LancaTransacao(AIdProfissional, AData, AHistorico, ADocumento, valor, QVariant(), QVariant(),
                                    AIdGrupo, AIdConta, AIdPessoa, update);
  // The account is read again because LancaTransacao keeps its rubric to itself. The figure must
  // move by the rubric that was stored with the posting.
  const TRegConta conta = RecuperaRegConta(AIdGrupo, AIdConta, update);
  AtualizaSaldoCaixa(AIdProfissional, AData.year(), AData.month(), conta.Rubrica, valor, false);
  // The unit is confirmed only after both the posting and the month's figure have been written.
  unidade.Confirma();
  return numero;
}

void TfDAC::AlteraTransacao(const TTransacaoVista& AVista, const QString& AHistorico, const QString& ADocumento,
                            const QString& AValor) {
  const Dinheiro valor = LeValor(AValor);
  // Zero or a negative value is refused before the update unit opens.
  if (!valor.Positivo()) throw ErroLivroCaixa(QStringLiteral("O valor da transação deve ser maior que zero!"));
  FbUnidadeAtualizacao unidade(UpdateTransaction());
  FbTransaction& t = UpdateTransaction();
  try {
    std::optional<TransacaoGravada> antes;
    {
      // The update returns the old values in the same statement. The row's previous state is
      // therefore read together with the change and can be compared with the row the user saw.
      FbResultSet rs = Attachment().Abre(
          t,
          QStringLiteral("execute block (P integer = ?, N integer = ?, H varchar(80) = ?, D varchar(20) = ?, "
                         "V double precision = ?) returns (%1) as begin "
                         "update TRANSACAO set HISTORICO = :H, DOCUMENTO = :D, VALOR = :V "
                         "where ID_PROFISSIONAL = :P and NU_TRANSACAO = :N "
                         "returning old.DATA, old.ANO, old.MES, old.RUBRICA, old.HISTORICO, old.DOCUMENTO, "
                         "old.VALOR, old.VR_BASE_IRRF, old.VR_BASE_INSS, old.NU_RPA, old.NU_OBRIGACAO into %2; "
                         "if (row_count > 0) then suspend; end")
              .arg(QLatin1String(kColunasGravadas), QLatin1String(kVariaveisGravadas)),
          {AVista.IdProfissional, AVista.NuTransacao, AHistorico, ADocumento, valor.Reais()});
      antes = LeGravada(rs);
    }
    // No row, or one that differs from the user's copy, is reported as a change by another user.
    // The unit is not confirmed on this path.
    if (!antes || !ComoVista(*antes, AVista)) throw ErroLivroCaixa(MensagemAlteradaPorOutro());
    // The links are tested on the row as it was. Postings of an obligation or an RPA are edited
    // through their own functions, and this method throws without confirming.
    if (Vinculado(antes->NuObrigacao))
      throw ErroLivroCaixa(
          QStringLiteral("Transação oriunda de OBRIGAÇÃO!\nVer funcionalidade \"Registrar Obrigações\"."));
    if (Vinculado(antes->NuRPA))
      throw ErroLivroCaixa(QStringLiteral("Transação oriunda de RPA!\nVer funcionalidade \"Lançar RPAs\"."));

    // The copies taken at posting stay; the bases keep the posting's shares.
    const Dinheiro baseIR = Proporcional(valor, antes->BaseIRRF, antes->Valor);
    const Dinheiro baseINSS = Proporcional(valor, antes->BaseINSS, antes->Valor);
    Attachment().Executa(t,
                         QStringLiteral("update TRANSACAO set VR_BASE_IRRF = ?, VR_BASE_INSS = ?, VR_BASE_SS = ? "
                                        "where ID_PROFISSIONAL = ? and NU_TRANSACAO = ?"),
                         {baseIR.Reais(), baseINSS.Reais(), baseINSS.Reais(), AVista.IdProfissional,
                          AVista.NuTransacao});
    // Date and rubric are not changed: the figure of the same month moves by
    // what the database held and what it holds now.
    AtualizaSaldoCaixa(AVista.IdProfissional, antes->Ano, antes->Mes, antes->Rubrica, antes->Valor, true);
    // The old value is reversed and the new one applied, so a credit changed from 200.00 to 300.00
    // moves the month by +100.00 in total. If the reversal brings the figure to zero, its row is
    // deleted and the second call creates it again.
    AtualizaSaldoCaixa(AVista.IdProfissional, antes->Ano, antes->Mes, antes->Rubrica, valor, false);
  } catch (const FbError& e) {
    // Conflicts with other writers become the "changed by another user" message; any other
    // database error passes through unchanged.
    if (ConflitoConcorrente(e)) throw ErroLivroCaixa(MensagemAlteradaPorOutro());
    throw;
  }
  unidade.Confirma();
}

void TfDAC::ExcluiTransacao(const TTransacaoVista& AVista) {
  FbUnidadeAtualizacao unidade(UpdateTransaction());
  FbTransaction& t = UpdateTransaction();
  try {
    // The delete returns the removed row, and it is compared with the user's copy before anything
    // else is undone.
    const std::optional<TransacaoGravada> apagada =
        ApagaTransacao(Attachment(), t, AVista.IdProfissional, AVista.NuTransacao);
    if (!apagada || !ComoVista(*apagada, AVista)) throw ErroLivroCaixa(MensagemAlteradaPorOutro());
    // The deleted posting's value is reversed in its own month.
    AtualizaSaldoCaixa(AVista.IdProfissional, apagada->Ano, apagada->Mes, apagada->Rubrica, apagada->Valor, true);

    // A posting of an RPA or an obligation takes the whole document along.
    struct Documento {
      QVariant Numero;
      const char* Coluna;
      const char* Tabela;
    };
    // Each link is checked in turn, the RPA first and then the obligation. A posting linked to
    // both takes both documents along.
    const Documento documentos[] = {{apagada->NuRPA, "NU_RPA", "RPA"},
                                    {apagada->NuObrigacao, "NU_OBRIGACAO", "OBRIGACAO"}};
    for (const Documento& d : documentos) {
      if (!Vinculado(d.Numero)) continue;
      QList<int> numeros;
      {
        // This select runs after the first delete in the same transaction, so the list holds only
        // the document's other postings. The numbers are all collected before any of them is
        // deleted.
        FbResultSet rs = Attachment().Abre(
            t,
            QStringLiteral("select NU_TRANSACAO from TRANSACAO where ID_PROFISSIONAL = ? and %1 = ?")
                .arg(QLatin1String(d.Coluna)),
            {AVista.IdProfissional, d.Numero});
        while (rs.Next()) numeros.append(rs.Valor(0).toInt());
      }
      for (int numero : numeros) {
        // A posting already gone gives nullopt and is skipped. Every posting actually removed has
        // its month's figure reversed.
        const std::optional<TransacaoGravada> outra = ApagaTransacao(Attachment(), t, AVista.IdProfissional, numero);
        if (outra) AtualizaSaldoCaixa(AVista.IdProfissional, outra->Ano, outra->Mes, outra->Rubrica, outra->Valor, true);
      }
      // The table and column names put into the text come only from the fixed array above; the
      // numbers are bound as parameters. The document row is removed after its postings.
      Attachment().Executa(
          t,
          QStringLiteral("delete from %1 where ID_PROFISSIONAL = ? and %2 = ?")
              .arg(QLatin1String(d.Tabela), QLatin1String(d.Coluna)),
          {AVista.IdProfissional, d.Numero});
    }
  } catch (const FbError& e) {
    // As in AlteraTransacao, conflicts with other writers become the "changed by another user"
    // message.
    if (ConflitoConcorrente(e)) throw ErroLivroCaixa(MensagemAlteradaPorOutro());
    throw;
  }
  // The unit is confirmed only after the posting, its linked documents and every month's figure
  // have been handled.
  unidade.Confirma();
}
