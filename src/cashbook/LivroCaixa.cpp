/*
 * Keeps a professional's cash book: postings in TRANSACAO and, in CAIXA, one row per month holding
 * the signed net of that month's postings, so the balance before a month is the sum of the earlier
 * rows. Each write command runs inside FbRepeteComando in a fixed order: NovoComando clears the
 * per-command lock state, TravaMeses takes the months to be moved, the postings and figures
 * change, and Confirma drops zero rows created by locking before it commits. prvTravados,
 * prvCriados and prvTravaDeclarada tie TravaMes, MoveSaldoCaixa and Confirma together. The reads
 * sum stored bases per month, group, rubric or class, mostly in whole cents.
 */
#include "cashbook/LivroCaixa.h"
#include "cashbook/Tributos.h"

#include "data/TfDAC.h"
#include "tax/ServicoTributario.h"

#include <QElapsedTimer>

#include <map>
#include <optional>
#include <utility>

namespace {

// How long a command keeps waiting for one month before it gives up the
// attempt as a conflict.
constexpr qint64 kEsperaMesMs = 8000;

// A posting's amount at its account's percentage (the stored rate, read into
// an exact Taxa); all of it when the account has none.
Dinheiro ValorPorConta(Dinheiro AValor, const QVariant& APercentual) {
  // A null percentage becomes exactly 100 in Taxa's scale, so the amount comes back whole;
  // otherwise the stored double goes through Taxa, e.g. 200,00 at a stored 40 gives 80,00.
  return AValor.Percentual(APercentual.isNull() ? Taxa::DeEscalado(100 * Taxa::kEscala) : Taxa(APercentual.toDouble()));
}

// Raised by AlteraTransacao and ExcluiTransacao when the row read back is gone or no longer
// matches what the user saw.
QString MensagemAlteradaPorOutro() {
  return QStringLiteral(
      "A transação foi alterada ou excluída por outro usuário!\nAtualize a lista e tente novamente.");
}

// A link column as stored: a number above zero names the document.
bool Vinculado(const QVariant& AValor) { return !AValor.isNull() && AValor.toLongLong() >= 1; }

// The column of TRANSACAO and the table of a document.
QLatin1String ColunaDocumento(TVinculoLancamento::Tipo ATipo) {
  // Every type other than RPA maps to the obligation column; only these fixed literals are pasted
  // into the SQL text.
  return ATipo == TVinculoLancamento::Tipo::RPA ? QLatin1String("NU_RPA") : QLatin1String("NU_OBRIGACAO");
}
QLatin1String TabelaDocumento(TVinculoLancamento::Tipo ATipo) {
  return ATipo == TVinculoLancamento::Tipo::RPA ? QLatin1String("RPA") : QLatin1String("OBRIGACAO");
}

// AValor * ABase / AVrOriginal (all positive) rounded to the cent, halves
// up, in exact integer arithmetic: the base of a new amount at the share the
// posting was made with.
Dinheiro Proporcional(Dinheiro AValor, Dinheiro ABase, Dinheiro AVrOriginal) {
  // A posting recorded with a zero amount has no share to keep, so the new amount becomes the
  // whole base.
  if (AVrOriginal.Zero()) return AValor;
  // The product of two qint64 cent counts can pass 64 bits, so it is formed in 128 bits before
  // dividing.
  const __int128 num = static_cast<__int128>(AValor.Centavos()) * ABase.Centavos();
  const __int128 den = AVrOriginal.Centavos();
  // (2n + d) / 2d is n/d plus one half, floored: with 10001 cents, base 5000 and original 10000,
  // 100020000 / 20000 gives 5001, so 50,005 rounds up to 50,01.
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
  // Kept as stored so that null (a posting made by hand), 0 (a posting of the other document) and
  // a document number stay apart for Vinculado.
  QVariant NuRPA;
  QVariant NuObrigacao;
  int IdBeneficiario = 0;
  bool BeneficiarioSemCpf = false;
};

// The declarations of the execute block's outputs; their order must match kVariaveisGravadas, the
// returning lists that fill them and the indexes LeGravada reads.
constexpr const char* kColunasGravadas =
    "DATA date, ANO smallint, MES smallint, RUBRICA varchar(5), HISTORICO varchar(80), "
    "DOCUMENTO varchar(20), VALOR double precision, VR_BASE_IRRF double precision, "
    "VR_BASE_INSS double precision, NU_RPA integer, NU_OBRIGACAO integer, ID_BENEFICIARIO integer, "
    "BENEFICIARIO_SEM_CPF char(1)";
// The outputs that a returning clause writes into, in the same order as kColunasGravadas.
constexpr const char* kVariaveisGravadas =
    ":DATA, :ANO, :MES, :RUBRICA, :HISTORICO, :DOCUMENTO, :VALOR, :VR_BASE_IRRF, :VR_BASE_INSS, :NU_RPA, "
    ":NU_OBRIGACAO, :ID_BENEFICIARIO, :BENEFICIARIO_SEM_CPF";

// The blocks suspend only when a row was touched, so an empty result means no posting had that
// key.
std::optional<TransacaoGravada> LeGravada(FbResultSet& ARs) {
  if (!ARs.Next()) return std::nullopt;
  TransacaoGravada t;
  t.Data = ARs.Valor(0).toDate();
  t.Ano = ARs.Valor(1).toInt();
  t.Mes = ARs.Valor(2).toInt();
  t.Rubrica = ARs.Valor(3).toString();
  t.Historico = ARs.Valor(4).toString();
  t.Documento = ARs.Valor(5).toString();
  t.Valor = FbLeDinheiro(ARs.Valor(6));
  t.BaseIRRF = FbLeDinheiro(ARs.Valor(7));
  t.BaseINSS = FbLeDinheiro(ARs.Valor(8));
  t.NuRPA = ARs.Valor(9);
  t.NuObrigacao = ARs.Valor(10);
  t.IdBeneficiario = ARs.Valor(11).toInt();
  // Only a trimmed "S" is true; "N", null or anything else reads as false.
  t.BeneficiarioSemCpf = ARs.Valor(12).toString().trimmed() == QLatin1String("S");
  return t;
}

// Compares the fields the user sees; the stored month, the bases and the document links are left
// out, and the rubric is compared trimmed on both sides.
bool ComoVista(const TransacaoGravada& AGravada, const TTransacaoVista& AVista) {
  return AGravada.Data == AVista.Data && AGravada.Rubrica.trimmed() == AVista.Rubrica.trimmed() &&
         AGravada.Historico == AVista.Historico && AGravada.Documento == AVista.Documento &&
         AGravada.Valor == AVista.Valor && AGravada.IdBeneficiario == AVista.IdBeneficiario &&
         AGravada.BeneficiarioSemCpf == AVista.BeneficiarioSemCpf;
}

// Deletes one posting by its key and gives the row as it was deleted;
// nullopt when there was none.
std::optional<TransacaoGravada> ApagaTransacao(FbAttachment& AAtt, FbTransaction& ATrans, int AIdProfissional,
                                               int ANuTransacao) {
  // The delete returns the row as it stood at the moment of deletion, in the same statement, so
  // nothing can change it between reading and deleting.
  FbResultSet rs = AAtt.Abre(
      ATrans,
      QStringLiteral("execute block (P integer = ?, N integer = ?) returns (%1) as begin "
                     "delete from TRANSACAO where ID_PROFISSIONAL = :P and NU_TRANSACAO = :N "
                     "returning DATA, ANO, MES, RUBRICA, HISTORICO, DOCUMENTO, VALOR, VR_BASE_IRRF, "
                     "VR_BASE_INSS, NU_RPA, NU_OBRIGACAO, ID_BENEFICIARIO, BENEFICIARIO_SEM_CPF into %2; "
                     "if (row_count > 0) then suspend; end")
          .arg(QLatin1String(kColunasGravadas), QLatin1String(kVariaveisGravadas)),
      {AIdProfissional, ANuTransacao});
  return LeGravada(rs);
}

// When no account has that key the default TRegConta comes back; callers check Existe().
TRegConta LeConta(FbAttachment& AAtt, FbTransaction& ATrans, int AIdGrupo, int AIdConta) {
  TRegConta r;
  FbResultSet rs = AAtt.Abre(
      ATrans,
      QStringLiteral("select ID_GRUPO, ID_CONTA, RUBRICA, DESCRICAO, LIVRO_CAIXA, LIMITE, PERCENTUAL_IR, "
                     "PERCENTUAL_INSS, ORIGEM from CONTA where ID_GRUPO = ? and ID_CONTA = ?"),
      {AIdGrupo, AIdConta});
  // No row: the empty record is returned as it is.
  if (!rs.Next()) return r;
  r.IdGrupo = rs.Valor(0).toInt();
  r.IdConta = rs.Valor(1).toInt();
  r.Rubrica = rs.Valor(2).toString();
  r.Descricao = rs.Valor(3).toString();
  r.LivroCaixa = rs.Valor(4).toString().trimmed();
  r.Limite = rs.Valor(5).toString().trimmed();
  // A null percentage reads as 100, so the posting's whole amount becomes its base.
  r.PercentualIR = rs.Valor(6).isNull() ? 100.0 : rs.Valor(6).toDouble();
  r.PercentualINSS = rs.Valor(7).isNull() ? 100.0 : rs.Valor(7).toDouble();
  r.Origem = rs.Valor(8).toString().trimmed();
  return r;
}

using Mes = std::pair<int, int>;

// The signed sum (credits less debits, in cents) of a document's postings
// by the month each one counts in.
std::map<Mes, qint64> SomaPorMes(FbAttachment& AAtt, FbTransaction& ATrans, int AIdProfissional,
                                 const TVinculoLancamento& ADocumento) {
  // Keyed by (year, month) in ascending order; every month with a posting gets an entry even when
  // its postings net to zero.
  std::map<Mes, qint64> somas;
  FbResultSet rs = AAtt.Abre(
      ATrans,
      QStringLiteral("select ANO, MES, RUBRICA, VALOR from TRANSACAO where ID_PROFISSIONAL = ? and %1 = ?")
          .arg(ColunaDocumento(ADocumento.Documento)),
      {AIdProfissional, ADocumento.Numero});
  while (rs.Next()) {
    const qint64 c = FbLeDinheiro(rs.Valor(3)).Centavos();
    // The rubric decides the sign: a credit of 100,00 and a debit of 30,00 in the same month give
    // 7000.
    somas[{rs.Valor(0).toInt(), rs.Valor(1).toInt()}] += RubricaCredito(rs.Valor(2).toString()) ? c : -c;
  }
  return somas;
}

}  // namespace

TLivroCaixa::TLivroCaixa(TfDAC& ADac) : prvDac(ADac) {}

// Reads the account in the transaction of the kind the caller names.
TRegConta TLivroCaixa::RecuperaRegConta(int AIdGrupo, int AIdConta, FbTipoTransacao ATrans) {
  return LeConta(prvDac.Attachment(), prvDac.Transacao(ATrans), AIdGrupo, AIdConta);
}

// Writes one posting with copies of its account's rubric, class and limit flag and its bases;
// CAIXA is not touched, so the caller moves the month's figure itself.
int TLivroCaixa::LancaTransacao(FbUnidadeAtualizacao& AUnidade, const TLancamento& L,
                                const TVinculoLancamento& ADocumento) {
  if (!L.Valor.Positivo()) throw ErroLivroCaixa(QStringLiteral("O valor da transação deve ser maior que zero!"));
  if (!L.Data.isValid()) throw ErroLivroCaixa(QStringLiteral("Informe uma data válida para a transação!"));
  // A posting of one document stores 0 in the other's column; a posting
  // made by hand stores neither.
  QVariant obrigacao, rpa;
  if (ADocumento.Existe()) {
    const bool eRPA = ADocumento.Documento == TVinculoLancamento::Tipo::RPA;
    rpa = eRPA ? ADocumento.Numero : 0;
    obrigacao = eRPA ? 0 : ADocumento.Numero;
  }
  FbTransaction& t = AUnidade.Transacao();
  // Reading in the unit's own transaction makes the copied rubric and percentages those that this
  // transaction sees.
  const TRegConta conta = LeConta(prvDac.Attachment(), t, L.IdGrupo, L.IdConta);
  if (!conta.Existe()) throw ErroLivroCaixa(QStringLiteral("Conta \"%1\" não registrada!").arg(L.IdConta));

  // The bases follow the account's percentages at posting time: 1.000,00 at an IR percentage of 60
  // gives 600,00.
  const Dinheiro baseIR = L.Valor.Percentual(conta.PercentualIR);
  const Dinheiro baseINSS = L.Valor.Percentual(conta.PercentualINSS);
  // The professional's max NU_TRANSACAO query goes to InsereComProximaChave, and the lambda writes
  // the row under the number it is handed.
  return prvDac.InsereComProximaChave(
      QStringLiteral("select max(NU_TRANSACAO) from TRANSACAO where ID_PROFISSIONAL = ?"), {L.IdProfissional},
      [&](int ANumero) {
        // VR_BASE_SS takes the INSS base, ID_BENEFICIARIO is null unless above zero, and the group
        // and account come from the row read, not from the caller.
        prvDac.Attachment().Executa(
            t,
            QStringLiteral("insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, "
                           "HISTORICO, DOCUMENTO, VALOR, NU_OBRIGACAO, NU_RPA, LIVRO_CAIXA, LIMITE, VR_BASE_IRRF, "
                           "VR_BASE_INSS, VR_BASE_SS, ID_GRUPO, ID_CONTA, ID_PESSOA, ID_BENEFICIARIO, "
                           "BENEFICIARIO_SEM_CPF) "
                           "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {L.IdProfissional, ANumero, L.Data, L.Data.year(), L.Data.month(), conta.Rubrica, L.Historico,
             L.Documento, FbValor(L.Valor), obrigacao, rpa, conta.LivroCaixa, conta.Limite, FbValor(baseIR),
             FbValor(baseINSS), FbValor(baseINSS), conta.IdGrupo, conta.IdConta, L.IdPessoa,
             L.IdBeneficiario > 0 ? QVariant(L.IdBeneficiario) : QVariant(),
             QString::fromLatin1(L.BeneficiarioSemCpf ? "S" : "N")});
      });
}

void TLivroCaixa::AtualizaSaldoCaixa(FbUnidadeAtualizacao& AUnidade, int AIdProfissional, int AAno, int AMes,
                                     const QString& ARubrica, Dinheiro AValor, bool AReversao) {
  // A credit adds and a debit subtracts; a reversal flips that, so removing a debit of 50,00 adds
  // 5000 cents.
  const bool soma = RubricaCredito(ARubrica) != AReversao;
  MoveSaldoCaixa(AUnidade.Transacao(), AIdProfissional, AAno, AMes, soma ? AValor.Centavos() : -AValor.Centavos());
}

// After these locks, prvTravaDeclarada makes MoveSaldoCaixa refuse any month not taken here.
void TLivroCaixa::TravaMeses(FbUnidadeAtualizacao& AUnidade, int AIdProfissional, const TMesesCaixa& AMeses) {
  for (const TMesCaixa& m : AMeses) TravaMes(AUnidade.Transacao(), AIdProfissional, m);
  prvTravaDeclarada = true;
}

void TLivroCaixa::TravaMes(FbTransaction& t, int AIdProfissional, const TMesCaixa& AMes) {
  // A month already taken by this command is not locked again.
  if (prvTravados.contains({AIdProfissional, AMes})) return;
  // The last day of the month for a new row's DATA: 1 February 2024 plus a month, less a day,
  // gives 29 February.
  const QDate ultimo = QDate(AMes.Ano, AMes.Mes, 1).addMonths(1).addDays(-1);
  // The timer spans every retry for this month, so the whole wait is bounded by kEsperaMesMs.
  QElapsedTimer espera;
  espera.start();
  for (;;) {
    try {
      // A row written by this transaction is held until it ends: a writer
      // that wants the month waits for the commit. A month without a row
      // gets one at zero, which Confirma removes again when it stays zero.
      FbResultSet rs = prvDac.Attachment().Abre(
          t,
          QStringLiteral("execute block (P integer = ?, A smallint = ?, M smallint = ?, D date = ?) "
                         "returns (CRIADA smallint) as begin CRIADA = 0; "
                         "update CAIXA set SALDO = SALDO where ID_PROFISSIONAL = :P and ANO = :A and MES = :M; "
                         "if (row_count = 0) then begin "
                         "insert into CAIXA (ID_PROFISSIONAL, ANO, MES, DATA, SALDO) values (:P, :A, :M, :D, 0); "
                         "CRIADA = 1; end suspend; end"),
          {AIdProfissional, AMes.Ano, AMes.Mes, ultimo});
      // CRIADA 1 marks a row this command inserted at zero, which Confirma deletes when it is
      // still zero.
      if (rs.Next() && rs.Valor(0).toInt() == 1) prvCriados.insert({AIdProfissional, AMes});
      break;
    } catch (const FbError& e) {
      // The month's holder has committed (its row changed, or the month's
      // first row was inserted). Waiting for the month again at once is
      // safe and keeps the writers' turns: this command has written nothing
      // yet but earlier months, and whoever holds this one takes months in
      // the same ascending order, so it waits for nothing held here. A wait
      // that goes on too long ends the attempt as a conflict.
      const bool conflito = FbConflito(e) || e.Contem(FbCodigo::ViolacaoUnica);
      // Any other database error leaves the command at once.
      if (!conflito) throw;
      // Past the limit the error is raised again as a conflict, keeping the holder's message.
      if (espera.elapsed() >= kEsperaMesMs) throw FbError::Conflito(e.Mensagem());
    }
  }
  // Recorded only once the lock is held, so a failed attempt never counts as holding the month.
  prvTravados.insert({AIdProfissional, AMes});
}

// The months of a document's postings as stored now; empty when there is no document.
TMesesCaixa TLivroCaixa::MesesLancamentos(FbUnidadeAtualizacao& AUnidade, int AIdProfissional,
                                          const TVinculoLancamento& ADocumento) {
  TMesesCaixa meses;
  if (!ADocumento.Existe()) return meses;
  for (const auto& [mes, centavos] : SomaPorMes(prvDac.Attachment(), AUnidade.Transacao(), AIdProfissional, ADocumento))
    meses.insert({mes.first, mes.second});
  return meses;
}

void TLivroCaixa::MoveSaldoCaixa(FbTransaction& t, int AIdProfissional, int AAno, int AMes, qint64 AMovimento) {
  // A zero movement neither locks nor writes, so a month it names is never reserved by it.
  if (AMovimento == 0) return;
  const TMesCaixa mes{AAno, AMes};
  // Without TravaMeses the month is locked here on first use; after TravaMeses an unlocked month
  // means the command's earlier read is stale.
  if (!prvTravados.contains({AIdProfissional, mes})) {
    // A month the command did not take first: what it read before its
    // locks was changed by another writer.
    if (prvTravaDeclarada)
      throw FbError::Conflito(QStringLiteral("O mês %1/%2 não estava reservado pelo comando.").arg(AMes).arg(AAno));
    TravaMes(t, AIdProfissional, mes);
  }
  FbAttachment& att = prvDac.Attachment();
  const QVariantList chave{AIdProfissional, AAno, AMes};
  // In whole cents, so a figure never drifts by the doubles' error. The row
  // is held by this transaction: neither statement can meet another writer.
  const qint64 n = att.Executa(t,
                               QStringLiteral("update CAIXA set SALDO = (%1 + cast(? as bigint)) / 100e0 "
                                              "where ID_PROFISSIONAL = ? and ANO = ? and MES = ?")
                                   .arg(FbCentavos(QStringLiteral("SALDO"))),
                               QVariantList{AMovimento} + chave);
  // No row means this command deleted the month at zero earlier, e.g. a reversal in
  // AlteraTransacao; the movement then becomes the new row's balance.
  if (n == 0) {
    const QDate ultimo = QDate(AAno, AMes, 1).addMonths(1).addDays(-1);
    att.Executa(t, QStringLiteral("insert into CAIXA (ID_PROFISSIONAL, ANO, MES, DATA, SALDO) values (?, ?, ?, ?, ?)"),
                chave + QVariantList{ultimo, FbValor(Dinheiro::DeCentavos(AMovimento))});
    return;
  }
  // A month whose figure reaches zero is removed, so CAIXA keeps no zero rows.
  att.Executa(t,
              QStringLiteral("delete from CAIXA where ID_PROFISSIONAL = ? and ANO = ? and MES = ? and %1 = 0")
                  .arg(FbCentavos(QStringLiteral("SALDO"))),
              chave);
}

// Deletes every posting of the document and takes each month's net back out of CAIXA; the
// document's own row stays.
void TLivroCaixa::RetiraLancamentos(FbUnidadeAtualizacao& AUnidade, int AIdProfissional,
                                    const TVinculoLancamento& ADocumento) {
  if (!ADocumento.Existe()) return;
  FbTransaction& t = AUnidade.Transacao();
  std::map<Mes, qint64> somas;
  {
    // Each posting as it is deleted, so that exactly what leaves the book
    // leaves its month's figure.
    FbResultSet rs = prvDac.Attachment().Abre(
        t,
        QStringLiteral("execute block (P integer = ?, N integer = ?) returns (ANO smallint, MES smallint, "
                       "RUBRICA varchar(5), VALOR double precision) as begin "
                       "for select ANO, MES, RUBRICA, VALOR from TRANSACAO "
                       "where ID_PROFISSIONAL = :P and %1 = :N "
                       "into :ANO, :MES, :RUBRICA, :VALOR as cursor C do begin "
                       "delete from TRANSACAO where current of C; suspend; end end")
            .arg(ColunaDocumento(ADocumento.Documento)),
        {AIdProfissional, ADocumento.Numero});
    while (rs.Next()) {
      const qint64 c = FbLeDinheiro(rs.Valor(3)).Centavos();
      somas[{rs.Valor(0).toInt(), rs.Valor(1).toInt()}] += RubricaCredito(rs.Valor(2).toString()) ? c : -c;
    }
  }
  // Each month moves by the negated net: credits of 500,00 in January and a debit of 20,00 in
  // February move January by -50000 and February by +2000.
  for (const auto& [mes, centavos] : somas) MoveSaldoCaixa(t, AIdProfissional, mes.first, mes.second, -centavos);
}

// Moves each month by the current net of the document's postings, in the same way
// RetiraLancamentos takes it out.
void TLivroCaixa::AplicaLancamentos(FbUnidadeAtualizacao& AUnidade, int AIdProfissional,
                                    const TVinculoLancamento& ADocumento) {
  if (!ADocumento.Existe()) return;
  FbTransaction& t = AUnidade.Transacao();
  for (const auto& [mes, centavos] : SomaPorMes(prvDac.Attachment(), t, AIdProfissional, ADocumento))
    MoveSaldoCaixa(t, AIdProfissional, mes.first, mes.second, centavos);
}

bool TLivroCaixa::TemLancamentos(FbUnidadeAtualizacao& AUnidade, int AIdProfissional,
                                 const TVinculoLancamento& ADocumento) {
  // With no document there is nothing to look for.
  if (!ADocumento.Existe()) return false;
  FbResultSet rs = prvDac.Attachment().Abre(
      AUnidade.Transacao(),
      QStringLiteral("select first 1 1 from TRANSACAO where ID_PROFISSIONAL = ? and %1 = ?")
          .arg(ColunaDocumento(ADocumento.Documento)),
      {AIdProfissional, ADocumento.Numero});
  // "first 1" stops at the first matching posting.
  return rs.Next();
}

// The balance before a month: the sum of every CAIXA row of an earlier year or an earlier month of
// that year; for 3/2024 it takes up to 2/2024.
Dinheiro TLivroCaixa::RecuperaSaldoCaixa(int AIdProfissional, int AAno, int AMes, FbTipoTransacao ATrans) {
  // A non-positive id, year or month gives zero without reading.
  if (AIdProfissional <= 0 || AAno <= 0 || AMes <= 0) return {};
  FbResultSet rs = prvDac.Attachment().Abre(
      prvDac.Transacao(ATrans),
      QStringLiteral("select %1 from CAIXA where ID_PROFISSIONAL = ? and (ANO < ? or (ANO = ? and MES < ?))")
          .arg(FbSomaCentavos(QStringLiteral("SALDO"))),
      {AIdProfissional, AAno, AAno, AMes});
  return rs.Next() ? FbLeCentavos(rs.Valor(0)) : Dinheiro();
}

namespace {

// One summed group of a month's postings (group, class copied at posting,
// limit flag, IR base) added to the month's cash book.
void AcumulaLivroCaixa(TRegLivroCaixa& R, int AGrupo, const QString& AClasse, bool ALimite, Dinheiro ABase) {
  // An empty class becomes a null QChar, which matches no case below.
  const QChar c = AClasse.isEmpty() ? QChar() : AClasse.at(0);
  switch (AGrupo) {
    case 1:
    case 2: {
      // Group 1 fills the PF figures and group 2 the PJ ones.
      const bool pf = AGrupo == 1;
      // The limit flag adds to LimiteMensal whatever the class.
      if (ALimite) R.LimiteMensal += ABase;
      // Class '0' counts as ordinary income only in group 2; in group 1 it adds nothing here, and
      // classes other than '0' to '4' add nothing.
      if (c == QLatin1Char('1') || (!pf && c == QLatin1Char('0')))
        (pf ? R.RendimentosPF : R.RendimentosPJ) += ABase;
      else if (c == QLatin1Char('2'))
        (pf ? R.RendimentosExteriorPF : R.RendimentosExteriorPJ) += ABase;
      else if (c == QLatin1Char('3'))
        (pf ? R.RendimentosOutrosPF : R.RendimentosOutrosPJ) += ABase;
      else if (c == QLatin1Char('4'))
        (pf ? R.RendimentosAlugueisPF : R.RendimentosAlugueisPJ) += ABase;
      break;
    }
    // Group 3: class '1' is social security, '2' alimony, and any other class, empty included, a
    // deductible expense.
    case 3:
      if (c == QLatin1Char('1'))
        R.DeducaoPrevidencia += ABase;
      else if (c == QLatin1Char('2'))
        R.DeducaoPensao += ABase;
      else
        R.DespesasDedutiveis += ABase;
      break;
    case 4:
      R.DespesasNaoDedutiveis += ABase;
      break;
    default:  // movements: not part of the cash book
      break;
  }
}

// A withheld posting: of an RPA or of a realised receivable, with the
// obligation joined as "O" (left join on its key, so one row per posting).
const QLatin1String kJuncaoObrigacaoRealizada(
    "left join OBRIGACAO O on O.ID_PROFISSIONAL = T.ID_PROFISSIONAL and O.NU_OBRIGACAO = T.NU_OBRIGACAO "
    "and O.ID_GRUPO in (1, 2) and O.SITUACAO = 'R'");
// Withheld means the posting belongs to an RPA (NU_RPA above zero) or the join found a realised
// obligation of group 1 or 2; 0 or null with no such obligation falls out.
const QLatin1String kRetidoJuncao("(T.NU_RPA > 0 or O.NU_OBRIGACAO is not null)");

}  // namespace

void TLivroCaixa::CompletaLivroCaixa(TRegLivroCaixa& R, int AQtDependentes, int AAno, int AMes) {
  R.QtDependentes = AQtDependentes;
  if (R.QtDependentes > 0) {
    // Without a per-dependent value for the month, ValorDependenteEncontrado is false and the
    // deduction stays as it was.
    const std::optional<Dinheiro> porDependente = Tributos(prvDac).RecuperaValorDependente(AAno, AMes);
    R.ValorDependenteEncontrado = porDependente.has_value();
    // Two dependents at 189,59 give 379,18.
    if (porDependente) R.DeducaoDependentes = *porDependente * R.QtDependentes;
  }
  // Only the part above the limit is excess: 1.200,00 of expenses against a limit of 1.000,00
  // gives 200,00.
  if (R.DespesasDedutiveis > R.LimiteMensal) R.Excesso = R.DespesasDedutiveis - R.LimiteMensal;
  // December always ends with no excess, whatever the figures.
  if (AMes == 12) R.Excesso = Dinheiro();
}

int TLivroCaixa::QtDependentes(int AIdProfissional, FbTransaction& ATrans) {
  FbResultSet rs = prvDac.Attachment().Abre(
      ATrans, QStringLiteral("select QT_DEPENDENTES from PROFISSIONAL where ID_PROFISSIONAL = ?"), {AIdProfissional});
  // No professional or a null count gives 0.
  return rs.Next() && !rs.Valor(0).isNull() ? rs.Valor(0).toInt() : 0;
}

// Sums one month's IR bases in cents per group, class and upper-cased limit flag, then completes
// dependents and excess.
TRegLivroCaixa TLivroCaixa::ApuraLivroCaixa(int AIdProfissional, int AAno, int AMes, FbTipoTransacao ATrans) {
  TRegLivroCaixa r;
  FbTransaction& t = prvDac.Transacao(ATrans);
  {
    // The posting's own group and the copies and base stored with it: an
    // account changed or removed later rewrites no past month.
    FbResultSet rs = prvDac.Attachment().Abre(
        t,
        QStringLiteral("select ID_GRUPO, LIVRO_CAIXA, upper(LIMITE), %1 from TRANSACAO "
                       "where ID_PROFISSIONAL = ? and ANO = ? and MES = ? group by 1, 2, 3")
            .arg(FbSomaCentavos(QStringLiteral("VR_BASE_IRRF"))),
        {AIdProfissional, AAno, AMes});
    // The limit flag is upper-cased in the select, so "s" counts as "S".
    while (rs.Next())
      AcumulaLivroCaixa(r, rs.Valor(0).toInt(), rs.Valor(1).toString().trimmed(),
                        rs.Valor(2).toString().trimmed() == QLatin1String("S"), FbLeCentavos(rs.Valor(3)));
  }
  CompletaLivroCaixa(r, QtDependentes(AIdProfissional, t), AAno, AMes);
  return r;
}

std::vector<TRegLivroCaixa> TLivroCaixa::ApuraLivroCaixaAno(int AIdProfissional, int AAno, FbTipoTransacao ATrans) {
  DataReferencia(AAno, 1);  // an invalid year stops here
  // Thirteen entries so a month number indexes directly; entry 0 stays empty.
  std::vector<TRegLivroCaixa> r(13);
  FbTransaction& t = prvDac.Transacao(ATrans);
  {
    FbResultSet rs = prvDac.Attachment().Abre(
        t,
        QStringLiteral("select MES, ID_GRUPO, LIVRO_CAIXA, upper(LIMITE), %1 from TRANSACAO "
                       "where ID_PROFISSIONAL = ? and ANO = ? group by 1, 2, 3, 4")
            .arg(FbSomaCentavos(QStringLiteral("VR_BASE_IRRF"))),
        {AIdProfissional, AAno});
    while (rs.Next()) {
      const int mes = rs.Valor(0).toInt();
      // A stored month outside 1 to 12 is skipped.
      if (mes < 1 || mes > 12) continue;
      AcumulaLivroCaixa(r[mes], rs.Valor(1).toInt(), rs.Valor(2).toString().trimmed(),
                        rs.Valor(3).toString().trimmed() == QLatin1String("S"), FbLeCentavos(rs.Valor(4)));
    }
  }
  const int dependentes = QtDependentes(AIdProfissional, t);
  // Every month is completed, even one without postings, so its dependents deduction is still
  // filled.
  for (int mes = 1; mes <= 12; ++mes) CompletaLivroCaixa(r[mes], dependentes, AAno, mes);
  return r;
}

// An invalid date or a non-positive id gives an empty statement.
TExtratoCaixa TLivroCaixa::ExtratoCaixa(int AIdProfissional, const QDate& AInicio, const QDate& AFim,
                                        FbTipoTransacao ATrans) {
  TExtratoCaixa e;
  if (AIdProfissional <= 0 || !AInicio.isValid() || !AFim.isValid()) return e;
  FbTransaction& t = prvDac.Transacao(ATrans);
  // Everything before the start: the months before its month, then the days
  // of its month before it.
  e.SaldoAnterior = RecuperaSaldoCaixa(AIdProfissional, AInicio.year(), AInicio.month(), ATrans);
  {
    // Groups 1, 2 and 5 count as credits and all others as debits; only days of the start month
    // before AInicio are taken, since earlier months come from CAIXA.
    FbResultSet rs = prvDac.Attachment().Abre(
        t,
        QStringLiteral("select sum(case when ID_GRUPO in (1, 2, 5) then 1 else -1 end * %1) from TRANSACAO "
                       "where ID_PROFISSIONAL = ? and ANO = ? and MES = ? and DATA < ?")
            .arg(FbCentavos(QStringLiteral("VALOR"))),
        {AIdProfissional, AInicio.year(), AInicio.month(), AInicio});
    // E.g. 1.000,00 from CAIXA and a net of 200,00 for 1 to 9 January give 1.200,00 when the
    // statement starts on 10 January.
    if (rs.Next()) e.SaldoAnterior += FbLeCentavos(rs.Valor(0));
  }
  FbResultSet rs = prvDac.Attachment().Abre(
      t,
      QStringLiteral("select T.NU_TRANSACAO, T.DATA, T.RUBRICA, T.HISTORICO, T.VALOR, T.ID_GRUPO, T.ID_CONTA, "
                     "P.NOME from TRANSACAO T left join PESSOA P on P.ID_PESSOA = T.ID_PESSOA "
                     "where T.ID_PROFISSIONAL = ? and T.DATA between ? and ? "
                     "order by T.DATA, T.NU_TRANSACAO"),
      {AIdProfissional, AInicio, AFim});
  // A running balance: from 1.200,00, a credit of 50,00 leaves 1.250,00 and a debit of 30,00 then
  // leaves 1.220,00.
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
    const Dinheiro valor = FbLeDinheiro(rs.Valor(4));
    // Each line's amount is signed by GrupoCredito on its group.
    l.Valor = GrupoCredito(l.IdGrupo) ? valor : -valor;
    saldo += l.Valor;
    l.Saldo = saldo;
    e.Linhas.append(l);
  }
  return e;
}

std::vector<TLimiteDespesasMes> TLivroCaixa::LimitesDespesasMeses(int AIdProfissional, int AAno, int AAteMes,
                                                                  FbTipoTransacao ATrans) {
  // Index by month, as in ApuraLivroCaixaAno; months not found stay zero.
  std::vector<TLimiteDespesasMes> r(13);
  // Only months before AAteMes are summed, so up to January there is none.
  if (AAteMes <= 1) return r;
  // The limit-flagged income bases of groups 1 and 2, and the group 3 bases whose class does not
  // start with '1' or '2' (empty or null included), as AcumulaLivroCaixa counts deductible
  // expenses.
  FbResultSet rs = prvDac.Attachment().Abre(
      prvDac.Transacao(ATrans),
      QStringLiteral("select MES, "
                     "sum(iif(ID_GRUPO in (1, 2) and upper(trim(LIMITE)) = 'S', %1, 0)), "
                     "sum(iif(ID_GRUPO = 3 and coalesce(substring(trim(LIVRO_CAIXA) from 1 for 1), '') "
                     "not in ('1', '2'), %1, 0)) "
                     "from TRANSACAO where ID_PROFISSIONAL = ? and ANO = ? and MES < ? group by MES")
          .arg(FbCentavos(QStringLiteral("VR_BASE_IRRF"))),
      {AIdProfissional, AAno, AAteMes});
  while (rs.Next()) {
    const int mes = rs.Valor(0).toInt();
    if (mes < 1 || mes > 12) continue;
    r[mes] = {FbLeCentavos(rs.Valor(1)), FbLeCentavos(rs.Valor(2))};
  }
  return r;
}

// Group 3 postings of class '1' that were withheld (an RPA, or a realised obligation of group 1 or
// 2), summed at their IR base.
Dinheiro TLivroCaixa::PrevidenciaRetida(int AIdProfissional, int AAno, int AMes, FbTipoTransacao ATrans) {
  FbResultSet rs = prvDac.Attachment().Abre(
      prvDac.Transacao(ATrans),
      QStringLiteral("select %1 from TRANSACAO T "
                     "where T.ID_PROFISSIONAL = ? and T.ANO = ? and T.MES = ? and T.ID_GRUPO = 3 "
                     "and T.LIVRO_CAIXA = '1' and (T.NU_RPA > 0 or exists (select 1 from OBRIGACAO O "
                     "where O.ID_PROFISSIONAL = T.ID_PROFISSIONAL and O.NU_OBRIGACAO = T.NU_OBRIGACAO "
                     "and O.ID_GRUPO in (1, 2) and O.SITUACAO = 'R'))")
          .arg(FbSomaCentavos(QStringLiteral("T.VR_BASE_IRRF"))),
      {AIdProfissional, AAno, AMes});
  return rs.Next() ? FbLeCentavos(rs.Valor(0)) : Dinheiro();
}

// The same sum as PrevidenciaRetida for every month of the year, through the left join instead of
// a subquery.
std::vector<Dinheiro> TLivroCaixa::PrevidenciaRetidaMeses(int AIdProfissional, int AAno, FbTipoTransacao ATrans) {
  std::vector<Dinheiro> r(13);
  FbResultSet rs = prvDac.Attachment().Abre(
      prvDac.Transacao(ATrans),
      QStringLiteral("select T.MES, %1 from TRANSACAO T %2 "
                     "where T.ID_PROFISSIONAL = ? and T.ANO = ? and T.ID_GRUPO = 3 and T.LIVRO_CAIXA = '1' and %3 "
                     "group by T.MES")
          .arg(FbSomaCentavos(QStringLiteral("T.VR_BASE_IRRF")), kJuncaoObrigacaoRealizada, kRetidoJuncao),
      {AIdProfissional, AAno});
  while (rs.Next()) {
    const int mes = rs.Valor(0).toInt();
    // Months outside 1 to 12 are ignored and months without postings stay zero.
    if (mes >= 1 && mes <= 12) r[mes] = FbLeCentavos(rs.Valor(1));
  }
  return r;
}

// Sums the amounts, not the bases, of a rubric's withheld postings per month of the year.
std::vector<Dinheiro> TLivroCaixa::SomaRetencoesRubricaMeses(int AIdProfissional, int AAno, const QString& ARubrica,
                                                             FbTipoTransacao ATrans) {
  std::vector<Dinheiro> r(13);
  FbResultSet rs = prvDac.Attachment().Abre(
      prvDac.Transacao(ATrans),
      QStringLiteral("select T.MES, %1 from TRANSACAO T %2 "
                     "where T.ID_PROFISSIONAL = ? and T.ANO = ? and T.RUBRICA = ? and %3 group by T.MES")
          .arg(FbSomaCentavos(QStringLiteral("T.VALOR")), kJuncaoObrigacaoRealizada, kRetidoJuncao),
      {AIdProfissional, AAno, ARubrica});
  while (rs.Next()) {
    const int mes = rs.Valor(0).toInt();
    if (mes >= 1 && mes <= 12) r[mes] = FbLeCentavos(rs.Valor(1));
  }
  return r;
}

// The earliest year with a posting, or 0 when the professional has none.
int TLivroCaixa::PrimeiroAno(int AIdProfissional, FbTipoTransacao ATrans) {
  FbResultSet rs = prvDac.Attachment().Abre(
      prvDac.Transacao(ATrans),
      QStringLiteral("select first 1 ANO from TRANSACAO where ID_PROFISSIONAL = ? order by ID_PROFISSIONAL, ANO"),
      {AIdProfissional});
  return rs.Next() ? rs.Valor(0).toInt() : 0;
}

// Per rubric of groups 1 to 4 (movements left out), the month's summed IR base; max picks one
// description when a rubric spans several accounts, and null when it has none.
QList<TRubricaLivroCaixa> TLivroCaixa::Rubricas(int AIdProfissional, int AAno, int AMes, FbTipoTransacao ATrans) {
  QList<TRubricaLivroCaixa> l;
  FbResultSet rs = prvDac.Attachment().Abre(
      prvDac.Transacao(ATrans),
      QStringLiteral("select A.RUBRICA, max(B.DESCRICAO), %1 "
                     "from TRANSACAO A left join CONTA B on B.ID_GRUPO = A.ID_GRUPO and B.ID_CONTA = A.ID_CONTA "
                     "where A.ID_PROFISSIONAL = ? and A.ANO = ? and A.MES = ? and A.RUBRICA is not null "
                     "and A.ID_GRUPO between 1 and 4 group by A.RUBRICA order by A.RUBRICA")
          .arg(FbSomaCentavos(QStringLiteral("A.VR_BASE_IRRF"))),
      {AIdProfissional, AAno, AMes});
  while (rs.Next()) l.append({rs.Valor(0).toString().trimmed(), rs.Valor(1).toString(), FbLeCentavos(rs.Valor(2))});
  return l;
}

namespace {
// A percentage of the account; null reads as none (the computations count 100).
std::optional<double> PercentualOpcional(const QVariant& AValor) {
  if (!AValor.isValid() || AValor.isNull()) return std::nullopt;
  return AValor.toDouble();
}
}  // namespace

// Sums amounts unsigned, whatever the group.
Dinheiro TLivroCaixa::SomaRubrica(int AIdProfissional, int AAno, int AMes, const QString& ARubrica,
                                  FbTipoTransacao ATrans) {
  FbResultSet rs = prvDac.Attachment().Abre(
      prvDac.Transacao(ATrans),
      QStringLiteral("select %1 from TRANSACAO where ID_PROFISSIONAL = ? and ANO = ? and MES = ? and RUBRICA = ?")
          .arg(FbSomaCentavos(QStringLiteral("VALOR"))),
      {AIdProfissional, AAno, AMes, ARubrica});
  return rs.Next() ? FbLeCentavos(rs.Valor(0)) : Dinheiro();
}

// Like SomaRetencoesRubricaMeses for one month, leaving out postings whose NU_RPA equals
// ANuRPAFora; a null NU_RPA always passes.
Dinheiro TLivroCaixa::SomaRetencoesRubrica(int AIdProfissional, int AAno, int AMes, const QString& ARubrica,
                                           int ANuRPAFora, FbTipoTransacao ATrans) {
  FbResultSet rs = prvDac.Attachment().Abre(
      prvDac.Transacao(ATrans),
      QStringLiteral("select %1 from TRANSACAO T where T.ID_PROFISSIONAL = ? and T.ANO = ? and T.MES = ? "
                     "and T.RUBRICA = ? and (T.NU_RPA > 0 or exists (select 1 from OBRIGACAO O "
                     "where O.ID_PROFISSIONAL = T.ID_PROFISSIONAL and O.NU_OBRIGACAO = T.NU_OBRIGACAO "
                     "and O.ID_GRUPO in (1, 2) and O.SITUACAO = 'R')) "
                     "and (T.NU_RPA is null or T.NU_RPA <> ?)")
          .arg(FbSomaCentavos(QStringLiteral("T.VALOR"))),
      {AIdProfissional, AAno, AMes, ARubrica, ANuRPAFora});
  return rs.Next() ? FbLeCentavos(rs.Valor(0)) : Dinheiro();
}

// Rows come ordered by rubric and percentages, so consecutive rows with the same triple form one
// entry.
QList<TSomaConta> TLivroCaixa::SomasPorConta(int AIdProfissional, int AIdGrupo, int AAno, int AMes,
                                             FbTipoTransacao ATrans) {
  QList<TSomaConta> out;
  FbResultSet rs = prvDac.Attachment().Abre(
      prvDac.Transacao(ATrans),
      // The posting's own account key: a posting whose rubric matches no
      // account still counts.
      QStringLiteral("select T.RUBRICA, T.VALOR, C.PERCENTUAL_IR, C.PERCENTUAL_INSS, T.VR_BASE_IRRF, "
                     "T.VR_BASE_INSS from TRANSACAO T "
                     "left join CONTA C on C.ID_GRUPO = T.ID_GRUPO and C.ID_CONTA = T.ID_CONTA "
                     "where T.ID_PROFISSIONAL = ? and T.ID_GRUPO = ? and T.ANO = ? and T.MES = ? "
                     "order by T.RUBRICA, C.PERCENTUAL_IR, C.PERCENTUAL_INSS"),
      {AIdProfissional, AIdGrupo, AAno, AMes});
  // A base is summed while every posting of the account carries it.
  auto soma = [](std::optional<Dinheiro>& ATotal, const QVariant& ABase, bool APrimeira) {
    // A null base clears the total and, since later rows add only to a held total, keeps it empty:
    // bases of 60,00, null and 30,00 leave none.
    if (ABase.isNull())
      ATotal.reset();
    else if (APrimeira || ATotal)
      ATotal = ATotal.value_or(Dinheiro()) + FbLeDinheiro(ABase);
  };
  while (rs.Next()) {
    TSomaConta conta;
    conta.Rubrica = rs.Valor(0).toString();
    conta.PercentualIR = PercentualOpcional(rs.Valor(2));
    conta.PercentualINSS = PercentualOpcional(rs.Valor(3));
    // A new entry starts when the rubric or either optional percentage differs from the previous
    // row; null percentages compare equal to each other.
    const bool primeira = out.isEmpty() || out.last().Rubrica != conta.Rubrica ||
                          out.last().PercentualIR != conta.PercentualIR ||
                          out.last().PercentualINSS != conta.PercentualINSS;
    if (primeira) out << conta;
    // The amount sums every row of the entry, null bases or not.
    out.last().Valor += FbLeDinheiro(rs.Valor(1));
    soma(out.last().BaseIR, rs.Valor(4), primeira);
    soma(out.last().BaseINSS, rs.Valor(5), primeira);
  }
  return out;
}

QList<TBaseLancamento> TLivroCaixa::BasesLancamentos(int AIdProfissional, int AAno, int AMesInicial, int AMesFinal,
                                                     const QList<int>& AGrupos, const QStringList& ARubricas) {
  QList<TBaseLancamento> l;
  // No group means no rows, and an empty "in ()" would not be valid SQL.
  if (AGrupos.isEmpty()) return l;
  // Parameters follow the placeholders: professional, year, months, then each group, then each
  // rubric.
  QVariantList params{AIdProfissional, AAno, AMesInicial, AMesFinal};
  for (int g : AGrupos) params << g;
  QString rubricas;
  if (!ARubricas.isEmpty()) {
    // "?, " repeated and the last two characters chopped: three rubrics give "?, ?, ?".
    rubricas = QStringLiteral(" and T.RUBRICA in (%1)").arg(QStringLiteral("?, ").repeated(ARubricas.size()).chopped(2));
    for (const QString& r : ARubricas) params << r;
  }
  FbResultSet rs = prvDac.Attachment().Abre(
      prvDac.Transacao(FbTipoTransacao::Leitura),
      QStringLiteral("select T.ID_GRUPO, T.RUBRICA, coalesce(T.LIVRO_CAIXA, C.LIVRO_CAIXA), T.VALOR, T.VR_BASE_INSS, "
                     "T.VR_BASE_SS, C.PERCENTUAL_INSS from TRANSACAO T "
                     "left join CONTA C on C.ID_GRUPO = T.ID_GRUPO and C.ID_CONTA = T.ID_CONTA "
                     "where T.ID_PROFISSIONAL = ? and T.ANO = ? and T.MES between ? and ? and T.ID_GRUPO in (%1)%2")
          .arg(QStringLiteral("?, ").repeated(AGrupos.size()).chopped(2), rubricas),
      params);
  while (rs.Next()) {
    TBaseLancamento b;
    b.IdGrupo = rs.Valor(0).toInt();
    b.Rubrica = rs.Valor(1).toString().trimmed();
    b.LivroCaixa = rs.Valor(2).toString().trimmed();
    b.Valor = FbLeDinheiro(rs.Valor(3));
    const Dinheiro porConta = ValorPorConta(b.Valor, rs.Valor(6));
    // A stored base wins; a posting saved without one is weighted at its account's INSS
    // percentage, or whole when the account has none.
    b.BaseINSS = rs.Valor(4).isNull() ? porConta : FbLeDinheiro(rs.Valor(4));
    b.BaseSS = rs.Valor(5).isNull() ? porConta : FbLeDinheiro(rs.Valor(5));
    l.append(b);
  }
  return l;
}

// One list per month of the year, entry 0 unused.
std::vector<QList<TSomaConta>> TLivroCaixa::SomasPorContaMeses(int AIdProfissional, int AIdGrupo, int AAno,
                                                                FbTipoTransacao ATrans) {
  std::vector<QList<TSomaConta>> r(13);
  // Summed as SomasPorConta sums a month: by rubric and the account's
  // percentages, a base only while every posting of the group carries it.
  FbResultSet rs = prvDac.Attachment().Abre(
      prvDac.Transacao(ATrans),
      QStringLiteral("select T.MES, T.RUBRICA, C.PERCENTUAL_IR, C.PERCENTUAL_INSS, %1, %2, %3, "
                     "count(*), count(T.VR_BASE_IRRF), count(T.VR_BASE_INSS) from TRANSACAO T "
                     "left join CONTA C on C.ID_GRUPO = T.ID_GRUPO and C.ID_CONTA = T.ID_CONTA "
                     "where T.ID_PROFISSIONAL = ? and T.ID_GRUPO = ? and T.ANO = ? "
                     "group by T.MES, T.RUBRICA, C.PERCENTUAL_IR, C.PERCENTUAL_INSS")
          .arg(FbSomaCentavos(QStringLiteral("T.VALOR")), FbSomaCentavos(QStringLiteral("T.VR_BASE_IRRF")),
               FbSomaCentavos(QStringLiteral("T.VR_BASE_INSS"))),
      {AIdProfissional, AIdGrupo, AAno});
  while (rs.Next()) {
    const int mes = rs.Valor(0).toInt();
    if (mes < 1 || mes > 12) continue;
    TSomaConta c;
    c.Rubrica = rs.Valor(1).toString();
    c.PercentualIR = PercentualOpcional(rs.Valor(2));
    c.PercentualINSS = PercentualOpcional(rs.Valor(3));
    c.Valor = FbLeCentavos(rs.Valor(4));
    // A base is kept only when count(*) equals the count of non-null bases: three postings of
    // which two carry a base give none.
    const qint64 n = rs.Valor(7).toLongLong();
    if (rs.Valor(8).toLongLong() == n) c.BaseIR = FbLeCentavos(rs.Valor(5));
    if (rs.Valor(9).toLongLong() == n) c.BaseINSS = FbLeCentavos(rs.Valor(6));
    r[mes] << c;
  }
  return r;
}

// The yearly bases of groups 1 and 2 for every month.
QList<TBaseLancamento> TLivroCaixa::BasesLancamentosAno(int AIdProfissional, int AAno, FbTipoTransacao ATrans) {
  QList<TBaseLancamento> l;
  // Postings that carry both bases are summed by month, group, rubric and
  // class; one saved without them comes alone, to be weighted at its
  // account's percentage and rounded by itself as BasesLancamentos does.
  FbResultSet rs = prvDac.Attachment().Abre(
      prvDac.Transacao(ATrans),
      QStringLiteral("select T.MES, T.ID_GRUPO, T.RUBRICA, coalesce(T.LIVRO_CAIXA, C.LIVRO_CAIXA), %1, %2, %3, "
                     "max(C.PERCENTUAL_INSS), count(C.PERCENTUAL_INSS), "
                     "iif(T.VR_BASE_INSS is null or T.VR_BASE_SS is null, T.NU_TRANSACAO, 0) "
                     "from TRANSACAO T left join CONTA C on C.ID_GRUPO = T.ID_GRUPO and C.ID_CONTA = T.ID_CONTA "
                     "where T.ID_PROFISSIONAL = ? and T.ANO = ? and T.ID_GRUPO in (1, 2) "
                     "group by 1, 2, 3, 4, 10")
          .arg(FbSomaCentavos(QStringLiteral("T.VALOR")), FbSomaCentavos(QStringLiteral("T.VR_BASE_INSS")),
               FbSomaCentavos(QStringLiteral("T.VR_BASE_SS"))),
      {AIdProfissional, AAno});
  while (rs.Next()) {
    TBaseLancamento b;
    b.Mes = rs.Valor(0).toInt();
    b.IdGrupo = rs.Valor(1).toInt();
    b.Rubrica = rs.Valor(2).toString().trimmed();
    b.LivroCaixa = rs.Valor(3).toString().trimmed();
    b.Valor = FbLeCentavos(rs.Valor(4));
    // Column 10 is 0 for postings carrying both bases, so they are summed together; any other
    // value is one posting's own number, keeping it alone.
    if (rs.Valor(9).toLongLong() == 0) {
      b.BaseINSS = FbLeCentavos(rs.Valor(5));
      b.BaseSS = FbLeCentavos(rs.Valor(6));
    } else {
      // A single posting: its stored base when it has one, else its amount
      // at the account's percentage.
      const Dinheiro porConta = ValorPorConta(b.Valor, rs.Valor(8).toLongLong() > 0 ? rs.Valor(7) : QVariant());
      // A one-row sum is that posting's base, null when the posting has none.
      b.BaseINSS = rs.Valor(5).isNull() ? porConta : FbLeCentavos(rs.Valor(5));
      b.BaseSS = rs.Valor(6).isNull() ? porConta : FbLeCentavos(rs.Valor(6));
    }
    l.append(b);
  }
  return l;
}

// Runs at the start of each attempt, so a retry remembers no locks or created rows from an attempt
// that failed.
void TLivroCaixa::NovoComando() {
  prvTravados.clear();
  prvCriados.clear();
  prvTravaDeclarada = false;
}

// Deletes each month row this command created that is still zero, e.g. a month locked but never
// moved, then commits and clears the state.
void TLivroCaixa::Confirma(FbUnidadeAtualizacao& AUnidade) {
  for (const auto& [prof, mes] : prvCriados)
    prvDac.Attachment().Executa(
        AUnidade.Transacao(),
        QStringLiteral("delete from CAIXA where ID_PROFISSIONAL = ? and ANO = ? and MES = ? and %1 = 0")
            .arg(FbCentavos(QStringLiteral("SALDO"))),
        {prof, mes.Ano, mes.Mes});
  AUnidade.Confirma();
  NovoComando();
}

int TLivroCaixa::IncluiTransacao(const TLancamento& ALancamento) {
  return FbRepeteComando([&] {
    NovoComando();
    FbUnidadeAtualizacao unidade(prvDac.UpdateTransaction());
    const QDate& d = ALancamento.Data;
    // An invalid date locks nothing; LancaTransacao then refuses it.
    if (d.isValid()) TravaMeses(unidade, ALancamento.IdProfissional, {TMesCaixa::De(d)});
    const int numero = LancaTransacao(unidade, ALancamento);
    // The account is read again for its rubric, which decides the sign of the month's movement.
    const TRegConta conta =
        LeConta(prvDac.Attachment(), unidade.Transacao(), ALancamento.IdGrupo, ALancamento.IdConta);
    // A credit of 300,00 in May 2024 adds 30000 cents to that month's figure.
    AtualizaSaldoCaixa(unidade, ALancamento.IdProfissional, d.year(), d.month(), conta.Rubrica, ALancamento.Valor,
                       false);
    Confirma(unidade);
    return numero;
  });
}

void TLivroCaixa::AlteraTransacao(const TTransacaoVista& AVista, const QString& AHistorico, const QString& ADocumento,
                                  Dinheiro AValor, int AIdBeneficiario, bool ABeneficiarioSemCpf) {
  // Checked once, outside the retries, since the value does not change between attempts.
  if (!AValor.Positivo()) throw ErroLivroCaixa(QStringLiteral("O valor da transação deve ser maior que zero!"));
  FbRepeteComando([&] {
    NovoComando();
    FbUnidadeAtualizacao unidade(prvDac.UpdateTransaction());
    FbTransaction& t = unidade.Transacao();
    FbAttachment& att = prvDac.Attachment();
    // The date is not changed: the month the user saw is the only one moved
    // (a posting stored in another month is refused below).
    if (AVista.Data.isValid()) TravaMeses(unidade, AVista.IdProfissional, {TMesCaixa::De(AVista.Data)});
    std::optional<TransacaoGravada> antes;
    {
      // The update returns the old values in the same statement; on any refusal below, the
      // exception leaves Confirma uncalled, so nothing is committed.
      FbResultSet rs = att.Abre(
          t,
          QStringLiteral("execute block (P integer = ?, N integer = ?, H varchar(80) = ?, D varchar(20) = ?, "
                         "V double precision = ?, B integer = ?, S char(1) = ?) returns (%1) as begin "
                         "update TRANSACAO set HISTORICO = :H, DOCUMENTO = :D, VALOR = :V, ID_BENEFICIARIO = :B, "
                         "BENEFICIARIO_SEM_CPF = :S "
                         "where ID_PROFISSIONAL = :P and NU_TRANSACAO = :N "
                         "returning old.DATA, old.ANO, old.MES, old.RUBRICA, old.HISTORICO, old.DOCUMENTO, "
                         "old.VALOR, old.VR_BASE_IRRF, old.VR_BASE_INSS, old.NU_RPA, old.NU_OBRIGACAO, "
                         "old.ID_BENEFICIARIO, old.BENEFICIARIO_SEM_CPF into %2; "
                         "if (row_count > 0) then suspend; end")
              .arg(QLatin1String(kColunasGravadas), QLatin1String(kVariaveisGravadas)),
          {AVista.IdProfissional, AVista.NuTransacao, AHistorico, ADocumento, FbValor(AValor),
           AIdBeneficiario > 0 ? QVariant(AIdBeneficiario) : QVariant(),
           QString::fromLatin1(ABeneficiarioSemCpf ? "S" : "N")});
      antes = LeGravada(rs);
    }
    if (!antes || !ComoVista(*antes, AVista)) throw ErroLivroCaixa(MensagemAlteradaPorOutro());
    // A posting linked to an obligation or an RPA is changed through its document; 0 in a link
    // column does not count as a link.
    if (Vinculado(antes->NuObrigacao))
      throw ErroLivroCaixa(
          QStringLiteral("Transação oriunda de OBRIGAÇÃO!\nVer funcionalidade \"Registrar Obrigações\"."));
    if (Vinculado(antes->NuRPA))
      throw ErroLivroCaixa(QStringLiteral("Transação oriunda de RPA!\nVer funcionalidade \"Lançar RPAs\"."));

    // The copies taken at posting stay; the bases keep the posting's shares.
    const Dinheiro baseIR = Proporcional(AValor, antes->BaseIRRF, antes->Valor);
    const Dinheiro baseINSS = Proporcional(AValor, antes->BaseINSS, antes->Valor);
    att.Executa(t,
                QStringLiteral("update TRANSACAO set VR_BASE_IRRF = ?, VR_BASE_INSS = ?, VR_BASE_SS = ? "
                               "where ID_PROFISSIONAL = ? and NU_TRANSACAO = ?"),
                {FbValor(baseIR), FbValor(baseINSS), FbValor(baseINSS), AVista.IdProfissional, AVista.NuTransacao});
    // Date and rubric are not changed: the figure of the same month moves by
    // what the database held and what it holds now.
    AtualizaSaldoCaixa(unidade, AVista.IdProfissional, antes->Ano, antes->Mes, antes->Rubrica, antes->Valor, true);
    // A debit of 200,00 changed to 150,00: the reversal adds 20000 and this takes 15000, a net of
    // +5000; a stored month other than the locked one makes MoveSaldoCaixa raise a conflict.
    AtualizaSaldoCaixa(unidade, AVista.IdProfissional, antes->Ano, antes->Mes, antes->Rubrica, AValor, false);
    Confirma(unidade);
  });
}

void TLivroCaixa::ExcluiTransacao(const TTransacaoVista& AVista) {
  FbRepeteComando([&] {
    NovoComando();
    FbUnidadeAtualizacao unidade(prvDac.UpdateTransaction());
    FbTransaction& t = unidade.Transacao();
    FbAttachment& att = prvDac.Attachment();
    // The months first: the posting's, and those of the whole document it
    // takes along, as stored now.
    TMesesCaixa meses;
    if (AVista.Data.isValid()) meses.insert(TMesCaixa::De(AVista.Data));
    {
      // Read before any lock, from the current row, so the stored month and the linked documents'
      // months are all taken together.
      FbResultSet rs = att.Abre(t,
                                QStringLiteral("select ANO, MES, NU_RPA, NU_OBRIGACAO from TRANSACAO "
                                               "where ID_PROFISSIONAL = ? and NU_TRANSACAO = ?"),
                                {AVista.IdProfissional, AVista.NuTransacao});
      if (rs.Next()) {
        meses.insert({rs.Valor(0).toInt(), rs.Valor(1).toInt()});
        if (Vinculado(rs.Valor(2))) meses.merge(MesesLancamentos(unidade, AVista.IdProfissional,
                                                                 TVinculoLancamento::RPA(rs.Valor(2).toInt())));
        if (Vinculado(rs.Valor(3)))
          meses.merge(
              MesesLancamentos(unidade, AVista.IdProfissional, TVinculoLancamento::Obrigacao(rs.Valor(3).toInt())));
      }
    }
    // Once these are locked, a month added by another writer since this read makes MoveSaldoCaixa
    // raise a conflict.
    TravaMeses(unidade, AVista.IdProfissional, meses);

    const std::optional<TransacaoGravada> apagada = ApagaTransacao(att, t, AVista.IdProfissional, AVista.NuTransacao);
    // A row already gone or changed since the user saw it ends the attempt without committing.
    if (!apagada || !ComoVista(*apagada, AVista)) throw ErroLivroCaixa(MensagemAlteradaPorOutro());
    // Its month's figure moves back by the deleted posting alone; the document's other postings
    // follow below.
    AtualizaSaldoCaixa(unidade, AVista.IdProfissional, apagada->Ano, apagada->Mes, apagada->Rubrica, apagada->Valor,
                       true);

    // A posting of an RPA or an obligation takes the whole document along.
    const std::pair<QVariant, TVinculoLancamento::Tipo> documentos[] = {
        {apagada->NuRPA, TVinculoLancamento::Tipo::RPA}, {apagada->NuObrigacao, TVinculoLancamento::Tipo::Obrigacao}};
    // Zero, null and a missing link are skipped by Vinculado.
    for (const auto& [numero, tipo] : documentos) {
      if (!Vinculado(numero)) continue;
      const TVinculoLancamento documento{tipo, numero.toInt()};
      // The posting deleted above is gone already, so RetiraLancamentos does not take its amount
      // back a second time.
      RetiraLancamentos(unidade, AVista.IdProfissional, documento);
      // The table and column come from fixed literals; the document's own row goes after its
      // postings.
      att.Executa(t,
                  QStringLiteral("delete from %1 where ID_PROFISSIONAL = ? and %2 = ?")
                      .arg(TabelaDocumento(tipo), ColunaDocumento(tipo)),
                  {AVista.IdProfissional, documento.Numero});
    }
    Confirma(unidade);
  });
}

// ---- reads of the exports ---------------------------------------------------------

QList<TLancamentoExportacao> TLivroCaixa::LancamentosExportacao(int AIdProfissional, int AAno, int AMesInicial,
                                                                int AMesFinal) {
  QList<TLancamentoExportacao> out;
  // Reads in the default transaction, ordered by date and posting number; null links, person or
  // beneficiary read as 0.
  FbResultSet rs = prvDac.Attachment().Abre(
      prvDac.DefaultTransaction(),
      QStringLiteral("select NU_TRANSACAO, DATA, ID_GRUPO, ID_CONTA, RUBRICA, HISTORICO, VALOR, NU_RPA, "
                     "NU_OBRIGACAO, ID_PESSOA, ID_BENEFICIARIO, BENEFICIARIO_SEM_CPF from TRANSACAO "
                     "where ID_PROFISSIONAL = ? and ANO = ? and MES between ? and ? order by DATA, NU_TRANSACAO"),
      {AIdProfissional, AAno, AMesInicial, AMesFinal});
  while (rs.Next()) {
    TLancamentoExportacao l;
    l.NuTransacao = rs.Valor(0).toInt();
    l.Data = rs.Valor(1).toDate();
    l.IdGrupo = rs.Valor(2).toInt();
    l.IdConta = rs.Valor(3).toInt();
    l.Rubrica = rs.Valor(4).toString().trimmed();
    l.Historico = rs.Valor(5).toString();
    l.Valor = FbLeDinheiro(rs.Valor(6));
    l.NuRPA = rs.Valor(7).toInt();
    l.NuObrigacao = rs.Valor(8).toInt();
    l.IdPessoa = rs.Valor(9).toInt();
    l.IdBeneficiario = rs.Valor(10).toInt();
    l.BeneficiarioSemCpf = rs.Valor(11).toString().trimmed() == QLatin1String("S");
    out << l;
  }
  return out;
}
