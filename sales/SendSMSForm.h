#pragma once
// "短信群发": recipients picked by group (suppliers, VIP members, ordinary customers, member
// levels, birthdays ahead, cards past their validity) from pages of partners or cards,
// their mobile numbers collected in a number list, one content sent to all of them through
// the SMS gateway, optionally at a set time. Sending never blocks the window: each batch's
// result is listed as it arrives and the send button waits until the last one. The rules
// live in BulkSms.
#include <QWidget>
#include <memory>

#include "sales/BulkSms.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace jxc {

class DataGrid;
class PickerKeyFilter;
class SmsSender;
class TPagingFooter;

class TFormSendSMS : public QWidget {
  Q_OBJECT

 public:
  explicit TFormSendSMS(QWidget* parent = nullptr);
  ~TFormSendSMS() override;

  BulkSms& bulk() { return *m_bulk; }
  SmsSender& sender() { return *m_sender; }

  QToolBar* ToolBar1;
  QAction* tbSet;
  QAction* tbSent;
  QAction* tbBalance;
  QAction* tbPassword;
  QAction* tbExit;
  QTreeWidget* TreeView1;
  QLabel* Label_Title;
  DataGrid* DBGridEh1;
  QComboBox* ComboBox_FilterItems;
  QLineEdit* Edit_FilterContent;
  QComboBox* ComboBox_Equal;
  QLineEdit* Edit_Equal;
  QComboBox* ComboBox_Greater;
  QLineEdit* Edit_Greater;
  QComboBox* ComboBox_Less;
  QLineEdit* Edit_Less;
  QPushButton* btHZ;
  QPushButton* btSelectAll;
  QPushButton* btSelectNone;
  QPushButton* btAddPhones;
  TPagingFooter* Footer;
  QGroupBox* GroupBox_Numbers;
  QListWidget* ListBox_Numbers;
  QLineEdit* Edit_Number;
  QPushButton* btAdd;
  QPushButton* btDelete;
  QPushButton* btClear;
  QPlainTextEdit* Memo_Content;
  QPushButton* btSend;
  QPushButton* btChoosePhrase;
  QPushButton* btSavePhrase;
  QPushButton* btClearContent;
  QPushButton* btCheckContent;
  QCheckBox* CheckBox_Timed;
  QDateEdit* DateEdit_Send;
  QTimeEdit* TimeEdit_Send;
  QPlainTextEdit* Memo_Result;  // the answers of the send in progress

  // A tree node chosen (also the tree's selection).
  void chooseNode(QTreeWidgetItem* node);
  void btHZClick();
  void btAddPhonesClick();
  void btAddClick();
  void btSendClick();
  void btSavePhraseClick();
  void btChoosePhraseClick();
  void insertCompanyText(int which);

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void buildTree();
  void showRows(int page);
  void showGrid();
  void updateTitle();
  void updateCaption();
  QTreeWidgetItem* m_node = nullptr;
  std::unique_ptr<BulkSms> m_bulk;
  std::unique_ptr<SmsSender> m_sender;
  std::unique_ptr<PickerKeyFilter> m_keys;
  bool m_closed = false;
};

}  // namespace jxc
