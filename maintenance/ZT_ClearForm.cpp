/*
 * Lists the account set's tables with a tick each, empties the ticked ones through ClearTables
 * and, by a separate button, deletes disabled goods that are not in use. m_tables is what the
 * database work reads and the grid is its picture: readTicks copies the ticks from the grid,
 * showTicks rebuilds the grid from m_tables. readTicks therefore has to run before m_tables is
 * used or changed. Both destructive actions check a right and ask the user before they start.
 */
#include "maintenance/ZT_ClearForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/app/Rights.h"
#include "core/base/Messages.h"

namespace jxc {

TFormZT_Clear::TFormZT_Clear(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("FormZT_Clear"));
  setWindowTitle(QStringLiteral("账套数据清理"));
  auto* bar = new QToolBar(this);
  tbStart = new QToolButton(this);
  tbStart->setObjectName(QStringLiteral("tbStart"));
  tbStart->setText(QStringLiteral("开始[&K]"));
  tbExit = new QToolButton(this);
  tbExit->setObjectName(QStringLiteral("tbExit"));
  tbExit->setText(QStringLiteral("退出[&E]"));
  bar->addWidget(tbStart);
  bar->addWidget(tbExit);
  auto* note = new QLabel(
      QStringLiteral("    该操作用于清理账套中现有数据，以便用户重建自己的账套。为确保数据安全，"
                     "在清理前您应对现有账套进行备份，以防万一！！！"),
      this);
  note->setWordWrap(true);
  DBGridEh1 = new QTableWidget(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->setColumnCount(4);
  DBGridEh1->setHorizontalHeaderLabels({QStringLiteral("选中"), QStringLiteral("表名"),
                                        QStringLiteral("表说明"), QStringLiteral("类别")});
  DBGridEh1->verticalHeader()->hide();
  DBGridEh1->horizontalHeader()->setStretchLastSection(true);
  auto* groups = new QGroupBox(QStringLiteral("被清理数据类型"), this);
  auto* gl = new QHBoxLayout(groups);
  // The third text goes to TickGroup as the group to tick; it has to equal TransferTable::type of
  // the rows meant.
  const struct {
    const char* name;
    const char* caption;
    const char* type;
  } boxes[] = {{"CheckBox1", "基础数据", "1"},
               {"CheckBox2", "业务数据", "2"},
               {"CheckBox3", "库存数据", "3"},
               {"CheckBox8", "期初数据", "8"}};
  for (const auto& b : boxes) {
    auto* box = new QCheckBox(QString::fromUtf8(b.caption), groups);
    box->setObjectName(QLatin1String(b.name));
    gl->addWidget(box);
    groupBoxes << box;
    // clicked is emitted for a user's click and not for setChecked. The captured type refers to a
    // string literal, which outlives the local boxes array.
    connect(box, &QCheckBox::clicked, this, [this, box, type = QLatin1String(b.type)] {
      if (box->isChecked() && type == QLatin1String("1"))
        ShowBox(this,
                QStringLiteral("建议非特殊情况不要选择[基础数据]项,否则会大大增加您建账的工作量！"),
                QStringLiteral("提示："), MsgIcon::Warning);
      // Take over ticks set by hand first. If a row of group 2 was ticked in the grid and the user
      // now ticks group 1, showTicks would otherwise rebuild the grid without it.
      readTicks();
      TickGroup(m_tables, type, box->isChecked());
      showTicks();
    });
  }
  BitBtn1 = new QPushButton(QStringLiteral("删除未启用且未在业务单据中使用的商品资料"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setAutoDefault(false);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setValue(0);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(bar);
  lay->addWidget(note);
  lay->addWidget(groups);
  lay->addWidget(DBGridEh1, 1);
  lay->addWidget(BitBtn1);
  lay->addWidget(ProgressBar1);
  resize(640, 560);
  try {
    m_tables = LoadTransferTables(DM().MainConnection, true);
  } catch (const DbError& e) {
    ShowWarning(e.text(), QStringLiteral("提示："), this);
  }
  showTicks();
  connect(tbStart, &QToolButton::clicked, this, [this] { tbStartClick(); });
  connect(tbExit, &QToolButton::clicked, this, &QDialog::reject);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

TFormZT_Clear::~TFormZT_Clear() = default;

void TFormZT_Clear::showTicks() {
  DBGridEh1->setRowCount(int(m_tables.size()));
  for (int r = 0; r < m_tables.size(); ++r) {
    // setItem hands the item to the grid, which deletes the one it replaces, so calling this
    // repeatedly leaks nothing.
    auto* tick = new QTableWidgetItem;
    tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    tick->setCheckState(m_tables[r].ticked ? Qt::Checked : Qt::Unchecked);
    DBGridEh1->setItem(r, 0, tick);
    const QString cells[] = {m_tables[r].name, m_tables[r].displayName, m_tables[r].type};
    for (int c = 0; c < 3; ++c) {
      auto* t = new QTableWidgetItem(cells[c]);
      t->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      DBGridEh1->setItem(r, c + 1, t);
    }
  }
}

void TFormZT_Clear::readTicks() {
  // The second bound covers a grid with fewer rows than m_tables; in rows showTicks has filled,
  // column 0 has an item to read.
  for (int r = 0; r < m_tables.size() && r < DBGridEh1->rowCount(); ++r)
    m_tables[r].ticked = DBGridEh1->item(r, 0)->checkState() == Qt::Checked;
}

void TFormZT_Clear::tbStartClick() {
  readTicks();
  // A true result ends the action before the question is asked; BitBtn1Click uses the same right.
  if (CheckOtherRight(this, QStringLiteral("SJQL"))) return;
  if (!AskYesNo(QStringLiteral("您确信要清理吗?"), QStringLiteral("提示："), this)) return;
  // A range from 0 to 0 would turn the bar into a busy indicator, so an empty list still gets the
  // range 0 to 1.
  ProgressBar1->setRange(0, qMax(1, int(m_tables.size())));
  QString error;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool ok = ClearTables(
      DM().MainConnection, m_tables,
      [this](int p) {
        ProgressBar1->setValue(p);
        // The work runs in the window's own thread, so the bar is repainted from here. User input
        // is held back, which stops a second start or a closing of the window in mid-run.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      },
      &error);
  QApplication::restoreOverrideCursor();
  ProgressBar1->setValue(0);
  DBGridEh1->setCurrentCell(0, 0);
  if (ok)
    ShowBox(this, QStringLiteral("账套数据清理成功！"), QStringLiteral("提示："));
  else
    ShowBoxWithReason(this, QStringLiteral("账套数据清理失败！"), error, QStringLiteral("提示："));
}

void TFormZT_Clear::BitBtn1Click() {
  if (CheckOtherRight(this, QStringLiteral("SJQL"))) return;
  if (!AskYesNo(QStringLiteral("您确信要删除吗?"), QStringLiteral("提示："), this)) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // This call reports failure by throwing, so the cursor has to be restored on both paths, before
  // the message appears.
  try {
    DeleteUnusedDisabledGoods(DM().MainConnection);
  } catch (const DbError& e) {
    QApplication::restoreOverrideCursor();
    ShowBoxWithReason(this, QStringLiteral("删除失败！"), e.text(), QStringLiteral("提示："));
    return;
  }
  QApplication::restoreOverrideCursor();
  ShowBox(this, QStringLiteral("删除成功！"), QStringLiteral("提示："));
}

}  // namespace jxc
