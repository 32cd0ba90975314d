#include "data/InicioBanco.h"

#include "data/ImportaReferencia.h"
#include "data/TfxDAC.h"
#include "data/VersaoBanco.h"
#include "framework/Mensagens.h"
#include "shell/Globais.h"
#include "shell/Inicializacao.h"

namespace {
// Whether the imports of this show may run.
bool bancoPronto = false;
}  // namespace

void InstalaGanchosBanco() {
  GanchosInicio().VerificaVersao = [] {
    bancoPronto = false;
    G().PendingStartupMessage.clear();
    TfxDAC dac;
    if (!dac.Conectado()) return;
    const TResultadoVersao r = VerificaVersaoBanco(dac);
    switch (r.Estado) {
      case TResultadoVersao::Situacao::Incompativel:
        G().PendingStartupMessage = r.Mensagem;
        break;
      case TResultadoVersao::Situacao::Falhou:
        MensagemErro(r.Mensagem);
        break;
      default:
        bancoPronto = true;
    }
  };
  GanchosInicio().ImportaReferencias = [] {
    if (!bancoPronto) return;
    TfxDAC dac;
    if (!dac.Conectado()) return;
    const QString erro = MensagemImportacaoInicial(ImportaArquivosReferencia(dac, G().WorkspaceFolder));
    if (!erro.isEmpty()) MensagemErro(erro);
  };
}
