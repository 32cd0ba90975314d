#pragma once
// A worked year (2024) of a professional without dependants, posted through
// the engines as the windows post it: work income from individuals, rent and
// income from abroad, a company paying by RPA with withholdings, an office
// rent, the carnê-leão paid in the month after (but March's), a tax below
// the minimum carried from September to October, GPS of the simplified plan
// computed and paid (but June, whose only income is a company's below the
// minimum). Hand-worked figures are in ResumoAnoTest.cpp.
#include "slips/DARFBaseTeste.h"

#include "cashbook/RPA.h"
#include "slips/DARF.h"
#include "slips/GPS.h"

namespace resumo_teste {

using darf_teste::kProf;
using darf_teste::R;

constexpr int kAno = 2024;
constexpr int kEmpresa = 500;  // a company with CNPJ

class AnoTrabalhadoTeste : public darf_teste::DARFBaseTeste {
 protected:
  void Lanca(const QDate& AData, int AGrupo, int AConta, const char* AValor) {
    TLivroCaixa(*dac).IncluiTransacao(
        {kProf, AData, QStringLiteral("Lançamento"), QStringLiteral("DOC"), R(AValor), AGrupo, AConta, 1});
  }
  void RPA(const QDate& AData, const char* AServico, const char* AINSS, const char* AIRRF) {
    TRPA r;
    r.IdProfissional = kProf;
    r.Data = AData;
    r.Historico = QStringLiteral("Serviço prestado");
    r.VrServico = R(AServico);
    r.VrINSS = R(AINSS);
    r.VrIRRF = R(AIRRF);
    r.IdPessoa = kEmpresa;
    ASSERT_TRUE(SalvaRPA(*dac, r).has_value());
  }
  // The GPS of the simplified plan for the month, kept in the history, and
  // paid on the 15th of the month after.
  void GPSPaga(int AMes, bool APaga = true) {
    TApuradorGPS gps(*dac);
    TEntradaGPS e;
    e.IdProfissional = kProf;
    e.Ano = kAno;
    e.Mes = AMes;
    e.Aliquota = 11;
    const TApuracaoGPS a = gps.Apura(e);
    gps.GravaHistorico(a);
    if (APaga) Lanca(QDate(kAno, AMes, 1).addMonths(1).addDays(14), 3, 15, "155,32");
  }
  // Every month's DARF computed and kept in the history.
  void HistoricoDARF() {
    TApuraDARF darf(*dac, R("10,00"));
    for (int m = 1; m <= 12; ++m) darf.GravaHistorico(darf.Apura(kProf, kAno, m));
  }

  void PostaAno() {
    Executa("insert into PESSOA (ID_PESSOA, TIPO, NOME, CNPJ) values (?, 'Jurídica', ?, '11222333000181')",
            {kEmpresa, QStringLiteral("Clínica São Lucas Ltda")});
    // February: work from individuals; DARF and GPS paid in March.
    Lanca(QDate(kAno, 2, 10), 1, 1, "5.000,00");
    GPSPaga(2);
    Lanca(QDate(kAno, 3, 10), 4, 6, "335,15");
    // March: work and the office rent; the DARF is never paid.
    Lanca(QDate(kAno, 3, 12), 1, 1, "5.000,00");
    Lanca(QDate(kAno, 3, 20), 3, 1, "1.000,00");
    GPSPaga(3);
    // April: a company pays by RPA, withholding INSS and IR.
    RPA(QDate(kAno, 4, 18), "3.000,00", "330,00", "45,00");
    // May: rent from an individual and work paid from abroad.
    Lanca(QDate(kAno, 5, 8), 1, 4, "1.000,00");
    Lanca(QDate(kAno, 5, 9), 1, 2, "2.000,00");
    GPSPaga(5);
    Lanca(QDate(kAno, 6, 10), 4, 6, "13,20");
    // June: the company again, below the minimum, and no GPS.
    RPA(QDate(kAno, 6, 5), "1.000,00", "110,00", "0,00");
    // July: work and the company.
    Lanca(QDate(kAno, 7, 3), 1, 1, "4.000,00");
    RPA(QDate(kAno, 7, 22), "2.000,00", "220,00", "30,00");
    GPSPaga(7);
    Lanca(QDate(kAno, 8, 10), 4, 6, "133,84");
    // September's tax is below the minimum and goes with October's.
    Lanca(QDate(kAno, 9, 10), 1, 1, "2.900,00");
    GPSPaga(9);
    Lanca(QDate(kAno, 10, 10), 1, 1, "2.900,00");
    GPSPaga(10);
    Lanca(QDate(kAno, 11, 10), 4, 6, "11,40");
    // November: an expense without income, carried to December.
    Lanca(QDate(kAno, 11, 20), 3, 1, "1.000,00");
  }
};

}  // namespace resumo_teste
