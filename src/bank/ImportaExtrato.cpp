/*
 * Turns bank statement lines into cash-book postings and keeps the tables that support this: bank
 * accounts, matching rules kept in priority order, and descriptions confirmed for a person. Propoe
 * reads the person register, rules, confirmed descriptions, earlier imports and the period's
 * postings once. It then gives each line a person, group, account, history and situation, and
 * flags lines that look already posted. The user may change a line and call ReavaliaLinha, then
 * Importa posts every marked line in one update unit. Each posting records the line's identity in
 * LINHA_EXTRATO and the confirmed person, both of which later proposals read.
 */
#include "bank/ImportaExtrato.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <unordered_map>
#include <vector>

#include "cashbook/LivroCaixa.h"
#include "data/TfDAC.h"
#include "framework/Direcao.h"
#include "framework/ktFuncs.h"

namespace {

// Prefix for error messages, for example "Linha 7: ".
QString Linha(int ALinha) { return QStringLiteral("Linha %1: ").arg(ALinha); }

QVariant Opcional(const std::optional<Dinheiro>& AValor) {
  // An absent bound becomes a null database value; LeOpcional turns null back into nullopt.
  return AValor ? FbValor(*AValor) : QVariant();
}
std::optional<Dinheiro> LeOpcional(const QVariant& AValor) {
  if (!AValor.isValid() || AValor.isNull()) return std::nullopt;
  return FbLeDinheiro(AValor);
}

QString TextoSentido(TRegraExtrato::Sentido ASentido) {
  switch (ASentido) {
    case TRegraExtrato::Sentido::Credito:
      return QStringLiteral("C");
    case TRegraExtrato::Sentido::Debito:
      return QStringLiteral("D");
    default:
      // Qualquer has no letter; GravaRegra stores null for it instead.
      return {};
  }
}
TRegraExtrato::Sentido LeSentido(const QString& ATexto) {
  const QString t = ATexto.trimmed();
  if (t == QLatin1String("C")) return TRegraExtrato::Sentido::Credito;
  if (t == QLatin1String("D")) return TRegraExtrato::Sentido::Debito;
  // Anything other than exactly C or D after trimming, including an empty value, means the rule
  // takes either sign.
  return TRegraExtrato::Sentido::Qualquer;
}

// ATextoRegra must already be normalised like the description, so matching is a plain substring
// test: "LUZ" also matches inside "LUZIA". A Credito rule needs a positive value and a Debito rule
// a negative one. The bounds compare the absolute amount, so -150.00 passes a debit rule with
// minimum 100 and maximum 200.
bool AplicaNormalizado(const TRegraExtrato& R, const QString& ATextoRegra, const QString& ADescricao, Dinheiro AValor) {
  if (ATextoRegra.isEmpty() || !ADescricao.contains(ATextoRegra)) return false;
  if (R.Direcao == TRegraExtrato::Sentido::Credito && !AValor.Positivo()) return false;
  if (R.Direcao == TRegraExtrato::Sentido::Debito && !AValor.Negativo()) return false;
  const Dinheiro absoluto = AValor.Negativo() ? -AValor : AValor;
  if (R.Minimo && absoluto < *R.Minimo) return false;
  if (R.Maximo && absoluto > *R.Maximo) return false;
  return true;
}

// The person register as the proposal reads it.
struct Pessoa {
  int Id = 0;
  bool Juridica = false;
  QString Nome;
};

// Built once per proposal, so the loop over statement lines does no person queries.
struct Cadastro {
  QHash<int, Pessoa> Pessoas;
  QHash<QString, int> PorDocumento;  // CPF or CNPJ digits
  // Names of two words or more by their first word: (normalised name, id).
  QHash<QString, QList<std::pair<QString, int>>> PorPrimeiraPalavra;

  void Le(FbAttachment& AAtt, FbTransaction& ATrans) {
    FbResultSet rs = AAtt.Abre(ATrans, QStringLiteral("select ID_PESSOA, TIPO, CPF, CNPJ, NOME, FANTASIA from PESSOA"));
    while (rs.Next()) {
      Pessoa p;
      p.Id = rs.Valor(0).toInt();
      // A TIPO starting with J marks a legal entity, which later decides the default group 2
      // instead of 1.
      p.Juridica = rs.Valor(1).toString().trimmed().startsWith(u'J');
      p.Nome = rs.Valor(4).toString().trimmed();
      Pessoas.insert(p.Id, p);
      for (int c : {2, 3}) {
        const QString d = SoDigitos(rs.Valor(c).toString());
        // Both CPF and CNPJ columns are indexed by their digits when 11 or 14 long; the first
        // person read with a document keeps it.
        if ((d.size() == 11 || d.size() == 14) && !PorDocumento.contains(d)) PorDocumento.insert(d, p.Id);
      }
      // The two placeholders of unidentified payers are never found by name.
      if (p.Id <= 2) continue;
      // Both NOME and FANTASIA are indexed. A normalised name with no space is skipped, so
      // one-word names are never found by name. For example, "ANA MARIA SOUZA" is filed under
      // "ANA".
      for (int c : {4, 5}) {
        const QString n = NormalizaDescricao(rs.Valor(c).toString());
        if (n.count(u' ') < 1) continue;
        PorPrimeiraPalavra[n.section(u' ', 0, 0)].append({n, p.Id});
      }
    }
  }

  // The person whose whole name appears in the description: the longest
  // name found; none when two persons tie.
  int PorNome(const QString& ADescricao) const {
    // Padding with spaces makes names match whole words only, including at either end: "JOAO
    // SILVA" is found in "PIX JOAO SILVA" but not in "PIX JOAO SILVAS".
    const QString d = QLatin1Char(' ') + ADescricao + QLatin1Char(' ');
    int melhor = 0;
    qsizetype tamanho = 0;
    bool empate = false;
    // Only names whose first word is a word of the description are tried.
    for (const QString& palavra : ADescricao.split(u' ', Qt::SkipEmptyParts)) {
      const auto it = PorPrimeiraPalavra.constFind(palavra);
      if (it == PorPrimeiraPalavra.cend()) continue;
      for (const auto& [nome, id] : *it) {
        // A shorter name than the best so far is skipped, and a longer one replaces it and clears
        // any tie. With "MARIA SOUZA" and "ANA MARIA SOUZA" both present, the 15-character name
        // wins. An equal length only ties with a different id, so the same person found by both
        // NOME and FANTASIA is no tie.
        if (nome.size() < tamanho || !d.contains(QLatin1Char(' ') + nome + QLatin1Char(' '))) continue;
        if (nome.size() > tamanho) {
          melhor = id;
          tamanho = nome.size();
          empate = false;
        } else if (id != melhor) {
          empate = true;
        }
      }
    }
    // Zero means no person, for no match or a tie.
    return empate ? 0 : melhor;
  }
};

// A posting of the book that a statement line may repeat.
struct Existente {
  int Numero = 0;
  QDate Data;
  int IdPessoa = 0;
  QString Historico;
  // Set when a statement line claims this posting, so two equal lines never pair with the same
  // posting.
  bool Usada = false;
};

}  // namespace

// NFD splits accents into marks that are dropped, letters and digits are uppercased, and each run
// of other characters becomes one space. Leading runs are dropped because espaco starts true, and
// a trailing one is chopped. Example: "  Pão-de  açúcar!" gives "PAO DE ACUCAR".
QString NormalizaDescricao(const QString& ATexto) {
  const QString d = ATexto.normalized(QString::NormalizationForm_D);
  QString r;
  r.reserve(d.size());
  bool espaco = true;
  for (QChar c : d) {
    if (c.category() == QChar::Mark_NonSpacing) continue;
    if (c.isLetterOrNumber()) {
      r += c.toUpper();
      espaco = false;
    } else if (!espaco) {
      r += u' ';
      espaco = true;
    }
  }
  if (r.endsWith(u' ')) r.chop(1);
  return r;
}

// Digits are removed so descriptions that differ only in dates or numbers share a key: "PIX 12/03
// JOAO" normalises to "PIX 12 03 JOAO" and keys as "PIX JOAO". The key is cut to 120 characters
// and may be empty.
QString ChaveDescricao(const QString& ATexto) {
  QString n = NormalizaDescricao(ATexto);
  n.remove(QRegularExpression(QStringLiteral("[0-9]")));
  return n.simplified().left(120);
}

// Scans runs that start with a digit and continue over digits, dots, hyphens and slashes, then
// keeps a run's digits only when 11 of them pass ValidaCPF or 14 pass ValidaCNPJ. A run like
// 123.456.789-09 is checked as 12345678909, while a date run gives 8 digits and is dropped.
// Repeats are listed once.
QStringList DocumentosNoTexto(const QString& ATexto) {
  QStringList r;
  qsizetype i = 0;
  const qsizetype n = ATexto.size();
  while (i < n) {
    if (!ATexto.at(i).isDigit()) {
      ++i;
      continue;
    }
    qsizetype f = i;
    while (f < n && (ATexto.at(f).isDigit() || ATexto.at(f) == u'.' || ATexto.at(f) == u'-' || ATexto.at(f) == u'/'))
      ++f;
    const QString digitos = SoDigitos(ATexto.mid(i, f - i));
    if ((digitos.size() == 11 && ValidaCPF(digitos)) || (digitos.size() == 14 && ValidaCNPJ(digitos)))
      if (!r.contains(digitos)) r << digitos;
    i = f;
  }
  return r;
}

bool TRegraExtrato::Aplica(const QString& ADescricaoNormalizada, Dinheiro AValor) const {
  // Normalises the rule text on every call; Propoe normalises all rules once instead.
  return AplicaNormalizado(*this, NormalizaDescricao(Texto), ADescricaoNormalizada, AValor);
}

TImportaExtrato::TImportaExtrato(TfDAC& ADac) : prvDac(ADac) {}

// ---- bank accounts ----------------------------------------------------------

QList<TContaBancaria> TImportaExtrato::ContasBancarias(int AIdProfissional) {
  // Accounts of one professional by name; the stored layout text is parsed back with
  // TLayoutCsv::DeTexto.
  QList<TContaBancaria> l;
  FbResultSet rs = prvDac.Attachment().Abre(
      prvDac.Transacao(FbTipoTransacao::Leitura),
      QStringLiteral("select ID_CONTA_BANCARIA, NOME, BANCO, NUMERO, LAYOUT_CSV from CONTA_BANCARIA "
                     "where ID_PROFISSIONAL = ? order by NOME"),
      {AIdProfissional});
  while (rs.Next()) {
    TContaBancaria c;
    c.Id = rs.Valor(0).toInt();
    c.IdProfissional = AIdProfissional;
    c.Nome = rs.Valor(1).toString();
    c.Banco = rs.Valor(2).toString();
    c.Numero = rs.Valor(3).toString();
    c.Layout = TLayoutCsv::DeTexto(rs.Valor(4).toString());
    l << c;
  }
  return l;
}

int TImportaExtrato::GravaContaBancaria(const TContaBancaria& C) {
  if (C.Nome.trimmed().isEmpty()) throw ErroExtrato(QStringLiteral("Informe o nome da conta bancária."));
  if (C.IdProfissional <= 0) throw ErroExtrato(QStringLiteral("Escolha o profissional."));
  // No layout is stored as null.
  const QVariant layout = C.Layout ? QVariant(C.Layout->Texto()) : QVariant();
  FbUnidadeAtualizacao u(prvDac.UpdateTransaction());
  int id = C.Id;
  // An Id above zero updates; otherwise a new key is taken from the column's maximum. Texts are
  // cut to 60 or 32 characters.
  if (id > 0) {
    prvDac.Attachment().Executa(u.Transacao(),
                                QStringLiteral("update CONTA_BANCARIA set NOME = ?, BANCO = ?, NUMERO = ?, "
                                               "LAYOUT_CSV = ? where ID_CONTA_BANCARIA = ?"),
                                {C.Nome.trimmed().left(60), C.Banco.left(32), C.Numero.left(32), layout, id});
  } else {
    id = prvDac.InsereComProximaChave(
        QStringLiteral("select max(ID_CONTA_BANCARIA) from CONTA_BANCARIA"), {}, [&](int ANumero) {
          prvDac.Attachment().Executa(u.Transacao(),
                                      QStringLiteral("insert into CONTA_BANCARIA (ID_CONTA_BANCARIA, ID_PROFISSIONAL, "
                                                     "NOME, BANCO, NUMERO, LAYOUT_CSV) values (?, ?, ?, ?, ?, ?)"),
                                      {ANumero, C.IdProfissional, C.Nome.trimmed().left(60), C.Banco.left(32),
                                       C.Numero.left(32), layout});
        });
  }
  // Nothing written here is confirmed before this call.
  u.Confirma();
  return id;
}

QString TImportaExtrato::AvisoOutraConta(const TContaBancaria& AConta, const TExtrato& AExtrato) {
  // Without an account number on either side there is nothing to compare, so no warning.
  if (AConta.Numero.isEmpty() || AExtrato.Conta.isEmpty()) return {};
  // Bank codes compare as numbers, so "001" equals "1", and a missing bank on either side counts
  // as the same bank. Account numbers compare digits only: "12345-6" equals "123456".
  const bool mesmoBanco = AConta.Banco.isEmpty() || AExtrato.Banco.isEmpty() ||
                          SoDigitos(AConta.Banco).toInt() == SoDigitos(AExtrato.Banco).toInt();
  if (mesmoBanco && SoDigitos(AConta.Numero) == SoDigitos(AExtrato.Conta)) return {};
  return QStringLiteral("O extrato é da conta %1 do banco %2, mas a conta \"%3\" é a conta %4 do banco %5.")
      .arg(AExtrato.Conta, AExtrato.Banco, AConta.Nome, AConta.Numero, AConta.Banco);
}

// ---- rules ------------------------------------------------------------------

QList<TRegraExtrato> TImportaExtrato::Regras() {
  // Ordered by ORDEM then ID; Propoe takes the first rule that applies, so this order is the
  // rules' priority.
  QList<TRegraExtrato> l;
  FbResultSet rs = prvDac.Attachment().Abre(
      prvDac.Transacao(FbTipoTransacao::Leitura),
      QStringLiteral("select ID_REGRA, ORDEM, TEXTO, VALOR_MINIMO, VALOR_MAXIMO, SENTIDO, ID_PESSOA, ID_GRUPO, "
                     "ID_CONTA, HISTORICO from REGRA_EXTRATO order by ORDEM, ID_REGRA"));
  while (rs.Next()) {
    TRegraExtrato r;
    r.Id = rs.Valor(0).toInt();
    r.Ordem = rs.Valor(1).toInt();
    r.Texto = rs.Valor(2).toString();
    r.Minimo = LeOpcional(rs.Valor(3));
    r.Maximo = LeOpcional(rs.Valor(4));
    r.Direcao = LeSentido(rs.Valor(5).toString());
    r.IdPessoa = rs.Valor(6).toInt();
    r.IdGrupo = rs.Valor(7).toInt();
    r.IdConta = rs.Valor(8).toInt();
    r.Historico = rs.Valor(9).toString();
    l << r;
  }
  return l;
}

int TImportaExtrato::GravaRegra(const TRegraExtrato& R) {
  // Text must survive normalisation, because an empty rule text never matches anything.
  if (NormalizaDescricao(R.Texto).isEmpty()) throw ErroExtrato(QStringLiteral("Informe o texto que a descrição contém."));
  if (R.Minimo && R.Maximo && *R.Minimo > *R.Maximo)
    throw ErroExtrato(QStringLiteral("O valor mínimo da regra é maior que o máximo."));
  // Group and account are set together or left out together.
  if ((R.IdGrupo == 0) != (R.IdConta == 0)) throw ErroExtrato(QStringLiteral("Escolha grupo e conta, ou nenhum dos dois."));
  if (R.IdGrupo != 0) {
    // The sign of a directed rule must agree with its group's side; a Qualquer rule may name any
    // group, and Propoe uses it only where the line's sign agrees.
    if (R.Direcao == TRegraExtrato::Sentido::Credito && !GrupoCredito(R.IdGrupo))
      throw ErroExtrato(QStringLiteral("Uma regra de créditos só pode propor contas dos grupos 1, 2 e 5."));
    if (R.Direcao == TRegraExtrato::Sentido::Debito && GrupoCredito(R.IdGrupo))
      throw ErroExtrato(QStringLiteral("Uma regra de débitos só pode propor contas dos grupos 3, 4 e 6."));
  }
  FbUnidadeAtualizacao u(prvDac.UpdateTransaction());
  FbAttachment& att = prvDac.Attachment();
  // The account is looked up inside the update unit before anything is written. The message pads
  // the account to three digits, for example "3-007".
  if (R.IdGrupo != 0 && !TLivroCaixa(prvDac).RecuperaRegConta(R.IdGrupo, R.IdConta, FbTipoTransacao::Atualizacao).Existe())
    throw ErroExtrato(QStringLiteral("A conta %1-%2 não está cadastrada.").arg(R.IdGrupo).arg(R.IdConta, 3, 10, QLatin1Char('0')));
  // These values follow the order of both statements' placeholders: the update appends the id at
  // the end, the insert puts it first.
  const QVariantList valores{R.Texto.trimmed().left(80),
                             Opcional(R.Minimo),
                             Opcional(R.Maximo),
                             R.Direcao == TRegraExtrato::Sentido::Qualquer ? QVariant() : QVariant(TextoSentido(R.Direcao)),
                             R.IdPessoa > 0 ? QVariant(R.IdPessoa) : QVariant(),
                             R.IdGrupo > 0 ? QVariant(R.IdGrupo) : QVariant(),
                             R.IdConta > 0 ? QVariant(R.IdConta) : QVariant(),
                             R.Historico.trimmed().isEmpty() ? QVariant() : QVariant(R.Historico.trimmed().left(80))};
  int id = R.Id;
  if (id > 0) {
    att.Executa(u.Transacao(),
                QStringLiteral("update REGRA_EXTRATO set TEXTO = ?, VALOR_MINIMO = ?, VALOR_MAXIMO = ?, SENTIDO = ?, "
                               "ID_PESSOA = ?, ID_GRUPO = ?, ID_CONTA = ?, HISTORICO = ? where ID_REGRA = ?"),
                valores + QVariantList{id});
  } else {
    // A new rule gets ORDEM one above the current maximum, so it goes last; updates leave ORDEM
    // unchanged.
    id = prvDac.InsereComProximaChave(QStringLiteral("select max(ID_REGRA) from REGRA_EXTRATO"), {}, [&](int ANumero) {
      att.Executa(u.Transacao(),
                  QStringLiteral("insert into REGRA_EXTRATO (ID_REGRA, ORDEM, TEXTO, VALOR_MINIMO, VALOR_MAXIMO, "
                                 "SENTIDO, ID_PESSOA, ID_GRUPO, ID_CONTA, HISTORICO) values (?, "
                                 "(select coalesce(max(ORDEM), 0) + 1 from REGRA_EXTRATO), ?, ?, ?, ?, ?, ?, ?, ?)"),
                  QVariantList{ANumero} + valores);
    });
  }
  u.Confirma();
  return id;
}

void TImportaExtrato::ExcluiRegra(int AIdRegra) {
  FbUnidadeAtualizacao u(prvDac.UpdateTransaction());
  prvDac.Attachment().Executa(u.Transacao(), QStringLiteral("delete from REGRA_EXTRATO where ID_REGRA = ?"), {AIdRegra});
  u.Confirma();
}

void TImportaExtrato::MoveRegra(int AIdRegra, int ADeslocamento) {
  // Only the sign of the offset counts: -3 moves the rule up by one place.
  if (ADeslocamento == 0) return;
  FbUnidadeAtualizacao u(prvDac.UpdateTransaction());
  FbAttachment& att = prvDac.Attachment();
  std::vector<std::pair<int, int>> ordem;  // (id, order) as stored
  {
    FbResultSet rs = att.Abre(u.Transacao(), QStringLiteral("select ID_REGRA, ORDEM from REGRA_EXTRATO order by ORDEM, ID_REGRA"));
    while (rs.Next()) ordem.emplace_back(rs.Valor(0).toInt(), rs.Valor(1).toInt());
  }
  const auto it = std::find_if(ordem.begin(), ordem.end(), [&](const auto& p) { return p.first == AIdRegra; });
  if (it == ordem.end()) throw ErroExtrato(QStringLiteral("A regra foi excluída por outro usuário."));
  const qsizetype i = it - ordem.begin(), j = i + (ADeslocamento < 0 ? -1 : 1);
  // Moving the first rule up or the last one down changes nothing and confirms nothing.
  if (j < 0 || j >= qsizetype(ordem.size())) return;
  // Ids trade places while positions stay, and then each row is rewritten with its position.
  // Example: stored orders A=1, B=1, C=3 with C moving up give A=1, C=2, B=3.
  std::swap(ordem[i].first, ordem[j].first);
  // Orders are renumbered 1..n so that ties left by older rows disappear.
  for (size_t k = 0; k < ordem.size(); ++k)
    att.Executa(u.Transacao(), QStringLiteral("update REGRA_EXTRATO set ORDEM = ? where ID_REGRA = ?"),
                {int(k + 1), ordem[k].first});
  u.Confirma();
}

// Builds a new rule from a proposal line: the description key as text, the direction from the
// value's sign (anything not positive becomes Debito), and the chosen person, group and account.
// GravaRegra then checks and inserts it last.
int TImportaExtrato::AprendeRegra(const TPropostaLinha& L) {
  TRegraExtrato r;
  r.Texto = ChaveDescricao(L.Linha.Descricao).left(80);
  if (r.Texto.isEmpty()) throw ErroExtrato(Linha(L.Linha.Linha) + QStringLiteral("a descrição não tem texto para uma regra."));
  r.Direcao = L.Linha.Valor.Positivo() ? TRegraExtrato::Sentido::Credito : TRegraExtrato::Sentido::Debito;
  r.IdPessoa = L.IdPessoa;
  r.IdGrupo = L.IdGrupo;
  // The account is dropped without a group, to satisfy GravaRegra's both-or-neither check.
  r.IdConta = L.IdGrupo > 0 ? L.IdConta : 0;
  // The history is kept only when it differs from Propoe's default, the description cut to 80
  // characters.
  if (L.Historico != L.Linha.Descricao.left(80)) r.Historico = L.Historico;
  return GravaRegra(r);
}

// ---- proposal -----------------------------------------------------------------

namespace {

// Fills a default only for credits that have a person but no group: group 2 for a legal entity,
// otherwise 1, account 1. A person missing from the register counts as not legal.
void ContaPadrao(TPropostaLinha& P, const QHash<int, Pessoa>& APessoas) {
  if (P.IdGrupo != 0 || !P.Linha.Valor.Positivo() || P.IdPessoa == 0) return;
  const auto it = APessoas.constFind(P.IdPessoa);
  const bool juridica = it != APessoas.cend() && it->Juridica;
  P.IdGrupo = juridica ? 2 : 1;
  P.IdConta = 1;
}

// JaLancada and Ignorada are final; other lines are Nova with both person and group, or Incompleta
// otherwise. Only Nova lines come marked.
void DefineSituacao(TPropostaLinha& P) {
  if (P.Situacao == TSituacaoLinha::JaLancada || P.Situacao == TSituacaoLinha::Ignorada) return;
  P.Situacao = P.IdPessoa > 0 && P.IdGrupo > 0 ? TSituacaoLinha::Nova : TSituacaoLinha::Incompleta;
  P.Marcada = P.Situacao == TSituacaoLinha::Nova;
}

}  // namespace

// Meant for a line whose person was changed: reloads the name, gives a credit the same default
// group as ContaPadrao, and promotes an Incompleta line. If the person is not found, the old name
// stays.
void TImportaExtrato::ReavaliaLinha(TPropostaLinha& P) {
  FbTransaction& t = prvDac.Transacao(FbTipoTransacao::Leitura);
  if (P.IdPessoa > 0) {
    FbResultSet rs = prvDac.Attachment().Abre(t, QStringLiteral("select NOME, TIPO from PESSOA where ID_PESSOA = ?"), {P.IdPessoa});
    if (rs.Next()) {
      P.NomePessoa = rs.Valor(0).toString();
      if (P.IdGrupo == 0 && P.Linha.Valor.Positivo()) {
        P.IdGrupo = rs.Valor(1).toString().trimmed().startsWith(u'J') ? 2 : 1;
        P.IdConta = 1;
      }
    }
  }
  if (P.Situacao == TSituacaoLinha::Incompleta) DefineSituacao(P);
}

QList<TPropostaLinha> TImportaExtrato::Propoe(int AIdProfissional, int AIdContaBancaria, const TExtrato& E,
                                              const TOpcoesProposta& AOpcoes) {
  QList<TPropostaLinha> propostas;
  // An empty statement returns at once without reading the database.
  if (E.Linhas.isEmpty()) return propostas;
  FbAttachment& att = prvDac.Attachment();
  FbTransaction& t = prvDac.Transacao(FbTipoTransacao::Leitura);

  Cadastro cadastro;
  cadastro.Le(att, t);
  QString cpfProfissional;
  {
    FbResultSet rs = att.Abre(t, QStringLiteral("select CPF from PROFISSIONAL where ID_PROFISSIONAL = ?"), {AIdProfissional});
    // A line that cites the professional's own CPF is treated below as a transfer.
    if (rs.Next()) cpfProfissional = SoDigitos(rs.Valor(0).toString());
  }
  const QList<TRegraExtrato> regras = Regras();
  QStringList textosRegras;
  // Normalised once, kept at the same index as regras.
  for (const TRegraExtrato& r : regras) textosRegras << NormalizaDescricao(r.Texto);
  QHash<QString, int> confirmadas;
  {
    FbResultSet rs = att.Abre(t, QStringLiteral("select DESCRICAO, ID_PESSOA from PESSOA_EXTRATO"));
    while (rs.Next()) confirmadas.insert(rs.Valor(0).toString(), rs.Valor(1).toInt());
  }

  // The lines need not be sorted; the period runs from the earliest to the latest date.
  QDate inicio = E.Linhas.first().Data, fim = inicio;
  for (const TLinhaExtrato& l : E.Linhas) {
    inicio = std::min(inicio, l.Data);
    fim = std::max(fim, l.Data);
  }

  // Lines of this account imported before, with the postings they made.
  struct Importada {
    int Numero;
    QDate Data;
    QString Historico;
  };
  // Keyed by line identity. The join is a left join, so the date and history are empty when the
  // posting no longer exists.
  QHash<QString, Importada> importadas;
  {
    FbResultSet rs = att.Abre(
        t,
        QStringLiteral("select L.IDENTIDADE, L.NU_TRANSACAO, T.DATA, T.HISTORICO from LINHA_EXTRATO L "
                       "left join TRANSACAO T on T.ID_PROFISSIONAL = L.ID_PROFISSIONAL and T.NU_TRANSACAO = L.NU_TRANSACAO "
                       "where L.ID_CONTA_BANCARIA = ? and L.DATA between ? and ?"),
        {AIdContaBancaria, inicio, fim});
    while (rs.Next())
      importadas.insert(rs.Valor(0).toString(), {rs.Valor(1).toInt(), rs.Valor(2).toDate(), rs.Valor(3).toString()});
  }

  // The book's postings of the period (two days either side) by signed amount.
  std::vector<Existente> existentes;
  // Maps signed cents to indexes in existentes: credit groups positive, others negative, matching
  // the sign of statement values. A 50.00 posting in a debit group is filed under -5000 and found
  // by a line of -50.00.
  std::unordered_map<qint64, std::vector<int>> porValor;
  {
    FbResultSet rs = att.Abre(
        t,
        QStringLiteral("select NU_TRANSACAO, DATA, VALOR, ID_PESSOA, ID_GRUPO, HISTORICO from TRANSACAO "
                       "where ID_PROFISSIONAL = ? and DATA between ? and ?"),
        {AIdProfissional, inicio.addDays(-2), fim.addDays(2)});
    while (rs.Next()) {
      Existente x;
      x.Numero = rs.Valor(0).toInt();
      x.Data = rs.Valor(1).toDate();
      x.IdPessoa = rs.Valor(3).toInt();
      x.Historico = rs.Valor(5).toString();
      const qint64 c = FbLeDinheiro(rs.Valor(2)).Centavos();
      porValor[GrupoCredito(rs.Valor(4).toInt()) ? c : -c].push_back(int(existentes.size()));
      existentes.push_back(std::move(x));
    }
  }

  for (const TLinhaExtrato& l : E.Linhas) {
    TPropostaLinha p;
    p.Linha = l;
    // Only a warning; the line is still proposed.
    if (AOpcoes.AnoTrabalho > 0 && l.Data.year() != AOpcoes.AnoTrabalho)
      p.Avisos << QStringLiteral("Data fora do ano de trabalho (%1).").arg(AOpcoes.AnoTrabalho);
    const QString normal = NormalizaDescricao(l.Descricao);
    const QStringList documentos = DocumentosNoTexto(l.Descricao);
    const bool transferencia = !cpfProfissional.isEmpty() && documentos.contains(cpfProfissional);

    const TRegraExtrato* regra = nullptr;
    // The first rule in priority order that matches wins.
    for (int i = 0; i < regras.size(); ++i)
      if (AplicaNormalizado(regras[i], textosRegras[i], normal, l.Valor)) {
        regra = &regras[i];
        break;
      }
    if (regra) p.IdRegra = regra->Id;

    // The person comes from the first source that yields one: a document in the text, then the
    // rule, then a whole name in the description, then a description confirmed earlier.
    for (const QString& d : documentos)
      if (const auto it = cadastro.PorDocumento.constFind(d); it != cadastro.PorDocumento.cend()) {
        p.IdPessoa = *it;
        p.OrigemPessoa = TOrigemPessoa::Documento;
        break;
      }
    // The rule's person is used only if still registered.
    if (p.IdPessoa == 0 && regra && regra->IdPessoa > 0 && cadastro.Pessoas.contains(regra->IdPessoa)) {
      p.IdPessoa = regra->IdPessoa;
      p.OrigemPessoa = TOrigemPessoa::Regra;
    }
    if (p.IdPessoa == 0) {
      if (const int id = cadastro.PorNome(normal)) {
        p.IdPessoa = id;
        p.OrigemPessoa = TOrigemPessoa::Nome;
      }
    }
    if (p.IdPessoa == 0) {
      const auto it = confirmadas.constFind(ChaveDescricao(l.Descricao));
      if (it != confirmadas.cend() && cadastro.Pessoas.contains(*it)) {
        p.IdPessoa = *it;
        p.OrigemPessoa = TOrigemPessoa::Confirmada;
      }
    }

    // The rule's group is used only when its side agrees with the value's sign.
    if (regra && regra->IdGrupo > 0 && GrupoCredito(regra->IdGrupo) == l.Valor.Positivo()) {
      p.IdGrupo = regra->IdGrupo;
      p.IdConta = regra->IdConta;
    }
    p.Historico = regra && !regra->Historico.isEmpty() ? regra->Historico : l.Descricao.left(80);
    // A transfer is either posted to group 5 or 6, account 1, with placeholder person 1 when none
    // was found, or marked Ignorada.
    if (transferencia) {
      if (AOpcoes.TransferenciasEmMovimento) {
        p.IdGrupo = l.Valor.Positivo() ? 5 : 6;
        p.IdConta = 1;
        if (p.IdPessoa == 0) {
          p.IdPessoa = 1;
          p.OrigemPessoa = TOrigemPessoa::Nenhuma;
        }
      } else {
        p.Situacao = TSituacaoLinha::Ignorada;
      }
    }
    // Runs after the transfer handling, which already set a group, so transfers keep groups 5 and
    // 6.
    ContaPadrao(p, cadastro.Pessoas);
    if (p.IdPessoa > 0) p.NomePessoa = cadastro.Pessoas.value(p.IdPessoa).Nome;

    // Already in the book: the same line imported before, or a posting of
    // the same amount and person two days either side.
    if (const auto it = importadas.constFind(l.Identidade); it != importadas.cend()) {
      p.Situacao = TSituacaoLinha::JaLancada;
      p.MesmaIdentidade = true;
      p.NuTransacaoExistente = it->Numero;
      p.DataExistente = it->Data;
      p.HistoricoExistente = it->Historico;
    } else if (const auto v = porValor.find(l.Valor.Centavos()); v != porValor.end()) {
      int melhor = -1;
      qint64 distancia = 3;
      for (int i : v->second) {
        const Existente& x = existentes[size_t(i)];
        const qint64 dias = std::abs(x.Data.daysTo(l.Data));
        // Skips postings already claimed or more than two days away, and postings of another
        // person when this line has one. A line without a person may match any person's posting.
        if (x.Usada || dias > 2 || (p.IdPessoa > 0 && x.IdPessoa != p.IdPessoa)) continue;
        // The nearest date wins; because the test is strict, the first one found wins a tie.
        // distancia starts at 3 so any posting within two days qualifies.
        if (dias < distancia) {
          distancia = dias;
          melhor = i;
        }
      }
      // The posting is claimed so a later line of the same amount must find another.
      // MesmaIdentidade stays false here, so a user may still mark and post this line.
      if (melhor >= 0) {
        Existente& x = existentes[size_t(melhor)];
        x.Usada = true;
        p.Situacao = TSituacaoLinha::JaLancada;
        p.NuTransacaoExistente = x.Numero;
        p.DataExistente = x.Data;
        p.HistoricoExistente = x.Historico;
      }
    }
    DefineSituacao(p);
    propostas << p;
  }
  return propostas;
}

// ---- posting ------------------------------------------------------------------

TResultadoImportacaoExtrato TImportaExtrato::Importa(int AIdProfissional, int AIdContaBancaria,
                                              const QList<TPropostaLinha>& ALinhas) {
  // Every posting goes through one update unit that is confirmed only after all marked lines pass.
  // The first error leaves the loop with the line number prefixed, before Confirma is reached.
  TResultadoImportacaoExtrato r;
  TLivroCaixa livro(prvDac);
  FbAttachment& att = prvDac.Attachment();
  std::map<std::pair<int, int>, bool> meses;
  {
    FbUnidadeAtualizacao u(prvDac.UpdateTransaction());
    FbTransaction& t = u.Transacao();
    for (const TPropostaLinha& p : ALinhas) {
      if (!p.Marcada) {
        (p.Situacao == TSituacaoLinha::JaLancada ? r.Duplicadas : r.Ignoradas)++;
        continue;
      }
      const TLinhaExtrato& l = p.Linha;
      try {
        // The proposal may be out of date, so identity, person and group are checked again inside
        // the transaction.
        if (p.MesmaIdentidade)
          throw ErroExtrato(QStringLiteral("a linha já foi importada (transação %1).").arg(p.NuTransacaoExistente));
        if (p.IdPessoa <= 0) throw ErroExtrato(QStringLiteral("escolha a pessoa."));
        if (p.IdGrupo <= 0 || p.IdConta <= 0) throw ErroExtrato(QStringLiteral("escolha o grupo e a conta."));
        // The same credit/debit group rule that GravaRegra applies.
        if (GrupoCredito(p.IdGrupo) != l.Valor.Positivo())
          throw ErroExtrato(l.Valor.Positivo()
                                ? QStringLiteral("um crédito só pode ser lançado nos grupos 1, 2 e 5.")
                                : QStringLiteral("um débito só pode ser lançado nos grupos 3, 4 e 6."));
        {
          FbResultSet rs = att.Abre(t, QStringLiteral("select 1 from PESSOA where ID_PESSOA = ?"), {p.IdPessoa});
          if (!rs.Next())
            throw ErroExtrato(QStringLiteral("a pessoa \"%1\" não está mais cadastrada.").arg(p.NomePessoa));
        }
        {
          FbResultSet rs = att.Abre(
              t, QStringLiteral("select NU_TRANSACAO from LINHA_EXTRATO where ID_CONTA_BANCARIA = ? and IDENTIDADE = ?"),
              {AIdContaBancaria, l.Identidade});
          if (rs.Next())
            throw ErroExtrato(QStringLiteral("a linha já foi importada (transação %1).").arg(rs.Valor(0).toInt()));
        }
        // The book stores the absolute amount; the group decides the side.
        const Dinheiro valor = l.Valor.Negativo() ? -l.Valor : l.Valor;
        TLancamento lanc;
        lanc.IdProfissional = AIdProfissional;
        lanc.Data = l.Data;
        lanc.Historico = p.Historico.trimmed().left(80);
        lanc.Documento = l.Documento.left(20);
        lanc.Valor = valor;
        lanc.IdGrupo = p.IdGrupo;
        lanc.IdConta = p.IdConta;
        lanc.IdPessoa = p.IdPessoa;
        // Posting, then the month's balance for the account's rubric, then the LINHA_EXTRATO row
        // that both Propoe and the check above read to find the line already imported.
        const int numero = livro.LancaTransacao(u, lanc);
        const TRegConta conta = livro.RecuperaRegConta(p.IdGrupo, p.IdConta, FbTipoTransacao::Atualizacao);
        livro.AtualizaSaldoCaixa(u, AIdProfissional, l.Data.year(), l.Data.month(), conta.Rubrica, valor, false);
        att.Executa(t,
                    QStringLiteral("insert into LINHA_EXTRATO (ID_CONTA_BANCARIA, IDENTIDADE, DATA, ID_PROFISSIONAL, "
                                   "NU_TRANSACAO) values (?, ?, ?, ?, ?)"),
                    {AIdContaBancaria, l.Identidade, l.Data, AIdProfissional, numero});
        // The person confirmed for this description, proposed next time.
        const QString chave = ChaveDescricao(l.Descricao);
        // A document finds its person without help, so only other origins are remembered. The key
        // is empty when the description has only digits and symbols.
        if (p.OrigemPessoa != TOrigemPessoa::Documento && !chave.isEmpty())
          att.Executa(t,
                      QStringLiteral("update or insert into PESSOA_EXTRATO (DESCRICAO, ID_PESSOA) values (?, ?) "
                                     "matching (DESCRICAO)"),
                      {chave, p.IdPessoa});
        r.Transacoes << numero;
        // The months touched, kept for the summary after confirmation.
        meses[{l.Data.year(), l.Data.month()}] = true;
        ++r.Lancadas;
      } catch (const ErroExtrato& e) {
        // A line's own messages are repeated with its prefix, and other exceptions are turned into
        // text through MensagemDe.
        throw ErroExtrato(Linha(l.Linha) + e.Mensagem());
      } catch (const std::exception& e) {
        throw ErroExtrato(Linha(l.Linha) + MensagemDe(e));
      }
    }
    u.Confirma();
  }
  // The summary runs after confirmation, in year and month order from the std::map. It reads the
  // month's SALDO and the balance at the start of the next month, so a December posting reads
  // January of the next year.
  for (const auto& [mes, _] : meses) {
    TMesImportado m;
    m.Ano = mes.first;
    m.Mes = mes.second;
    FbResultSet rs = att.Abre(prvDac.Transacao(FbTipoTransacao::Leitura),
                              QStringLiteral("select SALDO from CAIXA where ID_PROFISSIONAL = ? and ANO = ? and MES = ?"),
                              {AIdProfissional, m.Ano, m.Mes});
    // The month's balance keeps its default when CAIXA has no row.
    if (rs.Next()) m.SaldoMes = FbLeDinheiro(rs.Valor(0));
    // Closed before RecuperaSaldoCaixa runs its own query.
    rs.Close();
    const QDate seguinte = QDate(m.Ano, m.Mes, 1).addMonths(1);
    m.SaldoFinal = livro.RecuperaSaldoCaixa(AIdProfissional, seguinte.year(), seguinte.month());
    r.Meses << m;
  }
  return r;
}
