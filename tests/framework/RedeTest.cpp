// VerificaConexao against a local listening socket; the shell address helper.
#include "framework/ktFuncs.h"
#include "framework/QStringGTest.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A TCP socket listening on 127.0.0.1 at a free port.
class Escuta {
 public:
  // Binds to port 0 on loopback, because the zero-initialised address lets the system pick a free
  // port, then learns that port with getsockname. If any step fails, porta_ stays 0, and the
  // test's ASSERT_GT stops there.
  Escuta() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    // A listening socket with a backlog of 4 lets connection attempts complete without accept ever
    // being called.
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd_, 4) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) == 0)
      porta_ = ntohs(a.sin_port);
  }
  ~Escuta() { Fecha(); }
  // fd_ is reset to -1, so the destructor's call after an explicit Fecha closes nothing twice.
  void Fecha() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int Porta() const { return porta_; }

 private:
  int fd_ = -1;
  int porta_ = 0;
};

// One port is reached as a URL with a path, as a bare host:port and by host name. After Fecha the
// refused connection must be reported well inside the 2000 ms limit, not by waiting it out.
TEST(Rede, VerificaConexao) {
  Escuta escuta;
  ASSERT_GT(escuta.Porta(), 0);
  const QString porta = QString::number(escuta.Porta());
  EXPECT_TRUE(VerificaConexao(QStringLiteral("http://127.0.0.1:") + porta + QStringLiteral("/download/"), 2000));
  EXPECT_TRUE(VerificaConexao(QStringLiteral("127.0.0.1:") + porta, 2000));
  EXPECT_TRUE(VerificaConexao(QStringLiteral("https://localhost:") + porta, 2000));
  escuta.Fecha();
  QElapsedTimer relogio;
  relogio.start();
  EXPECT_FALSE(VerificaConexao(QStringLiteral("http://127.0.0.1:") + porta, 2000));
  EXPECT_LT(relogio.elapsed(), 2500);
  // Empty text and a scheme with no host must both give false.
  EXPECT_FALSE(VerificaConexao(QString(), 500));
  EXPECT_FALSE(VerificaConexao(QStringLiteral("http://"), 500));
}

// A local directory comes back as a file URL, texts with a scheme pass through unchanged, and
// blank text gives an empty URL.
TEST(Rede, EnderecoParaAbrir) {
  QTemporaryDir dir;
  EXPECT_EQ(EnderecoParaAbrir(dir.path()), QUrl::fromLocalFile(dir.path()));
  EXPECT_EQ(EnderecoParaAbrir(QStringLiteral("https://exemplo.com.br/x")),
            QUrl(QStringLiteral("https://exemplo.com.br/x")));
  EXPECT_EQ(EnderecoParaAbrir(QStringLiteral("mailto:a@b.com")), QUrl(QStringLiteral("mailto:a@b.com")));
  EXPECT_TRUE(EnderecoParaAbrir(QStringLiteral("  ")).isEmpty());
}

}  // namespace
