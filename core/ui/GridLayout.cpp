/*
 * Brings a grid's columns and their dataset fields into the state one user should see, and opens
 * the dialog that edits that state. ApplyGridLayout first reads the settings it needs, then makes
 * one pass over the columns in which each later step overrides the earlier one: format, stored
 * row, cost rule. A single applyColumns call ends the pass. A DbError from its reads goes to the
 * caller, while ShowColumnSetup turns one from building the dialog into a message.
 */
#include "core/ui/GridLayout.h"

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
#include "core/ui/GridServices.h"
#include "core/ui/ScreenFit.h"
#include "core/ui/SetDisplayStyleForm.h"

namespace jxc {

namespace {

// The brackets make this a whole-name test: JJ is looked for as [JJ], so an entry [CBJJ] alone
// does not match it.
bool bracketed(const QString& list, const QString& name) {
  return !name.isEmpty() &&
         list.contains(QLatin1Char('[') + name + QLatin1Char(']'), Qt::CaseInsensitive);
}

}  // namespace

void ApplyGridLayout(DataGrid& grid, const QString& layoutKey, const QString& extraHidden) {
  DataSet* ds = grid.dataSet();
  Database* db = ds ? ds->database() : nullptr;
  QueryResult xs;
  QHash<int, QVariantList> stored;
  QueryResult gs;
  if (db) {
    xs = db->query(QStringLiteral("select * from GG_TB_XS"));
    if (!layoutKey.isEmpty()) {
      const QVariant ls =
          db->scalar(QStringLiteral("select LS from GG_TB_LS where CZYBM=? and BBName=?"),
                     {Pub_CZYBM, layoutKey});
      // At least one column must stay unfrozen: with 5 columns, 1 to 4 are accepted and any other
      // count leaves the grid's own.
      if (ls.isValid() && ls.toInt() > 0 && ls.toInt() < grid.columnCount())
        grid.setFrozenColumns(ls.toInt());
      gs =
          db->query(QStringLiteral("select * from GG_TB_GS where CZYBM=? and BBName=? order by XH"),
                    {Pub_CZYBM, layoutKey});
      const int xh = gs.columnIndex(QStringLiteral("XH"));
      // XH is matched with the column index below; of two rows with the same XH the later one
      // wins.
      for (const QVariantList& r : gs.rows) stored.insert(r.value(xh).toInt(), r);
    }
  }
  const int cWidth = gs.columnIndex(QStringLiteral("DisplayWidth"));
  const int cShow = gs.columnIndex(QStringLiteral("AllowDisplay"));
  const int cTitle = gs.columnIndex(QStringLiteral("DisplayName_New"));
  const QString hidden = kCostColumns + extraHidden;
  for (int i = 0; i < grid.columnCount(); ++i) {
    GridColumn& c = grid.column(i);
    Field* f = ds && ds->fieldIndex(c.field) >= 0 ? &ds->field(c.field) : nullptr;
    if (f && f->kind == FieldKind::Number) {
      // Without a database xs has no rows, which gives 0.00.
      ApplyDecimalFormat(*f, xs);
    } else if (f && f->kind == FieldKind::DateTime && f->size == 10) {
      f->displayFormat = QStringLiteral("yyyy-mm-dd");
    }
    bool v = c.visible;
    if (!layoutKey.isEmpty() && stored.contains(i)) {
      const QVariantList& r = stored[i];
      if (r.value(cWidth).toInt() > 0) c.width = r.value(cWidth).toInt();
      // Anything but T, a null included, hides the column.
      v = r.value(cShow).toString().compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
      const QString title = r.value(cTitle).toString();
      if (!title.isEmpty()) c.title = title;
    }
    // Must follow the stored row, or a stored T would bring a cost column back.
    if (Pub_HideCost && bracketed(hidden, c.field)) v = false;
    c.visible = v;
    if (f) f->visible = v;
  }
  grid.applyColumns();
}

void ShowColumnSetup(DataGrid& grid, const QString& layoutKey, const QString& extraHidden,
                     QWidget* parent) {
  // The dialog reads the stored layout as it is built: a failed read is told, not shown.
  std::unique_ptr<TFormSetDisplayStyle> dlg;
  try {
    dlg = std::make_unique<TFormSetDisplayStyle>(grid, layoutKey, extraHidden, parent);
  } catch (const DbError& e) {
    ShowBox(e.text(), QStringLiteral("提示："), MsgIcon::Warning);
    return;
  }
  // Runs outside the try, so a DbError thrown by the running dialog is not caught here.
  dlg->exec();
}

}  // namespace jxc
