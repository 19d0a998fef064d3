#pragma once
// Per-user grid layouts (GG_TB_GS columns, GG_TB_LS frozen count) and the column set-up
// dialog "表栏设置".
#include <QString>

#include "core/db/DataSet.h"
#include "core/ui/DialogParts.h"

class QLineEdit;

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

class TFormSetDisplayStyle : public LeaveCheckedDialog {
  Q_OBJECT

 public:
  TFormSetDisplayStyle(DataGrid& grid, const QString& layoutKey, const QString& extraHidden,
                       QWidget* parent = nullptr);

  DataGrid* layoutGrid() const { return m_view; }
  DataSet& columns() { return m_gs; }
  DataSet& frozen() { return m_ls; }
  QLineEdit* frozenEdit() const { return m_lsEdit; }
  bool save();   // 保存[&S]
  void clear();  // 清空[&D]

 protected:
  // Esc and the close button: asks (or checks) before leaving.
  bool mayLeave() override;

 private:
  bool hasRight(bool withMessage);
  bool lockedRow() const;

  DataGrid& m_grid;
  QString m_key;
  QString m_extra;
  Database* m_db;
  DataSet m_gs;
  DataSet m_ls;
  DataGrid* m_view;
  QLineEdit* m_lsEdit;
  bool m_granted = false;
  bool m_filling = false;
};

}  // namespace jxc
