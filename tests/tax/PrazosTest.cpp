// Holidays (stored and computed) and due dates moved to a business day.
#include "FonteMemoria.h"
#include "tax/Feriados.h"
#include "tax/ServicoTributario.h"

#include <gtest/gtest.h>

namespace {

// The cases include 22 March and 25 April, the earliest and latest days Easter Sunday can fall on,
// and years on both sides of 2100 and 2200, so the ends of the range and several centuries are
// exercised.
TEST(Feriados, EasterSunday) {
  const QDate casos[] = {{2000, 4, 23}, {2008, 3, 23}, {2011, 4, 24}, {2019, 4, 21}, {2024, 3, 31},
                         {2025, 4, 20}, {2026, 4, 5},  {2038, 4, 25}, {2285, 3, 22}};
  for (const QDate& pascoa : casos) EXPECT_EQ(DomingoDePascoa(pascoa.year()), pascoa);
}

// Each movable holiday is a fixed offset from Easter. In 2024, with Easter on 31 March, Carnival
// Monday and Tuesday fall 48 and 47 days before (12 and 13 February), Good Friday 2 days before
// (29 March) and Corpus Christi 60 days after (30 May). 20 November appears only from 2024, so
// 2023 yields four dates and later years five.
TEST(Feriados, ComputedNationalHolidaysOfAYear) {
  const auto datas = [](int ano) {
    QList<QDate> r;
    for (const TFeriadoCalculado& f : FeriadosNacionaisCalculados(ano)) r << f.Data;
    return r;
  };
  EXPECT_EQ(datas(2023), (QList<QDate>{{2023, 2, 20}, {2023, 2, 21}, {2023, 4, 7}, {2023, 6, 8}}));
  EXPECT_EQ(datas(2024), (QList<QDate>{{2024, 2, 12}, {2024, 2, 13}, {2024, 3, 29}, {2024, 5, 30},
                                       {2024, 11, 20}}));
  EXPECT_EQ(datas(2026), (QList<QDate>{{2026, 2, 16}, {2026, 2, 17}, {2026, 4, 3}, {2026, 6, 4},
                                       {2026, 11, 20}}));
}

// Each test gets a fresh FonteMemoria and a service built over it, so holidays added in one test
// never reach another. Municipality 0 holds the national list and 25 a municipal one; a date in
// the year 4000 stands for a day that recurs every year.
class Prazos : public ::testing::Test {
 protected:
  void SetUp() override {
    // The national recurring holidays of the reference data.
    for (auto [mes, dia] : {std::pair{1, 1}, {4, 21}, {5, 1}, {9, 7}, {10, 12}, {11, 2}, {11, 15},
                            {12, 25}})
      fonte.Feriados.insert({0, QDate(4000, mes, dia)});
    fonte.Feriados.insert({25, QDate(4000, 1, 25)});   // São Paulo, recurring
    fonte.Feriados.insert({25, QDate(4000, 11, 20)});
    // Only this entry carries a real year, which is why the same day in 2025 is expected not to be
    // a holiday.
    fonte.Feriados.insert({25, QDate(2024, 7, 9)});    // a holiday of 2024 only
  }
  FonteMemoria fonte;
  TServicoTributario servico{fonte};
};

// The municipality arrives as text. For municipality 25, the computed holidays do not count, since
// they belong only to the national list. 20 November 2023 still counts there, through its own
// recurring entry, although the national one starts in 2024.
TEST_F(Prazos, VerificaFeriado) {
  const struct {
    const char* Municipio;
    QDate Dia;
    bool Feriado;
  } casos[] = {
      {"0", {2025, 4, 21}, true},     // recurring, stored in the year 4000
      {"", {2030, 4, 21}, true},      // empty municipality: national list
      {"abc", {2024, 12, 25}, true},  // non-numeric municipality: national list
      {"0", {2024, 4, 22}, false},
      {"25", {2024, 1, 25}, true},
      {"0", {2024, 1, 25}, false},
      {"25", {2024, 7, 9}, true},
      {"25", {2025, 7, 9}, false},    // stored for 2024 only
      {"0", {2024, 2, 12}, true},     // Carnival, computed
      {"0", {2024, 3, 29}, true},     // Good Friday, computed
      {"25", {2024, 2, 12}, false},   // computed holidays belong to the national list
      {"0", {2023, 11, 20}, false},   // not national before 2024
      {"0", {2024, 11, 20}, true},
      {"25", {2023, 11, 20}, true},
  };
  for (const auto& c : casos)
    EXPECT_EQ(servico.VerificaFeriado(c.Municipio, c.Dia), c.Feriado)
        << c.Municipio << " " << c.Dia.toString(Qt::ISODate).toStdString();
}

// Each expectation can be traced day by day. 16/11/2024 is a Saturday: forward it passes Sunday to
// Monday 18, and backward it passes the holiday of Friday 15 to Thursday 14. From Sunday
// 15/02/2026 going forward, Monday 16 and Tuesday 17 are Carnival, which gives Wednesday 18.
TEST_F(Prazos, CalculaPrazosMovesOffWeekendsAndHolidays) {
  const struct {
    const char* Nome;
    const char* Municipio;
    QDate Data;
    const char* Direcao;
    const char* Esperado;
  } casos[] = {
      {"weekday unchanged", "0", {2024, 5, 15}, "+", "15/05/2024"},
      {"Saturday forward", "0", {2024, 11, 16}, "+", "18/11/2024"},
      {"15 November on a Friday, forward", "0", {2024, 11, 15}, "+", "18/11/2024"},
      {"15 November on a Saturday, forward", "0", {2025, 11, 15}, "+", "17/11/2025"},
      {"15 November backward", "0", {2024, 11, 16}, "-", "14/11/2024"},
      {"any other direction is backward", "0", {2024, 11, 16}, "x", "14/11/2024"},
      {"month end on a Sunday, backward", "0", {2024, 6, 30}, "-", "28/06/2024"},
      {"Sunday before Carnival, forward", "0", {2026, 2, 15}, "+", "18/02/2026"},
      {"Carnival Tuesday, backward", "0", {2025, 3, 4}, "-", "28/02/2025"},
      {"month end before Good Friday, backward", "0", {2024, 3, 31}, "-", "28/03/2024"},
      {"Corpus Christi, backward", "0", {2025, 6, 19}, "-", "18/06/2025"},
      {"20 November 2024, forward", "0", {2024, 11, 20}, "+", "21/11/2024"},
      {"20 November 2026, backward", "0", {2026, 11, 20}, "-", "19/11/2026"},
      {"20 November 2023 was a working day", "0", {2023, 11, 20}, "+", "20/11/2023"},
      {"but not in São Paulo", "25", {2023, 11, 20}, "+", "21/11/2023"},
      {"municipal holiday", "25", {2024, 1, 25}, "+", "26/01/2024"},
  };
  // The last argument true asks for the bare date. The same service serves every case, and no case
  // changes the source.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Nome);
    EXPECT_EQ(servico.CalculaPrazos(c.Municipio, c.Data, c.Direcao, true), QString(c.Esperado));
  }
}

// With false the result is a sentence with the weekday name. A QDateTime is accepted too and its
// time does not shift the day, so even the last millisecond of Saturday 30/11/2024 goes back to
// Friday 29.
TEST_F(Prazos, SentenceAndTimeOfDay) {
  EXPECT_EQ(servico.CalculaPrazos("0", QDateTime(QDate(2024, 11, 16), QTime(10, 0)), "+", false),
            QString::fromUtf8("Recolher até 18/11/2024 (Segunda)"));
  EXPECT_EQ(servico.CalculaPrazos("0", QDate(2024, 5, 15), "+", false),
            QString::fromUtf8("Recolher até 15/05/2024 (Quarta)"));
  // The DARF passes the last moment of the month.
  EXPECT_EQ(servico.CalculaPrazos("0", QDateTime(QDate(2024, 11, 30), QTime(23, 59, 59, 999)), "-",
                                  true),
            "29/11/2024");
}

// Here every day of August and September is a holiday of municipality 99, so honouring them all
// would push the answer out of both months. Going from Saturday 17/08 to Monday 19/08, itself a
// holiday here, shows the search stops honouring holidays after a bounded run and still returns.
TEST_F(Prazos, HolidayListCoveringMonthsStillEnds) {
  for (QDate d(2024, 8, 1); d < QDate(2024, 10, 1); d = d.addDays(1)) fonte.Feriados.insert({99, d});
  // Beyond the longest plausible run of closed days only the weekend counts.
  EXPECT_EQ(servico.CalculaPrazos("99", QDate(2024, 8, 17), "+", true), "19/08/2024");
}

}  // namespace
