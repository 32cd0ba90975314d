/*
 * Turns the cash book's receipt and RPA data into report-service calls. Each printer checks or
 * looks up its data and builds the output file name, then hands a lambda to Saida, which picks the
 * PDF, preview or print flags for the requested output and calls it. The string the report service
 * returns is passed back unchanged.
 */
#include "cashbook/ui/DocumentosCaixa.h"

#include <functional>

#include "cashbook/DadosDocumentos.h"
#include "data/TfDAC.h"
#include "framework/Erro.h"
#include "framework/ktFuncs.h"
#include "reports/TfReports.h"

namespace {

// The report call with the output flags of ASaida: PDF, preview, print, copies.
QString Saida(TSaidaDocumento ASaida, const std::function<QString(bool, bool, bool, int)>& AChamada) {
  // Visualizar previews with a copy count of 0 and Imprimir prints one copy. PDF breaks out of the
  // switch to the call after it.
  switch (ASaida) {
    case TSaidaDocumento::Visualizar: return AChamada(false, true, false, 0);
    case TSaidaDocumento::Imprimir: return AChamada(false, false, true, 1);
    case TSaidaDocumento::PDF: break;
  }
  // PDF writes the file with one copy. Any value the switch does not match also ends up here.
  return AChamada(true, false, false, 1);
}

}  // namespace

QString NomeArquivoRecibo(const QString& APara) { return QStringLiteral("Recibo_") + NomeParaArquivo(APara); }

QString NomeArquivoRPA(qint64 ANuRPA, const QDate& AData, const QString& ANomePessoa) {
  // DataParaTexto's slashes become hyphens so the date can sit in a file name; for RPA 12 the name
  // starts "RPA_12_".
  return QStringLiteral("RPA_%1_%2_%3")
      .arg(ANuRPA)
      .arg(DataParaTexto(AData).replace(u'/', u'-'), NomeParaArquivo(ANomePessoa));
}

QString ImprimeRecibo(TfReports& AReports, const TDadosRecibo& ADados, TSaidaDocumento ASaida) {
  // Zero and negative amounts get separate messages. Both are tested on whole cents, so no
  // rounding is involved.
  if (ADados.Valor.Centavos() == 0) throw Erro(QStringLiteral("Forneça um valor para o recibo!"));
  if (ADados.Valor.Centavos() < 0) throw Erro(QStringLiteral("O valor do recibo deve ser maior que zero!"));
  // An invalid or unset date prints as today.
  const QDate data = ADados.Data.isValid() ? ADados.Data : QDate::currentDate();
  return Saida(ASaida, [&](bool APDF, bool AVisualizar, bool AImprimir, int ACopias) {
    // The name and text fields are trimmed and the CPF is reduced to digits, so masked and
    // unmasked input print alike. The file name is built from the untrimmed payer.
    return AReports.ReciboPadrao(ADados.Profissional.trimmed(), ADados.OrgaoClasse, ADados.Inscricao,
                                 SoDigitos(ADados.CPF), ADados.Para.trimmed(), ADados.Referente.trimmed(),
                                 ADados.Local.trimmed(), data, NomeArquivoRecibo(ADados.Para),
                                 ADados.Valor, APDF, false, AVisualizar, AImprimir, ACopias);
  });
}

QString ImprimeRPA(TfReports& AReports, qint64 AIdProfissional, qint64 ANuRPA, TSaidaDocumento ASaida) {
  // Both ids are narrowed to int for the lookup. An empty result means there is no such RPA.
  // Otherwise it supplies the date and person name for the file name.
  const std::optional<TIdentificacaoRPA> rpa =
      IdentificacaoRPA(AReports.DAC(), static_cast<int>(AIdProfissional), static_cast<int>(ANuRPA));
  if (!rpa) throw Erro(QStringLiteral("Não existem registros de RPA!"));
  // Built once, outside the lambda, so every output mode uses the same name.
  const QString arquivo = NomeArquivoRPA(ANuRPA, rpa->Data, rpa->NomePessoa);
  return Saida(ASaida, [&](bool APDF, bool AVisualizar, bool AImprimir, int ACopias) {
    return AReports.RPA(static_cast<int>(AIdProfissional), static_cast<int>(ANuRPA), arquivo, APDF, false,
                        AVisualizar, AImprimir, ACopias);
  });
}
