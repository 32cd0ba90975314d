/*
 * Renders each report template straight through Report, without the service, into a temporary
 * folder and reads the result back. One test fills every template with a fixture and matches
 * regular expressions against the PDF text. Another reads the column documents with word positions
 * and checks right alignment, words stacked under their headings, a smaller font for the person,
 * and that no placeholder date is printed. A last test checks that a logo, whether from the logo
 * table or from a file-path variable, does not outlive a template reload on the same Report.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <functional>

#include "ReportTestSupport.h"
#include "support/PalavrasPDF.h"

namespace {

using Fill = std::function<void(Report&)>;

// Builds a one-row table, enough for the templates that print a single record.
std::shared_ptr<MemoryDataSource> one(const QStringList& AColumns, const QVariantList& ARow) {
  auto ds = std::make_shared<MemoryDataSource>(AColumns);
  ds->addRow(ARow);
  return ds;
}

// The logo is 40 by 30, a 4:3 shape that the aspect check below relies on.
QImage logo() {
  QImage img(40, 30, QImage::Format_RGB32);
  img.fill(Qt::darkGreen);
  return img;
}

// The image sits in a single "Logo" column, the shape the slip templates read their logo from.
std::shared_ptr<MemoryDataSource> logoTable() { return one({"Logo"}, {logo()}); }

struct TemplateCase {
  QString base;
  Fill fill;
  // Each pattern is a regular expression matched anywhere in the text. Using \s+ between tokens
  // requires those words to be adjacent and in that order, whatever spacing the layout adds.
  QStringList expected;  // patterns that the PDF text must match, in place
};

// One case per template: the base name passed to templatePath, a lambda that sets the variables
// and data sources the template reads, and the text it must produce.
std::vector<TemplateCase> cases() {
  return {
      {"Portrait",
       [](Report& r) {
         r.setVariable("titulo", "LIVRO CAIXA");
         r.setVariable("subtitulo", "Março de 2024");
         r.setVariable("dtEmissao", "02/04/2024");
         auto ds = std::make_shared<MemoryDataSource>(QStringList{"Linha"});
         // These rows are preformatted lines; the patterns skip the internal padding with \s+.
         ds->addRow({"1-001  Honorários                         1.234,56"});
         ds->addRow({"3-002  Aluguel                              800,00"});
         r.setDataSource("frxDBPadrao", ds);
       },
       {"LIVRO CAIXA", "Março de 2024", "Emissão: 02/04/2024", R"(1-001\s+Honorários\s+1\.234,56)",
        R"(3-002\s+Aluguel\s+800,00)", "Página 1 de 1"}},
      {"Landscape",
       [](Report& r) {
         r.setVariable("titulo", "FLUXO DE OBRIGAÇÕES");
         r.setVariable("subtitulo", "2024");
         r.setVariable("dtEmissao", "02/04/2024");
         r.setDataSource("frxDBPadrao", one({"Linha"}, {"Janeiro     1.000,00     500,00     500,00"}));
       },
       {"FLUXO DE OBRIGAÇÕES", R"(Janeiro\s+1\.000,00\s+500,00\s+500,00)", "Página 1 de 1"}},
      {"DARF",
       [](Report& r) {
         r.setDataSource("frxDBProfissional",
                         one({"ID_PROFISSIONAL", "NOME", "CPF", "TELEFONE_FIXO"},
                             {7, "José da Conceição", "123.456.789-09", "(11) 3333-4444"}));
         r.setDataSource("frxDBLogo", logoTable());
         r.setVariable("PeriodoApuracao", "31/12/2024");
         r.setVariable("CodigoReceita", "0190");
         r.setVariable("CPF", "123.456.789-09");
         r.setVariable("DataVencimento", "31/01/2025");
         // Amounts come padded with leading spaces, and the \s+ in the patterns absorbs the
         // padding.
         r.setVariable("ValorPrincipal", "       1.234,56");
         r.setVariable("ValorMulta", "          24,69");
         r.setVariable("ValorJuros", "          12,35");
         r.setVariable("ValorTotal", "       1.271,60");
       },
       {"DARF", "José da Conceição", R"(PERÍODO DE APURAÇÃO\s+31/12/2024)", R"(CÓDIGO DA RECEITA\s+0190)",
        R"(VENCIMENTO\s+31/01/2025)", R"(VALOR DO PRINCIPAL\s+1\.234,56)", R"(VALOR TOTAL\s+1\.271,60)",
        "123.456.789-09"}},
      {"GPS",
       [](Report& r) {
         r.setDataSource("frxDBLogo", logoTable());
         r.setVariable("Nome", "Ana Lúcia Prado");
         r.setVariable("Logradouro", "Rua das Flores, 10");
         r.setVariable("Bairro", "Centro");
         r.setVariable("CEPCidadeEstado", "01001-000 São Paulo/SP");
         r.setVariable("Telefone", "(11) 3333-4444");
         r.setVariable("Competencia", "12/2024");
         r.setVariable("Identificador", "12345678901");
         r.setVariable("VrINSS", "    310,20");
         r.setVariable("VrAtmMultaJuros", "     12,00");
         r.setVariable("VrTotal", "    322,20");
         r.setVariable("CodPagamento", "1007");
         // The field for other entities is set to an empty string, and nothing is asserted for it.
         r.setVariable("VrOutrasEntidades", "");
         r.setVariable("DtVencimento", "Venc.: 15/01/2025");
       },
       {"Ana Lúcia Prado", "01001-000 São Paulo/SP", R"(CÓDIGO DE PAGAMENTO\s+1007)", R"(COMPETÊNCIA\s+12/2024)",
        R"(IDENTIFICADOR\s+12345678901)", R"(VALOR DO INSS\s+310,20)", R"(11 - TOTAL\s+322,20)",
        "Venc.: 15/01/2025"}},
      {"ReciboPadrao",
       [](Report& r) {
         r.setVariable("Valor", "       1.500,00");
         r.setVariable("Paragrafo",
                       "Recebi de Padaria D'Ávila [Centro] a importância de 1.500,00 (mil e quinhentos reais) "
                       "referente a:\n\nConsulta de março.");
         r.setVariable("LocalData", "São Paulo, 2 de abril de 2024");
         r.setVariable("Profissional", "Dra. Helena Matos");
         r.setVariable("Documento1", "CRM - 12345");
         r.setVariable("Documento2", "CPF 123.456.789-09");
       },
       {"RECIBO", R"(R\$\s+1\.500,00)", R"(Recebi de Padaria D'Ávila \[Centro\] a importância de 1\.500,00)",
        "Consulta de março.", "São Paulo, 2 de abril de 2024", "Dra. Helena Matos", "CRM - 12345",
        "CPF 123.456.789-09"}},
      {"RPA",
       [](Report& r) {
         // CPF_Pessoa is empty and CNPJ_Pessoa is filled. The expected text composes the address
         // as "LOGRADOURO - BAIRRO - CIDADE/UF" and formats DATA as 10/05/2024.
         r.setDataSource(
             "frxDBRPA",
             one({"ID_PROFISSIONAL", "NU_RPA", "DATA", "HISTORICO", "VR_SERVICO", "VR_INSS", "VR_IRRF", "VR_ISS",
                  "VR_SEST_SENAT", "ALIQ_INSS", "ALIQ_ISS", "ALIQ_SS", "VR_BASE_INSS", "INSS_ACUMULADO",
                  "No_Profissional", "LOGRADOURO", "BAIRRO", "CIDADE", "UF", "CPF", "NIT", "PIS_PASEP",
                  "INSCRICAO_MUNICIPAL", "RG", "No_Pessoa", "CPF_Pessoa", "CNPJ_Pessoa"},
                 {3, 42, QDate(2024, 5, 10), "Transporte de carga", 2000.0, 220.0, 0.0, 100.0, 50.0, 11.0, 5.0,
                  2.5, 2000.0, 0.0, "Carlos Nunes", "Rua A, 1", "Vila B", "Campinas", "SP", "987.654.321-00",
                  "", "", "", "12.345.678-9", "Transportes Ltda", "", "12.345.678/0001-95"}));
         r.setVariable("ValorServico", "2.000,00");
         r.setVariable("ValorINSS", "220,00");
         r.setVariable("RotuloINSS", "INSS (11 %) sobre base 2.000,00");
         r.setVariable("ValorLiquido", "1.630,00");
         r.setVariable("ValorLiquidoExtenso", "(mil, seiscentos e trinta reais)");
         r.setVariable("MatriculaCPFCNPJ", "12.345.678/0001-95");
         r.setVariable("NIT", "12345678901");
       },
       {"RECIBO DE PAGAMENTO A AUTÔNOMO - RPA", "Nº 42", R"(Transportes Ltda\s+12\.345\.678/0001-95)",
        "Carlos Nunes", "Rua A, 1 - Vila B - Campinas/SP", R"(Valor do serviço\s+2\.000,00)",
        R"(INSS \(11 %\) sobre base 2\.000,00\s+220,00)", R"(Valor líquido\s+1\.630,00)",
        "(mil, seiscentos e trinta reais)", "Data: 10/05/2024"}},
      {"ListaObrigacoes",
       [](Report& r) {
         r.setVariable("titulo", "LISTA DE OBRIGAÇÕES - DATA VENCIMENTO");
         r.setVariable("subtitulo", "Profissional: Maria Souza - Período: 01/03/2024 a 31/03/2024");
         r.setVariable("dtEmissao", "02/04/2024");
         r.setVariable("TotalCreditos", "       3.000,00");
         r.setVariable("TotalDebitos", "         450,00");
         r.setVariable("Saldo", "       2.550,00");
         auto ds = std::make_shared<MemoryDataSource>(QStringList{"NUPROFISSIONAL", "NOPROFISSIONAL", "NOPESSOA",
                                                                  "NUOBRIGACAO", "RUBRICA", "DT_VENCIMENTO",
                                                                  "DT_PAGAMENTO", "VALOR", "HISTORICO", "DESCRICAO"});
         ds->addRow({1, "Maria Souza", "Clínica Sul", 5, "1-001", QDate(2024, 3, 10), QDate(2024, 3, 11), 3000.0,
                     "Plantões", "Honorários"});
         // A null QVariant payment date must print nothing, so the pattern goes straight from
         // 20/03/2024 to the number 6.
         ds->addRow({1, "Maria Souza", "Imobiliária", 6, "3-002", QDate(2024, 3, 20), QVariant(), 450.0,
                     "Aluguel sala", "Aluguel"});
         r.setDataSource("frxDBObrigacoes", ds);
       },
       {"LISTA DE OBRIGAÇÕES - DATA VENCIMENTO", R"(Vencimento\s+Pagamento\s+Número)",
        R"(10/03/2024\s+11/03/2024\s+5\s+1-001\s+Honorários\s+Clínica Sul\s+Plantões\s+3\.000,00)",
        R"(20/03/2024\s+6\s+3-002\s+Aluguel\s+Imobiliária\s+Aluguel sala\s+450,00)",
        R"(Total a receber:\s+3\.000,00)", R"(Saldo:\s+2\.550,00)", "Página 1 de 1"}},
      {"ListaObrigacoes2",
       [](Report& r) {
         r.setVariable("titulo", "LISTA DE OBRIGAÇÕES - DATA PAGAMENTO");
         auto ds = std::make_shared<MemoryDataSource>(QStringList{"NUOBRIGACAO", "RUBRICA", "DT_VENCIMENTO",
                                                                  "DT_PAGAMENTO", "VALOR", "NOPESSOA"});
         ds->addRow({5, "1-001", QDate(2024, 3, 10), QDate(2024, 3, 11), 3000.0, "Clínica Sul"});
         r.setDataSource("frxDBObrigacoes", ds);
       },
       {"LISTA DE OBRIGAÇÕES - DATA PAGAMENTO", R"(Pagamento\s+Vencimento\s+Número)",
        R"(11/03/2024\s+10/03/2024\s+5\s+1-001)"}},
      {"ListaTransacoes",
       [](Report& r) {
         setListVariables(r);
         r.setDataSource("frxDBTransacoes", transacoes(3));
       },
       {"LISTA DE TRANSAÇÕES", R"(01/03/2024\s+1\s+3-002\s+Aluguel\s+Cliente 1\s+Serviço 1\s+25,50)",
        R"(Total de créditos:\s+12\.345,67)", "Lançamentos: 3"}},
      {"ListaContas",
       [](Report& r) {
         r.setVariable("titulo", "LISTA DE CONTAS");
         r.setVariable("subtitulo", "Ordenado por Rubrica");
         r.setVariable("dtEmissao", "02/04/2024");
         auto ds = std::make_shared<MemoryDataSource>(QStringList{"ID_GRUPO", "ID_CONTA", "RUBRICA", "DESCRICAO",
                                                                  "LIVRO_CAIXA", "LIMITE", "PERCENTUAL_IR",
                                                                  "PERCENTUAL_INSS", "ORIGEM"});
         // Rows are grouped by ID_GRUPO, giving two accounts in group 1 and one in group 3, and
         // each group prints its own count before the grand total of 3.
         ds->addRow({1, 1, "1-001", "Honorários", "S", 0.0, 0.0, 0.0, "S"});
         ds->addRow({1, 2, "1-002", "Plantões", "S", 0.0, 0.0, 0.0, "U"});
         ds->addRow({3, 1, "3-001", "Aluguel do consultório", "S", 12000.0, 100.0, 0.0, "U"});
         r.setDataSource("frxDBContas", ds);
       },
       {"LISTA DE CONTAS", "Ordenado por Rubrica", "Grupo 1", R"(1-001\s+Honorários\s+S\s+0,00)",
        "Contas do grupo: 2", "Grupo 3", R"(3-001\s+Aluguel do consultório\s+S\s+12\.000,00\s+100,00\s+0,00\s+U)",
        "Contas do grupo: 1", "Total de contas: 3"}},
  };
}

// For each case: load, fill, export to PDF, then search the text. A failed load or export stops
// the whole test, not only that case.
TEST(ReportTemplates, EachTemplateRendersItsFixture) {
  QTemporaryDir dir;
  for (const TemplateCase& c : cases()) {
    SCOPED_TRACE(c.base.toStdString());
    Report r;
    ReportResult loaded = r.loadTemplate(templatePath(c.base));
    ASSERT_TRUE(loaded.ok()) << loaded.message.toStdString();
    c.fill(r);
    const QString pdf = dir.filePath(c.base + ".pdf");
    ReportResult res = r.exportTo(ReportExportFormat::Pdf, pdf);
    ASSERT_TRUE(res.ok()) << res.message.toStdString();
    // Pages are joined with newlines, which \s+ also matches, so a pattern can run across a page
    // break.
    const QString text = pdfPages(pdf).join("\n");
    for (const QString& pattern : c.expected)
      EXPECT_TRUE(QRegularExpression(pattern).match(text).hasMatch()) << pattern.toStdString() << "\n"
                                                                      << text.toStdString();
  }
}

// The documents printed in columns, read back with the words' positions:
// every amount ends where its column's heading ends, the person sits under
// the history in a smaller font, and no placeholder date is printed.
struct ColumnCase {
  QString base;
  QStringList columns;             // of frxDBLinhas
  std::vector<QVariantList> rows;
  // A heading and the amounts printed right-aligned under it.
  std::vector<std::pair<QString, QStringList>> rightAligned;
  // A word and the word printed under it, left-aligned with it.
  std::vector<std::pair<QString, QString>> under;
  // A history and its person under it, in a smaller font.
  std::vector<std::pair<QString, QString>> person;
  QStringList expected;            // patterns of the text, in place
};

// Three column documents. The data column "Valor" is printed under a "Lançamento" heading, and the
// "Saldo anterior" row has no amount, so 1.070,00 is listed only under Saldo.
std::vector<ColumnCase> columnCases() {
  return {
      {"ExtratoCaixa",
       {"Conta", "Data", "Historico", "Pessoa", "Valor", "Saldo"},
       {{"", "", "Saldo anterior", "", "", "1.070,00"},
        {"4-019", "11/03/2025", "Material de escritório", "Papelaria Central", "-10,00", "1.060,00"},
        {"1-001", "12/03/2025", "Consulta", "Ana Paula Rocha", "12.350,00", "13.410,00"}},
       {{"Lançamento", {"-10,00", "12.350,00"}}, {"Saldo", {"1.070,00", "1.060,00", "13.410,00"}}},
       {{"Histórico", "Material"}},
       {{"Material", "Papelaria"}, {"Consulta", "Ana"}, {"Histórico", "Pessoa"}},
       {R"(Saldo anterior\s+1\.070,00)", R"(4-019\s+11/03/2025\s+Material de escritório\s+-10,00\s+1\.060,00)"}},
      {"FluxoObrigacoes",
       {"Conta", "Vencimento", "Pagamento", "Historico", "Pessoa", "Valor", "Saldo"},
       {{"", "", "", "Saldo anterior", "", "", "690,00"},
        {"2-001", "15/03/2025", "", "Honorários", "Clínica Sul", "200,00", "890,00"},
        {"4-019", "20/03/2025", "02/04/2025", "Aluguel", "Imobiliária Norte", "-1.060,00", "-170,00"}},
       {{"Lançamento", {"200,00", "-1.060,00"}}, {"Saldo", {"690,00", "890,00", "-170,00"}}},
       {{"Vencimento", "15/03/2025"}, {"Pagamento", "02/04/2025"}},
       {{"Honorários", "Clínica"}, {"Aluguel", "Imobiliária"}},
       {R"(2-001\s+15/03/2025\s+Honorários\s+200,00\s+890,00)",
        R"(4-019\s+20/03/2025\s+02/04/2025\s+Aluguel\s+-1\.060,00\s+-170,00)"}},
      {"ApuracaoDARF",
       {"Secao", "Conta", "Descricao", "Valor"},
       {{"DEDUÇÃO LIVRO CAIXA", "3-001", "Aluguel do estabelecimento", "300,00"},
        {"DEDUÇÃO LIVRO CAIXA", "4-002", "Multas", "90,00"},
        {"LIMITE DO LIVRO CAIXA", "", "Dedução do Livro Caixa no mês:", "800,00"},
        {"RENDIMENTOS CARNÊ-LEÃO", "", "- Rendimentos Trabalho:", "7.000,00"},
        {"CARNÊ-LEÃO", "", "- Imposto a Pagar:", "644,00"},
        {"CARNÊ-LEÃO", "", "Imposto de R$ 5,00 inferior a R$ 10,00: não há DARF neste mês.", ""}},
       {{"(R$)", {"300,00", "90,00", "800,00", "7.000,00", "644,00"}}},
       {{"3-001", "4-002"}},
       {},
       {R"(DEDUÇÃO LIVRO CAIXA\s+Valor \(R\$\)\s+3-001\s+Aluguel do estabelecimento\s+300,00)",
        R"(LIMITE DO LIVRO CAIXA\s+Valor \(R\$\)\s+Dedução do Livro Caixa no mês:\s+800,00)",
        R"(CARNÊ-LEÃO\s+Valor \(R\$\)\s+- Imposto a Pagar:\s+644,00\s+Imposto de R\$ 5,00)"}},
  };
}

TEST(ReportTemplates, ColumnsLineUpInThePrintedDocument) {
  QTemporaryDir dir;
  for (const ColumnCase& c : columnCases()) {
    SCOPED_TRACE(c.base.toStdString());
    Report r;
    ASSERT_TRUE(r.loadTemplate(templatePath(c.base)).ok());
    r.setVariable("titulo", "TÍTULO");
    r.setVariable("subtitulo", "José da Silva - Período: 10/03/2025 a 20/03/2025");
    r.setVariable("dtEmissao", "21/03/2025");
    auto ds = std::make_shared<MemoryDataSource>(c.columns);
    for (const QVariantList& row : c.rows) ds->addRow(row);
    r.setDataSource("frxDBLinhas", ds);
    const QString pdf = dir.filePath(c.base + ".pdf");
    ASSERT_TRUE(r.exportTo(ReportExportFormat::Pdf, pdf).ok());

    // The checks treat X0/X1 as a word's left and right edges and Y0/Y1 as its top and bottom,
    // with Y growing down the page.
    const QList<PalavraPDF> palavras = PalavrasPDF(pdf);
    ASSERT_FALSE(palavras.isEmpty());
    // Returns the first word in the list with exactly this text. If the text is missing it records
    // a failure and returns null, so callers skip the position checks. A word repeated in a row,
    // like "Saldo" in "Saldo anterior", resolves to whichever comes first.
    auto first = [&](const QString& AText) -> const PalavraPDF* {
      for (const PalavraPDF& p : palavras)
        if (p.Texto == AText) return &p;
      ADD_FAILURE() << "no word " << AText.toStdString();
      return nullptr;
    };
    for (const auto& [heading, amounts] : c.rightAligned) {
      const PalavraPDF* h = first(heading);
      for (const QString& a : amounts) {
        const PalavraPDF* w = first(a);
        // Right edges must agree within 0.3 units, which is what right alignment under the heading
        // means.
        if (h && w) EXPECT_NEAR(h->X1, w->X1, 0.3) << heading.toStdString() << " / " << a.toStdString();
      }
    }
    auto under = [&](const QString& AAbove, const QString& ABelow, bool ASmaller) {
      const PalavraPDF* a = first(AAbove);
      const PalavraPDF* b = first(ABelow);
      if (!a || !b) return;
      SCOPED_TRACE((AAbove + " / " + ABelow).toStdString());
      // Left edges must agree within 0.3 units, and the lower word must start below the middle of
      // the upper one.
      EXPECT_NEAR(a->X0, b->X0, 0.3);
      EXPECT_GT(b->Y0, a->Y0 + a->Altura() / 2);
      if (ASmaller) {
        // For a person, the top must be within one line height of the history's bottom, so it sits
        // on the very next line. Its height must be at least 0.5 smaller.
        EXPECT_LT(b->Y0, a->Y1 + a->Altura());  // on the next line
        EXPECT_LT(b->Altura(), a->Altura() - 0.5);
      }
    };
    for (const auto& [above, below] : c.under) under(above, below, false);
    for (const auto& [above, below] : c.person) under(above, below, true);

    const QString text = pdfPages(pdf).join("\n");
    // Empty date cells must print blank, never as an all-zero date.
    EXPECT_FALSE(text.contains("00/00/0000")) << text.toStdString();
    for (const QString& pattern : c.expected)
      EXPECT_TRUE(QRegularExpression(pattern).match(text).hasMatch()) << pattern.toStdString() << "\n"
                                                                      << text.toStdString();
  }
}

TEST(ReportTemplates, SlipLogoDoesNotCarryOverToTheNextDocument) {
  QTemporaryDir dir;
  const QString logoFile = dir.filePath("logo.png");
  ASSERT_TRUE(logo().save(logoFile));
  auto hasImage = [](const QString& APath) {
    QFile f(APath);
    // An embedded PNG shows up in the HTML as a base64 data URI.
    return f.open(QIODevice::ReadOnly) && f.readAll().contains("data:image/png;base64,");
  };
  Report r;
  ASSERT_TRUE(r.loadTemplate(templatePath("GPS")).ok());
  r.setDataSource("frxDBLogo", logoTable());
  ASSERT_TRUE(r.exportTo(ReportExportFormat::Html, dir.filePath("a.html")).ok());
  EXPECT_TRUE(hasImage(dir.filePath("a.html")));

  // Reloading the same template on the same Report without setting frxDBLogo must yield no image,
  // so a reload must drop the earlier logo table.
  ASSERT_TRUE(r.loadTemplate(templatePath("GPS")).ok());
  ASSERT_TRUE(r.exportTo(ReportExportFormat::Html, dir.filePath("b.html")).ok());
  EXPECT_FALSE(hasImage(dir.filePath("b.html")));

  // A picture named by a file path, in a template of our own.
  ASSERT_TRUE(r.loadTemplateFromData(R"(<report><title height="30">
      <image x="0" y="0" w="20" h="20" source="[logo]"/></title></report>)")
                  .ok());
  r.setVariable("logo", logoFile);
  ASSERT_TRUE(r.prepare().ok());
  ASSERT_EQ(r.pages().pages[0].items.size(), 1u);
  EXPECT_EQ(r.pages().pages[0].items[0].image.size(), QSize(40, 30));
  // The 40 by 30 file fitted into a 20 by 20 box gives a width of 20 and a height of 20 × 30 / 40
  // = 15.
  EXPECT_NEAR(r.pages().pages[0].items[0].rect.height(), 15.0, 1e-9);  // kept its aspect

  // After a reload the "logo" variable is gone, so the image produces no page item at all.
  ASSERT_TRUE(r.loadTemplateFromData(R"(<report><title height="30">
      <image x="0" y="0" w="20" h="20" source="[logo]"/></title></report>)")
                  .ok());
  ASSERT_TRUE(r.prepare().ok());
  EXPECT_TRUE(r.pages().pages[0].items.empty());
}

}  // namespace
