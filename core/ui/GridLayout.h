#pragma once
// Per-user grid layouts (GG_TB_GS columns, GG_TB_LS frozen count) and the way to the
// column set-up dialog "表栏设置" (TFormSetDisplayStyle).
#include <QString>

#include "core/db/DataSet.h"

class QWidget;

namespace jxc {

class DataGrid;

// The cost columns hidden from users who may not see costs, in bracketed form.
inline const QString kCostColumns = QStringLiteral("[JJ][CBJJ][KCJE][XSCB][XSML][XSMLL]");
// Those locked in the set-up dialog ("GZJ" is locked there, "XSMLL" is not).
inline const QString kLockedCostColumns = QStringLiteral("[JJ][GZJ][CBJJ][KCJE][XSCB][XSML]");

// Applies number formats, the user's stored layout for LayoutKey (titles, widths,
// visibility, frozen columns) and the cost rule; an empty key applies only formats and the
// cost rule. ExtraHidden: further bracketed names hidden without the cost right.
void ApplyGridLayout(DataGrid& grid, const QString& layoutKey, const QString& extraHidden);
// Opens TFormSetDisplayStyle modally for the grid.
void ShowColumnSetup(DataGrid& grid, const QString& layoutKey, const QString& extraHidden,
                     QWidget* parent = nullptr);

}  // namespace jxc
