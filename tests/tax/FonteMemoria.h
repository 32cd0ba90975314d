/*
 * An in-memory FonteTributaria whose tables, accounts, professionals, transactions and holidays
 * are public containers that a test fills directly or through Oficial(), which reads the official
 * tables from the reference files. Every query filters those containers and adds one to Leituras,
 * so a test can reset the counter and check how many reads a computation made. The file reader
 * keeps the records between the "@@" and "##" markers. The column readers fail the running test on
 * a field they cannot read but return zero, so the test goes on.
 */
#pragma once
// An in-memory FonteTributaria for the tests, with a small reader of the
// reference-data files of the official rate tables.
#include "tax/FonteTributaria.h"

#include <QFile>
#include <QMap>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <tuple>

// Amounts and rates in assertion messages as the user reads them.
inline void PrintTo(const Dinheiro& AValor, std::ostream* AOut) { *AOut << AValor.Formata().toStdString(); }
inline void PrintTo(const Taxa& AValor, std::ostream* AOut) { *AOut << AValor.Formata().toStdString(); }

// An amount of a case table, written in reais.
inline Dinheiro Rs(double AReais) { return Dinheiro::DeReais(AReais); }

// Records of a reference-data file (a name in the tests' data folder or a
// path): the lines between its start and end markers, header line left out,
// split at ";".
inline QList<QStringList> LeRegistrosReferencia(const QString& ANomeArquivo) {
  // A name without "/" is looked up in TAX_TEST_DATA_DIR; anything else is opened as a path.
  QFile f(ANomeArquivo.contains(u'/') ? ANomeArquivo : QStringLiteral(TAX_TEST_DATA_DIR "/") + ANomeArquivo);
  // A file that cannot be opened fails the test and gives no records, so the table builders return
  // empty lists.
  if (!f.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "cannot open " << ANomeArquivo.toStdString();
    return {};
  }
  // Lines are split only at "\r\n", so a file with bare "\n" endings comes out as a single line.
  const QStringList linhas = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
  QList<QStringList> registros;
  bool dentro = false, cabecalho = false;
  for (const QString& l : linhas) {
    // For example, the lines "@@", "DATA;FAIXA", "01/01/2024;1", "##" give one record
    // {"01/01/2024", "1"}. The line after "@@" is taken as the header, lines before "@@" and empty
    // lines are skipped, and everything after "##" is ignored.
    if (l.startsWith(QLatin1String("@@"))) { dentro = cabecalho = true; continue; }
    if (l.startsWith(QLatin1String("##"))) break;
    if (!dentro || l.isEmpty()) continue;
    if (cabecalho) { cabecalho = false; continue; }
    registros.append(l.split(QLatin1Char(';')));
  }
  return registros;
}

// A rate "0,133145" as a number; a missing trailing column reads as 0.
inline double NumeroReferencia(const QStringList& ACampos, int AIndice) {
  if (AIndice >= ACampos.size()) return 0.0;
  // The text is read with 8 decimal places into an integer, which the division by 1e8 turns back
  // into the rate: "0,133145" becomes 13314500 and then 0.133145.
  const std::optional<qint64> v = LeNumeroBrasileiro(ACampos[AIndice], 8);
  // A field that cannot be read fails the test but still reads as 0.
  EXPECT_TRUE(v.has_value()) << ACampos.join(';').toStdString();
  return static_cast<double>(v.value_or(0)) / 1e8;
}

// A rate "0,133145" read as the exact decimal it is; a missing trailing
// column reads as 0.
inline Taxa TaxaReferencia(const QStringList& ACampos, int AIndice) {
  if (AIndice >= ACampos.size()) return Taxa();
  const std::optional<Taxa> v = Taxa::Le(ACampos[AIndice]);
  EXPECT_TRUE(v.has_value()) << ACampos.join(';').toStdString();
  return v.value_or(Taxa());
}

// An amount "1.234,56"; a missing trailing column reads as 0.
inline Dinheiro ValorReferencia(const QStringList& ACampos, int AIndice) {
  if (AIndice >= ACampos.size()) return Dinheiro();
  const std::optional<Dinheiro> v = Dinheiro::Le(ACampos[AIndice]);
  EXPECT_TRUE(v.has_value()) << ACampos.join(';').toStdString();
  return v.value_or(Dinheiro());
}

inline QDate DataReferenciaArquivo(const QString& ATexto) {
  return QDate::fromString(ATexto, QStringLiteral("dd/MM/yyyy"));
}

// Fields 0 and 1 are indexed directly, so each record needs at least two fields. Columns 2 and 3
// are not read, and rows without the reduction columns get zero reduction values.
inline QList<TLinhaIR> TabelaIROficial(const QString& AArquivo = QStringLiteral("irrf_aliquotas.txt")) {
  QList<TLinhaIR> linhas;
  for (const QStringList& c : LeRegistrosReferencia(AArquivo)) {
    TLinhaIR l;
    l.Data = DataReferenciaArquivo(c[0]);
    l.Faixa = c[1].toInt();
    l.VrInicial = ValorReferencia(c, 4);
    l.VrFinal = ValorReferencia(c, 5);
    l.Percentual = TaxaReferencia(c, 6);
    l.VrDeducao = ValorReferencia(c, 7);
    l.VrDependente = ValorReferencia(c, 8);
    l.VrDeducaoSimples = ValorReferencia(c, 9);
    l.Reducao.LimiteIntegral = ValorReferencia(c, 10);
    l.Reducao.ReducaoMaxima = ValorReferencia(c, 11);
    l.Reducao.LimiteParcial = ValorReferencia(c, 12);
    l.Reducao.Constante = ValorReferencia(c, 13);
    l.Reducao.Fator = TaxaReferencia(c, 14);
    linhas.append(l);
  }
  return linhas;
}

// Columns 1 and 2 are skipped; the values go into TLinhaINSS in aggregate order as two amounts and
// two plain doubles.
inline QList<TLinhaINSS> TabelaINSSOficial() {
  QList<TLinhaINSS> linhas;
  for (const QStringList& c : LeRegistrosReferencia(QStringLiteral("inss_quintar_aliquotas.txt")))
    linhas.append({DataReferenciaArquivo(c[0]), ValorReferencia(c, 3), ValorReferencia(c, 4),
                   NumeroReferencia(c, 5), NumeroReferencia(c, 6)});
  return linhas;
}

inline QList<TLinhaSESTSENAT> TabelaSESTSENATOficial() {
  QList<TLinhaSESTSENAT> linhas;
  for (const QStringList& c : LeRegistrosReferencia(QStringLiteral("sest_senat_aliquotas.txt")))
    linhas.append({DataReferenciaArquivo(c[0]), NumeroReferencia(c, 3), NumeroReferencia(c, 4)});
  return linhas;
}

// Valor is in reais as a double and becomes Dinheiro only when it is summed.
struct TTransacaoMemoria {
  int IdProfissional;
  int Ano;
  int Mes;
  int IdGrupo;
  QString Rubrica;
  double Valor;
};

class FonteMemoria : public FonteTributaria {
 public:
  QList<TLinhaIR> IR;
  QList<TLinhaINSS> INSS;
  QList<TLinhaSESTSENAT> SESTSENAT;
  QMap<QString, QString> Mapeamento;                         // SIGLA -> RUBRICA
  QMap<std::pair<int, int>, TContaTributaria> Contas;         // (group, account)
  QMap<int, TProfissionalTributario> Profissionais;
  QList<TTransacaoMemoria> Transacoes;
  std::set<std::pair<int, QDate>> Feriados;                  // (municipality, DATA)
  // Counts every query call, whatever it returns.
  int Leituras = 0;

  // The official tables, the reference chart's income accounts (transport
  // with its corrected income-tax share) and the mappings.
  static FonteMemoria Oficial() {
    FonteMemoria f;
    f.IR = TabelaIROficial();
    f.INSS = TabelaINSSOficial();
    f.SESTSENAT = TabelaSESTSENATOficial();
    // PASSAG_PF maps to "1-006", which has no account in Contas, so its transactions never show up
    // in SomasPorConta.
    f.Mapeamento = {{"INSS", "3-015"},     {"IRRF", "4-019"},     {"ISS", "3-010"},
                    {"CARGA_PJ", "2-005"}, {"PASSAG_PJ", "2-006"}, {"CARGA_PF", "1-005"},
                    {"PASSAG_PF", "1-006"}};
    f.Contas[{2, 1}] = {"2-001", 100.0, 100.0};
    f.Contas[{2, 5}] = {"2-005", 10.0, 20.0};
    f.Contas[{2, 6}] = {"2-006", 60.0, 20.0};
    f.Contas[{1, 1}] = {"1-001", 100.0, 100.0};
    f.Contas[{1, 5}] = {"1-005", 10.0, 20.0};
    return f;
  }

  // Returns every version dated up to AAte, in stored order and unsorted; no version in force is
  // chosen here.
  QList<TLinhaIR> LinhasIR(const QDate& AAte) override {
    ++Leituras;
    QList<TLinhaIR> r;
    for (const auto& l : IR) if (l.Data <= AAte) r.append(l);
    return r;
  }
  QList<TLinhaINSS> LinhasINSS(const QDate& AAte) override {
    ++Leituras;
    QList<TLinhaINSS> r;
    for (const auto& l : INSS) if (l.Data <= AAte) r.append(l);
    return r;
  }
  QList<TLinhaSESTSENAT> LinhasSESTSENAT(const QDate& AAte) override {
    ++Leituras;
    QList<TLinhaSESTSENAT> r;
    for (const auto& l : SESTSENAT) if (l.Data <= AAte) r.append(l);
    return r;
  }
  QString RubricaMapeamento(const QString& ASigla) override {
    ++Leituras;
    return Mapeamento.value(ASigla);
  }
  // A group/account pair that is not in Contas gives nullopt.
  std::optional<TContaTributaria> Conta(int AIdGrupo, int AIdConta) override {
    ++Leituras;
    const auto it = Contas.find({AIdGrupo, AIdConta});
    if (it == Contas.end()) return std::nullopt;
    return *it;
  }
  std::optional<TProfissionalTributario> Profissional(int AId) override {
    ++Leituras;
    if (!Profissionais.contains(AId)) return std::nullopt;
    return Profissionais.value(AId);
  }
  // Each matching transaction is turned into Dinheiro and then added; when nothing matches, the
  // result is a default Dinheiro.
  Dinheiro SomaTransacoesRubrica(int AId, int AAno, int AMes, const QString& ARubrica) override {
    ++Leituras;
    Dinheiro s;
    for (const auto& t : Transacoes)
      if (t.IdProfissional == AId && t.Ano == AAno && t.Mes == AMes && t.Rubrica == ARubrica)
        s += Dinheiro::DeReais(t.Valor);
    return s;
  }
  // Transactions are filtered by professional, group and month, but accounts are matched by rubric
  // alone, not by AIdGrupo, and a transaction whose rubric has no account is dropped. For example,
  // 50,00 and 25,00 on "2-005" give one entry of 75,00 with that account's percentages. The output
  // is ordered by rubric, since it comes from the QMap.
  QList<TSomaConta> SomasPorConta(int AId, int AIdGrupo, int AAno, int AMes) override {
    ++Leituras;
    QMap<QString, TSomaConta> somas;
    for (const auto& t : Transacoes) {
      if (t.IdProfissional != AId || t.IdGrupo != AIdGrupo || t.Ano != AAno || t.Mes != AMes)
        continue;
      for (const auto& c : Contas) {
        if (c.Rubrica != t.Rubrica) continue;
        TSomaConta& s = somas[t.Rubrica];
        s.Rubrica = t.Rubrica;
        s.Valor += Dinheiro::DeReais(t.Valor);
        s.PercentualIR = c.PercentualIR;
        s.PercentualINSS = c.PercentualINSS;
      }
    }
    return somas.values();
  }
  // Only an exact municipality and date pair counts as a holiday.
  bool ExisteFeriado(int AIdMunicipio, const QDate& AData) override {
    ++Leituras;
    return Feriados.count({AIdMunicipio, AData}) > 0;
  }
};
