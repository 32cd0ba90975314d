#include "data/TabelasAliquotas.h"

#include "data/FbClient.h"
#include "data/TfxDAC.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QStringList>

namespace {

QString NomeTabela(TTabelaAliquotas ATabela) {
  switch (ATabela) {
    case TTabelaAliquotas::IR: return QStringLiteral("IR");
    case TTabelaAliquotas::INSS: return QStringLiteral("INSS");
    case TTabelaAliquotas::SESTSENAT: return QStringLiteral("SEST_SENAT");
  }
  return {};
}

const QStringList& ColunasReducao() {
  static const QStringList c{QStringLiteral("VR_REDUCAO_LIMITE"), QStringLiteral("VR_REDUCAO_MAXIMA"),
                             QStringLiteral("VR_REDUCAO_TETO"), QStringLiteral("VR_REDUCAO_CONSTANTE"),
                             QStringLiteral("FATOR_REDUCAO")};
  return c;
}

bool TemReducao(FbAttachment& AAtt, FbTransaction& ATr) {
  FbResultSet rs = AAtt.Abre(ATr,
                             QStringLiteral("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'IR' "
                                            "and trim(RDB$FIELD_NAME) in (?, ?, ?, ?, ?)"),
                             {ColunasReducao()[0], ColunasReducao()[1], ColunasReducao()[2], ColunasReducao()[3],
                              ColunasReducao()[4]});
  return rs.Next() && rs.Valor(0).toInt() == ColunasReducao().size();
}

QVariant Opcional(const std::optional<Dinheiro>& AValor) { return AValor ? FbValor(*AValor) : QVariant(); }
QVariant Opcional(const std::optional<double>& AValor) { return AValor ? QVariant(*AValor) : QVariant(); }

std::optional<Dinheiro> DinheiroOpcional(const QVariant& AValor) {
  if (AValor.isNull() || !AValor.isValid()) return std::nullopt;
  return FbLeDinheiro(AValor);
}
std::optional<double> NumeroOpcional(const QVariant& AValor) {
  if (AValor.isNull() || !AValor.isValid()) return std::nullopt;
  return AValor.toDouble();
}

// The reduction columns of a band, in the order of ColunasReducao().
QVariantList ValoresReducao(const TFaixaAliquotaIR& AFaixa) {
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
  AAtt.Executa(ATr, QStringLiteral("delete from %1 where DATA = ?").arg(NomeTabela(ATabela)), {ADia});
}

// A register command: the version of ADia replaced by what AGrava inserts,
// in one update unit.
template <class TGrava>
void SubstituiVersao(TfxDAC& ADac, TTabelaAliquotas ATabela, const QDate& ADia, TGrava AGrava) {
  FbAttachment& att = ADac.Attachment();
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
  if (AModo.SubstituiTudo) att.Executa(ATr, QStringLiteral("delete from %1").arg(tabela));
  if (!AModo.InsereNovos) return 0;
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
    if (reducao) LeReducao(rs, 7, f);
    v.Faixas << f;
  }
  if (!v.Faixas.isEmpty()) v.Data = ADia;
  return v;
}

std::optional<TLinhaINSS> LeVersaoINSS(TfxDAC& ADac, const QDate& ADia) {
  FbResultSet rs = ADac.Attachment().Abre(
      ADac.DefaultTransaction(),
      QStringLiteral("select VR_MINIMO, VR_MAXIMO, ALIQUOTA_GERAL, ALIQUOTA_SIMPLIFICADO from INSS where DATA = ?"),
      {ADia});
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
  SubstituiVersao(ADac, TTabelaAliquotas::IR, AVersao.Data, [&](FbAttachment& AAtt, FbTransaction& ATr) {
    const bool reducao = TemReducao(AAtt, ATr);
    for (const TFaixaAliquotaIR& f : AVersao.Faixas) InsereFaixaIR(AAtt, ATr, reducao, AVersao.Data, f);
  });
}

void GravaVersaoINSS(TfxDAC& ADac, const TLinhaINSS& AVersao) {
  SubstituiVersao(ADac, TTabelaAliquotas::INSS, AVersao.Data,
                  [&](FbAttachment& AAtt, FbTransaction& ATr) { InsereINSS(AAtt, ATr, AVersao); });
}

void GravaVersaoSESTSENAT(TfxDAC& ADac, const TLinhaSESTSENAT& AVersao) {
  SubstituiVersao(ADac, TTabelaAliquotas::SESTSENAT, AVersao.Data,
                  [&](FbAttachment& AAtt, FbTransaction& ATr) { InsereSESTSENAT(AAtt, ATr, AVersao); });
}

void ExcluiVersaoAliquotas(TfxDAC& ADac, TTabelaAliquotas ATabela, const QDate& ADia) {
  FbUnidadeAtualizacao unidade(ADac.UpdateTransaction());
  ExcluiVersao(ADac.Attachment(), unidade.Transacao(), ATabela, ADia);
  unidade.Confirma();
}

int ImportaVersoesIR(TfxDAC& ADac, FbTransaction& ATr, const QList<TVersaoAliquotasIR>& AVersoes,
                     const TModoImportacaoAliquotas& AModo) {
  FbAttachment& att = ADac.Attachment();
  const bool reducao = TemReducao(att, ATr);
  // The reduction of every version that has one, as it was before the table
  // was emptied: bands that carry none keep it.
  QHash<qint64, TFaixaAliquotaIR> anteriores;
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
    const QString semReducao =
        reducao ? ColunasReducao().join(QStringLiteral(" is null and ")) + QStringLiteral(" is null")
                : QStringLiteral("1 = 1");
    FbResultSet rs = att.Abre(
        ATr, QStringLiteral("select DATA, FAIXA, iif(%1, 1, 0) from IR").arg(semReducao));
    while (rs.Next())
      existentes.insert({rs.Valor(0).toDate().toJulianDay(), rs.Valor(1).toInt()}, rs.Valor(2).toInt() == 1);
  }
  const QString completa = QStringLiteral("update IR set %1 = ? where DATA = ? and FAIXA = ?")
                               .arg(ColunasReducao().join(QStringLiteral(" = ?, ")));
  int gravados = 0;
  for (const TVersaoAliquotasIR& v : AVersoes)
    for (const TFaixaAliquotaIR& f : v.Faixas) {
      const QPair<qint64, int> chave{v.Data.toJulianDay(), f.Faixa};
      const auto existente = existentes.find(chave);
      if (existente != existentes.end()) {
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
      if (reducao && !f.TemReducao() && anterior != anteriores.constEnd()) CopiaReducao(*anterior, linha);
      InsereFaixaIR(att, ATr, reducao, v.Data, linha);
      existentes.insert(chave, !(reducao && linha.TemReducao()));
      ++gravados;
    }
  return gravados;
}

int ImportaVersoesINSS(TfxDAC& ADac, FbTransaction& ATr, const QList<TLinhaINSS>& AVersoes,
                       const TModoImportacaoAliquotas& AModo) {
  return ImportaPorData(ADac, ATr, TTabelaAliquotas::INSS, AVersoes, AModo, InsereINSS);
}

int ImportaVersoesSESTSENAT(TfxDAC& ADac, FbTransaction& ATr, const QList<TLinhaSESTSENAT>& AVersoes,
                            const TModoImportacaoAliquotas& AModo) {
  return ImportaPorData(ADac, ATr, TTabelaAliquotas::SESTSENAT, AVersoes, AModo, InsereSESTSENAT);
}
