// Builds the user manual from the Markdown pages of docs/manual: one HTML page
// per chapter (with the screenshots the interface tests took, when present)
// and one PDF of the whole manual.
//
//   GeraManual <pages folder> <images folder> <output folder> <version> [<depfile>]
//
// Writes <output>/Quintar/index.html, <output>/Quintar/<page>.html,
// <output>/Quintar/imagens/*.png and <output>/Quintar.pdf. With a depfile, it
// also lists what the build read (the pages, the pictures used, and both
// folders, whose change means a page or a picture came or went), so the build
// runs it again only when one of them changes.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

#include <cstdio>

namespace {

// Widest picture on a page, in document pixels (fits A4 with its margins).
constexpr int kLarguraMaxima = 620;

struct Pagina {
  QString Arquivo;   // output name, "lancamentos.html"
  QString Titulo;    // text of the first level-1 heading
  QString Markdown;  // source with the unavailable pictures taken out
};

void Falha(const QString& ATexto) {
  std::fprintf(stderr, "GeraManual: %s\n", qPrintable(ATexto));
  std::exit(1);
}

QString Le(const QString& ACaminho) {
  QFile f(ACaminho);
  if (!f.open(QIODevice::ReadOnly)) Falha(QStringLiteral("não foi possível ler ") + ACaminho);
  return QString::fromUtf8(f.readAll());
}

void Grava(const QString& ACaminho, const QByteArray& ADados) {
  QSaveFile f(ACaminho);
  if (!f.open(QIODevice::WriteOnly) || f.write(ADados) != ADados.size() || !f.commit())
    Falha(QStringLiteral("não foi possível gravar ") + ACaminho);
}

// Pictures come from the tests' screenshots; a page whose picture was not
// taken yet loses the picture line, never the text.
QString FiltraImagens(const QString& AMarkdown, const QDir& AImagens, QStringList& AUsadas) {
  static const QRegularExpression re(QStringLiteral(R"(!\[[^\]]*\]\(imagens/([^)\s]+)\))"));
  QStringList linhas = AMarkdown.split(u'\n');
  QStringList saida;
  for (const QString& l : linhas) {
    const QRegularExpressionMatch m = re.match(l);
    if (m.hasMatch()) {
      if (!AImagens.exists(m.captured(1))) continue;
      AUsadas << m.captured(1);
    }
    saida << l;
  }
  return saida.join(u'\n');
}

// Chapters are NN-name.md in reading order; index.md is the opening page.
QList<Pagina> LePaginas(const QDir& AFontes, const QDir& AImagens, QStringList& AUsadas) {
  QList<Pagina> paginas;
  const QStringList nomes = AFontes.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name);
  static const QRegularExpression capitulo(QStringLiteral(R"(^\d\d-([a-z0-9-]+)\.md$)"));
  static const QRegularExpression titulo(QStringLiteral(R"(^#\s+(.+)$)"), QRegularExpression::MultilineOption);
  for (const QString& n : nomes) {
    Pagina p;
    if (n == QLatin1String("index.md")) {
      p.Arquivo = QStringLiteral("index.html");
    } else {
      const QRegularExpressionMatch m = capitulo.match(n);
      if (!m.hasMatch()) continue;
      p.Arquivo = m.captured(1) + QStringLiteral(".html");
    }
    p.Markdown = FiltraImagens(Le(AFontes.filePath(n)), AImagens, AUsadas);
    const QRegularExpressionMatch t = titulo.match(p.Markdown);
    if (!t.hasMatch()) Falha(n + QStringLiteral(": falta o título (# ...)"));
    p.Titulo = t.captured(1).trimmed();
    if (p.Arquivo == QLatin1String("index.html"))
      paginas.prepend(p);
    else
      paginas.append(p);
  }
  if (paginas.isEmpty() || paginas.first().Arquivo != QLatin1String("index.html"))
    Falha(QStringLiteral("falta a página index.md"));
  return paginas;
}

// Pictures no wider than the page; their height follows.
void AjustaImagens(QTextDocument& ADoc, const QDir& ABase) {
  for (QTextBlock b = ADoc.begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (!f.isValid() || !f.charFormat().isImageFormat()) continue;
      QTextImageFormat img = f.charFormat().toImageFormat();
      // Loaded here: printing works on a copy of the document, which does
      // not find pictures by a relative name.
      const QImage imagem(ABase.filePath(img.name()));
      if (!imagem.isNull()) ADoc.addResource(QTextDocument::ImageResource, QUrl(img.name()), imagem);
      const QSize tam = imagem.size();
      if (!tam.isValid() || tam.width() <= kLarguraMaxima) continue;
      img.setWidth(kLarguraMaxima);
      img.setHeight(double(tam.height()) * kLarguraMaxima / tam.width());
      QTextCursor c(&ADoc);
      c.setPosition(f.position());
      c.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
      c.setCharFormat(img);
    }
  }
}

const char* kEstilo =
    "<style>body{max-width:52em;margin:1em auto;padding:0 1em;font-family:sans-serif;line-height:1.45}"
    "table{border-collapse:collapse}td,th{border:1px solid #bbb;padding:3px 6px}"
    "pre{background:#f4f4f4;padding:6px}.nav{font-size:90%;border-bottom:1px solid #ccc;padding-bottom:4px}"
    "</style>";

QString Navegacao(const QList<Pagina>& APaginas, int AIndice) {
  QStringList partes{QStringLiteral("[Sumário](index.html)")};
  if (AIndice > 1) partes << QStringLiteral("[← %1](%2)").arg(APaginas[AIndice - 1].Titulo, APaginas[AIndice - 1].Arquivo);
  if (AIndice + 1 < APaginas.size())
    partes << QStringLiteral("[%1 →](%2)").arg(APaginas[AIndice + 1].Titulo, APaginas[AIndice + 1].Arquivo);
  return partes.join(QStringLiteral(" · "));
}

QString Sumario(const QList<Pagina>& APaginas) {
  QString s = QStringLiteral("\n\n## Sumário\n\n");
  for (int i = 1; i < APaginas.size(); ++i)
    s += QStringLiteral("%1. [%2](%3)\n").arg(i).arg(APaginas[i].Titulo, APaginas[i].Arquivo);
  return s;
}

void GravaHtml(const QList<Pagina>& APaginas, const QDir& ASaida) {
  for (int i = 0; i < APaginas.size(); ++i) {
    const Pagina& p = APaginas[i];
    QString md = p.Markdown;
    if (i == 0) md += Sumario(APaginas);
    const QString nav = Navegacao(APaginas, i);
    QTextDocument doc;
    doc.setMarkdown(nav + QStringLiteral("\n\n") + md + QStringLiteral("\n\n---\n\n") + nav,
                    QTextDocument::MarkdownDialectGitHub);
    doc.setDefaultFont(QFont(QStringLiteral("Sans Serif"), 11));
    doc.setMetaInformation(QTextDocument::DocumentTitle, p.Titulo + QStringLiteral(" — Manual do Quintarel"));
    AjustaImagens(doc, ASaida);
    QString html = doc.toHtml();
    html.replace(QStringLiteral("</head>"), QString::fromLatin1(kEstilo) + QStringLiteral("</head>"));
    Grava(ASaida.filePath(p.Arquivo), html.toUtf8());
  }
}

void GravaPdf(const QList<Pagina>& APaginas, const QDir& APasta, const QString& AArquivo, const QString& AVersao) {
  QString md = QStringLiteral("# Manual do Quintarel\n\nVersão %1\n\n").arg(AVersao);
  md += APaginas.first().Markdown.section(u'\n', 1);  // the opening text without its heading
  md += Sumario(APaginas);
  for (int i = 1; i < APaginas.size(); ++i) md += QStringLiteral("\n\n") + APaginas[i].Markdown;
  // Links between pages lead nowhere inside one document: keep their text.
  static const QRegularExpression link(QStringLiteral(R"((?<!!)\[([^\]]+)\]\([a-z0-9-]+\.html(#[^)]*)?\))"));
  md.replace(link, QStringLiteral("\\1"));

  QTextDocument doc;
  doc.setBaseUrl(QUrl::fromLocalFile(APasta.absolutePath() + u'/'));
  doc.setMarkdown(md, QTextDocument::MarkdownDialectGitHub);
  doc.setMetaInformation(QTextDocument::DocumentTitle, QStringLiteral("Manual do Quintarel"));
  AjustaImagens(doc, APasta);
  // Each chapter starts a page.
  bool primeiro = true;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    if (b.blockFormat().headingLevel() != 1) continue;
    if (primeiro) {
      primeiro = false;
      continue;
    }
    QTextBlockFormat f;
    f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(b).mergeBlockFormat(f);
  }
  QPdfWriter pdf(AArquivo);
  pdf.setCreator(QStringLiteral("Quintarel"));
  pdf.setTitle(QStringLiteral("Manual do Quintarel"));
  pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                                QPageLayout::Millimeter));
  doc.print(&pdf);
}

// A Makefile rule "<alvo>: <lidos...>", spaces escaped.
void GravaDependencias(const QString& AArquivo, const QString& AAlvo, const QStringList& ALidos) {
  auto escapa = [](QString c) { return c.replace(u' ', QStringLiteral("\\ ")); };
  QString texto = escapa(AAlvo) + u':';
  for (const QString& l : ALidos) texto += QStringLiteral(" \\\n  ") + escapa(l);
  texto += u'\n';
  QFile f(AArquivo);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(texto.toUtf8()) < 0)
    Falha(QStringLiteral("não foi possível gravar ") + AArquivo);
}

}  // namespace

int main(int argc, char** argv) {
  // Fonts and pictures need a GUI application; no window is ever shown.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 5 && args.size() != 6)
    Falha(QStringLiteral("uso: GeraManual <páginas> <imagens> <saída> <versão> [<depfile>]"));
  const QDir fontes(args[1]);
  const QDir imagens(args[2]);
  QDir saida(args[3]);
  if (!saida.mkpath(QStringLiteral("Quintar/imagens"))) Falha(QStringLiteral("não foi possível criar ") + args[3]);
  QDir html(saida.filePath(QStringLiteral("Quintar")));

  QStringList usadas;
  const QList<Pagina> paginas = LePaginas(fontes, imagens, usadas);
  // Pictures of an earlier build that no page names any more go away.
  QDir destino(html.filePath(QStringLiteral("imagens")));
  for (const QString& velha : destino.entryList(QDir::Files))
    if (!usadas.contains(velha)) destino.remove(velha);
  for (const QString& nome : usadas) {
    QFile::remove(destino.filePath(nome));
    if (!QFile::copy(imagens.filePath(nome), destino.filePath(nome)))
      Falha(QStringLiteral("não foi possível copiar a imagem ") + nome);
  }
  GravaHtml(paginas, html);
  const QString pdf = saida.filePath(QStringLiteral("Quintar.pdf"));
  GravaPdf(paginas, html, pdf, args[4]);
  if (args.size() == 6) {
    QStringList lidos{fontes.absolutePath(), imagens.absolutePath()};
    for (const QString& pagina : fontes.entryList({QStringLiteral("*.md")}, QDir::Files))
      lidos << fontes.absoluteFilePath(pagina);
    for (const QString& nome : usadas) lidos << imagens.absoluteFilePath(nome);
    GravaDependencias(args[5], QFileInfo(pdf).absoluteFilePath(), lidos);
  }
  return 0;
}
