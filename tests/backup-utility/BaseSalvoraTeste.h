/*
 * Builds one template database per test process and gives each test its own copy of it, in a
 * temporary folder owned by that test. Resume and Hash let a test compare two databases or two
 * files. SetUp depends on Modelo succeeding, and each test then works only on base_, so no test
 * sees another's changes.
 */
#pragma once
// What the backup tests share: a book database with the program's schema and
// a few thousand postings (made once, copied for each test), and a summary of
// a database (every table's row count and the sum in cents of every money
// column) to tell two databases apart.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <memory>

#include "data/FbClient.h"
#include "data/TfxDAC.h"
#include "data/VersaoBanco.h"

struct ResumoBase {
  QMap<QString, qint64> Linhas;     // table -> rows
  QMap<QString, qint64> Centavos;   // "TABLE.COLUMN" -> sum of the money column in cents
  // Both maps must match, key sets included, so a table present in only one summary makes them
  // differ.
  bool operator==(const ResumoBase& o) const { return Linhas == o.Linhas && Centavos == o.Centavos; }
};

// Lets gtest print a summary when an equality check fails: row counts first, then cents, as
// key=value in the sorted order QMap iterates.
inline void PrintTo(const ResumoBase& r, std::ostream* os) {
  for (auto it = r.Linhas.begin(); it != r.Linhas.end(); ++it)
    *os << it.key().toStdString() << '=' << it.value() << ' ';
  for (auto it = r.Centavos.begin(); it != r.Centavos.end(); ++it)
    *os << it.key().toStdString() << '=' << it.value() << ' ';
}

inline ResumoBase Resume(const FbParametrosConexao& AParams) {
  auto att = FbAttachment::Conecta(AParams);
  // Every count and sum below runs in this single read transaction.
  FbTransaction t(*att, FbTipoTransacao::Leitura);
  ResumoBase r;
  {
    // User tables only: rows with a system flag of 0 or null, and no view, since views have a BLR.
    FbResultSet rs = att->Abre(t, "select trim(RDB$RELATION_NAME) from RDB$RELATIONS "
                                  "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is null");
    while (rs.Next()) r.Linhas[rs.Valor(0).toString()] = 0;
  }
  // Each table was seeded with 0 by the query above and now gets its real count.
  for (auto it = r.Linhas.begin(); it != r.Linhas.end(); ++it) {
    FbResultSet rs = att->Abre(t, QString("select count(*) from %1").arg(it.key()));
    rs.Next();
    it.value() = rs.Valor(0).toLongLong();
  }
  QStringList colunas;
  {
    // Columns of the chosen field type in user tables, returned as TABLE.COLUMN.
    FbResultSet rs = att->Abre(t, "select trim(rf.RDB$RELATION_NAME) || '.' || trim(rf.RDB$FIELD_NAME) "
                                  "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                                  "join RDB$RELATIONS r on r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
                                  "where f.RDB$FIELD_TYPE = 27 and coalesce(r.RDB$SYSTEM_FLAG, 0) = 0 "
                                  "and r.RDB$VIEW_BLR is null");
    while (rs.Next()) colunas << rs.Valor(0).toString();
  }
  for (const QString& c : colunas) {
    // section splits at the first dot, so "TRANSACAO.VALOR" gives tabela "TRANSACAO" and coluna
    // "VALOR".
    const QString tabela = c.section('.', 0, 0), coluna = c.section('.', 1);
    FbResultSet rs = att->Abre(
        t, QString("select coalesce(sum(cast(round(%1 * 100) as bigint)), 0) from %2").arg(coluna, tabela));
    rs.Next();
    r.Centavos[c] = rs.Valor(0).toLongLong();
  }
  return r;
}

inline QByteArray Hash(const QString& AArquivo) {
  QFile f(AArquivo);
  // A missing or unreadable file gives an empty array, which never equals a 32-byte SHA-256
  // digest.
  if (!f.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash h(QCryptographicHash::Sha256);
  h.addData(&f);
  return h.result();
}

class BaseSalvoraTeste : public ::testing::Test {
 protected:
  // The number of postings the template gets, also checked by the tests against TRANSACAO's row
  // count.
  static constexpr int Lancamentos = 5000;

  // The book, built once: the program's schema, one professional and
  // postings and monthly figures with awkward cents.
  static QString Modelo() {
    // Both statics live for the whole process, so the template is built on the first call only and
    // later calls return the cached path.
    static QTemporaryDir dir;
    static QString caminho;
    // caminho is set only after a successful build, so a failed build is tried again on the next
    // call.
    if (!caminho.isEmpty()) return caminho;
    // Called with the test executable's folder before the first connection is opened.
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    FbParametrosConexao p;
    p.Database = dir.filePath("MODELO.FDB");
    {
      TfxDAC dac(p);
      // A failed check returns an empty path, which SetUp reports as "book not built".
      if (VerificaVersaoBanco(dac).Estado == TResultadoVersao::Situacao::Falhou) return {};
      dac.UpdateTransaction().Start();
      dac.ComandoExecute("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME) values (1, 'São Luís Jurídica')", FbTipoTransacao::Atualizacao);
      // A single execute block writes the Lancamentos postings, passed as its parameter N, and 120
      // monthly CAIXA rows, so the template is built in one statement.
      dac.ComandoExecute(
          "execute block (N integer = ?) as declare i integer = 1; declare d date; begin "
          "while (i <= N) do begin d = dateadd(mod(i, 3650) day to date '2015-01-01'); "
          "insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, VALOR, NU_OBRIGACAO, "
          "NU_RPA, ID_GRUPO, ID_CONTA, ID_PESSOA) values (1, :i, :d, extract(year from :d), extract(month from :d), "
          "(mod(:i, 6) + 1) || '-001', (mod(:i * 7919, 99991) + 1) / 100.00, 0, 0, mod(:i, 6) + 1, 1, 1); "
          "i = i + 1; end "
          "i = 0; while (i < 120) do begin d = dateadd(i month to date '2015-01-31'); "
          "insert into CAIXA (ID_PROFISSIONAL, ANO, MES, DATA, SALDO) values (1, extract(year from :d), "
          "extract(month from :d), :d, (:i * 123457 - 5000000) / 100.00); i = i + 1; end end",
          FbTipoTransacao::Atualizacao, {Lancamentos});
      dac.UpdateTransaction().Commit();
    }
    // Cached only after the commit, so a half-built file is never handed out.
    caminho = p.Database;
    return caminho;
  }

  void SetUp() override {
    // dir_ is new for each test, so the copy below never meets a file left by another test.
    ASSERT_TRUE(dir_.isValid());
    const QString modelo = Modelo();
    ASSERT_FALSE(modelo.isEmpty()) << "book not built";
    base_ = dir_.filePath("QUINTAR.FDB");
    // Each test gets its own copy of the template; QFile::copy will not overwrite an existing
    // file.
    ASSERT_TRUE(QFile::copy(modelo, base_));
    // The copy gets owner read and write, whatever mode the template file carries.
    QFile::setPermissions(base_, QFile::ReadOwner | QFile::WriteOwner);
  }

  // Only Database is set; every other connection parameter keeps FbParametrosConexao's default.
  FbParametrosConexao Local(const QString& ACaminho) const {
    FbParametrosConexao p;
    p.Database = ACaminho;
    return p;
  }

  QTemporaryDir dir_;
  QString base_;
};
