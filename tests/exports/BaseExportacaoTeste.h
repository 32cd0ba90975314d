#pragma once
// A book on a real database made by the program's version steps (copied for
// each test), with helpers that register persons and post through the
// cash-book engine; and the validator of the Carnê-Leão Web files, which
// checks every written line against the file's rules and sums the amounts
// per code and month for the comparison with the cash book.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>
#include <memory>

#include "cashbook/LivroCaixa.h"
#include "cashbook/RPA.h"
#include "data/TfDAC.h"
#include "data/VersaoBanco.h"
#include "exports/CarneLeaoWeb.h"
#include "framework/ktFuncs.h"
#include "obligations/Obrigacoes.h"

namespace exportacao_teste {

constexpr int kProf = 1;

inline Dinheiro R(const char* ATexto) { return *Dinheiro::Le(QString::fromUtf8(ATexto)); }

class BaseExportacaoTeste : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    modelo_ = new QTemporaryDir;
    FbParametrosConexao p;
    p.Database = modelo_->filePath("MODELO.FDB");
    TfDAC dac(p);
    const TResultadoVersao v = VerificaVersaoBanco(dac);
    ASSERT_EQ(VersaoBancoPrograma, v.Versao) << int(v.Estado) << v.Mensagem.toStdString() << v.Avisos.join("\n").toStdString();
    dac.ComandoExecute("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME, CO_OCUPACAO_CLW, RECEITA_SAUDE) "
                       "values (?, ?, 255, 'S')",
                       FbTipoTransacao::Atualizacao, {kProf, QStringLiteral("Ana Beatriz Souza")});
    dac.UpdateTransaction().Commit();
  }
  static void TearDownTestSuite() {
    delete modelo_;
    modelo_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QFile::copy(modelo_->filePath("MODELO.FDB"), Arquivo()));
    QFile::setPermissions(Arquivo(), QFile::ReadOwner | QFile::WriteOwner);
    dac = Abre();
  }

  QString Arquivo() const { return dir_.filePath("LIVRO.FDB"); }
  QString Pasta() const { return dir_.filePath("Work"); }
  std::unique_ptr<TfDAC> Abre() const {
    FbParametrosConexao p;
    p.Database = Arquivo();
    return std::make_unique<TfDAC>(p);
  }

  QVariant Valor(const QString& ASQL, const QVariantList& AParams = {}) {
    FbTransaction t(dac->Attachment(), FbTipoTransacao::Leitura);
    FbResultSet rs = dac->Attachment().Abre(t, ASQL, AParams);
    return rs.Next() ? rs.Valor(0) : QVariant();
  }
  void Executa(const QString& ASQL, const QVariantList& AParams = {}) {
    FbTransaction t(dac->Attachment(), FbTipoTransacao::Atualizacao);
    dac->Attachment().Executa(t, ASQL, AParams);
    t.Commit();
  }

  // Documents are stored as digits, as the register's masks keep them.
  void Pessoa(int AId, const QString& ATipo, const QString& ANome, const QString& ACpf = {},
              const QString& ACnpj = {}) {
    Executa("insert into PESSOA (ID_PESSOA, TIPO, NOME, CPF, CNPJ) values (?, ?, ?, ?, ?)",
            {AId, ATipo, ANome, ACpf.isEmpty() ? QVariant() : QVariant(SoDigitos(ACpf)),
             ACnpj.isEmpty() ? QVariant() : QVariant(SoDigitos(ACnpj))});
  }

  int Lanca(const QDate& AData, int AGrupo, int AConta, int APessoa, Dinheiro AValor, const QString& AHistorico,
            int ABeneficiario = 0, bool ASemCpf = false) {
    TLancamento l;
    l.IdProfissional = kProf;
    l.Data = AData;
    l.IdGrupo = AGrupo;
    l.IdConta = AConta;
    l.IdPessoa = APessoa;
    l.Valor = AValor;
    l.Historico = AHistorico;
    l.IdBeneficiario = ABeneficiario;
    l.BeneficiarioSemCpf = ASemCpf;
    return TLivroCaixa(*dac).IncluiTransacao(l);
  }

  TOpcoesExportacaoCLW Opcoes(int AAno, int AMesInicial, int AMesFinal) const {
    TOpcoesExportacaoCLW o;
    o.IdProfissional = kProf;
    o.Ano = AAno;
    o.MesInicial = AMesInicial;
    o.MesFinal = AMesFinal;
    return o;
  }

  // A psychologist's January and February 2025: patients paying for
  // themselves and a father paying for his son, a mother paying for a
  // daughter without CPF, a clinic's RPA with IRRF withheld, supervision
  // paid from abroad, a room rented to a colleague, the office rent and
  // phone, a GPS paid by hand and one paid late through an obligation, the
  // DARF paid late through an obligation, and a cash movement.
  void LivroPsicologa() {
    Pessoa(3, "Física", "Carla Mendes", "529.982.247-25");
    Pessoa(4, "Física", "Roberto Alves", "111.444.777-35");
    Pessoa(5, "Física", "Lucas Alves", "390.533.447-05");
    Pessoa(6, "Física", "Sofia Rocha");
    Pessoa(7, "Física", "Helena Rocha", "71460238001");
    Pessoa(8, "Jurídica", "Clínica Horizonte Ltda", {}, "11.222.333/0001-81");
    Pessoa(9, "Jurídica", "Mindful Therapy Inc");
    Pessoa(10, "Física", "Pedro Lima", "853.513.468-93");
    Pessoa(11, "Jurídica", "Receita Federal", {}, "00.394.460/0058-87");
    Lanca(QDate(2025, 1, 5), 1, 2, 9, R("1500"), "Supervisão clínica online");
    Lanca(QDate(2025, 1, 10), 1, 1, 3, R("400"), "Sessões de psicoterapia - janeiro");
    Lanca(QDate(2025, 1, 10), 3, 1, 2, R("1800"), "Aluguel do consultório jan/2025");
    Lanca(QDate(2025, 1, 12), 3, 14, 2, R("120,50"), "Telefone do consultório");
    Lanca(QDate(2025, 1, 15), 1, 1, 4, R("350"), "Sessões de Lucas; pagas pelo pai", 5);
    Lanca(QDate(2025, 1, 15), 3, 15, 11, R("303,60"), "GPS competência 12/2024");
    Lanca(QDate(2025, 1, 20), 1, 1, 7, R("300"), "Sessões de Sofia", 6, true);
    Lanca(QDate(2025, 1, 20), 5, 1, 1, R("1000"), "Resgate de aplicação");
    TRPA rpa;
    rpa.IdProfissional = kProf;
    rpa.Data = QDate(2025, 1, 31);
    rpa.Rubrica = QStringLiteral("2-001");
    rpa.Historico = QStringLiteral("Atendimentos da Clínica Horizonte - janeiro");
    rpa.VrServico = R("2000");
    rpa.VrINSS = R("220");
    rpa.VrIRRF = R("30");
    rpa.IdPessoa = 8;
    ASSERT_TRUE(SalvaRPA(*dac, rpa));
    Paga(4, 6, R("250"), QDate(2025, 1, 31), "DARF carnê-leão 12/2024", R("5"), R("2,50"));
    Lanca(QDate(2025, 2, 10), 1, 1, 3, R("400"), "Sessões de psicoterapia - fevereiro");
    Lanca(QDate(2025, 2, 15), 1, 4, 10, R("900"), "Aluguel de sala - fevereiro");
    Paga(3, 15, R("303,60"), QDate(2025, 2, 16), "GPS 01/2025", R("10"), Dinheiro());
  }

  void Paga(int AGrupo, int AConta, Dinheiro AValor, const QDate& AData, const QString& AHistorico, Dinheiro AMulta,
            Dinheiro AJuros) {
    TObrigacao o;
    o.IdProfissional = kProf;
    o.IdPessoa = 11;
    o.IdGrupo = AGrupo;
    o.IdConta = AConta;
    o.DtVencimento = AData.addDays(-5);
    o.Historico = AHistorico;
    o.Valor = AValor;
    TRealizacaoObrigacao r;
    r.IdProfissional = kProf;
    r.NuObrigacao = IncluiObrigacao(*dac, o);
    r.DataPagamento = AData;
    r.Historico = AHistorico;
    r.Multa = AMulta;
    r.Encargos = AJuros;
    ASSERT_EQ(ResultadoRealizacao::Realizada, RealizaObrigacao(*dac, r));
  }

  static QByteArray Le(const QString& ACaminho) {
    QFile f(ACaminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  inline static QTemporaryDir* modelo_ = nullptr;
  QTemporaryDir dir_;
  std::unique_ptr<TfDAC> dac;
};

// ---- the validator ----------------------------------------------------------------

using SomasCodigoMes = std::map<std::pair<int, QString>, qint64>;

// An amount field: digits, optional decimal comma with two digits.
inline std::optional<qint64> ValorCampo(const QString& ACampo) {
  static const QRegularExpression r(QStringLiteral("^(\\d+),(\\d{2})$"));
  const QRegularExpressionMatch m = r.match(ACampo);
  if (!m.hasMatch()) return std::nullopt;
  return m.captured(1).toLongLong() * 100 + m.captured(2).toLongLong();
}

// Every problem of a file's bytes (AArquivo: income or payments) against
// the rules: CRLF lines, at most 1,000 of them, field count, date inside the
// year, code valid for the year, occupation of R01.001 lines, amounts,
// CPF/CNPJ digits and the fields that must stay empty. Adds each line's
// amount to ASomas by month and code.
inline QStringList ValidaArquivoCLW(const QByteArray& ABytes, TArquivoCLW AArquivo, int AAno,
                                    SomasCodigoMes& ASomas) {
  const TTabelasCarneLeao& tab = TTabelasCarneLeao::Embutidas();
  QStringList erros;
  if (ABytes.startsWith("\xEF\xBB\xBF")) erros << "BOM";
  if (!ABytes.endsWith("\r\n")) erros << "última linha sem CRLF";
  const QString texto = QString::fromUtf8(ABytes);
  QStringList linhas = texto.split(QStringLiteral("\r\n"));
  linhas.removeLast();
  if (linhas.size() > MaximoLinhasArquivoCLW) erros << "mais de 1000 linhas";
  const bool rend = AArquivo == TArquivoCLW::Rendimentos;
  for (int i = 0; i < linhas.size(); ++i) {
    const QString& l = linhas[i];
    auto erro = [&](const QString& AQual) { erros << QStringLiteral("linha %1: %2 [%3]").arg(i + 1).arg(AQual, l); };
    if (l.contains(u'\n') || l.contains(u'\r')) erro("quebra de linha");
    const QStringList f = l.split(u';');
    if (f.size() != (rend ? 13 : 7)) {
      erro("campos");
      continue;
    }
    const QDate d = QDate::fromString(f[0], QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid() || d.year() != AAno) erro("data");
    const QString& codigo = f[1];
    if (tab.ValidaCodigo(codigo, AAno) != TValidadeCodigoCLW::Valido) erro("código");
    if (rend != CodigoRendimentoCLW(codigo)) erro("código no arquivo errado");
    const auto valor = ValorCampo(rend ? f[3] : f[2]);
    if (!valor || *valor <= 0) erro("valor");
    const QString& hist = rend ? f[5] : f[3];
    if (hist.size() > MaximoHistoricoCLW || hist != hist.trimmed()) erro("histórico");
    if (valor && d.isValid()) ASomas[{d.month(), codigo}] += *valor;
    if (rend) {
      const bool trabalho = codigo.startsWith(QLatin1String("R01.001."));
      if (trabalho) {
        bool ok = false;
        const int oc = f[2].toInt(&ok);
        const auto o = tab.Ocupacao(oc);
        if (!ok || !o || !o->ValidaEm(AAno)) erro("ocupação");
      } else if (!f[2].isEmpty()) {
        erro("ocupação fora do trabalho");
      }
      if (!f[4].isEmpty() && (codigo != QLatin1String("R01.003.001") || !ValorCampo(f[4]))) erro("dedução");
      const QString& origem = f[6];
      if (origem == u"PF") {
        if (!CpfValidoCLW(f[7]) || f[7] != SoDigitos(f[7])) erro("CPF do titular");
        if (trabalho && f[9] == u"S") {
          if (!f[8].isEmpty()) erro("sem CPF com CPF");
        } else if (trabalho) {
          if (!CpfValidoCLW(f[8]) || f[8] != SoDigitos(f[8]) || !f[9].isEmpty()) erro("CPF do beneficiário");
        } else if (!f[8].isEmpty() || !f[9].isEmpty()) {
          erro("beneficiário fora do trabalho");
        }
        if (!f[10].isEmpty() || !f[11].isEmpty() || !f[12].isEmpty()) erro("campos de PJ numa linha PF");
      } else if (origem == u"PJ") {
        if (!f[7].isEmpty() || !f[8].isEmpty() || !f[9].isEmpty()) erro("campos de PF numa linha PJ");
        if (!CnpjValidoCLW(f[10]) || f[10] != SoDigitos(f[10])) erro("CNPJ");
        if (f[11] == u"S") {
          const auto irrf = ValorCampo(f[12]);
          if (!irrf || *irrf <= 0) erro("IRRF");
        } else if (f[11] != u"N" || !f[12].isEmpty()) {
          erro("houve IRRF");
        }
      } else if (origem == u"EX") {
        for (int k = 7; k <= 12; ++k)
          if (!f[k].isEmpty()) erro("campos de PF ou PJ numa linha EX");
      } else {
        erro("recebido de");
      }
    } else {
      const bool comCompetencia = codigo == CodigoPrevidenciaCLW || codigo == CodigoImpostoPagoCLW;
      if (!f[4].isEmpty() && (!comCompetencia || !ValorCampo(f[4]))) erro("multa");
      if (!f[5].isEmpty() && (codigo != CodigoImpostoPagoCLW || !ValorCampo(f[5]))) erro("juros");
      const QDate c = QDate::fromString(QStringLiteral("01/") + f[6], QStringLiteral("dd/MM/yyyy"));
      if (comCompetencia != !f[6].isEmpty() || (comCompetencia && !c.isValid())) erro("competência");
    }
  }
  return erros;
}

// The cash book's sums per month and code: every posting of an account that
// carries a code, read through the engine's month sums by rubric.
inline SomasCodigoMes SomasLivro(TfDAC& ADac, int AAno, int AMesInicial, int AMesFinal) {
  std::map<QString, QString> codigoRubrica;
  {
    FbResultSet rs = ADac.Attachment().Abre(ADac.DefaultTransaction(),
                                            "select RUBRICA, CODIGO_CARNE_LEAO from CONTA where CODIGO_CARNE_LEAO "
                                            "is not null");
    while (rs.Next()) codigoRubrica[rs.Valor(0).toString().trimmed()] = rs.Valor(1).toString().trimmed();
  }
  SomasCodigoMes s;
  TLivroCaixa livro(ADac);
  for (int mes = AMesInicial; mes <= AMesFinal; ++mes)
    for (int grupo = 1; grupo <= 4; ++grupo)
      for (const TSomaConta& c : livro.SomasPorConta(kProf, grupo, AAno, mes)) {
        const auto it = codigoRubrica.find(c.Rubrica.trimmed());
        if (it != codigoRubrica.end()) s[{mes, it->second}] += c.Valor.Centavos();
      }
  return s;
}

}  // namespace exportacao_teste
