/*
 * Turns a caught exception into the text a window shows and the detail kept behind it. TextoErro
 * sorts the exception by its dynamic type: an FbError goes to TextoErroBanco, an Erro keeps its
 * own message and detail, and any other exception gives its what() text with no detail. For an
 * engine error, TextoErroBanco scans one ordered table of codes, then the conflict test, and
 * finally a generic text naming the code. MostraErro places the result between optional framing
 * lines and hands it to MensagemErro.
 */
#include "framework/ui/TextoErro.h"

#include "data/FbClient.h"
#include "framework/Mensagens.h"

#include <QList>
#include <QPair>
#include <QStringList>

namespace {

// Shared by every table code listed with it and by the FbConflito fallback, so each of those cases
// shows the same words.
const QString kConflito = QStringLiteral(
    "O registro foi alterado ou excluído por outro usuário enquanto era gravado. Nada foi gravado; atualize a "
    "lista e tente novamente.");
// One text for every code listed with it in the table.
const QString kConexao = QStringLiteral(
    "A conexão com o banco de dados falhou. Verifique se o servidor está ligado e acessível pela rede e tente "
    "novamente.");

// The engine's codes and what they mean to the user. A status vector holds
// several codes, the general one first: the first entry found anywhere in
// the vector decides, so the specific entries come before the general ones,
// and a constraint before the lock conflict that may come with it.
const QList<QPair<qint64, QString>>& Tabela() {
  // Built once, on the first call, and read top to bottom. Codes that share a text still get
  // entries of their own, because each code is matched separately.
  static const QList<QPair<qint64, QString>> tabela{
      {335544838, QStringLiteral("O registro se refere a um cadastro que não existe (uma pessoa, conta ou "
                                 "profissional excluído ou não informado).")},
      {335544839, QStringLiteral("O registro não pode ser excluído nem ter a chave alterada: outros registros "
                                 "dependem dele.")},
      {335544466, QStringLiteral("Violação de integridade: o registro depende de outro cadastro.")},
      {335544665, QStringLiteral("Registro duplicado: já existe um registro com a mesma chave.")},
      {335544349, QStringLiteral("Registro duplicado: já existe um registro com a mesma chave.")},
      {335544347, QStringLiteral("Um campo obrigatório ficou sem valor.")},
      {335544558, QStringLiteral("Um valor não atende às regras do banco de dados.")},
      {335544914, QStringLiteral("Texto longo demais para o campo.")},
      {336330798, QStringLiteral("Texto longo demais para o campo.")},
      {335544916, QStringLiteral("Número grande demais para o campo.")},
      {335544772, QStringLiteral("Erro de divisão de decimal por zero.")},
      {335544778, QStringLiteral("Erro de divisão de inteiro por zero.")},
      {335544321, QStringLiteral("Valor grande demais para o campo.")},
      {335544517, QStringLiteral("O banco de dados recusou a operação.")},
      {335544848, QStringLiteral("O banco de dados recusou a operação.")},
      {335544345, kConflito},
      {335544336, kConflito},
      {335544878, kConflito},
      {335544451, kConflito},
      {335544510, kConflito},
      {336397329, kConflito},
      {335544472, QStringLiteral("Usuário ou senha do banco de dados inválidos.")},
      {335544352, QStringLiteral("Sem permissão para esta operação no banco de dados.")},
      {335544765, QStringLiteral("O banco de dados está aberto somente para leitura.")},
      {335544528, QStringLiteral("O banco de dados está fechado para manutenção.")},
      {335544856, QStringLiteral("O banco de dados está fechado para manutenção.")},
      {335544721, kConexao},
      {335544722, kConexao},
      {335544648, kConexao},
      {335544741, kConexao},
      {335544421, kConexao},
      {335544971, kConexao},
      {335544375, QStringLiteral("Banco de dados indisponível.")},
      {335544344, QStringLiteral("Não foi possível ler ou gravar o arquivo do banco de dados.")},
      {335544323, QStringLiteral("O arquivo não é um banco de dados deste programa ou está danificado.")},
      {335544569, QStringLiteral("O banco de dados não aceitou o comando do programa.")},
      {335544580, QStringLiteral("O banco de dados não aceitou o comando do programa.")},
  };
  return tabela;
}

}  // namespace

TTextoErro TextoErroBanco(const FbError& AErro) {
  if (!AErro.DoMotor()) return {AErro.Mensagem(), AErro.Detalhe()};
  // The detail lists every code in the vector, then the engine's message: codes 1 and 2 with
  // message "x" give "Código 1, 2\nx".
  QStringList codigos;
  for (qint64 c : AErro.Codigos()) codigos << QString::number(c);
  const QString detalhe = QStringLiteral("Código %1\n%2").arg(codigos.join(QStringLiteral(", ")), AErro.Mensagem());
  // Contem looks through the whole vector, so when several codes match, the table's order decides,
  // not the vector's.
  for (const auto& [codigo, texto] : Tabela())
    if (AErro.Contem(codigo)) return {texto, detalhe};
  // A row erased under a positioned update has no code of its own.
  if (FbConflito(AErro)) return {kConflito, detalhe};
  // With no table entry and no conflict, the text names AErro.Codigo(), while the detail still
  // lists every code.
  return {QStringLiteral("Ocorreu um erro no banco de dados (código %1).").arg(AErro.Codigo()), detalhe};
}

TTextoErro TextoErro(const std::exception& AErro) {
  // FbError is tried before Erro, so any FbError goes through TextoErroBanco.
  if (const auto* fb = dynamic_cast<const FbError*>(&AErro)) return TextoErroBanco(*fb);
  if (const auto* e = dynamic_cast<const Erro*>(&AErro)) return {e->Mensagem(), e->Detalhe()};
  // The text of what() is read as UTF-8, and there is no detail.
  return {QString::fromUtf8(AErro.what()), QString()};
}

void MostraErro(const std::exception& AErro, const QString& AAntes, const QString& ADepois) {
  const TTextoErro t = TextoErro(AErro);
  QStringList partes;
  // Empty framing texts are left out, so they add no blank lines. The parts are joined with '\r':
  // AAntes "Não foi possível gravar." gives "Não foi possível gravar.\r" followed by the error
  // text.
  if (!AAntes.isEmpty()) partes << AAntes;
  partes << t.Texto;
  if (!ADepois.isEmpty()) partes << ADepois;
  MensagemErro(partes.join(u'\r'), t.Detalhe);
}
