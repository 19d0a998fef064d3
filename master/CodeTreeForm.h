#pragma once
// The window of a code tree (goods categories, warehouses): the tree on the left, the
// children of the selected node in a grid on the right with a note beside it.
#include <memory>

#include "master/MasterLists.h"
#include "master/MasterWindowParts.h"

class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace jxc {

class TCodeTreeForm : public TMasterWindow {
  Q_OBJECT

 public:
  CodeTreeList& logic() { return *m_logic; }

  QTreeWidget* tv_lb;
  DataGrid* DBGrid1;
  TNavigatorBar* DBNavigator1;
  QPlainTextEdit* Memo1;
  QPushButton* tbSave;
  QPushButton* tbDC;
  QPushButton* tbPrint;
  QPushButton* tbExit;

  // The depth of a node (the root 0).
  static int NodeDepth(const QTreeWidgetItem* node);

 public slots:
  bool tbSaveClick();
  void tbDCClick();
  void tbPrintClick();
  void tv_lbChange(QTreeWidgetItem* current, QTreeWidgetItem* previous);
  void tv_lbClick(QTreeWidgetItem* node);

 protected:
  TCodeTreeForm(const char* objectName, const char* caption, const char* rootText,
                std::unique_ptr<CodeTreeList> logic, const QList<GridColumn>& columns,
                const QStringList& memo);
  bool hasPendingChanges() const override { return m_logic->hasPendingChanges(); }
  void closing() override;

 private:
  std::unique_ptr<CodeTreeList> m_logic;
  QString m_rootText;
  bool m_reverting = false;
};

}  // namespace jxc
