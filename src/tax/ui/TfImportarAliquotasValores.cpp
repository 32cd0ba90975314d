/*
 * Imports five reference tables, each started from its own tab. Inicia resets the window and
 * starts a QThread. The thread downloads the table's file, or writes the copy shipped with the
 * program, and then passes it to ImportaArquivoReferencia. The worker reaches the interface only
 * through queued invokeMethod calls to Registra and the progress bar. It shares the atomic
 * prvCancelar flag with the transfer and leaves prvErro for Conclui to read after the thread has
 * finished. A non-null prvTrabalho blocks a second start. Closing the window or destroying it
 * raises the cancel flag and waits for the worker.
 */
#include "tax/ui/TfImportarAliquotasValores.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "data/ContextoDados.h"
#include "framework/Mensagens.h"
#include "framework/Preferencias.h"
#include "framework/Transferencia.h"
#include "framework/ktFuncs.h"
#include "tax/ui/TfRegistrarAliquotasBase.h"

namespace {

// The developer's site when the preferences name none.
const QString kSitePadrao = QStringLiteral("www.vornsoft.com.br");

// The three rate tables. Only these are indexed into the three-slot arrays, so their enum values
// must be 0 to 2.
bool EhTaxa(TTabelaReferencia ATabela) {
  return ATabela == TTabelaReferencia::IRRF || ATabela == TTabelaReferencia::INSS ||
         ATabela == TTabelaReferencia::SESTSENAT;
}

// Rate tables are logged with an "alíquotas " prefix; the others use their description alone.
QString NomeNoLog(TTabelaReferencia ATabela) {
  const QString d = DefinicaoArquivoReferencia(ATabela).Descricao;
  return EhTaxa(ATabela) ? QStringLiteral("alíquotas ") + d : d;
}

QString TextoErro(TTabelaReferencia ATabela) {
  return QStringLiteral("Erro na importação de %1!").arg(NomeNoLog(ATabela));
}

// The reason of an import result, without the start-up's first line.
QString Motivo(const TResultadoImportacao& AResultado) {
  // Drops everything up to and including the first CRLF; text without one is returned whole, so
  // "A\r\nB" gives "B" and "A" gives "A".
  const qsizetype i = AResultado.Erro.indexOf(QStringLiteral("\r\n"));
  return i < 0 ? AResultado.Erro : AResultado.Erro.mid(i + 2);
}

struct Aba {
  const char16_t* Titulo;
  const char16_t* Botao;
  const char* Nome;
};
// Rows are indexed by the enum value, so their order must follow TTabelaReferencia.
const Aba kAbas[] = {
    {u"Alíquotas IRRF", u"Importar IRRF", "IRRF"},
    {u"Alíquotas INSS", u"Importar INSS", "INSS"},
    {u"Alíquotas SEST-SENAT", u"Importar SEST-SENAT", "SESTSENAT"},
    {u"Municípios", u"Importar Municípios", "Municipios"},
    {u"Feriados", u"Importar Feriados", "Feriados"},
};

}  // namespace

// With no preferences file nothing is read: the default site is used and the CA file stays empty.
TConfigDownloadReferencia TConfigDownloadReferencia::Le(const QString& AArquivo) {
  const QString secao = QStringLiteral("Internet");
  TConfigDownloadReferencia c;
  QString site = AArquivo.isEmpty() ? QString() : LeIni(AArquivo, secao, QStringLiteral("Site Desenvolvedor"), kSitePadrao);
  site = site.trimmed();
  // A blank or whitespace-only site falls back to the default.
  if (site.isEmpty()) site = kSitePadrao;
  // A site written with a scheme keeps only its host and path: downloads
  // are always https.
  if (const qsizetype i = site.indexOf(QStringLiteral("://")); i >= 0) site = site.mid(i + 3);
  while (site.endsWith(u'/')) site.chop(1);
  const QString padrao = QStringLiteral("https://%1/download/").arg(site);
  c.Endereco = AArquivo.isEmpty() ? padrao : LeIni(AArquivo, secao, QStringLiteral("Endereço Tabelas"), padrao).trimmed();
  if (c.Endereco.isEmpty()) c.Endereco = padrao;
  // The file name is appended straight to Endereco, so an address written without a final slash
  // gets one.
  if (!c.Endereco.endsWith(u'/')) c.Endereco += u'/';
  c.ArquivoCA = AArquivo.isEmpty() ? QString() : LeIni(AArquivo, secao, QStringLiteral("Arquivo CA"), QString()).trimmed();
  return c;
}

TfImportarAliquotasValores::TfImportarAliquotasValores(std::unique_ptr<TfxDAC> ADac, QWidget* AParent)
    : TfzFormBar(AParent), prvDac(ADac ? std::move(ADac) : std::make_unique<TfxDAC>()) {
  setObjectName(QStringLiteral("fImportarAliquotasValores"));
  setWindowTitle(QStringLiteral("Importar Alíquotas e Valores"));
  HelpContextJanela = 400;

  pgcTabelas = new QTabWidget(this);
  pgcTabelas->setObjectName(QStringLiteral("pgcTabelas"));
  for (int i = 0; i < 5; ++i) {
    const auto tabela = static_cast<TTabelaReferencia>(i);
    auto* pagina = new QWidget(pgcTabelas);
    auto* l = new QVBoxLayout(pagina);
    l->addWidget(new QLabel(QStringLiteral("Arquivo: %1").arg(DefinicaoArquivoReferencia(tabela).Arquivo), pagina));
    btnImportar[i] = new QPushButton(QString::fromUtf16(kAbas[i].Botao), pagina);
    btnImportar[i]->setObjectName(QStringLiteral("btnImportar%1").arg(QLatin1String(kAbas[i].Nome)));
    connect(btnImportar[i], &QPushButton::clicked, this, [this, tabela] { Importar(tabela); });
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnImportar[i]);
    if (i < 3) {
      btnImportarDoPrograma[i] = new QPushButton(QStringLiteral("Importar Tabela do Programa"), pagina);
      btnImportarDoPrograma[i]->setObjectName(
          QStringLiteral("btnImportarDoPrograma%1").arg(QLatin1String(kAbas[i].Nome)));
      btnImportarDoPrograma[i]->setToolTip(
          QStringLiteral("Importar a tabela que acompanha o programa, sem usar a Internet"));
      connect(btnImportarDoPrograma[i], &QPushButton::clicked, this, [this, tabela] { ImportarDoPrograma(tabela); });
      botoes->addWidget(btnImportarDoPrograma[i]);
      chkAtualizarTodos[i] = new QCheckBox(QStringLiteral("Atualizar todos os registros"), pagina);
      chkAtualizarTodos[i]->setObjectName(QStringLiteral("chkAtualizarTodos%1").arg(QLatin1String(kAbas[i].Nome)));
      // Checked by default, so a rate import replaces all rows unless the user unchecks it.
      chkAtualizarTodos[i]->setChecked(true);
    }
    botoes->addStretch(1);
    l->addLayout(botoes);
    if (i < 3) l->addWidget(chkAtualizarTodos[i]);
    l->addStretch(1);
    pgcTabelas->addTab(pagina, QString::fromUtf16(kAbas[i].Titulo));
  }
  pgcTabelas->setCurrentIndex(0);

  pbDownload = new QProgressBar(this);
  pbDownload->setObjectName(QStringLiteral("pbDownload"));
  pbDownload->setRange(0, 100);
  pbDownload->setValue(0);
  btnCancelarDownload = new QPushButton(QStringLiteral("Cancelar"), this);
  btnCancelarDownload->setObjectName(QStringLiteral("btnCancelarDownload"));
  // Enabled only while a job runs, through Ocupa.
  btnCancelarDownload->setEnabled(false);
  connect(btnCancelarDownload, &QPushButton::clicked, this, &TfImportarAliquotasValores::Cancelar);
  auto* progresso = new QHBoxLayout;
  progresso->addWidget(pbDownload, 1);
  progresso->addWidget(btnCancelarDownload);

  memLog = new QPlainTextEdit(this);
  memLog->setObjectName(QStringLiteral("memLog"));
  memLog->setReadOnly(true);
  memLog->setMinimumHeight(160);

  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(4, 4, 4, 4);
  l->addWidget(RzToolBar);
  l->addWidget(pgcTabelas);
  l->addLayout(progresso);
  l->addWidget(memLog, 1);
}

TfImportarAliquotasValores::~TfImportarAliquotasValores() {
  // The worker writes through this window's connection.
  prvCancelar = true;
  // The thread has no parent and Conclui may not have run yet, so it is waited for and deleted
  // here.
  if (prvTrabalho) prvTrabalho->wait();
  delete prvTrabalho;
}

void TfImportarAliquotasValores::closeEvent(QCloseEvent* AEvento) {
  prvCancelar = true;
  // The flag reaches only the transfer options, so a running import still goes on to its end
  // before the close completes.
  if (prvTrabalho) prvTrabalho->wait();
  TfzFormBar::closeEvent(AEvento);
}

QStringList TfImportarAliquotasValores::Log() const {
  // Lines come from the text widget, so the blank separator line also appears as an empty entry.
  return memLog->toPlainText().split(u'\n');
}

void TfImportarAliquotasValores::Registra(const QString& ALinha) { memLog->appendPlainText(ALinha); }

void TfImportarAliquotasValores::Ocupa(bool AOcupado) {
  for (QPushButton* b : btnImportar) b->setEnabled(!AOcupado);
  for (QPushButton* b : btnImportarDoPrograma) b->setEnabled(!AOcupado);
  btnCancelarDownload->setEnabled(AOcupado);
  // btnClose may be absent, hence the check.
  if (btnClose) btnClose->setEnabled(!AOcupado);
}

void TfImportarAliquotasValores::Cancelar() { prvCancelar = true; }

void TfImportarAliquotasValores::Importar(TTabelaReferencia ATabela) {
  // Only one job at a time; a click during a job does nothing.
  if (prvTrabalho) return;
  if (AcessoInternetDesabilitado()) {
    MensagemAviso(TextoAcessoDesabilitado());
    return;
  }
  Inicia(ATabela, true);
}

void TfImportarAliquotasValores::ImportarDoPrograma(TTabelaReferencia ATabela) {
  // Only the rate tables have a shipped file; any other table is ignored.
  if (prvTrabalho || !EhTaxa(ATabela)) return;
  Inicia(ATabela, false);
}

void TfImportarAliquotasValores::Inicia(TTabelaReferencia ATabela, bool ADownload) {
  memLog->clear();
  prvErro.clear();
  // Cleared before each start so an old error is not shown again and a previous Cancel does not
  // stop the new job.
  prvCancelar = false;
  pbDownload->setRange(0, 100);
  pbDownload->setValue(0);
  Ocupa(true);

  const TDefinicaoArquivoReferencia def = DefinicaoArquivoReferencia(ATabela);
  const QString pasta = ContextoDados().WorkspaceFolder;
  QDir().mkpath(pasta);
  // destino is the table's file in the workspace folder; recebido names the file this job writes.
  const QString destino = QDir(pasta).filePath(def.Arquivo);
  // The new file lands beside the one that may be waiting there and takes
  // its place only when the database could not take its rows.
  const QString recebido = destino + QStringLiteral(".baixado");
  TOpcoesImportacao opcoes;
  // The && short-circuits, so the two non-rate tables never index the three-slot checkbox array.
  opcoes.SubstituiTudo = EhTaxa(ATabela) && chkAtualizarTodos[static_cast<int>(ATabela)]->isChecked();
  // Preferences and the widget state are read here, on the interface thread, and copied into the
  // worker by value.
  const TConfigDownloadReferencia config = TConfigDownloadReferencia::Le(Preferencias().Arquivo());
  // A raw pointer is used in the worker; the window owns prvDac and waits for the thread before it
  // is destroyed.
  TfxDAC* dac = prvDac.get();

  auto registra = [this](const QString& ALinha) {
    // Widgets are touched only on the interface thread, so each log line is queued there.
    QMetaObject::invokeMethod(this, [this, ALinha] { Registra(ALinha); }, Qt::QueuedConnection);
  };

  prvTrabalho = QThread::create([=, this] {
    // A file left over from an earlier job is removed so that it cannot be imported as this one.
    QFile::remove(recebido);
    if (ADownload) {
      registra(QStringLiteral("Tentando estabelecer conexão com o servidor..."));
      const QString url = config.Endereco + def.Arquivo;
      OpcoesTransferencia o;
      o.ArquivoCA = config.ArquivoCA;
      o.Cancelar = &prvCancelar;
      auto relogio = std::make_shared<QElapsedTimer>();
      relogio->start();
      o.Progresso = [this, relogio](qint64 ARecebido, qint64 ATotal) {
        // Updates at most once every 100 ms, but the final call, where received equals total,
        // always passes.
        if (relogio->elapsed() < 100 && ARecebido != ATotal) return;
        relogio->restart();
        QMetaObject::invokeMethod(
            this,
            [this, ARecebido, ATotal] {
              if (ATotal > 0) {
                pbDownload->setRange(0, 1000);
                // Shown in thousandths: 512 of 2048 bytes gives 250. An unknown total switches the
                // bar to a busy indicator.
                pbDownload->setValue(static_cast<int>(ARecebido * 1000 / ATotal));
              } else {
                pbDownload->setRange(0, 0);
              }
            },
            Qt::QueuedConnection);
      };
      try {
        BaixaArquivo(url, recebido, o);
      } catch (const ErroTransferencia& e) {
        if (e.Falha() == FalhaTransferencia::SemConexao)
          registra(QStringLiteral("Não foi possível estabelecer conexão com o servidor!"));
        registra(e.Mensagem());
        registra(QStringLiteral("Não foi possível realizar a importação!"));
        // The return ends the thread and Conclui runs; prvErro stays empty, so a failed download
        // is reported only in the log.
        return;
      } catch (const std::exception& e) {
        registra(MensagemDe(e));
        registra(QStringLiteral("Não foi possível realizar a importação!"));
        return;
      }
      registra(QStringLiteral("Conexão estabelecida! (%1)").arg(QUrl(url).host()));
    } else {
      QFile f(recebido);
      const QByteArray bytes = ArquivoReferenciaEmbutido(ATabela);
      // Fails on a missing shipped file, an open error or a short write.
      if (bytes.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        registra(QStringLiteral("Arquivo não encontrado!"));
        return;
      }
    }
    // The import gives no progress, so the bar becomes a busy indicator.
    QMetaObject::invokeMethod(
        this, [this] { pbDownload->setRange(0, 0); }, Qt::QueuedConnection);

    registra(QString());
    registra(QStringLiteral("Importação de %1 iniciada! Pode demorar um pouco. Aguarde...").arg(NomeNoLog(ATabela)));
    if (!QFile::exists(recebido)) {
      registra(QStringLiteral("Arquivo não encontrado!"));
      return;
    }
    TResultadoImportacao r;
    try {
      r = ImportaArquivoReferencia(*dac, ATabela, recebido, opcoes);
    } catch (const std::exception& e) {
      // An exception becomes the result's error text, with the result's flags left as
      // default-constructed.
      r.Erro = MensagemDe(e);
    }
    if (r.Importado) {
      // The rows are in: a copy of the table's file still waiting for the
      // start-up import is older than this one.
      QFile::remove(destino);
      QFile::remove(recebido);
      registra(QStringLiteral("Importação de %1 concluída!").arg(NomeNoLog(ATabela)));
      registra(QStringLiteral("Registros importados: %1").arg(r.LinhasLidas));
      registra(QStringLiteral("Registros atualizados: %1").arg(r.RegistrosGravados));
      if (EhTaxa(ATabela)) registra(QStringLiteral("Última data processada: %1").arg(r.UltimaData));
      return;
    }
    if (!r.ArquivoValido) {
      // Not a good file: it is dropped, the one waiting stays.
      QFile::remove(recebido);
      registra(Motivo(r));
      // The reason is always logged, but the error box is prepared only when ErroIdentificacao is
      // false.
      if (!r.ErroIdentificacao) prvErro = TextoErro(ATabela) + QStringLiteral("\r\n") + Motivo(r);
    } else {
      // A good file the database refused: it waits for the next start.
      QFile::remove(destino);
      // destino was removed just above, so if the rename fails no copy of the file is left
      // waiting.
      if (!QFile::rename(recebido, destino)) QFile::remove(recebido);
      registra(Motivo(r));
      prvErro = TextoErro(ATabela) + QStringLiteral("\r\n") + Motivo(r);
    }
    registra(QStringLiteral("Não foi possível realizar a importação!"));
  });
  // Because this window lives on the interface thread, finished is delivered to Conclui there.
  connect(prvTrabalho, &QThread::finished, this, &TfImportarAliquotasValores::Conclui);
  prvTrabalho->start();
}

void TfImportarAliquotasValores::Conclui() {
  // Returns when no job is pending.
  if (!prvTrabalho) return;
  // Waits so the thread has really stopped before it is scheduled for deletion and the buttons are
  // enabled again.
  prvTrabalho->wait();
  prvTrabalho->deleteLater();
  prvTrabalho = nullptr;
  pbDownload->setRange(0, 100);
  pbDownload->setValue(0);
  Ocupa(false);
  // prvErro was written by the worker, which has finished, so it can be read here without a race.
  if (!prvErro.isEmpty()) MensagemErro(prvErro);
  emit ImportacaoConcluida();
}
