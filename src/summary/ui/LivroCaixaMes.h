#pragma once
// The cash-book window brought to one month of a professional, as the
// dashboard's click on a month asks for it.
class TfApurarLivroCaixa;

// Makes the professional the current row, shows the statement's page with
// the first and last day of the month and leaves the focus on "Apurar".
// False when the professional is not in the window's list (the dates are
// filled all the same).
bool PreparaLivroCaixaMes(TfApurarLivroCaixa& AJanela, int AIdProfissional, int AAno, int AMes);
