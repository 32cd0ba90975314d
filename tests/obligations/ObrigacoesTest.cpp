// Obligations on a real database with the shipped chart of accounts and
// mappings: realisation with its postings and cash figure, refusals, two
// users realising at once, failures in the middle of a command, deletion and
// the register's save of a pending row only.
#include "cashbook/LivroCaixa.h"
#include "BaseObrigacoes.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace {

using ObrigacoesTest = ObrigacoesBase;

// Each case makes a fresh obligation and realises it on its own payment date. The effective amount
// is the amount less INSS and IRRF plus fine and charges: 1.000,00 − 110,00 − 50,00 = 840,00. A
// payable's month figure carries the sign of an outflow, so 500,00 + 10,00 gives −510,00. Each
// case pays in a different month, March to July, so month figures never add up across cases.
TEST_F(ObrigacoesTest, RealisingPostsTheAmountAndEachWithholdingAndMovesThePaymentMonthByTheEffectiveAmount) {
  struct Caso {
    const char* Nome;
    int Grupo, Conta;
    const char* Valor;
    QDate Pagamento;
    const char *Inss, *Irrf, *Multa, *Encargos;
    const char* Efetivo;
    // Null when the payment month must end with no figure, as when the withholdings use up the
    // whole amount (100,00 − 60,00 − 40,00 = 0,00).
    const char* Figura;  // the payment month's figure
    // Each entry is the amount, the rubric and the history of one posting, in the order
    // Lancamentos returns them; a zero amount or withholding gives no posting.
    QStringList Postagens;
  };
  const Caso casos[] = {
      {"receivable with INSS and IRRF", 2, 1, "1.000,00", QDate(2025, 3, 10), "110,00", "50,00", "0", "0", "840,00",
       "840,00",
       {"1.000,00 2-001 Recebido", "110,00 3-015 Contribuição para a Previdência Social",
        "50,00 4-019 Pagamento de Imposto de Renda na Fonte"}},
      {"payable with a fine and no charges", 3, 1, "500,00", QDate(2025, 4, 5), "0", "0", "10,00", "0", "510,00",
       "-510,00", {"500,00 3-001 Recebido", "10,00 4-021 Pagamento de Multas"}},
      {"payable untouched", 4, 1, "75,50", QDate(2025, 5, 31), "0", "0", "0", "0", "75,50", "-75,50",
       {"75,50 4-001 Recebido"}},
      {"zero amount with charges", 3, 1, "0", QDate(2025, 6, 1), "0", "0", "0", "3,25", "3,25", "-3,25",
       {"3,25 4-022 Pagamento de Juros e Outros Encargos"}},
      {"withholdings equal to the amount", 1, 1, "100,00", QDate(2025, 7, 1), "60,00", "40,00", "0", "0", "0,00",
       nullptr, {"100,00 1-001 Recebido", "60,00 3-015 Contribuição para a Previdência Social",
                 "40,00 4-019 Pagamento de Imposto de Renda na Fonte"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    // Due in February: the payment date chooses the month.
    const int n = Obrigacao(c.Grupo, c.Conta, c.Valor);
    TRealizacaoObrigacao r = Realizacao(n, c.Pagamento);
    r.Inss = R(c.Inss);
    r.Irrf = R(c.Irrf);
    r.Multa = R(c.Multa);
    r.Encargos = R(c.Encargos);
    // An ASSERT ends the whole test, not just this case, because every later check reads a
    // realised row.
    ASSERT_EQ(ResultadoRealizacao::Realizada, RealizaObrigacao(*dac, r));
    // "R" is the realised state that the refusal test later relies on to answer JaRealizada.
    EXPECT_EQ("R", Valor("select SITUACAO from OBRIGACAO where ID_PROFISSIONAL = ? and NU_OBRIGACAO = ?", {kProf, n})
                       .toString());
    // The stored effective amount is read as a double and brought back to Dinheiro, so it compares
    // exactly with the case's text.
    EXPECT_EQ(R(c.Efetivo),
              Dinheiro::DeReais(Valor("select VR_EFETIVO from OBRIGACAO where ID_PROFISSIONAL = ? and NU_OBRIGACAO = ?",
                                      {kProf, n})
                                    .toDouble()));
    EXPECT_EQ(c.Pagamento,
              Valor("select DT_PAGAMENTO from OBRIGACAO where ID_PROFISSIONAL = ? and NU_OBRIGACAO = ?", {kProf, n})
                  .toDate());
    // The obligation keeps its own history and document.
    EXPECT_EQ(QStringLiteral("Honorários"),
              Valor("select HISTORICO from OBRIGACAO where ID_PROFISSIONAL = ? and NU_OBRIGACAO = ?", {kProf, n}));
    // A null Figura expects no cash row at all for the month, not a zero one.
    EXPECT_EQ(c.Figura ? std::optional<Dinheiro>(R(c.Figura)) : std::nullopt,
              Figura(c.Pagamento.year(), c.Pagamento.month()));
    // February is the due month, and it must never receive the movement.
    EXPECT_FALSE(Figura(2025, 2).has_value());
    EXPECT_EQ(c.Postagens, Lancamentos(n));
    // Counts postings of this obligation whose year, month or date differ from the payment, so any
    // posting left on the due date shows up here.
    EXPECT_EQ(0, Valor("select count(*) from TRANSACAO where NU_OBRIGACAO = ? and (ANO <> ? or MES <> ? or DATA <> ?)",
                       {n, c.Pagamento.year(), c.Pagamento.month(), c.Pagamento})
                     .toInt());
    // The book's consistency check must find nothing after every case, not only at the end.
    EXPECT_EQ(0, Divergencias());
  }
}

TEST_F(ObrigacoesTest, RefusedRealisationsWriteNothing) {
  const int receber = Obrigacao(1, 1, "100,00");
  const int pagar = Obrigacao(3, 1, "100,00");
  const int realizada = Obrigacao(3, 1, "20,00");
  // This is realised in advance so that the "already realised" case below has a real target.
  ASSERT_EQ(ResultadoRealizacao::Realizada, RealizaObrigacao(*dac, Realizacao(realizada, QDate(2025, 3, 1))));
  // A pending obligation that already carries a posting from elsewhere.
  const int comLancamento = Obrigacao(3, 1, "30,00");
  {
    // The posting is written straight through the cash book and tied to a still-pending
    // obligation. It moves the cash by the same 30,00, so the book stays consistent and only the
    // realisation's own rule can refuse it.
    FbUnidadeAtualizacao u(dac->UpdateTransaction());
    TLivroCaixa livro(*dac);
    livro.LancaTransacao(u, {kProf, QDate(2025, 3, 2), "Solta", "X", R("30,00"), 3, 1, 1},
                         TVinculoLancamento::Obrigacao(comLancamento));
    livro.AtualizaSaldoCaixa(u, kProf, 2025, 3, "3-001", R("30,00"), false);
    // The unit is confirmed and closed inside the braces, so the snapshot below includes this
    // posting.
    u.Confirma();
  }

  struct Caso {
    const char* Nome;
    int Numero;
    const char *Inss, *Multa;
    QDate Data;
    // True when the call must return JaRealizada instead of throwing ErroObrigacao; a number that
    // does not exist (99) is answered the same way.
    bool JaRealizada;  // answered rather than thrown
  };
  const Caso casos[] = {
      {"withholdings above the amount", receber, "100,01", "0", QDate(2025, 3, 1), false},
      {"a negative withholding", receber, "-1,00", "0", QDate(2025, 3, 1), false},
      {"a negative fine", pagar, "0", "-1,00", QDate(2025, 3, 1), false},
      {"a withholding on a payable", pagar, "1,00", "0", QDate(2025, 3, 1), false},
      {"no payment date", pagar, "0", "0", QDate(), false},
      {"already realised", realizada, "0", "0", QDate(2025, 3, 1), true},
      {"no such obligation", 99, "0", "0", QDate(2025, 3, 1), true},
      {"already has postings", comLancamento, "0", "0", QDate(2025, 3, 1), false},
  };
  // There is one snapshot for all cases, so a write left behind by any refusal also fails every
  // later case.
  const QStringList antes = Retrato();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    TRealizacaoObrigacao r = Realizacao(c.Numero, c.Data);
    r.Inss = R(c.Inss);
    r.Multa = R(c.Multa);
    if (c.JaRealizada)
      EXPECT_EQ(ResultadoRealizacao::JaRealizada, RealizaObrigacao(*dac, r));
    else
      EXPECT_THROW(RealizaObrigacao(*dac, r), ErroObrigacao);
    EXPECT_EQ(antes, Retrato());
    // A refusal must not leave the shared update transaction open for the next call.
    EXPECT_FALSE(dac->UpdateTransaction().Active());
  }
}

TEST_F(ObrigacoesTest, TwoUsersRealisingAtOnceGiveOneRealisationOnePostingSetAndOneCashMovement) {
  // Obligations pile up over the rounds, so March grows by 890,00 (1.000,00 − 110,00) each round:
  // round 2 expects 2.670,00.
  for (int rodada = 0; rodada < 5; ++rodada) {
    SCOPED_TRACE(rodada);
    const int n = Obrigacao(2, 1, "1.000,00");
    // Two separate connections, so the two realisations race in the database and not in one
    // client.
    std::unique_ptr<TfDAC> usuarios[] = {Abre(), Abre()};
    ResultadoRealizacao resultados[2]{};
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i)
      threads.emplace_back([&, i] {
        TRealizacaoObrigacao r = Realizacao(n, QDate(2025, 3, 10));
        r.Inss = R("110,00");
        resultados[i] = RealizaObrigacao(*usuarios[i], r);
      });
    for (std::thread& t : threads) t.join();
    // Exactly one of the two must report Realizada; the loser's result is only required not to be
    // Realizada.
    EXPECT_EQ(1, (resultados[0] == ResultadoRealizacao::Realizada) + (resultados[1] == ResultadoRealizacao::Realizada));
    // Only one set of postings: the amount and the INSS, since IRRF is zero here.
    EXPECT_EQ(2, Lancamentos(n).size());
    EXPECT_EQ(R("890,00") * (rodada + 1), Figura(2025, 3));
    EXPECT_EQ(0, Divergencias());
  }
}

TEST_F(ObrigacoesTest, DeletingARealisedObligationRestoresEveryMonthItMoved) {
  // An unrelated posting of 5 with its March cash of 5 is what deletion must leave untouched.
  Executa("insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, HISTORICO, VALOR, "
          "ID_GRUPO, ID_CONTA, ID_PESSOA) values (1, 1, '2025-03-01', 2025, 3, '1-001', 'Outra', 5, 1, 1, 1)");
  Executa("insert into CAIXA (ID_PROFISSIONAL, ANO, MES, DATA, SALDO) values (1, 2025, 3, '2025-03-31', 5)");
  const int n = Obrigacao(2, 1, "1.000,00");
  TRealizacaoObrigacao r = Realizacao(n, QDate(2025, 3, 10));
  r.Inss = R("110,00");
  r.Irrf = R("50,00");
  ASSERT_EQ(ResultadoRealizacao::Realizada, RealizaObrigacao(*dac, r));
  // Postings moved to another month since (as an older book may hold).
  Executa("update TRANSACAO set DATA = '2025-04-02', ANO = 2025, MES = 4 where NU_OBRIGACAO = ? and RUBRICA = '4-019'",
          {n});
  // The IRRF posting is taken out of March, which adds its 50 back to March, and April is given
  // the matching −50, so the book stays consistent.
  Executa("update CAIXA set SALDO = SALDO + 50 where ID_PROFISSIONAL = 1 and ANO = 2025 and MES = 3");
  Executa("insert into CAIXA (ID_PROFISSIONAL, ANO, MES, DATA, SALDO) values (1, 2025, 4, '2025-04-30', -50)");
  // The hand-edited book must already be consistent, so any divergence after deletion comes from
  // the deletion itself.
  ASSERT_EQ(0, Divergencias());

  const int pendente = Obrigacao(3, 1, "10,00");
  EXPECT_TRUE(ExcluiObrigacao(*dac, kProf, n));
  EXPECT_TRUE(ExcluiObrigacao(*dac, kProf, pendente));
  // Deleting the same pending number a second time reports false instead of throwing.
  EXPECT_FALSE(ExcluiObrigacao(*dac, kProf, pendente));
  // March returns to the unrelated 5, and April's row is removed rather than left at zero.
  EXPECT_EQ(R("5,00"), Figura(2025, 3));
  EXPECT_FALSE(Figura(2025, 4).has_value());
  EXPECT_EQ(0, Valor("select count(*) from OBRIGACAO").toInt());
  EXPECT_EQ(1, Valor("select count(*) from TRANSACAO").toInt());
  EXPECT_EQ(0, Divergencias());
}

// Each command is retried with an injected failure at step 1, 2, 3 and so on, until a run gets
// through. Every failed try must leave the book exactly as it was and consistent.
TEST_F(ObrigacoesTest, FailingWritesOfRealisationAndDeletionLeaveTheBookAsItWas) {
  InstalaFalhas();
  const int n = Obrigacao(2, 1, "1.000,00");
  TRealizacaoObrigacao r = Realizacao(n, QDate(2025, 3, 10));
  r.Inss = R("110,00");
  r.Irrf = R("50,00");
  struct Comando {
    const char* Nome;
    std::function<void()> Executa;
  };
  const Comando comandos[] = {
      {"realisation", [&] { EXPECT_EQ(ResultadoRealizacao::Realizada, RealizaObrigacao(*dac, r)); }},
      {"deletion", [&] { EXPECT_TRUE(ExcluiObrigacao(*dac, kProf, n)); }},
  };
  for (const Comando& c : comandos) {
    SCOPED_TRACE(c.Nome);
    const QStringList antes = Retrato();
    int passo = 1;
    // passo stays past the loop, so after the successful run it holds the first step number that
    // did not fail.
    for (;; ++passo) {
      // Arms the failure at write step passo; FalhaNo(0) below clears it before the final checks.
      FalhaNo(passo);
      try {
        c.Executa();
        break;
      } catch (const FbError& e) {
        // Only the injected failure may surface; any other database error is a real fault of the
        // command.
        EXPECT_TRUE(e.Mensagem().contains("falha provocada")) << e.Mensagem().toStdString();
      }
      EXPECT_EQ(antes, Retrato()) << "step " << passo;
      EXPECT_EQ(0, Divergencias()) << "step " << passo;
      // Bounds the loop in case the command never gets through.
      ASSERT_LT(passo, 50);
    }
    FalhaNo(0);
    // The command must have failed and been rolled back at least three times, so it spans several
    // writes.
    EXPECT_GT(passo, 3);
    EXPECT_NE(antes, Retrato());
    EXPECT_EQ(0, Divergencias());
    if (std::string(c.Nome) == "realisation") {
      // 840,00 = 1.000,00 − 110,00 − 50,00, counted once even though many earlier tries were
      // rolled back.
      EXPECT_EQ(R("840,00"), Figura(2025, 3));  // moved once, after all the failed tries
      EXPECT_EQ(3, Lancamentos(n).size());
    }
  }
  // The deletion runs on the obligation that the realisation left behind, so afterwards the
  // snapshot is empty.
  EXPECT_EQ(QStringList(), Retrato());
}

TEST_F(ObrigacoesTest, SavingNumbersPerProfessionalBuildsTheRubricAtSaveAndWritesOnlyPendingRows) {
  // Numbers count per professional: kOutroProf starts again at 1. After number 2 is deleted, the
  // next obligation takes 2 again.
  EXPECT_EQ(1, Obrigacao(1, 1, "10,00"));
  EXPECT_EQ(2, Obrigacao(1, 1, "10,00"));
  EXPECT_EQ(1, Obrigacao(1, 1, "10,00", QDate(2025, 2, 1), kOutroProf));
  EXPECT_TRUE(ExcluiObrigacao(*dac, kProf, 2));
  EXPECT_EQ(2, Obrigacao(1, 1, "10,00"));

  // The row as the register shows it when the user begins to alter it.
  auto vista = [&](int ANumero) {
    FbTransaction t(dac->Attachment(), FbTipoTransacao::Leitura);
    FbResultSet rs = dac->Attachment().Abre(
        t,
        "select ID_PESSOA, ID_GRUPO, ID_CONTA, DT_VENCIMENTO, HISTORICO, DOCUMENTO, VALOR from OBRIGACAO "
        "where ID_PROFISSIONAL = ? and NU_OBRIGACAO = ?",
        {kProf, ANumero});
    TObrigacao v;
    v.IdProfissional = kProf;
    v.NuObrigacao = ANumero;
    if (!rs.Next()) return v;
    v.IdPessoa = rs.Valor(0).toInt();
    v.IdGrupo = rs.Valor(1).toInt();
    v.IdConta = rs.Valor(2).toInt();
    v.DtVencimento = rs.Valor(3).toDate();
    v.Historico = rs.Valor(4).toString();
    v.Documento = rs.Valor(5).toString();
    v.Valor = Dinheiro::DeReais(rs.Valor(6).toDouble());
    return v;
  };
  const TObrigacao antes2 = vista(2);
  TObrigacao o = antes2;
  o.IdGrupo = 3;  // group changed after the account
  o.IdConta = 15;
  o.DtVencimento = QDate(2026, 11, 5);
  o.Historico = QStringLiteral("Aluguel");
  o.Valor = R("12,34");
  AlteraObrigacao(*dac, antes2, o);
  // The rubric, year and month are rebuilt from the new group, account and due date when saving:
  // group 3, account 15 gives 3-015, and the due date gives 2026 and 11. The document that was not
  // edited stays as it was.
  EXPECT_EQ("3-015|2026|11|Aluguel|NF 12", Valor("select trim(RUBRICA) || '|' || ANO || '|' || MES || '|' || "
                                                 "HISTORICO || '|' || DOCUMENTO from OBRIGACAO "
                                                 "where ID_PROFISSIONAL = 1 and NU_OBRIGACAO = 2")
                                               .toString());

  // Two users altering the same pending row: a column the other changed
  // since is refused; a column only this user changed is written.
  {
    const TObrigacao visto = vista(2);
    TObrigacao outro = visto;
    outro.Historico = QStringLiteral("Do outro");
    AlteraObrigacao(*dac, visto, outro);
    TObrigacao mesmo = visto;
    mesmo.Historico = QStringLiteral("Meu");
    const QStringList antes = Retrato();
    // visto is stale on HISTORICO because the other save changed it, so changing the same column
    // is refused and writes nothing.
    EXPECT_THROW(AlteraObrigacao(*dac, visto, mesmo), ErroObrigacao);
    EXPECT_EQ(antes, Retrato());
    TObrigacao documento = visto;
    documento.Documento = QStringLiteral("Recibo");
    // The same stale view is accepted when only DOCUMENTO differs from it, because the other save
    // left that column alone.
    AlteraObrigacao(*dac, visto, documento);
    EXPECT_EQ("Do outro|Recibo", Valor("select HISTORICO || '|' || DOCUMENTO from OBRIGACAO "
                                       "where ID_PROFISSIONAL = 1 and NU_OBRIGACAO = 2")
                                     .toString());
    // o is refreshed so the refusals below fail only on the group or the amount, not on staleness.
    o = vista(2);
    o.Valor = R("12,35");
  }

  // An account number above 999 is kept to three digits here, so 3 and 1234 give 3-123.
  EXPECT_EQ("3-123", RubricaObrigacao(3, 1234));

  struct Recusa {
    const char* Nome;
    int Grupo;
    const char* Valor;
  };
  for (const Recusa& c : {Recusa{"group 5", 5, "1,00"}, Recusa{"group 0", 0, "1,00"},
                          Recusa{"a negative amount", 3, "-1,00"}}) {
    SCOPED_TRACE(c.Nome);
    TObrigacao x = o;
    x.IdGrupo = c.Grupo;
    x.Valor = R(c.Valor);
    const QStringList antes = Retrato();
    // Insertion and alteration apply the same rules on group and amount.
    EXPECT_THROW(IncluiObrigacao(*dac, x), ErroObrigacao);
    EXPECT_THROW(AlteraObrigacao(*dac, vista(2), x), ErroObrigacao);
    EXPECT_EQ(antes, Retrato());
  }

  // Realised by another user meanwhile: the save is refused and the
  // realisation stays whole.
  std::unique_ptr<TfDAC> outro = Abre();
  ASSERT_EQ(ResultadoRealizacao::Realizada, RealizaObrigacao(*outro, Realizacao(2, QDate(2026, 11, 6))));
  const QStringList antes = Retrato();
  // The view is read after the other user's realisation, so the refusal comes from the row being
  // realised, not from a stale view.
  EXPECT_THROW(AlteraObrigacao(*dac, vista(2), o), ErroObrigacao);
  EXPECT_EQ(antes, Retrato());
  EXPECT_EQ(0, Divergencias());
}

TEST_F(ObrigacoesTest, OpeningBalanceCountsEverythingDueOrPaidBeforeTheStartDayRealisedOnesByTheirEffectiveAmount) {
  // Due 1 and 14 March, a receivable realised net, a payable pending, and
  // another professional's obligation that never counts.
  const int recebida = Obrigacao(1, 1, "1.000,00", QDate(2025, 3, 1));
  // The receivable, due 1 March, is paid on 20 March at 1.000,00 − 110,00 = 890,00.
  TRealizacaoObrigacao r = Realizacao(recebida, QDate(2025, 3, 20));
  r.Inss = R("110,00");
  ASSERT_EQ(ResultadoRealizacao::Realizada, RealizaObrigacao(*dac, r));
  Obrigacao(3, 1, "300,00", QDate(2025, 3, 14));
  Obrigacao(1, 1, "5.000,00", QDate(2025, 1, 1), kOutroProf);
  struct Caso {
    const char* Nome;
    QDate Inicio;
    bool PorPagamento;
    const char* Saldo;
  };
  // By due date the start day itself is excluded: 1 March gives 0,00 and 2 March gives 890,00. On
  // the 15th the pending payable's 300,00 is subtracted, giving 590,00. By payment only realised
  // ones count, and only when paid before the start day, so 20 March gives 0,00 and 21 March gives
  // 890,00.
  const Caso casos[] = {
      {"before everything", QDate(2025, 3, 1), false, "0,00"},
      {"the 2nd: the realised receivable, net", QDate(2025, 3, 2), false, "890,00"},
      {"the 15th: both", QDate(2025, 3, 15), false, "590,00"},
      {"by payment, before it was paid", QDate(2025, 3, 20), true, "0,00"},
      {"by payment, after it was paid; pending ones never", QDate(2025, 3, 21), true, "890,00"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    EXPECT_EQ(R(c.Saldo), RecuperaSaldoObrigacoes(*dac, kProf, c.Inicio, c.PorPagamento));
  }
}

}  // namespace
