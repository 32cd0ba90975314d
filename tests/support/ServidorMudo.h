#pragma once
// A listening socket on 127.0.0.1 whose connections the system accepts and
// nobody ever answers: a database server that hangs.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class ServidorMudo {
 public:
  ServidorMudo() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), n) == 0 && ::listen(fd_, 8) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) == 0)
      porta_ = ntohs(a.sin_port);
  }
  ~ServidorMudo() { ::close(fd_); }
  ServidorMudo(const ServidorMudo&) = delete;
  ServidorMudo& operator=(const ServidorMudo&) = delete;
  // 0 when the socket could not be opened.
  int Porta() const { return porta_; }

 private:
  int fd_ = -1;
  int porta_ = 0;
};
