#pragma once
// The printed documents of the cash book, composed by the report service:
// the standard receipt of an amount received and the RPA. Windows call these
// and show the Erro they throw.
#include <QDate>
#include <QString>

#include "framework/Dinheiro.h"
#include "framework/SaidaDocumento.h"

class TfReports;

struct TDadosRecibo {
  QString Profissional;  // the professional's name
  QString OrgaoClasse;
  QString Inscricao;
  QString CPF;           // digits, with or without the mask
  QString Para;          // the payer
  QString Referente;     // what the amount pays for
  QString Local;
  QDate Data;            // today when invalid
  Dinheiro Valor;
};

// "Recibo_" and the payer's name reduced to a safe file name.
QString NomeArquivoRecibo(const QString& APara);
// "RPA_<number>_<dd-mm-yyyy>_<the person's name reduced to a safe file name>".
QString NomeArquivoRPA(qint64 ANuRPA, const QDate& AData, const QString& ANomePessoa);

// The receipt through the report service; the files written (PDF only).
// An amount that is not above zero is refused with Erro before anything is
// composed.
QString ImprimeRecibo(TfReports& AReports, const TDadosRecibo& ADados, TSaidaDocumento ASaida);
// The RPA ANuRPA of the professional; Erro "Não existem registros de RPA!"
// when there is no such RPA.
QString ImprimeRPA(TfReports& AReports, qint64 AIdProfissional, qint64 ANuRPA, TSaidaDocumento ASaida);
