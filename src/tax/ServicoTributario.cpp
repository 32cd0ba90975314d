/*
 * Implements TServicoTributario over a FonteTributaria. Each rate lookup turns year and month into
 * the month's first day with DataReferencia, asks the source for rows dated up to that day, and
 * keeps the version in force with VersaoEmVigor before computing on it. The month's sums come from
 * the source by rubric or by account, weighted by stored bases or by the account's percentages.
 * CalculaRetencoesRPA chains these pieces: the account and the mappings decide SEST/SENAT, and the
 * professional decides ISS. INSS is capped by the month's ceiling less what was already withheld,
 * and the capped INSS becomes the income-tax deduction. Due dates step a day at a time over
 * weekends and the holidays read through VerificaFeriado.
 */
#include "tax/ServicoTributario.h"

#include "tax/Feriados.h"

#include <QMap>
#include <QStringList>

#include <stdexcept>

namespace {

// Social-security rate withheld from a self-employed person by a company.
constexpr Taxa kAliquotaINSSRetida = Taxa::DeEscalado(11 * Taxa::kEscala);
// ISS rate when the professional's parameters carry none.
constexpr Taxa kAliquotaISSPadrao = Taxa::DeEscalado(5 * Taxa::kEscala);
// A null percentage of an account counts as 100.
constexpr Taxa kCemPorCento = Taxa::DeEscalado(100 * Taxa::kEscala);
// Longest run of days a due date may be moved over (weekends and holidays
// together never come near it).
constexpr int kPassosPrazo = 31;

// Clamps a negative amount to zero; the RPA figures below pass through it so none goes below 0.
Dinheiro NaoNegativo(Dinheiro AValor) { return AValor.Negativo() ? Dinheiro() : AValor; }

// An amount written as a rate is: the shortest form, decimal comma, no
// thousands points ("1045", "6101,06").
Taxa ComoNumero(Dinheiro AValor) { return Taxa::DeEscalado(AValor.Centavos() * (Taxa::kEscala / 100)); }

// Trimmed text to an id: " 3550 " gives 3550, while "" or "SP" gives 0, which the holiday code
// treats as the national list.
int IdMunicipio(const QString& ATexto) {
  bool ok = false;
  const int id = ATexto.trimmed().toInt(&ok);
  return ok ? id : 0;
}

// Points into AVersao, so the pointer is only usable while that list lives; RecuperaRegINSS builds
// its record before its list goes out of scope.
template <class TLinha>
const TLinha* Primeira(const QList<TLinha>& AVersao) {
  return AVersao.isEmpty() ? nullptr : &AVersao.first();
}

}  // namespace

// ---- Rate tables --------------------------------------------------------------

TTabelaIRRF TServicoTributario::RecuperaTabelaIRRF(int AAnoRef, int AMesRef) {
  // Throws for an impossible month before anything is read.
  const QDate ref = DataReferencia(AAnoRef, AMesRef);
  // The source may also return older versions; only the rows of the latest date not after ref are
  // kept, and TTabelaIRRF then sorts them by band.
  return TTabelaIRRF(VersaoEmVigor(prvFonte.LinhasIR(ref), ref));
}

Dinheiro TServicoTributario::CalculaImpostoRenda(Dinheiro AVrBase, int AQtDependentes, int AAnoRef,
                                                 int AMesRef) {
  if (AVrBase.Negativo()) return Dinheiro();
  const TTabelaIRRF tabela = RecuperaTabelaIRRF(AAnoRef, AMesRef);
  if (tabela.Vazia()) return Dinheiro();
  // Example: a base of 3.000,00 with 2 dependants at 200,00 each gives 2.600,00; if the dependants
  // exceed the base, the next check returns 0.
  const Dinheiro base = AVrBase - tabela.ValorDependente() * AQtDependentes;
  if (base.Negativo()) return Dinheiro();
  return tabela.ImpostoTabela(base);
}

TApuracaoIR TServicoTributario::ApuraImpostoRenda(Dinheiro ARendimento, const TDeducoesIR& ADeducoes,
                                                  int AAnoRef, int AMesRef) {
  // The :: prefix calls the free function over a table, not this member, so there is no recursion.
  return ::ApuraImpostoRenda(RecuperaTabelaIRRF(AAnoRef, AMesRef), ARendimento, ADeducoes);
}

TRegIRRF TServicoTributario::RecuperaRegIRRF(Dinheiro AVrBase, int AAnoRef, int AMesRef) {
  TRegIRRF r;
  if (AVrBase.Negativo()) return r;
  const TTabelaIRRF tabela = RecuperaTabelaIRRF(AAnoRef, AMesRef);
  // A null band (base below the lowest band) leaves r all zeros.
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
  // The bands are sorted ascending, so last() is the highest band number.
  return tabela.Faixas().last().VrDependente;
}

QString TServicoTributario::MensagemSemValorDependente() {
  return QStringLiteral("Não foi possível recuperar o valor por dependente!");
}

TRegINSS TServicoTributario::RecuperaRegINSS(int AAno, int AMes) {
  const QDate ref = DataReferencia(AAno, AMes);
  const QList<TLinhaINSS> versao = VersaoEmVigor(prvFonte.LinhasINSS(ref), ref);
  // Without a version, Primeira gives nullptr and MontaRegINSS returns zeros.
  return MontaRegINSS(Primeira(versao));
}

QString TServicoTributario::RecuperaINSS(int AAno, int AMes, const QString& ACampo) {
  const QString campo = ACampo.trimmed().toUpper();
  // The column is chosen before any read, so an unknown name throws even when no version exists.
  // The captureless lambdas convert to this function pointer. Amount columns go through ComoNumero
  // so that they print like rates: 1.045,00 becomes 1045.
  Taxa (*coluna)(const TLinhaINSS&) = nullptr;
  if (campo == QLatin1String("VR_MINIMO"))
    coluna = [](const TLinhaINSS& l) { return ComoNumero(l.VrMinimo); };
  else if (campo == QLatin1String("VR_MAXIMO"))
    coluna = [](const TLinhaINSS& l) { return ComoNumero(l.VrMaximo); };
  else if (campo == QLatin1String("ALIQUOTA_GERAL"))
    coluna = [](const TLinhaINSS& l) { return Taxa(l.AliquotaGeral); };
  else if (campo == QLatin1String("ALIQUOTA_SIMPLIFICADO"))
    coluna = [](const TLinhaINSS& l) { return Taxa(l.AliquotaSimplificado); };
  else throw std::invalid_argument("unknown INSS column " + ACampo.toStdString());

  const QDate ref = DataReferencia(AAno, AMes);
  const QList<TLinhaINSS> versao = VersaoEmVigor(prvFonte.LinhasINSS(ref), ref);
  return versao.isEmpty() ? QString() : coluna(versao.first()).Formata();
}

QString TServicoTributario::RecuperaSESTSENAT(int AAno, int AMes, const QString& ACampo) {
  const QString campo = ACampo.trimmed().toUpper();
  // A pointer to member picks which rate of the row to format.
  double TLinhaSESTSENAT::*coluna = nullptr;
  if (campo == QLatin1String("ALIQUOTA_SEST")) coluna = &TLinhaSESTSENAT::AliquotaSest;
  else if (campo == QLatin1String("ALIQUOTA_SENAT")) coluna = &TLinhaSESTSENAT::AliquotaSenat;
  else throw std::invalid_argument("unknown SEST_SENAT column " + ACampo.toStdString());

  const QDate ref = DataReferencia(AAno, AMes);
  const QList<TLinhaSESTSENAT> versao = VersaoEmVigor(prvFonte.LinhasSESTSENAT(ref), ref);
  return versao.isEmpty() ? QString() : Taxa(versao.first().*coluna).Formata();
}

Taxa TServicoTributario::AliquotaSESTSENAT(int AAno, int AMes) {
  const QDate ref = DataReferencia(AAno, AMes);
  const QList<TLinhaSESTSENAT> versao = VersaoEmVigor(prvFonte.LinhasSESTSENAT(ref), ref);
  // The two rates are summed exactly, e.g. 1,5 + 1,0 gives 2,5.
  return versao.isEmpty() ? Taxa() : Taxa(versao.first().AliquotaSest) + Taxa(versao.first().AliquotaSenat);
}

// ---- The month's sums --------------------------------------------------------------

Dinheiro TServicoTributario::RecuperaINSSAcumulado(int AIdProfissional, int AAno, int AMes, int ANuRPAFora) {
  // Without an "INSS" mapping the result is 0 and no sums are read.
  const QString rubrica = prvFonte.RubricaMapeamento(QStringLiteral("INSS")).trimmed();
  if (rubrica.isEmpty()) return Dinheiro();
  return prvFonte.SomaRetencoesRubrica(AIdProfissional, AAno, AMes, rubrica, ANuRPAFora);
}

Dinheiro TServicoTributario::RecuperaRendimentos(int AIdProfissional, int AIdGrupo, int AAno,
                                                 int AMes, const QString& ARedutor) {
  // This returns before the reducer is parsed, so an unknown reducer with group 3 gives 0 rather
  // than throwing.
  if (AIdGrupo != 1 && AIdGrupo != 2) return Dinheiro();
  const QString redutor = ARedutor.trimmed().toUpper();
  // Both pointers stay null for an empty reducer, which makes the loop a plain sum.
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
    // A stored base wins over the percentage. Otherwise each account's share is rounded on its
    // own: 1.000,00 at 60 gives 600,00, and a null percentage gives the full 1.000,00.
    if (!percentual)
      total += s.Valor;
    else if (s.*base)
      total += *(s.*base);
    else
      total += s.Valor.Percentual((s.*percentual) ? Taxa(*(s.*percentual)) : kCemPorCento);
  }
  return total;
}

QList<Dinheiro> TServicoTributario::RecuperaRendimentosContas(int AIdProfissional, int AAno, int AMes,
                                                              const QList<std::pair<int, int>>& AContas) {
  // The postings carry their account's rubric: the accounts are matched by
  // it, with one read of the month's sums per group.
  QList<Dinheiro> totais(AContas.size());
  // An empty rubric marks an account that is missing or has no rubric; its total stays 0.
  QList<QString> rubricas(AContas.size());
  QMap<int, QList<TSomaConta>> somas;
  for (qsizetype i = 0; i < AContas.size(); ++i) {
    const auto [grupo, conta] = AContas[i];
    const std::optional<TContaTributaria> c = prvFonte.Conta(grupo, conta);
    if (!c || c->Rubrica.trimmed().isEmpty()) continue;
    rubricas[i] = c->Rubrica.trimmed();
    // The map reads SomasPorConta once per distinct group; the same account listed twice gets the
    // same total twice.
    if (!somas.contains(grupo)) somas.insert(grupo, prvFonte.SomasPorConta(AIdProfissional, grupo, AAno, AMes));
  }
  for (qsizetype i = 0; i < AContas.size(); ++i) {
    if (rubricas[i].isEmpty()) continue;
    // value() yields an empty list for a group that was never read.
    for (const TSomaConta& s : somas.value(AContas[i].first)) {
      if (s.Rubrica.trimmed() != rubricas[i]) continue;
      // Only the IR weighting applies here: the stored BaseIR, else the amount at the IR
      // percentage.
      totais[i] += s.BaseIR ? *s.BaseIR : s.Valor.Percentual(s.PercentualIR ? Taxa(*s.PercentualIR) : kCemPorCento);
    }
  }
  return totais;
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
  // Without an account the rubric stays empty, which rules out SEST/SENAT, and both percentages
  // below count as 100.
  if (conta) r.Rubrica = conta->Rubrica.trimmed();

  // The rates as exact decimals; the record keeps them as its columns do.
  // SEST/SENAT: transport of freight or passengers paid by a company.
  Taxa aliqSS;
  if (!r.Rubrica.isEmpty()) {
    // The first mapping whose rubric equals the account's reads the SEST+SENAT rate; otherwise
    // aliqSS stays at Taxa's zero.
    for (const char* sigla : {"CARGA_PJ", "PASSAG_PJ"}) {
      if (prvFonte.RubricaMapeamento(QString::fromLatin1(sigla)).trimmed() == r.Rubrica) {
        aliqSS = AliquotaSESTSENAT(ano, mes);
        break;
      }
    }
  }

  // ISS: withheld only from a professional not registered with his municipality.
  const std::optional<TProfissionalTributario> prof =
      prvFonte.Profissional(AEntrada.IdProfissional);
  Taxa aliqISS;
  // Registration is tested first: a registered professional keeps aliqISS at zero even when his
  // parameters hold a rate. A professional who does not exist falls to the default 5%.
  if (prof && !prof->InscricaoMunicipal.trimmed().isEmpty()) {
    r.OrigemISS = TOrigemISS::InscricaoMunicipal;
  } else if (prof && prof->AliquotaISS) {
    aliqISS = Taxa(*prof->AliquotaISS);
    r.OrigemISS = TOrigemISS::ParametrosProfissional;
  } else {
    aliqISS = kAliquotaISSPadrao;
    r.OrigemISS = TOrigemISS::Padrao;
  }

  const Taxa aliqINSS = kAliquotaINSSRetida;
  // The record keeps the rates as doubles, while the amounts below are computed on the exact Taxa
  // values.
  r.AliqSS = aliqSS.Valor();
  r.AliqISS = aliqISS.Valor();
  r.AliqINSS = aliqINSS.Valor();

  // What was withheld this month before this RPA: a stored RPA's own
  // postings are left out.
  Dinheiro acumulado = RecuperaINSSAcumulado(AEntrada.IdProfissional, ano, mes, AEntrada.NuRPA);
  // Any excess of VrINSSOriginal over the sum is clamped to 0 on the next line.
  if (AEntrada.Alteracao) acumulado -= AEntrada.VrINSSOriginal;
  r.INSSAcumulado = NaoNegativo(acumulado);

  // The month's withholding is limited to the rate times the ceiling of the
  // contribution base.
  const TRegINSS inss = RecuperaRegINSS(ano, mes);
  // Example: a ceiling of 8.000,00 at 11% gives a maximum of 880,00.
  r.ContribuicaoMaxima = NaoNegativo(inss.ValorMaximo.Percentual(aliqINSS));

  const Dinheiro servico = NaoNegativo(AEntrada.VrServico);
  const Taxa percentualINSS = conta && conta->PercentualINSS ? Taxa(*conta->PercentualINSS) : kCemPorCento;
  // ISS and SEST/SENAT below are taken on this same INSS base, not on the full service.
  r.VrBaseINSS = NaoNegativo(servico.Percentual(percentualINSS));
  r.VrINSS = NaoNegativo(r.VrBaseINSS.Percentual(aliqINSS));
  r.VrISS = NaoNegativo(r.VrBaseINSS.Percentual(aliqISS));
  r.VrSestSenat = NaoNegativo(r.VrBaseINSS.Percentual(aliqSS));

  // Example: a maximum of 880,00 with 800,00 already withheld leaves 80,00, so a computed 110,00
  // becomes 80,00. When 880,00 or more was already withheld, the INSS is 0.
  const Dinheiro folga = r.ContribuicaoMaxima - r.INSSAcumulado;
  if (!folga.Positivo())
    r.VrINSS = Dinheiro();
  else if (r.VrINSS >= folga)
    r.VrINSS = folga;

  // Income tax on the taxable share of the service, less the social security
  // just withheld and the dependants, or the simplified discount.
  const Taxa percentualIR = conta && conta->PercentualIR ? Taxa(*conta->PercentualIR) : kCemPorCento;
  TDeducoesIR deducoes;
  deducoes.Previdencia = r.VrINSS;
  deducoes.QtDependentes = prof ? prof->QtDependentes : 0;
  // The income-tax base is the service at the IR percentage, and the INSS it deducts is the capped
  // one, so the cap must run first.
  r.ApuracaoIRRF = ApuraImpostoRenda(servico.Percentual(percentualIR), deducoes, ano, mes);
  // With the default minimum of 10,00, a tax of 10,00 becomes 0 and a tax of 10,01 is kept.
  r.VrIRRF = AplicaValorMinimoIR(r.ApuracaoIRRF.Imposto, prvValorMinimoIR);
  return r;
}

// ---- Holidays and due dates --------------------------------------------------------

bool TServicoTributario::VerificaFeriado(const QString& AIdMunicipio, const QDate& ADia) {
  // An invalid day is never a holiday, and nothing is read for it.
  if (!ADia.isValid()) return false;
  const int municipio = IdMunicipio(AIdMunicipio);
  // Computed holidays count only for municipality 0; a municipality's own list adds no computed
  // days.
  if (municipio == 0 && EhFeriadoNacionalCalculado(ADia)) return true;
  // Recurring holidays are stored on their day and month of the year 4000
  // (a leap year, so 29 February exists).
  if (prvFonte.ExisteFeriado(municipio, QDate(4000, ADia.month(), ADia.day()))) return true;
  // Then a holiday stored for that exact date.
  return prvFonte.ExisteFeriado(municipio, ADia);
}

QDate TServicoTributario::CalculaDataPrazo(const QString& AMunicipio, const QDate& AData,
                                           const QString& AMaisOuMenos) {
  if (!AData.isValid()) return AData;
  // Any text other than "+", including empty text, moves backward.
  const int passo = AMaisOuMenos == QLatin1String("+") ? 1 : -1;
  // The national list is always asked; the municipality's list is asked only when its id parses to
  // a non-zero value.
  const bool temMunicipio = IdMunicipio(AMunicipio) != 0;
  const auto naoUtil = [&](const QDate& d) {
    return !EhDiaDeSemana(d) || VerificaFeriado(QStringLiteral("0"), d) ||
           (temMunicipio && VerificaFeriado(AMunicipio, d));
  };
  QDate d = AData;
  // Stops at the first working day or after kPassosPrazo steps, whichever comes first.
  for (int i = 0; i < kPassosPrazo && naoUtil(d); ++i) d = d.addDays(passo);
  // If the day is still non-working after 31 steps, the search restarts from AData and skips
  // weekends only.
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
  // An invalid AData comes back unchanged, and QDate::toString gives empty text for it.
  const QString data = d.toString(QStringLiteral("dd/MM/yyyy"));
  if (ASoData) return data;
  return QStringLiteral("Recolher até %1 (%2)").arg(data, NomeDiaDaSemana(d));
}

QString TServicoTributario::CalculaPrazos(const QString& AMunicipio, const QDateTime& AData,
                                          const QString& AMaisOuMenos, bool ASoData) {
  // Only the date part is used, so two times on the same day give the same due date.
  return CalculaPrazos(AMunicipio, AData.date(), AMaisOuMenos, ASoData);
}
