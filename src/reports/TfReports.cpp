/*
 * Builds the program's printed documents. Each document method starts an operation, loads its
 * template by name, fills its text variables and opens its datasets with bound values. When the
 * main query returns no row it calls MarcaSemDados and returns an empty result; otherwise it hands
 * the report to PrintPreview or PrintPreview2, with a default file name when none is given. The
 * three period lists share Lista, driven by a static TLista that names the template, the queries,
 * the credit and debit conditions, the period column, the order and the file prefix. The helpers
 * before TLista turn stored digits and rates into the texts the forms print.
 */
#include "reports/TfReports.h"

#include <QDate>

#include "data/FbClient.h"
#include "cashbook/Tributos.h"
#include "data/TfDAC.h"
#include "framework/Dinheiro.h"
#include "framework/Erro.h"
#include "framework/Preferencias.h"
#include "framework/ktFuncs.h"
#include "reports/DataSourceConsulta.h"
#include "data/ContextoDados.h"
#include "tax/ServicoTributario.h"

namespace {

// "%<largura>.2n": two decimals, thousands dots, right-aligned in the width.
QString Formato(Dinheiro AValor, int ALargura) { return AValor.Formata().rightJustified(ALargura); }

// Eight digits print as "12345-678"; any other count of digits is returned as bare digits, without
// a mask.
QString FormataCEP(const QString& ACep) {
  const QString d = SoDigitos(ACep);
  return d.size() == 8 ? d.left(5) + u'-' + d.mid(5) : d;
}

// 11 digits as the NIT (9.999.999.999-9) or the PIS/PASEP (999.99999.99-9)
// prints them; other digits as they are, no digit as nothing.
QString Mascara11(const QString& ATexto, std::initializer_list<int> AGrupos) {
  const QString d = SoDigitos(ATexto);
  if (d.size() != 11) return d;
  QString r;
  int pos = 0, grupo = 0;
  for (int n : AGrupos) {
    if (grupo++ > 0) r += pos == 10 ? u'-' : u'.';
    r += d.mid(pos, n);
    pos += n;
  }
  return r;
}
QString FormataNIT(const QString& ATexto) { return Mascara11(ATexto, {1, 3, 3, 3, 1}); }
QString FormataPIS(const QString& ATexto) { return Mascara11(ATexto, {3, 5, 2, 1}); }

// " (11 %)", " (2,5 %)": a stored rate as a number with its decimals; nothing
// for a rate that is null or zero.
QString Aliquota(const QVariant& AAliquota) {
  if (AAliquota.isNull() || AAliquota.toDouble() == 0) return {};
  // Rounded to four decimals, then trailing zeros and a bare decimal comma are dropped, so a text
  // like "2,5000" becomes "2,5" and "11,0000" becomes "11".
  QString t = FormataArredondado(AAliquota.toDouble(), 4, false);
  while (t.endsWith(u'0')) t.chop(1);
  if (t.endsWith(u',')) t.chop(1);
  return QStringLiteral(" (") + t + QStringLiteral(" %)");
}

// Zero-padded to two digits: 5 gives "05", 12 gives "12".
QString Dois(int AValor) { return QStringLiteral("%1").arg(AValor, 2, 10, QLatin1Char('0')); }

// A date as a bound value; an invalid date is null and so matches no row.
QVariant DataParametro(const QDate& AData) { return AData.isValid() ? QVariant(AData) : QVariant(); }

}  // namespace

// Describes one period list for Lista; every member is a fixed text either pasted into the SQL or
// shown, and each list method keeps one static instance.
struct TfReports::TLista {
  const char* Modelo;
  const char* Titulo;
  const char* DataSet;     // query of the module
  const char* NomeDados;   // dataset name in the template
  const char* Tabela;
  // Credito and Debito are appended after " and " to the sum query, so each must be a complete
  // condition on alias A.
  const char* Credito;     // condition of the credit sum
  const char* Debito;      // condition of the debit sum
  const char* Periodo;     // column of the period
  const char* Ordem;
  const char* Prefixo;     // default file name
};

namespace {
// Joins the table aliased A to the professional, the person and the account; both sums in Lista
// use these joins, so each table named in a TLista needs ID_PROFISSIONAL, ID_PESSOA and RUBRICA
// columns.
const char* const kJuncoes =
    " join PROFISSIONAL B on B.ID_PROFISSIONAL = A.ID_PROFISSIONAL join PESSOA C on C.ID_PESSOA = A.ID_PESSOA "
    "join CONTA D on D.RUBRICA = A.RUBRICA";
}

// Title and period subtitle are set first. Two sum queries then total credits and debits over the
// same professional and period as the list. Only after the list's dataset proves non-empty are the
// totals set and the report sent to output.
QString TfReports::Lista(const TLista& ALista, int IdProfissional, const QString& NoProfissional,
                         const QDate& DtInicial, const QDate& DtFinal, const QDate& DtEmissao,
                         const QString& AArquivo, const QString& AFormato, bool ADialogar, int ACopias) {
  IniciaOperacao();
  if (!CarregaModelo(QString::fromLatin1(ALista.Modelo))) return {};
  Report& rel = frxReport();
  rel.setVariable(QStringLiteral("titulo"), QString::fromUtf8(ALista.Titulo));
  rel.setVariable(QStringLiteral("subtitulo"), QStringLiteral("Profissional: ") + NoProfissional +
                                                    QStringLiteral(" - Período: ") + DataParaTexto(DtInicial) +
                                                    QStringLiteral(" a ") + DataParaTexto(DtFinal));
  rel.setVariable(QStringLiteral("dtEmissao"), DataParaTexto(DtEmissao));

  // The placeholders take, in order, the professional, the start date and the end date; params is
  // built in that order and reused by all three queries. The module's select must alias its table
  // A and accept a where clause appended to its end.
  const QString condicao = QStringLiteral(" where A.ID_PROFISSIONAL = ? and %1 between ? and ?")
                               .arg(QLatin1String(ALista.Periodo));
  const QVariantList params{IdProfissional, DataParametro(DtInicial), DataParametro(DtFinal)};
  // Totals add whole cents, as the lines print them.
  const QString soma = QStringLiteral("select %1 from %2 A")
                           .arg(FbSomaCentavos(QStringLiteral("A.VALOR")), QLatin1String(ALista.Tabela)) +
                       QLatin1String(kJuncoes) + condicao;
  // Each call runs one query in a read transaction and returns the summed cents, or a default
  // Dinheiro when no row comes back.
  const auto centavos = [&](const char* ACondicao) {
    FbResultSet rs = DAC().Attachment().Abre(DAC().Transacao(FbTipoTransacao::Leitura),
                                             soma + QStringLiteral(" and ") + QLatin1String(ACondicao), params);
    return rs.Next() ? FbLeCentavos(rs.Valor(0)) : Dinheiro();
  };
  const Dinheiro creditos = centavos(ALista.Credito);
  const Dinheiro debitos = centavos(ALista.Debito);

  const QString sql = GetSelectText(QString::fromLatin1(ALista.DataSet)) + condicao + QStringLiteral(" order by ") +
                      QLatin1String(ALista.Ordem);
  if (AbreDataSet(QString::fromLatin1(ALista.NomeDados), sql, params)->Vazia()) {
    MarcaSemDados();
    return {};
  }
  rel.setVariable(QStringLiteral("TotalCreditos"), Formato(creditos, 15));
  rel.setVariable(QStringLiteral("TotalDebitos"), Formato(debitos, 15));
  // The balance is credits minus debits and can be negative: credits of 1000 and debits of 1250
  // give a balance of -250.
  rel.setVariable(QStringLiteral("Saldo"), Formato(creditos - debitos, 15));

  QString arquivo = AArquivo;
  // Without a file name, the prefix is joined to the professional's name with spaces turned to
  // underscores: "Lista_Transações_" and "A B" give "Lista_Transações_A_B".
  if (arquivo.isEmpty())
    arquivo = QString::fromUtf8(ALista.Prefixo) + QString(NoProfissional).replace(u' ', u'_');
  return PrintPreview2(AFormato, ADialogar, arquivo, ACopias);
}

QString TfReports::ListaObrigacoes(int IdProfissional, const QString& NoProfissional,
                                   const QDate& DtInicial, const QDate& DtFinal, const QDate& DtEmissao,
                                   const QString& AArquivo, const QString& AFormato, bool ADialogar, int ACopias) {
  // Obligations of groups below 3 add to credits and those above 2 to debits; the period filter
  // and the order both follow the due date.
  static const TLista l{"ListaObrigacoes",     "LISTA DE OBRIGAÇÕES - DATA VENCIMENTO",
                        "DSObrigacoes",        "frxDBObrigacoes",
                        "OBRIGACAO",           "A.ID_GRUPO < 3",
                        "A.ID_GRUPO > 2",      "A.DT_VENCIMENTO",
                        "A.DT_VENCIMENTO, A.NU_OBRIGACAO", "Lista_Obrigações_"};
  return Lista(l, IdProfissional, NoProfissional, DtInicial, DtFinal, DtEmissao, AArquivo, AFormato, ADialogar,
               ACopias);
}

QString TfReports::ListaObrigacoes2(int IdProfissional, const QString& NoProfissional,
                                    const QDate& DtInicial, const QDate& DtFinal, const QDate& DtEmissao,
                                    const QString& AArquivo, const QString& AFormato, bool ADialogar, int ACopias) {
  // Differs from ListaObrigacoes only in template and title, and in using the payment date for the
  // period filter and the order.
  static const TLista l{"ListaObrigacoes2",    "LISTA DE OBRIGAÇÕES - DATA PAGAMENTO",
                        "DSObrigacoes",        "frxDBObrigacoes",
                        "OBRIGACAO",           "A.ID_GRUPO < 3",
                        "A.ID_GRUPO > 2",      "A.DT_PAGAMENTO",
                        "A.DT_PAGAMENTO, A.NU_OBRIGACAO", "Lista_Obrigações_"};
  return Lista(l, IdProfissional, NoProfissional, DtInicial, DtFinal, DtEmissao, AArquivo, AFormato, ADialogar,
               ACopias);
}

QString TfReports::ListaTransacoes(int IdProfissional, const QString& NoProfissional,
                                   const QDate& DtInicial, const QDate& DtFinal, const QDate& DtEmissao,
                                   const QString& AArquivo, const QString& AFormato, bool ADialogar, int ACopias) {
  // Transactions of groups 1, 2 and 5 add to credits and 3, 4 and 6 to debits; a row of any other
  // group is listed but counted in neither total.
  static const TLista l{"ListaTransacoes",          "LISTA DE TRANSAÇÕES",
                        "DSTransacoes",             "frxDBTransacoes",
                        "TRANSACAO",                "A.ID_GRUPO in (1, 2, 5)",
                        "A.ID_GRUPO in (3, 4, 6)",  "A.DATA",
                        "A.DATA, A.NU_TRANSACAO",   "Lista_Transações_"};
  return Lista(l, IdProfissional, NoProfissional, DtInicial, DtFinal, DtEmissao, AArquivo, AFormato, ADialogar,
               ACopias);
}

QString TfReports::ListaContas(const QDate& DtEmissao, const QString& AArquivo, const QString& AFormato,
                               bool ADialogar, int ACopias) {
  // No period and no totals here: every account, ordered by RUBRICA, with "ListaDeContas" as the
  // default file name.
  IniciaOperacao();
  if (!CarregaModelo(QStringLiteral("ListaContas"))) return {};
  Report& rel = frxReport();
  rel.setVariable(QStringLiteral("titulo"), QStringLiteral("LISTA DE CONTAS"));
  rel.setVariable(QStringLiteral("subtitulo"), QStringLiteral("Ordenado por Rubrica"));
  rel.setVariable(QStringLiteral("dtEmissao"), DataParaTexto(DtEmissao));
  if (AbreDataSet(QStringLiteral("frxDBContas"), GetSelectText("DSContas") + QStringLiteral(" order by RUBRICA"))
          ->Vazia()) {
    MarcaSemDados();
    return {};
  }
  return PrintPreview2(AFormato, ADialogar, AArquivo.isEmpty() ? QStringLiteral("ListaDeContas") : AArquivo,
                       ACopias);
}

// The lines come from cdsPadrao, which the caller fills before this call; the only check made here
// is its row count.
QString TfReports::Padrao(const QString& Relatorio, const QString& Titulo, const QString& Subtitulo,
                          const QDate& DtEmissao, const QString& Arquivo, bool GerarPDF, bool Visualizar,
                          bool Imprimir, int Copias) {
  IniciaOperacao();
  if (!CarregaModelo(Relatorio)) return {};
  Report& rel = frxReport();
  rel.setVariable(QStringLiteral("titulo"), Titulo);
  rel.setVariable(QStringLiteral("subtitulo"), Subtitulo);
  rel.setVariable(QStringLiteral("dtEmissao"), DataParaTexto(DtEmissao));
  if (cdsPadrao().rowCount() == 0) {
    MarcaSemDados();
    return {};
  }
  return PrintPreview(GerarPDF, false, false, false, Visualizar, Imprimir, false, Arquivo, Copias, true);
}

QString TfReports::Colunas(const QString& Relatorio, const QString& Titulo, const QString& Subtitulo,
                           const QDate& DtEmissao, std::shared_ptr<MemoryDataSource> ALinhas,
                           const QString& Arquivo, bool GerarPDF, bool Visualizar, bool Imprimir, int Copias) {
  IniciaOperacao();
  if (!CarregaModelo(Relatorio)) return {};
  Report& rel = frxReport();
  rel.setVariable(QStringLiteral("titulo"), Titulo);
  rel.setVariable(QStringLiteral("subtitulo"), Subtitulo);
  rel.setVariable(QStringLiteral("dtEmissao"), DataParaTexto(DtEmissao));
  // A null pointer counts as no data. The rows are handed to the report only after this check,
  // moved in under the name "frxDBLinhas".
  if (!ALinhas || ALinhas->rowCount() == 0) {
    MarcaSemDados();
    return {};
  }
  rel.setDataSource(QStringLiteral("frxDBLinhas"), std::move(ALinhas));
  return PrintPreview(GerarPDF, false, false, false, Visualizar, Imprimir, false, Arquivo, Copias, true);
}

QDate TfReports::VencimentoGPS(const QString& AIdMunicipio, int AAno, int AMes) {
  // December, or any month number above 12, rolls over to the 15th of January of the next year;
  // that nominal date then goes to CalculaDataPrazo for the municipality with "+".
  const QDate nominal = AMes >= 12 ? QDate(AAno + 1, 1, 15) : QDate(AAno, AMes + 1, 15);
  return Tributos(DAC()).CalculaDataPrazo(AIdMunicipio, nominal, QStringLiteral("+"));
}

QString TfReports::GPS(int IdProfissional, int Ano, int Mes, const QString& Codigo, const QString& Arquivo,
                       Dinheiro Valor, Dinheiro Multa, bool GerarPDF,
                       bool /*GerarHTML*/, bool Visualizar, bool Imprimir, int Copias, Dinheiro OutrasEntidades) {
  IniciaOperacao();
  if (!CarregaModelo(QStringLiteral("GPS"))) return {};
  Report& rel = frxReport();
  // The colour or the black logo follows the user's logo preference for the GPS form.
  GetLogo(Preferencias().Logo(GuiaColorida::GPS) != OpcaoLogo::Preto ? QStringLiteral("logo_gps_cores.jpg") : QStringLiteral("logo_gps_preto.jpg"));

  const int ano = Ano, mes = Mes;
  const qint64 id = IdProfissional;
  // The due date depends on the professional's municipality, read from PARAMETROS.
  const QString municipio =
      DAC().GetTableValue(QStringLiteral("PARAMETROS"), QStringLiteral("ID_PROFISSIONAL"), {id},
                          QStringLiteral("ID_MUNICIPIO"), FbTipoTransacao::Leitura);
  const QDate vencimento = VencimentoGPS(municipio, ano, mes);

  auto ds = AbreDataSet(QStringLiteral("frxDBFunTdM"),
                        GetSelectText("DSGPS") + QStringLiteral(" where ID_PROFISSIONAL = ?"), {id});
  if (ds->Vazia()) {
    MarcaSemDados();
    return {};
  }
  // The columns are read by position, so the DSGPS select must return them in the order listed
  // below; only the first row is used.
  QVariantList linha;
  ds->open();
  ds->next(linha);  // NOME, LOGRADOURO, BAIRRO, CIDADE, UF, CEP, TELEFONE_FIXO, NIT
  rel.setVariable(QStringLiteral("Nome"), linha[0].toString());
  rel.setVariable(QStringLiteral("Logradouro"), linha[1].toString());
  rel.setVariable(QStringLiteral("Bairro"), linha[2].toString());
  rel.setVariable(QStringLiteral("CEPCidadeEstado"), FormataCEP(linha[5].toString()) + u' ' +
                                                          linha[3].toString() + u'/' + linha[4].toString());
  rel.setVariable(QStringLiteral("Telefone"), linha[6].toString());
  // Month 3 gives "03/" followed by the year.
  rel.setVariable(QStringLiteral("Competencia"), Dois(mes) + u'/' + QString::number(ano));
  rel.setVariable(QStringLiteral("Identificador"), linha[7].toString());
  rel.setVariable(QStringLiteral("VrINSS"), Valor.Positivo() ? Formato(Valor, 10) : QString());
  rel.setVariable(QStringLiteral("VrAtmMultaJuros"), Multa.Positivo() ? Formato(Multa, 10) : QString());
  const Dinheiro devido = Valor + OutrasEntidades;
  // The total is left blank when Valor + OutrasEntidades isn't positive, even if Multa is;
  // otherwise Multa is added, so 100,00 + 20,00 + 5,00 prints 125,00.
  rel.setVariable(QStringLiteral("VrTotal"), devido.Positivo() ? Formato(devido + Multa, 10) : QString());
  rel.setVariable(QStringLiteral("CodPagamento"), Codigo);
  rel.setVariable(QStringLiteral("VrOutrasEntidades"),
                  OutrasEntidades.Positivo() ? Formato(OutrasEntidades, 10) : QString());
  rel.setVariable(QStringLiteral("DtVencimento"), QStringLiteral("Venc.: ") + DataParaTexto(vencimento));

  QString arquivo = Arquivo;
  if (arquivo.isEmpty())
    arquivo = QStringLiteral("GPS-%1-%2-%3").arg(QString::number(ano), Dois(mes), NomeParaArquivo(linha[0].toString()));
  return PrintPreview(GerarPDF, false, false, false, Visualizar, Imprimir, false, arquivo, Copias, true);
}

QString TfReports::DARF(int IdProfissional, int Ano, int Mes, const QDate& Vencimento, const QString& Arquivo,
                        Dinheiro Principal, Dinheiro Multa, Dinheiro Juros, bool GerarPDF,
                        bool /*GerarHTML*/, bool Visualizar, bool Imprimir, int Copias) {
  IniciaOperacao();
  if (!CarregaModelo(QStringLiteral("DARF"))) return {};
  Report& rel = frxReport();
  GetLogo(Preferencias().Logo(GuiaColorida::DARF) != OpcaoLogo::Preto ? QStringLiteral("logo_darf_cores.jpg")
                                      : QStringLiteral("logo_darf_preto.jpg"));
  const qint64 id = IdProfissional;
  // An empty professional row stops the form; the fields set below come from the arguments and
  // from RecuperaProfissional.
  auto ds = AbreDataSet(QStringLiteral("frxDBProfissional"),
                        GetSelectText("DSProfissional") + QStringLiteral(" where ID_PROFISSIONAL = ?"), {id});
  if (ds->Vazia()) {
    MarcaSemDados();
    return {};
  }
  const int ano = Ano, mes = Mes;
  // The month is clamped to 1..12 before building the date, and the period of assessment is that
  // month's last day: month 4 gives the 30th.
  const QDate inicio(ano, qBound(1, mes, 12), 1);
  rel.setVariable(QStringLiteral("PeriodoApuracao"), DataParaTexto(inicio.addDays(inicio.daysInMonth() - 1)));
  rel.setVariable(QStringLiteral("CodigoReceita"), QStringLiteral("0190"));
  rel.setVariable(QStringLiteral("DataVencimento"), DataParaTexto(Vencimento));
  // Field 03 shows the CPF with its mask.
  const QString cpf = DAC().RecuperaProfissional(id, QStringLiteral("CPF"));
  // A CPF with no digits prints blank instead of an empty mask.
  rel.setVariable(QStringLiteral("CPF"), SoDigitos(cpf).isEmpty() ? QString() : FormataCPF(cpf));
  rel.setVariable(QStringLiteral("ValorPrincipal"), Formato(Principal, 15));
  rel.setVariable(QStringLiteral("ValorMulta"), Formato(Multa, 15));
  rel.setVariable(QStringLiteral("ValorJuros"), Formato(Juros, 15));
  rel.setVariable(QStringLiteral("ValorTotal"), Formato(Principal + Multa + Juros, 15));

  QString arquivo = Arquivo;
  if (arquivo.isEmpty()) {
    // The name is fetched only when a default file name has to be built.
    const QString nome = DAC().RecuperaProfissional(id, QStringLiteral("NOME"));
    arquivo = QStringLiteral("DARF-%1-%2-%3").arg(QString::number(ano), Dois(mes), NomeParaArquivo(nome));
  }
  return PrintPreview(GerarPDF, false, false, false, Visualizar, Imprimir, false, arquivo, Copias, true);
}

QString TfReports::ReciboPadrao(const QString& NoProfissional, const QString& OrgaoClasse, const QString& Inscricao,
                                const QString& CPF, const QString& Favorecido, const QString& Referencia,
                                const QString& Local, const QDate& Data, const QString& Arquivo,
                                Dinheiro Valor, bool GerarPDF, bool /*GerarHTML*/, bool Visualizar,
                                bool Imprimir, int Copias) {
  IniciaOperacao();
  if (!CarregaModelo(QStringLiteral("ReciboPadrao"))) return {};
  // A receipt acknowledges an amount received: nothing to compose otherwise.
  if (!Valor.Positivo()) throw Erro(QStringLiteral("O valor do recibo deve ser maior que zero!"));
  Report& rel = frxReport();
  rel.setVariable(QStringLiteral("Valor"), Valor.Formata());
  rel.setVariable(QStringLiteral("Paragrafo"), QStringLiteral("Recebi de ") + Favorecido +
                                                    QStringLiteral(" a importância de ") + Valor.Formata() +
                                                    QStringLiteral(" (") + ValorPorExtenso(Valor) +
                                                    QStringLiteral(") referente a:\n\n") + Referencia + u'.');
  rel.setVariable(QStringLiteral("LocalData"), Local + QStringLiteral(", ") + DataPorExtenso(Data));
  rel.setVariable(QStringLiteral("Profissional"), NoProfissional);
  const QString cpf = SoDigitos(CPF).isEmpty() ? QString() : QStringLiteral("CPF ") + FormataCPF(CPF);
  // When both a class body and a registration number are given, they fill the first document line
  // and the CPF fills the second; otherwise the CPF moves up and the second line is blank. Values
  // of only spaces count as missing.
  if (!OrgaoClasse.trimmed().isEmpty() && !Inscricao.trimmed().isEmpty()) {
    rel.setVariable(QStringLiteral("Documento1"), OrgaoClasse + QStringLiteral(" - ") + Inscricao);
    rel.setVariable(QStringLiteral("Documento2"), cpf);
  } else {
    rel.setVariable(QStringLiteral("Documento1"), cpf);
    rel.setVariable(QStringLiteral("Documento2"), QString());
  }
  const QString arquivo =
      Arquivo.isEmpty() ? QStringLiteral("Recibo_") + NomeParaArquivo(Favorecido) : Arquivo;
  return PrintPreview(GerarPDF, false, false, false, Visualizar, Imprimir, false, arquivo, Copias, true);
}

QString TfReports::RPA(int IdProfissional, int NuRPA, const QString& Arquivo, bool GerarPDF,
                       bool /*GerarHTML*/, bool Visualizar, bool Imprimir, int Copias) {
  IniciaOperacao();
  if (!CarregaModelo(QStringLiteral("RPA"))) return {};
  Report& rel = frxReport();
  // The professional and the RPA number select one RPA; only the first row is read below.
  auto ds = AbreDataSet(QStringLiteral("frxDBRPA"),
                        GetSelectText("DSRPA") + QStringLiteral(" where A.ID_PROFISSIONAL = ? and A.NU_RPA = ?"),
                        {IdProfissional, NuRPA});
  if (ds->Vazia()) {
    MarcaSemDados();
    return {};
  }
  QVariantList linha;
  ds->open();
  ds->next(linha);
  const QStringList colunas = ds->columns();
  // Finds a column by name, ignoring case, in the row read; a column the select doesn't return
  // gives a null QVariant.
  auto campo = [&](const char* ANome) {
    for (int i = 0; i < colunas.size(); ++i)
      if (colunas[i].compare(QLatin1String(ANome), Qt::CaseInsensitive) == 0) return linha[i];
    return QVariant();
  };
  const Dinheiro servico = FbLeDinheiro(campo("VR_SERVICO")), inss = FbLeDinheiro(campo("VR_INSS")),
                 irrf = FbLeDinheiro(campo("VR_IRRF")), iss = FbLeDinheiro(campo("VR_ISS")),
                 sestSenat = FbLeDinheiro(campo("VR_SEST_SENAT"));
  // The net amount is the service value less all four deductions: 1.000,00 less 110,00 INSS and
  // 50,00 ISS gives 840,00.
  const Dinheiro liquido = servico - inss - irrf - iss - sestSenat;
  rel.setVariable(QStringLiteral("ValorServico"), servico.Formata());
  rel.setVariable(QStringLiteral("ValorINSS"), inss.Formata());
  rel.setVariable(QStringLiteral("ValorIRRF"), irrf.Formata());
  rel.setVariable(QStringLiteral("ValorISS"), iss.Formata());
  rel.setVariable(QStringLiteral("ValorSESTSENAT"), sestSenat.Formata());
  rel.setVariable(QStringLiteral("ValorLiquido"), liquido.Formata());
  rel.setVariable(QStringLiteral("ValorLiquidoExtenso"), u'(' + ValorPorExtenso(liquido) + u')');
  // A rate is named only where the RPA keeps one (an RPA posted by hand has
  // none), and the INSS base only with its rate.
  QString rotuloINSS = QStringLiteral("INSS") + Aliquota(campo("ALIQ_INSS"));
  const Dinheiro base = FbLeDinheiro(campo("VR_BASE_INSS"));
  // A size above 4 means Aliquota added a rate after "INSS", so the base appears only next to a
  // stored rate, and only when the base is positive.
  if (rotuloINSS.size() > 4 && base.Positivo()) rotuloINSS += QStringLiteral(" sobre base ") + base.Formata();
  rel.setVariable(QStringLiteral("RotuloINSS"), rotuloINSS);
  rel.setVariable(QStringLiteral("RotuloISS"), QStringLiteral("ISS") + Aliquota(campo("ALIQ_ISS")));
  rel.setVariable(QStringLiteral("RotuloSESTSENAT"), QStringLiteral("SEST/SENAT") + Aliquota(campo("ALIQ_SS")));
  QString matricula;
  // When the person has both a CPF and a CNPJ, the CNPJ is shown because it is set last.
  if (!SoDigitos(campo("CPF_PESSOA").toString()).isEmpty()) matricula = FormataCPF(campo("CPF_PESSOA").toString());
  if (!SoDigitos(campo("CNPJ_PESSOA").toString()).isEmpty())
    matricula = FormataCNPJ(campo("CNPJ_PESSOA").toString());
  rel.setVariable(QStringLiteral("MatriculaCPFCNPJ"), matricula);
  const QString cpf = campo("CPF").toString();
  rel.setVariable(QStringLiteral("CPF"), SoDigitos(cpf).isEmpty() ? QString() : FormataCPF(cpf));
  // The NIT when there is one, else the PIS/PASEP, each with its own mask.
  const QString nit = campo("NIT").toString(), pis = campo("PIS_PASEP").toString();
  // With neither number, FormataPIS gets no digits and the field prints empty.
  rel.setVariable(QStringLiteral("NIT"), !SoDigitos(nit).isEmpty() ? FormataNIT(nit) : FormataPIS(pis));
  // The default file name is "RPA_" plus the number: 12 gives "RPA_12".
  const QString arquivo = Arquivo.isEmpty() ? QStringLiteral("RPA_") + QString::number(NuRPA) : Arquivo;
  return PrintPreview(GerarPDF, false, false, false, Visualizar, Imprimir, false, arquivo, Copias, true);
}
