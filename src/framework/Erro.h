#pragma once
// The program's one error type: domain code (data, tax, report engine, cash
// book) reports a failure by throwing it, or a type derived from it, with
// the Portuguese text a window shows as it stands.
#include <QString>
#include <stdexcept>

class Erro : public std::runtime_error {
 public:
  explicit Erro(const QString& AMensagem)
      : std::runtime_error(AMensagem.toStdString()), prvMensagem(AMensagem) {}
  explicit Erro(const std::string& AMensagem)
      : std::runtime_error(AMensagem), prvMensagem(QString::fromStdString(AMensagem)) {}
  explicit Erro(const char* AMensagem) : Erro(std::string(AMensagem)) {}
  // With the technical detail (a library's own text) that a window shows
  // only on request, never as the message.
  Erro(const QString& AMensagem, const QString& ADetalhe) : Erro(AMensagem) { prvDetalhe = ADetalhe; }

  // The text for the user.
  const QString& Mensagem() const { return prvMensagem; }
  const QString& Detalhe() const { return prvDetalhe; }

 private:
  QString prvMensagem;
  QString prvDetalhe;
};

// The user's text of any exception: the message of an Erro, the UTF-8 text of
// another std::exception.
inline QString MensagemDe(const std::exception& AErro) {
  if (const auto* e = dynamic_cast<const Erro*>(&AErro)) return e->Mensagem();
  return QString::fromUtf8(AErro.what());
}
