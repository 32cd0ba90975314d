// Backup and restore through a Firebird server the test starts on 127.0.0.1:
// the service manager reached over TCP with the administrator's password,
// and the faults of a wrong password and of a server that is not there.
#include "BaseSalvoraTeste.h"

#include "backup-utility/OperacaoSalvora.h"
#include "support/ServidorFirebird.h"

#include <QFileInfo>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A port on 127.0.0.1 where nothing listens.
int PortaFechada() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  ::close(s);
  return ntohs(a.sin_port);
}

class ServidorSalvoraTest : public BaseSalvoraTeste {};

TEST_F(ServidorSalvoraTest, BacksUpAndRestoresThroughTheServerAndSaysWhyWhenItCannot) {
  ServidorFirebird servidor("SenhaDoServidor1");
  QString erro;
  ASSERT_TRUE(servidor.Inicia(&erro)) << erro.toStdString();
  const QString banco = servidor.Pasta() + "/QUINTAR.FDB";
  ASSERT_TRUE(QFile::copy(base_, banco));
  FbParametrosConexao remoto;
  remoto.Server = "127.0.0.1";
  remoto.Port = QString::number(servidor.Porta());
  remoto.Password = servidor.Senha();
  remoto.Database = banco;
  const ResumoBase original = Resume(remoto);

  TPedidoSalvora p;
  p.Conexao.Server = "127.0.0.1";
  p.Conexao.Port = remoto.Port;
  p.Conexao.Protocol = "TCP";
  p.Conexao.Password = servidor.Senha();
  p.Base = banco;
  p.Arquivo = dir_.filePath("QUINTAR_servidor.fbk");
  p.Log = dir_.filePath("QUINTAR_servidor_backup.txt");
  // The user's session stays open on the server meanwhile.
  auto sessao = FbAttachment::Conecta(remoto);
  FbTransaction aberta(*sessao, FbTipoTransacao::Leitura);
  aberta.Start();
  TOperacaoSalvora backup;
  TResultadoSalvora r = backup.Backup(p);
  ASSERT_TRUE(r.Ok) << r.Mensagem.toStdString();
  aberta.Commit();
  sessao->Desconecta();
  const QByteArray bom = Hash(p.Arquivo);
  ASSERT_FALSE(bom.isEmpty());

  TPedidoSalvora rp = p;
  rp.Arquivo = p.Arquivo;
  rp.Base = servidor.Pasta() + "/RESTAURADA.FDB";
  rp.Log = dir_.filePath("QUINTAR_servidor_restore.txt");
  TOperacaoSalvora restore;
  r = restore.Restore(rp);
  ASSERT_TRUE(r.Ok) << r.Mensagem.toStdString();
  FbParametrosConexao restaurada = remoto;
  restaurada.Database = rp.Base;
  EXPECT_EQ(original, Resume(restaurada));

  struct Caso {
    const char* nome;
    QString senha;
    QString porta;
    const char* mensagem;
  } casos[] = {
      {"wrong password", "errada", remoto.Port, "Usuário ou senha inválidos!"},
      {"server down", servidor.Senha(), QString::number(PortaFechada()), "Falha ao estabelecer conexão!"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    for (const bool ehBackup : {true, false}) {
      TPedidoSalvora f = ehBackup ? p : rp;
      f.Conexao.Password = c.senha;
      f.Conexao.Port = c.porta;
      if (!ehBackup) f.Base = banco;  // a restore over the live database
      TOperacaoSalvora op;
      op.ConfirmaSubstituicao = [](const QString&) { return true; };
      r = ehBackup ? op.Backup(f) : op.Restore(f);
      EXPECT_FALSE(r.Ok);
      EXPECT_EQ(c.mensagem, r.Mensagem);
      EXPECT_TRUE(op.LinhasLog().last().startsWith("Erro: "));
      EXPECT_EQ(bom, Hash(p.Arquivo)) << "the last good backup changed";
      EXPECT_EQ(original, Resume(remoto));
    }
  }
}

}  // namespace
