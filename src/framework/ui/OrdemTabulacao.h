#pragma once
// The Tab order of a window as its fields stand on screen: top to bottom and
// left to right, as its layouts place them (form rows, grid cells, boxes in
// their direction, tab pages in their order), whatever the order in which
// the controls were created. Controls outside any layout follow in the order
// of creation.
class QWidget;

void OrdenaTabulacao(QWidget* ARaiz);
