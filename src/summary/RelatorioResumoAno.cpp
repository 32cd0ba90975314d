/*
 * Turns a TResumoAno into the rows of the ResumoAno report template and issues the report. Every
 * row has one shape: a section name, thirteen column titles, thirteen values and a free text, so a
 * single band can print sections with different headings. LinhasResumoAno emits, in order, the
 * monthly carnê-leão table with its total, the companies with their total, the GPS months and the
 * checks. EmiteResumoAno loads the template, sets its variables and charts, attaches those rows as
 * frxDBLinhas and passes the result to PrintPreview2.
 */
#include "summary/RelatorioResumoAno.h"

#include <QDate>

#include "framework/Erro.h"
#include "reports/ReportDataSource.h"
#include "reports/TfxReports.h"

namespace {

// The width of every row. The monthly table fills all 13 columns, and the other sections pad
// theirs with empty strings.
constexpr int kColunas = 13;

QStringList NomesColunas() {
  QStringList c{QStringLiteral("Secao")};
  for (int i = 0; i < kColunas; ++i) c << QStringLiteral("H%1").arg(i);
  for (int i = 0; i < kColunas; ++i) c << QStringLiteral("V%1").arg(i);
  c << QStringLiteral("Texto");
  return c;
}

// Titles or values beyond kColunas are dropped and missing ones become empty strings, so each row
// matches the 1 + 13 + 13 + 1 = 28 columns that NomesColunas declares.
struct Linhas {
  std::shared_ptr<MemoryDataSource> ds = std::make_shared<MemoryDataSource>(NomesColunas());
  void Adiciona(const QString& ASecao, const QStringList& ATitulos, const QStringList& AValores,
                const QString& ATexto = {}) {
    QVariantList l{ASecao};
    for (int i = 0; i < kColunas; ++i) l << (i < ATitulos.size() ? ATitulos[i] : QString());
    for (int i = 0; i < kColunas; ++i) l << (i < AValores.size() ? AValores[i] : QString());
    l << ATexto;
    ds->addRow(l);
  }
};

// Money goes into the rows as text that is already formatted, so the template only has to print
// strings.
QString V(Dinheiro AValor) { return AValor.Formata(); }
// An invalid date, such as that of an unpaid month, gives an empty cell.
QString D(const QDate& AData) { return AData.isValid() ? AData.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

}  // namespace

std::shared_ptr<MemoryDataSource> LinhasResumoAno(const TResumoAno& R) {
  Linhas l;
  const QString mensal = QStringLiteral("Carnê-leão mês a mês");
  const QStringList tMensal{QStringLiteral("Mês"),         QStringLiteral("Trabalho PF"),   QStringLiteral("Aluguéis"),
                            QStringLiteral("Outros"),      QStringLiteral("Exterior"),      QStringLiteral("Previdência"),
                            QStringLiteral("Dependentes"), QStringLiteral("Pensão"),        QStringLiteral("Livro caixa"),
                            QStringLiteral("Excesso"),     QStringLiteral("Imposto"),       QStringLiteral("DARF pago"),
                            QStringLiteral("Adiado")};
  auto linhaMes = [&](const QString& ANome, const TMesResumo& m, const QString& AData) {
    l.Adiciona(mensal, tMensal,
               {ANome, V(m.Trabalho), V(m.Alugueis), V(m.Outros), V(m.Exterior), V(m.Previdencia), V(m.Dependentes),
                V(m.Pensao), V(m.LivroCaixa), V(m.Excesso), V(m.ImpostoPagar), V(m.DarfPago) + AData,
                V(m.ImpostoAdiado)});
  };
  // The paid DARF carries its payment day and month. left(5) of "dd/MM/yyyy" keeps "dd/MM", so the
  // cell reads as the amount followed by " em dd/MM".
  for (const TMesResumo& m : R.Meses)
    linhaMes(NomeMesResumo(m.Mes), m, m.DataPagamento.isValid() ? QStringLiteral(" em ") + D(m.DataPagamento).left(5) : QString());
  // The total row comes from R.Total(), which sums the flows but takes the carried-over amounts
  // (Excesso and Adiado) from December.
  linhaMes(QStringLiteral("Total"), R.Total(), {});

  const QString empresas = QStringLiteral("Rendimentos recebidos de pessoas jurídicas");
  const QStringList tEmpresas{QStringLiteral("CNPJ"), QString(), QString(), QString(), QString(),
                              QString(),              QString(), QString(), QString(), QString(),
                              QStringLiteral("Rendimentos"), QStringLiteral("INSS retido"), QStringLiteral("IRRF retido")};
  // The payer's name goes, indented, into the full-width text column of the same row.
  for (const TLinhaCnpjResumo& e : R.Empresas)
    l.Adiciona(empresas, tEmpresas,
               {e.Cnpj, {}, {}, {}, {}, {}, {}, {}, {}, {}, V(e.Rendimentos), V(e.INSSRetido), V(e.IRRFRetido)},
               QStringLiteral("            ") + e.Nome);
  // The total row is added only when at least one company row exists.
  if (!R.Empresas.isEmpty()) {
    const TLinhaCnpjResumo t = R.TotalEmpresas();
    l.Adiciona(empresas, tEmpresas,
               {QStringLiteral("Total"), {}, {}, {}, {}, {}, {}, {}, {}, {}, V(t.Rendimentos), V(t.INSSRetido),
                V(t.IRRFRetido)});
  }

  const QString gps = QStringLiteral("Previdência social (GPS)");
  const QStringList tGps{QStringLiteral("Mês"),        QStringLiteral("Base GPS"),  QStringLiteral("Valor GPS"),
                         QStringLiteral("Pago"),       QStringLiteral("Em"),        QStringLiteral("Base empresas"),
                         QStringLiteral("Base total"), QStringLiteral("Mínimo"),    QStringLiteral("Situação")};
  for (const TGpsResumo& g : R.Gps) {
    // A month with no income, no stored computation and no payment gets no GPS row.
    if (!g.TemRendimento && !g.Calculada && !g.Paga()) continue;
    // The tests run in order, so a month that is paid but below the minimum still reads "Abaixo do
    // mínimo".
    const QString situacao = g.AbaixoMinimo() ? QStringLiteral("Abaixo do mínimo")
                             : g.Paga()       ? QStringLiteral("Paga")
                             : g.Calculada    ? QStringLiteral("Não paga")
                                              : QString();
    l.Adiciona(gps, tGps,
               {NomeMesResumo(g.Mes), V(g.Base), V(g.Valor), V(g.Pago), D(g.DataPagamento), V(g.BaseEmpresas),
                V(g.BaseEfetiva()), V(g.SalarioMinimo), situacao});
  }

  const QString verificacoes = QStringLiteral("Verificações antes da declaração");
  // An empty check list still yields one row, so the section is printed even when nothing is
  // pending.
  if (R.Verificacoes.isEmpty())
    l.Adiciona(verificacoes, {}, {}, QStringLiteral("Nenhuma pendência encontrada."));
  for (const TVerificacaoResumo& v : R.Verificacoes) l.Adiciona(verificacoes, {}, {}, QStringLiteral("• ") + v.Texto);
  return l.ds;
}

QString EmiteResumoAno(TfxReports& AReports, const TResumoAno& R, const QList<QImage>& AGraficos,
                       const QString& AFormato, bool ADialogar, int ACopias) {
  AReports.CarregaModelo(QStringLiteral("ResumoAno"));
  Report& rel = AReports.frxReport();
  rel.setVariable(QStringLiteral("titulo"), QStringLiteral("Resumo do Ano %1").arg(R.Ano));
  rel.setVariable(QStringLiteral("subtitulo"), QStringLiteral("%1 - %2").arg(R.IdProfissional).arg(R.NomeProfissional));
  rel.setVariable(QStringLiteral("dtEmissao"), D(QDate::currentDate()));
  // Both chart variables are always set. A missing chart becomes a null QVariant, and any charts
  // after the second are ignored.
  for (int i = 0; i < 2; ++i)
    rel.setVariable(QStringLiteral("grafico%1").arg(i + 1), i < AGraficos.size() ? QVariant(AGraficos[i]) : QVariant());
  rel.setDataSource(QStringLiteral("frxDBLinhas"), LinhasResumoAno(R));
  // The file name is "Resumo_do_Ano_", then the year, then the professional's name with every
  // space removed.
  const QString arquivo = QStringLiteral("Resumo_do_Ano_%1_%2").arg(R.Ano).arg(QString(R.NomeProfissional).remove(u' '));
  return AReports.PrintPreview2(AFormato, ADialogar, arquivo, ACopias);
}
