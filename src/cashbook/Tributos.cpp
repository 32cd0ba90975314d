/*
 * Builds the tax service of a data module: a source whose registers and rate tables come from
 * FonteTributariaBanco and whose month sums of postings come from a TLivroCaixa over the same
 * TfDAC. Tributos passes ADac a factory that returns such a source, and CriaFonteTributaria makes
 * a separate one on request.
 */
#include "cashbook/Tributos.h"

#include "cashbook/LivroCaixa.h"
#include "data/FonteTributariaBanco.h"
#include "data/TfDAC.h"
#include "tax/ServicoTributario.h"

namespace {

// The registers and rate tables from the database, the book from the engine.
class FonteTributariaLivro final : public FonteTributariaBanco {
 public:
  explicit FonteTributariaLivro(TfDAC& ADac) : FonteTributariaBanco(ADac), prvLivro(ADac) {}

  // Each override forwards unchanged to the book kept in prvLivro.
  Dinheiro SomaTransacoesRubrica(int AIdProfissional, int AAno, int AMes, const QString& ARubrica) override {
    return prvLivro.SomaRubrica(AIdProfissional, AAno, AMes, ARubrica);
  }
  Dinheiro SomaRetencoesRubrica(int AIdProfissional, int AAno, int AMes, const QString& ARubrica,
                                int ANuRPAFora) override {
    // ANuRPAFora is handed to the book so that RPA's own withholdings are left out of the month
    // sum.
    return prvLivro.SomaRetencoesRubrica(AIdProfissional, AAno, AMes, ARubrica, ANuRPAFora);
  }
  QList<TSomaConta> SomasPorConta(int AIdProfissional, int AIdGrupo, int AAno, int AMes) override {
    return prvLivro.SomasPorConta(AIdProfissional, AIdGrupo, AAno, AMes);
  }

 private:
  TLivroCaixa prvLivro;
};

}  // namespace

std::unique_ptr<FonteTributaria> CriaFonteTributaria(TfDAC& ADac) {
  return std::make_unique<FonteTributariaLivro>(ADac);
}

TServicoTributario& Tributos(TfDAC& ADac) {
  // The lambda captures ADac by reference; the factory runs only when ADac builds the service.
  return ADac.ServicoTributario([&ADac] { return CriaFonteTributaria(ADac); });
}
