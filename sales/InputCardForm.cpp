/*
 * Shows the state of a MemberCardEntry and passes card numbers, reader input and password changes
 * to it. Each action follows one pattern: call m_entry, redraw with showEntry where the entry may
 * have changed, then move the focus to where the entry asks. The first time the dialog appears it
 * tries the card reader by itself. RegisterInputMemberCard installs the dialog as a picker, so
 * other windows can ask for a member without knowing this class.
 */
#include "sales/InputCardForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/app/Pickers.h"
#include "core/app/Rights.h"
#include "core/ui/HotKeys.h"
#include "core/ui/WindowServices.h"
#include "master/PickerParts.h"
#include "sales/CardHelper.h"
#include "sales/HY_Card_SaleForm.h"
#include "sales/HY_DFDForm.h"

namespace jxc {

namespace {

QLineEdit* Box(QWidget* parent, const char* name, bool readOnly) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(readOnly);
  return e;
}

QLineEdit* PasswordBox(QWidget* parent, const char* name) {
  QLineEdit* e = Box(parent, name, false);
  e->setEchoMode(QLineEdit::Password);
  e->setMaxLength(20);
  return e;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  // In a QDialog push buttons are auto-default, and Enter in a text box would press one. Swiped or
  // typed numbers often end with Enter, so this is switched off.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

TFormInputCard::TFormInputCard(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormInputCard"));
  setWindowTitle(QStringLiteral("会员卡号输入"));
  Edit_Card = Box(this, "Edit_Card", false);
  Edit_Card->setMaxLength(20);
  Edit_HYBM = Box(this, "Edit_HYBM", true);
  Edit_HYMC = Box(this, "Edit_HYMC", true);
  Edit_LJJF = Box(this, "Edit_LJJF", true);
  Edit_DXJF = Box(this, "Edit_DXJF", true);
  Edit_SYJF = Box(this, "Edit_SYJF", true);
  Edit_OldMM = PasswordBox(this, "Edit_OldMM");
  Edit_NewMM = PasswordBox(this, "Edit_NewMM");
  Edit_VerifyMM = PasswordBox(this, "Edit_VerifyMM");
  btOK = Button(this, "btOK", QStringLiteral("确定[&O]"));
  btExit = Button(this, "btExit", QStringLiteral("退出[&E]"));
  btRead = Button(this, "btRead", QStringLiteral("读卡[&R]"));
  btDF = Button(this, "btDF", QStringLiteral("兑分[&D]"));
  btFK = Button(this, "btFK", QStringLiteral("发卡[&F]"));
  btChangeMM = Button(this, "btChangeMM", QStringLiteral("修改密码[&X]"));
  btClearMM = Button(this, "btClearMM", QStringLiteral("清空密码[&Q]"));
  // The points redemption window is not part of this program yet.

  auto* grid = new QGridLayout;
  // The order of this table is the order on screen; r counts the rows, and is set back to 0 for
  // the password group.
  const std::pair<const char*, QLineEdit*> rows[] = {
      {"会员卡号：", Edit_Card}, {"会员编码：", Edit_HYBM}, {"会员名称：", Edit_HYMC},
      {"累计积分：", Edit_LJJF}, {"兑现积分：", Edit_DXJF}, {"剩余积分：", Edit_SYJF}};
  int r = 0;
  for (const auto& [caption, edit] : rows) {
    grid->addWidget(new QLabel(QString::fromUtf8(caption), this), r, 0);
    grid->addWidget(edit, r++, 1);
  }
  auto* group = new QGroupBox(QStringLiteral("修改会员卡密码"), this);
  group->setObjectName(QStringLiteral("GroupBox_MM"));
  auto* pg = new QGridLayout(group);
  const std::pair<const char*, QLineEdit*> pw[] = {{"原 密 码(&O)：", Edit_OldMM},
                                                   {"新 密 码(&M)：", Edit_NewMM},
                                                   {"验证密码(&V)：", Edit_VerifyMM}};
  r = 0;
  for (const auto& [caption, edit] : pw) {
    auto* l = new QLabel(QString::fromUtf8(caption), group);
    // The buddy makes the letter after & in the caption a shortcut into the box, for example Alt+M
    // for Edit_NewMM.
    l->setBuddy(edit);
    pg->addWidget(l, r, 0);
    pg->addWidget(edit, r++, 1);
  }
  auto* pb = new QHBoxLayout;
  pb->addWidget(btChangeMM);
  pb->addWidget(btClearMM);
  pg->addLayout(pb, r, 0, 1, 2);

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {btRead, btDF, btFK, btOK, btExit}) buttons->addWidget(b);
  auto* main = new QVBoxLayout(this);
  main->addLayout(grid);
  main->addWidget(group);
  main->addLayout(buttons);

  // Each typed character goes to the entry at once, and showEntry then redraws the member fields
  // from whatever the entry holds for the new text.
  connect(Edit_Card, &QLineEdit::textEdited, this, [this](const QString& t) {
    m_entry.cardTextChanged(t);
    showEntry();
  });
  connect(Edit_Card, &QLineEdit::editingFinished, this, [this] { leaveCardBox(); });
  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btExit, &QPushButton::clicked, this, &QDialog::reject);
  connect(btRead, &QPushButton::clicked, this, [this] { readCard(); });
  connect(btDF, &QPushButton::clicked, this, [this] {
    // A true result means the right is refused, as in the other handlers that call it.
    if (CheckOtherRight(this, QStringLiteral("HY_DXJF"))) return;
    RunReported(this, [&] {
      // The member code may be empty; the redemption window then opens a new document without
      // setting a member.
      std::unique_ptr<TFormHY_DFD> dlg(TFormHY_DFD::CreateForMember(this, Edit_HYBM->text()));
      dlg->exec();
      // The points shown are read again after a redemption.
      if (!Edit_HYBM->text().isEmpty()) m_entry.lookUpMember(Edit_HYBM->text());
    });
    // Placed after the reported block, so the boxes are redrawn even when something in it fails.
    showEntry();
  });
  connect(btFK, &QPushButton::clicked, this, [this] {
    if (CheckOtherRight(this, QStringLiteral("HY_FK"))) return;
    RunReported(this, [&] {
      TFormHY_Card_Sale dlg(this, Edit_HYBM->text());
      dlg.exec();
    });
  });
  connect(btChangeMM, &QPushButton::clicked, this, [this] {
    // The entry reports through f which box needs attention. It starts as None, so if nothing is
    // reported the focus stays where it is.
    MemberCardEntry::Focus f = MemberCardEntry::Focus::None;
    RunReported(this, [&] {
      m_entry.changePassword(Edit_OldMM->text(), Edit_NewMM->text(), Edit_VerifyMM->text(), &f);
    });
    focusOn(f);
  });
  connect(btClearMM, &QPushButton::clicked, this, [this] {
    if (CheckOtherRight(this, QStringLiteral("HY_FK"))) return;
    RunReported(this, [&] { m_entry.clearPassword(); });
  });
  // Escape is left to the dialog, which rejects it. Enter on btOK or btExit is not turned into a
  // Tab; on other receivers it goes to EnterAsTab, which gets a local copy of the key code.
  m_keys = std::make_unique<PickerKeyFilter>(this, [this](QWidget* receiver, QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) return false;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      if (receiver == btOK || receiver == btExit) return false;
      int key = e->key();
      return EnterAsTab(this, receiver, &key, 0);
    }
    return false;
  });
  resize(420, 380);
}

TFormInputCard::~TFormInputCard() = default;

// showEvent comes again whenever the dialog is shown anew, so m_shown limits the automatic read to
// the first time. The timer of 0 ms delays the read until the event loop runs, when the dialog is
// already up and can own a message box.
void TFormInputCard::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (m_shown) return;
  m_shown = true;
  if (Edit_Card->text().isEmpty()) Edit_Card->setFocus();
  // Without a reader the read is silent, so it is always tried.
  QTimer::singleShot(0, this, [this] { readCard(); });
}

void TFormInputCard::readCard() {
  MemberCardEntry::Focus f = MemberCardEntry::Focus::None;
  RunReported(this, [&] { f = m_entry.readCard(); });
  showEntry();
  // None leaves the focus alone, so an automatic read that finds nothing does not disturb typing.
  if (f != MemberCardEntry::Focus::None) focusOn(f);
}

// The box text is handed over first because leaveCardBox of the entry works on cardText.
// Afterwards showEntry writes cardText back, so a number changed by the entry appears in the box.
void TFormInputCard::leaveCardBox() {
  m_entry.cardText = Edit_Card->text();
  MemberCardEntry::Focus f = MemberCardEntry::Focus::None;
  RunReported(this, [&] { f = m_entry.leaveCardBox(); });
  showEntry();
  focusOn(f);
}

void TFormInputCard::showEntry() {
  // Writing only on a difference keeps the cursor in place while the user types. setText does not
  // emit textEdited, so this cannot loop back into the handler.
  if (Edit_Card->text() != m_entry.cardText) Edit_Card->setText(m_entry.cardText);
  Edit_HYBM->setText(m_entry.memberCode);
  Edit_HYMC->setText(m_entry.memberName);
  // Points are shown only with a member name. Without one the three boxes are blank, so leftover
  // values in points are not displayed.
  Edit_LJJF->setText(m_entry.memberName.isEmpty() ? QString() : m_entry.points[0]);
  Edit_DXJF->setText(m_entry.memberName.isEmpty() ? QString() : m_entry.points[1]);
  Edit_SYJF->setText(m_entry.memberName.isEmpty() ? QString() : m_entry.points[2]);
}

void TFormInputCard::focusOn(MemberCardEntry::Focus f) {
  switch (f) {
    case MemberCardEntry::Focus::CardBox:
      Edit_Card->setFocus();
      break;
    case MemberCardEntry::Focus::OldPassword:
      Edit_OldMM->setFocus();
      break;
    case MemberCardEntry::Focus::NewPassword:
      Edit_NewMM->setFocus();
      break;
    case MemberCardEntry::Focus::Ok:
      btOK->setFocus();
      break;
    case MemberCardEntry::Focus::None:
      break;
  }
}

// The installed function returns false on cancel and leaves both arguments untouched. After OK it
// fills them, yet still returns false when no member was found, so callers must go by the result
// and not by the card number.
void RegisterInputMemberCard() {
  Pickers().inputMemberCard = [](QString& memberCode, QString& cardNo) {
    TFormInputCard dlg(Pub_MainForm);
    if (dlg.exec() != QDialog::Accepted) return false;
    memberCode = dlg.ResultMemberCode();
    cardNo = dlg.ResultCardNo();
    return !memberCode.isEmpty();
  };
}

}  // namespace jxc
