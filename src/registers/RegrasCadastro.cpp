/*
 * Keeps the register rules that need no window, as free functions over a TfxDAC data module. Reads
 * use the transaction kind the caller names. Every write runs inside NaTransacao, which opens one
 * update unit on the module's update transaction and confirms it only after all its commands.
 * GravaParametros, GravaFeriado and the two holiday deletions turn any failure into an
 * ErroCadastro with a fixed text, while IncluiConta and RestauraMunicipiosPadrao let the original
 * error through. Fixed and movable holidays share one table: fixed ones sit in year
 * AnoFeriadoFixo, movable ones in their own year, and the queries tell them apart by that year.
 */
#include "registers/RegrasCadastro.h"

#include "data/TfxDAC.h"
#include "data/VersaoBanco.h"
#include "framework/ktFuncs.h"

namespace {

// Runs AComandos as one update unit: committed as its last step, rolled
// back by any failure.
template <typename F>
void NaTransacao(TfxDAC& ADac, F AComandos) {
  // The unit is built on the module's update transaction before any command runs, so the commands
  // AComandos issues through that transaction belong to it.
  FbUnidadeAtualizacao unidade(ADac.UpdateTransaction());
  AComandos();
  // Reached only when AComandos returns; a throw skips the confirmation and goes on to the caller.
  unidade.Confirma();
}

qint64 Conta(TfxDAC& ADac, const QString& ASQL, const QVariantList& AParams, FbTipoTransacao ATrans) {
  // Only reorders the arguments into the order ComandoSelectLargeint takes.
  return ADac.ComandoSelectLargeint(ASQL, ATrans, AParams);
}

}  // namespace

// ---- accounts ------------------------------------------------------------------

QString RubricaConta(int AGrupo, int AConta) {
  // Example: group 2 and account 45 give "2-045"; account 0 or 1000 throws before any code is
  // built.
  if (AConta < 1 || AConta > MaiorNumeroConta)
    throw ErroCadastro(QStringLiteral("O grupo %1 não comporta a conta %2: o código da conta tem três dígitos "
                                      "(de 1 a %3).")
                           .arg(AGrupo)
                           .arg(AConta)
                           .arg(MaiorNumeroConta));
  return QString::number(AGrupo) + u'-' + ZerosEsquerda(AConta, 3);
}

QString SelectMaxConta() { return QStringLiteral(" select max(ID_CONTA) from CONTA   where ID_GRUPO = ? "); }

int ProximoNumeroConta(TfxDAC& ADac, int AGrupo, FbTipoTransacao ATrans) {
  return ADac.ProximaChave(SelectMaxConta(), ATrans, {AGrupo});
}

int IncluiConta(TfxDAC& ADac, int AGrupo, const std::function<void(int)>& AGrava) {
  int numero = 0;
  // The number is captured inside the unit, so it is returned only after the unit was confirmed; a
  // failure throws past the return.
  NaTransacao(ADac, [&] { numero = ADac.InsereComProximaChave(SelectMaxConta(), {AGrupo}, AGrava); });
  return numero;
}

TLivroCaixaGrupo LivroCaixaDoGrupo(int AGrupo) {
  // Each group fixes its code list, whether it may be changed, and the preset. Group 2 offers 2, 3
  // and 4 and presets 3. Groups 4 to 6 offer only 0, locked. Any other group, 0 included, offers
  // every code with no preset.
  switch (AGrupo) {
    case 1:
      return {{"1", "2", "3", "4"}, true, QStringLiteral("1")};
    case 2:
      return {{"2", "3", "4"}, true, QStringLiteral("3")};
    case 3:
      return {{"0", "1", "2"}, true, QStringLiteral("0")};
    case 4:
    case 5:
    case 6:
      return {{"0"}, false, QStringLiteral("0")};
    default:
      return {{"0", "1", "2", "3", "4"}, true, QString()};
  }
}

QString TextoContaSistema() { return QStringLiteral("Conta original do sistema! Operação não permitida."); }

QString MotivoContaProtegida(TfxDAC& ADac, int AGrupo, int AConta, FbTipoTransacao ATrans) {
  // Trimmed and upper-cased, so a stored "s " still counts as a system account.
  const QString origem =
      ADac.ComandoSelect(QStringLiteral("select ORIGEM from CONTA where ID_GRUPO = ? and ID_CONTA = ?"), ATrans,
                         {AGrupo, AConta})
          .trimmed()
          .toUpper();
  // A system account is refused before the mapping query runs.
  if (origem == u"S") return TextoContaSistema();
  // A mapping names its account by group and number and by code.
  const QVariantList mapa = ADac.ComandoSelectLista(
      QStringLiteral("select first 1 M.SIGLA from MAPEAMENTO M join CONTA C on C.ID_GRUPO = ? and C.ID_CONTA = ? "
                     "where (M.ID_GRUPO = C.ID_GRUPO and M.ID_CONTA = C.ID_CONTA) or M.RUBRICA = C.RUBRICA "
                     "order by M.SIGLA"),
      ATrans, {AGrupo, AConta});
  // The query keeps the first mapping by SIGLA, so with several the message names the
  // alphabetically first; the list is empty when no mapping matches, or when the join finds no
  // such account.
  if (!mapa.isEmpty())
    return QStringLiteral("A conta é usada pelo mapeamento \"%1\" dos lançamentos automáticos e não pode ser "
                          "excluída!")
        .arg(mapa.first().toString().trimmed());
  return QString();
}

// ---- professionals ---------------------------------------------------------------

QString ConfirmacaoExclusaoProfissional(TfxDAC& ADac, int AIdProfissional) {
  const QString nome = ADac.ComandoSelect(QStringLiteral("select NOME from PROFISSIONAL where ID_PROFISSIONAL = ?"),
                                          FbTipoTransacao::Leitura, {AIdProfissional})
                           .trimmed();
  struct Parte {
    const char* Tabela;
    const char* Texto;
  };
  // Each entry pairs a table keyed by ID_PROFISSIONAL with the text its count is shown with; only
  // these fixed table names are spliced into the query, and the id stays a bound value.
  static const Parte partes[] = {
      {"TRANSACAO", "lançamento(s) do livro caixa"},
      {"RPA", "RPA(s)"},
      {"OBRIGACAO", "obrigação(ões) a pagar e a receber"},
      {"CAIXA", "saldo(s) mensal(is) de caixa"},
      {"H_GPS", "histórico(s) de GPS"},
      {"H_IR", "histórico(s) de DARF"},
      {"H_SEST_SENAT", "histórico(s) de SEST/SENAT"},
      {"PARAMETROS", "parametrização"},
  };
  QStringList linhas;
  for (const Parte& p : partes) {
    const qint64 n = Conta(ADac, QStringLiteral("select count(*) from %1 where ID_PROFISSIONAL = ?").arg(p.Tabela),
                           {AIdProfissional}, FbTipoTransacao::Leitura);
    // Tables without rows are left out. Example: 12 postings and the parameters give "- 12
    // lançamento(s) do livro caixa" and "- 1 parametrização".
    if (n > 0) linhas << QStringLiteral("- %1 %2").arg(n).arg(QString::fromUtf8(p.Texto));
  }
  QString texto = QStringLiteral("Excluir o profissional %1 - \"%2\"?").arg(AIdProfissional).arg(nome);
  if (linhas.isEmpty()) return texto + QStringLiteral("\n\nEle não tem movimento nem parametrização registrados.");
  return texto + QStringLiteral("\n\nSerão excluídos definitivamente com ele:\n") + linhas.join(u'\n');
}

TParametrosProfissional LeParametros(TfxDAC& ADac, int AIdProfissional) {
  TParametrosProfissional p;
  // Column 0 only repeats the key; the values are read from columns 1 to 3.
  const QVariantList linha = ADac.ComandoSelectLista(
      QStringLiteral(" select ID_PROFISSIONAL, APURACAO, ALIQUOTA_ISS, ID_MUNICIPIO from PARAMETROS "
                     "  where ID_PROFISSIONAL = ? "),
      FbTipoTransacao::Leitura, {AIdProfissional});
  // No row leaves every field at its default, with Existe false.
  if (linha.isEmpty()) return p;
  p.Existe = true;
  p.Apuracao = linha.value(1).toString().trimmed();
  p.AliquotaISS = linha.value(2).toDouble();
  // A null column stays a null QVariant instead of becoming 0, which would name municipality 0.
  p.IdMunicipio = linha.value(3).isNull() ? QVariant() : QVariant(linha.value(3).toInt());
  return p;
}

void GravaParametros(TfxDAC& ADac, int AIdProfissional, const QString& AApuracao, double AAliquotaISS,
                     const QString& AIdMunicipio) {
  bool ok = false;
  // Parsed before the transaction: " 17 " gives 17, while "" or "abc" sets ok false and binds a
  // null.
  const qlonglong municipio = AIdMunicipio.trimmed().toLongLong(&ok);
  try {
    NaTransacao(ADac, [&] {
      ADac.ComandoExecute(QStringLiteral(" update or insert into PARAMETROS ( ID_PROFISSIONAL, APURACAO, "
                                         "ALIQUOTA_ISS, ID_MUNICIPIO ) values ( ?, ?, ?, ? ) "),
                          FbTipoTransacao::Atualizacao,
                          {AIdProfissional, AApuracao, Arredonda(AAliquotaISS, 2),
                           ok ? QVariant(municipio) : QVariant()});
    });
  } catch (const std::exception&) {
    // The original error is dropped; the caller sees only this text, after the unit has rolled
    // back.
    throw ErroCadastro(QStringLiteral("Erro ao gravar parametrização!"));
  }
}

// ---- municipalities ----------------------------------------------------------------

bool MunicipioPadraoPresente(TfxDAC& ADac) {
  return !ADac.ComandoSelect(QStringLiteral(" select NOME from MUNICIPIO   where ID_MUNICIPIO = 0 "),
                             FbTipoTransacao::Leitura)
              .isEmpty();
}

void RestauraMunicipiosPadrao(TfxDAC& ADac) {
  // The rows are those of the new database's script, written over by key so
  // that nothing that names a municipality is lost.
  QStringList comandos;
  // value(1) gives an empty string when the script data has no second entry, and that ends in the
  // error below.
  const QString script = TScriptsEsquema::Padrao().Dados.value(1);
  // The script is read line by line; only lines that open an insert into MUNICIPIO or FERIADO are
  // taken.
  for (QString linha : script.split(u'\n')) {
    linha = linha.trimmed();
    if (!linha.startsWith(QLatin1String("insert into MUNICIPIO "), Qt::CaseInsensitive) &&
        !linha.startsWith(QLatin1String("insert into FERIADO "), Qt::CaseInsensitive))
      continue;
    // The trailing semicolon separates script statements and is dropped before the line runs as
    // one command.
    if (linha.endsWith(u';')) linha.chop(1);
    // The prefix makes Firebird's update or insert, which overwrites the row with the same primary
    // key instead of failing on it.
    comandos << QStringLiteral("update or ") + linha;
  }
  // All commands are gathered first, so a missing script throws before anything is written.
  if (comandos.isEmpty()) throw ErroCadastro(QStringLiteral("Municípios padrão não encontrados no programa!"));
  // No catch here: a failing command rolls back every command before it, and its own exception
  // reaches the caller.
  NaTransacao(ADac, [&] {
    for (const QString& c : comandos) ADac.ComandoExecute(c, FbTipoTransacao::Atualizacao);
  });
}

QString MotivoMunicipioProtegido(TfxDAC& ADac, int AIdMunicipio, FbTipoTransacao ATrans) {
  if (AIdMunicipio == 0) return QStringLiteral("Município 0 não pode ser excluído!");
  // min(P.NOME) gives a name to show when a single professional uses the municipality.
  const QVariantList uso = ADac.ComandoSelectLista(
      QStringLiteral("select count(*), min(P.NOME) from PARAMETROS A join PROFISSIONAL P "
                     "on P.ID_PROFISSIONAL = A.ID_PROFISSIONAL where A.ID_MUNICIPIO = ?"),
      ATrans, {AIdMunicipio});
  const qint64 n = uso.value(0).toLongLong();
  if (n == 0) return QString();
  // Example: one professional puts his name in the message; three give "de 3 profissionais".
  if (n == 1)
    return QStringLiteral("O município está na parametrização do profissional \"%1\" e não pode ser excluído!")
        .arg(uso.value(1).toString().trimmed());
  return QStringLiteral("O município está na parametrização de %1 profissionais e não pode ser excluído!").arg(n);
}

// ---- holidays ------------------------------------------------------------------------

int AnoFeriado(const QString& ATipo, int AAno) { return ATipo == TipoFixo ? AnoFeriadoFixo : AAno; }

// A month outside 1 to 12 gives an invalid date and falls back to 31. Example: February gives 29
// for a fixed holiday, stored in 4000, and 28 for a movable one of 2023.
int DiasNoMesFeriado(const QString& ATipo, int AAno, int AMes) {
  const QDate d(AnoFeriado(ATipo, AAno), AMes, 1);
  return d.isValid() ? d.daysInMonth() : 31;
}

void GravaFeriado(TfxDAC& ADac, const TFeriado& AFeriado) {
  const int ano = AnoFeriado(AFeriado.Tipo, AFeriado.Ano);
  // Checked before the transaction, so an impossible day such as 31/04 writes nothing.
  const QDate data(ano, AFeriado.Mes, AFeriado.Dia);
  if (!data.isValid())
    throw ErroCadastro(QStringLiteral("'%1/%2/%3' não é uma data válida")
                           .arg(ZerosEsquerda(AFeriado.Dia, 2), ZerosEsquerda(AFeriado.Mes, 2))
                           .arg(ano));
  try {
    NaTransacao(ADac, [&] {
      // DATA is written for fixed holidays too, dated in year 4000.
      ADac.ComandoExecute(QStringLiteral(" update or insert into FERIADO ( ID_MUNICIPIO, ANO, MES, DIA, TIPO, NOME, "
                                         "DATA ) values ( ?, ?, ?, ?, ?, ?, ? ) "),
                          FbTipoTransacao::Atualizacao,
                          {AFeriado.IdMunicipio, ano, AFeriado.Mes, AFeriado.Dia, AFeriado.Tipo, AFeriado.Nome, data});
    });
  } catch (const std::exception&) {
    throw ErroCadastro(QStringLiteral("Erro ao gravar o feriado!"));
  }
}

void ExcluiFeriadoFixo(TfxDAC& ADac, int AIdMunicipio, int AMes, int ADia) {
  try {
    NaTransacao(ADac, [&] {
      ADac.ComandoExecute(QStringLiteral(" delete from FERIADO   where ID_MUNICIPIO = ?    and ANO          = 4000 "
                                         "    and MES          = ?    and DIA          = ? "),
                          FbTipoTransacao::Atualizacao, {AIdMunicipio, AMes, ADia});
    });
  } catch (const std::exception&) {
    throw ErroCadastro(QStringLiteral("Erro ao excluir o feriado!"));
  }
}

void ExcluiFeriadoMovel(TfxDAC& ADac, int AIdMunicipio, const QDate& AData) {
  try {
    NaTransacao(ADac, [&] {
      // ANO < 4000 keeps a fixed holiday from being deleted even when its stored DATA matches.
      ADac.ComandoExecute(QStringLiteral(" delete from FERIADO   where ID_MUNICIPIO = ?    and ANO          < 4000 "
                                         "    and DATA         = ? "),
                          FbTipoTransacao::Atualizacao, {AIdMunicipio, AData});
    });
  } catch (const std::exception&) {
    throw ErroCadastro(QStringLiteral("Erro ao excluir o feriado!"));
  }
}

QString NomeFeriado(TfxDAC& ADac, int AIdMunicipio, int AAno, int AMes, int ADia) {
  try {
    // AAno must be the stored year, which is 4000 for a fixed holiday. A failing query answers
    // empty, like a day without a holiday, instead of throwing.
    return ADac
        .ComandoSelect(QStringLiteral(" select NOME from FERIADO   where ID_MUNICIPIO = ?    and ANO          = ? "
                                      "    and MES          = ?    and DIA          = ? "),
                       FbTipoTransacao::Leitura, {AIdMunicipio, AAno, AMes, ADia})
        .trimmed();
  } catch (const std::exception&) {
    return QString();
  }
}

// ---- lists of the register windows ------------------------------------------------

std::optional<TMunicipio> LeMunicipio(TfxDAC& ADac, int AIdMunicipio) {
  // The values come back in the order of the list NOME;UF;CEP, which the indexes below rely on.
  const QVariantList m = ADac.GetTableValueLista(QStringLiteral("MUNICIPIO"), QStringLiteral("ID_MUNICIPIO"),
                                                 {AIdMunicipio}, QStringLiteral("NOME;UF;CEP"),
                                                 FbTipoTransacao::Leitura);
  // No row gives nothing, so the caller can tell an unregistered id from one with blank fields.
  if (m.isEmpty()) return std::nullopt;
  return TMunicipio{m.value(0).toString().trimmed(), m.value(1).toString().trimmed(), m.value(2).toString().trimmed()};
}

std::vector<TFeriado> FeriadosFixos(TfxDAC& ADac, int AIdMunicipio) {
  std::vector<TFeriado> out;
  auto q = ADac.GetSelectDataSet(QStringLiteral(" select MES, DIA, NOME from FERIADO   where ID_MUNICIPIO = ? "
                                                "   and ANO          = ? order by ANO, MES, DIA "),
                                 FbTipoTransacao::Leitura, {AIdMunicipio, AnoFeriadoFixo});
  // Fields in TFeriado order: municipality, type, year, month, day, name.
  for (q->First(); !q->Eof(); q->Next())
    out.push_back({AIdMunicipio, TipoFixo, AnoFeriadoFixo, q->Value(0).toInt(), q->Value(1).toInt(),
                   q->Value(2).toString().trimmed()});
  return out;
}

std::vector<TFeriado> FeriadosMoveis(TfxDAC& ADac, int AIdMunicipio, int AAno) {
  std::vector<TFeriado> out;
  // ANO < 4000 together with ANO = AAno returns nothing when AAno is 4000, so fixed holidays never
  // appear here.
  auto q = ADac.GetSelectDataSet(QStringLiteral(" select DATA, NOME from FERIADO   where ID_MUNICIPIO = ? "
                                                "   and ANO          < ?    and ANO          = ?  order by DATA "),
                                 FbTipoTransacao::Leitura, {AIdMunicipio, AnoFeriadoFixo, AAno});
  for (q->First(); !q->Eof(); q->Next()) {
    const QDate d = q->Value(0).toDate();
    // Year, month and day are taken from DATA, not from the stored columns.
    out.push_back({AIdMunicipio, TipoMovel, d.year(), d.month(), d.day(), q->Value(1).toString().trimmed()});
  }
  return out;
}

QString AvisoDocumentos(const QString& ACpf, const QString& ACnpj) {
  QStringList avisos;
  if (!ValidaCPF(ACpf))
    avisos << QStringLiteral("O CPF %1 não confere: os dígitos verificadores estão errados.").arg(FormataCPF(ACpf));
  if (!ValidaCNPJ(ACnpj))
    avisos << QStringLiteral("O CNPJ %1 não confere: os dígitos verificadores estão errados.").arg(FormataCNPJ(ACnpj));
  if (avisos.isEmpty()) return {};
  // Example: a wrong CPF alone gives its line, then the export warning and the question whether to
  // save.
  return avisos.join(u'\n') +
         QStringLiteral("\nA exportação para o Carnê-Leão Web recusará os lançamentos desta pessoa.\n\nSalvar assim mesmo?");
}
