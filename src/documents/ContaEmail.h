#pragma once
// SMTP accounts of the document centre and their settings file (emails.ini):
// section "Emails" lists the aliases in order, one section per alias holds the
// server, the mailbox, the port, whether it logs in and the TLS mode. No
// password is ever kept here.
#include <QString>
#include <QStringList>
#include <vector>

struct ContaEmail {
  QString Alias;
  QString ServidorSMTP;
  QString Email;  // mailbox, login name and sender address
  QString Porta;
  QString Autenticacao = QStringLiteral("S");  // "S" or "N"
  QString TLS = QStringLiteral("ExplicitTLS");  // one of ModosTLS()
};

// The TLS modes as the file stores them, in the order the window offers
// them: NoTLS, ExplicitTLS (STARTTLS, required), ImplicitTLS.
QStringList ModosTLS();
// The stored mode a file value stands for: RequireTLS, which always behaved
// as ExplicitTLS, reads as ExplicitTLS; case is ignored; anything unknown is
// kept as it is, so that sending refuses it instead of guessing.
QString ModoTLSNormalizado(const QString& AValor);
// What the user reads for a stored mode: "Sem criptografia", "STARTTLS
// obrigatório", "TLS direto".
QString RotuloModoTLS(const QString& AModo);

// The accounts listed in section "Emails", in file order; an alias without a
// section of its own reads with the defaults. A missing file has no accounts.
std::vector<ContaEmail> CarregaContasEmail(const QString& AArquivo);
// The account of that alias as the file holds it (keys read with their
// defaults), or false when the alias is not listed in "Emails".
bool LeContaEmail(const QString& AArquivo, const QString& AAlias, ContaEmail& AConta);
// Rewrites section "Emails" and one section per account; sections of aliases
// no longer listed are left alone. Throws Erro when the file cannot be written.
void GravaContasEmail(const QString& AArquivo, const std::vector<ContaEmail>& AContas);

// Empty when the alias can be kept in the file; otherwise why not. An alias
// must not be blank, name the list section "Emails", or hold "=", "[", "]"
// or a control character.
QString ProblemaAlias(const QString& AAlias);

// A mailbox address "local@domain" (no display name, no blanks or control
// characters, domain of letters, digits, hyphens and dots).
bool EnderecoEmailValido(const QString& AEndereco);
// The addresses of a comma- or semicolon-separated list, trimmed, blanks
// dropped. AInvalido receives the first item that is not a valid address
// (the list is then not to be used).
QStringList LeListaEnderecos(const QString& ATexto, QString* AInvalido = nullptr);
