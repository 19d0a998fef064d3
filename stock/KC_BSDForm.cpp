/*
 * Builds the loss window on a base class shared with the overage window. The base adapts the
 * frame's columns and limits its commands, and leaves one choice, whether the dates can be typed,
 * to datesEditable(). The loss window answers it from Pub_ALLOW_FKC and adds a reason column with
 * its own picker.
 */
#include "stock/KC_BSDForm.h"

#include "core/app/DMForm.h"
#include "core/base/LoginState.h"
#include "core/ui/DataGrid.h"
#include "core/ui/HotKeys.h"

namespace jxc {

// ---- Shared ----

QList<GridColumn> AdjustingDocForm::gridColumns() const {
  QList<GridColumn> cols = StockDocForm::gridColumns();
  const bool dates = datesEditable();
  for (GridColumn& c : cols) {
    if (c.field == QLatin1String("PH")) c.editor = ColumnEditor::Ellipsis;
    if (c.field == QLatin1String("BZQZ") || c.field == QLatin1String("SCRQ")) {
      c.readOnly = !dates;
      c.titleColor = dates ? kEditableTitleColor : QColor();
    }
  }
  return cols;
}

bool AdjustingDocForm::acceptsCommand(int command) const {
  switch (command) {
    case hk::FocusDocNo:
    case hk::PrintFormatSetup:
    case hk::PriorDocument:
    case hk::NextDocument:
    case hk::GoodsPicture:
    case hk::SearchGoods:
    case hk::FocusDate:
    case hk::FocusWarehouse:
    case hk::FocusHandler:
    case hk::FocusCodeEntry:
    case hk::FocusMemo:
    case hk::FocusGrid:
    case hk::ChooseGoods:
    case hk::ChooseBatch:
    case hk::DeleteLine:
    case hk::Audit:
    case hk::Unaudit:
      return true;
    // Commands not listed above are refused, so a new hot key must be added there to work in both
    // windows.
    default:
      return false;
  }
}

// ---- Loss ----

TFormKC_BSD::TFormKC_BSD(QWidget* parent)
    : AdjustingDocForm(std::make_unique<LossDocument>(DM().MainConnection), parent) {
  setObjectName(QStringLiteral("FormKC_BSD"));
  // Runs in this constructor because during the base class's constructor the virtual methods would
  // not yet resolve to this class.
  finishSetup();
}

void TFormKC_BSD::ellipsisClicked(const QString& field) {
  if (field == QLatin1String("BSYY"))
    loss().chooseReason();
  else
    AdjustingDocForm::ellipsisClicked(field);
}

bool TFormKC_BSD::datesEditable() const { return Pub_ALLOW_FKC; }

QList<GridColumn> TFormKC_BSD::gridColumns() const {
  QList<GridColumn> cols = AdjustingDocForm::gridColumns();
  GridColumn reason = column("BSYY", "报损原因", 120, true);
  reason.editor = ColumnEditor::Ellipsis;
  cols << reason;
  return cols;
}

}  // namespace jxc
