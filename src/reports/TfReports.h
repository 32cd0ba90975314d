#pragma once
// The report service of the program: one operation per document. Each loads
// its template, fills variables (literal texts) and datasets (selects with
// bound values) and ends with an output primitive of TfxReports. The result
// is the list of files written; SemDados() tells afterwards whether the main
// query had no row, in which case nothing was produced.
#include <QDate>

#include "framework/Dinheiro.h"
#include "reports/TfxReports.h"

class TfReports : public TfxReports {
  Q_OBJECT
 public:
  using TfxReports::TfxReports;

  // Lines of cdsPadrao under a title, on "Portrait" or "Landscape".
  QString Padrao(const QString& Relatorio, const QString& Titulo, const QString& Subtitulo, const QDate& DtEmissao,
                 const QString& Arquivo, bool GerarPDF, bool Visualizar, bool Imprimir, int Copias);
  // Rows in columns under a title: ALinhas is the dataset "frxDBLinhas" of
  // the template Relatorio, which names its columns (ExtratoCaixa,
  // FluxoObrigacoes, ApuracaoDARF). Amounts come as texts written by
  // Dinheiro's formatter.
  QString Colunas(const QString& Relatorio, const QString& Titulo, const QString& Subtitulo,
                  const QDate& DtEmissao, std::shared_ptr<MemoryDataSource> ALinhas, const QString& Arquivo,
                  bool GerarPDF, bool Visualizar, bool Imprimir, int Copias);
  // The total printed is Principal + Multa + Juros.
  QString DARF(int IdProfissional, int Ano, int Mes, const QDate& Vencimento, const QString& Arquivo,
               Dinheiro Principal, Dinheiro Multa, Dinheiro Juros, bool GerarPDF, bool GerarHTML, bool Visualizar,
               bool Imprimir, int Copias);
  // Valor is social security (field 6), OutrasEntidades the SEST/SENAT of a
  // transport worker (field 9, blank when zero); the total printed is
  // Valor + OutrasEntidades + Multa (fine and interest).
  QString GPS(int IdProfissional, int Ano, int Mes, const QString& Codigo, const QString& Arquivo, Dinheiro Valor,
              Dinheiro Multa, bool GerarPDF, bool GerarHTML, bool Visualizar, bool Imprimir, int Copias,
              Dinheiro OutrasEntidades = Dinheiro());
  QString ReciboPadrao(const QString& NoProfissional, const QString& OrgaoClasse, const QString& Inscricao,
                       const QString& CPF, const QString& Favorecido, const QString& Referencia,
                       const QString& Local, const QDate& Data, const QString& Arquivo, Dinheiro Valor,
                       bool GerarPDF, bool GerarHTML, bool Visualizar, bool Imprimir, int Copias);
  QString RPA(int IdProfissional, int NuRPA, const QString& Arquivo, bool GerarPDF, bool GerarHTML, bool Visualizar,
              bool Imprimir, int Copias);

  // List reports of a professional's period (an invalid date selects no
  // row). ListaObrigacoes by due date, ListaObrigacoes2 by payment date.
  QString ListaObrigacoes(int IdProfissional, const QString& NoProfissional, const QDate& DtInicial,
                          const QDate& DtFinal, const QDate& DtEmissao, const QString& AArquivo,
                          const QString& AFormato, bool ADialogar, int ACopias);
  QString ListaObrigacoes2(int IdProfissional, const QString& NoProfissional, const QDate& DtInicial,
                           const QDate& DtFinal, const QDate& DtEmissao, const QString& AArquivo,
                           const QString& AFormato, bool ADialogar, int ACopias);
  QString ListaTransacoes(int IdProfissional, const QString& NoProfissional, const QDate& DtInicial,
                          const QDate& DtFinal, const QDate& DtEmissao, const QString& AArquivo,
                          const QString& AFormato, bool ADialogar, int ACopias);
  QString ListaContas(const QDate& DtEmissao, const QString& AArquivo, const QString& AFormato, bool ADialogar,
                      int ACopias);

  // The due date of the GPS of AMes/AAno: the 15th of the next month, moved
  // forward off weekends and holidays of the municipality.
  QDate VencimentoGPS(const QString& AIdMunicipio, int AAno, int AMes);

 private:
  struct TLista;
  QString Lista(const TLista& ALista, int IdProfissional, const QString& NoProfissional, const QDate& DtInicial,
                const QDate& DtFinal, const QDate& DtEmissao, const QString& AArquivo, const QString& AFormato,
                bool ADialogar, int ACopias);
};
