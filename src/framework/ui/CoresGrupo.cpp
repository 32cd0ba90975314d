/*
 * A delegate parented to the search window reads each row's ID_GRUPO through that window and
 * paints the row's background by GrupoCredito: CorCredito when it holds, CorDebito otherwise. Rows
 * with no positive group keep the style's colour. AmostraCor makes a fixed 24 by 14 label filled
 * with a colour and edged black on its right.
 */
#include "framework/ui/CoresGrupo.h"

#include "framework/Direcao.h"
#include "framework/ui/TfzPesquisa.h"

#include <QLabel>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

class TCoresGrupo : public QStyledItemDelegate {
 public:
  explicit TCoresGrupo(TfzPesquisa* AJanela) : QStyledItemDelegate(AJanela), prvJanela(AJanela) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* AOpcao, const QModelIndex& AIndice) const override {
    QStyledItemDelegate::initStyleOption(AOpcao, AIndice);
    const int grupo = prvJanela->ValorCampo(QStringLiteral("ID_GRUPO"), AIndice.row()).toInt();
    if (grupo > 0) AOpcao->backgroundBrush = GrupoCredito(grupo) ? CorCredito : CorDebito;
  }

 private:
  TfzPesquisa* prvJanela;
};

}  // namespace

void ColoreLinhasPorGrupo(TfzPesquisa* AJanela) { AJanela->DBGrid->setItemDelegate(new TCoresGrupo(AJanela)); }

QLabel* AmostraCor(QWidget* APai, const QColor& ACor) {
  auto* l = new QLabel(APai);
  l->setFixedSize(24, 14);
  l->setStyleSheet(QStringLiteral("background-color: %1; border-right: 2px solid black;").arg(ACor.name()));
  return l;
}
