/*
 * Reads the tax tables (IR brackets, INSS and SEST/SENAT rates) and single-row lookups (rubric
 * mapping, account, professional, holiday) through prvDac, each in a read transaction with values
 * bound as parameters. DOUBLE PRECISION amounts become Dinheiro through Valor, while optional
 * rates stay std::optional so a null is not taken for zero. The IR query is assembled per call:
 * optional columns are probed with TemColunaIR, and only those present are selected and then
 * copied into the row by position.
 */
#include "data/FonteTributariaBanco.h"

#include "data/TfxDAC.h"
#include "framework/ktFuncs.h"

namespace {

// An invalid or null value gives nullopt, so a missing rate stays distinct from 0, unlike Valor,
// which reads null as 0.
std::optional<double> Opcional(const QVariant& AValor) {
  if (!AValor.isValid() || AValor.isNull()) return std::nullopt;
  return AValor.toDouble();
}

// A DOUBLE PRECISION amount (a null reads as 0) in whole cents.
Dinheiro Valor(const QVariant& AValor) { return Dinheiro::DeReais(AValor.toDouble()); }

// The IR columns that older schemas lack, with the field each fills: an
// amount of the row or of its reduction, or the reduction's factor.
struct TColunaOpcionalIR {
  const char* Nome;
  Dinheiro TLinhaIR::*Campo;
  Dinheiro TReducaoIR::*Reducao;
};

// Each entry fills one target: Campo set fills a field of the row, Reducao set fills a field of
// its reduction, and both null means FATOR_REDUCAO, which goes to Reducao.Fator. Columns are
// appended and read in this array's order.
const TColunaOpcionalIR kColunasIR[] = {
    {"VR_DEDUCAO_SIMPLES", &TLinhaIR::VrDeducaoSimples, nullptr},
    {"VR_REDUCAO_LIMITE", nullptr, &TReducaoIR::LimiteIntegral},
    {"VR_REDUCAO_MAXIMA", nullptr, &TReducaoIR::ReducaoMaxima},
    {"VR_REDUCAO_TETO", nullptr, &TReducaoIR::LimiteParcial},
    {"VR_REDUCAO_CONSTANTE", nullptr, &TReducaoIR::Constante},
    {"FATOR_REDUCAO", nullptr, nullptr},
};

}  // namespace

// Only columns that were found are remembered in prvColunasIR. A missing column is checked again
// on every call, so it is picked up once the schema gains it.
bool FonteTributariaBanco::TemColunaIR(const QString& AColuna) {
  if (prvColunasIR.contains(AColuna)) return true;
  if (!prvDac.FieldCheck(QStringLiteral("IR"), AColuna, FbTipoTransacao::Leitura)) return false;
  prvColunasIR << AColuna;
  return true;
}

QList<TLinhaIR> FonteTributariaBanco::LinhasIR(const QDate& AAte) {
  // The seven fixed columns take indexes 0 to 6, and any optional columns follow from index 7.
  QString sql = QStringLiteral("select DATA, FAIXA, VR_INICIAL, VR_FINAL, PERCENTUAL, VR_DEDUCAO, VR_DEPENDENTE");
  QList<const TColunaOpcionalIR*> opcionais;
  for (const TColunaOpcionalIR& c : kColunasIR) {
    if (!TemColunaIR(QString::fromLatin1(c.Nome))) continue;
    sql += QStringLiteral(", ") + QString::fromLatin1(c.Nome);
    // opcionais keeps the order of the appended columns. For example, with only VR_REDUCAO_LIMITE
    // and FATOR_REDUCAO present, they are read at indexes 7 and 8.
    opcionais << &c;
  }
  // Rows dated up to AAte inclusive, grouped by date with their brackets in ascending order.
  sql += QStringLiteral(" from IR where DATA <= ? order by DATA, FAIXA");

  QList<TLinhaIR> out;
  FbResultSet rs = prvDac.Attachment().Abre(prvDac.Transacao(FbTipoTransacao::Leitura), sql, {AAte});
  while (rs.Next()) {
    TLinhaIR l;
    l.Data = rs.Valor(0).toDate();
    l.Faixa = rs.Valor(1).toInt();
    l.VrInicial = Valor(rs.Valor(2));
    l.VrFinal = Valor(rs.Valor(3));
    l.Percentual = rs.Valor(4).toDouble();
    l.VrDeducao = Valor(rs.Valor(5));
    l.VrDependente = Valor(rs.Valor(6));
    for (int i = 0; i < opcionais.size(); ++i) {
      const QVariant v = rs.Valor(7 + i);  // null reads as 0
      // Dispatches on which member pointer the entry holds, as described at kColunasIR.
      if (opcionais[i]->Campo) l.*(opcionais[i]->Campo) = Valor(v);
      else if (opcionais[i]->Reducao) l.Reducao.*(opcionais[i]->Reducao) = Valor(v);
      else l.Reducao.Fator = v.toDouble();
    }
    out << l;
  }
  return out;
}

QList<TLinhaINSS> FonteTributariaBanco::LinhasINSS(const QDate& AAte) {
  QList<TLinhaINSS> out;
  // Ordered only by DATA, so rows that share a date come back in no set order.
  FbResultSet rs = prvDac.Attachment().Abre(
      prvDac.Transacao(FbTipoTransacao::Leitura),
      QStringLiteral("select DATA, VR_MINIMO, VR_MAXIMO, ALIQUOTA_GERAL, ALIQUOTA_SIMPLIFICADO "
                     "from INSS where DATA <= ? order by DATA"),
      {AAte});
  while (rs.Next()) {
    TLinhaINSS l;
    l.Data = rs.Valor(0).toDate();
    l.VrMinimo = Valor(rs.Valor(1));
    l.VrMaximo = Valor(rs.Valor(2));
    l.AliquotaGeral = rs.Valor(3).toDouble();
    l.AliquotaSimplificado = rs.Valor(4).toDouble();
    out << l;
  }
  return out;
}

QList<TLinhaSESTSENAT> FonteTributariaBanco::LinhasSESTSENAT(const QDate& AAte) {
  QList<TLinhaSESTSENAT> out;
  FbResultSet rs = prvDac.Attachment().Abre(
      prvDac.Transacao(FbTipoTransacao::Leitura),
      QStringLiteral("select DATA, ALIQUOTA_SEST, ALIQUOTA_SENAT from SEST_SENAT where DATA <= ? order by DATA"),
      {AAte});
  while (rs.Next()) {
    TLinhaSESTSENAT l;
    l.Data = rs.Valor(0).toDate();
    l.AliquotaSest = rs.Valor(1).toDouble();
    l.AliquotaSenat = rs.Valor(2).toDouble();
    out << l;
  }
  return out;
}

QString FonteTributariaBanco::RubricaMapeamento(const QString& ASigla) {
  return prvDac.ComandoSelect(QStringLiteral("select RUBRICA from MAPEAMENTO where SIGLA = ?"), FbTipoTransacao::Leitura, {ASigla});
}

std::optional<TContaTributaria> FonteTributariaBanco::Conta(int AIdGrupo, int AIdConta) {
  const QVariantList l = prvDac.ComandoSelectLista(
      QStringLiteral("select RUBRICA, PERCENTUAL_IR, PERCENTUAL_INSS from CONTA where ID_GRUPO = ? and ID_CONTA = ?"),
      FbTipoTransacao::Leitura, {AIdGrupo, AIdConta});
  // No matching account gives nullopt. Null IR or INSS percentages stay nullopt through Opcional.
  if (l.isEmpty()) return std::nullopt;
  return TContaTributaria{l.value(0).toString(), Opcional(l.value(1)), Opcional(l.value(2))};
}

std::optional<TProfissionalTributario> FonteTributariaBanco::Profissional(int AIdProfissional) {
  // The left join keeps a professional who has no PARAMETROS row, and AliquotaISS is then nullopt.
  const QVariantList l = prvDac.ComandoSelectLista(
      QStringLiteral("select P.QT_DEPENDENTES, P.INSCRICAO_MUNICIPAL, M.ALIQUOTA_ISS from PROFISSIONAL P "
                     "left join PARAMETROS M on M.ID_PROFISSIONAL = P.ID_PROFISSIONAL where P.ID_PROFISSIONAL = ?"),
      FbTipoTransacao::Leitura, {AIdProfissional});
  if (l.isEmpty()) return std::nullopt;
  TProfissionalTributario p;
  p.QtDependentes = l.value(0).toInt();
  p.InscricaoMunicipal = l.value(1).toString();
  p.AliquotaISS = Opcional(l.value(2));
  return p;
}

bool FonteTributariaBanco::ExisteFeriado(int AIdMunicipio, const QDate& AData) {
  // "first 1" stops at the first match, so the result is true as soon as any holiday row exists
  // for that municipality and date.
  return !prvDac
              .ComandoSelectLista(QStringLiteral("select first 1 1 from FERIADO where ID_MUNICIPIO = ? and DATA = ?"),
                                  FbTipoTransacao::Leitura, {AIdMunicipio, AData})
              .isEmpty();
}
