#pragma once
// Pieces the counter windows (sale, return) build alike: the title panel with its three
// pictures and the slogan of GG_XTBL, the caption and the scaling on wide screens, the
// tool buttons and amount labels, the code combos and the five footers of the lines grid.
#include <QList>
#include <QString>

#include "core/ui/DataGrid.h"

class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace jxc {

class DataSet;

struct CounterTitlePanel {
  QFrame* panel = nullptr;   // Panel_Title
  QLabel* left = nullptr;    // imgLeft: "qtxs_"/"qtth_" + index
  QLabel* middle = nullptr;  // imgMiddle: "qt_bkg"
  QLabel* logo = nullptr;    // imgLogo: "logo_pos_" + index
  QLabel* slogan = nullptr;  // lbTitle
};

// The panel, added to Root.
CounterTitlePanel BuildCounterTitlePanel(QWidget* parent, QVBoxLayout* root);
// The pictures by Pub_TitlePicture (index 3 hides the panel), the left one showing Title;
// the slogan " - " + Adv_Word of GG_XTBL (Pub_DWMC when empty) in its font and colour;
// any error leaves the slogan empty.
void LoadCounterTitle(const CounterTitlePanel& p, const QString& title);
// After a resize: the slogan beside the left picture, centred in height.
void PlaceCounterSlogan(const CounterTitlePanel& p);

// Wider than 1024 pixels: the window's font scaled by screen width / 1024.
void ScaleCounterWindow(QWidget* window);
// Application title, " Ver20.0913 － ", the company name and "专用".
QString CounterCaption();

QToolButton* CounterToolButton(QWidget* parent, const QString& name, const QString& text);
// A push button of the counter's button block at Row, Col of Grid (no default button).
QPushButton* CounterButton(QWidget* parent, QGridLayout* grid, const char* name, const char* text,
                           int row, int col);
QLabel* CounterAmountLabel(QWidget* parent, const QString& name, int pointSize);

// An empty first item, then every row as its code and name ("01 门店一"; the code alone
// when the row has no name); the item data is the code.
void FillCodeCombo(QComboBox* box, const DataSet& ds);
// The item of Code, else the empty one.
void SelectComboCode(QComboBox* box, const QString& code);

// The footers of SL (quantity decimals), JE, ZKJE, XSCB and XSML (two decimals) over the
// lines with goods.
void ShowCounterFooters(DataGrid& grid, const DataSet& lines, bool open);

// The columns of the sales lines grid (counter windows and sales documents): the editable
// ones with blue titles; the prices (YJ, ZK,
// DJ, JE, DZ, JF) and the dates (BZQZ, SCRQ) editable as asked; DZ, JF, SCRQ and the cost
// and margin columns hidden.
// WithShelfPlace adds the hidden shelf place HWBH of the sales-out lines.
QList<GridColumn> SalesLineColumns(bool pricesEditable, bool datesEditable, bool withShelfPlace);

}  // namespace jxc
