/*
 * Runs the two database steps of the main window's first show, each on a connection of its own.
 * The version check turns the check's state into ready, pending or an error text. The import turns
 * the import results into the text of the start-up error box.
 */
#include "data/InicioBanco.h"

#include "data/ContextoDados.h"
#include "data/ImportaReferencia.h"
#include "data/TfxDAC.h"
#include "data/VersaoBanco.h"

TResultadoVerificacaoInicial VerificaVersaoInicial() {
  TResultadoVerificacaoInicial r;
  try {
    TfxDAC dac;
    // Without a connection the result keeps Pronto false and both texts empty, so the imports do
    // not run and no box is shown.
    if (!dac.Conectado()) return r;
    const TResultadoVersao v = VerificaVersaoBanco(dac);
    switch (v.Estado) {
      case TResultadoVersao::Situacao::Incompativel:
        r.Pendente = v.Mensagem;
        break;
      case TResultadoVersao::Situacao::Falhou:
        r.Erro = v.Mensagem;
        break;
      default:
        r.Pronto = true;
    }
  } catch (const std::exception& e) {
    r.Erro = MensagemDe(e);
  }
  return r;
}

QString ImportaReferenciasIniciais() {
  try {
    TfxDAC dac;
    if (!dac.Conectado()) return {};
    return MensagemImportacaoInicial(ImportaArquivosReferencia(dac, ContextoDados().WorkspaceFolder));
  } catch (const std::exception& e) {
    return MensagemDe(e);
  }
}
