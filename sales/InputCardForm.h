#pragma once
// "会员卡号输入": reads a member card through the card reader or takes a typed or swiped
// number, checks it, shows the member and its points, and hands back the member code and
// the card number. Also changes or clears the card's password. Its rules live in
// MemberCardEntry.
#include <QDialog>
#include <memory>

#include "sales/MemberCardEntry.h"

class QLineEdit;
class QPushButton;

namespace jxc {

class PickerKeyFilter;

class TFormInputCard : public QDialog {
  Q_OBJECT

 public:
  explicit TFormInputCard(QWidget* parent = nullptr);
  ~TFormInputCard() override;

  // After OK: the member found (empty when none) and the card number.
  QString ResultMemberCode() const { return m_entry.resultMemberCode; }
  QString ResultCardNo() const { return m_entry.resultCardNo; }
  MemberCardEntry& entry() { return m_entry; }

  QLineEdit* Edit_Card;
  QLineEdit* Edit_HYBM;
  QLineEdit* Edit_HYMC;
  QLineEdit* Edit_LJJF;
  QLineEdit* Edit_DXJF;
  QLineEdit* Edit_SYJF;
  QLineEdit* Edit_OldMM;
  QLineEdit* Edit_NewMM;
  QLineEdit* Edit_VerifyMM;
  QPushButton* btOK;
  QPushButton* btExit;
  QPushButton* btRead;
  QPushButton* btDF;
  QPushButton* btFK;
  QPushButton* btChangeMM;
  QPushButton* btClearMM;

  // "读卡[&R]".
  void readCard();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void showEntry();
  void focusOn(MemberCardEntry::Focus f);
  void leaveCardBox();
  MemberCardEntry m_entry;
  std::unique_ptr<PickerKeyFilter> m_keys;
  bool m_shown = false;
};

// Fills Pickers().inputMemberCard with this dialog.
void RegisterInputMemberCard();

}  // namespace jxc
