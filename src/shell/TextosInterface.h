#pragma once
// Shared message texts and the Portuguese texts of the standard dialogs.
#include <QString>
#include <QTranslator>

#include "framework/Mensagens.h"  // MensagemExclusao, shared with the register windows

// Standard texts of dialogs and record navigators, shared by every window.
namespace TextosPadrao {
inline const QString TituloAviso = QStringLiteral("Aviso");
inline const QString TituloErro = QStringLiteral("Erro");
inline const QString TituloInformacao = QStringLiteral("Informação");
inline const QString TituloConfirmacao = QStringLiteral("Confirmação");
inline const QString SemAjuda = QStringLiteral("Sem ajuda disponível");
inline const QString PedidoAjuda = QStringLiteral("Ajudar");
inline const QString BotaoAbortar = QStringLiteral("Abortar");
inline const QString NavPrimeiro = QStringLiteral("Primeiro registro");
inline const QString NavAnterior = QStringLiteral("Registro anterior");
inline const QString NavPosterior = QStringLiteral("Registro posterior");
inline const QString NavUltimo = QStringLiteral("Último registro");
inline const QString NavInserir = QStringLiteral("Inserir registro");
inline const QString NavExcluir = QStringLiteral("Excluir registro");
inline const QString NavEditar = QStringLiteral("Editar registro");
inline const QString NavSalvar = QStringLiteral("Salvar edição");
inline const QString NavCancelar = QStringLiteral("Cancelar edição");
inline const QString NavAtualizar = QStringLiteral("Atualizar dados");
inline const QString NavAplicar = QStringLiteral("Aplicar alterações");
inline const QString NavCancelarAlteracoes = QStringLiteral("Cancelar alterações");
inline const QString Confirmar = QStringLiteral("Confirmar");
inline const QString ExcluirRegistro = QStringLiteral("Excluir o registro?");
inline const QString ExcluirSelecionados = QStringLiteral("Excluir todos os registros selecionados?");
}  // namespace TextosPadrao

// Translates Qt's own English texts of standard dialogs and buttons.
class TTradutorPadrao : public QTranslator {
 public:
  using QTranslator::QTranslator;
  QString translate(const char* AContexto, const char* ATexto, const char* ADesambiguacao = nullptr,
                    int AN = -1) const override;
  bool isEmpty() const override { return false; }
};

// Installs the translator on the running application (once).
void InstalaTextosPadrao();
