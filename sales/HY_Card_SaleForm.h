#pragma once
// "发放会员卡": one member's record and cards, edited together and saved in one
// transaction; writes the current card through the card reader and prints the member
// with its cards. The rules live in MemberCardIssue.
#include <QDialog>
#include <memory>

#include "sales/MemberCards.h"

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolBar;

namespace jxc {

class DataGrid;
class TNavigatorBar;

class TFormHY_Card_Sale : public QDialog {
  Q_OBJECT

 public:
  // DWBM: the member code, or empty for a new member.
  TFormHY_Card_Sale(QWidget* owner, const QString& DWBM);
  ~TFormHY_Card_Sale() override;

  MemberCardIssue& issue() { return *m_issue; }
  void ShowWldwInfo(const QString& code);
  // False when not saved (its message shown).
  bool Save(bool silent);
  void GetPrintFormat();

  QToolBar* ToolBar1;
  QAction* tbSave;
  QAction* tbWrite;
  QAction* tbPrint;
  QAction* tbFormat;
  QAction* tbExit;
  QLineEdit* Edit_BM;
  QPushButton* btChoice;
  QComboBox* ComboBox_HYJB;
  QComboBox* ComboBox_SYJG;
  QComboBox* ComboBox_XB;
  DataGrid* DBGridEh1;
  TNavigatorBar* Navigator;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void showMember();
  void takeEdits();
  bool canClose();
  std::unique_ptr<MemberCardIssue> m_issue;
  QList<QPair<QString, QLineEdit*>> m_edits;  // field, box
  QString m_printFile;
  bool m_preview = false;
  bool m_closing = false;
};

}  // namespace jxc
