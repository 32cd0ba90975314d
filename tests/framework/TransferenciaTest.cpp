// HTTPS downloads against a local server with a test CA: the good file and
// every way a download is refused, each leaving the old file untouched.
#include "framework/Transferencia.h"
#include "framework/QStringGTest.h"
#include "support/ServidorHttpsTeste.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <thread>

namespace {

// Returns the file's bytes, or the marker "<ausente>" when the file cannot be opened. A missing
// file then fails the comparisons with "arquivo anterior" instead of passing as empty text.
QByteArray Le(const QString& ACaminho) {
  QFile f(ACaminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// A failed ASSERT here only returns from this helper; the calling SetUp carries on.
void Grava(const QString& ACaminho, const QByteArray& ADados) {
  QFile f(ACaminho);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(ADados);
}

class TransferenciaTest : public ::testing::Test {
 protected:
  // One set of test certificates is made before the suite's first test and deleted after its last.
  // Every test and every server shares that CA through the static certs_.
  static void SetUpTestSuite() { certs_ = new CertificadosTeste; }
  static void TearDownTestSuite() {
    delete certs_;
    certs_ = nullptr;
  }

  // Every test starts with a served file of 20000 lines and a destination that already holds
  // "arquivo anterior". The refusal tests check that text is still there afterwards.
  void SetUp() override {
    ASSERT_TRUE(servido_.isValid() && destino_.isValid());
    // More than one receive block, so progress is seen in steps.
    for (int i = 0; i < 20000; ++i) conteudo_ += "linha de referência " + QByteArray::number(i) + "\r\n";
    Grava(servido_.filePath("tabelas.txt"), conteudo_);
    Grava(Destino(), "arquivo anterior");
  }

  QString Destino() const { return destino_.filePath("tabelas.txt"); }
  // Options that trust the test CA file. A default OpcoesTransferencia names no CA file, which the
  // CAForaDoRepositorio case relies on.
  OpcoesTransferencia ComCA() const {
    OpcoesTransferencia o;
    o.ArquivoCA = certs_->CaminhoCA();
    return o;
  }

  static CertificadosTeste* certs_;
  QTemporaryDir servido_;
  QTemporaryDir destino_;
  QByteArray conteudo_;
};

CertificadosTeste* TransferenciaTest::certs_ = nullptr;

TEST_F(TransferenciaTest, BaixaOArquivoInteiroESubstituiOAnteriorComProgresso) {
  ServidorHttpsTeste servidor(*certs_, servido_.path());
  OpcoesTransferencia o = ComCA();
  // ultimo starts at -1, so a first report of 0 bytes still passes the non-decreasing check.
  qint64 ultimo = -1, total = 0;
  int chamadas = 0;
  // Received counts must never go backwards, and the last call must report the whole body as both
  // received and total.
  o.Progresso = [&](qint64 ARecebido, qint64 ATotal) {
    EXPECT_GE(ARecebido, ultimo);
    ultimo = ARecebido;
    total = ATotal;
    ++chamadas;
  };
  BaixaArquivo(servidor.Url("tabelas.txt"), Destino(), o);
  EXPECT_EQ(Le(Destino()), conteudo_);
  EXPECT_GT(chamadas, 0);
  EXPECT_EQ(total, conteudo_.size());
  EXPECT_EQ(ultimo, conteudo_.size());
  // Only the final file remains in the destination directory, so the download left no extra file
  // behind.
  EXPECT_EQ(QDir(destino_.path()).entryList(QDir::Files), QStringList{"tabelas.txt"});
  // BaixaDados must return the same body in memory.
  EXPECT_EQ(BaixaDados(servidor.Url("tabelas.txt"), ComCA()), conteudo_);
  // A body in chunks that reach their end is whole without a length.
  ServidorHttpsTeste chunks(*certs_, servido_.path(), ServidorHttpsTeste::Modo::Chunks);
  // The destination is reset first, so the chunked download is seen replacing it again.
  Grava(Destino(), "arquivo anterior");
  BaixaArquivo(chunks.Url("tabelas.txt"), Destino(), ComCA());
  EXPECT_EQ(Le(Destino()), conteudo_);
}

// One refusal scenario. nome becomes the suffix of the instance's test name.
struct CasoRecusa {
  const char* nome;
  ServidorHttpsTeste::Modo modo;
  bool confiaCA;  // whether the test CA is added to the system's store
  FalhaTransferencia falha;
  const char* trecho;  // part of the Portuguese reason
};

class RecusaTest : public TransferenciaTest, public ::testing::WithParamInterface<CasoRecusa> {};

TEST_P(RecusaTest, RecusaEDeixaOArquivoAnteriorComoEstava) {
  const CasoRecusa& caso = GetParam();
  ServidorHttpsTeste servidor(*certs_, servido_.path(), caso.modo);
  OpcoesTransferencia o;
  if (caso.confiaCA) o = ComCA();
  // A 2-second slowness limit keeps the stalled-server case short; the check below bounds every
  // attempt at 20 s.
  o.TempoLentoSegundos = 2;
  QElapsedTimer relogio;
  relogio.start();
  try {
    BaixaArquivo(servidor.Url("tabelas.txt"), Destino(), o);
    // FAIL returns from the test at once, so an unexpected success also skips the file checks
    // below.
    FAIL() << "o download deveria ter sido recusado";
  } catch (const ErroTransferencia& e) {
    EXPECT_EQ(e.Falha(), caso.falha) << e.Mensagem().toStdString();
    EXPECT_TRUE(e.Mensagem().contains(QString::fromUtf8(caso.trecho), Qt::CaseInsensitive))
        << e.Mensagem().toStdString();
  }
  EXPECT_LT(relogio.elapsed(), 20000);
  // The old contents and a single file in the directory show a refused download neither overwrote
  // the file nor left a partial one.
  EXPECT_EQ(Le(Destino()), QByteArray("arquivo anterior"));
  EXPECT_EQ(QDir(destino_.path()).entryList(QDir::Files), QStringList{"tabelas.txt"});
}

// The name generator turns each row's nome into the instance name, for example Truncado.
INSTANTIATE_TEST_SUITE_P(
    Casos, RecusaTest,
    ::testing::Values(
        CasoRecusa{"CertificadoAutoassinado", ServidorHttpsTeste::Modo::Autoassinado, true,
                   FalhaTransferencia::CertificadoInvalido, "certificado não confiável"},
        CasoRecusa{"CAForaDoRepositorio", ServidorHttpsTeste::Modo::Normal, false,
                   FalhaTransferencia::CertificadoInvalido, "certificado não confiável"},
        CasoRecusa{"RedirecionaParaHttp", ServidorHttpsTeste::Modo::RedirecionaHttp, true,
                   FalhaTransferencia::RedirecionamentoHttp, "redirecionamento para HTTP recusado"},
        CasoRecusa{"Truncado", ServidorHttpsTeste::Modo::Truncado, true, FalhaTransferencia::Incompleto,
                   "incompleto"},
        // A body ended only by the closing of the connection cannot be
        // told from one cut short; chunks must reach their last one.
        CasoRecusa{"SemTamanho", ServidorHttpsTeste::Modo::SemTamanho, true, FalhaTransferencia::Incompleto,
                   "sem informar o tamanho"},
        CasoRecusa{"ChunksSemFim", ServidorHttpsTeste::Modo::ChunksSemFim, true, FalhaTransferencia::Incompleto,
                   "incompleto"},
        CasoRecusa{"EnormeAnunciado", ServidorHttpsTeste::Modo::Enorme, true,
                   FalhaTransferencia::GrandeDemais, "grande demais"},
        CasoRecusa{"EnormeSemTamanho", ServidorHttpsTeste::Modo::EnormeSemTamanho, true,
                   FalhaTransferencia::GrandeDemais, "grande demais"},
        CasoRecusa{"ServidorTravado", ServidorHttpsTeste::Modo::Travado, true,
                   FalhaTransferencia::TempoEsgotado, "tempo esgotado"}),
    [](const ::testing::TestParamInfo<CasoRecusa>& i) { return std::string(i.param.nome); });

TEST_F(TransferenciaTest, CancelarInterrompeUmServidorTravado) {
  ServidorHttpsTeste servidor(*certs_, servido_.path(), ServidorHttpsTeste::Modo::Travado);
  // The transfer reads the flag through o.Cancelar while another thread sets it after 500 ms. The
  // 120-second slowness limit ensures the flag, not a timeout, ends the blocked download.
  std::atomic<bool> cancelar{false};
  OpcoesTransferencia o = ComCA();
  o.TempoLentoSegundos = 120;
  o.Cancelar = &cancelar;
  std::thread t([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    cancelar = true;
  });
  QElapsedTimer relogio;
  relogio.start();
  try {
    BaixaArquivo(servidor.Url("tabelas.txt"), Destino(), o);
    // ADD_FAILURE, unlike FAIL, lets the test reach t.join(). Leaving a joinable std::thread to be
    // destroyed would call std::terminate.
    ADD_FAILURE() << "o download deveria ter sido cancelado";
  } catch (const ErroTransferencia& e) {
    EXPECT_EQ(e.Falha(), FalhaTransferencia::Cancelado);
    EXPECT_EQ(e.Mensagem(), QStringLiteral("Download cancelado."));
  }
  t.join();
  EXPECT_LT(relogio.elapsed(), 10000);
  EXPECT_EQ(Le(Destino()), QByteArray("arquivo anterior"));
}

TEST_F(TransferenciaTest, SoAceitaHttpsERelataFaltaDeConexao) {
  struct Caso {
    QString url;
    FalhaTransferencia falha;
  };
  // A port that was free a moment ago: nothing listens there.
  int portaLivre = 0;
  {
    // The server is destroyed at the end of this block, so its port, free a moment before, then
    // has no listener.
    ServidorHttpsTeste s(*certs_, servido_.path());
    portaLivre = s.Porta();
  }
  // Plain http, ftp and a bare file name are refused as invalid addresses. The freed HTTPS port is
  // refused as no connection.
  const Caso casos[] = {
      {QStringLiteral("http://127.0.0.1:1/tabelas.txt"), FalhaTransferencia::EnderecoInvalido},
      {QStringLiteral("ftp://127.0.0.1/tabelas.txt"), FalhaTransferencia::EnderecoInvalido},
      {QStringLiteral("tabelas.txt"), FalhaTransferencia::EnderecoInvalido},
      {QStringLiteral("https://127.0.0.1:%1/tabelas.txt").arg(portaLivre), FalhaTransferencia::SemConexao},
  };
  for (const Caso& c : casos) {
    try {
      BaixaArquivo(c.url, Destino(), ComCA());
      ADD_FAILURE() << c.url.toStdString();
    } catch (const ErroTransferencia& e) {
      EXPECT_EQ(e.Falha(), c.falha) << c.url.toStdString() << ": " << e.Mensagem().toStdString();
    }
    // Every kind of refusal must leave the old file in place.
    EXPECT_EQ(Le(Destino()), QByteArray("arquivo anterior"));
  }
  // A host that does not exist, or does not answer, is said in Portuguese;
  // the transfer library's own words are only the detail.
  struct SemConexao {
    QString url;
    const char* trecho;
  };
  const SemConexao semConexao[] = {
      {QStringLiteral("https://servidor-inexistente.invalid/tabelas.txt"),
       "o endereço \"servidor-inexistente.invalid\" não foi encontrado"},
      {QStringLiteral("https://127.0.0.1:%1/tabelas.txt").arg(portaLivre),
       "o servidor \"127.0.0.1\" não aceitou a conexão"},
  };
  for (const SemConexao& c : semConexao) {
    OpcoesTransferencia o = ComCA();
    // A 5-second connection limit bounds the attempt on a name that cannot resolve.
    o.TempoConexaoSegundos = 5;
    try {
      BaixaArquivo(c.url, Destino(), o);
      ADD_FAILURE() << c.url.toStdString();
    } catch (const ErroTransferencia& e) {
      EXPECT_EQ(e.Falha(), FalhaTransferencia::SemConexao) << e.Mensagem().toStdString();
      EXPECT_TRUE(e.Mensagem().contains(QString::fromUtf8(c.trecho))) << e.Mensagem().toStdString();
      // The user-facing message must not carry the transfer library's English wording. That
      // wording belongs only in Detalhe, which must not be empty.
      EXPECT_FALSE(e.Mensagem().contains(QStringLiteral("resolve"), Qt::CaseInsensitive)) << e.Mensagem().toStdString();
      EXPECT_FALSE(e.Mensagem().contains(QStringLiteral("connect"), Qt::CaseInsensitive)) << e.Mensagem().toStdString();
      EXPECT_FALSE(e.Detalhe().isEmpty());
    }
  }
  // A CA file named in the settings that cannot be read refuses the
  // download rather than trusting less or more than it should.
  ServidorHttpsTeste servidor(*certs_, servido_.path());
  OpcoesTransferencia o;
  // A CA file that cannot be read fails as an invalid certificate, and the message names the file.
  o.ArquivoCA = destino_.filePath("nao-existe.pem");
  try {
    BaixaArquivo(servidor.Url("tabelas.txt"), Destino(), o);
    ADD_FAILURE();
  } catch (const ErroTransferencia& e) {
    EXPECT_EQ(e.Falha(), FalhaTransferencia::CertificadoInvalido);
    EXPECT_TRUE(e.Mensagem().contains("nao-existe.pem")) << e.Mensagem().toStdString();
  }
  EXPECT_EQ(Le(Destino()), QByteArray("arquivo anterior"));
}

// A 404 reply raises RespostaServidor with the status in the message. The server's error page must
// not replace the old file.
TEST_F(TransferenciaTest, RespostaDeErroDoServidorNaoGravaAPagina) {
  ServidorHttpsTeste servidor(*certs_, servido_.path());
  try {
    BaixaArquivo(servidor.Url("nao-existe.txt"), Destino(), ComCA());
    FAIL();
  } catch (const ErroTransferencia& e) {
    EXPECT_EQ(e.Falha(), FalhaTransferencia::RespostaServidor);
    EXPECT_TRUE(e.Mensagem().contains("404"));
  }
  EXPECT_EQ(Le(Destino()), QByteArray("arquivo anterior"));
}

}  // namespace
