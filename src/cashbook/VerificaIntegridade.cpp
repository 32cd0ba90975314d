#include "cashbook/VerificaIntegridade.h"

#include <QDate>
#include <algorithm>
#include <tuple>

#include "data/FbClient.h"
#include "data/TfxDAC.h"

namespace {

// Each amount taken to whole cents row by row in the database, so that sums
// are exact integers; the sign of a posting comes from the first character of
// its rubric: 1, 2 and 5 are credits, anything else a debit.
const QString kCentavos = QStringLiteral("cast(round(T.VALOR * 100, 0) as bigint)");
const QString kCredito = QStringLiteral("left(T.RUBRICA, 1) in ('1', '2', '5')");

Dinheiro Centavos(const QVariant& AValor) { return Dinheiro::DeCentavos(AValor.toLongLong()); }
Dinheiro Reais(const QVariant& AValor) { return AValor.isNull() ? Dinheiro() : Dinheiro::DeReais(AValor.toDouble()); }
// A withholding or service amount is posted only when above zero.
Dinheiro Postado(const QVariant& AValor) {
  const Dinheiro d = Reais(AValor);
  return d.Positivo() ? d : Dinheiro();
}
QString Mes(int AAno, int AMes) {
  return QStringLiteral("%1/%2").arg(AMes, 2, 10, QLatin1Char('0')).arg(AAno);
}
QString Data(const QDate& AData) { return AData.toString(QStringLiteral("dd/MM/yyyy")); }

void Mensal(FbAttachment& AAtt, FbTransaction& ATrans, std::vector<TAchadoIntegridade>& AAchados) {
  const QString sql = QStringLiteral(
      "select coalesce(L.ID_PROFISSIONAL, C.ID_PROFISSIONAL), coalesce(L.ANO, C.ANO), coalesce(L.MES, C.MES), "
      "L.CENTAVOS, L.QUANTIDADE, C.SALDO, C.ID_PROFISSIONAL "
      "from (select T.ID_PROFISSIONAL, T.ANO, T.MES, "
      "             sum(case when %1 then 1 else -1 end * %2) as CENTAVOS, count(*) as QUANTIDADE "
      "      from TRANSACAO T group by T.ID_PROFISSIONAL, T.ANO, T.MES) L "
      "full join CAIXA C on C.ID_PROFISSIONAL = L.ID_PROFISSIONAL and C.ANO = L.ANO and C.MES = L.MES")
                          .arg(kCredito, kCentavos);
  FbResultSet rs = AAtt.Abre(ATrans, sql);
  while (rs.Next()) {
    const bool temLancamentos = !rs.Valor(4).isNull() && rs.Valor(4).toLongLong() > 0;
    const bool temSaldo = !rs.Valor(6).isNull();
    const Dinheiro soma = Centavos(rs.Valor(3));
    const Dinheiro saldo = Reais(rs.Valor(5));
    if (soma == saldo) continue;
    TAchadoIntegridade a;
    a.IdProfissional = rs.Valor(0).toInt();
    a.Ano = rs.Valor(1).toInt();
    a.Mes = rs.Valor(2).toInt();
    a.Esperado = soma;
    a.Encontrado = saldo;
    if (!temSaldo) {
      a.Tipo = TipoAchado::LancamentosSemSaldo;
      a.Descricao = QStringLiteral("Mês com %1 lançamento(s) somando %2 e sem saldo de caixa")
                        .arg(rs.Valor(4).toLongLong())
                        .arg(soma.FormataMoeda());
    } else if (!temLancamentos) {
      a.Tipo = TipoAchado::SaldoSemLancamentos;
      a.Descricao = QStringLiteral("Saldo de caixa de %1 em mês sem lançamentos").arg(saldo.FormataMoeda());
    } else {
      a.Tipo = TipoAchado::SaldoDivergente;
      a.Descricao = QStringLiteral("Saldo de caixa de %1 difere da soma dos lançamentos, %2")
                        .arg(saldo.FormataMoeda(), soma.FormataMoeda());
    }
    AAchados.push_back(a);
  }
}

void Lancamentos(FbAttachment& AAtt, FbTransaction& ATrans, std::vector<TAchadoIntegridade>& AAchados) {
  // One pass over the postings; only the rows with some fault come back.
  FbResultSet rs = AAtt.Abre(
      ATrans, QStringLiteral(
                  "select T.ID_PROFISSIONAL, T.NU_TRANSACAO, T.ANO, T.MES, T.DATA, T.RUBRICA, T.ID_GRUPO, T.VALOR "
                  "from TRANSACAO T "
                  "where T.DATA is null or T.ANO is distinct from extract(year from T.DATA) "
                  "   or T.MES is distinct from extract(month from T.DATA) "
                  "   or T.RUBRICA is null or left(T.RUBRICA, 1) <> cast(T.ID_GRUPO as varchar(6)) "
                  "   or T.VALOR is null or round(T.VALOR * 100, 0) <= 0"));
  while (rs.Next()) {
    TAchadoIntegridade base;
    base.IdProfissional = rs.Valor(0).toInt();
    base.Numero = rs.Valor(1).toLongLong();
    base.Ano = rs.Valor(2).toInt();
    base.Mes = rs.Valor(3).toInt();
    const QDate data = rs.Valor(4).toDate();
    const QString rubrica = rs.Valor(5).toString();
    const int grupo = rs.Valor(6).toInt();
    if (!data.isValid()) {
      TAchadoIntegridade a = base;
      a.Tipo = TipoAchado::PeriodoDivergente;
      a.Descricao = QStringLiteral("Lançamento sem data");
      AAchados.push_back(a);
    } else if (rs.Valor(2).isNull() || rs.Valor(3).isNull() || data.year() != base.Ano || data.month() != base.Mes) {
      TAchadoIntegridade a = base;
      a.Tipo = TipoAchado::PeriodoDivergente;
      a.Descricao = QStringLiteral("Ano e mês %1 do lançamento não conferem com a data %2")
                        .arg(rs.Valor(2).isNull() || rs.Valor(3).isNull() ? QStringLiteral("vazios")
                                                                            : Mes(base.Ano, base.Mes),
                             Data(data));
      AAchados.push_back(a);
    }
    if (rubrica.isEmpty() || rubrica.left(1) != QString::number(grupo)) {
      TAchadoIntegridade a = base;
      a.Tipo = TipoAchado::RubricaForaDoGrupo;
      a.Descricao = QStringLiteral("Rubrica \"%1\" não pertence ao grupo %2").arg(rubrica).arg(grupo);
      AAchados.push_back(a);
    }
    const Dinheiro valor = Reais(rs.Valor(7));
    if (rs.Valor(7).isNull() || !valor.Positivo()) {
      TAchadoIntegridade a = base;
      a.Tipo = TipoAchado::ValorInvalido;
      a.Encontrado = valor;
      a.Descricao = rs.Valor(7).isNull() ? QStringLiteral("Lançamento sem valor")
                                         : QStringLiteral("Valor %1 do lançamento não é maior que zero")
                                               .arg(valor.FormataMoeda());
      AAchados.push_back(a);
    }
  }
}

void DatasSaldo(FbAttachment& AAtt, FbTransaction& ATrans, std::vector<TAchadoIntegridade>& AAchados) {
  // The balance brought into a month is read by the figures' dates, so each
  // must be the last day of its own month.
  FbResultSet rs = AAtt.Abre(
      ATrans, QStringLiteral("select C.ID_PROFISSIONAL, C.ANO, C.MES, C.DATA, C.SALDO from CAIXA C "
                             "where C.DATA is null or extract(year from C.DATA) <> C.ANO "
                             "   or extract(month from C.DATA) <> C.MES or extract(day from C.DATA + 1) <> 1"));
  while (rs.Next()) {
    TAchadoIntegridade a;
    a.IdProfissional = rs.Valor(0).toInt();
    a.Ano = rs.Valor(1).toInt();
    a.Mes = rs.Valor(2).toInt();
    a.Tipo = TipoAchado::PeriodoDivergente;
    a.Encontrado = Reais(rs.Valor(4));
    const QDate data = rs.Valor(3).toDate();
    a.Descricao = data.isValid() ? QStringLiteral("Data %1 do saldo de caixa não é o último dia de %2")
                                       .arg(Data(data), Mes(a.Ano, a.Mes))
                                 : QStringLiteral("Saldo de caixa sem data");
    AAchados.push_back(a);
  }
}

void Rpas(FbAttachment& AAtt, FbTransaction& ATrans, std::vector<TAchadoIntegridade>& AAchados) {
  // An RPA posts its gross service as a credit and each withholding as a
  // debit, each only when above zero.
  const QString sql =
      QStringLiteral(
          "select coalesce(R.ID_PROFISSIONAL, L.ID_PROFISSIONAL), coalesce(R.NU_RPA, L.NU_RPA), R.NU_RPA, "
          "R.DATA, L.DATA, R.VR_SERVICO, R.VR_INSS, R.VR_IRRF, R.VR_ISS, R.VR_SEST_SENAT, L.CREDITOS, L.DEBITOS, "
          "L.QUANTIDADE "
          "from RPA R full join "
          "  (select T.ID_PROFISSIONAL, T.NU_RPA, min(T.DATA) as DATA, count(*) as QUANTIDADE, "
          "          sum(case when %1 then %2 else 0 end) as CREDITOS, "
          "          sum(case when %1 then 0 else %2 end) as DEBITOS "
          "   from TRANSACAO T where T.NU_RPA > 0 group by T.ID_PROFISSIONAL, T.NU_RPA) L "
          "  on L.ID_PROFISSIONAL = R.ID_PROFISSIONAL and L.NU_RPA = R.NU_RPA")
          .arg(kCredito, kCentavos);
  FbResultSet rs = AAtt.Abre(ATrans, sql);
  while (rs.Next()) {
    TAchadoIntegridade a;
    a.IdProfissional = rs.Valor(0).toInt();
    a.Numero = rs.Valor(1).toLongLong();
    const Dinheiro creditos = Centavos(rs.Valor(10)), debitos = Centavos(rs.Valor(11));
    if (rs.Valor(2).isNull()) {
      const QDate data = rs.Valor(4).toDate();
      a.Ano = data.year();
      a.Mes = data.month();
      a.Tipo = TipoAchado::RpaInexistente;
      a.Encontrado = creditos - debitos;
      a.Descricao = QStringLiteral("%1 lançamento(s) do RPA nº %2, que não existe")
                        .arg(rs.Valor(12).toLongLong())
                        .arg(a.Numero);
      AAchados.push_back(a);
      continue;
    }
    const Dinheiro servico = Postado(rs.Valor(5));
    const Dinheiro retencoes = Postado(rs.Valor(6)) + Postado(rs.Valor(7)) + Postado(rs.Valor(8)) + Postado(rs.Valor(9));
    if (servico == creditos && retencoes == debitos) continue;
    const QDate data = rs.Valor(3).toDate();
    a.Ano = data.year();
    a.Mes = data.month();
    a.Tipo = TipoAchado::RpaDivergente;
    a.Esperado = servico - retencoes;
    a.Encontrado = creditos - debitos;
    a.Descricao = QStringLiteral("Lançamentos do RPA: serviço %1 (RPA %2), retenções %3 (RPA %4)")
                      .arg(creditos.FormataMoeda(), servico.FormataMoeda(), debitos.FormataMoeda(),
                           retencoes.FormataMoeda());
    AAchados.push_back(a);
  }
}

void Obrigacoes(FbAttachment& AAtt, FbTransaction& ATrans, std::vector<TAchadoIntegridade>& AAchados) {
  // A realised obligation's postings, each with the direction of its
  // rubric, add up to its effective amount: received in groups 1, 2 and 5,
  // paid otherwise.
  const QString sql =
      QStringLiteral(
          "select coalesce(O.ID_PROFISSIONAL, L.ID_PROFISSIONAL), coalesce(O.NU_OBRIGACAO, L.NU_OBRIGACAO), "
          "O.NU_OBRIGACAO, O.SITUACAO, O.ID_GRUPO, O.VR_EFETIVO, O.DT_PAGAMENTO, L.DATA, L.CENTAVOS, L.QUANTIDADE "
          "from OBRIGACAO O full join "
          "  (select T.ID_PROFISSIONAL, T.NU_OBRIGACAO, min(T.DATA) as DATA, count(*) as QUANTIDADE, "
          "          sum(case when %1 then 1 else -1 end * %2) as CENTAVOS "
          "   from TRANSACAO T where T.NU_OBRIGACAO > 0 group by T.ID_PROFISSIONAL, T.NU_OBRIGACAO) L "
          "  on L.ID_PROFISSIONAL = O.ID_PROFISSIONAL and L.NU_OBRIGACAO = O.NU_OBRIGACAO "
          "where O.SITUACAO = 'R' or L.ID_PROFISSIONAL is not null")
          .arg(kCredito, kCentavos);
  FbResultSet rs = AAtt.Abre(ATrans, sql);
  while (rs.Next()) {
    TAchadoIntegridade a;
    a.IdProfissional = rs.Valor(0).toInt();
    a.Numero = rs.Valor(1).toLongLong();
    const Dinheiro soma = Centavos(rs.Valor(8));
    const qint64 quantidade = rs.Valor(9).toLongLong();
    a.Encontrado = soma;
    const QDate dataLancamentos = rs.Valor(7).toDate();
    if (rs.Valor(2).isNull()) {
      a.Ano = dataLancamentos.year();
      a.Mes = dataLancamentos.month();
      a.Tipo = TipoAchado::ObrigacaoInexistente;
      a.Descricao =
          QStringLiteral("%1 lançamento(s) da obrigação nº %2, que não existe").arg(quantidade).arg(a.Numero);
      AAchados.push_back(a);
      continue;
    }
    if (rs.Valor(3).toString().trimmed() != QLatin1String("R")) {
      a.Ano = dataLancamentos.year();
      a.Mes = dataLancamentos.month();
      a.Tipo = TipoAchado::ObrigacaoPendente;
      a.Descricao = QStringLiteral("Obrigação não realizada com %1 lançamento(s)").arg(quantidade);
      AAchados.push_back(a);
      continue;
    }
    const int grupo = rs.Valor(4).toInt();
    const bool recebida = grupo == 1 || grupo == 2 || grupo == 5;
    const Dinheiro efetivo = Reais(rs.Valor(5));
    const Dinheiro esperado = recebida ? efetivo : -efetivo;
    if (esperado == soma) continue;
    const QDate pagamento = rs.Valor(6).toDate();
    const QDate data = pagamento.isValid() ? pagamento : dataLancamentos;
    a.Ano = data.year();
    a.Mes = data.month();
    a.Tipo = TipoAchado::ObrigacaoDivergente;
    a.Esperado = esperado;
    a.Descricao = QStringLiteral("Lançamentos da obrigação somam %1; valor efetivo %2 %3")
                      .arg(soma.FormataMoeda(), efetivo.FormataMoeda(),
                           recebida ? QStringLiteral("recebido") : QStringLiteral("pago"));
    AAchados.push_back(a);
  }
}

}  // namespace

QString NomeTipoAchado(TipoAchado ATipo) {
  switch (ATipo) {
    case TipoAchado::SaldoDivergente: return QStringLiteral("Saldo divergente");
    case TipoAchado::LancamentosSemSaldo: return QStringLiteral("Lançamentos sem saldo");
    case TipoAchado::SaldoSemLancamentos: return QStringLiteral("Saldo sem lançamentos");
    case TipoAchado::PeriodoDivergente: return QStringLiteral("Período divergente da data");
    case TipoAchado::RubricaForaDoGrupo: return QStringLiteral("Rubrica fora do grupo");
    case TipoAchado::ValorInvalido: return QStringLiteral("Valor não positivo");
    case TipoAchado::RpaDivergente: return QStringLiteral("RPA divergente");
    case TipoAchado::RpaInexistente: return QStringLiteral("RPA inexistente");
    case TipoAchado::ObrigacaoDivergente: return QStringLiteral("Obrigação divergente");
    case TipoAchado::ObrigacaoInexistente: return QStringLiteral("Obrigação inexistente");
    case TipoAchado::ObrigacaoPendente: return QStringLiteral("Obrigação não realizada");
  }
  return {};
}

std::vector<TAchadoIntegridade> VerificaIntegridade(FbAttachment& AAttachment, FbTransaction& ATrans) {
  std::vector<TAchadoIntegridade> achados;
  Mensal(AAttachment, ATrans, achados);
  DatasSaldo(AAttachment, ATrans, achados);
  Lancamentos(AAttachment, ATrans, achados);
  Rpas(AAttachment, ATrans, achados);
  Obrigacoes(AAttachment, ATrans, achados);
  std::stable_sort(achados.begin(), achados.end(), [](const TAchadoIntegridade& a, const TAchadoIntegridade& b) {
    return std::tie(a.IdProfissional, a.Ano, a.Mes, a.Numero) < std::tie(b.IdProfissional, b.Ano, b.Mes, b.Numero);
  });
  return achados;
}

std::vector<TAchadoIntegridade> VerificaIntegridade(TfxDAC& ADac) {
  return VerificaIntegridade(ADac.Attachment(), ADac.DefaultTransaction());
}
