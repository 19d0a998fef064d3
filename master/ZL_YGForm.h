#pragma once
// The employees window "员工资料": every employee in one grid, login names from the names'
// pinyin initials, the default warehouse chosen by name, and the rights window at hand.
#include <memory>

#include "master/EmployeeList.h"
#include "master/MasterWindowParts.h"

class QPlainTextEdit;
class QPushButton;

namespace jxc {

class TFormZL_YG : public TMasterWindow {
  Q_OBJECT

 public:
  TFormZL_YG();

  EmployeeList& logic() { return *m_logic; }

  DataGrid* DBGrid1;
  TNavigatorBar* DBNavigator1;
  QPlainTextEdit* Memo1;
  QPushButton* tbSave;
  QPushButton* tbDC;
  QPushButton* tbPrint;
  QPushButton* tbQX;
  QPushButton* tbSZBL;
  QPushButton* tbExit;

 public slots:
  bool tbSaveClick();
  void tbDCClick();
  void tbPrintClick();
  void tbQXClick();
  void tbSZBLClick();

 protected:
  bool hasPendingChanges() const override { return m_logic->hasPendingChanges(); }
  void closing() override;

 private:
  QList<GridColumn> columns() const;
  std::unique_ptr<EmployeeList> m_logic;
};

}  // namespace jxc
