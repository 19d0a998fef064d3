#pragma once
// "会员卡清单": every card with its member, paged by card number, filtered by a field and
// by the members window's condition; deletes cards (written by the save), writes the
// current card, exports and prints the list. The rules live in MemberCardList.
#include <QDialog>
#include <memory>

#include "sales/MemberCards.h"

class QAction;
class QComboBox;
class QLineEdit;
class QToolBar;

namespace jxc {

class DataGrid;
class TNavigatorBar;
class TPagingFooter;

class TFormHY_Card_List : public QDialog {
  Q_OBJECT

 public:
  TFormHY_Card_List(QWidget* owner, const QString& condition);
  ~TFormHY_Card_List() override;

  MemberCardList& cards() { return *m_list; }
  void ShowCardInfo();

  QToolBar* ToolBar1;
  QAction* tbSave;
  QAction* tbWrite;
  QAction* tbExcel;
  QAction* tbPrint;
  QAction* tbBL;
  QAction* tbExit;
  QComboBox* ComboBox_FilterItems;
  QLineEdit* Edit_FilterContent;
  DataGrid* DBGridEh1;
  TNavigatorBar* Navigator;
  TPagingFooter* Footer;

 protected:
  void done(int r) override;

 private:
  std::unique_ptr<MemberCardList> m_list;
};

}  // namespace jxc
