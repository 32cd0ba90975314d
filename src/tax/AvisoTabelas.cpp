/*
 * Finds the date of each yearly rate table's newest version and builds a warning when a
 * computation's year is later than that version or the table has no rows. Aviso records in
 * prvAvisadas each table it names, so a table appears in at most one warning per object. Stale
 * tables and empty tables get separate sentences, followed by the instruction to update.
 */
#include "tax/AvisoTabelas.h"

#include <QStringList>

#include <algorithm>

namespace {

// Every row up to this day: the latest version of a table whatever its date.
const QDate kFimDosTempos(9999, 12, 31);

// Returns the most recent valid Data; rows without a valid date are ignored, and an empty list
// gives an invalid date.
template <class TLinha>
QDate Ultima(const QList<TLinha>& ALinhas) {
  QDate ultima;
  for (const TLinha& l : ALinhas)
    if (l.Data.isValid() && (!ultima.isValid() || l.Data > ultima)) ultima = l.Data;
  return ultima;
}

}  // namespace

QString NomeTabelaAnual(TTabelaAnual ATabela) {
  switch (ATabela) {
    case TTabelaAnual::IRRF: return QStringLiteral("IRRF");
    case TTabelaAnual::INSS: return QStringLiteral("INSS");
  }
  return {};
}

QDate UltimaVersaoTabela(FonteTributaria& AFonte, TTabelaAnual ATabela) {
  switch (ATabela) {
    // Asking for the rows in force on a far-future day returns every version, and Ultima picks the
    // newest of them.
    case TTabelaAnual::IRRF: return Ultima(AFonte.LinhasIR(kFimDosTempos));
    case TTabelaAnual::INSS: return Ultima(AFonte.LinhasINSS(kFimDosTempos));
  }
  return {};
}

bool TabelaAnteriorAoAno(const QDate& AUltimaVersao, int AAno) {
  // With a last version of 15/01/2024, a 2025 computation gets true and a 2024 one gets false; an
  // empty table always gets true.
  return !AUltimaVersao.isValid() || AUltimaVersao.year() < AAno;
}

QString TAvisoTabelasAntigas::Aviso(FonteTributaria& AFonte, int AAno, int AMes,
                                    std::initializer_list<TTabelaAnual> ATabelas) {
  QStringList antigas, vazias;
  for (TTabelaAnual t : ATabelas) {
    if (prvAvisadas.count(t)) continue;
    const QDate ultima = UltimaVersaoTabela(AFonte, t);
    if (!TabelaAnteriorAoAno(ultima, AAno)) continue;
    // The table is marked before its text is built, so a duplicate in ATabelas or a later call
    // skips it at the check above.
    prvAvisadas.insert(t);
    if (ultima.isValid())
      antigas << QStringLiteral("%1 (última versão de %2)")
                     .arg(NomeTabelaAnual(t), ultima.toString(QStringLiteral("dd/MM/yyyy")));
    else
      vazias << NomeTabelaAnual(t);
  }
  if (antigas.isEmpty() && vazias.isEmpty()) return {};

  // Joins with commas and puts "e" before the last item, so {"IRRF", "INSS"} becomes "IRRF e
  // INSS".
  auto lista = [](const QStringList& AItens) {
    if (AItens.size() == 1) return AItens.first();
    return QStringList(AItens.mid(0, AItens.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" e ") +
           AItens.last();
  };
  // Month 3 of 2025 becomes "03/2025".
  const QString competencia = QStringLiteral("%1/%2").arg(AMes, 2, 10, QLatin1Char('0')).arg(AAno);
  QStringList partes;
  if (!antigas.isEmpty())
    partes << (antigas.size() == 1
                   ? QStringLiteral("A tabela de alíquotas %1 é anterior a %2: o cálculo de %3 usou os valores "
                                    "dessa versão.")
                   : QStringLiteral("As tabelas de alíquotas %1 são anteriores a %2: o cálculo de %3 usou os "
                                    "valores dessas versões."))
                  .arg(lista(antigas), QString::number(AAno), competencia);
  if (!vazias.isEmpty())
    partes << (vazias.size() == 1 ? QStringLiteral("A tabela de alíquotas %1 está vazia: o cálculo de %2 foi "
                                                   "feito sem ela.")
                                  : QStringLiteral("As tabelas de alíquotas %1 estão vazias: o cálculo de %2 foi "
                                                   "feito sem elas."))
                  .arg(lista(vazias), competencia);
  partes << QStringLiteral("Atualize as tabelas em \"Sistema → Importar Alíquotas e Valores\".");
  return partes.join(QStringLiteral("\n"));
}
