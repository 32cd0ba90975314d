/*
 * Saves, deletes and reads RPA rows together with their cash-book postings, all through one update
 * unit of the data module. SalvaRPA validates, locks every cash month the RPA touches through
 * TLivroCaixa, then re-reads a stored RPA under those locks and checks it against what the user
 * saw. It then removes the old postings, recomputes an issued RPA's withholdings, updates or
 * inserts the row and posts through Lanca before confirming. When the recomputation differs from
 * what the user accepted, the attempt returns unconfirmed and the outer loop asks AConfirma before
 * starting again. ExcluiRPA follows the same lock-then-remove order, and RecuperaRPA maps one row
 * into a TRPA.
 */
#include "cashbook/RPA.h"
#include "cashbook/Tributos.h"

#include "cashbook/LivroCaixa.h"
#include "data/FbClient.h"
#include "tax/ServicoTributario.h"

#include <utility>

namespace {

// Shared by every case where the stored RPA no longer matches what the caller expects: gone on
// re-read, changed since it was seen, or no row touched by the update or delete.
QString MensagemAlteradoPorOutro() {
  return QStringLiteral("O RPA foi alterado ou excluído por outro usuário!\nAtualize a lista e tente novamente.");
}

// Writes the postings of ARPA and moves the figures by exactly what they are.
void Lanca(TLivroCaixa& ALivro, FbUnidadeAtualizacao& AUnidade, TfDAC& ADac, const TRPA& ARPA) {
  // Every posting here carries this link, and AplicaLancamentos gets it too, so MesesLancamentos
  // and RetiraLancamentos can later find exactly these postings by the RPA's number.
  const TVinculoLancamento rpa = TVinculoLancamento::RPA(ARPA.NuRPA);
  // One TLancamento is reused for the service and each withholding: professional, date and person
  // are set once and carry into all, while text, document, value, group and account are
  // overwritten per posting.
  TLancamento l;
  l.IdProfissional = ARPA.IdProfissional;
  l.Data = ARPA.Data;
  l.IdPessoa = ARPA.IdPessoa;
  // A zero service posts nothing; the service posting uses the RPA's own group and account and a
  // document text with its number.
  if (ARPA.VrServico.Positivo()) {
    l.Historico = ARPA.Historico;
    l.Documento = QStringLiteral("RPA %1").arg(ARPA.NuRPA);
    l.Valor = ARPA.VrServico;
    l.IdGrupo = ARPA.IdGrupo;
    l.IdConta = ARPA.IdConta;
    ALivro.LancaTransacao(AUnidade, l, rpa);
  }
  // This order (INSS, IRRF, ISS, SEST-SENAT) is the order the postings are written; each name is
  // also the key looked up in the mappings.
  const std::pair<const char*, Dinheiro> retencoes[] = {
      {"INSS", ARPA.VrINSS}, {"IRRF", ARPA.VrIRRF}, {"ISS", ARPA.VrISS}, {"SEST-SENAT", ARPA.VrSestSenat}};
  for (const auto& [sigla, valor] : retencoes) {
    // Zero amounts are skipped, so an RPA without ISS needs no ISS mapping registered.
    if (!valor.Positivo()) continue;
    const QString s = QString::fromLatin1(sigla);
    // The mapping's RUBRICA is read as "group-account"; when it is empty the whole save stops with
    // ErroRPA before this posting is written.
    const QString rubrica = ADac.RecuperaMapeamento(s, QStringLiteral("RUBRICA"), FbTipoTransacao::Atualizacao).trimmed();
    const QString historico = ADac.RecuperaMapeamento(s, QStringLiteral("HISTORICO"), FbTipoTransacao::Atualizacao);
    if (rubrica.isEmpty())
      throw ErroRPA(QStringLiteral("Mapeamento \"%1\" não registrado!").arg(s));
    l.Historico = historico;
    l.Documento = QStringLiteral("RPA");
    l.Valor = valor;
    // Example: rubrica "2 - 15" gives group 2 from section 0 and account 15 from section 1; a part
    // that is not a number becomes 0 through toInt.
    l.IdGrupo = rubrica.section(QLatin1Char('-'), 0, 0).trimmed().toInt();
    l.IdConta = rubrica.section(QLatin1Char('-'), 1, 1).trimmed().toInt();
    ALivro.LancaTransacao(AUnidade, l, rpa);
  }
  // Applied once, after every posting of this RPA has been written.
  ALivro.AplicaLancamentos(AUnidade, ARPA.IdProfissional, rpa);
}

// Throws ErroRPA at the first failed check and, when all pass, sets ARPA.Rubrica from the
// registered account, so the row written and later comparisons use the stored rubric rather than
// the typed one.
void Valida(TfDAC& ADac, TRPA& ARPA) {
  if (ARPA.IdProfissional <= 0) throw ErroRPA(QStringLiteral("Informe o profissional!"));
  if (ARPA.IdPessoa <= 0) throw ErroRPA(QStringLiteral("Informe a pessoa!"));
  if (!ARPA.Data.isValid()) throw ErroRPA(QStringLiteral("Informe uma data válida para o RPA!"));
  if (ARPA.Origem != QLatin1String("L") && ARPA.Origem != QLatin1String("E"))
    throw ErroRPA(QStringLiteral("Origem \"%1\" inválida!").arg(ARPA.Origem));
  // Only group 2 passes, and the account's trimmed rubric must start with '2'; e.g. group 2,
  // account 1 passes only when that account exists with a rubric such as "2...".
  if (ARPA.IdGrupo != 2) throw ErroRPA(QStringLiteral("Preencha o campo \"ID Grupo\" com valor \"2\"!"));
  // Read in the update transaction, so the account is seen as the save's own transaction sees it.
  const TRegConta conta = TLivroCaixa(ADac).RecuperaRegConta(ARPA.IdGrupo, ARPA.IdConta, FbTipoTransacao::Atualizacao);
  if (!conta.Existe()) throw ErroRPA(QStringLiteral("Conta \"%1\" não registrada!").arg(ARPA.IdConta));
  if (!conta.Rubrica.trimmed().startsWith(QLatin1Char('2')))
    throw ErroRPA(QStringLiteral("Campo \"ID Conta\" com valor incompatível com \"ID Grupo\""));
  ARPA.Rubrica = conta.Rubrica.trimmed();
}

// All five amounts must be zero or more, then the four withholdings together may not exceed the
// service; withholdings equal to the service, a net of zero, still pass.
void ValidaValores(const TRPA& ARPA) {
  for (Dinheiro v : {ARPA.VrServico, ARPA.VrINSS, ARPA.VrIRRF, ARPA.VrISS, ARPA.VrSestSenat})
    if (v.Negativo()) throw ErroRPA(QStringLiteral("Os valores do RPA não podem ser negativos!"));
  if (ARPA.Retencoes() > ARPA.VrServico)
    throw ErroRPA(QStringLiteral("As retenções não podem ser maiores que o valor do serviço!"));
}

// The stored RPA still holds what the user saw when he began to alter it.
bool ComoVisto(const TRPA& AGravado, const TRPA& AVisto) {
  // Compares date, trimmed rubric, text, the five amounts, origin, group, account and person;
  // rates, INSS base and accumulated INSS are not compared.
  return AGravado.Data == AVisto.Data && AGravado.Rubrica.trimmed() == AVisto.Rubrica.trimmed() &&
         AGravado.Historico == AVisto.Historico && AGravado.VrServico == AVisto.VrServico &&
         AGravado.VrINSS == AVisto.VrINSS && AGravado.VrIRRF == AVisto.VrIRRF && AGravado.VrISS == AVisto.VrISS &&
         AGravado.VrSestSenat == AVisto.VrSestSenat && AGravado.Origem == AVisto.Origem &&
         AGravado.IdGrupo == AVisto.IdGrupo && AGravado.IdConta == AVisto.IdConta &&
         AGravado.IdPessoa == AVisto.IdPessoa;
}

// Decides whether a recomputed issued RPA needs the user's confirmation: rubric, the four
// withholdings, the three rates, INSS base and accumulated INSS must all match, the rates as exact
// doubles.
bool MesmasRetencoes(const TRPA& A, const TRPA& B) {
  return A.Rubrica.trimmed() == B.Rubrica.trimmed() && A.VrINSS == B.VrINSS && A.VrIRRF == B.VrIRRF &&
         A.VrISS == B.VrISS && A.VrSestSenat == B.VrSestSenat && A.AliqINSS == B.AliqINSS &&
         A.AliqISS == B.AliqISS && A.AliqSS == B.AliqSS && A.VrBaseINSS == B.VrBaseINSS &&
         A.INSSAcumulado == B.INSSAcumulado;
}

// Nineteen values in the order of kColunas in SalvaRPA; the update assignments and the insert
// placeholders both rely on that order.
QVariantList Colunas(const TRPA& R) {
  const bool e = R.Emitido();
  // A typed ("L") RPA writes nulls for rates, base and accumulated INSS; only an issued one stores
  // them.
  const auto opc = [e](const QVariant& v) { return e ? v : QVariant(); };
  return {R.Data,
          R.Data.year(),
          R.Data.month(),
          R.Rubrica,
          R.Historico,
          FbValor(R.VrServico),
          FbValor(R.VrINSS),
          FbValor(R.VrIRRF),
          FbValor(R.VrISS),
          FbValor(R.VrSestSenat),
          R.Origem,
          opc(R.AliqINSS),
          opc(R.AliqISS),
          opc(R.AliqSS),
          opc(FbValor(R.VrBaseINSS)),
          opc(FbValor(R.INSSAcumulado)),
          R.IdGrupo,
          R.IdConta,
          R.IdPessoa};
}

}  // namespace

// Feeds professional, date, group, account, service and number to the tax service, then overlays
// every computed rate and withholding on a copy of ARPA; date, text, service and ids stay ARPA's.
TRPA CalculaRPAEmitido(TfDAC& ADac, const TRPA& ARPA) {
  TEntradaRPA entrada;
  entrada.IdProfissional = ARPA.IdProfissional;
  entrada.Data = ARPA.Data;
  entrada.IdGrupo = ARPA.IdGrupo;
  entrada.IdConta = ARPA.IdConta;
  entrada.VrServico = ARPA.VrServico;
  entrada.NuRPA = ARPA.NuRPA;
  const TRetencoesRPA c = Tributos(ADac).CalculaRetencoesRPA(entrada);
  TRPA r = ARPA;
  // An empty computed rubric keeps ARPA's own.
  if (!c.Rubrica.isEmpty()) r.Rubrica = c.Rubrica.trimmed();
  r.AliqSS = c.AliqSS;
  r.AliqISS = c.AliqISS;
  r.OrigemISS = c.OrigemISS;
  r.AliqINSS = c.AliqINSS;
  r.INSSAcumulado = c.INSSAcumulado;
  r.VrBaseINSS = c.VrBaseINSS;
  r.VrINSS = c.VrINSS;
  r.VrISS = c.VrISS;
  r.VrSestSenat = c.VrSestSenat;
  r.VrIRRF = c.VrIRRF;
  r.ContribuicaoMaxima = c.ContribuicaoMaxima;
  return r;
}

std::optional<TRPA> SalvaRPA(TfDAC& ADac, const TRPA& ARPA, const ConfirmaRecalculoRPA& AConfirma,
                             const std::optional<TRPA>& AVista) {
  // A number above 0 means the row exists and is being altered; 0 means a new RPA gets its number
  // at insert.
  const bool alteracao = ARPA.NuRPA > 0;
  // Refused before any database work, since the staleness check needs the RPA as read.
  if (alteracao && !AVista)
    throw ErroRPA(QStringLiteral("A alteração do RPA %1 não informa o RPA como foi lido!").arg(ARPA.NuRPA));
  // The withholdings the user last agreed to; none while he was not asked.
  std::optional<TRPA> aceito;
  // Each pass is one full attempt; the loop ends when a save commits, when something throws, or
  // when AConfirma refuses. After the user accepts new figures, the next pass compares against
  // those, so the same figures are not asked again.
  for (;;) {
    // Set when the computation under the locks differs from what the user
    // agreed to: the unit is rolled back and he is asked with nothing held.
    std::optional<TRPA> recalculado;
    // Each run of the lambda starts from ARPA and a fresh unit, so nothing from an earlier attempt
    // carries into r.
    std::optional<TRPA> salvo = FbRepeteComando([&]() -> std::optional<TRPA> {
      TRPA r = ARPA;
      // A typed RPA's amounts are checked before any lock; an issued one's are checked after its
      // withholdings are replaced below.
      if (!r.Emitido()) ValidaValores(r);
      TLivroCaixa livro(ADac);
      // A throw or early return before livro.Confirma leaves this unit unconfirmed, which the
      // recalculation path relies on to undo everything.
      FbUnidadeAtualizacao unidade(ADac.UpdateTransaction());
      FbTransaction& t = unidade.Transacao();
      Valida(ADac, r);
      // Every month the command touches is taken before anything is read
      // that the save depends on: the stored postings' months, the stored
      // RPA's and the new date's. The month's withholding room is then this
      // command's alone until it commits.
      TMesesCaixa meses{TMesCaixa::De(r.Data)};
      if (alteracao) {
        // The first read only finds the months to lock; a missing row here already means another
        // user removed it.
        const std::optional<TRPA> gravado = RecuperaRPA(ADac, r.IdProfissional, r.NuRPA, FbTipoTransacao::Atualizacao);
        if (!gravado) throw ErroRPA(MensagemAlteradoPorOutro());
        meses.insert(TMesCaixa::De(gravado->Data));
        // Example: an RPA moved from March to April locks April from the new date, March from the
        // stored date, and every month its postings sit in.
        meses.merge(livro.MesesLancamentos(unidade, r.IdProfissional, TVinculoLancamento::RPA(r.NuRPA)));
      }
      livro.TravaMeses(unidade, r.IdProfissional, meses);
      if (alteracao) {
        // Read again under the locks: another user's save of this RPA has
        // committed or waits behind this one.
        const std::optional<TRPA> gravado = RecuperaRPA(ADac, r.IdProfissional, r.NuRPA, FbTipoTransacao::Atualizacao);
        // Checked against AVista, not ARPA: ARPA holds the user's edits, AVista the RPA he read.
        if (!gravado || !ComoVisto(*gravado, *AVista)) throw ErroRPA(MensagemAlteradoPorOutro());
        // The postings as stored leave the book first; the computation below
        // leaves them out of the month by the RPA's number.
        livro.RetiraLancamentos(unidade, r.IdProfissional, TVinculoLancamento::RPA(r.NuRPA));
      }
      if (r.Emitido()) {
        const TRPA calculado = CalculaRPAEmitido(ADac, r);
        // Compared with what the user last accepted, or at first with ARPA's own figures; with no
        // AConfirma the new figures are saved without asking.
        if (!MesmasRetencoes(calculado, aceito ? *aceito : r) && AConfirma) {
          recalculado = calculado;
          // Returns with recalculado set and nothing confirmed, so the locks go with the unit
          // before the user is asked.
          return std::nullopt;
        }
        r = calculado;
        ValidaValores(r);
      }

      // The column order here must match Colunas; both statements below are built from this one
      // list.
      static const QString kColunas = QStringLiteral(
          "DATA, ANO, MES, RUBRICA, HISTORICO, VR_SERVICO, VR_INSS, VR_IRRF, VR_ISS, VR_SEST_SENAT, ORIGEM, "
          "ALIQ_INSS, ALIQ_ISS, ALIQ_SS, VR_BASE_INSS, INSS_ACUMULADO, ID_GRUPO, ID_CONTA, ID_PESSOA");
      if (alteracao) {
        QString atribuicoes;
        // Builds "DATA = ?, ANO = ?, ..." from the column list.
        for (const QString& c : kColunas.split(QStringLiteral(", ")))
          atribuicoes += (atribuicoes.isEmpty() ? QString() : QStringLiteral(", ")) + c + QStringLiteral(" = ?");
        const qint64 n = ADac.Attachment().Executa(
            t,
            QStringLiteral("update RPA set %1 where ID_PROFISSIONAL = ? and NU_RPA = ? and ORIGEM = ?").arg(atribuicoes),
            Colunas(r) + QVariantList{r.IdProfissional, r.NuRPA, r.Origem});
        // No row matched the key, so the stored RPA is taken as changed or removed by someone
        // else.
        if (n == 0) throw ErroRPA(MensagemAlteradoPorOutro());
      } else {
        // One sequence for both origins.
        r.NuRPA = ADac.InsereComProximaChave(
            QStringLiteral("select max(NU_RPA) from RPA where ID_PROFISSIONAL = ?"), {r.IdProfissional},
            [&](int ANumero) {
              ADac.Attachment().Executa(t,
                                        QStringLiteral("insert into RPA (ID_PROFISSIONAL, NU_RPA, %1) values (?, ?%2)")
                                            .arg(kColunas, QStringLiteral(", ?").repeated(19)),
                                        QVariantList{r.IdProfissional, ANumero} + Colunas(r));
            });
      }
      // Posted after the row is written, so a new RPA's postings carry the number just assigned.
      Lanca(livro, unidade, ADac, r);
      livro.Confirma(unidade);
      return r;
    });
    // No recalculation means the lambda ran to its end and salvo is the RPA as committed.
    if (!recalculado) return salvo;
    // The user sees what he last accepted (ARPA at first) beside the new figures; refusal returns
    // nullopt with nothing changed.
    if (!AConfirma(aceito ? *aceito : ARPA, *recalculado)) return std::nullopt;
    aceito = recalculado;
  }
}

void ExcluiRPA(TfDAC& ADac, int AIdProfissional, int ANuRPA) {
  // Locks the stored postings' months and the stored RPA's month before removing anything; when
  // the row is already gone, the delete touches nothing and the throw leaves the unit unconfirmed.
  FbRepeteComando([&] {
    TLivroCaixa livro(ADac);
    FbUnidadeAtualizacao unidade(ADac.UpdateTransaction());
    const TVinculoLancamento rpa = TVinculoLancamento::RPA(ANuRPA);
    TMesesCaixa meses = livro.MesesLancamentos(unidade, AIdProfissional, rpa);
    if (const std::optional<TRPA> gravado = RecuperaRPA(ADac, AIdProfissional, ANuRPA, FbTipoTransacao::Atualizacao))
      meses.insert(TMesCaixa::De(gravado->Data));
    livro.TravaMeses(unidade, AIdProfissional, meses);
    livro.RetiraLancamentos(unidade, AIdProfissional, rpa);
    const qint64 n =
        ADac.Attachment().Executa(unidade.Transacao(),
                                  QStringLiteral("delete from RPA where ID_PROFISSIONAL = ? and NU_RPA = ?"),
                                  {AIdProfissional, ANuRPA});
    if (n == 0) throw ErroRPA(MensagemAlteradoPorOutro());
    livro.Confirma(unidade);
  });
}

std::optional<TRPA> RecuperaRPA(TfDAC& ADac, int AIdProfissional, int ANuRPA, FbTipoTransacao ATrans) {
  // SalvaRPA and ExcluiRPA pass the update transaction, so their reads see the rows as that
  // transaction sees them.
  FbResultSet rs = ADac.Attachment().Abre(
      ADac.Transacao(ATrans),
      QStringLiteral("select DATA, RUBRICA, HISTORICO, VR_SERVICO, VR_INSS, VR_IRRF, VR_ISS, VR_SEST_SENAT, ORIGEM, "
                     "ALIQ_INSS, ALIQ_ISS, ALIQ_SS, VR_BASE_INSS, INSS_ACUMULADO, ID_GRUPO, ID_CONTA, ID_PESSOA "
                     "from RPA where ID_PROFISSIONAL = ? and NU_RPA = ?"),
      {AIdProfissional, ANuRPA});
  if (!rs.Next()) return std::nullopt;
  TRPA r;
  r.IdProfissional = AIdProfissional;
  r.NuRPA = ANuRPA;
  // Indices 0 to 16 follow the select list; reordering one without the other mislabels the fields.
  r.Data = rs.Valor(0).toDate();
  // Rubric and origin are trimmed so a padded value still equals "L", "E" or a trimmed rubric.
  r.Rubrica = rs.Valor(1).toString().trimmed();
  r.Historico = rs.Valor(2).toString();
  r.VrServico = FbLeDinheiro(rs.Valor(3));
  r.VrINSS = FbLeDinheiro(rs.Valor(4));
  r.VrIRRF = FbLeDinheiro(rs.Valor(5));
  r.VrISS = FbLeDinheiro(rs.Valor(6));
  r.VrSestSenat = FbLeDinheiro(rs.Valor(7));
  r.Origem = rs.Valor(8).toString().trimmed();
  r.AliqINSS = rs.Valor(9).toDouble();
  r.AliqISS = rs.Valor(10).toDouble();
  r.AliqSS = rs.Valor(11).toDouble();
  r.VrBaseINSS = FbLeDinheiro(rs.Valor(12));
  r.INSSAcumulado = FbLeDinheiro(rs.Valor(13));
  r.IdGrupo = rs.Valor(14).toInt();
  r.IdConta = rs.Valor(15).toInt();
  r.IdPessoa = rs.Valor(16).toInt();
  return r;
}
