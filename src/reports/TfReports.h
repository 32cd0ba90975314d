#pragma once
// The report service of the program: one operation per document. Each loads
// its template, fills variables (literal texts) and datasets (selects with
// bound values) and ends with an output primitive of TfxReports. The result
// is the list of files written; SemDados() tells afterwards whether the main
// query had no row, in which case nothing was produced.
#include "reports/TfxReports.h"

class TfReports : public TfxReports {
  Q_OBJECT
 public:
  using TfxReports::TfxReports;

  // Lines of cdsPadrao under a title, on "Portrait" or "Landscape".
  QString Padrao(const QString& Relatorio, const QString& Titulo, const QString& Subtitulo,
                 const QString& DtEmissao, const QString& Arquivo, bool GerarPDF, bool Visualizar, bool Imprimir,
                 int Copias);
  QString DARF(const QString& IdProfissional, const QString& Ano, const QString& Mes, const QString& Vencimento,
               const QString& Arquivo, const QString& Principal, const QString& Multa, const QString& Juros,
               const QString& Total, bool GerarPDF, bool GerarHTML, bool Visualizar, bool Imprimir, int Copias);
  QString GPS(const QString& IdProfissional, const QString& Ano, const QString& Mes, const QString& Codigo,
              const QString& Arquivo, const QString& Valor, const QString& Multa, bool GerarPDF, bool GerarHTML,
              bool Visualizar, bool Imprimir, int Copias);
  QString ReciboPadrao(const QString& NoProfissional, const QString& OrgaoClasse, const QString& Inscricao,
                       const QString& CPF, const QString& Favorecido, const QString& Referencia,
                       const QString& Local, const QString& Data, const QString& Arquivo, const QString& Valor,
                       bool GerarPDF, bool GerarHTML, bool Visualizar, bool Imprimir, int Copias);
  QString RPA(const QString& IdProfissional, const QString& NuRPA, const QString& Arquivo, bool GerarPDF,
              bool GerarHTML, bool Visualizar, bool Imprimir, int Copias);

  // List reports of a professional's period; the dates as typed (dd/mm/yyyy).
  // ListaObrigacoes by due date, ListaObrigacoes2 by payment date.
  QString ListaObrigacoes(const QString& IdProfissional, const QString& NoProfissional, const QString& DtInicial,
                          const QString& DtFinal, const QString& DtEmissao, const QString& AArquivo,
                          const QString& AFormato, bool ADialogar, int ACopias);
  QString ListaObrigacoes2(const QString& IdProfissional, const QString& NoProfissional, const QString& DtInicial,
                           const QString& DtFinal, const QString& DtEmissao, const QString& AArquivo,
                           const QString& AFormato, bool ADialogar, int ACopias);
  QString ListaTransacoes(const QString& IdProfissional, const QString& NoProfissional, const QString& DtInicial,
                          const QString& DtFinal, const QString& DtEmissao, const QString& AArquivo,
                          const QString& AFormato, bool ADialogar, int ACopias);
  QString ListaContas(const QString& DtEmissao, const QString& AArquivo, const QString& AFormato, bool ADialogar,
                      int ACopias);

  // The due date of the GPS of AMes/AAno: the 15th of the next month, moved
  // forward off weekends and holidays of the municipality.
  QDate VencimentoGPS(const QString& AIdMunicipio, int AAno, int AMes);

 private:
  struct TLista;
  QString Lista(const TLista& ALista, const QString& IdProfissional, const QString& NoProfissional,
                const QString& DtInicial, const QString& DtFinal, const QString& DtEmissao, const QString& AArquivo,
                const QString& AFormato, bool ADialogar, int ACopias);
};
