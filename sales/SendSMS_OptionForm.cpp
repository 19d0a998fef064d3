/*
 * Edits the SMS account, the provider, two message templates and their ways of sending in one
 * dialog that is built in code. The constructor lays out the controls and then fills them from
 * ReadSmsOptions; done() collects them again and hands them to WriteSmsOptions, so there is no
 * separate save step. The event filter notes in m_target which template editor had the focus last,
 * and insertPlaceholder works on that one. ShowSmsOptions runs the dialog and then reloads the
 * shared SMS state, which EnsureSmsAccount tests before and after.
 */
#include "sales/SendSMS_OptionForm.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/base/FlagGuard.h"
#include "core/base/Messages.h"
#include "core/db/DbError.h"
#include "core/ui/DataGrid.h"
#include "sales/Sms.h"
#include "sales/SmsPhrases.h"

namespace jxc {

namespace {

// A button's id is its position in Texts, so checkedId() can be stored as the option value and
// button(value) finds the button again. Reordering the texts would change the meaning of settings
// already stored. The object names carry the same index: "rgProvider" gives "rgProvider0" and
// "rgProvider1".
QButtonGroup* RadioGroup(QWidget* parent, QBoxLayout* lay, const QString& name,
                         const QStringList& texts) {
  auto* g = new QButtonGroup(parent);
  g->setObjectName(name);
  for (int i = 0; i < texts.size(); ++i) {
    auto* b = new QRadioButton(texts[i], parent);
    b->setObjectName(name + QString::number(i));
    g->addButton(b, i);
    lay->addWidget(b);
  }
  return g;
}

// Enter moves to the next control except in a multi-line editor or on a button.
bool EnterMovesOn(QDialog* dlg, QKeyEvent* e) {
  if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return false;
  // With no focused widget the answer is false, and the key goes on to QDialog's own handling.
  QWidget* f = dlg->focusWidget();
  return f && !qobject_cast<QAbstractButton*>(f) && !qobject_cast<QPlainTextEdit*>(f);
}

}  // namespace

TFormSendSMS_Option::TFormSendSMS_Option(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("FormSendSMS_Option"));
  setWindowTitle(QStringLiteral("短信帐户设置"));
  auto* top = new QVBoxLayout(this);
  auto* account = new QHBoxLayout;
  m_userId = new QLineEdit(this);
  m_userId->setObjectName(QStringLiteral("Edit_UserId"));
  m_userName = new QLineEdit(this);
  m_userName->setObjectName(QStringLiteral("Edit_UserName"));
  m_pwd = new QLineEdit(this);
  m_pwd->setObjectName(QStringLiteral("Edit_Pwd"));
  m_pwd->setEchoMode(QLineEdit::Password);
  account->addWidget(new QLabel(QStringLiteral("企业ID号："), this));
  account->addWidget(m_userId);
  account->addWidget(new QLabel(QStringLiteral("账号："), this));
  account->addWidget(m_userName);
  account->addWidget(new QLabel(QStringLiteral("密码："), this));
  account->addWidget(m_pwd);
  top->addLayout(account);

  auto* providerBox = new QGroupBox(QStringLiteral("供应商"), this);
  auto* pl = new QHBoxLayout(providerBox);
  m_provider = RadioGroup(providerBox, pl, QStringLiteral("rgProvider"),
                          {QStringLiteral("A类"), QStringLiteral("B类")});
  top->addWidget(providerBox);

  // The positions are the stored values: 0 never sends, 1 sends directly, 2 sends after a
  // confirmation.
  const QStringList ways{QStringLiteral("从不发送"), QStringLiteral("直接发送"),
                         QStringLiteral("确认后发送")};
  // Builds one template editor with its send-way radios and returns both through the pointers. The
  // last character of Name links the two: "Content1" gives the editor "Memo_Content1" and the
  // group "rgSendWay1". The editor gets this dialog as its event filter, without which m_target
  // would not follow the focus.
  auto templateBox = [&](const QString& title, const QString& name, QPlainTextEdit** editor,
                         QButtonGroup** way) {
    auto* box = new QGroupBox(title, this);
    auto* l = new QVBoxLayout(box);
    *editor = new QPlainTextEdit(box);
    (*editor)->setObjectName(QStringLiteral("Memo_") + name);
    (*editor)->installEventFilter(this);
    l->addWidget(*editor);
    auto* wayBox = new QGroupBox(QStringLiteral("发送方式"), box);
    auto* wl = new QHBoxLayout(wayBox);
    *way = RadioGroup(wayBox, wl, QStringLiteral("rgSendWay") + name.right(1), ways);
    l->addWidget(wayBox);
    return box;
  };
  auto* middle = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(templateBox(QStringLiteral("充值短信模版"), QStringLiteral("Content1"),
                              &m_content1, &m_way1));
  left->addWidget(templateBox(QStringLiteral("消费短信模版"), QStringLiteral("Content2"),
                              &m_content2, &m_way2));
  middle->addLayout(left, 3);
  auto* right = new QVBoxLayout;
  right->addWidget(new QLabel(QStringLiteral("插入模版变量(双击)"), this));
  m_placeholders = new QListWidget(this);
  m_placeholders->setObjectName(QStringLiteral("ListBox_Var"));
  for (const QString& p : SmsPlaceholders()) m_placeholders->addItem(QStringLiteral("  ") + p);
  // The item's text goes on as displayed, with the two leading spaces added above.
  connect(m_placeholders, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* it) { insertPlaceholder(it->text()); });
  right->addWidget(m_placeholders);
  middle->addLayout(right, 1);
  top->addLayout(middle);

  auto* terms = new QPlainTextEdit(this);
  terms->setObjectName(QStringLiteral("Memo_Terms"));
  terms->setReadOnly(true);
  terms->setMaximumHeight(90);
  terms->setPlainText(QStringLiteral(
      "短信服务使用须知：\n"
      "1. 短信内容前后须加上贵单位的签名（如【公司简称】），不带签名的短信可能被运营商拦截。\n"
      "2. 只允许发送会员通知、业务提醒、节日问候等正当内容；禁止发送违法、欺诈、色情、"
      "政治敏感及未经同意的商业广告内容。\n"
      "3. 因违反以上规定而产生的一切后果及法律责任，由发送短信的单位自行承担。"));
  top->addWidget(terms);

  auto* exit = new QPushButton(QStringLiteral("退出[&E]"), this);
  exit->setObjectName(QStringLiteral("btnExit"));
  // Keeps Enter in another control from pressing this button as the dialog's default.
  exit->setAutoDefault(false);
  // reject() ends in the overridden done(), so leaving by this button stores the settings too.
  connect(exit, &QPushButton::clicked, this, &QDialog::reject);
  auto* bl = new QHBoxLayout;
  bl->addStretch();
  bl->addWidget(exit);
  top->addLayout(bl);

  // The stored numbers must be ids that exist in their groups, 0 or 1 for the provider and 0 to 2
  // for the ways of sending, because button() returns null for an unknown id.
  const SmsOptions o = ReadSmsOptions();
  m_userId->setText(o.userId);
  m_userName->setText(o.userName);
  m_pwd->setText(o.password);
  m_provider->button(o.providerType)->setChecked(true);
  m_content1->setPlainText(o.content1);
  m_content2->setPlainText(o.content2);
  m_way1->button(o.sendWay1)->setChecked(true);
  m_way2->button(o.sendWay2)->setChecked(true);
  // Gives insertPlaceholder an editor to work on when a placeholder is double-clicked before
  // either template has had the focus.
  m_target = m_content2;
  resize(760, 560);
}

bool TFormSendSMS_Option::eventFilter(QObject* o, QEvent* e) {
  // Double-clicking the list takes the focus away from the editor, so the target has to be
  // remembered when the focus enters. The event is passed on, since the editor still needs it.
  if (e->type() == QEvent::FocusIn && (o == m_content1 || o == m_content2))
    m_target = static_cast<QPlainTextEdit*>(o);
  return QDialog::eventFilter(o, e);
}

void TFormSendSMS_Option::keyPressEvent(QKeyEvent* e) {
  if (EnterMovesOn(this, e)) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}

// setPlainText replaces the whole document and resets the cursor, so the caret position is read
// first and the new one, returned through caret, is set on a fresh cursor. Giving the focus back
// lets the user go on typing behind the inserted text.
void TFormSendSMS_Option::insertPlaceholder(const QString& item) {
  QTextCursor c = m_target->textCursor();
  int caret = 0;
  const QString text = InsertPlaceholder(m_target->toPlainText(), c.position(), item, &caret);
  m_target->setPlainText(text);
  c = m_target->textCursor();
  c.setPosition(caret);
  m_target->setTextCursor(c);
  m_target->setFocus();
}

// checkedId() is -1 when no radio is checked; max turns that into 0, the first choice. A failed
// write is reported, but the dialog closes all the same.
void TFormSendSMS_Option::done(int r) {
  SmsOptions o;
  o.userId = m_userId->text();
  o.userName = m_userName->text();
  o.password = m_pwd->text();
  o.providerType = std::max(0, m_provider->checkedId());
  o.content1 = m_content1->toPlainText();
  o.content2 = m_content2->toPlainText();
  o.sendWay1 = std::max(0, m_way1->checkedId());
  o.sendWay2 = std::max(0, m_way2->checkedId());
  if (!WriteSmsOptions(o)) ShowWarning(QStringLiteral("短信帐户设置无法写入配置文件！"));
  QDialog::done(r);
}

// The inner block destroys the dialog before the reload. exec() returns after done() has written
// the settings, so LoadSmsSettings must come second to pick up what was typed.
void ShowSmsOptions(QWidget* owner) {
  {
    TFormSendSMS_Option dlg(owner);
    dlg.exec();
  }
  LoadSmsSettings(false);
}

// Only the user id decides; the account name and password are not looked at. The second test reads
// the state that ShowSmsOptions has just reloaded.
bool EnsureSmsAccount(QWidget* owner) {
  if (!SmsState().userId.isEmpty()) return true;
  ShowSmsOptions(owner);
  return !SmsState().userId.isEmpty();
}

}  // namespace jxc
