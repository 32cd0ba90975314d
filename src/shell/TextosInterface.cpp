/*
 * Gives Qt's standard dialogs and window menus Portuguese texts without a translation file. The
 * translator answers from a fixed table keyed by the English source text. InstalaTextosPadrao
 * attaches one instance to the running application, and Qt asks it before any translator installed
 * earlier.
 */
#include "shell/TextosInterface.h"

#include <QCoreApplication>
#include <QHash>

QString TTradutorPadrao::translate(const char* AContexto, const char* ATexto, const char*, int) const {
  // Built once, on the first lookup. Some entries add an accelerator that the source lacks ("Yes"
  // becomes "&Sim"), while "&OK" loses its own.
  static const QHash<QString, QString> textos = {
      {QStringLiteral("&Yes"), QStringLiteral("&Sim")},
      {QStringLiteral("&No"), QStringLiteral("&Não")},
      {QStringLiteral("Yes"), QStringLiteral("&Sim")},
      {QStringLiteral("No"), QStringLiteral("&Não")},
      {QStringLiteral("OK"), QStringLiteral("OK")},
      {QStringLiteral("&OK"), QStringLiteral("OK")},
      {QStringLiteral("Cancel"), QStringLiteral("Cancelar")},
      {QStringLiteral("&Cancel"), QStringLiteral("Cancelar")},
      {QStringLiteral("Help"), QStringLiteral("&Ajuda")},
      {QStringLiteral("&Help"), QStringLiteral("&Ajuda")},
      {QStringLiteral("Close"), QStringLiteral("&Fechar")},
      {QStringLiteral("&Close"), QStringLiteral("&Fechar")},
      {QStringLiteral("Abort"), QStringLiteral("&Abortar")},
      {QStringLiteral("Retry"), QStringLiteral("&Repetir")},
      {QStringLiteral("Ignore"), QStringLiteral("&Ignorar")},
      {QStringLiteral("Yes to &All"), QStringLiteral("Sim para &Todos")},
      {QStringLiteral("N&o to All"), QStringLiteral("N&ão para Todos")},
      {QStringLiteral("Save"), QStringLiteral("Salvar")},
      {QStringLiteral("&Save"), QStringLiteral("Salvar")},
      {QStringLiteral("Open"), QStringLiteral("Abrir")},
      {QStringLiteral("&Open"), QStringLiteral("Abrir")},
      {QStringLiteral("Apply"), QStringLiteral("Aplicar")},
      {QStringLiteral("Reset"), QStringLiteral("Redefinir")},
      {QStringLiteral("Discard"), QStringLiteral("Descartar")},
      {QStringLiteral("Don't Save"), QStringLiteral("Não salvar")},
      {QStringLiteral("Restore Defaults"), QStringLiteral("Restaurar padrões")},
      {QStringLiteral("Save All"), QStringLiteral("Salvar todos")},
      {QStringLiteral("&Restore"), QStringLiteral("&Restaurar")},
      {QStringLiteral("&Move"), QStringLiteral("&Mover")},
      {QStringLiteral("&Size"), QStringLiteral("&Tamanho")},
      {QStringLiteral("Mi&nimize"), QStringLiteral("Mi&nimizar")},
      {QStringLiteral("Ma&ximize"), QStringLiteral("Ma&ximizar")},
      {QStringLiteral("Stay on &Top"), QStringLiteral("Sempre &visível")},
      {QStringLiteral("Show Details..."), QStringLiteral("Mostrar detalhes...")},
      {QStringLiteral("Hide Details..."), QStringLiteral("Ocultar detalhes...")},
  };
  // The context is ignored, so the same English text gets the same Portuguese one in every dialog
  // class.
  Q_UNUSED(AContexto);
  const auto it = textos.constFind(QString::fromUtf8(ATexto));
  // A null QString means no translation here: Qt then asks the next translator and, if none
  // answers, shows the source text.
  return it == textos.constEnd() ? QString() : it.value();
}

void InstalaTextosPadrao() {
  static TTradutorPadrao* tradutor = nullptr;
  // The static pointer stops a second call from installing a duplicate; with no application
  // instance nothing is installed, and a later call can still do it.
  if (tradutor || !QCoreApplication::instance()) return;
  // Parented to the application object, which deletes it when it is destroyed.
  tradutor = new TTradutorPadrao(QCoreApplication::instance());
  QCoreApplication::installTranslator(tradutor);
}
