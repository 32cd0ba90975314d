/*
 * Reads, replaces, deletes and imports the dated versions of three rate tables. IR has one row per
 * band and version date; INSS and SEST_SENAT have one row per date. The five reduction columns of
 * IR may be absent from the schema: TemReducao asks the system table for them, and reads, inserts
 * and imports include them only when all five exist. Register commands validate the version first
 * and throw ErroVersaoAliquotas on any refusal; then they delete the date's rows and insert the
 * new ones in one update unit. Imports run in a transaction the caller supplies and return how
 * many rows they wrote.
 */
#include "data/TabelasAliquotas.h"

#include "data/FbClient.h"
#include "data/TfxDAC.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QStringList>

namespace {

// These are the only table names these functions paste into SQL text; each enum value maps to one
// fixed name.
QString NomeTabela(TTabelaAliquotas ATabela) {
  switch (ATabela) {
    case TTabelaAliquotas::IR: return QStringLiteral("IR");
    case TTabelaAliquotas::INSS: return QStringLiteral("INSS");
    case TTabelaAliquotas::SESTSENAT: return QStringLiteral("SEST_SENAT");
  }
  return {};
}

const QStringList& ColunasReducao() {
  // The order of this list fixes the order of reduction values in ValoresReducao and LeReducao,
  // and in every statement built from the list.
  static const QStringList c{QStringLiteral("VR_REDUCAO_LIMITE"), QStringLiteral("VR_REDUCAO_MAXIMA"),
                             QStringLiteral("VR_REDUCAO_TETO"), QStringLiteral("VR_REDUCAO_CONSTANTE"),
                             QStringLiteral("FATOR_REDUCAO")};
  return c;
}

bool TemReducao(FbAttachment& AAtt, FbTransaction& ATr) {
  // RDB$FIELD_NAME is a padded CHAR, hence the trim. The count must equal all five, so a schema
  // that has only some of the columns is treated as having none.
  FbResultSet rs = AAtt.Abre(ATr,
                             QStringLiteral("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'IR' "
                                            "and trim(RDB$FIELD_NAME) in (?, ?, ?, ?, ?)"),
                             {ColunasReducao()[0], ColunasReducao()[1], ColunasReducao()[2], ColunasReducao()[3],
                              ColunasReducao()[4]});
  return rs.Next() && rs.Valor(0).toInt() == ColunasReducao().size();
}

// An absent optional binds as SQL null.
QVariant Opcional(const std::optional<Dinheiro>& AValor) { return AValor ? FbValor(*AValor) : QVariant(); }
QVariant Opcional(const std::optional<double>& AValor) { return AValor ? QVariant(*AValor) : QVariant(); }

std::optional<Dinheiro> DinheiroOpcional(const QVariant& AValor) {
  // A null column reads back as an absent value, not as zero.
  if (AValor.isNull() || !AValor.isValid()) return std::nullopt;
  return FbLeDinheiro(AValor);
}
std::optional<double> NumeroOpcional(const QVariant& AValor) {
  if (AValor.isNull() || !AValor.isValid()) return std::nullopt;
  return AValor.toDouble();
}

// The reduction columns of a band, in the order of ColunasReducao().
QVariantList ValoresReducao(const TFaixaAliquotaIR& AFaixa) {
  // Absent values become nulls, so a band without a reduction stores null in all five columns.
  return {Opcional(AFaixa.ReducaoLimite), Opcional(AFaixa.ReducaoMaxima), Opcional(AFaixa.ReducaoTeto),
          Opcional(AFaixa.ReducaoConstante), Opcional(AFaixa.FatorReducao)};
}

void CopiaReducao(const TFaixaAliquotaIR& ADe, TFaixaAliquotaIR& APara) {
  APara.ReducaoLimite = ADe.ReducaoLimite;
  APara.ReducaoMaxima = ADe.ReducaoMaxima;
  APara.ReducaoTeto = ADe.ReducaoTeto;
  APara.ReducaoConstante = ADe.ReducaoConstante;
  APara.FatorReducao = ADe.FatorReducao;
}

// Reads the reduction columns from AColuna on.
void LeReducao(const FbResultSet& ARs, int AColuna, TFaixaAliquotaIR& AFaixa) {
  AFaixa.ReducaoLimite = DinheiroOpcional(ARs.Valor(AColuna));
  AFaixa.ReducaoMaxima = DinheiroOpcional(ARs.Valor(AColuna + 1));
  AFaixa.ReducaoTeto = DinheiroOpcional(ARs.Valor(AColuna + 2));
  AFaixa.ReducaoConstante = DinheiroOpcional(ARs.Valor(AColuna + 3));
  AFaixa.FatorReducao = NumeroOpcional(ARs.Valor(AColuna + 4));
}

// ---- one row of each table ---------------------------------------------------

void InsereFaixaIR(FbAttachment& AAtt, FbTransaction& ATr, bool AReducao, const QDate& AData,
                   const TFaixaAliquotaIR& AFaixa) {
  // ANO and MES come from AData, so they always agree with the version date.
  QStringList colunas{QStringLiteral("DATA"),       QStringLiteral("FAIXA"),      QStringLiteral("ANO"),
                      QStringLiteral("MES"),        QStringLiteral("VR_INICIAL"), QStringLiteral("VR_FINAL"),
                      QStringLiteral("PERCENTUAL"), QStringLiteral("VR_DEDUCAO"), QStringLiteral("VR_DEPENDENTE"),
                      QStringLiteral("VR_DEDUCAO_SIMPLES")};
  QVariantList valores{AData,
                       AFaixa.Faixa,
                       AData.year(),
                       AData.month(),
                       FbValor(AFaixa.VrInicial),
                       FbValor(AFaixa.VrFinal),
                       AFaixa.Percentual,
                       FbValor(AFaixa.VrDeducao),
                       FbValor(AFaixa.VrDependente),
                       FbValor(AFaixa.VrDeducaoSimples)};
  // With the reduction columns present the statement has 15 columns, otherwise 10, and one '?' is
  // generated for each column.
  if (AReducao) {
    colunas << ColunasReducao();
    valores << ValoresReducao(AFaixa);
  }
  AAtt.Executa(ATr,
               QStringLiteral("insert into IR (%1) values (%2)")
                   .arg(colunas.join(QStringLiteral(", ")),
                        QStringList(colunas.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
               valores);
}

void InsereINSS(FbAttachment& AAtt, FbTransaction& ATr, const TLinhaINSS& A) {
  AAtt.Executa(ATr,
               QStringLiteral("insert into INSS (DATA, ANO, MES, VR_MINIMO, VR_MAXIMO, ALIQUOTA_GERAL, "
                              "ALIQUOTA_SIMPLIFICADO) values (?, ?, ?, ?, ?, ?, ?)"),
               {A.Data, A.Data.year(), A.Data.month(), FbValor(A.VrMinimo), FbValor(A.VrMaximo), A.AliquotaGeral,
                A.AliquotaSimplificado});
}

void InsereSESTSENAT(FbAttachment& AAtt, FbTransaction& ATr, const TLinhaSESTSENAT& A) {
  AAtt.Executa(ATr,
               QStringLiteral("insert into SEST_SENAT (DATA, ANO, MES, ALIQUOTA_SEST, ALIQUOTA_SENAT) "
                              "values (?, ?, ?, ?, ?)"),
               {A.Data, A.Data.year(), A.Data.month(), A.AliquotaSest, A.AliquotaSenat});
}

void ExcluiVersao(FbAttachment& AAtt, FbTransaction& ATr, TTabelaAliquotas ATabela, const QDate& ADia) {
  // Removes every row of the date; for IR that is every band of the version.
  AAtt.Executa(ATr, QStringLiteral("delete from %1 where DATA = ?").arg(NomeTabela(ATabela)), {ADia});
}

// A register command: the version of ADia replaced by what AGrava inserts,
// in one update unit.
template <class TGrava>
void SubstituiVersao(TfxDAC& ADac, TTabelaAliquotas ATabela, const QDate& ADia, TGrava AGrava) {
  FbAttachment& att = ADac.Attachment();
  // The old rows are deleted and the new ones inserted in the same unit, so the version is
  // replaced whole: a band left out of the new version disappears. Confirma is reached only when
  // every insert succeeded.
  FbUnidadeAtualizacao unidade(ADac.UpdateTransaction());
  ExcluiVersao(att, unidade.Transacao(), ATabela, ADia);
  AGrava(att, unidade.Transacao());
  unidade.Confirma();
}

// Import of a table of one row per version: a date already there, or seen
// earlier in the file, is skipped.
template <class TLinha, class TInsere>
int ImportaPorData(TfxDAC& ADac, FbTransaction& ATr, TTabelaAliquotas ATabela, const QList<TLinha>& AVersoes,
                   const TModoImportacaoAliquotas& AModo, TInsere AInsere) {
  FbAttachment& att = ADac.Attachment();
  const QString tabela = NomeTabela(ATabela);
  // SubstituiTudo empties the table first. Without InsereNovos the import then stops and reports
  // 0.
  if (AModo.SubstituiTudo) att.Executa(ATr, QStringLiteral("delete from %1").arg(tabela));
  if (!AModo.InsereNovos) return 0;
  // Dates are kept as Julian day numbers. Each inserted date is added to the set, so a date
  // repeated in the input is written once.
  QSet<qint64> existentes;
  {
    FbResultSet rs = att.Abre(ATr, QStringLiteral("select DATA from %1").arg(tabela));
    while (rs.Next()) existentes.insert(rs.Valor(0).toDate().toJulianDay());
  }
  int gravados = 0;
  for (const TLinha& v : AVersoes) {
    if (existentes.contains(v.Data.toJulianDay())) continue;
    AInsere(att, ATr, v);
    existentes.insert(v.Data.toJulianDay());
    ++gravados;
  }
  return gravados;
}

}  // namespace

bool TemReducaoIR(TfxDAC& ADac) { return TemReducao(ADac.Attachment(), ADac.DefaultTransaction()); }

QDate DataVersaoAliquotas(TfxDAC& ADac, TTabelaAliquotas ATabela, const QDate& ADia) {
  // Gives the latest version date not after ADia. max() always yields one row, so when there is no
  // such version its null value becomes an invalid QDate.
  FbResultSet rs = ADac.Attachment().Abre(
      ADac.DefaultTransaction(), QStringLiteral("select max(DATA) from %1 where DATA <= ?").arg(NomeTabela(ATabela)),
      {ADia});
  return rs.Next() ? rs.Valor(0).toDate() : QDate();
}

TVersaoAliquotasIR LeVersaoIR(TfxDAC& ADac, const QDate& ADia) {
  FbAttachment& att = ADac.Attachment();
  FbTransaction& tr = ADac.DefaultTransaction();
  const bool reducao = TemReducao(att, tr);
  QString sql = QStringLiteral(
      "select FAIXA, VR_INICIAL, VR_FINAL, PERCENTUAL, VR_DEDUCAO, VR_DEPENDENTE, VR_DEDUCAO_SIMPLES");
  if (reducao) sql += QStringLiteral(", ") + ColunasReducao().join(QStringLiteral(", "));
  // Only the exact version date matches, so a day between versions reads no bands;
  // DataVersaoAliquotas gives the date that matches. Bands come back ordered by number.
  sql += QStringLiteral(" from IR where DATA = ? order by FAIXA");
  TVersaoAliquotasIR v;
  FbResultSet rs = att.Abre(tr, sql, {ADia});
  while (rs.Next()) {
    TFaixaAliquotaIR f;
    f.Faixa = rs.Valor(0).toInt();
    f.VrInicial = FbLeDinheiro(rs.Valor(1));
    f.VrFinal = FbLeDinheiro(rs.Valor(2));
    f.Percentual = rs.Valor(3).toDouble();
    f.VrDeducao = FbLeDinheiro(rs.Valor(4));
    f.VrDependente = FbLeDinheiro(rs.Valor(5));
    f.VrDeducaoSimples = FbLeDinheiro(rs.Valor(6));
    // The reduction values start at column 7, right after the seven fixed columns.
    if (reducao) LeReducao(rs, 7, f);
    v.Faixas << f;
  }
  // Data is set only when bands were found; an empty result leaves Data as the struct was built.
  if (!v.Faixas.isEmpty()) v.Data = ADia;
  return v;
}

std::optional<TLinhaINSS> LeVersaoINSS(TfxDAC& ADac, const QDate& ADia) {
  FbResultSet rs = ADac.Attachment().Abre(
      ADac.DefaultTransaction(),
      QStringLiteral("select VR_MINIMO, VR_MAXIMO, ALIQUOTA_GERAL, ALIQUOTA_SIMPLIFICADO from INSS where DATA = ?"),
      {ADia});
  // When no row has exactly ADia, the result is nullopt.
  if (!rs.Next()) return std::nullopt;
  return TLinhaINSS{ADia, FbLeDinheiro(rs.Valor(0)), FbLeDinheiro(rs.Valor(1)), rs.Valor(2).toDouble(),
                    rs.Valor(3).toDouble()};
}

std::optional<TLinhaSESTSENAT> LeVersaoSESTSENAT(TfxDAC& ADac, const QDate& ADia) {
  FbResultSet rs = ADac.Attachment().Abre(
      ADac.DefaultTransaction(),
      QStringLiteral("select ALIQUOTA_SEST, ALIQUOTA_SENAT from SEST_SENAT where DATA = ?"), {ADia});
  if (!rs.Next()) return std::nullopt;
  return TLinhaSESTSENAT{ADia, rs.Valor(0).toDouble(), rs.Valor(1).toDouble()};
}

void GravaVersaoIR(TfxDAC& ADac, const TVersaoAliquotasIR& AVersao) {
  // Validation runs before anything is opened, so a refused version changes nothing, and all of
  // its refusals are reported together.
  if (auto recusas = ValidaVersaoIR(AVersao); !recusas.isEmpty()) throw ErroVersaoAliquotas(std::move(recusas));
  SubstituiVersao(ADac, TTabelaAliquotas::IR, AVersao.Data, [&](FbAttachment& AAtt, FbTransaction& ATr) {
    // The schema is checked inside the unit's own transaction.
    const bool reducao = TemReducao(AAtt, ATr);
    for (const TFaixaAliquotaIR& f : AVersao.Faixas) InsereFaixaIR(AAtt, ATr, reducao, AVersao.Data, f);
  });
}

void GravaVersaoINSS(TfxDAC& ADac, const TLinhaINSS& AVersao) {
  if (auto recusas = ValidaVersaoINSS(AVersao); !recusas.isEmpty()) throw ErroVersaoAliquotas(std::move(recusas));
  SubstituiVersao(ADac, TTabelaAliquotas::INSS, AVersao.Data,
                  [&](FbAttachment& AAtt, FbTransaction& ATr) { InsereINSS(AAtt, ATr, AVersao); });
}

void GravaVersaoSESTSENAT(TfxDAC& ADac, const TLinhaSESTSENAT& AVersao) {
  if (auto recusas = ValidaVersaoSESTSENAT(AVersao); !recusas.isEmpty())
    throw ErroVersaoAliquotas(std::move(recusas));
  SubstituiVersao(ADac, TTabelaAliquotas::SESTSENAT, AVersao.Data,
                  [&](FbAttachment& AAtt, FbTransaction& ATr) { InsereSESTSENAT(AAtt, ATr, AVersao); });
}

void ExcluiVersaoAliquotas(TfxDAC& ADac, TTabelaAliquotas ATabela, const QDate& ADia) {
  // The number of deleted rows is not checked, so a date with no rows passes without an error.
  FbUnidadeAtualizacao unidade(ADac.UpdateTransaction());
  ExcluiVersao(ADac.Attachment(), unidade.Transacao(), ATabela, ADia);
  unidade.Confirma();
}

int ImportaVersoesIR(TfxDAC& ADac, FbTransaction& ATr, const QList<TVersaoAliquotasIR>& AVersoes,
                     const TModoImportacaoAliquotas& AModo) {
  FbAttachment& att = ADac.Attachment();
  // Everything here runs in ATr, and nothing in this function commits.
  const bool reducao = TemReducao(att, ATr);
  // The reduction of every version that has one, as it was before the table
  // was emptied: bands that carry none keep it.
  QHash<qint64, TFaixaAliquotaIR> anteriores;
  // Before the table is emptied, one reduction per date is kept. Rows are read in DATA, FAIXA
  // order, and the first band of each date whose reduction is present is stored; bands without one
  // are passed over until a band with one appears.
  if (AModo.SubstituiTudo) {
    if (reducao) {
      FbResultSet rs = att.Abre(ATr, QStringLiteral("select DATA, %1 from IR order by DATA, FAIXA")
                                         .arg(ColunasReducao().join(QStringLiteral(", "))));
      while (rs.Next()) {
        const qint64 data = rs.Valor(0).toDate().toJulianDay();
        if (anteriores.contains(data)) continue;
        TFaixaAliquotaIR f;
        LeReducao(rs, 1, f);
        if (f.TemReducao()) anteriores.insert(data, f);
      }
    }
    att.Executa(ATr, QStringLiteral("delete from IR"));
  }
  // Key -> whether the band's reduction columns are all null.
  QHash<QPair<qint64, int>, bool> existentes;
  {
    // With the reduction columns the condition reads 'VR_REDUCAO_LIMITE is null and ... and
    // FATOR_REDUCAO is null'. Without them, '1 = 1' marks every existing band as lacking a
    // reduction.
    const QString semReducao =
        reducao ? ColunasReducao().join(QStringLiteral(" is null and ")) + QStringLiteral(" is null")
                : QStringLiteral("1 = 1");
    FbResultSet rs = att.Abre(
        ATr, QStringLiteral("select DATA, FAIXA, iif(%1, 1, 0) from IR").arg(semReducao));
    while (rs.Next())
      existentes.insert({rs.Valor(0).toDate().toJulianDay(), rs.Valor(1).toInt()}, rs.Valor(2).toInt() == 1);
  }
  // Builds 'update IR set VR_REDUCAO_LIMITE = ?, ..., FATOR_REDUCAO = ? where DATA = ? and FAIXA =
  // ?', bound with the five reduction values, then the date, then the band.
  const QString completa = QStringLiteral("update IR set %1 = ? where DATA = ? and FAIXA = ?")
                               .arg(ColunasReducao().join(QStringLiteral(" = ?, ")));
  int gravados = 0;
  for (const TVersaoAliquotasIR& v : AVersoes)
    for (const TFaixaAliquotaIR& f : v.Faixas) {
      const QPair<qint64, int> chave{v.Data.toJulianDay(), f.Faixa};
      const auto existente = existentes.find(chave);
      if (existente != existentes.end()) {
        // An existing band is never rewritten, except to fill in a reduction it lacks from an
        // input band that has one. Setting the flag to false stops a repeat of the same band in
        // the input from updating it again.
        if (reducao && existente.value() && f.TemReducao()) {
          att.Executa(ATr, completa, ValoresReducao(f) << v.Data << f.Faixa);
          existente.value() = false;
          ++gravados;
        }
        continue;
      }
      if (!AModo.InsereNovos) continue;
      TFaixaAliquotaIR linha = f;
      const auto anterior = anteriores.constFind(chave.first);
      // A new band whose input has no reduction takes the reduction its date had before the table
      // was emptied. If the old band 1 carried one, every reinserted band of that date that has
      // none of its own receives band 1's values.
      if (reducao && !f.TemReducao() && anterior != anteriores.constEnd()) CopiaReducao(*anterior, linha);
      InsereFaixaIR(att, ATr, reducao, v.Data, linha);
      // The new key is recorded, so a repeated band in the input is treated as existing. It counts
      // as lacking a reduction only when none was written.
      existentes.insert(chave, !(reducao && linha.TemReducao()));
      ++gravados;
    }
  // The count includes both inserts and reduction updates.
  return gravados;
}

int ImportaVersoesINSS(TfxDAC& ADac, FbTransaction& ATr, const QList<TLinhaINSS>& AVersoes,
                       const TModoImportacaoAliquotas& AModo) {
  // INSS and SEST_SENAT have one row per date, so the date-keyed import serves both.
  return ImportaPorData(ADac, ATr, TTabelaAliquotas::INSS, AVersoes, AModo, InsereINSS);
}

int ImportaVersoesSESTSENAT(TfxDAC& ADac, FbTransaction& ATr, const QList<TLinhaSESTSENAT>& AVersoes,
                            const TModoImportacaoAliquotas& AModo) {
  return ImportaPorData(ADac, ATr, TTabelaAliquotas::SESTSENAT, AVersoes, AModo, InsereSESTSENAT);
}

// ---- plausibility of a version ------------------------------------------------------

namespace {

// Formats an amount for messages as 'R$ ' followed by the text of Dinheiro::Formata.
QString Reais(Dinheiro AValor) { return QStringLiteral("R$ ") + AValor.Formata(); }

// Rates are percentages: 27,5 means 27,5 %.
template <class TTaxa>
bool TaxaForaDoIntervalo(const TTaxa& ATaxa) {
  // Both ends are accepted: 0 and 100 pass, 100,01 is refused.
  return ATaxa < 0 || ATaxa > 100;
}

// Collects refusals without stopping, so one validation lists every problem of a version. Band 0
// stands for the version as a whole.
class Recusas {
 public:
  void Recusa(int AFaixa, TCampoAliquotas ACampo, const QString& AMotivo) { prvLista.append({AFaixa, ACampo, AMotivo}); }
  void Positivo(int AFaixa, TCampoAliquotas ACampo, Dinheiro AValor) {
    // Positivo refuses zero as well as negatives, while NaoNegativo accepts zero.
    if (!AValor.Positivo()) Recusa(AFaixa, ACampo, QStringLiteral("deve ser maior que zero"));
  }
  void NaoNegativo(int AFaixa, TCampoAliquotas ACampo, Dinheiro AValor) {
    if (AValor.Negativo()) Recusa(AFaixa, ACampo, QStringLiteral("não pode ser negativo"));
  }
  template <class TTaxa>
  void Taxa(int AFaixa, TCampoAliquotas ACampo, const TTaxa& ATaxa) {
    if (TaxaForaDoIntervalo(ATaxa)) Recusa(AFaixa, ACampo, QStringLiteral("deve estar entre 0 e 100"));
  }
  QList<TRecusaAliquotas> Lista() const { return prvLista; }

 private:
  QList<TRecusaAliquotas> prvLista;
};

}  // namespace

// Maps each field to its column name, which serves as the field's name in refusal texts.
QString ColunaAliquotas(TCampoAliquotas ACampo) {
  switch (ACampo) {
    case TCampoAliquotas::Faixas: return QStringLiteral("FAIXA");
    case TCampoAliquotas::VrInicial: return QStringLiteral("VR_INICIAL");
    case TCampoAliquotas::VrFinal: return QStringLiteral("VR_FINAL");
    case TCampoAliquotas::Percentual: return QStringLiteral("PERCENTUAL");
    case TCampoAliquotas::VrDeducao: return QStringLiteral("VR_DEDUCAO");
    case TCampoAliquotas::VrDependente: return QStringLiteral("VR_DEPENDENTE");
    case TCampoAliquotas::VrDeducaoSimples: return QStringLiteral("VR_DEDUCAO_SIMPLES");
    case TCampoAliquotas::ReducaoLimite: return QStringLiteral("VR_REDUCAO_LIMITE");
    case TCampoAliquotas::ReducaoMaxima: return QStringLiteral("VR_REDUCAO_MAXIMA");
    case TCampoAliquotas::ReducaoTeto: return QStringLiteral("VR_REDUCAO_TETO");
    case TCampoAliquotas::ReducaoConstante: return QStringLiteral("VR_REDUCAO_CONSTANTE");
    case TCampoAliquotas::FatorReducao: return QStringLiteral("FATOR_REDUCAO");
    case TCampoAliquotas::VrMinimo: return QStringLiteral("VR_MINIMO");
    case TCampoAliquotas::VrMaximo: return QStringLiteral("VR_MAXIMO");
    case TCampoAliquotas::AliquotaGeral: return QStringLiteral("ALIQUOTA_GERAL");
    case TCampoAliquotas::AliquotaSimplificado: return QStringLiteral("ALIQUOTA_SIMPLIFICADO");
    case TCampoAliquotas::AliquotaSest: return QStringLiteral("ALIQUOTA_SEST");
    case TCampoAliquotas::AliquotaSenat: return QStringLiteral("ALIQUOTA_SENAT");
  }
  return {};
}

QString TextoRecusaAliquotas(const TRecusaAliquotas& ARecusa, const QString& ANomeCampo) {
  const QString texto = ANomeCampo + u' ' + ARecusa.Motivo;
  // Band 2 with VR_FINAL gives 'Faixa 2: VR_FINAL deve ser ...'; band 0 drops the prefix and gives
  // just 'VR_FINAL deve ser ...'.
  return ARecusa.Faixa > 0 ? QStringLiteral("Faixa %1: %2").arg(ARecusa.Faixa).arg(texto) : texto;
}

QList<TRecusaAliquotas> ValidaVersaoIR(const TVersaoAliquotasIR& AVersao) {
  using C = TCampoAliquotas;
  Recusas r;
  // With no bands there is nothing else to check, so this is the only refusal.
  if (AVersao.Faixas.isEmpty()) {
    r.Recusa(0, C::Faixas, QStringLiteral("deve ter ao menos uma faixa"));
    return r.Lista();
  }
  const int n = AVersao.Faixas.size();
  for (int i = 0; i < n; ++i) {
    const TFaixaAliquotaIR& f = AVersao.Faixas[i];
    const bool ultima = i == n - 1;
    // Bands must be numbered 1 to n in list order. A band out of place gets only this refusal.
    if (f.Faixa != i + 1) {
      r.Recusa(f.Faixa, C::Faixas, QStringLiteral("fora de ordem: esperada a faixa %1").arg(i + 1));
      continue;  // its limits cannot be compared with the band before
    }
    r.NaoNegativo(f.Faixa, C::VrInicial, f.VrInicial);
    if (i > 0) {
      const TFaixaAliquotaIR& anterior = AVersao.Faixas[i - 1];
      // Bands must follow each other to the cent: a previous final of R$ 2.259,20 requires an
      // initial of R$ 2.259,21. The check is skipped when the previous final is zero, which is
      // refused unless that band is the last.
      const Dinheiro esperado = anterior.VrFinal + Dinheiro::DeCentavos(1);
      if (anterior.VrFinal.Positivo() && f.VrInicial != esperado)
        r.Recusa(f.Faixa, C::VrInicial,
                 QStringLiteral("deve ser o valor final da faixa anterior mais R$ 0,01 (%1)").arg(Reais(esperado)));
    }
    // 0 is the open upper limit of the top band.
    if (f.VrFinal.Zero()) {
      if (!ultima) r.Recusa(f.Faixa, C::VrFinal, QStringLiteral("deve ser informado: só a última faixa fica sem limite"));
    } else if (f.VrFinal <= f.VrInicial) {
      r.Recusa(f.Faixa, C::VrFinal, QStringLiteral("deve ser maior que o valor inicial (%1)").arg(Reais(f.VrInicial)));
    }
    r.Taxa(f.Faixa, C::Percentual, f.Percentual);
    r.NaoNegativo(f.Faixa, C::VrDeducao, f.VrDeducao);
    r.NaoNegativo(f.Faixa, C::VrDependente, f.VrDependente);
    r.NaoNegativo(f.Faixa, C::VrDeducaoSimples, f.VrDeducaoSimples);
    // The reduction: every column or none.
    const bool alguma = f.TemReducao();
    // When TemReducao() holds, each of the five reduction columns that is absent gets its own
    // refusal.
    const std::pair<C, bool> reducao[] = {{C::ReducaoLimite, f.ReducaoLimite.has_value()},
                                          {C::ReducaoMaxima, f.ReducaoMaxima.has_value()},
                                          {C::ReducaoTeto, f.ReducaoTeto.has_value()},
                                          {C::ReducaoConstante, f.ReducaoConstante.has_value()},
                                          {C::FatorReducao, f.FatorReducao.has_value()}};
    for (const auto& [campo, presente] : reducao)
      if (alguma && !presente)
        r.Recusa(f.Faixa, campo, QStringLiteral("deve ser informado com os demais campos da redução"));
    // Reduction amounts that are present must not be negative; the factor, a double, is checked on
    // its own below.
    for (const auto& [campo, valor] : {std::pair{C::ReducaoLimite, f.ReducaoLimite},
                                       std::pair{C::ReducaoMaxima, f.ReducaoMaxima},
                                       std::pair{C::ReducaoTeto, f.ReducaoTeto},
                                       std::pair{C::ReducaoConstante, f.ReducaoConstante}})
      if (valor) r.NaoNegativo(f.Faixa, campo, *valor);
    if (f.FatorReducao && *f.FatorReducao < 0)
      r.Recusa(f.Faixa, C::FatorReducao, QStringLiteral("não pode ser negativo"));
  }
  return r.Lista();
}

QList<TRecusaAliquotas> ValidaVersaoINSS(const TLinhaINSS& AVersao) {
  using C = TCampoAliquotas;
  Recusas r;
  r.Positivo(0, C::VrMinimo, AVersao.VrMinimo);
  r.Positivo(0, C::VrMaximo, AVersao.VrMaximo);
  // The order check runs only when both limits passed the positivity checks, so one bad value does
  // not draw two refusals. Equal limits pass.
  if (AVersao.VrMinimo.Positivo() && AVersao.VrMaximo.Positivo() && AVersao.VrMaximo < AVersao.VrMinimo)
    r.Recusa(0, C::VrMaximo, QStringLiteral("deve ser maior que o valor mínimo (%1)").arg(Reais(AVersao.VrMinimo)));
  r.Taxa(0, C::AliquotaGeral, AVersao.AliquotaGeral);
  r.Taxa(0, C::AliquotaSimplificado, AVersao.AliquotaSimplificado);
  return r.Lista();
}

QList<TRecusaAliquotas> ValidaVersaoSESTSENAT(const TLinhaSESTSENAT& AVersao) {
  using C = TCampoAliquotas;
  Recusas r;
  // Each rate is checked on its own; their sum has no limit.
  r.Taxa(0, C::AliquotaSest, AVersao.AliquotaSest);
  r.Taxa(0, C::AliquotaSenat, AVersao.AliquotaSenat);
  return r.Lista();
}

namespace {
QString TextoRecusas(const QList<TRecusaAliquotas>& ARecusas) {
  QStringList linhas;
  // Gives one line per refusal, joined with CRLF.
  for (const TRecusaAliquotas& r : ARecusas) linhas << TextoRecusaAliquotas(r, ColunaAliquotas(r.Campo));
  return linhas.join(QStringLiteral("\r\n"));
}
}  // namespace

// The message lists every refusal under a heading, and the list itself is kept in prvRecusas.
ErroVersaoAliquotas::ErroVersaoAliquotas(QList<TRecusaAliquotas> ARecusas)
    : Erro(QStringLiteral("Tabela recusada:\r\n") + TextoRecusas(ARecusas)), prvRecusas(std::move(ARecusas)) {}
