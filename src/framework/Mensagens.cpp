/*
 * Routes message boxes through one stored handler. Each helper builds a PedidoMensagem and passes
 * it to the handler, whose return value is taken as the pressed button. With no handler installed,
 * the text goes to standard error and the request's default button is the answer.
 */
#include "framework/Mensagens.h"

#include <QTextStream>

namespace {
// A function-local static, so the handler exists on first use whatever the order of static
// initialisation; it starts empty.
ManipuladorMensagem& Manipulador() {
  static ManipuladorMensagem h;
  return h;
}
}  // namespace

ManipuladorMensagem DefineManipuladorMensagem(ManipuladorMensagem AManipulador) {
  // The stored handler is moved out before the new one is assigned, so the old one can be returned
  // intact; passing an empty function removes the handler.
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
  // Example: "yes" or "Yes" gives mbSim as the default and anything else, empty included, gives
  // mbNao; without a handler that default is the answer.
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

void MensagemErro(const QString& AMensagem, const QString& ADetalhe) {
  PedidoMensagem pedido{AMensagem, TipoMensagem::Erro, mbOK, 0, mbOK, ADetalhe};
  if (Manipulador()) {
    Manipulador()(pedido);
    return;
  }
  QTextStream(stderr) << AMensagem << Qt::endl;
  if (!ADetalhe.isEmpty()) QTextStream(stderr) << ADetalhe << Qt::endl;
}

QString MensagemExclusao(int ANumero) {
  switch (ANumero) {
    case 1:
      return QStringLiteral("Excluir o registro?");
    case 2:
      return QStringLiteral("Obrigação já realizada!\rOperação não permitida.\rVocê poderá excluir a obrigação.");
    case 3:
      return QStringLiteral("Obrigação já realizada! \rAs transações associadas serão excluídas.\rDeseja continuar?");
    case 4:
      return QStringLiteral(
          "A operação eliminará o registro e todas as transações\rassociadas (incluindo as oriundas de Obrigações "
          "e RPAs.\rDeseja continuar?");
    default:
      return QString();
  }
}
