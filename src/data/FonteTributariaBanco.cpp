#include "data/FonteTributariaBanco.h"

#include "data/TfxDAC.h"
#include "framework/ktFuncs.h"

namespace {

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

const TColunaOpcionalIR kColunasIR[] = {
    {"VR_DEDUCAO_SIMPLES", &TLinhaIR::VrDeducaoSimples, nullptr},
    {"VR_REDUCAO_LIMITE", nullptr, &TReducaoIR::LimiteIntegral},
    {"VR_REDUCAO_MAXIMA", nullptr, &TReducaoIR::ReducaoMaxima},
    {"VR_REDUCAO_TETO", nullptr, &TReducaoIR::LimiteParcial},
    {"VR_REDUCAO_CONSTANTE", nullptr, &TReducaoIR::Constante},
    {"FATOR_REDUCAO", nullptr, nullptr},
};

}  // namespace

bool FonteTributariaBanco::TemColunaIR(const QString& AColuna) {
  if (prvColunasIR.contains(AColuna)) return true;
  if (!prvDac.FieldCheck(QStringLiteral("IR"), AColuna, FbTipoTransacao::Leitura)) return false;
  prvColunasIR << AColuna;
  return true;
}

QList<TLinhaIR> FonteTributariaBanco::LinhasIR(const QDate& AAte) {
  QString sql = QStringLiteral("select DATA, FAIXA, VR_INICIAL, VR_FINAL, PERCENTUAL, VR_DEDUCAO, VR_DEPENDENTE");
  QList<const TColunaOpcionalIR*> opcionais;
  for (const TColunaOpcionalIR& c : kColunasIR) {
    if (!TemColunaIR(QString::fromLatin1(c.Nome))) continue;
    sql += QStringLiteral(", ") + QString::fromLatin1(c.Nome);
    opcionais << &c;
  }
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
  if (l.isEmpty()) return std::nullopt;
  return TContaTributaria{l.value(0).toString(), Opcional(l.value(1)), Opcional(l.value(2))};
}

std::optional<TProfissionalTributario> FonteTributariaBanco::Profissional(int AIdProfissional) {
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

Dinheiro FonteTributariaBanco::SomaTransacoesRubrica(int AIdProfissional, int AAno, int AMes,
                                                     const QString& ARubrica) {
  // Each posting in cents, added exactly.
  Dinheiro soma;
  FbResultSet rs = prvDac.Attachment().Abre(
      prvDac.Transacao(FbTipoTransacao::Leitura),
      QStringLiteral("select VALOR from TRANSACAO where ID_PROFISSIONAL = ? and ANO = ? and MES = ? and RUBRICA = ?"),
      {AIdProfissional, AAno, AMes, ARubrica});
  while (rs.Next()) soma += Valor(rs.Valor(0));
  return soma;
}

Dinheiro FonteTributariaBanco::SomaRetencoesRubrica(int AIdProfissional, int AAno, int AMes,
                                                    const QString& ARubrica, int ANuRPAFora) {
  Dinheiro soma;
  FbResultSet rs = prvDac.Attachment().Abre(
      prvDac.Transacao(FbTipoTransacao::Leitura),
      QStringLiteral("select T.VALOR from TRANSACAO T where T.ID_PROFISSIONAL = ? and T.ANO = ? and T.MES = ? "
                     "and T.RUBRICA = ? and (T.NU_RPA > 0 or exists (select 1 from OBRIGACAO O "
                     "where O.ID_PROFISSIONAL = T.ID_PROFISSIONAL and O.NU_OBRIGACAO = T.NU_OBRIGACAO "
                     "and O.ID_GRUPO in (1, 2) and O.SITUACAO = 'R')) "
                     "and (T.NU_RPA is null or T.NU_RPA <> ?)"),
      {AIdProfissional, AAno, AMes, ARubrica, ANuRPAFora});
  while (rs.Next()) soma += Valor(rs.Valor(0));
  return soma;
}

QList<TSomaConta> FonteTributariaBanco::SomasPorConta(int AIdProfissional, int AIdGrupo, int AAno, int AMes) {
  // The postings one by one, in cents, grouped here: money is never added as
  // doubles, not even by the database.
  QList<TSomaConta> out;
  FbResultSet rs = prvDac.Attachment().Abre(
      prvDac.Transacao(FbTipoTransacao::Leitura),
      // The posting's own account key: a posting whose rubric matches no
      // account still counts.
      QStringLiteral("select T.RUBRICA, T.VALOR, C.PERCENTUAL_IR, C.PERCENTUAL_INSS, T.VR_BASE_IRRF, "
                     "T.VR_BASE_INSS from TRANSACAO T "
                     "left join CONTA C on C.ID_GRUPO = T.ID_GRUPO and C.ID_CONTA = T.ID_CONTA "
                     "where T.ID_PROFISSIONAL = ? and T.ID_GRUPO = ? and T.ANO = ? and T.MES = ? "
                     "order by T.RUBRICA, C.PERCENTUAL_IR, C.PERCENTUAL_INSS"),
      {AIdProfissional, AIdGrupo, AAno, AMes});
  // A base is summed while every posting of the account carries it.
  auto soma = [](std::optional<Dinheiro>& ATotal, const QVariant& ABase, bool APrimeira) {
    if (ABase.isNull())
      ATotal.reset();
    else if (APrimeira || ATotal)
      ATotal = ATotal.value_or(Dinheiro()) + Valor(ABase);
  };
  while (rs.Next()) {
    TSomaConta conta;
    conta.Rubrica = rs.Valor(0).toString();
    conta.PercentualIR = Opcional(rs.Valor(2));
    conta.PercentualINSS = Opcional(rs.Valor(3));
    const bool primeira = out.isEmpty() || out.last().Rubrica != conta.Rubrica ||
                          out.last().PercentualIR != conta.PercentualIR ||
                          out.last().PercentualINSS != conta.PercentualINSS;
    if (primeira) out << conta;
    out.last().Valor += Valor(rs.Valor(1));
    soma(out.last().BaseIR, rs.Valor(4), primeira);
    soma(out.last().BaseINSS, rs.Valor(5), primeira);
  }
  return out;
}

bool FonteTributariaBanco::ExisteFeriado(int AIdMunicipio, const QDate& AData) {
  return !prvDac
              .ComandoSelectLista(QStringLiteral("select first 1 1 from FERIADO where ID_MUNICIPIO = ? and DATA = ?"),
                                  FbTipoTransacao::Leitura, {AIdMunicipio, AData})
              .isEmpty();
}
