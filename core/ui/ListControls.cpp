/*
 * Fills combo boxes and date pickers with periods and distinct values from the data module,
 * skipping controls that are null.
 */
#include "core/ui/ListControls.h"

#include <QComboBox>
#include <QDateEdit>

#include "core/app/DataModuleUtils.h"
#include "core/base/LoginState.h"

namespace jxc {

void FillPeriodList(QComboBox* box) {
  if (!box) return;
  box->clear();
  box->addItems(PeriodItems());
  box->setCurrentIndex(0);
  box->setMaxVisibleItems(20);
}

void PeriodToDates(const QString& period, QDateEdit* from, QDateEdit* to) {
  QDate f, e;
  if (!PeriodBounds(period, Pub_Today, &f, &e)) return;
  if (from) from->setDate(f);
  if (to) to->setDate(e);
}

void FillDistinctItems(const QString& source, QComboBox* box) {
  // Read before the box is cleared, so a failed read cannot leave it empty.
  const QStringList items = DistinctItems(source);
  if (!box) return;
  box->clear();
  box->addItems(items);
}

}  // namespace jxc
