#include "framework/Mensagens.h"

#include <QTextStream>

namespace {
ManipuladorMensagem& Manipulador() {
  static ManipuladorMensagem h;
  return h;
}
}  // namespace

ManipuladorMensagem DefineManipuladorMensagem(ManipuladorMensagem AManipulador) {
  ManipuladorMensagem previous = std::move(Manipulador());
  Manipulador() = std::move(AManipulador);
  return previous;
}

int MensagemPadrao(const QString& AMensagem, TipoMensagem ATipo, int ABotoes,
                   int AHelpContext, int APadrao) {
  PedidoMensagem pedido{AMensagem, ATipo, ABotoes, AHelpContext, APadrao};
  if (Manipulador()) return Manipulador()(pedido);
  QTextStream(stderr) << AMensagem << Qt::endl;
  return APadrao;
}

bool Confirma(const QString& AMensagem, const QString& ADefault) {
  const int padrao = ADefault.toUpper() == QLatin1String("YES") ? mbSim : mbNao;
  return MensagemPadrao(AMensagem, TipoMensagem::Confirmacao, mbSim | mbNao, 0, padrao) == mbSim;
}

void MensagemInformacao(const QString& AMensagem) {
  MensagemPadrao(AMensagem, TipoMensagem::Informacao, mbOK, 0, mbOK);
}

void MensagemAviso(const QString& AMensagem) {
  MensagemPadrao(AMensagem, TipoMensagem::Aviso, mbOK, 0, mbOK);
}

void MensagemErro(const QString& AMensagem) {
  MensagemPadrao(AMensagem, TipoMensagem::Erro, mbOK, 0, mbOK);
}
