/*
 * Describes every dataset the application opens by name, registers their select text when the data
 * module is created, and opens, models and looks up rows through those descriptions. Each
 * descriptor, built once into a static list, pairs a select statement with its fields (key,
 * required, not-written, amount format, table alias) and an update table. AbreDataSet takes the
 * registered select text, appends a window's condition and ordering once they pass a check for
 * statement separators and comments, and hands it to AbreDataSetSQL. That function looks the
 * descriptor up again to bind the update table and keys. Construction also refuses to go on when
 * the database's transaction counter is past its limit, and the tax service is built lazily on
 * first request.
 */
#include "data/TfDAC.h"

#include "data/ContextoDados.h"
#include "framework/Preferencias.h"
#include "tax/FonteTributaria.h"
#include "tax/ServicoTributario.h"


namespace {

// Display format for amount fields; F applies it only when the flags contain 'm'.
const QString kMoeda = QStringLiteral("#,##0.00");

// One field: flags k (key), r (required), n (not written), m (amount shown
// as "#,##0.00"); alias 0 for a field of an unjoined dataset.
TCampoDataSet F(const char* ANome, const char* ARotulo, const char* AFlags = "", char AAlias = 0) {
  // Example: F("ID_GRUPO", "ID Grupo", "kr", 'A') gives a key and required field of alias "A" with
  // no format. F("DE_GRUPO", "Grupo", "n", 'B') gives a joined field that is not written back.
  TCampoDataSet c;
  c.Nome = QString::fromLatin1(ANome);
  // Labels are decoded as UTF-8 because they carry accented letters ("Ocupação"); column names are
  // plain Latin-1.
  c.Rotulo = QString::fromUtf8(ARotulo);
  // Flags are tested by character, so their order does not matter; an unknown letter is ignored.
  const QByteArray f(AFlags);
  c.Chave = f.contains('k');
  c.Obrigatorio = f.contains('r');
  c.NaoGravado = f.contains('n');
  if (f.contains('m')) c.Formato = kMoeda;
  if (AAlias) c.Alias = QLatin1Char(AAlias);
  return c;
}

// The parameters run name, table, SQL, but the braced initializer takes the SQL before the table,
// so the two are swapped on purpose here.
TDataSetDescritor D(const char* ANome, const char* ATabela, const char* ASQL, QList<TCampoDataSet> ACampos) {
  return TDataSetDescritor{QString::fromLatin1(ANome), QString::fromLatin1(ASQL), QString::fromLatin1(ATabela),
                           std::move(ACampos)};
}

// The joined names of the professional, group, account and person shared by
// the transaction, RPA and obligation datasets.
QList<TCampoDataSet> Nomes(bool AContaEPessoa) {
  // Both fields come from PROFISSIONAL under alias B, so every dataset using this list must join
  // PROFISSIONAL as B.
  QList<TCampoDataSet> c{F("NO_PROFISSIONAL", "Profissional", "n", 'B'), F("OCUPACAO", "Ocupação", "n", 'B')};
  // Group, account and person come from aliases C, D and E, which only the transaction, RPA and
  // obligation selects join. The history datasets pass false because their selects join
  // PROFISSIONAL alone.
  if (AContaEPessoa)
    c << F("DE_GRUPO", "Grupo", "n", 'C') << F("DE_CONTA", "Conta", "n", 'D') << F("NO_PESSOA", "Pessoa", "n", 'E')
      << F("NO_FANTASIA", "Fantasia", "n", 'E');
  return c;
}

// The alias letter of each field must match the table alias in its select ('A' for the main table,
// 'B' onwards for joins). Fields marked 'n' are shown only and never written.
QList<TDataSetDescritor> MontaDataSets() {
  QList<TDataSetDescritor> d;
  d << D("DSProfissional", "PROFISSIONAL",
         "SELECT ID_PROFISSIONAL, NOME, NOME_PAI, NOME_MAE, DT_NASCIMENTO, SEXO, ESTADO_CIVIL, LOGRADOURO, "
         "BAIRRO, CIDADE, UF, CEP, TELEFONE_FIXO, TELEFONE_CELULAR, CPF, NIT, PIS_PASEP, OCUPACAO, "
         "ORGAO_CLASSE, INSCRICAO, DT_INSCRICAO, QT_DEPENDENTES, INSCRICAO_MUNICIPAL, RG, EMAIL, SITE, "
         "SITUACAO, CO_OCUPACAO_CLW, RECEITA_SAUDE FROM PROFISSIONAL",
         {F("ID_PROFISSIONAL", "ID Profissional", "kr"), F("NOME", "Nome"), F("NOME_PAI", "Nome Pai"),
          F("NOME_MAE", "Nome Mãe"), F("DT_NASCIMENTO", "Dt Nascimento"), F("SEXO", "Sexo"),
          F("ESTADO_CIVIL", "Estado Civil"), F("LOGRADOURO", "Logradouro"), F("BAIRRO", "Bairro"),
          F("CIDADE", "Cidade"), F("UF", ""), F("CEP", ""), F("TELEFONE_FIXO", "Tel Fixo"),
          F("TELEFONE_CELULAR", "Tel Celular"), F("CPF", ""), F("NIT", ""), F("PIS_PASEP", "PIS-PASEP"),
          F("OCUPACAO", "Ocupação"), F("ORGAO_CLASSE", "Órgão Classe"), F("INSCRICAO", "Inscrição"),
          F("DT_INSCRICAO", "Dt Inscrição"), F("QT_DEPENDENTES", "Qt Dependentes"),
          F("INSCRICAO_MUNICIPAL", "Inscrição Municipal"), F("RG", ""), F("EMAIL", "Email"), F("SITE", "Site"),
          F("SITUACAO", "Situação"), F("CO_OCUPACAO_CLW", "Código Ocupação"),
          F("RECEITA_SAUDE", "Receita Saúde")});

  d << D("DSPessoa", "PESSOA",
         "SELECT ID_PESSOA, TIPO, CPF, CNPJ, NOME, FANTASIA, LOGRADOURO, BAIRRO, CIDADE, UF, PAIS, CEP, EMAIL, "
         "SITE, TELEFONE_FIXO, TELEFONE_CELULAR FROM PESSOA",
         {F("ID_PESSOA", "ID Pessoa", "kr"), F("TIPO", "Tipo"), F("CPF", ""), F("CNPJ", ""), F("NOME", "Nome"),
          F("FANTASIA", "Fantasia"), F("LOGRADOURO", "Logradouro"), F("BAIRRO", "Bairro"), F("CIDADE", "Cidade"),
          F("UF", ""), F("PAIS", "País"), F("CEP", ""), F("EMAIL", "Email"), F("SITE", "Site"),
          F("TELEFONE_FIXO", "Tel Fixo"), F("TELEFONE_CELULAR", "Tel Celular")});

  d << D("DSGrupo", "GRUPO", "SELECT ID_GRUPO, DESCRICAO FROM GRUPO",
         {F("ID_GRUPO", "ID Grupo", "kr"), F("DESCRICAO", "Descrição")});

  // CONTA has a two-part key, so both ID_GRUPO and ID_CONTA carry 'k'. Those two flags are what
  // AbreDataSetSQL passes with the update table.
  d << D("DSConta", "CONTA",
         "SELECT A.ID_GRUPO, A.ID_CONTA, A.RUBRICA, A.DESCRICAO, A.LIVRO_CAIXA, A.LIMITE, A.PERCENTUAL_IR, "
         "A.PERCENTUAL_INSS, A.ORIGEM, B.DESCRICAO AS DE_GRUPO, A.CODIGO_CARNE_LEAO, A.ORIGEM_CARNE_LEAO "
         "FROM CONTA A JOIN GRUPO B ON B.ID_GRUPO = A.ID_GRUPO",
         {F("ID_GRUPO", "ID Grupo", "kr", 'A'), F("ID_CONTA", "ID Conta", "kr", 'A'), F("RUBRICA", "Rubrica", "", 'A'),
          F("DESCRICAO", "Descrição", "", 'A'), F("LIVRO_CAIXA", "Livro Caixa", "", 'A'),
          F("LIMITE", "Limite", "", 'A'), F("PERCENTUAL_IR", "Percentual IRRF", "m", 'A'),
          F("PERCENTUAL_INSS", "Percentual INSS", "m", 'A'), F("ORIGEM", "Origem", "", 'A'),
          F("DE_GRUPO", "Grupo", "n", 'B'), F("CODIGO_CARNE_LEAO", "Código Carnê-Leão", "", 'A'),
          F("ORIGEM_CARNE_LEAO", "Recebido de", "", 'A')});

  d << D("DSMunicipio", "MUNICIPIO", "SELECT ID_MUNICIPIO, NOME, UF, CEP, CO_IBGE FROM MUNICIPIO",
         {F("ID_MUNICIPIO", "ID Município", "kr"), F("NOME", "Nome"), F("UF", ""), F("CEP", ""),
          F("CO_IBGE", "Código IBGE")});

  // The beneficiary comes through a LEFT JOIN under alias F, so NO_BENEFICIARIO is null when the
  // transaction has none. Group, account and person are inner joins, and their ID fields are
  // marked required to match.
  d << D("DSTransacao", "TRANSACAO",
         "SELECT A.ID_PROFISSIONAL, A.NU_TRANSACAO, A.DATA, A.ANO, A.MES, A.RUBRICA, A.HISTORICO, A.DOCUMENTO, "
         "A.VALOR, A.NU_OBRIGACAO, A.NU_RPA, A.ID_GRUPO, A.ID_CONTA, A.ID_PESSOA, A.LIVRO_CAIXA, A.LIMITE, "
         "A.VR_BASE_IRRF, A.VR_BASE_INSS, A.VR_BASE_SS, B.NOME AS NO_PROFISSIONAL, B.OCUPACAO AS OCUPACAO, "
         "C.DESCRICAO AS DE_GRUPO, D.DESCRICAO AS DE_CONTA, E.NOME AS NO_PESSOA, E.FANTASIA AS NO_FANTASIA, "
         "A.ID_BENEFICIARIO, A.BENEFICIARIO_SEM_CPF, F.NOME AS NO_BENEFICIARIO "
         "FROM TRANSACAO A JOIN PROFISSIONAL B ON B.ID_PROFISSIONAL = A.ID_PROFISSIONAL "
         "JOIN GRUPO C ON C.ID_GRUPO = A.ID_GRUPO "
         "JOIN CONTA D ON D.ID_GRUPO = A.ID_GRUPO AND D.ID_CONTA = A.ID_CONTA "
         "JOIN PESSOA E ON E.ID_PESSOA = A.ID_PESSOA "
         "LEFT JOIN PESSOA F ON F.ID_PESSOA = A.ID_BENEFICIARIO",
         QList<TCampoDataSet>{
             F("ID_PROFISSIONAL", "ID Profissional", "kr", 'A'), F("NU_TRANSACAO", "NU Transação", "kr", 'A'),
             F("DATA", "Data", "", 'A'), F("ANO", "Ano", "", 'A'), F("MES", "Mês", "", 'A'),
             F("RUBRICA", "Rubrica", "", 'A'), F("HISTORICO", "Histórico", "", 'A'),
             F("DOCUMENTO", "Documento", "", 'A'), F("VALOR", "Valor", "m", 'A'),
             F("NU_OBRIGACAO", "NU Obrigação", "", 'A'), F("NU_RPA", "NU RPA", "", 'A'),
             F("ID_GRUPO", "ID Grupo", "r", 'A'), F("ID_CONTA", "ID Conta", "r", 'A'),
             F("ID_PESSOA", "ID Pessoa", "r", 'A'), F("LIVRO_CAIXA", "Livro Caixa", "", 'A'),
             F("LIMITE", "Limite", "", 'A'), F("VR_BASE_IRRF", "Vr Base IRRF", "", 'A'),
             F("VR_BASE_INSS", "Vr Base INSS", "", 'A'), F("VR_BASE_SS", "Vr Base SEST-SENAT", "", 'A')} +
             Nomes(true) +
             QList<TCampoDataSet>{F("ID_BENEFICIARIO", "ID Beneficiário", "", 'A'),
                                  F("BENEFICIARIO_SEM_CPF", "Beneficiário sem CPF", "", 'A'),
                                  F("NO_BENEFICIARIO", "Beneficiário", "n", 'F')});

  // Left joins: an RPA without group or account is still listed.
  d << D("DSRPA", "RPA",
         "SELECT A.ID_PROFISSIONAL, A.NU_RPA, A.DATA, A.ANO, A.MES, A.RUBRICA, A.HISTORICO, A.VR_SERVICO, "
         "A.VR_INSS, A.VR_IRRF, A.VR_ISS, A.VR_SEST_SENAT, A.ID_GRUPO, A.ID_CONTA, A.ID_PESSOA, A.ALIQ_INSS, "
         "A.ALIQ_ISS, A.ALIQ_SS, A.VR_BASE_INSS, A.INSS_ACUMULADO, A.ORIGEM, B.NOME AS NO_PROFISSIONAL, "
         "B.OCUPACAO AS OCUPACAO, C.DESCRICAO AS DE_GRUPO, D.DESCRICAO AS DE_CONTA, E.NOME AS NO_PESSOA, "
         "E.FANTASIA AS NO_FANTASIA "
         "FROM RPA A JOIN PROFISSIONAL B ON B.ID_PROFISSIONAL = A.ID_PROFISSIONAL "
         "LEFT JOIN GRUPO C ON C.ID_GRUPO = A.ID_GRUPO "
         "LEFT JOIN CONTA D ON D.ID_GRUPO = A.ID_GRUPO AND D.ID_CONTA = A.ID_CONTA "
         "JOIN PESSOA E ON E.ID_PESSOA = A.ID_PESSOA",
         QList<TCampoDataSet>{
             F("ID_PROFISSIONAL", "ID Profissional", "kr", 'A'), F("NU_RPA", "NU RPA", "kr", 'A'),
             F("DATA", "Data", "", 'A'), F("ANO", "Ano", "", 'A'), F("MES", "Mês", "", 'A'),
             F("RUBRICA", "Rubrica", "", 'A'), F("HISTORICO", "Histórico", "", 'A'),
             F("VR_SERVICO", "Vr Serviço", "m", 'A'), F("VR_INSS", "Vr INSS", "m", 'A'),
             F("VR_IRRF", "Vr IRRF", "m", 'A'), F("VR_ISS", " Vr ISS", "m", 'A'),
             F("VR_SEST_SENAT", "Vr SEST-SENAT", "m", 'A'), F("ID_GRUPO", "ID Grupo", "", 'A'),
             F("ID_CONTA", "ID Conta", "", 'A'), F("ID_PESSOA", "ID Pessoa", "r", 'A'),
             F("ALIQ_INSS", "% INSS", "m", 'A'), F("ALIQ_ISS", "% ISS", "m", 'A'),
             F("ALIQ_SS", "% SEST-SENAT", "m", 'A'), F("VR_BASE_INSS", "Vr Base INSS", "m", 'A'),
             F("INSS_ACUMULADO", "INSS Acumulado", "m", 'A'), F("ORIGEM", "Origem", "", 'A')} +
             Nomes(true));

  // Unlike the RPA, the obligation inner-joins group and account, so a row lacking either is not
  // listed, and both IDs are required.
  d << D("DSObrigacao", "OBRIGACAO",
         "SELECT A.ID_PROFISSIONAL, A.NU_OBRIGACAO, A.ANO, A.MES, A.RUBRICA, A.HISTORICO, A.DOCUMENTO, A.VALOR, "
         "A.DT_VENCIMENTO, A.DT_PAGAMENTO, A.VR_EFETIVO, A.SITUACAO, A.ID_GRUPO, A.ID_CONTA, A.ID_PESSOA, "
         "B.NOME AS NO_PROFISSIONAL, B.OCUPACAO AS OCUPACAO, C.DESCRICAO AS DE_GRUPO, D.DESCRICAO AS DE_CONTA, "
         "E.NOME AS NO_PESSOA, E.FANTASIA AS NO_FANTASIA "
         "FROM OBRIGACAO A JOIN PROFISSIONAL B ON B.ID_PROFISSIONAL = A.ID_PROFISSIONAL "
         "JOIN GRUPO C ON C.ID_GRUPO = A.ID_GRUPO "
         "JOIN CONTA D ON D.ID_GRUPO = A.ID_GRUPO AND D.ID_CONTA = A.ID_CONTA "
         "JOIN PESSOA E ON E.ID_PESSOA = A.ID_PESSOA",
         QList<TCampoDataSet>{
             F("ID_PROFISSIONAL", "ID Profissional", "kr", 'A'), F("NU_OBRIGACAO", "NU Obrigação", "kr", 'A'),
             F("ANO", "Ano", "", 'A'), F("MES", "Mês", "", 'A'), F("RUBRICA", "Rubrica", "", 'A'),
             F("HISTORICO", "Histórico", "", 'A'), F("DOCUMENTO", "Documento", "", 'A'),
             F("VALOR", "Valor", "m", 'A'), F("DT_VENCIMENTO", "Dt Vencimento", "", 'A'),
             F("DT_PAGAMENTO", "Dt Pagamento", "", 'A'), F("VR_EFETIVO", "Vr Efetivo", "m", 'A'),
             F("SITUACAO", "Situação", "", 'A'), F("ID_GRUPO", "ID Grupo", "r", 'A'),
             F("ID_CONTA", "ID Conta", "r", 'A'), F("ID_PESSOA", "ID Pessoa", "r", 'A')} +
             Nomes(true));

  // The three history datasets share this key: professional plus reference year and month. The
  // list is copied into each one.
  const QList<TCampoDataSet> chaveHist{F("ID_PROFISSIONAL", "ID Profissional", "kr", 'A'),
                                       F("ANO_REF", "Ano", "kr", 'A'), F("MES_REF", "Mês", "kr", 'A')};
  // An empty table name leaves the history datasets without an update table: AbreDataSetSQL then
  // skips SetUpdateTable, and their key flags are not used for writing.
  d << D("DSHistGPS", "",
         "SELECT A.ID_PROFISSIONAL, A.ANO_REF, A.MES_REF, A.ANO_REC, A.MES_REC, A.VR_REND_PJ, A.VR_REND_PF, "
         "A.VR_BASE_GPS, A.VR_GPS, A.VR_INSS_FONTE, A.ALIQUOTA, B.NOME AS NO_PROFISSIONAL, "
         "B.OCUPACAO AS OCUPACAO FROM H_GPS A JOIN PROFISSIONAL B ON B.ID_PROFISSIONAL = A.ID_PROFISSIONAL",
         chaveHist +
             QList<TCampoDataSet>{F("ANO_REC", "Ano Recolhimento", "", 'A'), F("MES_REC", "Mês Recolhimento", "", 'A'),
                                  F("VR_REND_PJ", "Vr Rend PJ", "m", 'A'), F("VR_REND_PF", "Vr Rend PF", "m", 'A'),
                                  F("VR_BASE_GPS", "Vr Base GPS", "m", 'A'), F("VR_GPS", "Vr GPS", "m", 'A'),
                                  F("VR_INSS_FONTE", "Vr INSS Fonte", "m", 'A'),
                                  F("ALIQUOTA", "Alíquota", "m", 'A')} +
             Nomes(false));

  d << D("DSHistIRRF", "",
         "SELECT A.ID_PROFISSIONAL, A.ANO_REF, A.MES_REF, A.VR_TRABALHO, A.VR_ALUGUEIS, A.VR_OUTROS, "
         "A.VR_EXTERIOR, A.VR_PREVIDENCIA, A.VR_DEPENDENTES, A.VR_PENSAO, A.VR_LIVRO_CAIXA, A.VR_IR, "
         "B.NOME AS NO_PROFISSIONAL, B.OCUPACAO AS OCUPACAO "
         "FROM H_IR A JOIN PROFISSIONAL B ON B.ID_PROFISSIONAL = A.ID_PROFISSIONAL",
         chaveHist +
             QList<TCampoDataSet>{F("VR_TRABALHO", "Vr Trabalho", "m", 'A'), F("VR_ALUGUEIS", "Vr Aluguéis", "m", 'A'),
                                  F("VR_OUTROS", "Vr Outros", "m", 'A'), F("VR_EXTERIOR", "Vr Exterior", "m", 'A'),
                                  F("VR_PREVIDENCIA", "Vr Previdência", "m", 'A'),
                                  F("VR_DEPENDENTES", "Vr Dependentes", "m", 'A'),
                                  F("VR_PENSAO", "Vr Pensão", "m", 'A'),
                                  F("VR_LIVRO_CAIXA", "Vr Livro Caixa", "m", 'A'), F("VR_IR", "Vr IRRF", "m", 'A')} +
             Nomes(false));

  d << D("DSHistSESTSENAT", "",
         "SELECT A.ID_PROFISSIONAL, A.ANO_REF, A.MES_REF, A.VR_REND_PF, A.VR_BASE, A.VR_SEST_SENAT, "
         "A.ALIQUOTA_SEST, A.ALIQUOTA_SENAT, B.NOME AS NO_PROFISSIONAL, B.OCUPACAO AS OCUPACAO "
         "FROM H_SEST_SENAT A JOIN PROFISSIONAL B ON B.ID_PROFISSIONAL = A.ID_PROFISSIONAL",
         chaveHist +
             QList<TCampoDataSet>{F("VR_REND_PF", "Vr Rend PF", "m", 'A'), F("VR_BASE", "Vr Base", "m", 'A'),
                                  F("VR_SEST_SENAT", "Vr SEST-SENAT", "m", 'A'),
                                  F("ALIQUOTA_SEST", "Alíquota SEST", "m", 'A'),
                                  F("ALIQUOTA_SENAT", "Alíquota SENAT", "m", 'A')} +
             Nomes(false));
  return d;
}

// A program-written select-list expression: one expression, no comments.
void ExigeColuna(const QString& AColuna) {
  // The column is pasted into the statement text, so it is rejected when it is empty or has a
  // semicolon or a comment opener. For example, "NOME" passes and "NOME; X" throws FbError. A
  // literal containing those characters is refused as well.
  const QString c = AColuna.trimmed();
  if (c.isEmpty() || c.contains(u';') || c.contains(QLatin1String("--")) || c.contains(QLatin1String("/*")))
    throw FbError(QStringLiteral("Coluna inválida: %1").arg(AColuna));
}

// A condition or ordering appended by a window: values travel as parameters.
void ExigeComplemento(const QString& ATexto) {
  // Unlike a column, an empty condition or ordering passes, and AbreDataSet then appends nothing.
  if (ATexto.contains(u';') || ATexto.contains(QLatin1String("--")) || ATexto.contains(QLatin1String("/*")))
    throw FbError(QStringLiteral("Complemento de consulta inválido: %1").arg(ATexto));
}

}  // namespace

const QList<TDataSetDescritor>& DataSetsAplicacao() {
  // Function-local static: the list is built on the first call only, so pointers returned by
  // DescritorDataSet stay valid for the whole run.
  static const QList<TDataSetDescritor> d = MontaDataSets();
  return d;
}

const TDataSetDescritor* DescritorDataSet(const QString& ANome) {
  // A linear, case-insensitive match on the trimmed name, so " dsconta" finds "DSConta"; an
  // unknown name gives nullptr.
  for (const TDataSetDescritor& d : DataSetsAplicacao())
    if (d.Nome.compare(ANome.trimmed(), Qt::CaseInsensitive) == 0) return &d;
  return nullptr;
}

// Qt numbers Monday as 1 and Sunday as 7, so days 1 to 5 are Monday to Friday. Holidays are not
// checked, and an invalid date returns false.
bool DiaUtil(const QDate& AData) { return AData.isValid() && AData.dayOfWeek() <= 5; }

// ---------------------------------------------------------------- creation

TfDAC::TfDAC(QObject* AParent) : TfxDAC(AParent) {
  // Registration comes first so that GetSelectText can find every dataset even if the counter
  // check below throws and the caller handles it.
  Registra();
  // Without a connection there is nothing to query. With one, ErroLimiteTransacoes may escape this
  // constructor.
  if (Conectado()) VerificaContadorTransacoes();
}

TfDAC::TfDAC(const FbParametrosConexao& AParams, QObject* AParent) : TfxDAC(AParams, AParent) {
  Registra();
  if (Conectado()) VerificaContadorTransacoes();
}

void TfDAC::Registra() {
  for (const TDataSetDescritor& d : DataSetsAplicacao()) RegistraSelectText(d.Nome, d.SQL);
}

// ---------------------------------------------------------------- counter

int TfDAC::GetOdsMajor() {
  // Returns 0 when the monitoring table cannot be found rather than failing the query.
  if (!TableCheck(QStringLiteral("MON$DATABASE"), FbTipoTransacao::Leitura)) return 0;
  return ComandoSelectInt(QStringLiteral("select MON$ODS_MAJOR from MON$DATABASE"), FbTipoTransacao::Leitura);
}

bool TfDAC::VerificaContadorTransacoes() {
  qint64 proxima = 0;
  int ods = 0;
  try {
    // An FbError from either read is caught below, and the check then passes.
    proxima = GetNextTransaction();
    ods = GetOdsMajor();
  } catch (const FbError&) {
    // Without the monitoring tables there is nothing to check.
    return true;
  }
  return VerificaContadorTransacoes(proxima, ods);
}

bool TfDAC::VerificaContadorTransacoes(qint64 ANextTransaction, int AOdsMajor) {
  // Passes when the on-disk structure version is at or above OdsTransacoes48Bits, or while the
  // next transaction number is within LimiteTransacoes. Otherwise it throws, so this overload
  // never returns false.
  if (AOdsMajor >= OdsTransacoes48Bits || ANextTransaction <= LimiteTransacoes) return true;
  throw ErroLimiteTransacoes(QStringLiteral("O limite de transações superou 2.146.000.000.\r\n"
                                            "Providencie um backup/restore da base de dados.\r\n"
                                            "Por segurança, a aplicação não será executada!"));
}

// ---------------------------------------------------------------- datasets

std::unique_ptr<TfxQuery> TfDAC::AbreDataSet(const QString& ANome, const QString& ACondicao,
                                             const QVariantList& AParams, const QString& AOrdem,
                                             FbTipoTransacao ATrans) {
  // Both pieces are checked before the select text is even looked up, so a bad complement fails
  // whatever the dataset name.
  ExigeComplemento(ACondicao);
  ExigeComplemento(AOrdem);
  // This is the text stored by Registra; an unregistered name yields an empty string and the throw
  // below.
  QString sql = GetSelectText(ANome);
  if (sql.isEmpty()) throw FbError(QStringLiteral("Conjunto de dados desconhecido: %1").arg(ANome));
  // The registered selects end with their FROM or JOIN clause, so WHERE and ORDER BY are appended
  // directly. With a condition "A.ID_PROFISSIONAL = ?" and AParams {7}, the value travels as a
  // parameter. On joined datasets the condition must qualify columns by alias, since names like
  // ID_PESSOA appear in more than one table.
  if (!ACondicao.trimmed().isEmpty()) sql += QStringLiteral(" WHERE ") + ACondicao.trimmed();
  if (!AOrdem.trimmed().isEmpty()) sql += QStringLiteral(" ORDER BY ") + AOrdem.trimmed();
  return AbreDataSetSQL(ANome, sql, AParams, ATrans);
}

std::unique_ptr<TfxQuery> TfDAC::AbreDataSetSQL(const QString& ANome, const QString& ASQL,
                                                const QVariantList& AParams, FbTipoTransacao ATrans) {
  const TDataSetDescritor* d = DescritorDataSet(ANome);
  if (!d) throw FbError(QStringLiteral("Conjunto de dados desconhecido: %1").arg(ANome));
  // The descriptor is checked before a query is created, so an unknown name allocates nothing.
  auto q = InstanciaQuery(ATrans, true);
  q->SQL = ASQL;
  q->Params = AParams;
  // Only datasets with an update table get one; the keys passed are the fields flagged 'k'.
  if (!d->TabelaUpdate.isEmpty()) q->SetUpdateTable(d->TabelaUpdate, d->Chaves());
  q->Open();
  return q;
}

std::unique_ptr<TTabelaDataSet> TfDAC::ModeloDataSet(const QString& ANome, const QString& ACondicao,
                                                     const QVariantList& AParams, const QString& AOrdem,
                                                     QObject* AParent) {
  auto q = AbreDataSet(ANome, ACondicao, AParams, AOrdem, FbTipoTransacao::Leitura);
  // Dereferencing the lookup is sound because AbreDataSet has already thrown for an unknown name.
  return std::make_unique<TTabelaDataSet>(*this, std::move(q), *DescritorDataSet(ANome), AParent);
}

// ---------------------------------------------------------------- lookups

QString TfDAC::Recupera(const QString& pColuna, const QString& AFrom, const QVariantList& AParams,
                        FbTipoTransacao ATrans) {
  // Only the column is checked; AFrom is a fixed string supplied by the RecuperaX helpers below,
  // and key values go in AParams.
  ExigeColuna(pColuna);
  // AFrom begins with a space, which keeps the column and FROM apart.
  return ComandoSelect(QStringLiteral(" select ") + pColuna.trimmed() + AFrom, ATrans, AParams);
}

QString TfDAC::RecuperaProfissional(const QVariant& pId, const QString& pColuna, FbTipoTransacao ATrans) {
  return Recupera(pColuna, QStringLiteral(" from PROFISSIONAL where ID_PROFISSIONAL = ?"), {pId}, ATrans);
}

QString TfDAC::RecuperaPessoa(const QVariant& pId, const QString& pColuna, FbTipoTransacao ATrans) {
  return Recupera(pColuna, QStringLiteral(" from PESSOA where ID_PESSOA = ?"), {pId}, ATrans);
}

QString TfDAC::RecuperaGrupo(const QVariant& pId, const QString& pColuna, FbTipoTransacao ATrans) {
  return Recupera(pColuna, QStringLiteral(" from GRUPO where ID_GRUPO = ?"), {pId}, ATrans);
}

QString TfDAC::RecuperaConta(const QVariant& pId1, const QVariant& pId2, const QString& pColuna,
                             FbTipoTransacao ATrans) {
  return Recupera(pColuna, QStringLiteral(" from CONTA where ID_GRUPO = ? and ID_CONTA = ?"), {pId1, pId2}, ATrans);
}

QString TfDAC::RecuperaMapeamento(const QString& pId, const QString& pColuna, FbTipoTransacao ATrans) {
  return Recupera(pColuna, QStringLiteral(" from MAPEAMENTO where SIGLA = ?"), {pId}, ATrans);
}

QString TfDAC::RecuperaParametros(const QVariant& pId, const QString& pColuna, FbTipoTransacao ATrans) {
  return Recupera(pColuna, QStringLiteral(" from PARAMETROS where ID_PROFISSIONAL = ?"), {pId}, ATrans);
}

TfDAC::~TfDAC() = default;

TServicoTributario& TfDAC::ServicoTributario(const std::function<std::unique_ptr<FonteTributaria>()>& ACriaFonte) {
  // The service is created on the first call only; later calls ignore ACriaFonte.
  if (!prvTributos) {
    // The source is kept in prvFonteTributaria, so the object the service receives stays owned by
    // this module for as long as the service is.
    prvFonteTributaria = ACriaFonte();
    prvTributos = std::make_unique<TServicoTributario>(*prvFonteTributaria);
  }
  // The preference may have changed since the last computation.
  prvTributos->DefineValorMinimoIR(Preferencias().ValorMinimoIR());
  // The minimum is read from Preferencias on each call, not only when the service is created.
  return *prvTributos;
}
