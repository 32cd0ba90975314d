/*
 * Runs the program update as a chain of background steps: btnVerificarClick reads the published
 * version, Baixa downloads and checks the package, Instala installs it and Reinicia restarts. Each
 * step runs through EmSegundoPlano and continues on the window's thread, ending in Termina, which
 * frees the buttons and emits Concluido. FabricaContexto, Transfere, FechaCopias,
 * ExecutaInstalador and Reinicia are replaceable function members. prvOcupado marks a running
 * chain and prvCancelar is the cancel flag shared with the transfers.
 */
#include "maintenance/ui/TfAtualizarVersao.h"

#include "framework/Mensagens.h"
#include "framework/Preferencias.h"
#include "framework/ktFuncs.h"
#include "maintenance/CanalInstalacao.h"
#include "shell/Globais.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace {
const QString kAcessoDesabilitado = QStringLiteral(
    "Acesso à Internet desabilitado!\r\nEntre na opção \"Ferramentas | Preferências\".\r\nNa aba \"Operacional\", "
    "procure pelo grupo de opções  \"Internet\".\r\nDesmarque a opção \"Desabilitar Acesso\"");
// Caps on bytes accepted: 64 KB for the published version file, 1 GB for the package.
constexpr qint64 kLimiteArquivoVersao = 64 * 1024;
constexpr qint64 kLimitePacote = 1024LL * 1024 * 1024;
}  // namespace

TfAtualizarVersao::TfAtualizarVersao(QWidget* AParent) : TfzForm(AParent) {
  setObjectName(QStringLiteral("fAtualizarVersao"));
  // Built anew on each check from the running program's description, product version and temporary
  // folder; it may throw, and btnVerificarClick turns that into an error message.
  FabricaContexto = [] {
    return ContextoAtualizacaoPrograma(VersionInfo().FileDescription, VersionInfo().ProductVersion, G().TempFolder);
  };
  setWindowTitle(QStringLiteral("Atualizar Versão - ") + VersionInfo().ProductName);
  HelpContextJanela = 740;
  auto* l = new QVBoxLayout(this);
  RzMemo = new QPlainTextEdit(this);
  RzMemo->setObjectName(QStringLiteral("RzMemo"));
  RzMemo->setReadOnly(true);
  RzMemo->setMinimumSize(460, 200);
  l->addWidget(RzMemo);
  chkInstall = new QCheckBox(QStringLiteral("Instalar após baixar"), this);
  chkInstall->setObjectName(QStringLiteral("chkInstall"));
  chkInstall->setChecked(true);
  l->addWidget(chkInstall);
  lblProgress = new QLabel(this);
  lblProgress->setObjectName(QStringLiteral("lblProgress"));
  lblProgress->setWordWrap(true);
  lblProgress->hide();
  l->addWidget(lblProgress);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->hide();
  l->addWidget(ProgressBar);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  btnVerificar = new QPushButton(QStringLiteral("Verificar"), this);
  btnVerificar->setObjectName(QStringLiteral("btnVerificar"));
  btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
  btnCancelar->setEnabled(false);
  btnSair = new QPushButton(QStringLiteral("Sair"), this);
  btnSair->setObjectName(QStringLiteral("btnSair"));
  for (QPushButton* b : {btnVerificar, btnCancelar, btnSair}) {
    b->setAutoDefault(false);
    botoes->addWidget(b);
  }
  l->addLayout(botoes);
  connect(btnVerificar, &QPushButton::clicked, this, &TfAtualizarVersao::btnVerificarClick);
  connect(btnCancelar, &QPushButton::clicked, this, &TfAtualizarVersao::btnCancelarClick);
  connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
  connect(chkInstall, &QCheckBox::toggled, this, &TfAtualizarVersao::MontaInstrucoes);

  // Asks the other running copies of this installation, except this process, to close; the result
  // is how many did not.
  FechaCopias = [](const ContextoAtualizacao& C) {
    return CanalInstalacao::PedeFechamento(C.PastaPrograma, IdentidadePrograma());
  };
  // Starts the installed program from the program folder with the installation folder as working
  // directory, then closes the main window and quits the event loop.
  Reinicia = [](const ContextoAtualizacao& C) {
    QProcess::startDetached(QDir(C.PastaPrograma).filePath(C.NomePrograma), {}, G().AppFolder);
    if (QWidget* principal = AmbienteForm().JanelaPrincipal) principal->close();
    QCoreApplication::quit();
  };
  MontaInstrucoes();
}

// A transfer still running is told to stop through the shared flag.
TfAtualizarVersao::~TfAtualizarVersao() {
  if (prvCancelar) *prvCancelar = true;
}

// Also run whenever "Instalar após baixar" is toggled, so the text matches what will happen.
void TfAtualizarVersao::MontaInstrucoes() {
  const QString pasta = RemoveBarra(PastaDownload(G().TempFolder));
  const QString pacote = VersionInfo().FileDescription + QStringLiteral(".zip");
  QStringList linhas;
  if (chkInstall->isChecked()) {
    linhas << QStringLiteral("O pacote de instalação %1 será baixado e descompactado na pasta: ").arg(pacote)
           << QString() << pasta << QString()
           << QStringLiteral("Após o download do pacote, o processo de instalação será iniciado automaticamente.")
           << QString()
           << QStringLiteral("O pacote só é instalado quando confere com o SHA-256 publicado pelo desenvolvedor.");
  } else {
    linhas << QStringLiteral("O pacote de instalação %1 será baixado na pasta: ").arg(pacote) << QString() << pasta
           << QString() << QStringLiteral("Para instalar a nova versão execute o seguinte procedimento:") << QString()
           << QStringLiteral("1) Feche o aplicativo.")
           << QStringLiteral("2) Entre na pasta %1.").arg(pasta)
           << QStringLiteral("3) Descompacte o arquivo %1 de preferência nessa mesma pasta.").arg(pacote)
           << QStringLiteral("4) Copie os programas descompactados para a pasta de instalação.");
  }
  RzMemo->setPlainText(linhas.join(u'\n'));
}

OpcoesTransferencia TfAtualizarVersao::OpcoesCom(qint64 ATamanhoMaximo, bool AProgresso) {
  OpcoesTransferencia o = Opcoes;
  // The smaller of the configured limit and ATamanhoMaximo wins, with 0 or less meaning none
  // configured: 0 with the package cap gives 1 GB; 10 KB with the version cap of 64 KB gives 10
  // KB.
  o.TamanhoMaximo = std::min(o.TamanhoMaximo > 0 ? o.TamanhoMaximo : ATamanhoMaximo, ATamanhoMaximo);
  if (o.ArquivoCA.isEmpty())
    o.ArquivoCA = Preferencias().ArquivoCA();
  // A raw pointer into prvCancelar; the transfer lambdas also capture the shared pointer so the
  // flag lives as long as they do.
  o.Cancelar = prvCancelar.get();
  if (AProgresso) {
    QPointer<TfAtualizarVersao> janela(this);
    // The callback runs on the worker thread; it posts the update to the main thread, and the
    // QPointer drops it if the window is gone by then.
    o.Progresso = [janela](qint64 ARecebido, qint64 ATotal) {
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [janela, ARecebido, ATotal] {
            if (janela) janela->MostraProgresso(ARecebido, ATotal);
          },
          Qt::QueuedConnection);
    };
  }
  return o;
}

// ATrabalho runs on a new thread; AFim later runs on this window's thread with the error text,
// empty for success.
void TfAtualizarVersao::EmSegundoPlano(std::function<void()> ATrabalho, std::function<void(const QString&)> AFim) {
  auto erro = std::make_shared<QString>();
  QThread* t = QThread::create([ATrabalho, erro] {
    try {
      ATrabalho();
    } catch (const std::exception& e) {
      *erro = MensagemDe(e);
      // An exception with an empty message still needs a non-empty text, since empty means success
      // to AFim.
      if (erro->isEmpty()) *erro = QStringLiteral("Erro desconhecido.");
    }
  });
  // finished is emitted from the worker thread, so the connection is queued and AFim runs on this
  // window's thread; the thread object is deleted afterwards.
  connect(t, &QThread::finished, this, [t, erro, AFim] {
    t->deleteLater();
    AFim(*erro);
  });
  t->start();
}

// Ends a step: the window is idle again and Concluido carries the result, shown in a message box
// only when AMostra is set and the text is not empty.
void TfAtualizarVersao::Termina(const QString& AResultado, bool AErro, bool AMostra) {
  prvOcupado = false;
  prvResultado = AResultado;
  btnVerificar->setEnabled(true);
  btnCancelar->setEnabled(false);
  btnSair->setEnabled(true);
  if (AMostra && !AResultado.isEmpty()) {
    if (AErro) MensagemErro(AResultado);
    else MensagemInformacao(AResultado);
  }
  emit Concluido(AResultado);
}

void TfAtualizarVersao::btnVerificarClick() {
  if (prvOcupado) return;
  // With internet access disabled nothing runs; the message is also emitted as the result, so
  // callers waiting on Concluido are told.
  if (Preferencias().CarregaConfigInternet().AcessoDesabilitado) {
    MensagemAviso(kAcessoDesabilitado);
    prvResultado = kAcessoDesabilitado;
    emit Concluido(prvResultado);
    return;
  }
  ContextoAtualizacao ctx;
  try {
    ctx = FabricaContexto();
  } catch (const std::exception& e) {
    Termina(MensagemDe(e), true);
    return;
  }
  // Busy state is set only after the context exists, so a failing context leaves the window idle.
  prvOcupado = true;
  prvResultado.clear();
  btnVerificar->setEnabled(false);
  btnSair->setEnabled(false);
  btnCancelar->setEnabled(true);
  // A fresh flag per run, so a cancel from an earlier run does not stop this one.
  prvCancelar = std::make_shared<std::atomic<bool>>(false);
  lblProgress->setText(QStringLiteral("Verificando a versão publicada. Aguarde..."));
  lblProgress->show();
  // The version check runs without progress and under the 64 KB cap.
  const OpcoesTransferencia opcoes = OpcoesCom(kLimiteArquivoVersao, false);
  prvAtualizador = std::make_shared<AtualizadorVersao>(
      ctx, [opcoes, transfere = Transfere, guarda = prvCancelar](const QString& AUrl, const QString& ADestino) {
        transfere(AUrl, ADestino, opcoes);  // guarda keeps the cancel flag alive
      });
  auto versao = std::make_shared<VersaoPublicada>();
  std::shared_ptr<AtualizadorVersao> a = prvAtualizador;
  // The worker fills versao; the completion runs back on the window's thread, where the user is
  // asked.
  EmSegundoPlano([a, versao] { *versao = a->Verifica(); },
                 [this, versao](const QString& AErro) {
                   lblProgress->clear();
                   if (!AErro.isEmpty()) {
                     Termina(AErro, true);
                     return;
                   }
                   const QString instalada = VersionInfo().FileVersion;
                   ComparacaoVersao c;
                   try {
                     c = prvAtualizador->Compara(*versao);
                   } catch (const std::exception& e) {
                     Termina(MensagemDe(e), true);
                     return;
                   }
                   bool baixa = false;
                   // Equal offers a download anyway with No as the default answer, newer offers it
                   // with Yes, older ends as an error.
                   switch (c) {
                     case ComparacaoVersao::Igual:
                       baixa = Confirma(QStringLiteral("Sua versão (%1) está atualizada.\r\nDeseja baixar assim mesmo ?")
                                            .arg(instalada),
                                        QStringLiteral("NO"));
                       break;
                     case ComparacaoVersao::MaisRecente:
                       baixa = Confirma(QStringLiteral("Sua versão atual é a %1.\r\nDeseja baixar a versão mais recente %2?")
                                            .arg(instalada, versao->Version),
                                        QStringLiteral("YES"));
                       break;
                     case ComparacaoVersao::MaisAntiga:
                       // Never offered: going back would install an older program.
                       Termina(QStringLiteral("A versão publicada (%1) é anterior à instalada (%2). Nada foi "
                                              "instalado.")
                                   .arg(versao->Version, VersionInfo().ProductVersion),
                               true);
                       return;
                   }
                   // Declining ends quietly: an empty result is not shown.
                   if (!baixa) {
                     Termina(QString(), false);
                     return;
                   }
                   Baixa(*versao);
                 });
}

void TfAtualizarVersao::MostraProgresso(qint64 ARecebido, qint64 ATotal) {
  // Progress posted before Termina may arrive afterwards and is ignored.
  if (!prvOcupado) return;
  // Without a known total the bar shows a busy indicator and only the kilobytes are written.
  if (ATotal <= 0) {
    ProgressBar->setRange(0, 0);
    lblProgress->setText(QStringLiteral("Download em ... %1 KB").arg(ARecebido / 1024));
    return;
  }
  ProgressBar->setRange(0, 1000);
  // The bar has 1000 steps, tenths of a percent: 512 KB of 2048 KB gives 250 and "25%".
  ProgressBar->setValue(int(ARecebido * 1000 / ATotal));
  lblProgress->setText(QStringLiteral("Download em ... %1%").arg(ARecebido * 100 / ATotal));
}

void TfAtualizarVersao::Baixa(const VersaoPublicada& AVersao) {
  lblProgress->setText(QStringLiteral("Download em andamento. Aguarde..."));
  ProgressBar->setRange(0, 1000);
  ProgressBar->setValue(0);
  ProgressBar->show();
  const OpcoesTransferencia opcoes = OpcoesCom(kLimitePacote, true);
  // A new updater with the same context replaces the check's one, now with progress and the 1 GB
  // cap; the check's worker held its own copy.
  prvAtualizador = std::make_shared<AtualizadorVersao>(
      prvAtualizador->Contexto(),
      [opcoes, transfere = Transfere, guarda = prvCancelar](const QString& AUrl, const QString& ADestino) {
        transfere(AUrl, ADestino, opcoes);  // guarda keeps the cancel flag alive
      });
  auto pacote = std::make_shared<QString>();
  std::shared_ptr<AtualizadorVersao> a = prvAtualizador;
  std::shared_ptr<std::atomic<bool>> cancelar = prvCancelar;
  EmSegundoPlano([a, AVersao, pacote] { *pacote = a->BaixaPacote(AVersao); },
                 [this, pacote, AVersao, cancelar](const QString& AErro) {
                   if (!AErro.isEmpty()) {
                     ProgressBar->hide();
                     // The cancel flag tells a user cancel apart from a failed transfer, since
                     // both arrive as an error text.
                     if (*cancelar) {
                       // Only the label says so: the user asked for it.
                       lblProgress->setText(QStringLiteral("Download cancelado!"));
                       Termina(lblProgress->text(), false, false);
                       return;
                     }
                     lblProgress->setText(QStringLiteral("Download incompleto!"));
                     Termina(AErro, true);
                     return;
                   }
                   ProgressBar->setRange(0, 1000);
                   ProgressBar->setValue(1000);
                   lblProgress->setText(QStringLiteral("Download concluído."));
                   // Without "Instalar após baixar", the chain ends here with the checked package
                   // left in the download folder.
                   if (!chkInstall->isChecked()) {
                     Termina(QStringLiteral("O pacote %1 foi baixado e conferido na pasta %2.")
                                 .arg(QFileInfo(*pacote).fileName(), prvAtualizador->Contexto().PastaDownload),
                             false);
                     return;
                   }
                   Instala(*pacote, AVersao);
                 });
}

void TfAtualizarVersao::Instala(const QString& APacote, const VersaoPublicada& AVersao) {
  const ContextoAtualizacao ctx = prvAtualizador->Contexto();
  // A Debian package goes to the system installer through ExecutaInstalador; any other
  // installation is handled by InstalaPasta.
  const bool deb = ctx.Tipo == TipoInstalacao::PacoteDebian;
  const QString pergunta =
      deb ? QStringLiteral("Deseja instalar agora a nova versão?\r\nO pacote %1 será entregue ao instalador de pacotes "
                           "do sistema, que pedirá a senha de administrador.")
                .arg(QFileInfo(APacote).fileName())
          : QStringLiteral("Deseja instalar agora a nova versão?\r\n(A aplicação será fechada automaticamente).");
  if (!Confirma(pergunta, QStringLiteral("YES"))) {
    Termina(QStringLiteral("O pacote conferido ficou na pasta %1.").arg(ctx.PastaDownload), false);
    return;
  }
  lblProgress->setText(QStringLiteral("Instalando a versão %1. Aguarde...").arg(AVersao.Version));
  // Once installing starts it can no longer be cancelled.
  btnCancelar->setEnabled(false);
  std::shared_ptr<AtualizadorVersao> a = prvAtualizador;
  auto fecha = FechaCopias;
  auto executa = ExecutaInstalador;
  EmSegundoPlano(
      [a, APacote, deb, fecha, executa, ctx] {
        // Closing the other copies is handed to the updater as a callable; with no FechaCopias set
        // it reports 0 copies left open.
        const FuncaoFechaCopias f = [fecha, ctx] { return fecha ? fecha(ctx) : 0; };
        if (deb) a->InstalaDebian(APacote, f, executa);
        else a->InstalaPasta(APacote, f);
      },
      [this, AVersao, ctx](const QString& AErro) {
        if (!AErro.isEmpty()) {
          lblProgress->setText(QStringLiteral("A instalação não foi feita."));
          Termina(AErro, true);
          return;
        }
        lblProgress->setText(QStringLiteral("Versão %1 instalada.").arg(AVersao.Version));
        Termina(QStringLiteral("A versão %1 foi instalada.\r\nO programa será reiniciado.").arg(AVersao.Version), false);
        // Termina runs first so the result is emitted before the restart quits the program.
        if (Reinicia) Reinicia(ctx);
      });
}

// Only sets the flag; the running transfer notices it and the step ends through its completion
// callback.
void TfAtualizarVersao::btnCancelarClick() {
  if (prvCancelar) *prvCancelar = true;
}

// Termina clears prvOcupado, after which the window can close again.
void TfAtualizarVersao::closeEvent(QCloseEvent* AEvento) {
  // The worker holds this window's updater: the window stays until it ends.
  if (prvOcupado) {
    AEvento->ignore();
    return;
  }
  TfzForm::closeEvent(AEvento);
}
