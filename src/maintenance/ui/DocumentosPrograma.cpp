/*
 * Locates and reads the shipped HTML documents and builds the version texts, taking folders from
 * the global settings G() and versions from VersionInfo, the library list and a Firebird
 * connection.
 */
#include "maintenance/ui/DocumentosPrograma.h"

#include "data/TfxDAC.h"
#include "data/VersaoBanco.h"
#include "framework/Erro.h"
#include "framework/ktFuncs.h"
#include "maintenance/InformacoesPrograma.h"
#include "shell/Globais.h"

#include <QFile>
#include <QFileInfo>

QString CaminhoDocumento(const QString& ANome) {
  // An empty folder setting is skipped rather than resolving the name against the current folder.
  for (const QString& pasta : {G().AppFolder, G().ExeFolder}) {
    if (pasta.isEmpty()) continue;
    const QString c = IncluiBarra(pasta) + ANome;
    if (QFileInfo(c).isFile()) return c;
  }
  return QStringLiteral(":/documentos/") + ANome;
}

QString LeDocumento(const QString& ANome) {
  // Registers the docs resource so the ":/documentos/" fallback can be opened.
  Q_INIT_RESOURCE(docs);
  QFile f(CaminhoDocumento(ANome));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

QString VersaoServidorFirebird() {
  try {
    // Opening the connection or reading the version can throw; the message becomes part of the
    // returned text instead of reaching the window.
    TfxDAC dac;
    const QString v = VersaoMotorFirebird(dac);
    return v.isEmpty() ? QStringLiteral("não informada") : v;
  } catch (const std::exception& e) {
    return QStringLiteral("não disponível (%1)").arg(MensagemDe(e));
  }
}

QString VersoesHtml(const QString& AServidorFirebird) {
  const TVersionInfo& v = VersionInfo();
  // Both cells are escaped, so a version text with "<" or "&" cannot break the table.
  auto linha = [](const QString& ANome, const QString& AValor) {
    return QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(ANome.toHtmlEscaped(), AValor.toHtmlEscaped());
  };
  QString h = QStringLiteral("<table cellspacing=\"4\">");
  h += linha(QStringLiteral("Versão"), v.FileVersion);
  h += linha(QStringLiteral("Referência"), v.ProductVersion);
  h += linha(QStringLiteral("Data da versão"), v.ReleaseDate);
  for (const VersaoBiblioteca& b : BibliotecasEmUso()) h += linha(b.Nome, b.Versao);
  h += linha(QStringLiteral("Firebird (servidor)"), AServidorFirebird);
  h += QStringLiteral("</table>");
  return h;
}

QString NomeInstalacao() {
  // RemoveBarra comes first because a path ending in a separator has an empty file name; a folder
  // named "Prog.Teste" then yields "Prog".
  return QFileInfo(RemoveBarra(G().AppFolder)).fileName().section(u'.', 0, 0);
}
