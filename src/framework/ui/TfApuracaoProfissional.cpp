/*
 * Base for the per-professional windows. The constructor adopts a data module and binds the list
 * to its DSProfissional set, ordered by ID_PROFISSIONAL with three visible columns. It also
 * renames the record tab to "Apuração" and heads it with name and occupation labels. Subclasses
 * add their fields through PaginaApuracao and fill the header with MostraProfissional.
 */
#include "framework/ui/TfApuracaoProfissional.h"

#include "data/TfDAC.h"

#include <QFormLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

TfApuracaoProfissional::TfApuracaoProfissional(std::unique_ptr<TfDAC> ADac, const QString& ANome,
                                               const QString& ATitulo, int AAjuda, QWidget* AParent)
    : TfzPesquisa(AParent) {
  setObjectName(ANome);
  setWindowTitle(ATitulo);
  HelpContextJanela = AAjuda;
  // AdotaModuloDados takes over the module and returns the pointer kept in fdm; from here on the
  // window owns it.
  fdm = AdotaModuloDados(std::move(ADac));
  DefineDataSet(fdm, QStringLiteral("DSProfissional"));
  OrderText = QStringLiteral(" order by ID_PROFISSIONAL ");
  DefineColunasVisiveis({QStringLiteral("ID_PROFISSIONAL"), QStringLiteral("NOME"), QStringLiteral("OCUPACAO")});
  DefineLarguraColuna(QStringLiteral("NOME"), 200);
  DefineLarguraColuna(QStringLiteral("OCUPACAO"), 150);

  RzPageControl->setTabText(RzPageControl->indexOf(tabRegistro), QStringLiteral("Apuração"));
  auto* cabecalho = new QFormLayout;
  lbNome = new QLabel(tabRegistro);
  lbNome->setObjectName(QStringLiteral("lbNome"));
  lbOcupacao = new QLabel(tabRegistro);
  lbOcupacao->setObjectName(QStringLiteral("lbOcupacao"));
  cabecalho->addRow(QStringLiteral("Nome"), lbNome);
  cabecalho->addRow(QStringLiteral("Ocupação"), lbOcupacao);
  // The header is added to the tab's layout first, so anything a subclass adds afterwards sits
  // below it.
  PaginaApuracao()->addLayout(cabecalho);
}

QVBoxLayout* TfApuracaoProfissional::PaginaApuracao() const {
  // Relies on the record tab's layout being a QVBoxLayout; static_cast does not check this.
  return static_cast<QVBoxLayout*>(tabRegistro->layout());
}

void TfApuracaoProfissional::MostraProfissional() {
  // A negative LinhaAtual means there is no current row, and both labels are then cleared.
  const bool linha = LinhaAtual() >= 0;
  lbNome->setText(linha ? ValorCampo(QStringLiteral("NOME")).toString() : QString());
  lbOcupacao->setText(linha ? ValorCampo(QStringLiteral("OCUPACAO")).toString() : QString());
}
