// Writers of one month at once, in fixed interleavings: a hook of the
// Firebird layer stops a connection before a chosen statement while the
// others run into what it holds, then lets it go on. Every command finishes
// within seconds, none with an engine's message, and the book stays
// consistent, whatever the order: postings, RPA alterations, issued RPAs
// sharing the month's social-security ceiling, realised obligations and
// deletions, two on the embedded engine and five on a server.
#include "cashbook/LivroCaixa.h"
#include "cashbook/RPA.h"
#include "cashbook/VerificaIntegridade.h"
#include "data/ImportaReferencia.h"
#include "data/TfDAC.h"
#include "data/VersaoBanco.h"
#include "obligations/Obrigacoes.h"
#include "support/ServidorFirebird.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace {

constexpr int kProf = 1;
constexpr int kPagadora = 2;
// The statement that moves a month's figure: every writer of the book runs
// it once it holds its months.
const QString kMoveFigura = QStringLiteral("update CAIXA set SALDO = (");

Dinheiro R(const char* ATexto) { return *Dinheiro::Le(QString::fromUtf8(ATexto)); }

// Stops chosen connections, once each, before the first statement whose text
// starts with a given prefix, until the test lets them go on.
class Roteiro {
 public:
  Roteiro() {
    FbDefineGanchoComando([this](const FbAttachment& AAtt, const QString& ASQL) { Passa(&AAtt, ASQL); });
  }
  ~Roteiro() {
    LiberaTodos();
    FbDefineGanchoComando({});
  }

  void ParaAntes(const FbAttachment* AAtt, const QString& APrefixo) {
    const std::lock_guard<std::mutex> l(prvM);
    prvParadas[AAtt] = APrefixo;
  }
  // The stopped connection, waiting up to ATempoMs for one; nullptr when
  // none stopped.
  const FbAttachment* EsperaParado(int ATempoMs) {
    std::unique_lock<std::mutex> l(prvM);
    prvCv.wait_for(l, std::chrono::milliseconds(ATempoMs), [&] { return !prvParados.empty(); });
    return prvParados.empty() ? nullptr : *prvParados.begin();
  }
  // True once AAtt stopped, waiting up to ATempoMs.
  bool EsperaParada(const FbAttachment* AAtt, int ATempoMs) {
    std::unique_lock<std::mutex> l(prvM);
    return prvCv.wait_for(l, std::chrono::milliseconds(ATempoMs), [&] { return prvParados.contains(AAtt); });
  }
  void Libera(const FbAttachment* AAtt) {
    const std::lock_guard<std::mutex> l(prvM);
    prvParados.erase(AAtt);
    prvCv.notify_all();
  }
  void LiberaTodos() {
    const std::lock_guard<std::mutex> l(prvM);
    prvParadas.clear();
    prvParados.clear();
    prvCv.notify_all();
  }

 private:
  void Passa(const FbAttachment* AAtt, const QString& ASQL) {
    std::unique_lock<std::mutex> l(prvM);
    const auto p = prvParadas.find(AAtt);
    if (p == prvParadas.end() || !ASQL.startsWith(p->second, Qt::CaseInsensitive)) return;
    prvParadas.erase(p);
    prvParados.insert(AAtt);
    prvCv.notify_all();
    prvCv.wait(l, [&] { return !prvParados.contains(AAtt); });
  }

  std::mutex prvM;
  std::condition_variable prvCv;
  std::map<const FbAttachment*, QString> prvParadas;
  std::set<const FbAttachment*> prvParados;
};

// One writer: its command on a connection of its own, and where it stops.
struct Escritor {
  const char* Nome;
  std::function<void(TfDAC&)> Comando;
  QString ParaAntes;  // empty: it is never stopped
};

struct Resultado {
  qint64 Ms = 0;
  QString Erro;  // empty when the command went through
};

class EscritoresConcorrentesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    FbPreparaAmbiente(QCoreApplication::applicationDirPath());
    modelo_ = new QTemporaryDir;
    FbParametrosConexao p;
    p.Database = modelo_->filePath("MODELO.FDB");
    TfDAC dac(p);
    ASSERT_EQ(VersaoBancoPrograma, VerificaVersaoBanco(dac).Versao);
    dac.ComandoExecute("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME) values (?, ?)", FbTipoTransacao::Atualizacao,
                       {kProf, QStringLiteral("José da Silva")});
    dac.UpdateTransaction().Commit();
    // The official rate tables, imported from a copy: an import consumes its
    // files.
    const QDir origem(QDir(QStringLiteral(QUINTAREL_TESTES "/cashbook")).absoluteFilePath(QStringLiteral("../tax/data")));
    QTemporaryDir copia;
    for (const char* nome : {"irrf_aliquotas.txt", "inss_quintar_aliquotas.txt", "sest_senat_aliquotas.txt"})
      ASSERT_TRUE(QFile::copy(origem.filePath(QString::fromLatin1(nome)), copia.filePath(QString::fromLatin1(nome))));
    ASSERT_TRUE(ImportaAliquotasIRRF(dac, copia.path()));
    ASSERT_TRUE(ImportaAliquotasINSS(dac, copia.path()));
    ASSERT_TRUE(ImportaAliquotasSESTSENAT(dac, copia.path()));
  }
  static void TearDownTestSuite() {
    delete modelo_;
    modelo_ = nullptr;
  }

  // The model database copied to AArquivo; the connections open it there,
  // through the server when there is one.
  void Prepara(const QString& AArquivo, const ServidorFirebird* AServidor = nullptr) {
    ASSERT_TRUE(QFile::copy(modelo_->filePath("MODELO.FDB"), AArquivo));
    QFile::setPermissions(AArquivo, QFile::ReadOwner | QFile::WriteOwner);
    params_.Database = AArquivo;
    if (AServidor) {
      params_.Server = QStringLiteral("127.0.0.1");
      params_.Port = QString::number(AServidor->Porta());
      params_.Password = AServidor->Senha();
    }
    dac = std::make_unique<TfDAC>(params_);
  }

  // Starts the writers in their order, each getting a moment to reach its
  // stopping point or to run into what the others hold. Then, again and again, the stopped writer is let go a
  // moment after it stopped, until every writer is done.
  std::vector<Resultado> Executa(std::vector<Escritor> AEscritores) {
    Roteiro roteiro;
    std::vector<std::unique_ptr<TfDAC>> conexoes;
    for (size_t i = 0; i < AEscritores.size(); ++i) conexoes.push_back(std::make_unique<TfDAC>(params_));
    std::vector<Resultado> resultados(AEscritores.size());
    std::vector<std::thread> threads;
    std::atomic<int> prontos{0};
    for (size_t i = 0; i < AEscritores.size(); ++i) {
      const Escritor& e = AEscritores[i];
      if (!e.ParaAntes.isEmpty()) roteiro.ParaAntes(&conexoes[i]->Attachment(), e.ParaAntes);
      threads.emplace_back([&, i] {
        QElapsedTimer relogio;
        relogio.start();
        try {
          AEscritores[i].Comando(*conexoes[i]);
        } catch (const FbError& x) {
          resultados[i].Erro = QStringLiteral("mensagem do motor: ") + x.Mensagem();
        } catch (const Erro& x) {
          resultados[i].Erro = x.Mensagem();
        } catch (const std::exception& x) {
          resultados[i].Erro = MensagemDe(x);
        }
        resultados[i].Ms = relogio.elapsed();
        ++prontos;
      });
      if (i == 0 && !e.ParaAntes.isEmpty())
        EXPECT_TRUE(roteiro.EsperaParada(&conexoes[i]->Attachment(), 10000)) << e.Nome << " never reached its stop";
      else
        roteiro.EsperaParada(&conexoes[i]->Attachment(), 500);
    }
    while (prontos.load() < static_cast<int>(AEscritores.size())) {
      if (const FbAttachment* parado = roteiro.EsperaParado(200)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        roteiro.Libera(parado);
      }
    }
    for (std::thread& t : threads) t.join();
    return resultados;
  }

  void ConfereResultados(const std::vector<Escritor>& AEscritores, const std::vector<Resultado>& AResultados) {
    for (size_t i = 0; i < AEscritores.size(); ++i) {
      EXPECT_TRUE(AResultados[i].Erro.isEmpty()) << AEscritores[i].Nome << ": " << AResultados[i].Erro.toStdString();
      EXPECT_LT(AResultados[i].Ms, 30000) << AEscritores[i].Nome;
    }
  }

  QVariant Valor(const QString& ASQL, const QVariantList& AParams = {}) {
    FbTransaction t(dac->Attachment(), FbTipoTransacao::Leitura);
    FbResultSet rs = dac->Attachment().Abre(t, ASQL, AParams);
    return rs.Next() ? rs.Valor(0) : QVariant();
  }
  Dinheiro Figura(int AAno, int AMes) {
    return FbLeDinheiro(
        Valor("select SALDO from CAIXA where ID_PROFISSIONAL = ? and ANO = ? and MES = ?", {kProf, AAno, AMes}));
  }
  qint64 Divergencias() {
    FbTransaction t(dac->Attachment(), FbTipoTransacao::Leitura);
    const std::vector<TAchadoIntegridade> achados = VerificaIntegridade(dac->Attachment(), t);
    for (const TAchadoIntegridade& a : achados)
      ADD_FAILURE() << NomeTipoAchado(a.Tipo).toStdString() << ": " << a.Descricao.toStdString();
    return static_cast<qint64>(achados.size());
  }

  static TRPA Recebido(const QDate& AData, const char* AServico, const char* AINSS) {
    TRPA r;
    r.IdProfissional = kProf;
    r.Data = AData;
    r.Historico = QStringLiteral("Consultoria");
    r.VrServico = R(AServico);
    r.VrINSS = R(AINSS);
    r.IdPessoa = kPagadora;
    return r;
  }
  static TRPA Emitido(const QDate& AData, const char* AServico) {
    TRPA r = Recebido(AData, AServico, "0");
    r.Origem = QStringLiteral("E");
    return r;
  }
  static TLancamento Lancamento(const QDate& AData, int AGrupo, const char* AValor) {
    return {kProf, AData, QStringLiteral("Concorrente"), QString(), R(AValor), AGrupo, 1, 1};
  }
  // The RPA with its service changed, saved against the copy read before.
  static void AlteraServico(TfDAC& ADac, int ANuRPA, const char* AServico) {
    const TRPA lido = *RecuperaRPA(ADac, kProf, ANuRPA);
    TRPA novo = lido;
    novo.VrServico = R(AServico);
    if (!SalvaRPA(ADac, novo, {}, lido)) throw Erro(QStringLiteral("não salvou"));
  }

  static QTemporaryDir* modelo_;
  QTemporaryDir dir_;
  FbParametrosConexao params_;
  std::unique_ptr<TfDAC> dac;
};
QTemporaryDir* EscritoresConcorrentesTest::modelo_ = nullptr;

// The interleavings in which a posting and an RPA alteration of one month
// took the month's figure and the posting number in opposite order and waited
// for each other, and in which two issued RPAs of one month both withheld
// the whole of the month's social-security room.
TEST_F(EscritoresConcorrentesTest, TwoWritersOfOneMonthFinishWithAConsistentBook) {
  Prepara(dir_.filePath("DOIS.FDB"));
  const struct {
    const char* caso;
    QDate data;
    bool comRPA;  // a received RPA of the month (service 1.000,00) is altered to 1.500,00
    std::vector<Escritor> escritores;
    const char* figura;  // the month's figure afterwards; nullptr: checked below
  } casos[] = {
      {"the posting holds the month, the RPA alteration runs into it",
       QDate(2024, 10, 5),
       true,
       {{"posting", [](TfDAC& d) { TLivroCaixa(d).IncluiTransacao(Lancamento(QDate(2024, 10, 6), 1, "100,00")); },
         kMoveFigura},
        {"RPA alteration", [](TfDAC& d) { AlteraServico(d, 1, "1.500,00"); }, {}}},
       "1.600,00"},
      {"the RPA alteration holds the month, the posting runs into it",
       QDate(2024, 11, 5),
       true,
       {{"RPA alteration", [](TfDAC& d) { AlteraServico(d, 2, "1.500,00"); }, QStringLiteral("insert into TRANSACAO")},
        {"posting", [](TfDAC& d) { TLivroCaixa(d).IncluiTransacao(Lancamento(QDate(2024, 11, 6), 3, "100,00")); },
         {}}},
       "1.400,00"},
      {"two issued RPAs of one month",
       QDate(2024, 12, 5),
       false,
       {{"first RPA", [](TfDAC& d) { SalvaRPA(d, Emitido(QDate(2024, 12, 10), "10.000,00")); },
         QStringLiteral("insert into RPA")},
        {"second RPA", [](TfDAC& d) { SalvaRPA(d, Emitido(QDate(2024, 12, 11), "10.000,00")); }, {}}},
       nullptr},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    if (c.comRPA) ASSERT_TRUE(SalvaRPA(*dac, Recebido(c.data, "1.000,00", "0")));
    const std::vector<Resultado> r = Executa(c.escritores);
    ConfereResultados(c.escritores, r);
    if (c.figura) EXPECT_EQ(R(c.figura), Figura(c.data.year(), c.data.month()));
  }
  // The month's social security withheld never passes its ceiling (11 % of
  // 7.786,02 in 2024): the first RPA takes it all, the second nothing.
  EXPECT_EQ(R("856,46"), FbLeCentavos(Valor(QStringLiteral("select %1 from RPA where MES = 12")
                                                .arg(FbSomaCentavos(QStringLiteral("VR_INSS"))))));
  EXPECT_EQ(1, Valor("select count(*) from RPA where MES = 12 and VR_INSS = 0").toInt());
  EXPECT_EQ(0, Divergencias());
}

// Five writers of one month on a server, each stopped once while it holds
// the month and the others pile up behind it.
TEST_F(EscritoresConcorrentesTest, FiveWritersOnAServerFinishWithAConsistentBook) {
  ServidorFirebird servidor(QStringLiteral("SenhaDeTeste1"));
  QString erro;
  ASSERT_TRUE(servidor.Inicia(&erro)) << erro.toStdString();
  Prepara(servidor.Pasta() + QStringLiteral("/CINCO.FDB"), &servidor);
  const QDate outubro(2024, 10, 2);
  // Another payer's RPA withheld 600,00 of the month's 856,46.
  ASSERT_TRUE(SalvaRPA(*dac, Recebido(outubro, "6.000,00", "600,00")));
  const int avulsa = TLivroCaixa(*dac).IncluiTransacao(Lancamento(outubro, 1, "100,00"));
  TObrigacao o;
  o.IdProfissional = kProf;
  o.IdPessoa = kPagadora;
  o.IdGrupo = 1;
  o.IdConta = 1;
  o.DtVencimento = outubro;
  o.Historico = QStringLiteral("Honorários");
  o.Valor = R("300,00");
  const int obrigacao = IncluiObrigacao(*dac, o);
  ASSERT_EQ(R("5.500,00"), Figura(2024, 10));

  TTransacaoVista vista;
  vista.IdProfissional = kProf;
  vista.NuTransacao = avulsa;
  vista.Data = outubro;
  vista.Rubrica = QStringLiteral("1-001");
  vista.Historico = QStringLiteral("Concorrente");
  vista.Valor = R("100,00");
  std::vector<Escritor> escritores{
      {"posting", [](TfDAC& d) { TLivroCaixa(d).IncluiTransacao(Lancamento(QDate(2024, 10, 20), 3, "50,00")); },
       kMoveFigura},
      {"RPA alteration", [](TfDAC& d) { AlteraServico(d, 1, "6.500,00"); }, kMoveFigura},
      {"issued RPA", [](TfDAC& d) { SalvaRPA(d, Emitido(QDate(2024, 10, 10), "10.000,00")); }, kMoveFigura},
      {"realised obligation",
       [obrigacao](TfDAC& d) {
         TRealizacaoObrigacao r;
         r.IdProfissional = kProf;
         r.NuObrigacao = obrigacao;
         r.DataPagamento = QDate(2024, 10, 15);
         r.Historico = QStringLiteral("Recebido");
         if (RealizaObrigacao(d, r) != ResultadoRealizacao::Realizada) throw Erro(QStringLiteral("não realizou"));
       },
       kMoveFigura},
      {"deleted posting", [vista](TfDAC& d) { TLivroCaixa(d).ExcluiTransacao(vista); }, kMoveFigura},
  };
  const std::vector<Resultado> r = Executa(escritores);
  ConfereResultados(escritores, r);

  const std::optional<TRPA> emitido = RecuperaRPA(*dac, kProf, 2);
  ASSERT_TRUE(emitido);
  EXPECT_EQ(R("256,46"), emitido->VrINSS) << "the room the other payer left";
  EXPECT_EQ(R("600,00"), emitido->INSSAcumulado);
  EXPECT_EQ(R("5.500,00") + R("500,00") - R("50,00") + emitido->VrLiquido() + R("300,00") - R("100,00"),
            Figura(2024, 10));
  EXPECT_EQ(0, Divergencias());
}

}  // namespace
