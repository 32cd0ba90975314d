#include "tax/ServicoTributario.h"

#include "tax/Feriados.h"

#include <stdexcept>

namespace {

// Social-security rate withheld from a self-employed person by a company.
constexpr double kAliquotaINSSRetida = 11.0;
// ISS rate when the professional's parameters carry none.
constexpr double kAliquotaISSPadrao = 5.0;
// Longest run of days a due date may be moved over (weekends and holidays
// together never come near it).
constexpr int kPassosPrazo = 31;

Dinheiro NaoNegativo(Dinheiro AValor) { return AValor.Negativo() ? Dinheiro() : AValor; }

// A stored number as the field's own text: shortest form, decimal comma.
QString TextoNumero(double AValor) {
  return QString::number(AValor, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

int IdMunicipio(const QString& ATexto) {
  bool ok = false;
  const int id = ATexto.trimmed().toInt(&ok);
  return ok ? id : 0;
}

template <class TLinha>
const TLinha* Primeira(const QList<TLinha>& AVersao) {
  return AVersao.isEmpty() ? nullptr : &AVersao.first();
}

}  // namespace

// ---- Rate tables --------------------------------------------------------------

TTabelaIRRF TServicoTributario::RecuperaTabelaIRRF(int AAnoRef, int AMesRef) {
  const QDate ref = DataReferencia(AAnoRef, AMesRef);
  return TTabelaIRRF(VersaoEmVigor(prvFonte.LinhasIR(ref), ref));
}

Dinheiro TServicoTributario::CalculaImpostoRenda(Dinheiro AVrBase, int AQtDependentes, int AAnoRef,
                                                 int AMesRef) {
  if (AVrBase.Negativo()) return Dinheiro();
  const TTabelaIRRF tabela = RecuperaTabelaIRRF(AAnoRef, AMesRef);
  if (tabela.Vazia()) return Dinheiro();
  const Dinheiro base = AVrBase - tabela.ValorDependente() * AQtDependentes;
  if (base.Negativo()) return Dinheiro();
  return tabela.ImpostoTabela(base);
}

TApuracaoIR TServicoTributario::ApuraImpostoRenda(Dinheiro ARendimento, const TDeducoesIR& ADeducoes,
                                                  int AAnoRef, int AMesRef) {
  return ::ApuraImpostoRenda(RecuperaTabelaIRRF(AAnoRef, AMesRef), ARendimento, ADeducoes);
}

TRegIRRF TServicoTributario::RecuperaRegIRRF(Dinheiro AVrBase, int AAnoRef, int AMesRef) {
  TRegIRRF r;
  if (AVrBase.Negativo()) return r;
  const TTabelaIRRF tabela = RecuperaTabelaIRRF(AAnoRef, AMesRef);
  if (const TLinhaIR* f = tabela.FaixaDe(AVrBase)) {
    r.Aliquota = f->Percentual;
    r.ValorDeduzir = f->VrDeducao;
    r.ValorDependente = f->VrDependente;
  }
  return r;
}

std::optional<Dinheiro> TServicoTributario::RecuperaValorDependente(int AAno, int AMes) {
  const TTabelaIRRF tabela = RecuperaTabelaIRRF(AAno, AMes);
  if (tabela.Vazia()) return std::nullopt;
  return tabela.Faixas().last().VrDependente;
}

QString TServicoTributario::MensagemSemValorDependente() {
  return QStringLiteral("Não foi possível recuperar o valor por dependente!");
}

TRegINSS TServicoTributario::RecuperaRegINSS(int AAno, int AMes) {
  const QDate ref = DataReferencia(AAno, AMes);
  const QList<TLinhaINSS> versao = VersaoEmVigor(prvFonte.LinhasINSS(ref), ref);
  return MontaRegINSS(Primeira(versao));
}

QString TServicoTributario::RecuperaINSS(int AAno, int AMes, const QString& ACampo) {
  const QString campo = ACampo.trimmed().toUpper();
  double (*coluna)(const TLinhaINSS&) = nullptr;
  if (campo == QLatin1String("VR_MINIMO"))
    coluna = [](const TLinhaINSS& l) { return l.VrMinimo.Reais(); };
  else if (campo == QLatin1String("VR_MAXIMO"))
    coluna = [](const TLinhaINSS& l) { return l.VrMaximo.Reais(); };
  else if (campo == QLatin1String("ALIQUOTA_GERAL"))
    coluna = [](const TLinhaINSS& l) { return l.AliquotaGeral; };
  else if (campo == QLatin1String("ALIQUOTA_SIMPLIFICADO"))
    coluna = [](const TLinhaINSS& l) { return l.AliquotaSimplificado; };
  else throw std::invalid_argument("unknown INSS column " + ACampo.toStdString());

  const QDate ref = DataReferencia(AAno, AMes);
  const QList<TLinhaINSS> versao = VersaoEmVigor(prvFonte.LinhasINSS(ref), ref);
  return versao.isEmpty() ? QString() : TextoNumero(coluna(versao.first()));
}

QString TServicoTributario::RecuperaSESTSENAT(int AAno, int AMes, const QString& ACampo) {
  const QString campo = ACampo.trimmed().toUpper();
  double TLinhaSESTSENAT::*coluna = nullptr;
  if (campo == QLatin1String("ALIQUOTA_SEST")) coluna = &TLinhaSESTSENAT::AliquotaSest;
  else if (campo == QLatin1String("ALIQUOTA_SENAT")) coluna = &TLinhaSESTSENAT::AliquotaSenat;
  else throw std::invalid_argument("unknown SEST_SENAT column " + ACampo.toStdString());

  const QDate ref = DataReferencia(AAno, AMes);
  const QList<TLinhaSESTSENAT> versao = VersaoEmVigor(prvFonte.LinhasSESTSENAT(ref), ref);
  return versao.isEmpty() ? QString() : TextoNumero(versao.first().*coluna);
}

double TServicoTributario::AliquotaSESTSENAT(int AAno, int AMes) {
  const QDate ref = DataReferencia(AAno, AMes);
  const QList<TLinhaSESTSENAT> versao = VersaoEmVigor(prvFonte.LinhasSESTSENAT(ref), ref);
  return versao.isEmpty() ? 0.0 : versao.first().AliquotaSest + versao.first().AliquotaSenat;
}

// ---- The month's sums --------------------------------------------------------------

Dinheiro TServicoTributario::RecuperaINSSAcumulado(int AIdProfissional, int AAno, int AMes, int ANuRPAFora) {
  const QString rubrica = prvFonte.RubricaMapeamento(QStringLiteral("INSS")).trimmed();
  if (rubrica.isEmpty()) return Dinheiro();
  return prvFonte.SomaRetencoesRubrica(AIdProfissional, AAno, AMes, rubrica, ANuRPAFora);
}

Dinheiro TServicoTributario::RecuperaRendimentos(int AIdProfissional, int AIdGrupo, int AAno,
                                                 int AMes, const QString& ARedutor) {
  if (AIdGrupo != 1 && AIdGrupo != 2) return Dinheiro();
  const QString redutor = ARedutor.trimmed().toUpper();
  std::optional<double> TSomaConta::*percentual = nullptr;
  std::optional<Dinheiro> TSomaConta::*base = nullptr;
  if (redutor == QLatin1String("INSS")) {
    percentual = &TSomaConta::PercentualINSS;
    base = &TSomaConta::BaseINSS;
  } else if (redutor == QLatin1String("IR")) {
    percentual = &TSomaConta::PercentualIR;
    base = &TSomaConta::BaseIR;
  } else if (!redutor.isEmpty()) {
    throw std::invalid_argument("unknown income reducer " + ARedutor.toStdString());
  }

  Dinheiro total;
  for (const TSomaConta& s : prvFonte.SomasPorConta(AIdProfissional, AIdGrupo, AAno, AMes)) {
    if (!percentual)
      total += s.Valor;
    else if (s.*base)
      total += *(s.*base);
    else
      total += s.Valor.Percentual((s.*percentual).value_or(100.0));
  }
  return total;
}

// ---- RPA ----------------------------------------------------------------------------

TRetencoesRPA TServicoTributario::CalculaRetencoesRPA(const TEntradaRPA& AEntrada) {
  TRetencoesRPA r;
  r.VrServico = AEntrada.VrServico;
  const int ano = AEntrada.Data.year();
  const int mes = AEntrada.Data.month();
  DataReferencia(ano, mes);  // an invalid date stops here

  const std::optional<TContaTributaria> conta =
      prvFonte.Conta(AEntrada.IdGrupo, AEntrada.IdConta);
  if (conta) r.Rubrica = conta->Rubrica.trimmed();

  // SEST/SENAT: transport of freight or passengers paid by a company.
  if (!r.Rubrica.isEmpty()) {
    for (const char* sigla : {"CARGA_PJ", "PASSAG_PJ"}) {
      if (prvFonte.RubricaMapeamento(QString::fromLatin1(sigla)).trimmed() == r.Rubrica) {
        r.AliqSS = AliquotaSESTSENAT(ano, mes);
        break;
      }
    }
  }

  // ISS: withheld only from a professional not registered with his municipality.
  const std::optional<TProfissionalTributario> prof =
      prvFonte.Profissional(AEntrada.IdProfissional);
  if (prof && !prof->InscricaoMunicipal.trimmed().isEmpty())
    r.AliqISS = 0.0;
  else
    r.AliqISS = prof && prof->AliquotaISS ? *prof->AliquotaISS : kAliquotaISSPadrao;

  r.AliqINSS = kAliquotaINSSRetida;

  // What was withheld this month before this RPA: a stored RPA's own
  // postings are left out.
  Dinheiro acumulado = RecuperaINSSAcumulado(AEntrada.IdProfissional, ano, mes, AEntrada.NuRPA);
  if (AEntrada.Alteracao) acumulado -= AEntrada.VrINSSOriginal;
  r.INSSAcumulado = NaoNegativo(acumulado);

  // The month's withholding is limited to the rate times the ceiling of the
  // contribution base.
  const TRegINSS inss = RecuperaRegINSS(ano, mes);
  r.ContribuicaoMaxima = NaoNegativo(inss.ValorMaximo.Percentual(r.AliqINSS));

  const Dinheiro servico = NaoNegativo(AEntrada.VrServico);
  const double percentualINSS = conta ? conta->PercentualINSS.value_or(100.0) : 100.0;
  r.VrBaseINSS = NaoNegativo(servico.Percentual(percentualINSS));
  r.VrINSS = NaoNegativo(r.VrBaseINSS.Percentual(r.AliqINSS));
  r.VrISS = NaoNegativo(r.VrBaseINSS.Percentual(r.AliqISS));
  r.VrSestSenat = NaoNegativo(r.VrBaseINSS.Percentual(r.AliqSS));

  const Dinheiro folga = r.ContribuicaoMaxima - r.INSSAcumulado;
  if (!folga.Positivo())
    r.VrINSS = Dinheiro();
  else if (r.VrINSS >= folga)
    r.VrINSS = folga;

  // Income tax on the taxable share of the service, less the social security
  // just withheld and the dependants, or the simplified discount.
  const double percentualIR = conta ? conta->PercentualIR.value_or(100.0) : 100.0;
  TDeducoesIR deducoes;
  deducoes.Previdencia = r.VrINSS;
  deducoes.QtDependentes = prof ? prof->QtDependentes : 0;
  r.ApuracaoIRRF = ApuraImpostoRenda(servico.Percentual(percentualIR), deducoes, ano, mes);
  r.VrIRRF = AplicaValorMinimoIR(r.ApuracaoIRRF.Imposto, prvValorMinimoIR);
  return r;
}

// ---- Holidays and due dates --------------------------------------------------------

bool TServicoTributario::VerificaFeriado(const QString& AIdMunicipio, const QDate& ADia) {
  if (!ADia.isValid()) return false;
  const int municipio = IdMunicipio(AIdMunicipio);
  if (municipio == 0 && EhFeriadoNacionalCalculado(ADia)) return true;
  // Recurring holidays are stored on their day and month of the year 4000
  // (a leap year, so 29 February exists).
  if (prvFonte.ExisteFeriado(municipio, QDate(4000, ADia.month(), ADia.day()))) return true;
  return prvFonte.ExisteFeriado(municipio, ADia);
}

QDate TServicoTributario::CalculaDataPrazo(const QString& AMunicipio, const QDate& AData,
                                           const QString& AMaisOuMenos) {
  if (!AData.isValid()) return AData;
  const int passo = AMaisOuMenos == QLatin1String("+") ? 1 : -1;
  const bool temMunicipio = IdMunicipio(AMunicipio) != 0;
  const auto naoUtil = [&](const QDate& d) {
    return !EhDiaDeSemana(d) || VerificaFeriado(QStringLiteral("0"), d) ||
           (temMunicipio && VerificaFeriado(AMunicipio, d));
  };
  QDate d = AData;
  for (int i = 0; i < kPassosPrazo && naoUtil(d); ++i) d = d.addDays(passo);
  if (!naoUtil(d)) return d;

  // Holiday lists that cover a whole month cannot be right: move off the
  // weekend only.
  d = AData;
  while (!EhDiaDeSemana(d)) d = d.addDays(passo);
  return d;
}

QString TServicoTributario::CalculaPrazos(const QString& AMunicipio, const QDate& AData,
                                          const QString& AMaisOuMenos, bool ASoData) {
  const QDate d = CalculaDataPrazo(AMunicipio, AData, AMaisOuMenos);
  const QString data = d.toString(QStringLiteral("dd/MM/yyyy"));
  if (ASoData) return data;
  return QStringLiteral("Recolher até %1 (%2)").arg(data, NomeDiaDaSemana(d));
}

QString TServicoTributario::CalculaPrazos(const QString& AMunicipio, const QDateTime& AData,
                                          const QString& AMaisOuMenos, bool ASoData) {
  return CalculaPrazos(AMunicipio, AData.date(), AMaisOuMenos, ASoData);
}
