/*
 * Offers the lots of one goods in one warehouse and returns the one the user picks. The
 * constructor opens the query in BatchPicker, binds it to the grid and adjusts the columns;
 * button, double click, + and Enter all lead to btOKClick. The caller reads the choice from Result
 * after the dialog was accepted.
 */
#include "master/ChoicePHForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/base/Messages.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DialogParts.h"
#include "core/ui/GridLayout.h"
#include "core/ui/GridServices.h"
#include "core/ui/HotKeys.h"
#include "master/PickerParts.h"

namespace jxc {

// ---- batch picker ----

TFormChoicePH* TFormChoicePH::CreateForGoods(QWidget* owner, const QString& warehouse,
                                             const QString& goods, bool showQty) {
  return new TFormChoicePH(owner, warehouse, goods, showQty);
}

TFormChoicePH::TFormChoicePH(QWidget* owner, const QString& warehouse, const QString& goods,
                             bool showQty)
    : QDialog(owner) {
  setObjectName(QStringLiteral("FormChoicePH"));
  setWindowTitle(QStringLiteral("<<批号>>选择"));
  // The shared layout creates the grid, the hint line and the OK button; the members just keep
  // pointers to them.
  const ChoiceListParts parts =
      LayOutChoiceList(this, QStringLiteral("双击.回车或+ => 选中"), 480, 320);
  DBGrid1 = parts.grid;
  Panel_Hint = parts.hint;
  btOK = parts.ok;

  // A failed open leaves the query closed, which is why the fields are touched further down after
  // an isOpen check.
  RunReported(this, [&] { m_logic.open(warehouse, goods); });
  DBGrid1->setDataSet(&m_logic.query);
  RunReported(this, [this] { ApplyGridLayout(*DBGrid1, QString(), QString()); });
  // The layout's formats and cost rule first; then this window's own columns.
  const int cost = DBGrid1->columnIndex(QStringLiteral("CBJJ"));
  // The cost column is hidden whatever showQty says; an index below 0 means the grid has no such
  // column.
  if (cost >= 0) DBGrid1->column(cost).visible = false;
  if (m_logic.query.isOpen()) {
    Field& qty = m_logic.query.field(QStringLiteral("KCSL"));
    qty.displayFormat = QStringLiteral("0.00");
    qty.scale = 2;
  }
  DBGrid1->applyColumns();
  // With quantities shown, the footer is set up on PH and KCSL. Otherwise KCSL is hidden and the
  // columns are applied a second time, because the call above ran before that change.
  if (showQty) {
    SetGridFooter(*DBGrid1, QStringLiteral("PH"), QStringLiteral("KCSL"));
  } else {
    const int qty = DBGrid1->columnIndex(QStringLiteral("KCSL"));
    if (qty >= 0) DBGrid1->column(qty).visible = false;
    DBGrid1->applyColumns();
  }
  connect(btOK, &QPushButton::clicked, this, &TFormChoicePH::btOKClick);
  connect(DBGrid1->view(), &QTableView::doubleClicked, this, &TFormChoicePH::btOKClick);
  // The receiving widget is ignored, so + and Enter choose the current lot wherever the focus is
  // in the window.
  m_keys = new PickerKeyFilter(this, [this](QWidget*, QKeyEvent* k) {
    if (k->text() == QLatin1String("+") || IsEnterKeyPress(k)) {
      btOKClick();
      return true;
    }
    return false;
  });
}

TFormChoicePH::~TFormChoicePH() = default;

void TFormChoicePH::btOKClick() {
  // The dialog stays open when choose returns false, so an accepted dialog means that a lot was
  // chosen.
  if (m_logic.choose(Result)) accept();
}

}  // namespace jxc
