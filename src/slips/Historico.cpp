/*
 * Replaces history rows of the slips. Tabela picks the table from the guide kind, and each row's
 * key (professional, year, month) is deleted. A new row with the key plus the row's columns is
 * inserted only when the row has columns. GravaHistoricoGuia wraps a single row into a list for
 * GravaHistoricos, so both go through one update transaction that commits only after every row is
 * written.
 */
#include "slips/Historico.h"

#include "data/FbClient.h"
#include "framework/Erro.h"

#include <QStringList>

namespace {

// Maps each of the three guide kinds to its history table name, which is spliced as %1 into the
// SQL text.
QString Tabela(THistoricoGuia AGuia) {
  switch (AGuia) {
    case THistoricoGuia::GPS: return QStringLiteral("H_GPS");
    case THistoricoGuia::IR: return QStringLiteral("H_IR");
    case THistoricoGuia::SESTSENAT: return QStringLiteral("H_SEST_SENAT");
  }
  return {};
}

}  // namespace

TColunaHistorico::TColunaHistorico(const char* ANome, Dinheiro AValor)
    : Nome(QString::fromLatin1(ANome)), Valor(FbValor(AValor)) {}
TColunaHistorico::TColunaHistorico(const char* ANome, double ATaxa)
    : Nome(QString::fromLatin1(ANome)), Valor(ATaxa) {}
TColunaHistorico::TColunaHistorico(const char* ANome, int AInteiro)
    : Nome(QString::fromLatin1(ANome)), Valor(AInteiro) {}

void GravaHistoricoGuia(FbAttachment& AAtt, THistoricoGuia AGuia, int AIdProfissional, int AAno, int AMes,
                        std::initializer_list<TColunaHistorico> AColunas) {
  GravaHistoricos(AAtt, {TLinhaHistorico{AGuia, AIdProfissional, AAno, AMes, QList<TColunaHistorico>(AColunas)}});
}

void GravaHistoricos(FbAttachment& AAtt, const QList<TLinhaHistorico>& ALinhas) {
  // Which step failed decides the message; either way the transaction
  // rolls back and the old rows stay.
  bool excluido = false;
  try {
    FbTransaction t(AAtt, FbTipoTransacao::Atualizacao);
    for (const TLinhaHistorico& h : ALinhas) {
      const QString tabela = Tabela(h.Guia);
      const QVariantList chave{h.IdProfissional, h.Ano, h.Mes};
      // Reset for every row, so the message follows the step of the row in progress. A failed
      // delete gives "eliminar"; a failed insert, or a failed commit after at least one row, gives
      // "gravar".
      excluido = false;
      AAtt.Executa(t,
                   QStringLiteral("delete from %1 where ID_PROFISSIONAL = ? and ANO_REF = ? and MES_REF = ?")
                       .arg(tabela),
                   chave);
      excluido = true;
      if (h.Colunas.isEmpty()) continue;
      // Key columns come first, in the same order as chave, so names and values stay paired by
      // position. For example, two extra columns give five names, five values and marcas "?, ?, ?,
      // ?, ?".
      QStringList nomes{QStringLiteral("ID_PROFISSIONAL"), QStringLiteral("ANO_REF"), QStringLiteral("MES_REF")};
      QVariantList valores = chave;
      for (const TColunaHistorico& c : h.Colunas) {
        nomes << c.Nome;
        valores << c.Valor;
      }
      const QString marcas = QStringList(nomes.size(), QStringLiteral("?")).join(QStringLiteral(", "));
      AAtt.Executa(t,
                   QStringLiteral("insert into %1 (%2) values (%3)")
                       .arg(tabela, nomes.join(QStringLiteral(", ")), marcas),
                   valores);
    }
    t.Commit();
  } catch (const std::exception& e) {
    throw Erro((excluido ? QStringLiteral("Erro ao gravar dados históricos!\r\n")
                         : QStringLiteral("Erro ao eliminar dados históricos!\r\n")) +
               MensagemDe(e));
  }
}
