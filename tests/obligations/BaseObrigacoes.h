/*
 * Fixture and helpers for obligation tests on a Firebird database. Once per suite, a model
 * database in a temporary folder is opened, checked to be at the program's schema version and
 * given two professionals; before each test that file is copied and dac is opened on the copy, so
 * no test sees another's changes. The helpers read one value, run statements and DDL each in its
 * own transaction, register obligations, build payment requests, list an obligation's postings,
 * snapshot the book's three tables, run the integrity check and install triggers that make a
 * chosen write fail.
 */
#pragma once
// A copy of one database made by the program's own version steps for each
// test, with two professionals, and the helpers the obligation tests read
// the book with.
#include "cashbook/VerificaIntegridade.h"
#include "data/TfDAC.h"
#include "data/VersaoBanco.h"
#include "obligations/Obrigacoes.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>


// Inserted in the model database and used as the default professional in every helper.
constexpr int kProf = 1;
constexpr int kOutroProf = 2;

// ATexto must be text Dinheiro::Le can read, since the result is dereferenced directly.
inline Dinheiro R(const char* ATexto) { return *Dinheiro::Le(QString::fromUtf8(ATexto)); }

class ObrigacoesBase : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The client environment is prepared before the first connection.
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    // Shared by every test of the suite; deleted in TearDownTestSuite.
    modelo_ = new QTemporaryDir;
    FbParametrosConexao p;
    p.Database = modelo_->filePath("MODELO.FDB");
    TfDAC dac(p);
    // A model below or above the program's version would make every copy meaningless, so the suite
    // stops here.
    ASSERT_EQ(VersaoBancoPrograma, VerificaVersaoBanco(dac).Versao);
    dac.ComandoExecute("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME) values (?, ?)", FbTipoTransacao::Atualizacao,
                       {kProf, QStringLiteral("José da Silva")});
    dac.ComandoExecute("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME) values (?, ?)", FbTipoTransacao::Atualizacao,
                       {kOutroProf, QStringLiteral("Maria Luísa")});
    // Committed so the rows are in the file before any copy is made.
    dac.UpdateTransaction().Commit();
  }
  static void TearDownTestSuite() {
    delete modelo_;
    modelo_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // dir_ is new for each test, so the copy's name is always free.
    ASSERT_TRUE(QFile::copy(modelo_->filePath("MODELO.FDB"), Arquivo()));
    // Owner read and write are set on the copy so the database can be opened for writing.
    QFile::setPermissions(Arquivo(), QFile::ReadOwner | QFile::WriteOwner);
    dac = Abre();
  }

  QString Arquivo() const { return dir_.filePath("OBRIGACAO.FDB"); }
  std::unique_ptr<TfDAC> Abre() const {
    FbParametrosConexao p;
    p.Database = Arquivo();
    return std::make_unique<TfDAC>(p);
  }

  // Returns the first column of the first row, or an invalid QVariant when no row comes back.
  QVariant Valor(const QString& ASQL, const QVariantList& AParams = {}) {
    FbTransaction t(dac->Attachment(), FbTipoTransacao::Leitura);
    FbResultSet rs = dac->Attachment().Abre(t, ASQL, AParams);
    return rs.Next() ? rs.Valor(0) : QVariant();
  }
  void Executa(const QString& ASQL, const QVariantList& AParams = {}) {
    FbTransaction t(dac->Attachment(), FbTipoTransacao::Atualizacao);
    dac->Attachment().Executa(t, ASQL, AParams);
    // Committed here so reads in later transactions see the change.
    t.Commit();
  }
  void Ddl(const QString& ASQL) {
    FbTransaction t(dac->Attachment(), FbTipoTransacao::Atualizacao);
    // DDL goes through immediate execution, with no parameters.
    dac->Attachment().ExecutaImediato(t, ASQL);
    t.Commit();
  }

  // The month's balance from CAIXA, or nullopt when the month has no row; money is read as a
  // double and converted back.
  std::optional<Dinheiro> Figura(int AAno, int AMes, int AProf = kProf) {
    const QVariant v =
        Valor("select SALDO from CAIXA where ID_PROFISSIONAL = ? and ANO = ? and MES = ?", {AProf, AAno, AMes});
    if (!v.isValid()) return std::nullopt;
    return Dinheiro::DeReais(v.toDouble());
  }

  // Registers an obligation for person 1 with fixed history and document, and returns the number
  // IncluiObrigacao gives it.
  int Obrigacao(int AGrupo, int AConta, const char* AValor, const QDate& AVencimento = QDate(2025, 2, 20),
                int AProf = kProf) {
    TObrigacao o;
    o.IdProfissional = AProf;
    o.IdPessoa = 1;
    o.IdGrupo = AGrupo;
    o.IdConta = AConta;
    o.DtVencimento = AVencimento;
    o.Historico = QStringLiteral("Honorários");
    o.Documento = QStringLiteral("NF 12");
    o.Valor = R(AValor);
    return IncluiObrigacao(*dac, o);
  }

  // Only builds the payment request; nothing is written until it is passed on.
  TRealizacaoObrigacao Realizacao(int ANumero, const QDate& AData, int AProf = kProf) {
    TRealizacaoObrigacao r;
    r.IdProfissional = AProf;
    r.NuObrigacao = ANumero;
    r.DataPagamento = AData;
    r.Historico = QStringLiteral("Recebido");
    r.Documento = QStringLiteral("REC 1");
    return r;
  }

  // The obligation's postings as "amount rubric history", by number.
  QStringList Lancamentos(int ANumero, int AProf = kProf) {
    QStringList l;
    FbTransaction t(dac->Attachment(), FbTipoTransacao::Leitura);
    FbResultSet rs = dac->Attachment().Abre(
        t,
        "select VALOR, RUBRICA, HISTORICO, DATA, DOCUMENTO from TRANSACAO "
        "where ID_PROFISSIONAL = ? and NU_OBRIGACAO = ? order by NU_TRANSACAO",
        {AProf, ANumero});
    // The rubric is trimmed because a fixed-width column comes back padded with spaces.
    while (rs.Next())
      l << QStringLiteral("%1 %2 %3").arg(Dinheiro::DeReais(rs.Valor(0).toDouble()).Formata(),
                                          rs.Valor(1).toString().trimmed(), rs.Valor(2).toString());
    return l;
  }

  // Every row of the three book tables in a fixed order, fields joined by "|", so a test can
  // compare the book before and after an operation.
  QStringList Retrato() {
    QStringList linhas;
    FbTransaction t(dac->Attachment(), FbTipoTransacao::Leitura);
    for (const char* sql : {"select * from TRANSACAO order by ID_PROFISSIONAL, NU_TRANSACAO",
                            "select * from CAIXA order by ID_PROFISSIONAL, ANO, MES",
                            "select * from OBRIGACAO order by ID_PROFISSIONAL, NU_OBRIGACAO"}) {
      FbResultSet rs = dac->Attachment().Abre(t, QString::fromLatin1(sql));
      while (rs.Next()) {
        QStringList campos;
        for (const QVariant& v : rs.Linha()) campos << v.toString();
        linhas << campos.join('|');
      }
    }
    return linhas;
  }

  qint64 Divergencias() {
    FbTransaction t(dac->Attachment(), FbTipoTransacao::Leitura);
    const std::vector<TAchadoIntegridade> achados = VerificaIntegridade(dac->Attachment(), t);
    // Each finding is also reported as a test failure with its type and description.
    for (const TAchadoIntegridade& a : achados)
      ADD_FAILURE() << NomeTipoAchado(a.Tipo).toStdString() << ": " << a.Descricao.toStdString();
    return static_cast<qint64>(achados.size());
  }

  // Every row written to the book is counted in its transaction; the write
  // whose turn FalhaNo names fails.
  void InstalaFalhas() {
    // FALHA_TESTE holds the write number that must fail; 0 never matches, since the count starts
    // at 1.
    Ddl("create table FALHA_TESTE (N integer)");
    Ddl("create exception E_FALHA_TESTE 'falha provocada'");
    Executa("insert into FALHA_TESTE values (0)");
    // Each table gets a trigger that counts writes in the transaction's context variable FALHA;
    // because all three share it, FalhaNo(2) lets the first write of a transaction through and
    // makes the second raise E_FALHA_TESTE, whichever table it touches.
    for (const char* tabela : {"TRANSACAO", "CAIXA", "OBRIGACAO"})
      Ddl(QStringLiteral("create trigger FALHA_%1 for %1 before insert or update or delete as "
                         "declare n integer; declare d integer; begin "
                         "n = coalesce(cast(rdb$get_context('USER_TRANSACTION', 'FALHA') as integer), 0) + 1; "
                         "d = rdb$set_context('USER_TRANSACTION', 'FALHA', n); "
                         "if (n = (select N from FALHA_TESTE)) then exception E_FALHA_TESTE; end")
              .arg(tabela));
  }
  // The new turn is committed, so later transactions see it; 0 turns the failures off.
  void FalhaNo(int AN) { Executa("update FALHA_TESTE set N = ?", {AN}); }

  // Opened on each test's own copy in SetUp.
  std::unique_ptr<TfDAC> dac;

 private:
  static inline QTemporaryDir* modelo_ = nullptr;
  // Each test object gets its own temporary folder, removed with it.
  QTemporaryDir dir_;
};

