#pragma once
// List rows coloured by the direction of their group (ID_GRUPO), and the
// colour swatches of the legend beside the list.
#include <QColor>

class QLabel;
class QWidget;
class TfzPesquisa;

inline const QColor CorCredito{166, 202, 240};  // sky blue: money in
inline const QColor CorDebito{192, 220, 192};   // money green: money out

// Paints every row of AJanela's list in the colour of its group's direction.
void ColoreLinhasPorGrupo(TfzPesquisa* AJanela);
// A small swatch of ACor for a legend.
QLabel* AmostraCor(QWidget* APai, const QColor& ACor);
