/*
 * Reads and writes SMTP account settings in an INI file through IniFile. Section "Emails" lists
 * the aliases as values, and LeSecao reads each alias's own section, filling in defaults and
 * normalising the TLS mode. Loading and lookup both go through AliasesListados, so only listed
 * aliases are read, and GravaContasEmail rewrites the list and each account's section. The
 * remaining functions check aliases and addresses before they are stored or used.
 */
#include "documents/ContaEmail.h"

#include <QRegularExpression>

#include "framework/Erro.h"
#include "framework/IniFile.h"

namespace {
const QString kSecaoLista = QStringLiteral("Emails");

QString ValorOu(const IniFile& AIni, const QString& ASecao, const QString& AChave, const QString& APadrao) {
  return AIni.Valor(ASecao, AChave).value_or(APadrao);
}

ContaEmail LeSecao(const IniFile& AIni, const QString& AAlias) {
  ContaEmail c;
  c.Alias = AAlias;
  c.ServidorSMTP = ValorOu(AIni, AAlias, QStringLiteral("SMTP"), QString());
  c.Email = ValorOu(AIni, AAlias, QStringLiteral("Conta"), QString());
  c.Porta = ValorOu(AIni, AAlias, QStringLiteral("Porta"), QString());
  // Missing keys read as ContaEmail's defaults, login "S" and ExplicitTLS; the TLS value goes
  // through ModoTLSNormalizado like any stored value.
  c.Autenticacao = ValorOu(AIni, AAlias, QStringLiteral("Autenticacao"), QStringLiteral("S"));
  c.TLS = ModoTLSNormalizado(ValorOu(AIni, AAlias, QStringLiteral("TLS"), QStringLiteral("ExplicitTLS")));
  return c;
}

QStringList AliasesListados(const IniFile& AIni) {
  QStringList aliases;
  for (const QString& chave : AIni.Chaves(kSecaoLista)) {
    // The alias is the value up to a further "=", as the list was always read.
    const QString valor = AIni.Valor(kSecaoLista, chave).value_or(QString());
    // Example: the value "Trabalho=x" gives the alias "Trabalho"; the keys themselves are ignored.
    aliases << valor.section(u'=', 0, 0);
  }
  return aliases;
}
}  // namespace

QStringList ModosTLS() {
  return {QStringLiteral("NoTLS"), QStringLiteral("ExplicitTLS"), QStringLiteral("ImplicitTLS")};
}

QString ModoTLSNormalizado(const QString& AValor) {
  const QString v = AValor.trimmed();
  // RequireTLS is tested first because it is not in ModosTLS. For example, " requiretls " gives
  // "ExplicitTLS", "implicittls" gives "ImplicitTLS" and "SSL" stays "SSL".
  if (v.compare(QLatin1String("RequireTLS"), Qt::CaseInsensitive) == 0) return QStringLiteral("ExplicitTLS");
  for (const QString& modo : ModosTLS())
    if (v.compare(modo, Qt::CaseInsensitive) == 0) return modo;
  return v;
}

QString RotuloModoTLS(const QString& AModo) {
  const QString m = ModoTLSNormalizado(AModo);
  if (m == QLatin1String("NoTLS")) return QStringLiteral("Sem criptografia");
  if (m == QLatin1String("ExplicitTLS")) return QStringLiteral("STARTTLS obrigatório");
  if (m == QLatin1String("ImplicitTLS")) return QStringLiteral("TLS direto");
  // An unknown mode is shown as its trimmed text.
  return m;
}

std::vector<ContaEmail> CarregaContasEmail(const QString& AArquivo) {
  IniFile ini(AArquivo);
  std::vector<ContaEmail> contas;
  // A file that cannot be loaded yields no accounts rather than an error.
  if (!ini.Carrega()) return contas;
  for (const QString& alias : AliasesListados(ini)) contas.push_back(LeSecao(ini, alias));
  return contas;
}

bool LeContaEmail(const QString& AArquivo, const QString& AAlias, ContaEmail& AConta) {
  IniFile ini(AArquivo);
  if (AAlias.trimmed().isEmpty() || !ini.Carrega()) return false;
  for (const QString& alias : AliasesListados(ini)) {
    // Matching ignores case and outer blanks; the section is read under the listed spelling.
    if (alias.compare(AAlias.trimmed(), Qt::CaseInsensitive) == 0) {
      AConta = LeSecao(ini, alias);
      return true;
    }
  }
  return false;
}

void GravaContasEmail(const QString& AArquivo, const std::vector<ContaEmail>& AContas) {
  IniFile ini(AArquivo);
  // Unlike loading, a file that cannot be read throws here instead of being written from scratch.
  if (!ini.Carrega())
    throw Erro(QStringLiteral("Não foi possível ler o arquivo \"%1\".").arg(AArquivo));
  // The list is rebuilt with keys 0, 1, 2 and so on in vector order. Each account's section is
  // cleared first, so keys not written below do not survive.
  ini.RemoveSecao(kSecaoLista);
  int i = 0;
  for (const ContaEmail& c : AContas) {
    ini.DefineValor(kSecaoLista, QString::number(i++), c.Alias);
    ini.RemoveSecao(c.Alias);
    ini.DefineValor(c.Alias, QStringLiteral("SMTP"), c.ServidorSMTP);
    ini.DefineValor(c.Alias, QStringLiteral("Conta"), c.Email);
    ini.DefineValor(c.Alias, QStringLiteral("Porta"), c.Porta);
    ini.DefineValor(c.Alias, QStringLiteral("Autenticacao"), c.Autenticacao);
    ini.DefineValor(c.Alias, QStringLiteral("TLS"), c.TLS);
  }
  if (!ini.Grava())
    throw Erro(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(AArquivo));
}

QString ProblemaAlias(const QString& AAlias) {
  const QString a = AAlias.trimmed();
  if (a.isEmpty()) return QStringLiteral("Informe o alias da conta!");
  if (a.compare(kSecaoLista, Qt::CaseInsensitive) == 0)
    return QStringLiteral("O alias \"%1\" é reservado; escolha outro nome.").arg(a);
  for (const QChar ch : a) {
    // Any character of category Other_Control is refused along with "=", "[" and "]".
    if (ch == u'=' || ch == u'[' || ch == u']' || ch.category() == QChar::Other_Control)
      return QStringLiteral("O alias não pode conter \"=\", \"[\" ou \"]\".");
  }
  return QString();
}

bool EnderecoEmailValido(const QString& AEndereco) {
  static const QRegularExpression padrao(QStringLiteral(
      R"(^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*)"
      R"(@[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$)"));
  // The 254-character limit is checked before the pattern. Domain labels have 1 to 63 characters
  // and neither start nor end with a hyphen; a single label, as in "a@localhost", passes.
  return AEndereco.size() <= 254 && padrao.match(AEndereco).hasMatch();
}

QStringList LeListaEnderecos(const QString& ATexto, QString* AInvalido) {
  static const QRegularExpression separadores(QStringLiteral("[,;]"));
  QStringList enderecos;
  for (const QString& item : ATexto.split(separadores)) {
    const QString e = item.trimmed();
    if (e.isEmpty()) continue;
    if (!EnderecoEmailValido(e)) {
      if (AInvalido) *AInvalido = e;
      return {};
    }
    enderecos << e;
  }
  // Cleared on success, so a value left from an earlier call does not linger.
  if (AInvalido) AInvalido->clear();
  return enderecos;
}
