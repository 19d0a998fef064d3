#pragma once
// "VIP会员管理": the VIP members (BM_WLDW rows with DWLX 2) in pages, filtered by a field,
// by birthdays ahead and by the query-condition dialog, edited in the grid and saved in
// one transaction; opens the card issue and the card list. The back office shows it as a
// working window with its tab; the counter shows the same window in a maximised modal
// dialog (RunMembersDialog), which keeps only its page size and birthday days.
// The rules live in MemberList.
#include <QWidget>
#include <memory>

#include "sales/MemberList.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolBar;

namespace jxc {

class DataGrid;
class PickerKeyFilter;
class TNavigatorBar;
class TPagingFooter;

class TFormHY : public QWidget {
  Q_OBJECT

 public:
  enum class Place { Mdi, Counter };
  explicit TFormHY(Place place = Place::Mdi, QWidget* parent = nullptr);
  ~TFormHY() override;

  MemberList& list() { return *m_list; }
  Place place() const { return m_place; }

  QToolBar* ToolBar1;
  QAction* tbSave;
  QAction* tbImport;
  QAction* tbExcel;
  QAction* tbPrint;
  QAction* tbBL;
  QAction* tbTJ;
  QAction* tbHZ;
  QAction* tbCard_Sale;
  QAction* tbDF;
  QAction* tbCard_List;
  QAction* tbExit;
  QComboBox* ComboBox_FilterItems;
  QLineEdit* Edit_FilterContent;
  QCheckBox* CheckBox1;
  QLineEdit* Edit_Birthdy_Alert_Dates;
  QCheckBox* CheckBox2;
  DataGrid* DBGridEh1;
  TNavigatorBar* Navigator;
  TPagingFooter* Footer;

  // "汇总[&H]" and every re-query.
  void tbHZClick();
  void tbSaveClick();
  // True when the window may close (asks about unsaved edits); then stores its settings.
  bool canClose();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void buildColumns();
  void showPage();
  void fromPage(int page);
  Place m_place;
  std::unique_ptr<MemberList> m_list;
  std::unique_ptr<PickerKeyFilter> m_keys;
  bool m_closed = false;
};

// The counter's members window: the same window in a maximised modal dialog
// ("FormHY_POS"), no MDI place and no tab. Returns the dialog's result.
int RunMembersDialog(QWidget* owner);

}  // namespace jxc
