#pragma once
// The direction of money in the chart of accounts: groups 1, 2 and 5 bring
// money in, every other group takes it out.
#include <QString>

// True when a posting of this rubric brings money in: the first character is
// "1", "2" or "5". Every other rubric (also "4.002") takes money out.
bool RubricaCredito(const QString& ARubrica);
// The same partition by the group number (1, 2 and 5 are credits).
bool GrupoCredito(int AIdGrupo);
