/*
 * Shows the account-set switch dialog and passes its input to AccountSetSwitch, which does the
 * connecting and the login check. The constructor opens the registry connection and fills the
 * list, and done() closes that connection again. A login click runs the check in place, shows the
 * progress as a percentage and then closes the dialog or keeps it open according to the outcome. A
 * new choice in the list drops the connected state, so the next click connects first.
 */
#include "maintenance/ChangeZTForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/app/WindowSlots.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/settings/ProgramFolder.h"
#include "core/ui/SlotControls.h"

namespace jxc {

TFormChangeZT::TFormChangeZT(QWidget* owner)
    : QDialog(owner), m_logic(DM().ZTConnection, DM().MainConnection) {
  setObjectName(QStringLiteral("FormChangeZT"));
  setWindowTitle(QStringLiteral("账套切换(断网重连)"));
  auto* root = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  ComboBox_ZT = new QComboBox(this);
  ComboBox_ZT->setObjectName(QStringLiteral("ComboBox_ZT"));
  ComboBox_ZT->setEditable(false);
  Edit_LoginName = new QLineEdit(this);
  Edit_LoginName->setObjectName(QStringLiteral("Edit_LoginName"));
  Edit_Password = new QLineEdit(this);
  Edit_Password->setObjectName(QStringLiteral("Edit_Password"));
  Edit_Password->setEchoMode(QLineEdit::Password);
  Edit_Password->setMaxLength(12);
  g->addWidget(new QLabel(QStringLiteral("账套名称："), this), 0, 0);
  g->addWidget(ComboBox_ZT, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("登录名称："), this), 1, 0);
  g->addWidget(Edit_LoginName, 1, 1);
  g->addWidget(new QLabel(QStringLiteral("登录密码："), this), 2, 0);
  g->addWidget(Edit_Password, 2, 1);
  g->setColumnStretch(1, 1);
  root->addLayout(g);
  lbMsg = new QLabel(this);
  lbMsg->setObjectName(QStringLiteral("lbMsg"));
  lbMsg->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  root->addWidget(lbMsg);
  auto* b = new QHBoxLayout();
  btLogin = new QPushButton(QStringLiteral("登录[&L]"), this);
  btLogin->setObjectName(QStringLiteral("btLogin"));
  btExit = new QPushButton(QStringLiteral("退出[&E]"), this);
  btExit->setObjectName(QStringLiteral("btExit"));
  btAccount = new QPushButton(QStringLiteral("账套[&A]"), this);
  btAccount->setObjectName(QStringLiteral("btAccount"));
  for (QPushButton* p : {btLogin, btExit, btAccount}) {
    // With autoDefault on, a focused button would take Enter as a click; without it the key
    // reaches keyPressEvent, which moves the focus on.
    p->setAutoDefault(false);
    b->addWidget(p);
  }
  EnableForSlot(btAccount, WindowSlot::AccountSetManager);
  root->addLayout(b);
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1000);

  connect(btLogin, &QPushButton::clicked, this, &TFormChangeZT::btLoginClick);
  connect(btExit, &QPushButton::clicked, this, &QDialog::reject);
  connect(btAccount, &QPushButton::clicked, this, &TFormChangeZT::btAccountClick);
  connect(Timer1, &QTimer::timeout, this, &TFormChangeZT::Timer1Timer);
  // Fires only when the index really changes; picking the same set again keeps the connection.
  connect(ComboBox_ZT, &QComboBox::currentIndexChanged, this, [this](int) {
    m_logic.ChoiceChanged();
    lbMsg->clear();
  });

  // Filled with the current operator, so reconnecting to the same set needs no typing.
  Edit_LoginName->setText(Pub_DLMC);
  Edit_Password->setText(Pub_Password);
  Database& zt = DM().ZTConnection;
  // Closed first so that the list is read through a freshly opened connection.
  zt.close();
  try {
    zt.openSqlite(ProgramPath(QStringLiteral("data/zt.mdb")), false);
  } catch (const DbError& e) {
    ShowWarning(QStringLiteral("读取账套配置信息失败！原因：") + e.text(), QStringLiteral("提示："),
                this);
  }
  FillList();
  setMinimumWidth(360);
}

TFormChangeZT::~TFormChangeZT() = default;

void TFormChangeZT::FillList() {
  lbMsg->clear();
  // Clearing and refilling the box would otherwise run the choice handler for each index change;
  // m_logic.FillList resets the connected state itself. Without a default row the box stays on its
  // first entry.
  const QSignalBlocker block(ComboBox_ZT);
  ComboBox_ZT->clear();
  QString why;
  if (!m_logic.FillList(&why)) {
    ShowWarning(QStringLiteral("读取账套配置信息失败！原因：") + why, QStringLiteral("提示："),
                this);
    return;
  }
  ComboBox_ZT->addItems(m_logic.names());
  if (m_logic.defaultIndex() >= 0) ComboBox_ZT->setCurrentIndex(m_logic.defaultIndex());
}

// A time-out below 1 counts as 15. Three ticks of 15 show 3 * 100 / 15 = 20%.
void TFormChangeZT::showProgress() {
  const int t = m_logic.connectTimeOut() < 1 ? 15 : m_logic.connectTimeOut();
  lbMsg->setText(QString::number(m_count * 100 / t) + QLatin1Char('%'));
}

void TFormChangeZT::Timer1Timer() {
  const int t = m_logic.connectTimeOut() < 1 ? 15 : m_logic.connectTimeOut();
  // The cap keeps the display from passing 100% when the connect takes longer than its time-out.
  if (m_count < t) ++m_count;
  showProgress();
}

void TFormChangeZT::completeProgress() {
  Timer1->stop();
  // The time-out may have changed during Login, which stores the one of the set just tried; taking
  // it afresh makes count and divisor agree, so 15 of 15 shows 100%.
  m_count = m_logic.connectTimeOut();
  showProgress();
}

void TFormChangeZT::btLoginClick() {
  // Noted before Login, because Login changes the flag and the progress must be finished only if
  // it was started here.
  const bool connecting = !m_logic.choiceConnected();
  if (connecting) {
    m_count = 0;
    lbMsg->setText(QStringLiteral("0%"));
    // Login runs inside this handler, so the label is painted at once and does not wait for the
    // event loop.
    lbMsg->repaint();
    Timer1->start();
  }
  const SwitchOutcome o = m_logic.Login(ComboBox_ZT->currentText(), ComboBox_ZT->currentIndex(),
                                        Edit_LoginName->text(), Edit_Password->text());
  if (connecting) {
    completeProgress();
    if (!m_logic.choiceConnected()) lbMsg->clear();
  }
  switch (o) {
    case SwitchOutcome::Switched:
      accept();
      return;
    case SwitchOutcome::EndProgram:
      reject();
      return;  // the opener ends the program on 1
    case SwitchOutcome::WrongPassword:
      Edit_Password->selectAll();
      Edit_Password->setFocus();
      return;
    case SwitchOutcome::NotConnected:
    case SwitchOutcome::Refused:
      return;
  }
}

// The manager can change the registry, so the list is read again. This also drops the connected
// state, and the next login connects anew.
void TFormChangeZT::btAccountClick() {
  if (!IsSlotFilled(WindowSlot::AccountSetManager)) return;
  ShowAccountSetManager(this);
  FillList();
}

// Enter logs in from the password field and moves to the next control elsewhere; other keys keep
// the dialog's normal handling, such as Escape to reject.
void TFormChangeZT::keyPressEvent(QKeyEvent* ev) {
  if (ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter) {
    if (focusWidget() == Edit_Password) {
      btLoginClick();
      return;
    }
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(ev);
}

// accept(), reject() and closing the window all pass through here. The registry is opened only in
// the constructor, so each showing needs a new dialog.
void TFormChangeZT::done(int r) {
  Timer1->stop();
  DM().ZTConnection.close();
  QDialog::done(r);
}

}  // namespace jxc
