// An accounting office on one Firebird server: 20 clients, each with its own
// connection to a server on 127.0.0.1, post, alter their postings, save and
// alter RPAs (typed and issued) and register and realise obligations for a
// mix of eight professionals, all in the same three months, for a bounded
// time. Reported: commands per second, the 50th and 99th percentile and the
// longest command (each call into the engine, with the retries the engine
// makes inside it), commands refused and tried again as a user would press
// Salvar again (those refused for a conflict with another writer counted
// apart), commands that failed, and messages that reached the user as the
// engine wrote them. Afterwards the book's integrity check runs and every
// commit a client was told of is looked up. Goal: 0 lost, 0 raw messages,
// p99 under 1 s.
//
// QUINTAREL_BENCH_SEGUNDOS sets the run's length (60 by default),
// QUINTAREL_BENCH_CLIENTES the number of clients (20).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "cashbook/LivroCaixa.h"
#include "cashbook/RPA.h"
#include "cashbook/VerificaIntegridade.h"
#include "data/ImportaReferencia.h"
#include "data/TfDAC.h"
#include "data/VersaoBanco.h"
#include "obligations/Obrigacoes.h"
#include "support/ServidorFirebird.h"

namespace {

// Professionals are drawn from ids 1..8, and CriaBanco inserts exactly these eight.
constexpr int kProfissionais = 8;
constexpr int kTentativas = 3;  // a command refused by a conflict is tried again, as the user would

// Returns the variable's value only when it parses as an integer greater than zero. When it is
// unset, not a number, 0 or negative, the default is used; for example, QUINTAREL_BENCH_SEGUNDOS=0
// gives 60.
int Configuracao(const char* AVariavel, int APadrao) {
  bool ok = false;
  const int v = qEnvironmentVariableIntValue(AVariavel, &ok);
  return ok && v > 0 ? v : APadrao;
}

// What one client saw, and the state of every document it was told was
// committed.
struct Cliente {
  std::vector<double> TemposMs;  // every call into the engine
  qint64 Comandos = 0;           // completed
  qint64 Repetidos = 0;          // attempts refused by a conflict and tried again
  qint64 Falhas = 0;             // commands given up after the last attempt
  qint64 Conflitos = 0;          // attempts ended by the program's conflict message
  qint64 Brutas = 0;             // failures shown with the engine's own text
  QStringList Mensagens;         // a sample of the failures' texts
  // Keyed by (professional, number), this holds the last state the client was told was committed.
  // It is written only after Comando succeeds, and Perdidos compares the book against it.
  std::map<std::pair<int, int>, TTransacaoVista> Lancamentos;
  // Keyed by (IdProfissional, NuRPA) as SalvaRPA returned them. An entry is replaced only by a
  // successful save.
  std::map<std::pair<int, int>, TRPA> Rpas;
  // Obligations for which RealizaObrigacao returned Realizada. Perdidos expects SITUACAO 'R' for
  // each one.
  std::set<std::pair<int, int>> Realizadas;
  std::vector<std::pair<int, int>> Pendentes;  // obligations registered and not yet realised
};

// One instance serves every client thread. Executa and its helpers only read prvParametros and
// prvSegundos; everything a client changes lives in its own Cliente and its own connection.
class Escritorio {
 public:
  Escritorio(const FbParametrosConexao& AParametros, int ASegundos)
      : prvParametros(AParametros), prvSegundos(ASegundos) {}

  // Each client opens its own connection. If that fails, the client counts one failure, keeps the
  // message and stops.
  void Executa(Cliente& ACliente, unsigned ASemente) {
    // Seeded per client (1000 + index), so each client's draws start from the same sequence on
    // every run.
    std::mt19937 sorteio(ASemente);
    std::unique_ptr<TfDAC> dac;
    try {
      dac = std::make_unique<TfDAC>(prvParametros);
    } catch (const std::exception& e) {
      ++ACliente.Falhas;
      ACliente.Mensagens << QStringLiteral("conexão: ") + MensagemDe(e);
      return;
    }
    // The deadline is checked only between commands, so a command started just before it still
    // runs to the end.
    const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(prvSegundos);
    while (std::chrono::steady_clock::now() < fim) {
      // A draw of 0..99 picks the command: 0–34 post (35%), 35–49 alter a posting (15%), 50–69 new
      // RPA (20%), 70–79 alter an RPA (10%), 80–89 register an obligation (10%), 90–99 realise one
      // (10%).
      const int tipo = std::uniform_int_distribution<int>(0, 99)(sorteio);
      if (tipo < 35) Lanca(*dac, ACliente, sorteio);
      else if (tipo < 50) AlteraLancamento(*dac, ACliente, sorteio);
      else if (tipo < 70) SalvaNovoRPA(*dac, ACliente, sorteio);
      else if (tipo < 80) AlteraRPA(*dac, ACliente, sorteio);
      else if (tipo < 90) RegistraObrigacao(*dac, ACliente, sorteio);
      else Realiza(*dac, ACliente, sorteio);
    }
  }

 private:
  // Runs one command up to kTentativas times; true when it completed.
  template <typename F>
  bool Comando(Cliente& ACliente, std::mt19937& ASorteio, F&& AExecuta) {
    // Each attempt is timed on its own and appended to TemposMs whether or not it succeeds, so the
    // percentiles include refused attempts. The first catch clause that matches sets the failure
    // text and the counters.
    for (int tentativa = 1;; ++tentativa) {
      QString falha;
      bool bruta = false;
      QElapsedTimer relogio;
      relogio.start();
      try {
        AExecuta();
        ACliente.TemposMs.push_back(relogio.nsecsElapsed() / 1e6);
        ++ACliente.Comandos;
        return true;
      } catch (const ErroConflito& e) {
        falha = e.Mensagem();
        ++ACliente.Conflitos;
      } catch (const FbError& e) {
        falha = e.Mensagem();
        // Brutas counts only FbError attempts whose DoMotor() is true, meaning the engine's text
        // reached the user.
        bruta = e.DoMotor();
      } catch (const std::exception& e) {
        falha = MensagemDe(e);
      }
      ACliente.TemposMs.push_back(relogio.nsecsElapsed() / 1e6);
      if (bruta) ++ACliente.Brutas;
      // At most 20 distinct failure texts are kept per client.
      if (ACliente.Mensagens.size() < 20 && !ACliente.Mensagens.contains(falha)) ACliente.Mensagens << falha;
      // The third failed attempt ends the command as one Falha. Any earlier failure counts as one
      // Repetido and waits 20–120 ms before trying again. A command that fails three times adds 2
      // Repetidos and 1 Falha.
      if (tentativa == kTentativas) {
        ++ACliente.Falhas;
        return false;
      }
      ++ACliente.Repetidos;
      std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(20, 120)(ASorteio)));
    }
  }

  static int Profissional(std::mt19937& ASorteio) {
    return std::uniform_int_distribution<int>(1, kProfissionais)(ASorteio);
  }
  // All dates fall between January and March 2025. Days are capped at 28, so every drawn month and
  // day form a valid date.
  static QDate Data(std::mt19937& ASorteio) {
    return QDate(2025, std::uniform_int_distribution<int>(1, 3)(ASorteio),
                 std::uniform_int_distribution<int>(1, 28)(ASorteio));
  }
  // Amounts are drawn in cents. For example, 5000..200000 gives 50.00 to 2,000.00.
  static Dinheiro Valor(std::mt19937& ASorteio, int AMinimo, int AMaximo) {
    return Dinheiro::DeCentavos(std::uniform_int_distribution<int>(AMinimo, AMaximo)(ASorteio));
  }
  // Picks a uniformly random element by advancing from begin(). The callers check the map is not
  // empty first, since size() - 1 would wrap on an empty map.
  template <typename M>
  static auto Algum(M& AMapa, std::mt19937& ASorteio) {
    auto it = AMapa.begin();
    std::advance(it, std::uniform_int_distribution<size_t>(0, AMapa.size() - 1)(ASorteio));
    return it;
  }

  // The parity of one draw chooses credit or debit. The rubric kept for the later check, 1-001 or
  // 3-001, follows that choice. The entry is keyed by the number IncluiTransacao returned, and
  // only when the command completed.
  void Lanca(TfDAC& ADac, Cliente& ACliente, std::mt19937& ASorteio) {
    const bool credito = ASorteio() % 2 == 0;
    TLancamento l{Profissional(ASorteio), Data(ASorteio), QStringLiteral("Consulta"), QString(),
                  Valor(ASorteio, 5000, 200000), credito ? 1 : 3, 1, 1};
    int numero = 0;
    if (Comando(ACliente, ASorteio, [&] { numero = TLivroCaixa(ADac).IncluiTransacao(l); })) {
      ACliente.Lancamentos[{l.IdProfissional, numero}] = TTransacaoVista{
          l.IdProfissional, numero, l.Data, credito ? QStringLiteral("1-001") : QStringLiteral("3-001"),
          l.Historico, l.Documento, l.Valor};
    }
  }

  void AlteraLancamento(TfDAC& ADac, Cliente& ACliente, std::mt19937& ASorteio) {
    // With nothing posted yet, a posting is made instead.
    if (ACliente.Lancamentos.empty()) return Lanca(ADac, ACliente, ASorteio);
    TTransacaoVista& v = Algum(ACliente.Lancamentos, ASorteio)->second;
    const Dinheiro novo = Valor(ASorteio, 5000, 200000);
    // The stored view v is changed in place only after the alteration succeeds. After a failure,
    // Perdidos still expects the old history and amount.
    if (Comando(ACliente, ASorteio,
                [&] { TLivroCaixa(ADac).AlteraTransacao(v, QStringLiteral("Alterada"), QString(), novo, 0, false); })) {
      v.Historico = QStringLiteral("Alterada");
      v.Valor = novo;
    }
  }

  void SalvaNovoRPA(TfDAC& ADac, Cliente& ACliente, std::mt19937& ASorteio) {
    TRPA r;
    r.IdProfissional = Profissional(ASorteio);
    r.Data = Data(ASorteio);
    r.Historico = QStringLiteral("Consultoria");
    r.VrServico = Valor(ASorteio, 50000, 900000);
    r.IdPessoa = 2;
    // Half the RPAs get Origem E. The other half get a typed INSS of 11% of the service: a service
    // of 100000 cents gives 100000 × 11 / 100 = 11000 cents.
    if (ASorteio() % 2 == 0) {
      r.Origem = QStringLiteral("E");
    } else {
      r.VrINSS = Dinheiro::DeCentavos(r.VrServico.Centavos() * 11 / 100);
    }
    std::optional<TRPA> salvo;
    // Each attempt recomputes the figures through CalculaRPAEmitido when r.Emitido() is true. It
    // commits the default transaction, then saves with a callback that always returns true. The
    // RPA is recorded only if the command completed and SalvaRPA returned a value.
    if (Comando(ACliente, ASorteio, [&] {
          const TRPA tela = r.Emitido() ? CalculaRPAEmitido(ADac, r) : r;
          ADac.DefaultTransaction().Commit();
          salvo = SalvaRPA(ADac, tela, [](const TRPA&, const TRPA&) { return true; });
        }) &&
        salvo)
      ACliente.Rpas[{salvo->IdProfissional, salvo->NuRPA}] = *salvo;
  }

  void AlteraRPA(TfDAC& ADac, Cliente& ACliente, std::mt19937& ASorteio) {
    // With no RPA saved yet, a new one is saved instead.
    if (ACliente.Rpas.empty()) return SalvaNovoRPA(ADac, ACliente, ASorteio);
    auto it = Algum(ACliente.Rpas, ASorteio);
    const Dinheiro servico = Valor(ASorteio, 50000, 900000);
    std::optional<TRPA> salvo;
    // As the window does: the RPA is loaded, changed and saved against what
    // was loaded.
    if (Comando(ACliente, ASorteio, [&] {
          // Each attempt reloads the RPA, so a retry works on the latest stored state. What was
          // loaded (vista) goes to SalvaRPA as the version the change was made against.
          const std::optional<TRPA> vista = RecuperaRPA(ADac, it->first.first, it->first.second);
          ADac.DefaultTransaction().Commit();
          if (!vista) throw Erro(QStringLiteral("RPA sumiu"));
          TRPA r = *vista;
          r.VrServico = servico;
          // The 11% INSS is recomputed only when r.Emitido() is false. Otherwise CalculaRPAEmitido
          // supplies the figures.
          if (!r.Emitido()) r.VrINSS = Dinheiro::DeCentavos(r.VrServico.Centavos() * 11 / 100);
          const TRPA tela = r.Emitido() ? CalculaRPAEmitido(ADac, r) : r;
          ADac.DefaultTransaction().Commit();
          salvo = SalvaRPA(ADac, tela, [](const TRPA&, const TRPA&) { return true; }, vista);
        }) &&
        salvo)
      it->second = *salvo;
  }

  // The group is 1 or 3 by parity. The obligation joins Pendentes under the number IncluiObrigacao
  // returned, and only after success.
  void RegistraObrigacao(TfDAC& ADac, Cliente& ACliente, std::mt19937& ASorteio) {
    TObrigacao o;
    o.IdProfissional = Profissional(ASorteio);
    o.IdPessoa = 1;
    o.IdGrupo = ASorteio() % 2 == 0 ? 1 : 3;
    o.IdConta = 1;
    o.DtVencimento = Data(ASorteio);
    o.Historico = QStringLiteral("Honorários");
    o.Documento = QStringLiteral("NF");
    o.Valor = Valor(ASorteio, 10000, 300000);
    int numero = 0;
    if (Comando(ACliente, ASorteio, [&] { numero = IncluiObrigacao(ADac, o); }))
      ACliente.Pendentes.emplace_back(o.IdProfissional, numero);
  }

  void Realiza(TfDAC& ADac, Cliente& ACliente, std::mt19937& ASorteio) {
    // With no pending obligation, one is registered instead.
    if (ACliente.Pendentes.empty()) return RegistraObrigacao(ADac, ACliente, ASorteio);
    const size_t i = std::uniform_int_distribution<size_t>(0, ACliente.Pendentes.size() - 1)(ASorteio);
    const auto chave = ACliente.Pendentes[i];
    TRealizacaoObrigacao r;
    r.IdProfissional = chave.first;
    r.NuObrigacao = chave.second;
    r.DataPagamento = Data(ASorteio);
    r.Historico = QStringLiteral("Recebido");
    r.Documento = QStringLiteral("REC");
    ResultadoRealizacao resultado = ResultadoRealizacao::JaRealizada;
    if (Comando(ACliente, ASorteio, [&] { resultado = RealizaObrigacao(ADac, r); })) {
      // A completed command removes the obligation from Pendentes whatever the result. Only the
      // result Realizada adds it to Realizadas.
      ACliente.Pendentes.erase(ACliente.Pendentes.begin() + static_cast<std::ptrdiff_t>(i));
      if (resultado == ResultadoRealizacao::Realizada) ACliente.Realizadas.insert(chave);
    }
  }

  FbParametrosConexao prvParametros;
  int prvSegundos;
};

// The book of the office: the schema, eight professionals and the official
// rate tables, created with the embedded engine in the server's folder.
void CriaBanco(const QString& AArquivo) {
  // No Server is set, so the book is created through the embedded engine on the file directly.
  FbParametrosConexao p;
  p.Database = AArquivo;
  TfDAC dac(p);
  if (VerificaVersaoBanco(dac).Versao != VersaoBancoPrograma) throw std::runtime_error("schema");
  for (int i = 1; i <= kProfissionais; ++i)
    dac.ComandoExecute("insert into PROFISSIONAL (ID_PROFISSIONAL, NOME) values (?, ?)", FbTipoTransacao::Atualizacao,
                       {i, QStringLiteral("Profissional %1").arg(i)});
  dac.UpdateTransaction().Commit();
  // The rate files are imported from a temporary copy rather than from the source folder. Any
  // import that returns false aborts the setup.
  QTemporaryDir copia;
  const QDir origem(QStringLiteral(QUINTAREL_TESTES "/tax/data"));
  for (const char* nome : {"irrf_aliquotas.txt", "inss_quintar_aliquotas.txt", "sest_senat_aliquotas.txt"})
    QFile::copy(origem.filePath(QString::fromLatin1(nome)), copia.filePath(QString::fromLatin1(nome)));
  if (!ImportaAliquotasIRRF(dac, copia.path()) || !ImportaAliquotasINSS(dac, copia.path()) ||
      !ImportaAliquotasSESTSENAT(dac, copia.path()))
    throw std::runtime_error("tabelas de alíquotas");
}

// Every document a client was told was committed, as the book holds it now;
// the number of those that are missing or differ.
qint64 Perdidos(TfDAC& ADac, const std::vector<Cliente>& AClientes, QStringList* AExemplos) {
  // confere counts each document that doesn't match and keeps the first 10 descriptions as
  // examples.
  qint64 perdidos = 0;
  // All lookups run in this one read transaction.
  FbTransaction t(ADac.Attachment(), FbTipoTransacao::Leitura);
  const auto confere = [&](bool AOk, const QString& ADescricao) {
    if (AOk) return;
    ++perdidos;
    if (AExemplos->size() < 10) *AExemplos << ADescricao;
  };
  for (const Cliente& c : AClientes) {
    for (const auto& [chave, v] : c.Lancamentos) {
      FbResultSet rs = ADac.Attachment().Abre(
          t, "select VALOR, HISTORICO from TRANSACAO where ID_PROFISSIONAL = ? and NU_TRANSACAO = ?",
          {chave.first, chave.second});
      // A posting counts as lost when its row is missing or its amount or history differs. The
      // stored double is converted with Dinheiro::DeReais before comparing.
      confere(rs.Next() && Dinheiro::DeReais(rs.Valor(0).toDouble()) == v.Valor && rs.Valor(1).toString() == v.Historico,
              QStringLiteral("lançamento %1/%2").arg(chave.first).arg(chave.second));
    }
    for (const auto& [chave, r] : c.Rpas) {
      FbResultSet rs = ADac.Attachment().Abre(
          t, "select VR_SERVICO, VR_INSS from RPA where ID_PROFISSIONAL = ? and NU_RPA = ?", {chave.first, chave.second});
      confere(rs.Next() && Dinheiro::DeReais(rs.Valor(0).toDouble()) == r.VrServico &&
                  Dinheiro::DeReais(rs.Valor(1).toDouble()) == r.VrINSS,
              QStringLiteral("RPA %1/%2").arg(chave.first).arg(chave.second));
    }
    for (const auto& chave : c.Realizadas) {
      FbResultSet rs = ADac.Attachment().Abre(
          t, "select SITUACAO from OBRIGACAO where ID_PROFISSIONAL = ? and NU_OBRIGACAO = ?", {chave.first, chave.second});
      // A realised obligation must read back with SITUACAO R.
      confere(rs.Next() && rs.Valor(0).toString() == QLatin1String("R"),
              QStringLiteral("obrigação %1/%2").arg(chave.first).arg(chave.second));
    }
  }
  return perdidos;
}

double Percentil(std::vector<double>& ATempos, double AFracao) {
  if (ATempos.empty()) return 0;
  const size_t i = std::min(ATempos.size() - 1, static_cast<size_t>(AFracao * static_cast<double>(ATempos.size())));
  std::nth_element(ATempos.begin(), ATempos.begin() + static_cast<std::ptrdiff_t>(i), ATempos.end());
  return ATempos[i];
}

// Both settings are read once. The engine environment is prepared before any server starts.
void BM_EscritorioNoServidor(benchmark::State& AEstado) {
  const int segundos = Configuracao("QUINTAREL_BENCH_SEGUNDOS", 60);
  const int clientes = Configuracao("QUINTAREL_BENCH_CLIENTES", 20);
  FbPreparaAmbiente(QCoreApplication::applicationDirPath());
  for (auto _ : AEstado) {
    // Each iteration gets a new server with its own password. If the server fails to start, the
    // iteration is skipped with the server's error.
    auto servidor = std::make_unique<ServidorFirebird>(QStringLiteral("SenhaDoEscritorio1"));
    QString erro;
    if (!servidor->Inicia(&erro)) {
      AEstado.SkipWithError(("servidor: " + erro).toStdString().c_str());
      return;
    }
    const QString arquivo = servidor->Pasta() + QStringLiteral("/ESCRITORIO.FDB");
    CriaBanco(arquivo);
    FbParametrosConexao p;
    p.Server = QStringLiteral("127.0.0.1");
    p.Port = QString::number(servidor->Porta());
    p.Database = arquivo;
    p.Password = servidor->Senha();

    // The vector is sized before any thread starts and never resized. Each thread writes only the
    // Cliente at its own index, so the results need no lock.
    std::vector<Cliente> resultados(static_cast<size_t>(clientes));
    Escritorio escritorio(p, segundos);
    // Each thread decrements the counter when its client returns. The main thread polls every 100
    // ms for at most segundos + 60 seconds; a 60 s run waits up to 120 s.
    std::atomic<int> emExecucao{clientes};
    std::vector<std::thread> threads;
    QElapsedTimer relogio;
    relogio.start();
    for (int i = 0; i < clientes; ++i)
      threads.emplace_back([&, i] {
        escritorio.Executa(resultados[static_cast<size_t>(i)], 1000u + static_cast<unsigned>(i));
        --emExecucao;
      });
    // A command still waiting a minute after the end is stopped with the
    // server, and counted as what it then reports.
    while (emExecucao > 0 && relogio.elapsed() < (segundos + 60) * 1000LL)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The count of unfinished clients is taken before the server is stopped. Destroying the server
    // ends their waits, so join can return.
    const int presos = emExecucao.load();
    // The duration runs from the first thread's start to the end of the wait, so it includes any
    // client that ran past the deadline.
    const double duracao = relogio.elapsed() / 1000.0;
    if (presos > 0) servidor.reset();
    for (std::thread& t : threads) t.join();

    // The book as the server left it, read through the server when it is up.
    std::unique_ptr<TfDAC> leitura;
    // The book is read through the server when it is still up. Otherwise it is opened through the
    // embedded engine on the file.
    if (servidor) {
      leitura = std::make_unique<TfDAC>(p);
    } else {
      FbParametrosConexao local;
      local.Database = arquivo;
      leitura = std::make_unique<TfDAC>(local);
    }
    const std::vector<TAchadoIntegridade> achados = VerificaIntegridade(*leitura);
    QStringList perdidos;
    const qint64 nPerdidos = Perdidos(*leitura, resultados, &perdidos);
    leitura.reset();

    // The counters of all clients are summed, and their failure texts are merged into at most 15
    // distinct ones.
    std::vector<double> tempos;
    qint64 comandos = 0, repetidos = 0, falhas = 0, brutas = 0, conflitos = 0;
    QStringList mensagens;
    for (const Cliente& c : resultados) {
      tempos.insert(tempos.end(), c.TemposMs.begin(), c.TemposMs.end());
      comandos += c.Comandos;
      repetidos += c.Repetidos;
      falhas += c.Falhas;
      brutas += c.Brutas;
      conflitos += c.Conflitos;
      for (const QString& m : c.Mensagens)
        if (!mensagens.contains(m) && mensagens.size() < 15) mensagens << m;
    }
    // The maximum is taken over every attempt of every client, including refused ones.
    const double maior = tempos.empty() ? 0 : *std::max_element(tempos.begin(), tempos.end());
    const double p50 = Percentil(tempos, 0.50), p99 = Percentil(tempos, 0.99);

    AEstado.counters["clientes"] = clientes;
    AEstado.counters["comandos"] = static_cast<double>(comandos);
    AEstado.counters["comandos_s"] = static_cast<double>(comandos) / duracao;
    AEstado.counters["p50_ms"] = p50;
    AEstado.counters["p99_ms"] = p99;
    AEstado.counters["max_ms"] = maior;
    AEstado.counters["conflitos_repetidos"] = static_cast<double>(repetidos);
    AEstado.counters["falhas"] = static_cast<double>(falhas);
    AEstado.counters["erros_conflito"] = static_cast<double>(conflitos);
    AEstado.counters["mensagens_brutas"] = static_cast<double>(brutas);
    AEstado.counters["achados_integridade"] = static_cast<double>(achados.size());
    AEstado.counters["perdidos"] = static_cast<double>(nPerdidos);
    AEstado.counters["presos_no_fim"] = presos;

    std::printf("\n%d clientes, %.0f s: %lld comandos (%.1f/s); p50 %.1f ms, p99 %.1f ms, maior %.1f ms\n", clientes,
                duracao, static_cast<long long>(comandos), static_cast<double>(comandos) / duracao, p50, p99, maior);
    std::printf("repetidos após recusa %lld (dos quais por conflito %lld), falhas %lld, mensagens brutas %lld, "
                "presos no fim %d\n",
                static_cast<long long>(repetidos), static_cast<long long>(conflitos), static_cast<long long>(falhas),
                static_cast<long long>(brutas), presos);
    std::printf("verificação de integridade: %zu achados; commits perdidos: %lld\n", achados.size(),
                static_cast<long long>(nPerdidos));
    for (size_t i = 0; i < achados.size() && i < 10; ++i)
      std::printf("  achado: %s\n", achados[i].Descricao.toUtf8().constData());
    for (const QString& m : perdidos) std::printf("  perdido: %s\n", m.toUtf8().constData());
    for (const QString& m : mensagens) std::printf("  falha vista: %s\n", m.simplified().left(200).toUtf8().constData());
    // The goal is met only with no lost commit, no raw engine message, p99 under 1000 ms and no
    // integrity finding.
    const bool meta = nPerdidos == 0 && brutas == 0 && p99 < 1000 && achados.empty();
    std::printf("meta (0 perdidos, 0 mensagens brutas, p99 < 1 s, integridade limpa): %s\n\n",
                meta ? "atingida" : "NÃO atingida");
    std::fflush(stdout);
  }
}
// A single iteration, since each one starts a server and runs the whole timed workload.
BENCHMARK(BM_EscritorioNoServidor)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

// Only QCoreApplication is created, since this benchmark opens no window.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
