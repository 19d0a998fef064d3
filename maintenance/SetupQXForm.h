/*
 * Declares the rights window, with its widgets and main actions public and the edited state
 * private. The private methods move ticks between the lists and the grids, while the public ones
 * react to the controls.
 */
#pragma once
// "操作权限设置": the four rights texts of an employee or a permission group (rules in
// maintenance/RightsSetup.h). A working window with a tab.
#include <QWidget>

#include "maintenance/RightsSetup.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace jxc {

class TMyTreeView;

class TFormSetupQX : public QWidget {
  Q_OBJECT

 public:
  explicit TFormSetupQX(QWidget* parent = nullptr);
  ~TFormSetupQX() override;

  QListWidget* tv = nullptr;
  QRadioButton* RB_YG = nullptr;   // 设置员工权限
  QRadioButton* RB_QXZ = nullptr;  // 设置权限组权限
  QTabWidget* PageControl1 = nullptr;
  TMyTreeView* MyTreeView1 = nullptr;
  QTableWidget* DBGridEh_DJ = nullptr;
  QTableWidget* DBGridEh_CK = nullptr;
  QTableWidget* DBGridEh_QT = nullptr;
  QLabel* Label_QXZ = nullptr;
  QComboBox* DBLookupComboboxEh_QXZ = nullptr;
  QPushButton* btUpdate = nullptr;
  QPushButton* btSelectALL = nullptr;
  QPushButton* btUnSelect = nullptr;
  QToolButton* tbSave = nullptr;
  QToolButton* tbQXZ = nullptr;
  QToolButton* tbExit = nullptr;

  void RadioGroup1Click();
  void tvChange();
  void ShowQX();
  void tbSaveClick();
  void btUpdateClick();
  void selectAll(bool on);

 protected:
  void closeEvent(QCloseEvent* ev) override;

 private:
  RightsOwner mode() const;
  void fillGroups();
  void groupChosen();
  void showGrids();
  void readGrids();
  // Code of the entry being edited, an employee or a group depending on mode(); empty while none
  // is chosen.
  QString m_code;
  RightsTexts m_texts;
  // Grid rows are matched to these three lists by position, so their order must not change between
  // showGrids and readGrids.
  QList<DocKindRights> m_kinds;
  QList<CodeChoice> m_warehouses;
  QList<CodeChoice> m_other;
  // True while code, not the user, sets ticks in the document grid.
  bool m_filling = false;
};

}  // namespace jxc
