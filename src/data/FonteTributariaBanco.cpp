#include "data/FonteTributariaBanco.h"

#include "data/TfxDAC.h"

namespace {

std::optional<double> Opcional(const QVariant& AValor) {
  if (!AValor.isValid() || AValor.isNull()) return std::nullopt;
  return AValor.toDouble();
}

// The IR columns that older schemas lack, with the field each fills.
struct TColunaOpcionalIR {
  const char* Nome;
  double TLinhaIR::*Campo;
  double TReducaoIR::*Reducao;
};

const TColunaOpcionalIR kColunasIR[] = {
    {"VR_DEDUCAO_SIMPLES", &TLinhaIR::VrDeducaoSimples, nullptr},
    {"VR_REDUCAO_LIMITE", nullptr, &TReducaoIR::LimiteIntegral},
    {"VR_REDUCAO_MAXIMA", nullptr, &TReducaoIR::ReducaoMaxima},
    {"VR_REDUCAO_TETO", nullptr, &TReducaoIR::LimiteParcial},
    {"VR_REDUCAO_CONSTANTE", nullptr, &TReducaoIR::Constante},
    {"FATOR_REDUCAO", nullptr, &TReducaoIR::Fator},
};

}  // namespace

bool FonteTributariaBanco::TemColunaIR(const QString& AColuna) {
  if (prvColunasIR.contains(AColuna)) return true;
  if (!prvDac.FieldCheck(QStringLiteral("IR"), AColuna, QStringLiteral("Default"))) return false;
  prvColunasIR << AColuna;
  return true;
}

QList<TLinhaIR> FonteTributariaBanco::LinhasIR(const QDate& AAte, const QString& ATrans) {
  QString sql = QStringLiteral("select DATA, FAIXA, VR_INICIAL, VR_FINAL, PERCENTUAL, VR_DEDUCAO, VR_DEPENDENTE");
  QList<const TColunaOpcionalIR*> opcionais;
  for (const TColunaOpcionalIR& c : kColunasIR) {
    if (!TemColunaIR(QString::fromLatin1(c.Nome))) continue;
    sql += QStringLiteral(", ") + QString::fromLatin1(c.Nome);
    opcionais << &c;
  }
  sql += QStringLiteral(" from IR where DATA <= ? order by DATA, FAIXA");

  QList<TLinhaIR> out;
  FbResultSet rs = prvDac.Attachment().Abre(prvDac.Transacao(ATrans), sql, {AAte});
  while (rs.Next()) {
    TLinhaIR l;
    l.Data = rs.Valor(0).toDate();
    l.Faixa = rs.Valor(1).toInt();
    l.VrInicial = rs.Valor(2).toDouble();
    l.VrFinal = rs.Valor(3).toDouble();
    l.Percentual = rs.Valor(4).toDouble();
    l.VrDeducao = rs.Valor(5).toDouble();
    l.VrDependente = rs.Valor(6).toDouble();
    for (int i = 0; i < opcionais.size(); ++i) {
      const double v = rs.Valor(7 + i).toDouble();  // null reads as 0
      if (opcionais[i]->Campo) l.*(opcionais[i]->Campo) = v;
      else l.Reducao.*(opcionais[i]->Reducao) = v;
    }
    out << l;
  }
  return out;
}

QList<TLinhaINSS> FonteTributariaBanco::LinhasINSS(const QDate& AAte, const QString& ATrans) {
  QList<TLinhaINSS> out;
  FbResultSet rs = prvDac.Attachment().Abre(
      prvDac.Transacao(ATrans),
      QStringLiteral("select DATA, VR_MINIMO, VR_MAXIMO, ALIQUOTA_GERAL, ALIQUOTA_SIMPLIFICADO "
                     "from INSS where DATA <= ? order by DATA"),
      {AAte});
  while (rs.Next()) {
    TLinhaINSS l;
    l.Data = rs.Valor(0).toDate();
    l.VrMinimo = rs.Valor(1).toDouble();
    l.VrMaximo = rs.Valor(2).toDouble();
    l.AliquotaGeral = rs.Valor(3).toDouble();
    l.AliquotaSimplificado = rs.Valor(4).toDouble();
    out << l;
  }
  return out;
}

QList<TLinhaSESTSENAT> FonteTributariaBanco::LinhasSESTSENAT(const QDate& AAte, const QString& ATrans) {
  QList<TLinhaSESTSENAT> out;
  FbResultSet rs = prvDac.Attachment().Abre(
      prvDac.Transacao(ATrans),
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

QString FonteTributariaBanco::RubricaMapeamento(const QString& ASigla, const QString& ATrans) {
  return prvDac.ComandoSelect(QStringLiteral("select RUBRICA from MAPEAMENTO where SIGLA = ?"), ATrans, {ASigla});
}

std::optional<TContaTributaria> FonteTributariaBanco::Conta(int AIdGrupo, int AIdConta, const QString& ATrans) {
  const QVariantList l = prvDac.ComandoSelectLista(
      QStringLiteral("select RUBRICA, PERCENTUAL_IR, PERCENTUAL_INSS from CONTA where ID_GRUPO = ? and ID_CONTA = ?"),
      ATrans, {AIdGrupo, AIdConta});
  if (l.isEmpty()) return std::nullopt;
  return TContaTributaria{l.value(0).toString(), Opcional(l.value(1)), Opcional(l.value(2))};
}

std::optional<TProfissionalTributario> FonteTributariaBanco::Profissional(int AIdProfissional,
                                                                          const QString& ATrans) {
  const QVariantList l = prvDac.ComandoSelectLista(
      QStringLiteral("select P.QT_DEPENDENTES, P.INSCRICAO_MUNICIPAL, M.ALIQUOTA_ISS from PROFISSIONAL P "
                     "left join PARAMETROS M on M.ID_PROFISSIONAL = P.ID_PROFISSIONAL where P.ID_PROFISSIONAL = ?"),
      ATrans, {AIdProfissional});
  if (l.isEmpty()) return std::nullopt;
  TProfissionalTributario p;
  p.QtDependentes = l.value(0).toInt();
  p.InscricaoMunicipal = l.value(1).toString();
  p.AliquotaISS = Opcional(l.value(2));
  return p;
}

double FonteTributariaBanco::SomaTransacoesRubrica(int AIdProfissional, int AAno, int AMes, const QString& ARubrica,
                                                   const QString& ATrans) {
  return prvDac.ComandoSelectDbl(
      QStringLiteral("select coalesce(sum(VALOR), 0) from TRANSACAO "
                     "where ID_PROFISSIONAL = ? and ANO = ? and MES = ? and RUBRICA = ?"),
      ATrans, {AIdProfissional, AAno, AMes, ARubrica});
}

QList<TSomaConta> FonteTributariaBanco::SomasPorConta(int AIdProfissional, int AIdGrupo, int AAno, int AMes,
                                                      const QString& ATrans) {
  QList<TSomaConta> out;
  FbResultSet rs = prvDac.Attachment().Abre(
      prvDac.Transacao(ATrans),
      QStringLiteral("select C.RUBRICA, sum(T.VALOR), C.PERCENTUAL_IR, C.PERCENTUAL_INSS from TRANSACAO T "
                     "join CONTA C on C.RUBRICA = T.RUBRICA "
                     "where T.ID_PROFISSIONAL = ? and T.ID_GRUPO = ? and T.ANO = ? and T.MES = ? "
                     "group by C.RUBRICA, C.PERCENTUAL_IR, C.PERCENTUAL_INSS order by C.RUBRICA"),
      {AIdProfissional, AIdGrupo, AAno, AMes});
  while (rs.Next()) {
    TSomaConta s;
    s.Rubrica = rs.Valor(0).toString();
    s.Valor = rs.Valor(1).toDouble();
    s.PercentualIR = Opcional(rs.Valor(2));
    s.PercentualINSS = Opcional(rs.Valor(3));
    out << s;
  }
  return out;
}

bool FonteTributariaBanco::ExisteFeriado(int AIdMunicipio, const QDate& AData, const QString& ATrans) {
  return !prvDac
              .ComandoSelectLista(QStringLiteral("select first 1 1 from FERIADO where ID_MUNICIPIO = ? and DATA = ?"),
                                  ATrans, {AIdMunicipio, AData})
              .isEmpty();
}
