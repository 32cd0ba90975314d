/*
 * Validates preference fields one value at a time, each function trimming the text and returning
 * either an empty string or a Portuguese message quoting the field's label. Nothing is stored
 * here; the folder check only creates a short-lived probe file.
 */
#include "maintenance/ValidacaoPreferencias.h"

#include "framework/Dinheiro.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

QString ValidaPasta(const QString& ACampo, const QString& APasta) {
  const QString p = APasta.trimmed();
  if (p.isEmpty()) return QStringLiteral("O campo \"%1\" deve conter valor!").arg(ACampo);
  const QFileInfo info(p);
  bool ok = info.isAbsolute() && info.isDir();
  if (ok) {
    // Permission bits do not tell everything (read-only mounts, ACLs): try.
    QTemporaryFile teste(QDir(p).filePath(QStringLiteral(".quintarel-teste-XXXXXX")));
    // The XXXXXX is replaced by random characters, and the probe file is removed when teste goes
    // out of scope.
    ok = teste.open();
  }
  if (!ok)
    return QStringLiteral("O campo \"%1\" deve indicar uma pasta existente e com permissão de gravação.").arg(ACampo);
  return {};
}

QString ValidaValor(const QString& ACampo, const QString& ATexto) {
  const std::optional<Dinheiro> v = Dinheiro::Le(ATexto.trimmed());
  // Unreadable text and amounts below zero fail; zero itself is accepted.
  if (!v || *v < Dinheiro::DeCentavos(0)) return QStringLiteral("O campo \"%1\" não contém valor válido!").arg(ACampo);
  return {};
}

QString ValidaEnderecoWeb(const QString& ACampo, const QString& ATexto) {
  const QUrl url(ATexto.trimmed(), QUrl::StrictMode);
  const QString esquema = url.scheme().toLower();
  // Unlike the https check, empty text is an error here, since it gives no scheme or host; spaces
  // inside the address are refused as well.
  if (!url.isValid() || (esquema != QLatin1String("http") && esquema != QLatin1String("https")) ||
      url.host().isEmpty() || ATexto.trimmed().contains(u' '))
    return QStringLiteral("O campo \"%1\" deve conter um endereço válido (http:// ou https://).").arg(ACampo);
  return {};
}

QString ValidaEnderecoHttps(const QString& ACampo, const QString& ATexto) {
  const QString t = ATexto.trimmed();
  if (t.isEmpty()) return {};
  const QUrl url(t, QUrl::StrictMode);
  // Besides the scheme and host, addresses carrying a user name or password are refused.
  if (!url.isValid() || url.scheme().toLower() != QLatin1String("https") || url.host().isEmpty() ||
      t.contains(u' ') || !url.userInfo().isEmpty())
    return QStringLiteral("O campo \"%1\" deve conter um endereço https:// válido, ou ficar vazio para usar o "
                          "endereço padrão.")
        .arg(ACampo);
  return {};
}

QString ValidaArquivoExistente(const QString& ACampo, const QString& ACaminho) {
  const QString t = ACaminho.trimmed();
  if (t.isEmpty()) return {};
  const QFileInfo f(t);
  if (!f.isFile() || !f.isReadable())
    return QStringLiteral("O arquivo \"%1\" do campo \"%2\" não existe ou não pode ser lido.").arg(t, ACampo);
  return {};
}

QString ValidaNomeHost(const QString& ACampo, const QString& ATexto) {
  const QString t = ATexto.trimmed();
  const QUrl url(QStringLiteral("https://") + t, QUrl::StrictMode);
  if (t.isEmpty() || t.contains(QLatin1String("://")) || t.contains(u'/') || t.contains(u'\\') || t.contains(u' ') ||
      !url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
    return QStringLiteral("O campo \"%1\" deve conter o nome de um site, sem \"https://\" (por exemplo, "
                          "www.exemplo.com.br).")
        .arg(ACampo);
  return {};
}
