#include "backup-utility/ValidacaoLog.h"

#include "framework/ktFuncs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool LinhaDeErro(const QString& ALinha) { return ALinha.contains(QLatin1String("erro"), Qt::CaseInsensitive); }

TValidacaoLog ValidaLog(const QString& AArquivo) {
  QFile f(AArquivo);
  if (QFileInfo(AArquivo).isDir() || !f.open(QIODevice::ReadOnly))
    throw ErroArquivo(QStringLiteral("Não foi possível ler o arquivo de log %1: %2")
                          .arg(QDir::toNativeSeparators(AArquivo), f.errorString()));
  const QByteArray dados = f.readAll();
  if (f.error() != QFileDevice::NoError)
    throw ErroArquivo(QStringLiteral("Não foi possível ler o arquivo de log %1: %2")
                          .arg(QDir::toNativeSeparators(AArquivo), f.errorString()));
  TValidacaoLog v;
  if (dados.isEmpty()) return v;
  QString texto = QString::fromUtf8(dados);
  texto.remove(QLatin1Char('\r'));
  if (texto.endsWith(QLatin1Char('\n'))) texto.chop(1);
  v.Linhas = texto.split(QLatin1Char('\n'));
  for (int i = 0; i < v.Linhas.size(); ++i)
    if (LinhaDeErro(v.Linhas[i])) v.LinhasErro << i;
  return v;
}
