#include "backup-utility/ServicoFirebird.h"

#include "data/FbClient.h"

#include <QFile>
#include <firebird/Interface.h>
#include <ibase.h>

#include <vector>

using namespace Firebird;

namespace {

IMaster* Master() { return fb_get_master_interface(); }

// Output of the service, polled with a short timeout so that a cancel is
// seen while the engine works.
constexpr int kEsperaSegundos = 1;

class Servico {
 public:
  explicit Servico(const TConexaoServico& AConexao) : status_(Master()->getStatus()) {
    try {
      FbRef<IXpbBuilder> spb(Master()->getUtilInterface()->getXpbBuilder(&status_, IXpbBuilder::SPB_ATTACH, nullptr, 0));
      spb->insertString(&status_, isc_spb_user_name, AConexao.User.toUtf8().constData());
      spb->insertString(&status_, isc_spb_password, AConexao.Password.toUtf8().constData());
      if (AConexao.Tcp()) spb->insertInt(&status_, isc_spb_connect_timeout, 15);
      const QByteArray nome = AConexao.NomeServico().toUtf8();
      IProvider* prov = Master()->getDispatcher();
      struct Solta {
        IProvider* p;
        ~Solta() { p->release(); }
      } solta{prov};
      svc_ = prov->attachServiceManager(&status_, nome.constData(), spb->getBufferLength(&status_),
                                        spb->getBuffer(&status_));
    } catch (const FbException& e) {
      const FbError erro = FbError::DoStatus(e.getStatus());
      status_.dispose();
      throw erro;
    }
  }
  ~Servico() {
    if (svc_) {
      try {
        svc_->detach(&status_);
        svc_ = nullptr;
      } catch (...) {
      }
      if (svc_) svc_->release();
    }
    status_.dispose();
  }
  Servico(const Servico&) = delete;
  Servico& operator=(const Servico&) = delete;

  template <typename F>
  void Inicia(F AMonta) {
    Chama([&] {
      FbRef<IXpbBuilder> spb(Master()->getUtilInterface()->getXpbBuilder(&status_, IXpbBuilder::SPB_START, nullptr, 0));
      AMonta(spb.get(), &status_);
      svc_->start(&status_, spb->getBufferLength(&status_), spb->getBuffer(&status_));
    });
  }

  // Reads the output until the service ends.
  void LeSaida(const TLinhaServico& ALinha, const std::atomic_bool* ACancelar) {
    const unsigned char envio[] = {isc_info_svc_timeout, 4, 0, static_cast<unsigned char>(kEsperaSegundos), 0, 0, 0};
    const unsigned char pedido[] = {isc_info_svc_line};
    std::vector<unsigned char> saida(16384);
    for (;;) {
      if (ACancelar && ACancelar->load()) throw ErroCancelado();
      Chama([&] {
        svc_->query(&status_, sizeof envio, envio, sizeof pedido, pedido, static_cast<unsigned>(saida.size()),
                    saida.data());
      });
      bool fim = false, espera = false;
      const unsigned char* p = saida.data();
      const unsigned char* const limite = saida.data() + saida.size();
      while (p < limite && *p != isc_info_end) {
        const unsigned char tag = *p++;
        if (tag == isc_info_svc_line) {
          if (limite - p < 2) break;
          const int n = isc_portable_integer(p, 2);
          p += 2;
          if (n == 0) {
            fim = true;
          } else if (limite - p >= n) {
            QString linha = QString::fromLocal8Bit(reinterpret_cast<const char*>(p), n);
            while (linha.endsWith(QLatin1Char('\n')) || linha.endsWith(QLatin1Char('\r'))) linha.chop(1);
            if (ALinha) ALinha(linha);
          }
          p += n;
        } else if (tag == isc_info_svc_timeout || tag == isc_info_data_not_ready) {
          espera = true;
        } else {
          break;  // truncated or unknown: ask again
        }
      }
      if (fim && !espera) return;
    }
  }

 private:
  template <typename F>
  void Chama(F AFuncao) {
    try {
      AFuncao();
    } catch (const FbException& e) {
      throw FbError::DoStatus(e.getStatus());
    }
  }

  ThrowStatusWrapper status_;
  IService* svc_ = nullptr;
};

QByteArray Caminho(const QString& ACaminho) { return QFile::encodeName(ACaminho); }

}  // namespace

QString TConexaoServico::NomeServico() const {
  if (!Tcp()) return QStringLiteral("service_mgr");
  const QString host = Server.trimmed().isEmpty() ? QStringLiteral("localhost") : Server.trimmed();
  const QString porta = Port.trimmed();
  return porta.isEmpty() ? host + QStringLiteral(":service_mgr")
                         : host + QLatin1Char('/') + porta + QStringLiteral(":service_mgr");
}

QString TConexaoServico::EnderecoBase(const QString& ACaminho) const {
  FbParametrosConexao p;
  p.Database = ACaminho;
  if (Tcp()) {
    p.Server = Server.trimmed().isEmpty() ? QStringLiteral("localhost") : Server.trimmed();
    p.Port = Port.trimmed();
  }
  return p.Endereco();
}

void BackupServico(const TConexaoServico& AConexao, const QString& ABase, const QString& AArquivo,
                   const TLinhaServico& ALinha, const std::atomic_bool* ACancelar) {
  Servico s(AConexao);
  s.Inicia([&](IXpbBuilder* spb, ThrowStatusWrapper* st) {
    spb->insertTag(st, isc_action_svc_backup);
    spb->insertString(st, isc_spb_dbname, Caminho(ABase).constData());
    spb->insertString(st, isc_spb_bkp_file, Caminho(AArquivo).constData());
    spb->insertTag(st, isc_spb_verbose);
  });
  s.LeSaida(ALinha, ACancelar);
}

void RestoreServico(const TConexaoServico& AConexao, const QString& AArquivo, const QString& ABase, int APagina,
                    const TLinhaServico& ALinha, const std::atomic_bool* ACancelar) {
  Servico s(AConexao);
  s.Inicia([&](IXpbBuilder* spb, ThrowStatusWrapper* st) {
    spb->insertTag(st, isc_action_svc_restore);
    spb->insertString(st, isc_spb_bkp_file, Caminho(AArquivo).constData());
    spb->insertString(st, isc_spb_dbname, Caminho(ABase).constData());
    spb->insertInt(st, isc_spb_options, isc_spb_res_create);
    spb->insertInt(st, isc_spb_res_page_size, APagina);
    spb->insertTag(st, isc_spb_verbose);
  });
  s.LeSaida(ALinha, ACancelar);
}
