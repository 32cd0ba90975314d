// The dialog helpers on Qt's offscreen platform, driven through the real
// widgets.
#include "framework/Mensagens.h"
#include "framework/ktFuncs.h"
#include "framework/QStringGTest.h"
#include "framework/ui/TCampoNumerico.h"
#include "framework/ui/TCampoTelefone.h"
#include "framework/ui/ktFuncsUi.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace {

QString U(const char* ATexto) { return QString::fromUtf8(ATexto); }

// Runs AAcao on the first visible top-level widget of type T as soon as it
// shows up (the caller then enters the dialog's event loop).
template <typename T>
void QuandoAparecer(std::function<void(T*)> AAcao) {
  // Polls every 10 ms because the dialog runs its own modal loop, so the action must be scheduled
  // before the call that shows it. The timer stops and deletes itself before running the action,
  // so the action runs once.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, AAcao] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      // Only visible widgets count, so a hidden box of the same type left from an earlier case is
      // skipped.
      if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) {
        timer->stop();
        timer->deleteLater();
        AAcao(d);
        return;
      }
    }
  });
  timer->start();
}

// Sorted so that comparisons do not depend on the order the platform lays out the buttons.
QStringList Textos(QMessageBox* ACaixa) {
  QStringList out;
  for (QAbstractButton* b : ACaixa->buttons()) out << b->text();
  out.sort();
  return out;
}

// Compares the exact text, mnemonic included ("&Sim"), and returns nullptr when no button matches.
QAbstractButton* Botao(QMessageBox* ACaixa, const QString& ATexto) {
  for (QAbstractButton* b : ACaixa->buttons())
    if (b->text() == ATexto) return b;
  return nullptr;
}

class Mensagens : public ::testing::Test {
 protected:
  // Each test installs the graphical boxes; TearDown clears the handler with nullptr.
  void SetUp() override { InstalaMensagensGraficas(); }
  void TearDown() override { DefineManipuladorMensagem(nullptr); }
};

// "yes" makes Sim the default button, but clicking Não still answers false. The default only
// decides what Enter picks.
TEST_F(Mensagens, ConfirmaComSimPadraoRespondeNao) {
  QStringList botoes;
  QString padrao, texto;
  QuandoAparecer<QMessageBox>([&](QMessageBox* caixa) {
    botoes = Textos(caixa);
    padrao = caixa->defaultButton() ? caixa->defaultButton()->text() : QString();
    texto = caixa->text();
    Botao(caixa, U("&Não"))->click();
  });
  EXPECT_FALSE(Confirma(U("Confirma a exclusão?"), U("yes")));
  EXPECT_EQ(botoes, (QStringList{U("&Não"), U("&Sim")}));
  EXPECT_EQ(padrao, U("&Sim"));
  EXPECT_EQ(texto, U("Confirma a exclusão?"));
}

TEST_F(Mensagens, ConfirmaComNaoPadraoEEnterNoPadrao) {
  QString padrao;
  QuandoAparecer<QMessageBox>([&](QMessageBox* caixa) {
    padrao = caixa->defaultButton()->text();
    // With "NO", clicking the default answers false; the second box shows that clicking Sim still
    // answers true.
    caixa->defaultButton()->click();
  });
  EXPECT_FALSE(Confirma(U("Sair?"), U("NO")));
  EXPECT_EQ(padrao, U("&Não"));

  QuandoAparecer<QMessageBox>([&](QMessageBox* caixa) { Botao(caixa, U("&Sim"))->click(); });
  EXPECT_TRUE(Confirma(U("Sair?"), U("NO")));
}

// Escape answers mbCancelar when that button exists, even though Sim is the default. On a yes/no
// Confirma, Escape answers no.
TEST_F(Mensagens, EscapeRespondeCancelarOuNao) {
  const auto esc = [](QMessageBox* caixa) {
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(caixa, &tecla);
  };
  QuandoAparecer<QMessageBox>(esc);
  EXPECT_EQ(MensagemPadrao(U("Salvar?"), TipoMensagem::Confirmacao, mbSim | mbNao | mbCancelar, 0, mbSim),
            mbCancelar);
  QuandoAparecer<QMessageBox>(esc);
  EXPECT_FALSE(Confirma(U("Continuar?"), U("YES")));
}

// Each helper must show its own icon, a Portuguese title and a single OK button.
TEST_F(Mensagens, ErroAvisoEInformacao) {
  struct Caso {
    std::function<void()> mostra;
    QMessageBox::Icon icone;
    const char* titulo;
  } casos[] = {
      {[] { MensagemErro(U("Erro durante a impressão")); }, QMessageBox::Critical, "Erro"},
      {[] { MensagemAviso(U("Cuidado")); }, QMessageBox::Warning, "Aviso"},
      {[] { MensagemInformacao(U("Pronto")); }, QMessageBox::Information, "Informação"},
  };
  for (const Caso& c : casos) {
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    QString titulo;
    QStringList botoes;
    QuandoAparecer<QMessageBox>([&](QMessageBox* caixa) {
      icone = caixa->icon();
      titulo = caixa->windowTitle();
      botoes = Textos(caixa);
      Botao(caixa, U("OK"))->click();
    });
    c.mostra();
    EXPECT_EQ(icone, c.icone) << c.titulo;
    EXPECT_EQ(titulo, U(c.titulo));
    EXPECT_EQ(botoes, QStringList{U("OK")});
  }
  QuandoAparecer<QMessageBox>([&](QMessageBox* caixa) { Botao(caixa, U("Cancelar"))->click(); });
  // The clicked Cancelar is returned, not the default OK.
  EXPECT_EQ(MensagemPadrao(U("Gravar?"), TipoMensagem::Aviso, mbOK | mbCancelar, 0, mbOK), mbCancelar);
}

TEST_F(Mensagens, ODetalheTecnicoFicaAtrasDoBotaoDetalhes) {
  // The box says the Portuguese text; the engine's own words wait behind
  // "Detalhes...", which names itself in Portuguese both ways.
  QString texto, detalhe, antes, depois;
  QStringList botoes;
  QuandoAparecer<QMessageBox>([&](QMessageBox* caixa) {
    texto = caixa->text();
    detalhe = caixa->detailedText();
    botoes = Textos(caixa);
    // If the button is missing, antes and depois stay empty and fail their checks without a crash.
    // The OK click still closes the box.
    if (QAbstractButton* b = Botao(caixa, U("Detalhes..."))) {
      antes = b->text();
      b->click();
      depois = b->text();
    }
    // Closing with OK ends the box's loop, so MensagemErro returns and the checks can run.
    Botao(caixa, U("OK"))->click();
  });
  MensagemErro(U("O registro se refere a um cadastro que não existe."),
               U("violation of FOREIGN KEY constraint \"PESSOA_TRANSACAO\""));
  EXPECT_EQ(texto, U("O registro se refere a um cadastro que não existe."));
  EXPECT_EQ(detalhe, U("violation of FOREIGN KEY constraint \"PESSOA_TRANSACAO\""));
  EXPECT_EQ(botoes, (QStringList{U("Detalhes..."), U("OK")}));
  EXPECT_EQ(antes, U("Detalhes..."));
  EXPECT_EQ(depois, U("Ocultar detalhes"));

  // Without a detail there is no such button.
  QuandoAparecer<QMessageBox>([&](QMessageBox* caixa) {
    botoes = Textos(caixa);
    Botao(caixa, U("OK"))->click();
  });
  MensagemErro(U("Falhou."), QString());
  EXPECT_EQ(botoes, QStringList{U("OK")});
}

// SelecionaPasta changes its in/out argument only when the dialog is accepted. A rejected dialog
// returns false and leaves the old text.
TEST(SelecionaPasta, EscolheOuDeixaOValor) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir(U("escolhida")));
  const QString escolhida = dir.filePath(U("escolhida"));

  QString titulo;
  QuandoAparecer<QFileDialog>([&](QFileDialog* d) {
    titulo = d->windowTitle();
    d->setDirectory(escolhida);
    // accept is called by name through the meta-object system, as if the user confirmed. cleanPath
    // below normalises the returned path before comparing.
    QMetaObject::invokeMethod(d, "accept");
  });
  QString pasta = dir.path();
  EXPECT_TRUE(SelecionaPasta(U("Pasta de trabalho"), pasta));
  EXPECT_EQ(QDir::cleanPath(pasta), escolhida);
  EXPECT_EQ(titulo, U("Pasta de trabalho"));

  QuandoAparecer<QFileDialog>([](QFileDialog* d) { d->reject(); });
  pasta = U("valor anterior");
  EXPECT_FALSE(SelecionaPasta(U("Pasta"), pasta));
  EXPECT_EQ(pasta, U("valor anterior"));
}

class Impressao : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handler records each message's text and answers with its default, so printing errors
    // show up in mensagens_ without opening a box. The handler it replaces is kept and restored in
    // TearDown.
    anterior_ = DefineManipuladorMensagem([this](const PedidoMensagem& p) {
      mensagens_ << p.Texto;
      return p.Padrao;
    });
  }
  void TearDown() override { DefineManipuladorMensagem(anterior_); }
  QTemporaryDir dir_;
  QStringList mensagens_;
  ManipuladorMensagem anterior_;
};

TEST_F(Impressao, ImprimeEmPdfComVariasPaginas) {
  QPrinter impressora(QPrinter::HighResolution);
  impressora.setOutputFormat(QPrinter::PdfFormat);
  impressora.setOutputFileName(dir_.filePath(U("saida.pdf")));
  QStringList linhas;
  // 300 lines must fill more than one page. Pages are counted by their "/Type /Page" entries,
  // where [^s] leaves out "/Pages".
  for (int i = 1; i <= 300; ++i) linhas << U("Linha %1 com acentuação").arg(i);
  EXPECT_TRUE(ImprimeTexto(linhas.join(u'\n'), U("Relatório"), &impressora));
  EXPECT_TRUE(mensagens_.isEmpty());
  QFile pdf(dir_.filePath(U("saida.pdf")));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  const qsizetype paginas =
      QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")));
  EXPECT_GT(paginas, 1);
}

TEST_F(Impressao, FalhaDaImpressoraDaFalsoEAvisa) {
  QPrinter impressora(QPrinter::HighResolution);
  impressora.setOutputFormat(QPrinter::PdfFormat);
  // An output path inside a directory that does not exist makes printing fail. ImprimeTexto then
  // returns false and reports a single message.
  impressora.setOutputFileName(dir_.filePath(U("nao-existe/saida.pdf")));
  EXPECT_FALSE(ImprimeTexto(U("texto"), QString(), &impressora));
  EXPECT_EQ(mensagens_, QStringList{U("Erro durante a impressão")});
}

TEST(Listas, CarregaComboBoxes) {
  QComboBox combo;
  combo.addItem(U("sobra"));
  CarregaEstadoCivil(&combo, true);
  // The leftover "sobra" is gone, so loading replaces the list rather than appending to it; each
  // later call refills the same combo.
  ASSERT_EQ(combo.count(), 11);
  EXPECT_EQ(combo.itemText(0), U("SOLTEIRO"));
  EXPECT_EQ(combo.itemText(10), U("UNIÃO ESTÁVEL"));
  CarregaSexo(&combo, false);
  ASSERT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.itemText(1), U("Feminino"));
  CarregaUF(&combo, false);
  ASSERT_EQ(combo.count(), 27);
  EXPECT_EQ(combo.itemText(26), U("TO"));
  // A null combo is accepted and nothing happens.
  CarregaUF(nullptr, false);  // no list: nothing happens
}

// Q_OBJECT lets "abre" be named as a slot for setUrlHandler; the UiTest.moc include at the end
// supplies the code this needs.
class Receptor : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> abertos;
 public slots:
  void abre(const QUrl& AUrl) { abertos << AUrl; }
};

// A handler for a made-up scheme catches the open, so ExecutaArquivo is checked without launching
// anything. Blank text returns false, and abertos shows it never reached the handler.
TEST(Shell, ExecutaArquivoPassaPeloDesktop) {
  Receptor receptor;
  QDesktopServices::setUrlHandler(U("quintarelteste"), &receptor, "abre");
  EXPECT_TRUE(ExecutaArquivo(nullptr, U("quintarelteste://documentos/RPA.pdf")));
  EXPECT_FALSE(ExecutaArquivo(nullptr, U("   ")));
  QDesktopServices::unsetUrlHandler(U("quintarelteste"));
  EXPECT_EQ(receptor.abertos, QList<QUrl>{QUrl(U("quintarelteste://documentos/RPA.pdf"))});
}

// Sends one key press per character, using the upper-case key code and the character as its text,
// so the widget's own key handling runs as it does for a user.
void Digita(QWidget* AControle, const QString& ATexto) {
  for (const QChar c : ATexto) {
    QKeyEvent tecla(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
    QApplication::sendEvent(AControle, &tecla);
  }
}

// The monetary mode shows two decimals and thousands dots, NaN shows as empty text, and every case
// must still count as valid.
TEST(CampoNumerico, StoredValuesAreShownRoundedAndFormatted) {
  TCampoNumerico campo;
  campo.DefineValorMonetario();
  struct Caso {
    double Valor;
    const char* Mostrado;
  };
  const Caso casos[] = {{1234.56, "1.234,56"}, {12.345, "12,35"}, {0.125, "0,13"},
                        {1e6, "1.000.000,00"}, {0, "0,00"},       {std::nan(""), ""}};
  for (const Caso& c : casos) {
    campo.DefineValor(c.Valor);
    EXPECT_EQ(campo.text(), U(c.Mostrado)) << c.Valor;
    EXPECT_TRUE(campo.Valido()) << c.Valor;
  }
  // Reading back parses text with several thousands dots and one decimal digit.
  campo.setText(U("1.234.567,8"));
  ASSERT_TRUE(campo.Valor().has_value());
  EXPECT_DOUBLE_EQ(*campo.Valor(), 1234567.8);
}

TEST(CampoNumerico, TheRefusalSaysWhatTheFieldTakes) {
  struct Caso {
    std::optional<double> Minimo, Maximo;
    const char* Texto;
    const char* Mensagem;  // empty: accepted
  };
  // The message states the range the field accepts: both bounds, only a lower bound, or plain "a
  // number". In these cases whole bounds appear without decimals and others with two.
  const Caso casos[] = {
      {0.0, 100.0, "100,5", "O campo \"Taxa\" deve ser um número entre 0 e 100."},
      {0.0, std::nullopt, "-0,01", "O campo \"Taxa\" deve ser um número maior ou igual a 0."},
      {0.0, std::nullopt, "R$ 5", "O campo \"Taxa\" deve ser um número maior ou igual a 0."},
      {std::nullopt, std::nullopt, "1,2,3", "O campo \"Taxa\" deve ser um número."},
      {std::nullopt, std::nullopt, "-12,5", ""},
      {0.5, 99.75, "99,75", ""},
      {0.5, 99.75, "0,4", "O campo \"Taxa\" deve ser um número entre 0,50 e 99,75."},
  };
  for (const Caso& c : casos) {
    TCampoNumerico campo;
    campo.DefineFaixa(c.Minimo, c.Maximo);
    campo.setText(U(c.Texto));
    // An empty expected message means the text must be accepted; otherwise it must be refused with
    // exactly that message.
    EXPECT_EQ(campo.Valido(), *c.Mensagem == 0) << c.Texto;
    if (*c.Mensagem) EXPECT_EQ(campo.MensagemInvalido(U("Taxa")), U(c.Mensagem)) << c.Texto;
  }
  // A minus sign can be typed only where negatives are allowed.
  TCampoNumerico valor, livre;
  valor.DefineValorMonetario();
  // The monetary field drops the typed minus, leaving "3", while a field with no settings keeps
  // "-3".
  Digita(&valor, U("-3"));
  Digita(&livre, U("-3"));
  EXPECT_EQ(valor.text(), U("3"));
  EXPECT_EQ(livre.text(), U("-3"));
}

// Inserting 9 after "32" reformats "3222-1234" as "32922-1234", and the cursor moves to 3, right
// after that 9. Typing 11 at the start adds the area-code prefix, and the cursor lands after
// "(11", again at 3.
TEST(CampoTelefone, TypingKeepsTheCursorAfterTheSameDigit) {
  TCampoTelefone campo;
  campo.DefineNumero(U("32221234"));
  ASSERT_EQ(campo.text(), U("3222-1234"));
  campo.setCursorPosition(2);
  Digita(&campo, U("9"));
  EXPECT_EQ(campo.text(), U("32922-1234"));
  EXPECT_EQ(campo.cursorPosition(), 3);
  campo.setCursorPosition(0);
  Digita(&campo, U("11"));
  EXPECT_EQ(campo.text(), U("(11) 32922-1234"));
  EXPECT_EQ(campo.cursorPosition(), 3) << "after \"(11\"";
  // A twelfth digit and a letter are both ignored. Digitos returns only the 11 digits, without the
  // mask's punctuation.
  Digita(&campo, U("5a"));  // a twelfth digit and a letter
  EXPECT_EQ(campo.text(), U("(11) 32922-1234"));
  EXPECT_EQ(campo.Digitos(), U("11329221234"));
}

}  // namespace

#include "UiTest.moc"
