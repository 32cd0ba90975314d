// The document centre on a temporary Work folder: listing by filter, picking
// documents, opening them, the desktop's trash (XDG_DATA_HOME in a temporary
// folder) and drops from outside the window.
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QComboBox>
#include <QUrl>
#include <gtest/gtest.h>

#include "data/ContextoDados.h"
#include "framework/Preferencias.h"
#include "documents/ui/TfCentralDocumentos.h"
#include "framework/Mensagens.h"
#include "framework/QStringGTest.h"

namespace {
QStringList Itens(const QListWidget* ALista) {
  QStringList out;
  for (int i = 0; i < ALista->count(); ++i) out << ALista->item(i)->text();
  return out;
}

void Seleciona(QListWidget* ALista, const QStringList& ANomes) {
  ALista->clearSelection();
  for (int i = 0; i < ALista->count(); ++i)
    if (ANomes.contains(ALista->item(i)->text())) ALista->item(i)->setSelected(true);
}

class CentralDocumentosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(raiz_.isValid());
    trabalho_ = raiz_.filePath(QStringLiteral("Trabalho")) + u'/';
    ASSERT_TRUE(QDir().mkpath(trabalho_));
    contexto_ = ContextoDados();
    ContextoDados().WorkFolder = trabalho_;
    ContextoDados().AppFolder = raiz_.path() + u'/';
    Preferencias().DefineArquivo(raiz_.filePath(QStringLiteral("uxPreferences.ini")));
    AmbienteForm().LayoutFile = raiz_.filePath(QStringLiteral("rzPreferences.ini"));
    AmbienteForm().ProfilesFolder = raiz_.path() + u'/';
    xdg_ = qgetenv("XDG_DATA_HOME");
    lixeira_ = raiz_.filePath(QStringLiteral("dados"));
    qputenv("XDG_DATA_HOME", lixeira_.toLocal8Bit());
    anterior_ = DefineManipuladorMensagem([this](const PedidoMensagem& p) {
      mensagens_ << p.Texto;
      if (p.Tipo == TipoMensagem::Confirmacao) return resposta_;
      return static_cast<int>(mbOK);
    });
    for (const char* nome : {"Relatório de Março – José.pdf", "b.PDF", "c.html", "LEIAME", "d.txt"}) Cria(nome);
    QDir().mkpath(trabalho_ + QStringLiteral("subpasta.pdf"));
    janela_ = std::make_unique<TfCentralDocumentos>();
    janela_->show();
  }
  void TearDown() override {
    janela_.reset();
    DefineManipuladorMensagem(anterior_);
    if (xdg_.isNull()) qunsetenv("XDG_DATA_HOME");
    else qputenv("XDG_DATA_HOME", xdg_);
    ContextoDados() = contexto_;
  }

  void Cria(const QString& ANome, const QByteArray& ADados = "conteúdo") {
    QFile f(trabalho_ + ANome);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ADados);
  }

  QPoint Centro(const QString& ANome) const {
    const QList<QListWidgetItem*> itens = janela_->ListDocsFiltrados->findItems(ANome, Qt::MatchExactly);
    return itens.isEmpty() ? QPoint() : janela_->ListDocsFiltrados->visualItemRect(itens.first()).center();
  }

  // A drag from another program (a file manager) carrying file URLs.
  bool SoltaDeFora(QWidget* AAlvo) {
    QMimeData dados;
    dados.setUrls({QUrl::fromLocalFile(trabalho_ + QStringLiteral("d.txt"))});
    QDragEnterEvent entra(QPoint(2, 2), Qt::CopyAction | Qt::MoveAction, &dados, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(AAlvo, &entra);
    QDropEvent solta(QPointF(2, 2), Qt::CopyAction | Qt::MoveAction, &dados, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(AAlvo, &solta);
    return entra.isAccepted() || solta.isAccepted();
  }

  QTemporaryDir raiz_;
  QString trabalho_;
  QString lixeira_;
  QByteArray xdg_;
  TContextoDados contexto_;
  ManipuladorMensagem anterior_;
  QStringList mensagens_;
  int resposta_ = mbSim;
  std::unique_ptr<TfCentralDocumentos> janela_;
};
}  // namespace

// "Todos", a blank filter and "*" list every file (a name without a dot too,
// never a folder); an extension lists its files whatever the letter case.
TEST_F(CentralDocumentosTest, FiltroListaOsArquivosPelaExtensao) {
  const QStringList todos = {"b.PDF", "c.html", "d.txt", "LEIAME", "Relatório de Março – José.pdf"};
  EXPECT_EQ(Itens(janela_->ListDocsFiltrados), todos) << "the window lists every document when shown";
  const struct {
    const char* Filtro;
    QStringList Esperado;
  } casos[] = {
      {"Todos", todos},
      {"  todos ", todos},
      {"", todos},
      {"*", todos},
      {"PDF", {"b.PDF", "Relatório de Março – José.pdf"}},
      {"pdf", {"b.PDF", "Relatório de Março – José.pdf"}},
      {"HTML", {"c.html"}},
      {"ZIP", {}},
  };
  for (const auto& c : casos) {
    janela_->cbFiltros->setCurrentText(QString::fromUtf8(c.Filtro));
    EXPECT_EQ(Itens(janela_->ListDocsFiltrados), c.Esperado) << c.Filtro;
  }
  // The program's own spreadsheets and texts are among their kinds.
  Cria(QStringLiteral("planilha.xlsx"));
  Cria(QStringLiteral("recibo.rtf"));
  Cria(QStringLiteral("carta.docx"));
  for (const auto& [filtro, esperado] : {std::pair{"XLS", QStringList{"planilha.xlsx"}},
                                         std::pair{"DOC", QStringList{"carta.docx", "recibo.rtf"}}}) {
    janela_->cbFiltros->setCurrentText(QString());
    janela_->cbFiltros->setCurrentText(QString::fromLatin1(filtro));
    EXPECT_EQ(Itens(janela_->ListDocsFiltrados), esperado) << filtro;
  }
  for (const char* n : {"planilha.xlsx", "recibo.rtf", "carta.docx"}) QFile::remove(trabalho_ + QString::fromLatin1(n));
  janela_->cbFiltros->setCurrentText(QStringLiteral("PDF"));
  Cria(QStringLiteral("novo.xls"));
  janela_->btnAtualizar->click();
  EXPECT_EQ(Itens(janela_->ListDocsFiltrados).size(), todos.size() + 1);
  EXPECT_EQ(janela_->cbFiltros->currentText(), QStringLiteral("PDF"));
}

// ">" adds each picked document once, ">>" replaces the picked list with the
// whole list, "[ x ]" and "[ * ]" remove.
TEST_F(CentralDocumentosTest, EscolhaDosDocumentosParaEnvio) {
  Seleciona(janela_->ListDocsFiltrados, {"c.html", "LEIAME"});
  janela_->btnMoveSelecionado->click();
  janela_->btnMoveSelecionado->click();
  EXPECT_EQ(Itens(janela_->ListDocsSelecionados), QStringList({"c.html", "LEIAME"}));
  janela_->btnMoveTodos->click();
  EXPECT_EQ(Itens(janela_->ListDocsSelecionados), Itens(janela_->ListDocsFiltrados));
  Seleciona(janela_->ListDocsSelecionados, {"b.PDF", "d.txt"});
  janela_->btnLimpaSelecionado->click();
  EXPECT_EQ(Itens(janela_->ListDocsSelecionados), QStringList({"c.html", "LEIAME", "Relatório de Março – José.pdf"}));
  janela_->btnLimpaTodos->click();
  EXPECT_EQ(janela_->ListDocsSelecionados->count(), 0);

  EXPECT_EQ(janela_->btnSelecionar->toolTip(), QStringLiteral("Desmarcar todos"));
  janela_->btnSelecionar->click();
  EXPECT_TRUE(janela_->ListDocsFiltrados->selectedItems().isEmpty());
  janela_->btnSelecionar->click();
  EXPECT_EQ(janela_->ListDocsFiltrados->selectedItems().size(), janela_->ListDocsFiltrados->count());
}

// A double click opens each selected document with the desktop's program; one
// that cannot be opened says so and the next is still opened.
TEST_F(CentralDocumentosTest, DuploCliqueAbreCadaSelecionado) {
  QStringList abertos;
  janela_->AbreArquivo = [&](const QString& AArquivo) {
    abertos << AArquivo;
    return !AArquivo.endsWith(QLatin1String("b.PDF"));
  };
  Seleciona(janela_->ListDocsFiltrados, {"b.PDF", "LEIAME"});
  emit janela_->ListDocsFiltrados->itemDoubleClicked(janela_->ListDocsFiltrados->findItems("LEIAME", Qt::MatchExactly).first());
  EXPECT_EQ(abertos, QStringList({trabalho_ + "b.PDF", trabalho_ + "LEIAME"}));
  EXPECT_EQ(mensagens_, QStringList({"Não foi possível abrir o arquivo!"}));
}

// A right click on the selection asks, then moves the documents to the
// desktop's trash, from where they can be put back; a picked document stays
// picked. No leaves every file in place.
TEST_F(CentralDocumentosTest, LixeiraDoDesktopEDeVolta) {
  const QString nome = QStringLiteral("Relatório de Março – José.pdf");
  Seleciona(janela_->ListDocsFiltrados, {nome});
  janela_->btnMoveSelecionado->click();
  Seleciona(janela_->ListDocsFiltrados, {nome, "LEIAME"});

  resposta_ = mbNao;
  QTest::mousePress(janela_->ListDocsFiltrados->viewport(), Qt::RightButton, {}, Centro("c.html"));
  EXPECT_EQ(mensagens_, QStringList({"Confirma envio do(s) documento(s) selecionado(s) para a lixeira?"}));
  EXPECT_TRUE(QFile::exists(trabalho_ + nome));
  EXPECT_EQ(janela_->ListDocsFiltrados->count(), 5);

  resposta_ = mbSim;
  mensagens_.clear();
  QTest::mousePress(janela_->ListDocsFiltrados->viewport(), Qt::RightButton, {}, Centro("c.html"));
  EXPECT_EQ(mensagens_.size(), 1);
  EXPECT_FALSE(QFile::exists(trabalho_ + nome));
  EXPECT_FALSE(QFile::exists(trabalho_ + QStringLiteral("LEIAME")));
  EXPECT_EQ(Itens(janela_->ListDocsFiltrados), QStringList({"b.PDF", "c.html", "d.txt"}));
  EXPECT_EQ(Itens(janela_->ListDocsSelecionados), QStringList({nome}));

  // The freedesktop trash holds the file and where it came from.
  const QString lixo = lixeira_ + QStringLiteral("/Trash/");
  ASSERT_TRUE(QFile::exists(lixo + QStringLiteral("files/") + nome));
  const QSettings info(lixo + QStringLiteral("info/") + nome + QStringLiteral(".trashinfo"), QSettings::IniFormat);
  EXPECT_EQ(QUrl::fromPercentEncoding(info.value(QStringLiteral("Trash Info/Path")).toByteArray()), trabalho_ + nome);
  ASSERT_TRUE(QFile::rename(lixo + QStringLiteral("files/") + nome, trabalho_ + nome));
  janela_->btnAtualizar->click();
  EXPECT_EQ(Itens(janela_->ListDocsFiltrados), QStringList({"b.PDF", "c.html", "d.txt", nome}));
  QFile f(trabalho_ + nome);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("conteúdo"));
}

// When the trash cannot take a document, the document stays listed and the
// user is told which one.
TEST_F(CentralDocumentosTest, FalhaDaLixeiraMantemODocumento) {
  // A trash folder that cannot be made: its parent is a file.
  QFile bloqueio(raiz_.filePath(QStringLiteral("arquivo")));
  ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
  bloqueio.close();
  qputenv("XDG_DATA_HOME", raiz_.filePath(QStringLiteral("arquivo/dados")).toLocal8Bit());
  Seleciona(janela_->ListDocsFiltrados, {"d.txt"});
  QTest::mousePress(janela_->ListDocsFiltrados->viewport(), Qt::RightButton, {}, Centro("d.txt"));
  EXPECT_TRUE(QFile::exists(trabalho_ + QStringLiteral("d.txt")));
  EXPECT_TRUE(Itens(janela_->ListDocsFiltrados).contains(QStringLiteral("d.txt")));
  ASSERT_EQ(mensagens_.size(), 2);
  EXPECT_EQ(mensagens_.at(1), QStringLiteral("Não foi possível enviar para a lixeira:\nd.txt"));
}

// Files dragged in from outside the window are refused by the trash button
// and the picked list; a drag from the documents list is taken.
TEST_F(CentralDocumentosTest, SolturasDeForaNaoFazemNada) {
  Seleciona(janela_->ListDocsFiltrados, {"d.txt"});
  EXPECT_FALSE(SoltaDeFora(janela_->btnLixeira));
  EXPECT_FALSE(SoltaDeFora(janela_->ListDocsSelecionados->viewport()));
  EXPECT_TRUE(mensagens_.isEmpty());
  EXPECT_TRUE(QFile::exists(trabalho_ + QStringLiteral("d.txt")));
  EXPECT_EQ(janela_->ListDocsSelecionados->count(), 0);

  EXPECT_TRUE(janela_->SoltaEm(janela_->ListDocsSelecionados->viewport(), janela_->ListDocsFiltrados));
  EXPECT_EQ(Itens(janela_->ListDocsSelecionados), QStringList({"d.txt"}));
  EXPECT_TRUE(janela_->SoltaEm(janela_->btnLixeira, janela_->ListDocsFiltrados));
  EXPECT_EQ(mensagens_.size(), 1) << "the trash asks first";
  EXPECT_FALSE(QFile::exists(trabalho_ + QStringLiteral("d.txt")));
}
