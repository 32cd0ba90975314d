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
  // The sockaddr_in is value-initialised, so sin_port is zero and bind lets the kernel choose a
  // free port; getsockname then reads which port was chosen, and closing the socket leaves no
  // listener on it.
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  ::close(s);
  // sin_port is held in network byte order, so ntohs turns it into the number the connection
  // string needs.
  return ntohs(a.sin_port);
}

class ServidorSalvoraTest : public BaseSalvoraTeste {};

TEST_F(ServidorSalvoraTest, BacksUpAndRestoresThroughTheServerAndSaysWhyWhenItCannot) {
  ServidorFirebird servidor("SenhaDoServidor1");
  QString erro;
  ASSERT_TRUE(servidor.Inicia(&erro)) << erro.toStdString();
  // The fixture's base_ is copied into the server's folder; from here on only the copy is read,
  // backed up and overwritten, never base_.
  const QString banco = servidor.Pasta() + "/QUINTAR.FDB";
  ASSERT_TRUE(QFile::copy(base_, banco));
  FbParametrosConexao remoto;
  remoto.Server = "127.0.0.1";
  remoto.Port = QString::number(servidor.Porta());
  remoto.Password = servidor.Senha();
  remoto.Database = banco;
  // Summary taken before any operation; each successful restore below must give back exactly this.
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
  // Hash of the good backup; the failure cases at the end compare against it to show that a failed
  // operation leaves the file as it was.
  const QByteArray bom = Hash(p.Arquivo);
  ASSERT_FALSE(bom.isEmpty());

  // rp keeps p's TCP connection, port, password and backup file as its source; only the target
  // database and the log change.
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

  // A restore over the live database while a program is connected to it is
  // refused, naming the program and where it runs; that program's work
  // stays. Once it is gone the restore replaces the database.
  {
    // Deleting one row makes the live database differ from the backup, so a later Resume equal to
    // original can only mean the restore replaced it.
    TfxDAC antes(remoto);
    antes.ComandoExecute("delete from TRANSACAO where NU_TRANSACAO = 1", FbTipoTransacao::Atualizacao);
    antes.UpdateTransaction().Commit();
  }
  const qint64 linhas = Resume(remoto).Linhas.value("TRANSACAO");
  auto usuario = FbAttachment::Conecta(remoto);
  TPedidoSalvora sobre = rp;
  sobre.Base = banco;
  // First pass: usuario is still attached and the restore must be refused. Second pass: usuario
  // disconnects, the same request must succeed, and break ends the loop after that check.
  for (const bool conectado : {true, false}) {
    SCOPED_TRACE(conectado ? "a program connected" : "nobody connected");
    if (!conectado) usuario->Desconecta();
    TOperacaoSalvora op;
    // The confirmation always answers yes, so a refusal in the first pass comes from the connected
    // program and not from the user.
    op.ConfirmaSubstituicao = [](const QString&) { return true; };
    r = op.Restore(sobre);
    EXPECT_FALSE(QFileInfo::exists(TOperacaoSalvora::BaseTemporariaRestore(banco)));
    if (!conectado) {
      ASSERT_TRUE(r.Ok) << r.Mensagem.toStdString();
      EXPECT_EQ(original, Resume(remoto));
      break;
    }
    EXPECT_FALSE(r.Ok);
    const QString programa = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_TRUE(r.Mensagem.contains("está em uso") && r.Mensagem.contains(programa) &&
                r.Mensagem.contains("127.0.0.1"))
        << r.Mensagem.toStdString();
    // The program that was still connected can write after the refusal, and the count rises by one
    // from linhas, so the live database was not replaced.
    FbTransaction t(*usuario, FbTipoTransacao::Atualizacao);
    usuario->Executa(t, "insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, VALOR, "
                        "NU_OBRIGACAO, NU_RPA, ID_GRUPO, ID_CONTA, ID_PESSOA) values (1, 900001, '2026-03-10', 2026, "
                        "3, '1-001', 10.01, 0, 0, 1, 1, 1)");
    t.Commit();
    EXPECT_EQ(linhas + 1, Resume(remoto).Linhas.value("TRANSACAO"));
  }

  // Each case breaks exactly one thing: a wrong password on the real port, or the right password
  // on a port from PortaFechada.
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
      // The restore targets the live database, so the checks below also show that a failed
      // connection leaves it untouched.
      if (!ehBackup) f.Base = banco;  // a restore over the live database
      TOperacaoSalvora op;
      op.ConfirmaSubstituicao = [](const QString&) { return true; };
      r = ehBackup ? op.Backup(f) : op.Restore(f);
      EXPECT_FALSE(r.Ok);
      EXPECT_EQ(c.mensagem, r.Mensagem);
      EXPECT_TRUE(op.LinhasLog().last().startsWith("Erro: "));
      // After the successful restore above, the live database matches original again, so any
      // change here would come from the failed operation.
      EXPECT_EQ(bom, Hash(p.Arquivo)) << "the last good backup changed";
      EXPECT_EQ(original, Resume(remoto));
    }
  }
}

}  // namespace
