// Backup and restore on the embedded engine: a backup while another process
// holds the database open, a restore equal to the original, and the faults
// that must leave the database and the last good backup as they were.
#include "BaseSalvoraTeste.h"

#include "backup-utility/ConfiguracaoSalvora.h"
#include "backup-utility/OperacaoSalvora.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <vector>

namespace {

// isql is not one of our programs: it gets the system's character-set module
// loaded through its real path, as FbPreparaAmbiente does for ours.
QProcessEnvironment AmbienteIsql() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  const QFileInfo intl(qEnvironmentVariable("FIREBIRD") + "/intl/libfbintl.so");
  if (intl.isSymLink()) env.insert("LD_PRELOAD", intl.canonicalFilePath());
  return env;
}

// Another program with the database open, as the main program would be:
// isql in a process of its own, through the same private Firebird root.
class OutroPrograma {
 public:
  bool Abre(const QString& ABase) {
    processo_.setProcessChannelMode(QProcess::MergedChannels);
    processo_.setProcessEnvironment(AmbienteIsql());
    processo_.start("isql-fb", {"-user", "SYSDBA", ABase});
    return processo_.waitForStarted(10000) && Executa(QString());
  }
  // Runs the statements and waits until the program has done them.
  bool Executa(const QString& ASql) {
    const QByteArray marca = "FEITO" + QByteArray::number(++vez_);
    processo_.write((ASql + " select '" + marca + "' from RDB$DATABASE;\n").toUtf8());
    while (!saida_.contains(marca) && processo_.waitForReadyRead(20000)) saida_ += processo_.readAll();
    return saida_.contains(marca);
  }
  QString Saida() const { return QString::fromLocal8Bit(saida_); }
  ~OutroPrograma() {
    if (processo_.state() == QProcess::NotRunning) return;
    processo_.write("quit;\n");
    processo_.closeWriteChannel();
    if (!processo_.waitForFinished(20000)) processo_.kill();
  }

 private:
  QProcess processo_;
  QByteArray saida_;
  int vez_ = 0;
};

void Escreve(const QString& AArquivo, const QByteArray& ATexto) {
  QFile f(AArquivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(ATexto);
}

QString Lancamento(int ANumero) {
  return QString("insert into TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO, DATA, ANO, MES, RUBRICA, VALOR, "
                 "NU_OBRIGACAO, NU_RPA, ID_GRUPO, ID_CONTA, ID_PESSOA) values (1, %1, '2026-03-10', 2026, 3, "
                 "'1-001', 1234.56, 0, 0, 1, 1, 1);")
      .arg(ANumero);
}

class OperacaoSalvoraTest : public BaseSalvoraTeste {
 protected:
  TPedidoSalvora Pedido(const QString& ABase, const QString& AArquivo, const QString& ALog) const {
    TPedidoSalvora p;
    p.Base = ABase;
    p.Arquivo = AArquivo;
    p.Log = ALog;
    return p;
  }
  QString Arquivo(const char* ANome) const { return dir_.filePath(QString::fromLatin1(ANome)); }
  static unsigned Modo(const QString& ACaminho) {
    struct stat st {};
    return ::stat(QFile::encodeName(ACaminho).constData(), &st) == 0 ? st.st_mode & 07777 : 0xFFFF;
  }
  static QStringList LinhasDe(const QString& AArquivo) {
    QFile f(AArquivo);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  }
  // A good backup of the book, as the last one the user made.
  QString BackupBom() {
    const QString fbk = Arquivo("QUINTAR_bom.fbk");
    TOperacaoSalvora op;
    const TResultadoSalvora r = op.Backup(Pedido(base_, fbk, Arquivo("bom_backup.txt")));
    EXPECT_TRUE(r.Ok) << r.Mensagem.toStdString();
    return fbk;
  }
};

TEST_F(OperacaoSalvoraTest, BacksUpWhileAnotherProcessHoldsTheBookOpenAndRestoresAnEqualDatabase) {
  const ResumoBase original = Resume(Local(base_));
  ASSERT_EQ(Lancamentos, original.Linhas.value("TRANSACAO"));

  // The main program's stand-in: another process with the database open and
  // a transaction running, through the same private Firebird root.
  QProcess outro;
  outro.setProcessChannelMode(QProcess::MergedChannels);
  outro.setProcessEnvironment(AmbienteIsql());
  outro.start("isql-fb", {"-user", "SYSDBA", base_});
  ASSERT_TRUE(outro.waitForStarted(10000));
  outro.write("set transaction; select count(*) from TRANSACAO;\n");
  QByteArray saida;
  while (!saida.contains(QByteArray::number(Lancamentos)) && outro.waitForReadyRead(20000)) saida += outro.readAll();
  ASSERT_TRUE(saida.contains(QByteArray::number(Lancamentos))) << saida.toStdString();

  const QString fbk = Arquivo("QUINTAR_20260601.fbk"), log = Arquivo("QUINTAR_20260601_backup.txt");
  TOperacaoSalvora op;
  QStringList vistas;
  op.Linha = [&](const QString& l) { vistas << l; };
  const TResultadoSalvora r = op.Backup(Pedido(base_, fbk, log));
  outro.write("commit; quit;\n");
  outro.closeWriteChannel();
  outro.waitForFinished(20000);
  ASSERT_TRUE(r.Ok) << r.Mensagem.toStdString();
  EXPECT_TRUE(QFileInfo(fbk).size() > 0);
  EXPECT_FALSE(QFileInfo::exists(TOperacaoSalvora::ArquivoTemporarioBackup(fbk)));
  const QStringList gravadas = LinhasDe(log);
  ASSERT_GE(gravadas.size(), 4);
  EXPECT_TRUE(gravadas.first().startsWith("Backup iniciado em "));
  EXPECT_TRUE(gravadas.last().startsWith("Backup concluído em "));
  EXPECT_TRUE(vistas.join('\n').contains("writing data for table TRANSACAO")) << "progress lines reach the caller";
  // The whole book: its owner's only.
  EXPECT_EQ(0600u, Modo(fbk));
  EXPECT_EQ(0600u, Modo(log));

  const QString restaurada = Arquivo("Restaurada/QUINTAR_20260601.fdb");
  QDir().mkpath(QFileInfo(restaurada).path());
  TOperacaoSalvora rest;
  bool perguntou = false;
  rest.ConfirmaSubstituicao = [&](const QString&) { return perguntou = true; };
  TPedidoSalvora p = Pedido(restaurada, fbk, Arquivo("Restaurada/QUINTAR_20260601_restore.txt"));
  p.Pagina = 16384;
  const TResultadoSalvora rr = rest.Restore(p);
  ASSERT_TRUE(rr.Ok) << rr.Mensagem.toStdString();
  EXPECT_FALSE(perguntou) << "a new file needs no question";
  EXPECT_EQ(original, Resume(Local(restaurada)));
  EXPECT_EQ(original, Resume(Local(base_)));
  EXPECT_EQ(Lancamentos, TOperacaoSalvora::ContagensRestore(rest.LinhasLog()).value("TRANSACAO"));
  EXPECT_FALSE(QFileInfo::exists(TOperacaoSalvora::BaseTemporariaRestore(restaurada)));
  EXPECT_EQ(0600u, Modo(restaurada));
  EXPECT_EQ(0600u, Modo(Arquivo("Restaurada/QUINTAR_20260601_restore.txt")));
}

TEST_F(OperacaoSalvoraTest, RestoreOverAnExistingDatabaseReplacesItOnlyWhenTheUserAgrees) {
  const QString fbk = BackupBom();
  const ResumoBase original = Resume(Local(base_));
  const QString alvo = Arquivo("ALVO.FDB");
  // The target holds a different book: one posting less.
  ASSERT_TRUE(QFile::copy(base_, alvo));
  {
    TfxDAC dac(Local(alvo));
    dac.ComandoExecute("delete from TRANSACAO where NU_TRANSACAO = 1", FbTipoTransacao::Atualizacao);
    dac.UpdateTransaction().Commit();
  }
  const ResumoBase antes = Resume(Local(alvo));
  ASSERT_NE(original, antes);

  for (const bool aceita : {false, true}) {
    SCOPED_TRACE(aceita ? "accepted" : "refused");
    TOperacaoSalvora op;
    QString perguntada;
    op.ConfirmaSubstituicao = [&](const QString& b) {
      perguntada = b;
      return aceita;
    };
    const TResultadoSalvora r = op.Restore(Pedido(alvo, fbk, Arquivo("alvo_restore.txt")));
    EXPECT_EQ(alvo, perguntada);
    EXPECT_EQ(aceita, r.Ok) << r.Mensagem.toStdString();
    EXPECT_EQ(aceita ? original : antes, Resume(Local(alvo)));
    EXPECT_FALSE(QFileInfo::exists(TOperacaoSalvora::BaseTemporariaRestore(alvo)));
    if (!aceita) EXPECT_TRUE(r.Mensagem.contains("não foi substituída")) << r.Mensagem.toStdString();
  }
}

// Each fault leaves the database and the last good backup untouched, ends
// the log with an error line and says why.
TEST_F(OperacaoSalvoraTest, FaultsLeaveTheDatabaseAndTheLastGoodBackupUntouched) {
  const QString fbk = BackupBom();
  const QByteArray bomHash = Hash(fbk);
  const qint64 tamanhoBom = QFileInfo(fbk).size();
  const ResumoBase original = Resume(Local(base_));

  // A copy of the backup cut in half, as a copy interrupted on its way.
  const QString truncado = Arquivo("truncado.fbk");
  ASSERT_TRUE(QFile::copy(fbk, truncado));
  ASSERT_TRUE(QFile::resize(truncado, tamanhoBom / 2));
  // A file that is no backup at all.
  const QString lixo = Arquivo("lixo.fbk");
  Escreve(lixo, QByteArray(300000, 'x'));
  // A backup of a database without its version record.
  const QString semVersao = Arquivo("SEMVERSAO.FDB"), fbkSemVersao = Arquivo("semversao.fbk");
  ASSERT_TRUE(QFile::copy(base_, semVersao));
  {
    TfxDAC dac(Local(semVersao));
    dac.ComandoExecute("delete from CONTROLE_VERSAO", FbTipoTransacao::Atualizacao);
    dac.UpdateTransaction().Commit();
  }
  ASSERT_TRUE(TOperacaoSalvora().Backup(Pedido(semVersao, fbkSemVersao, Arquivo("sv.txt"))).Ok);

  // A disk with room for the last good backup and half of another.
  struct DiscoPequeno {
    QString pasta;
    bool montado = false;
    DiscoPequeno(const QString& APasta, qint64 ABytes) : pasta(APasta) {
      QDir().mkpath(pasta);
      const QByteArray opcoes = "size=" + QByteArray::number((ABytes + 4095) / 4096 * 4096);
      montado = ::mount("tmpfs", QFile::encodeName(pasta).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                        opcoes.constData()) == 0;
    }
    ~DiscoPequeno() {
      if (montado) ::umount2(QFile::encodeName(pasta).constData(), MNT_DETACH);
    }
  } disco(Arquivo("Cheio"), tamanhoBom + tamanhoBom / 2);
  const QString noDiscoCheio = disco.pasta + "/QUINTAR_bom.fbk";
  if (disco.montado) ASSERT_TRUE(QFile::copy(fbk, noDiscoCheio));

  struct Caso {
    const char* nome;
    bool backup;
    QString arquivo;  // the backup written (a copy of the last good one stands there) or read
    QString base;     // the database read or replaced
    QString motivo;   // part of the message
    std::function<void(TOperacaoSalvora&)> prepara;
  };
  std::vector<Caso> casos{
      {"cancelled", true, fbk, base_, "cancelada",
       [](TOperacaoSalvora& op) { op.Linha = [&op](const QString&) { op.Cancelar = true; }; }},
      {"missing database", true, fbk, Arquivo("NAOEXISTE.FDB"), "NAOEXISTE.FDB", nullptr},
      {"truncated backup", false, truncado, base_, "incompleto", nullptr},
      {"not a backup", false, lixo, base_, "não é um backup", nullptr},
      {"cancelled restore", false, fbk, base_, "cancelada",
       [](TOperacaoSalvora& op) {
         op.Linha = [&op](const QString& l) {
           if (l.contains("restoring data for table TRANSACAO")) op.Cancelar = true;
         };
       }},
      {"missing backup", false, Arquivo("naoexiste.fbk"), base_, "não encontrado", nullptr},
      {"no version record", false, fbkSemVersao, base_, "registro de versão", nullptr},
  };
  // Mounting a small disk takes the superuser; elsewhere that case is left out.
  if (disco.montado) casos.push_back({"disk full", true, noDiscoCheio, base_, "", nullptr});
  else ADD_FAILURE() << "could not mount a small tmpfs: the full-disk case did not run";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TOperacaoSalvora op;
    bool perguntou = false;
    op.ConfirmaSubstituicao = [&](const QString&) { return perguntou = true; };
    if (c.prepara) c.prepara(op);
    const QString log = Arquivo("falha.txt");
    const TResultadoSalvora r =
        c.backup ? op.Backup(Pedido(c.base, c.arquivo, log)) : op.Restore(Pedido(c.base, c.arquivo, log));
    EXPECT_FALSE(r.Ok);
    EXPECT_FALSE(r.Mensagem.trimmed().isEmpty());
    EXPECT_TRUE(r.Mensagem.contains(c.motivo)) << r.Mensagem.toStdString();
    EXPECT_FALSE(perguntou) << "nothing is offered to replace";
    EXPECT_EQ(bomHash, Hash(fbk)) << "the last good backup changed";
    if (c.backup) EXPECT_EQ(bomHash, Hash(c.arquivo)) << "the last good backup changed";
    EXPECT_FALSE(QFileInfo::exists(TOperacaoSalvora::ArquivoTemporarioBackup(c.arquivo)));
    EXPECT_EQ(original, Resume(Local(base_)));
    EXPECT_FALSE(QFileInfo::exists(TOperacaoSalvora::ArquivoTemporarioBackup(fbk)));
    EXPECT_FALSE(QFileInfo::exists(TOperacaoSalvora::BaseTemporariaRestore(base_)));
    const QStringList linhas = LinhasDe(log);
    ASSERT_FALSE(linhas.isEmpty());
    EXPECT_TRUE(linhas.last().startsWith("Erro: ")) << linhas.last().toStdString();
    EXPECT_TRUE(linhas.last().contains(r.Mensagem.section('\n', 0, 0))) << linhas.last().toStdString();
    EXPECT_FALSE(r.Mensagem.contains("registro de versão") && !c.motivo.contains("registro de versão"))
        << "the engine's reason, not a consequence of it: " << r.Mensagem.toStdString();
  }
}

// The engine stops a restore over a file in use only where it checks it
// itself; the swap of the files must ask it too. Whoever holds the target
// keeps working on the same file, and his work stays.
TEST_F(OperacaoSalvoraTest, RestoreRefusesWhileAProgramIsAttachedToTheTargetAndItsWorkStays) {
  const QString fbk = BackupBom();
  const ResumoBase original = Resume(Local(base_));
  const QString alvo = Arquivo("ALVO.FDB");
  const QString esteTeste = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  struct Caso {
    const char* nome;
    bool outroProcesso;   // another program holds the target from the start
    bool duranteRestore;  // a connection opens while the restore runs, before the swap
    QString programa;     // named in the refusal; empty when the restore goes through
  } casos[] = {
      {"another program holds it", true, false, "isql-fb"},
      {"a connection opened during the restore", false, true, esteTeste},
      {"nobody holds it", false, false, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    QFile::remove(alvo);
    ASSERT_TRUE(QFile::copy(base_, alvo));
    QFile::setPermissions(alvo, QFile::ReadOwner | QFile::WriteOwner);
    {
      TfxDAC dac(Local(alvo));
      dac.ComandoExecute("delete from TRANSACAO where NU_TRANSACAO = 1", FbTipoTransacao::Atualizacao);
      dac.UpdateTransaction().Commit();
    }
    const qint64 antes = Resume(Local(alvo)).Linhas.value("TRANSACAO");
    OutroPrograma outro;
    if (c.outroProcesso) {
      ASSERT_TRUE(outro.Abre(alvo)) << outro.Saida().toStdString();
      ASSERT_TRUE(outro.Executa(Lancamento(900001) + " commit;")) << outro.Saida().toStdString();
    }
    std::unique_ptr<FbAttachment> sessao;
    TOperacaoSalvora op;
    op.ConfirmaSubstituicao = [&](const QString&) {
      if (c.duranteRestore) sessao = FbAttachment::Conecta(Local(alvo));
      return true;
    };
    const TResultadoSalvora r = op.Restore(Pedido(alvo, fbk, Arquivo("alvo_restore.txt")));
    EXPECT_FALSE(QFileInfo::exists(TOperacaoSalvora::BaseTemporariaRestore(alvo)));
    if (c.programa.isEmpty()) {
      ASSERT_TRUE(r.Ok) << r.Mensagem.toStdString();
      EXPECT_EQ(original, Resume(Local(alvo)));
      continue;
    }
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Mensagem.contains("está em uso") && r.Mensagem.contains(c.programa)) << r.Mensagem.toStdString();
    EXPECT_TRUE(op.LinhasLog().last().startsWith("Erro: "));
    // The holder goes on with the same file.
    if (c.outroProcesso) {
      ASSERT_TRUE(outro.Executa(Lancamento(900002) + " commit;")) << outro.Saida().toStdString();
      EXPECT_FALSE(outro.Saida().contains("Statement failed")) << outro.Saida().toStdString();
    } else {
      ASSERT_TRUE(sessao);
      FbTransaction t(*sessao, FbTipoTransacao::Atualizacao);
      sessao->Executa(t, Lancamento(900002));
      t.Commit();
      sessao->Desconecta();
    }
    EXPECT_EQ(antes + (c.outroProcesso ? 2 : 1), Resume(Local(alvo)).Linhas.value("TRANSACAO"));
  }
}

// Standard input as a terminal that never answers: the engine's question
// about a backup that ends early must not reach it.
TEST_F(OperacaoSalvoraTest, ADamagedBackupSaysWhyAndTheEngineNeverWaitsOnATerminal) {
  const QString fbk = BackupBom();
  const QString truncado = Arquivo("truncado.fbk");
  ASSERT_TRUE(QFile::copy(fbk, truncado));
  ASSERT_TRUE(QFile::resize(truncado, QFileInfo(fbk).size() / 2));
  int par[2];
  ASSERT_EQ(0, ::pipe(par));
  const int entradaAnterior = ::dup(STDIN_FILENO);
  ::dup2(par[0], STDIN_FILENO);
  ::close(par[0]);
  std::clearerr(stdin);  // an earlier test may have left the stream at its end
  const QString nova = Arquivo("NOVA.FDB");
  auto corrida = std::async(std::launch::async, [&] {
    TOperacaoSalvora op;
    return op.Restore(Pedido(nova, truncado, Arquivo("nova_restore.txt")));
  });
  const bool terminou = corrida.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  ::close(par[1]);  // an engine still waiting reads the end and goes on
  const TResultadoSalvora r = corrida.get();
  ::dup2(entradaAnterior, STDIN_FILENO);
  ::close(entradaAnterior);
  ASSERT_TRUE(terminou) << "the restore waited on standard input";
  EXPECT_FALSE(r.Ok);
  EXPECT_TRUE(r.Mensagem.startsWith("O restore não foi concluído: o arquivo de backup está incompleto"))
      << r.Mensagem.toStdString();
  EXPECT_FALSE(QFileInfo::exists(nova));
  EXPECT_FALSE(QFileInfo::exists(TOperacaoSalvora::BaseTemporariaRestore(nova)));
}

// Old backups go only after a new one was written and checked, and only
// those named as the backups of the same database.
TEST_F(OperacaoSalvoraTest, KeepsTheNewestBackupsAndRemovesOlderOnesOnlyAfterAVerifiedBackup) {
  const QStringList antigos{"QUINTAR_20250101.fbk", "QUINTAR_20250102_080000.fbk", "QUINTAR_20250102_170000.fbk",
                            "QUINTAR_20250103_090000.fbk"};
  const QStringList alheios{"QUINTAR_escolhido.fbk", "OUTRA_20240101_000000.fbk", "QUINTAR_20240101_000000.txt"};
  const QString novo = NomesBackup(base_, "PASTA", QDateTime(QDate(2026, 6, 1), QTime(10, 0))).Arquivo.mid(6);
  struct Caso {
    const char* nome;
    bool baseExiste;
    int manter;
    QStringList removidos;
  } casos[] = {
      {"failed backup", false, 1, {}},
      {"keep 3", true, 3, {"QUINTAR_20250101.fbk", "QUINTAR_20250102_080000.fbk"}},
      {"keep all", true, 0, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const QString pasta = Arquivo(c.nome);
    QDir().mkpath(pasta);
    for (const QString& n : antigos + alheios) {
      Escreve(pasta + "/" + n, "antigo");
      if (n.endsWith(".fbk")) Escreve(LogDoBackup(pasta + "/" + n), "log");
    }
    TPedidoSalvora p = Pedido(c.baseExiste ? base_ : Arquivo("NAOEXISTE.FDB"), pasta + "/" + novo,
                              LogDoBackup(pasta + "/" + novo));
    p.Manter = c.manter;
    TOperacaoSalvora op;
    const TResultadoSalvora r = op.Backup(p);
    EXPECT_EQ(c.baseExiste, r.Ok) << r.Mensagem.toStdString();
    EXPECT_EQ(c.baseExiste, QFileInfo::exists(p.Arquivo));
    for (const QString& n : antigos + alheios) {
      const bool removido = c.removidos.contains(n);
      EXPECT_EQ(!removido, QFileInfo::exists(pasta + "/" + n)) << n.toStdString();
      if (n.endsWith(".fbk"))
        EXPECT_EQ(!removido, QFileInfo::exists(LogDoBackup(pasta + "/" + n))) << n.toStdString();
    }
  }
}

TEST(ConferenciaBackupTest, TakesABackupOnlyWhenItsFileHasWhatTheEngineWrote) {
  QTemporaryDir dir;
  const QString arquivo = dir.filePath("b.fbk");
  Escreve(arquivo, QByteArray(2048, 'b'));
  struct Caso {
    const char* nome;
    QStringList saida;
    bool aceito;
  } casos[] = {
      {"complete", {"gbak:writing names mapping", "gbak:closing file, committing, and finishing. 2048 bytes written"}, true},
      {"no end line", {"gbak:writing data for table TRANSACAO", "gbak:   20000 records written"}, false},
      {"other size", {"gbak:closing file, committing, and finishing. 4096 bytes written"}, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(c.aceito, TOperacaoSalvora::FalhaConferenciaBackup(c.saida, arquivo).isEmpty());
  }
}

TEST(ContagensRestoreTest, ReadsTheRowsOfEachTableFromTheVerboseOutput) {
  const QStringList saida{"restoring table TRANSACAO", "restoring data for table TRANSACAO",
                          "gbak:   10000 records restored", "gbak:   20000 records restored",
                          "gbak:   20417 records restored", "gbak:    restoring index PK_TRANSACAO",
                          "gbak:restoring data for table CAIXA", "gbak:   0 records restored",
                          "restoring data for table PESSOA", "restoring privilege for user SYSDBA"};
  const QMap<QString, qint64> c = TOperacaoSalvora::ContagensRestore(saida);
  EXPECT_EQ(20417, c.value("TRANSACAO")) << "the progress lines of a long table end with its total";
  EXPECT_TRUE(c.contains("CAIXA"));
  EXPECT_EQ(0, c.value("CAIXA", -1));
  EXPECT_FALSE(c.contains("PESSOA")) << "a table without its count line is not guessed";
}

}  // namespace
