/*
 * Gives the message family of framework/Mensagens.h a graphical form and supplies the dialog,
 * printing and list helpers. InstalaMensagensGraficas registers MostraCaixa as the handler. Each
 * request then builds a modal QMessageBox whose buttons come from a fixed table, and the button
 * clicked maps back to the request's result code. On its first call MostraCaixa also installs a
 * translator that gives the box's detail button Portuguese captions. The other helpers stand
 * alone: folder picking, page-by-page printing of plain text, filling combo boxes from fixed lists
 * and opening files through the desktop.
 */
#include "framework/ui/ktFuncsUi.h"

#include "framework/Mensagens.h"
#include "framework/ktFuncs.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QTranslator>

#include <map>

namespace {

// Qt's message box names its detail button itself; the program says it in
// Portuguese.
class TTextosCaixa : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  // Answers only the two detail-button texts of QMessageBox. Every other lookup returns a null
  // string, which the application treats as no translation from this translator.
  QString translate(const char* AContexto, const char* ATexto, const char*, int) const override {
    if (qstrcmp(AContexto, "QMessageBox") != 0) return QString();
    if (qstrcmp(ATexto, "Show Details...") == 0) return QStringLiteral("Detalhes...");
    if (qstrcmp(ATexto, "Hide Details...") == 0) return QStringLiteral("Ocultar detalhes");
    return QString();
  }
};

int MostraCaixa(const PedidoMensagem& APedido) {
  // Created once per process and owned by the application object. While no application exists it
  // is skipped, so a later call installs it.
  static TTextosCaixa* textos = nullptr;
  if (!textos && QCoreApplication::instance()) {
    textos = new TTextosCaixa(QCoreApplication::instance());
    QCoreApplication::installTranslator(textos);
  }
  // Parented to whichever window is active at the moment of the call.
  QMessageBox caixa(QApplication::activeWindow());
  switch (APedido.Tipo) {
    case TipoMensagem::Informacao:
      caixa.setIcon(QMessageBox::Information);
      caixa.setWindowTitle(QStringLiteral("Informação"));
      break;
    case TipoMensagem::Aviso:
      caixa.setIcon(QMessageBox::Warning);
      caixa.setWindowTitle(QStringLiteral("Aviso"));
      break;
    case TipoMensagem::Erro:
      caixa.setIcon(QMessageBox::Critical);
      caixa.setWindowTitle(QStringLiteral("Erro"));
      break;
    case TipoMensagem::Confirmacao:
      caixa.setIcon(QMessageBox::Question);
      caixa.setWindowTitle(QStringLiteral("Confirmação"));
      break;
  }
  caixa.setText(APedido.Texto);
  if (!APedido.Detalhe.isEmpty()) caixa.setDetailedText(APedido.Detalhe);
  int botoes = APedido.Botoes;
  // A request with none of the four button flags shows OK alone; for example, Botoes 0 becomes
  // mbOK.
  if ((botoes & (mbOK | mbSim | mbNao | mbCancelar)) == 0) botoes = mbOK;

  struct Definicao {
    int Resultado;
    const char16_t* Texto;
    QMessageBox::ButtonRole Papel;
  };
  // The table's order is the order in which the buttons are added; a flag absent from Botoes adds
  // nothing.
  static const Definicao definicoes[] = {
      {mbSim, u"&Sim", QMessageBox::YesRole},
      {mbNao, u"&Não", QMessageBox::NoRole},
      {mbOK, u"OK", QMessageBox::AcceptRole},
      {mbCancelar, u"Cancelar", QMessageBox::RejectRole},
  };
  // Maps each added button back to the result code the caller receives.
  std::map<QAbstractButton*, int> resultados;
  QPushButton* padrao = nullptr;
  QPushButton* escape = nullptr;
  QPushButton* nao = nullptr;
  QPushButton* ok = nullptr;
  for (const Definicao& d : definicoes) {
    if ((botoes & d.Resultado) == 0) continue;
    QPushButton* b = caixa.addButton(QString::fromUtf16(d.Texto), d.Papel);
    resultados[b] = d.Resultado;
    // The default is set only when Padrao names a button that was actually added.
    if (d.Resultado == APedido.Padrao) padrao = b;
    if (d.Resultado == mbCancelar) escape = b;
    if (d.Resultado == mbNao) nao = b;
    if (d.Resultado == mbOK) ok = b;
  }
  // Escape falls back from Cancelar to Não to OK; for example, the flags mbSim|mbNao make Não the
  // escape button.
  if (!escape) escape = nao ? nao : ok;
  if (padrao) caixa.setDefaultButton(padrao);
  if (escape) caixa.setEscapeButton(escape);
  caixa.exec();
  // When no mapped button was clicked, the escape button's code is returned, or mrNenhum when
  // there is none.
  const auto it = resultados.find(caixa.clickedButton());
  if (it != resultados.end()) return it->second;
  return escape ? resultados[escape] : mrNenhum;
}

// A null combo box is ignored; otherwise its existing items are replaced.
void Carrega(QComboBox* ALista, const QStringList& AItens, bool AMaiusculas) {
  if (!ALista) return;
  ALista->clear();
  for (const QString& item : AItens) ALista->addItem(AMaiusculas ? item.toUpper() : item);
}

}  // namespace

// After this call every message of the family is shown through MostraCaixa.
void InstalaMensagensGraficas() { DefineManipuladorMensagem(&MostraCaixa); }

// Starts at APasta when, trimmed, it names an existing folder, else at the home folder. APasta
// changes only on an accepted, non-empty choice, written with native separators.
bool SelecionaPasta(const QString& ATitulo, QString& APasta) {
  QFileDialog dialogo(QApplication::activeWindow(), ATitulo);
  dialogo.setFileMode(QFileDialog::Directory);
  dialogo.setOption(QFileDialog::ShowDirsOnly, true);
  dialogo.setAcceptMode(QFileDialog::AcceptOpen);
  const QString inicial = APasta.trimmed();
  dialogo.setDirectory(!inicial.isEmpty() && QDir(inicial).exists() ? inicial : QDir::homePath());
  if (dialogo.exec() != QDialog::Accepted) return false;
  const QStringList escolhidas = dialogo.selectedFiles();
  if (escolhidas.isEmpty() || escolhidas.first().isEmpty()) return false;
  APasta = QDir::toNativeSeparators(escolhidas.first());
  return true;
}

// Lays the text out as a QTextDocument in the system fixed-width font, sized to the printer's
// printable area, and paints it one page at a time.
bool ImprimeTexto(const QString& ATexto, const QString& ATitulo, QPrinter* APrinter) {
  QPrinter padrao(QPrinter::HighResolution);
  // Without a printer argument, a local high-resolution QPrinter is used, which is the system
  // default printer.
  QPrinter* impressora = APrinter ? APrinter : &padrao;
  QString conteudo;
  if (!ATitulo.isEmpty()) conteudo = ATitulo + QStringLiteral("\n\n");
  conteudo += ATexto;
  if (!ATitulo.isEmpty()) impressora->setDocName(ATitulo);

  const auto falha = [] {
    MensagemErro(QStringLiteral("Erro durante a impressão"));
    return false;
  };
  QPainter pintor;
  if (!impressora->isValid() || !pintor.begin(impressora)) return falha();

  QTextDocument documento;
  documento.setDefaultFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  documento.documentLayout()->setPaintDevice(impressora);
  documento.setPlainText(conteudo);
  // The printable area in device pixels at the printer's resolution, with its origin at zero, so
  // each page is one band of the document of this height.
  const QRectF pagina(QPointF(0, 0), impressora->pageLayout().paintRectPixels(impressora->resolution()).size());
  documento.setPageSize(pagina.size());
  const int paginas = documento.pageCount();
  for (int i = 0; i < paginas; ++i) {
    // Each page after the first needs a new sheet; when the printer refuses one, the painter is
    // ended and failure is reported.
    if (i > 0 && !impressora->newPage()) {
      pintor.end();
      return falha();
    }
    pintor.save();
    // Shifting the painter up by i page heights and clipping to the i-th band draws that band at
    // the top of the sheet; with i = 2 and 1000-pixel pages, document rows 2000 to 3000 are drawn.
    pintor.translate(0, -i * pagina.height());
    documento.drawContents(&pintor, pagina.translated(0, i * pagina.height()));
    pintor.restore();
  }
  // Ending the painter finishes the job; a printer left in its error state still counts as a
  // failure.
  if (!pintor.end() || impressora->printerState() == QPrinter::Error) return falha();
  return true;
}

// A null editor prints an empty text, so only the title appears, if there is one.
bool ImprimeTexto(const QTextEdit* AEditor, const QString& ATitulo, QPrinter* APrinter) {
  return ImprimeTexto(AEditor ? AEditor->toPlainText() : QString(), ATitulo, APrinter);
}

void CarregaEstadoCivil(QComboBox* ALista, bool AMaiusculas) {
  Carrega(ALista, ListaEstadoCivil(), AMaiusculas);
}

void CarregaSexo(QComboBox* ALista, bool AMaiusculas) { Carrega(ALista, ListaSexo(), AMaiusculas); }

void CarregaUF(QComboBox* ALista, bool AMaiusculas) { Carrega(ALista, ListaUF(), AMaiusculas); }

// EnderecoParaAbrir turns the name into a URL; an invalid or empty one returns false without
// asking the desktop.
bool ExecutaArquivo(QWidget*, const QString& AArquivo) {
  const QUrl url = EnderecoParaAbrir(AArquivo);
  if (!url.isValid() || url.isEmpty()) return false;
  return QDesktopServices::openUrl(url);
}
