/*
 * Maps the window help-topic numbers to pages of the HTML manual. One table, built on first use,
 * serves all four functions: the page of a topic with the opening page as fallback, whether a
 * topic has a page of its own, the list of such topics, and the full path of a page under a help
 * folder. Several topics share one page, so a page name does not tell which window asked.
 */
#include "shell/MapaAjuda.h"

#include <QDir>
#include <QMap>

namespace {
const QMap<int, QString>& Mapa() {
  // A function-local static, built once on the first call and shared by every later one; QMap
  // keeps the keys sorted whatever order the literal lists them in.
  static const QMap<int, QString> m = {
      {110, QStringLiteral("primeiros-passos.html")},  // professionals
      {112, QStringLiteral("primeiros-passos.html")},  // professional's parameters
      {120, QStringLiteral("primeiros-passos.html")},  // persons
      {170, QStringLiteral("primeiros-passos.html")},  // municipalities
      {172, QStringLiteral("primeiros-passos.html")},  // holidays
      {130, QStringLiteral("plano-de-contas.html")},
      {340, QStringLiteral("plano-de-contas.html")},   // list of accounts
      {180, QStringLiteral("lancamentos.html")},
      {330, QStringLiteral("lancamentos.html")},       // list of transactions
      {185, QStringLiteral("importar-extrato.html")},  // bank statement import
      {190, QStringLiteral("rpas.html")},
      {200, QStringLiteral("rpas.html")},
      {280, QStringLiteral("rpas.html")},              // standard receipt
      {220, QStringLiteral("obrigacoes.html")},
      {230, QStringLiteral("obrigacoes.html")},
      {240, QStringLiteral("obrigacoes.html")},
      {320, QStringLiteral("obrigacoes.html")},        // list of obligations
      {210, QStringLiteral("livro-caixa.html")},
      {390, QStringLiteral("lancamentos.html")},       // integrity check
      {350, QStringLiteral("documentos.html")},        // document centre
      {250, QStringLiteral("guias.html")},             // GPS
      {260, QStringLiteral("guias.html")},             // DARF
      {265, QStringLiteral("carne-leao-web.html")},    // Carnê-Leão Web export
      {270, QStringLiteral("guias.html")},             // SEST/SENAT
      {410, QStringLiteral("resumo-do-ano.html")},     // year's summary and dashboard
      {290, QStringLiteral("guias.html")},             // histories
      {300, QStringLiteral("guias.html")},
      {310, QStringLiteral("guias.html")},
      {140, QStringLiteral("aliquotas.html")},
      {150, QStringLiteral("aliquotas.html")},
      {160, QStringLiteral("aliquotas.html")},
      {400, QStringLiteral("aliquotas.html")},         // import of rates
      {370, QStringLiteral("backup.html")},
      {360, QStringLiteral("preferencias.html")},
      {380, QStringLiteral("preferencias.html")},      // external tools
      {730, QStringLiteral("preferencias.html")},      // general information
      {740, QStringLiteral("preferencias.html")},      // version update
  };
  return m;
}
}  // namespace

// An unknown topic, such as the main window's 10, falls back to kPaginaInicialAjuda rather than to
// an empty name.
QString PaginaAjuda(int AContexto) { return Mapa().value(AContexto, kPaginaInicialAjuda); }

bool TopicoAjudaConhecido(int AContexto) { return Mapa().contains(AContexto); }

// Comes out in ascending order from the QMap, so 130 precedes 170 even though the table lists it
// after 172.
QList<int> TopicosAjuda() { return Mapa().keys(); }

QString ArquivoAjuda(const QString& AHelpFolder, int AContexto) {
  // No separator is added before kPastaManualHtml, so AHelpFolder must end with one: "/opt/h/" and
  // topic 180 give "/opt/h/" + kPastaManualHtml + "/lancamentos.html" on Linux, where
  // QDir::separator() is '/'.
  return AHelpFolder + kPastaManualHtml + QDir::separator() + PaginaAjuda(AContexto);
}
