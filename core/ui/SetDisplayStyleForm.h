#pragma once
// The column set-up dialog "表栏设置" of a grid: titles, widths, visibility and the frozen
// count of the user's stored layout (GG_TB_GS, GG_TB_LS).
#include <QString>

#include "core/db/DataSet.h"
#include "core/ui/DialogParts.h"

class QLineEdit;

namespace jxc {

class DataGrid;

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
