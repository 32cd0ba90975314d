#pragma once
// What the cash book's documents print about their parties: the professional
// who signs a receipt, and the date and payer of an RPA.
#include <QDate>
#include <QString>
#include <optional>

class TfxDAC;

struct TEmitenteRecibo {
  QString Nome, OrgaoClasse, Inscricao, CPF, Cidade, UF;
};
// The professional of that id as a receipt names him; nothing when he is
// not registered.
std::optional<TEmitenteRecibo> EmitenteRecibo(TfxDAC& ADac, int AIdProfissional);

struct TIdentificacaoRPA {
  QDate Data;
  QString NomePessoa;  // empty when the RPA names no registered person
};
// The date and payer of the professional's RPA; nothing when there is no
// such RPA.
std::optional<TIdentificacaoRPA> IdentificacaoRPA(TfxDAC& ADac, int AIdProfissional, int ANuRPA);
