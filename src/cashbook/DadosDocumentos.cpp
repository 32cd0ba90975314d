/*
 * Reads what the cash book's documents print about their parties: the professional's row for a
 * receipt, and an RPA's date joined to its payer's name, each by a single select in a read
 * transaction that yields nothing when no row comes back.
 */
#include "cashbook/DadosDocumentos.h"

#include "data/TfxDAC.h"

std::optional<TEmitenteRecibo> EmitenteRecibo(TfxDAC& ADac, int AIdProfissional) {
  const QVariantList p = ADac.ComandoSelectLista(
      QStringLiteral("select NOME, ORGAO_CLASSE, INSCRICAO, CPF, CIDADE, UF from PROFISSIONAL "
                     "where ID_PROFISSIONAL = ?"),
      FbTipoTransacao::Leitura, {AIdProfissional});
  // Fewer than six values means the select found no professional with that id.
  if (p.size() < 6) return std::nullopt;
  return TEmitenteRecibo{p[0].toString(), p[1].toString(), p[2].toString(),
                         p[3].toString(), p[4].toString(), p[5].toString()};
}

std::optional<TIdentificacaoRPA> IdentificacaoRPA(TfxDAC& ADac, int AIdProfissional, int ANuRPA) {
  const QVariantList linha = ADac.ComandoSelectLista(
      QStringLiteral("select A.DATA, B.NOME from RPA A left join PESSOA B on B.ID_PESSOA = A.ID_PESSOA "
                     "where A.ID_PROFISSIONAL = ? and A.NU_RPA = ?"),
      FbTipoTransacao::Leitura, {AIdProfissional, ANuRPA});
  // The left join keeps an RPA that names no person, so its name reads as an empty string instead
  // of the RPA being lost.
  if (linha.size() < 2) return std::nullopt;
  return TIdentificacaoRPA{linha[0].toDate(), linha[1].toString()};
}
