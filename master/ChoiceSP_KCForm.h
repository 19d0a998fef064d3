#pragma once
// The goods picker with stock "<<商品资料>>选择": the enabled goods of a category with
// their stock in the document's warehouse, page by page, read-only; a document that takes
// goods out of the warehouse takes the chosen codes.
//
//   QStringList list{warehouse, priceColumn, docKind, "0"};   // "0": single choice
//   std::unique_ptr<TFormChoiceSP_KC> dlg(TFormChoiceSP_KC::CreateWithParams(owner, list));
//   if (dlg->exec() == QDialog::Accepted) { ... list holds the codes ... }
#include <QDialog>
#include <memory>

#include "master/StockGoodsPicker.h"

class QAction;
class QComboBox;
class QKeyEvent;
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

class TFormChoiceSP_KC : public QDialog {
  Q_OBJECT

 public:
  static TFormChoiceSP_KC* CreateWithParams(QWidget* owner, QStringList& list);
  ~TFormChoiceSP_KC() override;

  StockGoodsPicker& logic() { return *m_logic; }
  QString extraHiddenColumns() const { return m_extraHidden; }

  QComboBox* ComboBox_Filter;
  QLineEdit* Edit_Filter;
  QPushButton* btSelectAll;
  QPushButton* btUnselectAll;
  TNavigatorBar* DBNavigator1;
  QPushButton* tbChoose;
  QPushButton* tbColumns;
  QPushButton* tbHelp;
  QPushButton* tbExit;
  QTreeWidget* TreeView1;
  DataGrid* DBGrid1;
  TPagingFooter* Panel_Page;
  QMenu* PopupMenu1;
  QAction* N_CGJL;
  QAction* N_XSJL;
  QAction* N_KCFB;

  void loadList(int page = 1);

 public slots:
  void tbChooseClick();
  void tbColumnsClick();
  void tbHelpClick();
  void done(int r) override;

 private:
  TFormChoiceSP_KC(QWidget* owner, QStringList& list);
  bool onKey(QWidget* receiver, QKeyEvent* key);
  void treeChanged(QTreeWidgetItem* node);
  void hideMarkInSingleChoice();

  QStringList& m_list;
  std::unique_ptr<StockGoodsPicker> m_logic;
  QString m_extraHidden;
  PickerKeyFilter* m_keys = nullptr;
};

}  // namespace jxc
