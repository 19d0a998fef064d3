/*
 * Looks up one goods and lists its quantity per warehouse with a total. Lookup is the centre:
 * typing, the picker button and CreateForGoods all end there. It resolves the text through SQL_1,
 * then loads the stock rows into SQL_KC, which feeds the grid. m_looked remembers the text last
 * handled, so the same text is not looked up twice.
 */
#include "reports/Kc006Form.h"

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

TFormKc006::TFormKc006(QWidget* owner)
    : QDialog(owner), SQL_1(&DM().MainConnection), SQL_KC(&DM().MainConnection) {
  setObjectName(QStringLiteral("FormKc006"));
  setWindowTitle(QStringLiteral("商品库存分布"));
  resize(480, 400);
  auto* main = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  Edit_SPBM = new QLineEdit(this);
  Edit_SPBM->setObjectName(QStringLiteral("Edit_SPBM"));
  btTS = new QPushButton(QStringLiteral("..."), this);
  btTS->setObjectName(QStringLiteral("btTS"));
  btTS->setMaximumWidth(30);
  Edit_SPMC = new QLineEdit(this);
  Edit_SPMC->setObjectName(QStringLiteral("Edit_SPMC"));
  Edit_SPMC->setReadOnly(true);
  row->addWidget(new QLabel(QStringLiteral("商品编码："), this));
  row->addWidget(Edit_SPBM);
  row->addWidget(btTS);
  row->addWidget(Edit_SPMC, 1);
  main->addLayout(row);
  stMessage = new QLabel(this);
  stMessage->setObjectName(QStringLiteral("stMessage"));
  main->addWidget(stMessage);
  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->setReadOnly(true);
  main->addWidget(DBGridEh1, 1);
  // editingFinished comes on Enter and again when the box loses focus, so the text is compared
  // with m_looked to look it up once.
  connect(Edit_SPBM, &QLineEdit::editingFinished, this, [this] {
    if (Edit_SPBM->text() != m_looked) Lookup(true);
  });
  connect(btTS, &QPushButton::clicked, this, &TFormKc006::btTSClick);
}

// The code is set by the program, so the lookup runs silently: an unknown code gives a dialog
// without rows rather than a warning.
TFormKc006* TFormKc006::CreateForGoods(QWidget* owner, const QString& goods) {
  auto* w = new TFormKc006(owner);
  w->Edit_SPBM->setText(goods);
  w->Lookup(false);
  return w;
}

void TFormKc006::Lookup(bool typed) {
  const QString text = Edit_SPBM->text().trimmed();
  // Kept untrimmed, as the signal handler compares it with the raw text, and set before any
  // message box: the box takes the focus, which fires editingFinished again.
  m_looked = Edit_SPBM->text();
  if (text.isEmpty()) return;
  try {
    SQL_1.open(DistributionLookupSql(text, typed));
    if (SQL_1.isEmpty()) {
      if (typed)
        ShowBox(this, QStringLiteral("无符合条件的商品！"), QStringLiteral("提示："),
                MsgIcon::Warning, MsgButtons::Ok);
      return;
    }
    // A cancelled choice leaves the name, the details and the grid as they were.
    if (ChooseGoodsRow(SQL_1, QString()) == RowChoice::Cancelled) return;
    const QString code = SQL_1.asString(QStringLiteral("BM"));
    // The typed barcode or pinyin gives way to the goods code. m_looked follows, otherwise leaving
    // the box would start another lookup for the code.
    Edit_SPBM->setText(code);
    m_looked = code;
    Edit_SPMC->setText(SQL_1.asString(QStringLiteral("MC")));
    stMessage->setText(QStringLiteral("型号规格：") + SQL_1.asString(QStringLiteral("XHGG")) +
                       QLatin1Char('\r') + QStringLiteral("厂家产地：") +
                       SQL_1.asString(QStringLiteral("SCCJ")) + QLatin1Char('\r') +
                       QStringLiteral("计量单位：") + SQL_1.asString(QStringLiteral("JLDW")));
    // The second argument is true for a user without the SEE_ALL_KC right, so the query knows to
    // restrict the warehouses.
    SQL_KC.open(DistributionSql(code, !CheckOtherRight(nullptr, QStringLiteral("SEE_ALL_KC"))));
    SQL_KC.field(QStringLiteral("BM")).visible = false;
    SQL_KC.field(QStringLiteral("MC")).label = QStringLiteral("仓库");
    SQL_KC.field(QStringLiteral("MC")).displayWidth = 20;
    SQL_KC.field(QStringLiteral("SL")).label = QStringLiteral("数量");
    SQL_KC.field(QStringLiteral("SL")).displayFormat = QStringLiteral("0.00");
    if (DBGridEh1->dataSet() != &SQL_KC) DBGridEh1->setDataSet(&SQL_KC);
    // The columns are rebuilt from the fields after each open, so the labels and widths above must
    // be set first, and the footers below set again each time.
    DBGridEh1->buildColumnsFromFields();
    DBGridEh1->setFooterVisible(true);
    // The footer is plain text, so the total is summed here: 3, 4.5 and 0 show as 7.50.
    double sum = 0;
    for (int i = 0; i < SQL_KC.recordCount(); ++i)
      sum += SQL_KC.rowAt(i).asDouble(QStringLiteral("SL"));
    for (int c = 0; c < DBGridEh1->columnCount(); ++c) {
      GridColumn& col = DBGridEh1->column(c);
      col.visible = col.field != QLatin1String("BM");
      if (col.field == QLatin1String("MC")) {
        col.footer = FooterValue::Text;
        col.footerText = QStringLiteral("合 计");
      } else if (col.field == QLatin1String("SL")) {
        col.footer = FooterValue::Text;
        col.footerText = QString::number(sum, 'f', 2);
      }
    }
    DBGridEh1->applyColumns();
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("库存分布"), e.text(), this);
  }
}

void TFormKc006::btTSClick() {
  QStringList list{QString(), QStringLiteral("0")};
  // An empty first entry means that nothing was picked, and the dialog stays as it is.
  if (!ChooseGoods(list) || list.isEmpty() || list.first().isEmpty()) return;
  Edit_SPBM->setText(list.first());
  Lookup(false);
}

void TFormKc006::keyPressEvent(QKeyEvent* e) {
  // Escape goes through close(), so closeEvent releases the stock rows.
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  int key = e->key();
  // An Enter that EnterAsTab has handled must not reach QDialog, where it would press the default
  // button.
  if (EnterAsTab(this, focusWidget(), &key, 0)) return;
  QDialog::keyPressEvent(e);
}

void TFormKc006::closeEvent(QCloseEvent* e) {
  SQL_KC.close();
  Edit_SPMC->clear();
  stMessage->clear();
  QDialog::closeEvent(e);
}

}  // namespace jxc
