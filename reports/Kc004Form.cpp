/*
 * Shows the batches of one goods item in a dialog and leads from a batch to its stock adjustment.
 * CreateForGoods builds the window, stores the goods code and name, runs the query and sets up the
 * columns. The double click later combines those stored values with the warehouse and batch of the
 * current row. Pub_HideCost governs both ends: it hides the cost columns and blocks the
 * adjustment.
 */
#include "reports/Kc004Form.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/app/Pickers.h"
#include "core/app/Rights.h"
#include "core/app/WindowSlots.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/Database.h"
#include "core/ui/DataGrid.h"
#include "core/ui/HotKeys.h"
#include "reports/StockReports.h"

namespace jxc {

TFormKc004::TFormKc004(QWidget* owner) : QDialog(owner), SQL_ZB(&DM().MainConnection) {
  setObjectName(QStringLiteral("FormKc004"));
  setWindowTitle(QStringLiteral("批号明细"));
  resize(760, 400);
  auto* main = new QVBoxLayout(this);
  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->setReadOnly(true);
  DBGridEh1->setToolTip(QStringLiteral("双击－库存调整"));
  main->addWidget(DBGridEh1);
  connect(DBGridEh1->view(), &QTableView::doubleClicked, this, &TFormKc004::DBGridEh1DblClick);
}

// Returns a window even when the query fails; the caller then gets one with an empty grid, after
// the message. The owner is its Qt parent and deletes it at the latest when it goes itself.
TFormKc004* TFormKc004::CreateForGoods(QWidget* owner, const QString& warehouse,
                                       const QString& goods, const QString& goodsName) {
  auto* w = new TFormKc004(owner);
  w->GoodsCode = goods;
  w->GoodsName = goodsName;
  w->setWindowTitle(w->windowTitle() + QStringLiteral("(品名:") + goodsName + QLatin1Char(')'));
  try {
    // An empty warehouse becomes %, which stands for no restriction to a single one.
    w->SQL_ZB.open(BatchDetailSql(warehouse.isEmpty() ? QStringLiteral("%") : warehouse, goods));
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("批号明细"), e.text(), w);
    return w;
  }
  const char* titles[][2] = {{"CKMC", "仓库"},     {"PH", "批号"},       {"SCRQ", "生产日期"},
                             {"BZQZ", "保质期至"}, {"KCSL", "实际数量"}, {"CBJJ", "成本均价"},
                             {"KCJE", "库存金额"}};
  QList<GridColumn> cols;
  for (const auto& t : titles) {
    GridColumn c;
    c.field = QString::fromLatin1(t[0]);
    c.title = QString::fromUtf8(t[1]);
    c.width = 90;
    // Unit cost and stock value are hidden together, since value divided by quantity would give
    // the cost away.
    c.visible =
        !(Pub_HideCost && (c.field == QLatin1String("CBJJ") || c.field == QLatin1String("KCJE")));
    cols << c;
  }
  // Fields are looked up by name, so formats can be set only after the query has opened.
  for (const char* f : {"KCSL", "CBJJ", "KCJE"})
    w->SQL_ZB.field(QString::fromLatin1(f)).displayFormat = QStringLiteral("0.00");
  w->SQL_ZB.field(QStringLiteral("SCRQ")).displayFormat = QStringLiteral("yyyy/mm/dd");
  w->SQL_ZB.field(QStringLiteral("BZQZ")).displayFormat = QStringLiteral("yyyy/mm/dd");
  w->DBGridEh1->setDataSet(&w->SQL_ZB);
  w->DBGridEh1->setColumns(cols);
  return w;
}

void TFormKc004::DBGridEh1DblClick() {
  if (!SQL_ZB.isOpen() || SQL_ZB.isEmpty() || Pub_HideCost) return;
  // A true answer ends the double click here, before the adjustment window opens.
  if (CheckOtherRight(this, QStringLiteral("KCTZ"))) return;
  ShowStockAdjustment(this, SQL_ZB.asString(QStringLiteral("CKBM")),
                      SQL_ZB.asString(QStringLiteral("CKMC")), GoodsCode, GoodsName,
                      SQL_ZB.asString(QStringLiteral("PH")));
}

}  // namespace jxc
