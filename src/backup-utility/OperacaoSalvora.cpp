#include "backup-utility/OperacaoSalvora.h"

#include "backup-utility/ConfiguracaoSalvora.h"
#include "data/FbClient.h"
#include "data/TfxDAC.h"
#include "framework/ktFuncs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <ibase.h>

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

// The service or the database could not be reached: said as the
// connection's own message.
bool ErroDeConexao(const FbError& AErro) {
  return AErro.Contem(FbCodigo::LoginInvalido) || AErro.Contem(FbCodigo::ConexaoRejeitada) ||
         AErro.Contem(FbCodigo::FalhaRede) || AErro.Contem(FbCodigo::BaseIndisponivel);
}

// A file the engine does not take for a database: no program can be
// attached to it.
bool NaoEhBase(const FbError& AErro) {
  return AErro.Contem(isc_bad_db_format) || AErro.Contem(isc_wrong_ods);
}

QString MensagemBaseEmUso(const QString& ABase, const QList<TAnexoBase>& AAnexos) {
  if (AAnexos.isEmpty())
    return QStringLiteral("A base %1 está em uso por outro programa e não foi substituída. Feche-o e execute o "
                          "restore de novo.")
        .arg(Nativo(ABase));
  QStringList programas;
  for (const TAnexoBase& a : AAnexos) programas << QStringLiteral("- ") + a.Descricao();
  return QStringLiteral("A base %1 está em uso e não foi substituída. Feche estes programas e execute o restore "
                        "de novo:\n%2")
      .arg(Nativo(ABase), programas.join(QLatin1Char('\n')));
}

// The programs attached to the restore's target.
QList<TAnexoBase> AnexosAlvo(const TConexaoServico& AConexao, const QString& ABase) {
  try {
    return AnexosBase(AConexao, ABase);
  } catch (const FbError& e) {
    if (NaoEhBase(e)) return {};
    if (ErroDeConexao(e)) throw;
    throw Erro(QStringLiteral("A base %1 não pôde ser examinada e não foi substituída: %2")
                   .arg(Nativo(ABase), MensagemFalhaSalvora(e)));
  }
}

void ExigeSemAnexos(const QString& ABase, const QList<TAnexoBase>& AAnexos) {
  if (!AAnexos.isEmpty()) throw Erro(MensagemBaseEmUso(ABase, AAnexos));
}

// The engine's reasons for stopping a restore, in the user's words.
struct MotivoMotor {
  const char* trecho;  // part of the engine's text
  const char* motivo;
};
constexpr const char* kIncompleto = "o arquivo de backup está incompleto: ele termina antes do fim da cópia";
constexpr MotivoMotor kMotivos[] = {
    {"backup incomplete", kIncompleto},
    {"unexpected end of file", kIncompleto},
    {"expected backup description record", "o arquivo não é um backup do Firebird"},
    {"expected backup version", "o arquivo é de uma versão de backup que este Firebird não lê"},
    {"cannot open backup file", "o arquivo de backup não pôde ser aberto"},
    {"i/o error", "houve um erro de leitura ou gravação de arquivo"},
    {"no space", "o disco está cheio"},
    {"expected", "o arquivo de backup está danificado"},
};

// Why a restore stopped, from the engine's message or the service's output;
// empty when the output ends as a complete restore ends.
QString FalhaRestore(const QStringList& ASaida, const QString& AErroMotor) {
  QStringList erros;
  if (!AErroMotor.trimmed().isEmpty()) erros << AErroMotor.simplified();
  bool completo = false;
  for (const QString& l : ASaida) {
    QString t = l.trimmed();
    if (t.startsWith(QLatin1String("gbak:"))) t = t.mid(5).trimmed();
    if (t.startsWith(QLatin1String("finishing, closing, and going home"))) completo = true;
    if (t.startsWith(QLatin1String("ERROR:"), Qt::CaseInsensitive)) erros << t.mid(6).trimmed();
  }
  if (erros.isEmpty()) {
    if (completo) return {};
    // The service ends without a word when the backup file ended early (the
    // engine says "Backup incomplete" only on the process's console): say
    // so, and where it stopped.
    const QString motivo = QString::fromUtf8(kIncompleto);
    const QString ultima = ASaida.isEmpty() ? QString() : ASaida.last().trimmed();
    return ultima.isEmpty() ? QStringLiteral("O restore não foi concluído: %1.").arg(motivo)
                            : QStringLiteral("O restore não foi concluído: %1 (última etapa: %2).").arg(motivo, ultima);
  }
  const QString texto = erros.join(QLatin1Char(' '));
  QString motivo = QStringLiteral("o Firebird interrompeu o restore antes do fim");
  for (const MotivoMotor& m : kMotivos) {
    if (texto.contains(QLatin1String(m.trecho), Qt::CaseInsensitive)) {
      motivo = QString::fromUtf8(m.motivo);
      break;
    }
  }
  return QStringLiteral("O restore não foi concluído: %1.\nMensagem do Firebird: %2").arg(motivo, texto);
}

QString Citado(const QString& ANome) {
  QString n = ANome;
  n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + n + QLatin1Char('"');
}
}  // namespace

QString MensagemFalhaSalvora(const std::exception& AErro) {
  if (const auto* fb = dynamic_cast<const FbError*>(&AErro)) {
    if (ErroDeConexao(*fb)) return MensagemErroConexao(*fb);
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
    QStringList saida;
    BackupServico(APedido.Conexao, APedido.Base, temporario,
                  [this, &saida](const QString& l) {
                    saida << l;
                    Adiciona(l);
                  },
                  &Cancelar);
    if (!QFileInfo::exists(temporario))
      throw Erro(QStringLiteral("O arquivo de backup %1 não está acessível neste computador.").arg(Nativo(temporario)));
    SoDoDono(temporario);
    if (const QString falha = FalhaConferenciaBackup(saida, temporario); !falha.isEmpty()) throw Erro(falha);
    Adiciona(QStringLiteral("Backup conferido: o arquivo tem os %1 bytes que o Firebird gravou.")
                 .arg(QFileInfo(temporario).size()));
    if (!Renomeia(temporario, APedido.Arquivo))
      throw Erro(QStringLiteral("O backup não pôde ser gravado como %1.").arg(Nativo(APedido.Arquivo)));
    RemoveBackupsAntigos(APedido);
  } catch (const std::exception& e) {
    erro = MensagemFalhaSalvora(e);
    RemoveApos(temporario, dynamic_cast<const ErroCancelado*>(&e) != nullptr);
  }
  return Conclui(QStringLiteral("Backup"), APedido.Log, erro);
}

QString TOperacaoSalvora::FalhaConferenciaBackup(const QStringList& ASaida, const QString& AArquivo) {
  static const QRegularExpression fim(QStringLiteral("closing file, committing, and finishing\\.\\s*(\\d+) bytes written"));
  qint64 gravados = -1;
  for (const QString& l : ASaida)
    if (const auto m = fim.match(l); m.hasMatch()) gravados = m.captured(1).toLongLong();
  if (gravados < 0)
    return QStringLiteral("O Firebird não informou o fim do backup; o arquivo não foi aceito como cópia completa.");
  const qint64 tamanho = QFileInfo(AArquivo).size();
  if (tamanho != gravados)
    return QStringLiteral("O arquivo de backup tem %1 bytes, e o Firebird gravou %2; ele não foi aceito.")
        .arg(tamanho)
        .arg(gravados);
  return {};
}

void TOperacaoSalvora::RemoveBackupsAntigos(const TPedidoSalvora& APedido) {
  if (APedido.Manter <= 0 || !NomeDeBackupDaBase(APedido.Arquivo, APedido.Base)) return;
  const QStringList backups = BackupsDaBase(APedido.Base, QFileInfo(APedido.Arquivo).path());
  for (qsizetype i = APedido.Manter; i < backups.size(); ++i) {
    const QString& antigo = backups.at(i);
    if (QFileInfo(antigo) == QFileInfo(APedido.Arquivo)) continue;
    if (!QFile::remove(antigo)) {
      Adiciona(QStringLiteral("Aviso: o backup antigo %1 não pôde ser removido.").arg(Nativo(antigo)));
      continue;
    }
    QFile::remove(LogDoBackup(antigo));
    Adiciona(QStringLiteral("Backup antigo removido (são mantidos os %1 mais novos): %2")
                 .arg(APedido.Manter)
                 .arg(Nativo(antigo)));
  }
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
  std::unique_ptr<FbAttachment> att;
  try {
    att = FbAttachment::Conecta(APedido.Conexao.ParametrosBase(ABase));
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

void TOperacaoSalvora::SubstituiBase(const TPedidoSalvora& APedido, const QString& ANova) {
  // The engine's own check: a database is shut down only when no one is
  // attached, and while it is shut down no one can attach. Only then is the
  // file replaced.
  bool desligada = false;
  try {
    DesligaBaseSemAnexos(APedido.Conexao, APedido.Base);
    desligada = true;
  } catch (const FbError& e) {
    if (!NaoEhBase(e)) {
      QList<TAnexoBase> anexos;
      try {
        anexos = AnexosBase(APedido.Conexao, APedido.Base);
      } catch (const std::exception&) {
      }
      if (e.Contem(isc_shutfail) || !anexos.isEmpty()) throw Erro(MensagemBaseEmUso(APedido.Base, anexos));
      throw Erro(QStringLiteral("A base %1 não foi substituída: %2").arg(Nativo(APedido.Base), MensagemFalhaSalvora(e)));
    }
  }
  if (desligada)
    Adiciona(QStringLiteral("Nenhum programa usa a base %1: ela foi fechada para a substituição.").arg(Nativo(APedido.Base)));
  if (!Renomeia(ANova, APedido.Base)) {
    const QString erro = QStringLiteral("A base restaurada não pôde ser gravada como %1.").arg(Nativo(APedido.Base));
    if (desligada) {
      try {
        ReligaBase(APedido.Conexao, APedido.Base);
      } catch (const std::exception& e) {
        throw Erro(erro + QStringLiteral(" A base existente ficou fechada: %1").arg(MensagemFalhaSalvora(e)));
      }
    }
    throw Erro(erro);
  }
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
    // A database in use is refused before the long run, and again, by the
    // engine itself, at the moment of the swap.
    if (QFileInfo::exists(APedido.Base)) ExigeSemAnexos(APedido.Base, AnexosAlvo(APedido.Conexao, APedido.Base));
    QFile::remove(nova);  // left by an interrupted run
    QStringList saida;
    try {
      RestoreServico(APedido.Conexao, APedido.Arquivo, nova, APedido.Pagina,
                     [this, &saida](const QString& l) {
                       saida << l;
                       Adiciona(l);
                     },
                     &Cancelar);
    } catch (const FbError& e) {
      if (ErroDeConexao(e)) throw;
      throw Erro(FalhaRestore(saida, e.Mensagem()));
    }
    if (Cancelar.load()) throw ErroCancelado();
    // The service may end without an error status although it stopped early
    // (a backup file cut short): only a complete output counts.
    if (const QString falha = FalhaRestore(saida, QString()); !falha.isEmpty()) throw Erro(falha);
    ConfereRestaurada(APedido, nova);
    Adiciona(QStringLiteral("Base restaurada conferida: versão e número de registros de cada tabela."));
    if (!QFileInfo::exists(nova))
      throw Erro(QStringLiteral("A base restaurada %1 não está acessível neste computador.").arg(Nativo(nova)));
    SoDoDono(nova);
    if (QFileInfo::exists(APedido.Base)) {
      if (!(ConfirmaSubstituicao && ConfirmaSubstituicao(APedido.Base)))
        throw Erro(QStringLiteral("A base %1 já existe e não foi substituída.").arg(Nativo(APedido.Base)));
      SubstituiBase(APedido, nova);
    } else if (!Renomeia(nova, APedido.Base)) {
      throw Erro(QStringLiteral("A base restaurada não pôde ser gravada como %1.").arg(Nativo(APedido.Base)));
    }
  } catch (const std::exception& e) {
    erro = MensagemFalhaSalvora(e);
    RemoveApos(nova, dynamic_cast<const ErroCancelado*>(&e) != nullptr);
  }
  return Conclui(QStringLiteral("Restore"), APedido.Log, erro);
}
