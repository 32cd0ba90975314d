#include "tax/ui/TfRegistrarAliquotasINSS.h"

#include <QFormLayout>
#include <QGroupBox>

#include "framework/Mensagens.h"
#include "framework/ui/TCampoNumerico.h"

TfRegistrarAliquotasINSS::TfRegistrarAliquotasINSS(std::unique_ptr<TfxDAC> ADac, QWidget* AParent)
    : TfRegistrarAliquotasBase(std::move(ADac), AParent) {
  setObjectName(QStringLiteral("fRegistrarAliquotasINSS"));
  setWindowTitle(QStringLiteral("Registrar Alíquotas INSS"));
  HelpContextJanela = 150;
  auto* grpValores = new QGroupBox(QStringLiteral("Valores"), this);
  grpValores->setObjectName(QStringLiteral("grpValores"));
  edtValorMinimo = NovoCampo(QStringLiteral("edtValorMinimo"));
  edtValorMaximo = NovoCampo(QStringLiteral("edtValorMaximo"));
  edtAliquotaGeral = NovoCampo(QStringLiteral("edtAliquotaGeral"));
  edtAliquotaSimplificado = NovoCampo(QStringLiteral("edtAliquotaSimplificado"));
  edtValorMinimo->DefineValorMonetario();
  edtValorMaximo->DefineValorMonetario();
  edtAliquotaGeral->DefinePercentual();
  edtAliquotaSimplificado->DefinePercentual();
  auto* l = new QFormLayout(grpValores);
  for (const auto& [campo, rotulo] : Campos()) l->addRow(rotulo, campo);
  Monta({grpValores});
}

QList<QPair<TCampoNumerico*, QString>> TfRegistrarAliquotasINSS::Campos() const {
  return {{edtValorMinimo, QStringLiteral("Valor Mínimo")},
          {edtValorMaximo, QStringLiteral("Valor Máximo")},
          {edtAliquotaGeral, QStringLiteral("Alíquota Geral (%)")},
          {edtAliquotaSimplificado, QStringLiteral("Alíquota Simplificado (%)")}};
}

QString TfRegistrarAliquotasINSS::LinkPadrao() const {
  return QStringLiteral(
      "https://www.gov.br/inss/pt-br/direitos-e-deveres/inscricao-e-contribuicao/tabela-de-contribuicao-mensal");
}

QString TfRegistrarAliquotasINSS::PerguntaExclusao() const { return MensagemExclusao(1); }

void TfRegistrarAliquotasINSS::LimpaCampos() {
  for (const auto& c : Campos()) c.first->clear();
}

void TfRegistrarAliquotasINSS::MostraVersao(FbTransaction& ATr, const QDate& ADia) {
  FbResultSet rs = Dac().Attachment().Abre(
      ATr, QStringLiteral("select VR_MINIMO, VR_MAXIMO, ALIQUOTA_GERAL, ALIQUOTA_SIMPLIFICADO from INSS where DATA = ?"),
      {ADia});
  if (!rs.Next()) return;
  const auto campos = Campos();
  for (int i = 0; i < campos.size(); ++i) campos[i].first->DefineValor(rs.Valor(i).toDouble());
}

void TfRegistrarAliquotasINSS::DefineEditavel(bool AEditavel) {
  for (const auto& c : Campos()) c.first->setReadOnly(!AEditavel);
}

bool TfRegistrarAliquotasINSS::CamposValidos() {
  for (const auto& [campo, rotulo] : Campos())
    if (!campo->Valido()) {
      MensagemAviso(campo->MensagemInvalido(rotulo));
      campo->setFocus();
      return false;
    }
  return true;
}

void TfRegistrarAliquotasINSS::GravaVersao(FbAttachment& AAtt, FbTransaction& ATr, const QDate& ADia) {
  QVariantList p{ADia, ADia.year(), ADia.month()};
  for (const auto& c : Campos()) p << c.first->Valor().value_or(0.0);
  AAtt.Executa(ATr,
               QStringLiteral("insert into INSS (DATA, ANO, MES, VR_MINIMO, VR_MAXIMO, ALIQUOTA_GERAL, "
                              "ALIQUOTA_SIMPLIFICADO) values (?, ?, ?, ?, ?, ?, ?)"),
               p);
}
