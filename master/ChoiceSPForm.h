#pragma once
// The goods picker "<<商品资料>>选择": the enabled goods of a category page by page, with
// a filter, ticks kept across pages, and the goods rows editable in place (a missing goods
// is added on the spot). A document takes the chosen codes.
//
//   QStringList list;                       // empty: multi choice; "", "0": single
//   std::unique_ptr<TFormChoiceSP> dlg(TFormChoiceSP::CreateWithParams(owner, list));
//   if (dlg->exec() == QDialog::Accepted) { ... list holds the codes ... }
#include <memory>

#include "core/ui/DialogParts.h"
#include "master/GoodsPicker.h"

class QAction;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace jxc {

class DataGrid;
class TNavigatorBar;
class TPagingFooter;
class PickerKeyFilter;

class TFormChoiceSP : public LeaveCheckedDialog {
  Q_OBJECT

 public:
  // List: item 0 the mode text, item 1 the choice text; cleared here, filled on OK.
  static TFormChoiceSP* CreateWithParams(QWidget* owner, QStringList& list);
  ~TFormChoiceSP() override;

  GoodsPicker& logic() { return *m_logic; }

  QComboBox* ComboBox_Filter;
  QLineEdit* Edit_Filter;
  QPushButton* btSelectAll;
  QPushButton* btUnselectAll;
  QPushButton* btCopyRow;
  QPushButton* btPasteRow;
  TNavigatorBar* DBNavigator1;
  QPushButton* tbSave;
  QPushButton* tbChoose;
  QPushButton* tbJP;
  QPushButton* tbColumns;
  QPushButton* tbHelp;
  QPushButton* tbExit;
  QTreeWidget* TreeView1;
  DataGrid* DBGrid1;
  TPagingFooter* Panel_Page;
  QLabel* Label_CB;
  QCheckBox* CheckBox_DblClick;
  QMenu* PopupMenu1;
  QAction* N_CGJL;
  QAction* N_XSJL;
  QAction* N_KCFB;

  // Loads Page of the selected category (the question about pending changes first);
  // false when the list stayed as it was.
  bool loadList(int page = 1);

 public slots:
  void tbSaveClick();
  void tbChooseClick();
  void tbJPClick();
  void tbColumnsClick();
  void tbHelpClick();

 protected:
  bool mayLeave() override;

 private:
  TFormChoiceSP(QWidget* owner, QStringList& list);
  bool onKey(QWidget* receiver, QKeyEvent* key);
  void treeChanged(QTreeWidgetItem* node);
  void showPopup(const QPoint& at);
  void hideMarkInSingleChoice();
  void showPages();

  QStringList& m_list;
  QTreeWidgetItem* m_shownNode = nullptr;  // the category the list shows
  std::unique_ptr<GoodsPicker> m_logic;
  PickerKeyFilter* m_keys = nullptr;
};

}  // namespace jxc
