#pragma once
// List and date controls filled from the data module's routines (core/app/DataModuleUtils.h).
#include <QString>

class QComboBox;
class QDateEdit;

namespace jxc {

// Fills the box with PeriodItems, selects the first and shows 20 rows in the drop-down.
void FillPeriodList(QComboBox* box);
// Sets the two date pickers from the period of Pub_Today; a text that is no period leaves
// them as they are.
void PeriodToDates(const QString& period, QDateEdit* from, QDateEdit* to);
// Fills the box with DistinctItems(Source). Throws DbError (the box then stays as it was).
void FillDistinctItems(const QString& source, QComboBox* box);

}  // namespace jxc
