/*
 * Start-up steps for help files, version changes and the database, each reading the connection
 * settings through LeIni and adjusting the Globais paths or local files. A configured shared help
 * folder refreshes the local HTML manual and PDF, then becomes the help folder.
 * InstalaGanchosBanco wires two hooks that share a readiness flag, so the version check must run
 * before the reference import.
 */
#include "shell/Inicializacao.h"

#include "data/InicioBanco.h"
#include "framework/Mensagens.h"
#include "framework/Preferencias.h"
#include "framework/ktFuncs.h"
#include "shell/Globais.h"
#include "shell/MapaAjuda.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {
const QString kFirebird = QStringLiteral("Firebird");

// The shared HTML manual replaces the local one when the local opening page
// is missing or differs in size from the shared one. A failed copy is ignored.
void CopiaManualHtml(const QString& AOrigem, const QString& ADestino) {
  const QString inicial = QDir::separator() + kPaginaInicialAjuda;
  const qint64 tOrigem = TamanhoArquivo(AOrigem + inicial);
  // Only the opening page's size is compared. A negative size for the shared page ends it, and
  // equal sizes count as up to date even if other pages differ.
  if (tOrigem < 0 || TamanhoArquivo(ADestino + inicial) == tOrigem) return;
  QDirIterator it(AOrigem, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString origem = it.next();
    // Keeps each path relative to the source root, so subfolders are rebuilt under the
    // destination.
    const QString destino = ADestino + origem.mid(AOrigem.size());
    QDir().mkpath(QFileInfo(destino).path());
    // QFile::copy does not overwrite an existing file, so the old one is removed first.
    QFile::remove(destino);
    QFile::copy(origem, destino);
  }
}
}  // namespace

void AplicaAjudaCompartilhada() {
  // Runs only when the build's file description is that fixed value.
  if (VersionInfo().FileDescription != QLatin1String("Quintarel")) return;
  const QString compartilhada = LeIni(G().ConnectionFile, kFirebird, QStringLiteral("Help"));
  if (compartilhada.trimmed().isEmpty()) return;
  const QString pasta = IncluiBarra(compartilhada);
  CopiaManualHtml(pasta + kPastaManualHtml, G().HelpFolder + kPastaManualHtml);
  for (const QString& nome : {QStringLiteral("Quintar.pdf")}) {
    const QString local = G().HelpFolder + nome;
    const QString origem = pasta + nome;
    const qint64 tLocal = TamanhoArquivo(local);
    const qint64 tOrigem = TamanhoArquivo(origem);
    // Copies when the local PDF is missing, or when both exist and their sizes differ. A missing
    // shared file next to a present local one copies nothing.
    if (tLocal < 0 || (tOrigem >= 0 && tLocal != tOrigem)) {
      // A failed copy leaves the local file as it was.
      const QString temp = local + QStringLiteral(".tmp");
      QFile::remove(temp);
      if (QFile::copy(origem, temp)) {
        QFile::remove(local);
        QFile::rename(temp, local);
      }
    }
  }
  G().HelpFolder = pasta;
}

void DefineArquivosAjuda() {
  const QString cliente = G().AppFolder + QStringLiteral("cliente.ini");
  if (QFileInfo::exists(cliente)) {
    // When cliente.ini exists, its HelpDir is taken as read, even if empty. Otherwise the
    // connection file's HelpDir applies only when non-empty.
    G().HelpFolder = LeIni(cliente, QStringLiteral("CurrentVersion"), QStringLiteral("HelpDir"));
  } else {
    const QString dir = LeIni(G().ConnectionFile, kFirebird, QStringLiteral("HelpDir"));
    if (!dir.isEmpty()) G().HelpFolder = dir;
  }
  const QString pasta = IncluiBarra(G().HelpFolder);
  // The help is the HTML manual: its opening page, with one page per topic.
  G().HelpFile = pasta + kPastaManualHtml + QDir::separator() + kPaginaInicialAjuda;
  G().ManualFile = pasta + QStringLiteral("Quintar.pdf");
}

bool LimpezaMudancaVersao() {
  const QString atual = VersionInfo().ProductVersion;
  // Runs once per new version: the version is stored at the end, so a later start with the same
  // version returns false.
  if (Preferencias().VersaoProduto() == atual) return false;
  QFile::remove(G().AppFolder + QStringLiteral("dxPreferences.ini"));
  QFile::remove(G().AppFolder + QStringLiteral("rzPreferences.ini"));
  QStringList perfis;
  if (ListaArquivos(G().ProfilesFolder, QStringLiteral("*.txt"), perfis, true))
    for (const QString& f : perfis) QFile::remove(f);
  Preferencias().DefineVersaoProduto(atual);
  return true;
}

QString CalculaToolsPath(const QString& AAppFolder) {
  // Example: an application folder named Meu.App is cut at its first dot to Meu, so the path ends
  // in \Meu\Tools.
  const QString nome = QFileInfo(RemoveBarra(AAppFolder)).fileName().section(u'.', 0, 0);
  return QStringLiteral("\\Software\\Vornsoft\\") + nome + QStringLiteral("\\Tools");
}

bool ServidorEmbarcado() {
  return LeIni(G().ConnectionFile, kFirebird, QStringLiteral("ServerType")).toLower() == QLatin1String("embedded");
}

TGanchosInicio& GanchosInicio() {
  static TGanchosInicio g;
  return g;
}

void InstalaGanchosBanco() {
  // Whether the imports of this show may run.
  static bool bancoPronto = false;
  GanchosInicio().VerificaVersao = [] {
    // Reset first, so a check that ends before setting the flag leaves the import off.
    bancoPronto = false;
    G().PendingStartupMessage.clear();
    const TResultadoVerificacaoInicial r = VerificaVersaoInicial();
    bancoPronto = r.Pronto;
    if (!r.Pendente.isEmpty()) G().PendingStartupMessage = r.Pendente;
    if (!r.Erro.isEmpty()) MensagemErro(r.Erro);
  };
  GanchosInicio().ImportaReferencias = [] {
    if (!bancoPronto) return;
    const QString erro = ImportaReferenciasIniciais();
    if (!erro.isEmpty()) MensagemErro(erro);
  };
}
