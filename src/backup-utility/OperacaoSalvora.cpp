#include "backup-utility/OperacaoSalvora.h"

#include "data/FbClient.h"
#include "data/TfxDAC.h"
#include "framework/ktFuncs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

namespace {
bool Renomeia(const QString& AOrigem, const QString& ADestino) {
  // rename(2) replaces the destination in one step: readers see the old file
  // or the new one, never a part of either.
  return std::rename(QFile::encodeName(AOrigem).constData(), QFile::encodeName(ADestino).constData()) == 0;
}

// Removes a file the service was writing. A cancelled service stops on its
// next line of output after it was left, so its file may still appear for a
// moment: it is removed until it stays gone.
void RemoveApos(const QString& AArquivo, bool ACancelado) {
  QFile::remove(AArquivo);
  if (!ACancelado) return;
  QElapsedTimer t;
  t.start();
  qint64 ausente = 0;
  while (t.elapsed() < 10000 && t.elapsed() - ausente < 1500) {
    QThread::msleep(100);
    if (QFile::exists(AArquivo)) {
      QFile::remove(AArquivo);
      ausente = t.elapsed();
    }
  }
}

QString Nativo(const QString& ACaminho) { return QDir::toNativeSeparators(ACaminho); }

// A backup, its log and a restored database hold the whole book: their
// owner's only. A file the server wrote as another user is left to it.
void SoDoDono(const QString& AArquivo) { QFile::setPermissions(AArquivo, QFile::ReadOwner | QFile::WriteOwner); }

QString Citado(const QString& ANome) {
  QString n = ANome;
  n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + n + QLatin1Char('"');
}
}  // namespace

QString MensagemFalhaSalvora(const std::exception& AErro) {
  if (const auto* fb = dynamic_cast<const FbError*>(&AErro)) {
    if (fb->Contem(FbCodigo::LoginInvalido) || fb->Contem(FbCodigo::ConexaoRejeitada) ||
        fb->Contem(FbCodigo::FalhaRede) || fb->Contem(FbCodigo::BaseIndisponivel))
      return MensagemErroConexao(*fb);
    return fb->Mensagem();
  }
  return MensagemDe(AErro);
}

QString TOperacaoSalvora::ArquivoTemporarioBackup(const QString& AArquivo) {
  return AArquivo + QStringLiteral(".parcial");
}

QString TOperacaoSalvora::BaseTemporariaRestore(const QString& ABase) {
  return ABase + QStringLiteral(".restaurando");
}

void TOperacaoSalvora::Adiciona(const QString& ALinha) {
  prvLog << ALinha;
  if (Linha) Linha(ALinha);
}

TResultadoSalvora TOperacaoSalvora::Conclui(const QString& AOperacao, const QString& AArquivoLog,
                                            const QString& AErro) {
  TResultadoSalvora r;
  r.Ok = AErro.isEmpty();
  if (r.Ok) {
    Adiciona(QStringLiteral("%1 concluído em %2!").arg(AOperacao, Hoje()));
  } else {
    r.Mensagem = AErro;
    // One line, so that the log's last line is the error however long the
    // engine's message.
    QString linha = AErro;
    linha.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    Adiciona(QStringLiteral("Erro: %1 não concluído em %2! %3").arg(AOperacao, Hoje(), linha.simplified()));
  }
  if (QFileInfo::exists(AArquivoLog)) SoDoDono(AArquivoLog);  // the replacement keeps the mode
  const bool gravado = GravaArquivoAtomico(AArquivoLog, (prvLog.join(QLatin1Char('\n')) + u'\n').toUtf8(), 0600);
  if (!gravado) {
    const QString aviso = QStringLiteral("O log não pôde ser gravado em %1.").arg(Nativo(AArquivoLog));
    r.Mensagem = r.Mensagem.isEmpty() ? aviso : r.Mensagem + QLatin1Char('\n') + aviso;
  }
  return r;
}

TResultadoSalvora TOperacaoSalvora::Backup(const TPedidoSalvora& APedido) {
  prvLog.clear();
  Adiciona(QStringLiteral("Backup iniciado em %1!").arg(Hoje()));
  Adiciona(Nativo(APedido.Arquivo));
  Adiciona(QString());
  const QString temporario = ArquivoTemporarioBackup(APedido.Arquivo);
  QString erro;
  try {
    QFile::remove(temporario);  // left by an interrupted run
    BackupServico(APedido.Conexao, APedido.Base, temporario, [this](const QString& l) { Adiciona(l); }, &Cancelar);
    if (!QFileInfo::exists(temporario))
      throw Erro(QStringLiteral("O arquivo de backup %1 não está acessível neste computador.").arg(Nativo(temporario)));
    SoDoDono(temporario);
    if (!Renomeia(temporario, APedido.Arquivo))
      throw Erro(QStringLiteral("O backup não pôde ser gravado como %1.").arg(Nativo(APedido.Arquivo)));
  } catch (const std::exception& e) {
    erro = MensagemFalhaSalvora(e);
    RemoveApos(temporario, dynamic_cast<const ErroCancelado*>(&e) != nullptr);
  }
  return Conclui(QStringLiteral("Backup"), APedido.Log, erro);
}

QMap<QString, qint64> TOperacaoSalvora::ContagensRestore(const QStringList& ALinhas) {
  static const QRegularExpression tabela(QStringLiteral("restoring data for table (.+)$"));
  static const QRegularExpression registros(QStringLiteral("^(?:gbak:)?\\s*(\\d+) records restored"));
  QMap<QString, qint64> contagens;
  QString atual;
  for (const QString& l : ALinhas) {
    if (const auto m = tabela.match(l); m.hasMatch()) {
      atual = m.captured(1).trimmed();
    } else if (const auto r = registros.match(l); r.hasMatch() && !atual.isEmpty()) {
      // A long table reports every ten thousand rows; its last line is the
      // total.
      contagens[atual] = r.captured(1).toLongLong();
    }
  }
  return contagens;
}

void TOperacaoSalvora::ConfereRestaurada(const TPedidoSalvora& APedido, const QString& ABase) {
  const QMap<QString, qint64> esperadas = ContagensRestore(prvLog);
  FbParametrosConexao p;
  p.Database = ABase;
  if (APedido.Conexao.Tcp()) {
    p.Server = APedido.Conexao.Server.trimmed();
    p.Port = APedido.Conexao.Port.trimmed();
  }
  p.User = APedido.Conexao.User;
  p.Password = APedido.Conexao.Password;
  std::unique_ptr<FbAttachment> att;
  try {
    att = FbAttachment::Conecta(p);
  } catch (const FbError& e) {
    throw Erro(QStringLiteral("A base restaurada não abre: %1").arg(e.Mensagem()));
  }
  FbTransaction t(*att, FbTipoTransacao::Leitura);
  try {
    FbResultSet v = att->Abre(t, QStringLiteral("select count(*) from CONTROLE_VERSAO where ID = 1"));
    if (!v.Next() || v.Valor(0).toLongLong() != 1) throw Erro(QString());
  } catch (const std::exception&) {
    throw Erro(QStringLiteral("A base restaurada não tem o registro de versão."));
  }
  QStringList tabelas;
  {
    FbResultSet rs = att->Abre(t, QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS "
                                                 "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is null"));
    while (rs.Next()) tabelas << rs.Valor(0).toString();
  }
  for (auto it = esperadas.constBegin(); it != esperadas.constEnd(); ++it) {
    if (!tabelas.contains(it.key()))
      throw Erro(QStringLiteral("A tabela %1 do backup não está na base restaurada.").arg(it.key()));
  }
  for (const QString& tabela : tabelas) {
    // The name comes from the restored database's own catalogue.
    FbResultSet rs = att->Abre(t, QStringLiteral("select count(*) from %1").arg(Citado(tabela)));
    const qint64 n = rs.Next() ? rs.Valor(0).toLongLong() : -1;
    const qint64 esperado = esperadas.value(tabela, 0);
    if (n != esperado)
      throw Erro(QStringLiteral("A tabela %1 tem %2 registros na base restaurada e %3 no backup.")
                     .arg(tabela)
                     .arg(n)
                     .arg(esperado));
  }
  t.Commit();
  att->Desconecta();
}

TResultadoSalvora TOperacaoSalvora::Restore(const TPedidoSalvora& APedido) {
  prvLog.clear();
  Adiciona(QStringLiteral("Restore iniciado em %1!").arg(Hoje()));
  Adiciona(Nativo(APedido.Base));
  Adiciona(QString());
  const QString nova = BaseTemporariaRestore(APedido.Base);
  QString erro;
  try {
    if (!APedido.Conexao.Tcp() && !QFileInfo(APedido.Arquivo).isFile())
      throw Erro(QStringLiteral("Arquivo de backup não encontrado: %1").arg(Nativo(APedido.Arquivo)));
    QFile::remove(nova);  // left by an interrupted run
    RestoreServico(APedido.Conexao, APedido.Arquivo, nova, APedido.Pagina,
                   [this](const QString& l) { Adiciona(l); }, &Cancelar);
    if (Cancelar.load()) throw ErroCancelado();
    ConfereRestaurada(APedido, nova);
    Adiciona(QStringLiteral("Base restaurada conferida: versão e número de registros de cada tabela."));
    if (!QFileInfo::exists(nova))
      throw Erro(QStringLiteral("A base restaurada %1 não está acessível neste computador.").arg(Nativo(nova)));
    if (QFileInfo::exists(APedido.Base) && !(ConfirmaSubstituicao && ConfirmaSubstituicao(APedido.Base)))
      throw Erro(QStringLiteral("A base %1 já existe e não foi substituída.").arg(Nativo(APedido.Base)));
    SoDoDono(nova);
    if (!Renomeia(nova, APedido.Base))
      throw Erro(QStringLiteral("A base restaurada não pôde ser gravada como %1.").arg(Nativo(APedido.Base)));
  } catch (const std::exception& e) {
    erro = MensagemFalhaSalvora(e);
    RemoveApos(nova, dynamic_cast<const ErroCancelado*>(&e) != nullptr);
  }
  return Conclui(QStringLiteral("Restore"), APedido.Log, erro);
}
