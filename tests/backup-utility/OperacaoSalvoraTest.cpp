// Backup and restore on the embedded engine: a backup while another process
// holds the database open, a restore equal to the original, and the faults
// that must leave the database and the last good backup as they were.
#include "BaseSalvoraTeste.h"

#include "backup-utility/OperacaoSalvora.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <sys/mount.h>
#include <sys/stat.h>

#include <functional>
#include <vector>

namespace {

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
      {"truncated backup", false, truncado, base_, "", nullptr},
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
