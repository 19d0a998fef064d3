/*
 * Lets a user edit the titles, widths, visibility and frozen count of another grid's columns. The
 * constructor loads the stored layout into m_gs (one row per column) and m_ls (the frozen count),
 * and the dialog's own grid and edit box work on these two data sets. save writes them to the
 * database, while mayLeave applies them to the target grid on closing, whether or not they were
 * saved. Saving, clearing and applying widths or visibility need a right that hasRight checks;
 * without a database the dialog stays empty and closes freely.
 */
#include "core/ui/SetDisplayStyleForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "core/app/ColumnSetupRows.h"
#include "core/app/Rights.h"
#include "core/base/FlagGuard.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/DbError.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridLayout.h"
#include "core/ui/GridServices.h"
#include "core/ui/ScreenFit.h"

namespace jxc {

namespace {

// The brackets are part of the search text, so a name matches a whole entry only: "Cost" is found
// in "[Cost]" but not in "[CostSum]".
bool bracketed(const QString& list, const QString& name) {
  return !name.isEmpty() &&
         list.contains(QLatin1Char('[') + name + QLatin1Char(']'), Qt::CaseInsensitive);
}

}  // namespace

// The target grid is held by reference and must outlive the dialog. The database comes from the
// grid's data set, so a grid without one gives a dialog without data.
TFormSetDisplayStyle::TFormSetDisplayStyle(DataGrid& grid, const QString& layoutKey,
                                           const QString& extraHidden, QWidget* parent)
    : LeaveCheckedDialog(parent),
      m_grid(grid),
      m_key(layoutKey),
      m_extra(extraHidden),
      m_db(grid.dataSet() ? grid.dataSet()->database() : nullptr),
      m_gs(m_db),
      m_ls(m_db) {
  setWindowTitle(QStringLiteral("表栏设置"));
  resize(520, 460);
  auto* lay = new QVBoxLayout(this);
  m_view = new DataGrid(this);
  lay->addWidget(m_view, 1);
  auto* row = new QHBoxLayout;
  auto* lsLabel = new QLabel(QStringLiteral("锁定栏数："), this);
  m_lsEdit = new QLineEdit(this);
  m_lsEdit->setMaximumWidth(60);
  lsLabel->setBuddy(m_lsEdit);
  row->addWidget(lsLabel);
  row->addWidget(m_lsEdit);
  row->addStretch(1);
  auto* saveButton = new QPushButton(QStringLiteral("保存[&S]"), this);
  auto* clearButton = new QPushButton(QStringLiteral("清空[&D]"), this);
  auto* quit = new QPushButton(QStringLiteral("退出[&E]"), this);
  for (QPushButton* b : {saveButton, clearButton, quit}) {
    // Otherwise Enter in the edit box could press one of these buttons.
    b->setAutoDefault(false);
    row->addWidget(b);
  }
  lay->addLayout(row);
  connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
  connect(clearButton, &QPushButton::clicked, this, [this] { clear(); });
  connect(quit, &QPushButton::clicked, this, &QWidget::close);
  if (!m_db) return;

  // While this flag is set lockedRow answers false, so no row counts as locked during the filling.
  FlagGuard fillingGuard(m_filling, true);
  QList<ShownColumn> shown;
  for (int i = 0; i < grid.columnCount(); ++i)
    shown << ShownColumn{grid.columnTitle(i), grid.view()->columnWidth(i),
                         grid.view()->isColumnHidden(i)};
  OpenColumnSetupRows(m_gs, m_ls, m_key, shown, grid.frozenColumns());
  fillingGuard.restore();
  m_lsEdit->setText(m_ls.asString(QStringLiteral("LS")));
  // A value the field refuses is reported and the edit box goes back to the stored count, so the
  // box and m_ls agree.
  connect(m_lsEdit, &QLineEdit::editingFinished, this, [this] {
    QString err;
    if (!m_ls.setText(QStringLiteral("LS"), m_lsEdit->text().trimmed(), &err)) {
      ShowBox(err, QStringLiteral("提示："), MsgIcon::Warning);
      m_lsEdit->setText(m_ls.asString(QStringLiteral("LS")));
      return;
    }
    m_ls.post();
  });

  // A user without the cost right cannot show the cost columns again here.
  m_gs.setOnSetText(QStringLiteral("AllowDisplay"),
                    [this](DataSet&, const QString&, QString&) { return !lockedRow(); });

  QList<GridColumn> cols;
  const auto col = &SettingsColumn;
  cols << col("XH", "序号", true) << col("DisplayName_Old", "栏名|默认", true)
       << col("DisplayName_New", "栏名|自定义", false) << col("DisplayWidth", "栏宽", false);
  GridColumn show = col("AllowDisplay", "显示", false);
  show.editor = ColumnEditor::CheckBox;
  cols << show;
  cols[1].width = 140;
  cols[2].width = 140;
  m_view->setColumns(cols);
  m_view->setDataSet(&m_gs);
  // Wide enough for every column, 显示 included, as far as the screen allows.
  FitWindowToScreen(this, QSize(qMax(520, TableContentWidth(m_view->view()) + 24), 460));
  m_view->setFocus();
}

// XH of the current row is the index of the column in the target grid. The name comes from the
// column's data field, or from the column definition when it has none; an index out of range gives
// an empty name, which is never locked.
bool TFormSetDisplayStyle::lockedRow() const {
  if (!Pub_HideCost || m_filling) return false;
  const int xh = int(m_gs.asInteger(QStringLiteral("XH")));
  const Field* f = m_grid.columnField(xh);
  const QString name =
      f ? f->name : (xh >= 0 && xh < m_grid.columnCount() ? m_grid.column(xh).field : QString());
  return bracketed(kLockedCostColumns + m_extra, name);
}

bool TFormSetDisplayStyle::hasRight(bool withMessage) {
  if (m_granted) return true;
  // CheckOtherRight returns true when the right is missing. Passing no window keeps the check
  // silent.
  if (CheckOtherRight(withMessage ? this : nullptr, QStringLiteral("SetupBL"))) return false;
  // Only a granted right is remembered; after a refusal the next call checks again.
  m_granted = true;
  return true;
}

// The field lists name the key columns of each table: one row per column in GG_TB_GS, one per
// layout in GG_TB_LS.
bool TFormSetDisplayStyle::save() {
  if (!m_db || !hasRight(true)) return false;
  return SaveAndReport(*m_db,
                       {{&m_gs, QStringLiteral("GG_TB_GS"), QStringLiteral("CZYBM;BBName;XH")},
                        {&m_ls, QStringLiteral("GG_TB_LS"), QStringLiteral("CZYBM;BBName")}});
}

void TFormSetDisplayStyle::clear() {
  if (!m_db || !hasRight(true)) return;
  // Keeps the grid from following each single deletion.
  DataSet::DisableControls quiet(m_gs);
  m_gs.first();
  while (!m_gs.isEmpty()) m_gs.deleteRecord();
}

// Returning false keeps the dialog open. The order is to post the edits, take over the titles,
// check the frozen count, then apply widths and visibility if the user has the right.
bool TFormSetDisplayStyle::mayLeave() {
  if (!m_db) return true;
  try {
    // The loops below read the rows, so an edit still in progress must be posted first.
    for (DataSet* ds : {&m_gs, &m_ls}) ds->post();
  } catch (const DbError& e) {
    ShowBox(e.text(), QStringLiteral("提示："), MsgIcon::Warning);
    return false;
  }
  const int fShow = m_gs.fieldIndex(QStringLiteral("AllowDisplay"));
  const int fNew = m_gs.fieldIndex(QStringLiteral("DisplayName_New"));
  const int fXh = m_gs.fieldIndex(QStringLiteral("XH"));
  const int fWidth = m_gs.fieldIndex(QStringLiteral("DisplayWidth"));
  int shown = 0;
  for (int r = 0; r < m_gs.recordCount(); ++r) {
    if (m_gs.valueAt(r, fShow).toString() == QLatin1String("T")) ++shown;
    const QString title = m_gs.valueAt(r, fNew).toString();
    const int xh = m_gs.valueAt(r, fXh).toInt();
    // An empty custom title leaves the grid's present title. This happens without the right and
    // before the frozen count is checked.
    if (!title.isEmpty() && xh >= 0 && xh < m_grid.columnCount()) m_grid.column(xh).title = title;
  }
  const int ls = int(m_ls.asInteger(QStringLiteral("LS")));
  // At least one shown column must stay unfrozen: with 5 shown, a count of 4 passes, while 5 is
  // refused with a message asking for 6. After clear there are no rows to count, so any number is
  // accepted.
  if (ls < shown || m_gs.isEmpty()) {
    m_grid.setFrozenColumns(ls);
  } else {
    ShowBox(QStringLiteral("显示列不能少于%1！").arg(ls + 1), QStringLiteral("提示："),
            MsgIcon::Warning);
    return false;
  }
  // Asked silently: a user without the right can still leave, but widths and visibility stay as
  // they were.
  if (hasRight(false)) {
    DataSet* ds = m_grid.dataSet();
    for (int r = 0; r < m_gs.recordCount() && r < m_grid.columnCount(); ++r) {
      GridColumn& c = m_grid.column(r);
      const int w = m_gs.valueAt(r, fWidth).toInt();
      // Zero, or a text that is no number, keeps the present width.
      if (w > 0) c.width = w;
      c.visible = m_gs.valueAt(r, fShow).toString() == QLatin1String("T");
      // Whatever a stored row says, cost columns stay hidden without the cost right.
      if (Pub_HideCost && bracketed(kCostColumns + m_extra, c.field)) c.visible = false;
      // The data set's field carries its own visible flag, which is kept equal to the column's.
      if (ds && ds->fieldIndex(c.field) >= 0) ds->field(c.field).visible = c.visible;
    }
  }
  // Comes last, once titles, widths and visibility are all set in the column definitions.
  m_grid.applyColumns();
  return true;
}

}  // namespace jxc
