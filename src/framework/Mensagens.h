#pragma once
// Message boxes of the program. Every box goes through one handler, which the
// window library installs (real dialogs) and a test may replace to read the
// text and answer as a user would.
#include <QString>
#include <functional>

enum class TipoMensagem { Informacao, Aviso, Erro, Confirmacao };

// Buttons and results, combinable as flags for the buttons argument.
enum BotaoMensagem : int {
  mrNenhum = 0,
  mbOK = 1,
  mbSim = 2,
  mbNao = 4,
  mbCancelar = 8,
};

struct PedidoMensagem {
  QString Texto;
  TipoMensagem Tipo = TipoMensagem::Informacao;
  int Botoes = mbOK;
  int HelpContext = 0;
  int Padrao = mbOK;  // button focused by default
  // The technical detail (an engine's or a library's own text), shown only
  // behind the box's "Detalhes" button; empty for none.
  QString Detalhe;
};

using ManipuladorMensagem = std::function<int(const PedidoMensagem&)>;

// Installs the handler and returns the previous one. Without a handler the
// box is written to standard error and answered with its default button.
ManipuladorMensagem DefineManipuladorMensagem(ManipuladorMensagem AManipulador);

// Shows a box and returns the pressed button.
int MensagemPadrao(const QString& AMensagem, TipoMensagem ATipo, int ABotoes,
                   int AHelpContext, int APadrao);
// Yes/No box; Yes is focused when ADefault upper-cased is "YES".
bool Confirma(const QString& AMensagem, const QString& ADefault);
void MensagemInformacao(const QString& AMensagem);
void MensagemAviso(const QString& AMensagem);
void MensagemErro(const QString& AMensagem);
// An error box whose technical detail stays behind its "Detalhes" button.
void MensagemErro(const QString& AMensagem, const QString& ADetalhe);

// The shared confirmation and refusal texts 1 to 4 (1 is the question before
// a register deletes a row); empty for other numbers.
QString MensagemExclusao(int ANumero);
