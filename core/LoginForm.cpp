/*
 * Shows the login dialog and passes its input to m_logic, which holds the account sets, the
 * remembered logins and the connection. The constructor builds the widgets and connects their
 * signals before it opens m_logic and fills the two lists from it. btLoginClick hands over all
 * fields at once and turns the outcome into accepting, rejecting or staying open. Accepting and
 * rejecting both pass through done, which closes m_logic before the dialog ends. An event filter
 * makes Enter walk through the fields instead of logging in straight away.
 */
#include "core/LoginForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/Connection.h"
#include "core/app/DMForm.h"
#include "core/app/Rights.h"
#include "core/app/WindowSlots.h"
#include "core/base/LoginState.h"
#include "core/db/Database.h"

namespace jxc {

namespace {

// The logo: drawn here, so the dialog never depends on a picture file.
QPixmap makeLogo(int w, int h) {
  QPixmap pm(w, h);
  QPainter p(&pm);
  QLinearGradient g(0, 0, w, h);
  g.setColorAt(0, QColor(0x1f, 0x5f, 0xa8));
  g.setColorAt(1, QColor(0x4f, 0x9f, 0xe0));
  // A new pixmap has undefined content, so the gradient has to cover the whole area before any
  // text is drawn.
  p.fillRect(pm.rect(), g);
  p.setPen(Qt::white);
  QFont f = p.font();
  f.setPointSize(20);
  f.setBold(true);
  p.setFont(f);
  // Taking 18 pixels off the bottom moves the centred title up by 9 and leaves room for the
  // version in the lower right corner. At a height of 90 the title is centred at 36 instead of 45.
  p.drawText(pm.rect().adjusted(0, 0, 0, -18), Qt::AlignCenter, Pub_SoftTitle);
  f.setPointSize(10);
  f.setBold(false);
  p.setFont(f);
  p.drawText(pm.rect().adjusted(0, 0, -12, -8), Qt::AlignRight | Qt::AlignBottom, Pub_SoftVersion);
  return pm;
}

// A plain list of the registry's account sets; the account-set manager replaces it.
void showAccountSetList(QWidget* owner) {
  QDialog dlg(owner);
  dlg.setWindowTitle(QStringLiteral("账套"));
  auto* lay = new QVBoxLayout(&dlg);
  auto* table = new QTableWidget(&dlg);
  table->setObjectName(QStringLiteral("AccountSetList"));
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setColumnCount(4);
  table->setHorizontalHeaderLabels({QStringLiteral("账套名称"), QStringLiteral("数据库类型"),
                                    QStringLiteral("数据库"), QStringLiteral("说明")});
  try {
    const QList<AccountSetListRow> rows = ReadAccountSetList();
    // The row count is set after the read has succeeded, so a failure leaves a table with headers
    // and no rows.
    table->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
      const AccountSetListRow& a = rows[i];
      // The table takes ownership of the items given to setItem.
      table->setItem(i, 0, new QTableWidgetItem(a.name));
      table->setItem(
          i, 1,
          new QTableWidgetItem(a.server ? QStringLiteral("SQL Server") : QStringLiteral("文件")));
      table->setItem(i, 2, new QTableWidgetItem(a.database));
      table->setItem(i, 3, new QTableWidgetItem(a.detail));
    }
  } catch (const DbError&) {
    // An unreadable registry shows an empty list; the login itself reports it.
  }
  table->horizontalHeader()->setStretchLastSection(true);
  table->resizeColumnsToContents();
  lay->addWidget(table);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Close, &dlg);
  box->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
  // The Close button has the reject role, so the box reports it through rejected.
  QObject::connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  lay->addWidget(box);
  dlg.resize(560, 260);
  dlg.exec();
}

}  // namespace

// A dialog border: caption and close button, nothing to maximise or minimise.
TFormLogin::TFormLogin(const QString& captionSuffix, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("FormLogin"));
  setWindowTitle(Pub_SoftTitle + captionSuffix + QLatin1Char(' ') + Pub_SoftVersion);
  GetHostInfo();

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 8);

  Panel_Logo = new QLabel(this);
  Panel_Logo->setObjectName(QStringLiteral("Panel_Logo"));
  Panel_Logo->setAlignment(Qt::AlignCenter);
  const QPixmap logo = makeLogo(420, 90);
  if (logo.isNull())
    Panel_Logo->setText(QStringLiteral("徽标文件不存在！"));
  else
    Panel_Logo->setPixmap(logo);
  root->addWidget(Panel_Logo);

  auto* grid = new QGridLayout();
  grid->setContentsMargins(24, 8, 24, 0);
  auto* l1 = new QLabel(QStringLiteral("账套名称(F1)："), this);
  auto* l2 = new QLabel(QStringLiteral("登录名称(F2)："), this);
  auto* l3 = new QLabel(QStringLiteral("登录密码(F3)："), this);
  ComboBox_ZT = new QComboBox(this);
  ComboBox_ZT->setObjectName(QStringLiteral("ComboBox_ZT"));
  ComboBox_ZT->setEditable(false);
  DBLookupComboboxEh_LoginName = new QComboBox(this);
  DBLookupComboboxEh_LoginName->setObjectName(QStringLiteral("DBLookupComboboxEh_LoginName"));
  // Editable, so that a name that is not in the remembered list can be typed. NoInsert keeps such
  // a text from being added to the list on Enter.
  DBLookupComboboxEh_LoginName->setEditable(true);
  DBLookupComboboxEh_LoginName->setInsertPolicy(QComboBox::NoInsert);
  DBLookupComboboxEh_LoginName->setMaxVisibleItems(12);
  // Column 0 holds the login name and goes into the edit field; column 1 holds the second text of
  // a remembered login and shows just in the popup.
  m_loginModel = new QStandardItemModel(0, 2, this);
  DBLookupComboboxEh_LoginName->setModel(m_loginModel);
  // The default popup is a list of one column. A table view without headers or grid lines shows
  // both columns side by side.
  auto* view = new QTableView(DBLookupComboboxEh_LoginName);
  view->horizontalHeader()->hide();
  view->verticalHeader()->hide();
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setShowGrid(false);
  view->horizontalHeader()->setStretchLastSection(true);
  DBLookupComboboxEh_LoginName->setView(view);
  DBLookupComboboxEh_LoginName->setModelColumn(0);
  Edit_Password = new QLineEdit(this);
  Edit_Password->setObjectName(QStringLiteral("Edit_Password"));
  // The limit also applies to text set by the program, such as the remembered password in
  // loginNameChosen.
  Edit_Password->setMaxLength(12);
  Edit_Password->setEchoMode(QLineEdit::Password);
  CheckBox_Password = new QCheckBox(QStringLiteral("记住密码"), this);
  CheckBox_Password->setObjectName(QStringLiteral("CheckBox_Password"));
  spClearList = new QToolButton(this);
  spClearList->setObjectName(QStringLiteral("spClearList"));
  spClearList->setText(QStringLiteral("<= 清空列表"));
  spClearList->setAutoRaise(true);
  l1->setBuddy(ComboBox_ZT);
  l2->setBuddy(DBLookupComboboxEh_LoginName);
  l3->setBuddy(Edit_Password);
  grid->addWidget(l1, 0, 0);
  grid->addWidget(ComboBox_ZT, 0, 1);
  grid->addWidget(l2, 1, 0);
  grid->addWidget(DBLookupComboboxEh_LoginName, 1, 1);
  grid->addWidget(spClearList, 1, 2);
  grid->addWidget(l3, 2, 0);
  grid->addWidget(Edit_Password, 2, 1);
  grid->addWidget(CheckBox_Password, 2, 2);
  grid->setColumnStretch(1, 1);
  root->addLayout(grid);

  lbMsg = new QLabel(this);
  lbMsg->setObjectName(QStringLiteral("lbMsg"));
  lbMsg->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lbMsg->setContentsMargins(24, 0, 24, 0);
  root->addWidget(lbMsg);

  auto* buttons = new QHBoxLayout();
  buttons->setContentsMargins(24, 0, 24, 0);
  btLogin = new QPushButton(QStringLiteral("登录[&L]"), this);
  btLogin->setObjectName(QStringLiteral("btLogin"));
  btExit = new QPushButton(QStringLiteral("退出[&E]"), this);
  btExit->setObjectName(QStringLiteral("btExit"));
  btAccount = new QPushButton(QStringLiteral("账套[&A]"), this);
  btAccount->setObjectName(QStringLiteral("btAccount"));
  btHelp = new QPushButton(QStringLiteral("帮助 >>"), this);
  btHelp->setObjectName(QStringLiteral("btHelp"));
  for (QPushButton* b : {btLogin, btExit, btAccount, btHelp}) {
    // An auto-default button is clicked by Enter while it has the focus. eventFilter counts on
    // this: Enter in the password field moves to btLogin, and a second Enter clicks it.
    b->setAutoDefault(true);
    buttons->addWidget(b);
  }
  btLogin->setDefault(true);
  root->addLayout(buttons);

  Panel_Bottom = new QFrame(this);
  Panel_Bottom->setObjectName(QStringLiteral("Panel_Bottom"));
  Panel_Bottom->setFrameShape(QFrame::StyledPanel);
  auto* helpLay = new QVBoxLayout(Panel_Bottom);
  auto* help = new QLabel(
      QStringLiteral(
          "登录名称：在软件[基础资料->员工资料]中设置。也可直接使用员工编码(或称工号)。"),
      Panel_Bottom);
  help->setWordWrap(true);
  helpLay->addWidget(help);
  root->addWidget(Panel_Bottom);

  connect(btLogin, &QPushButton::clicked, this, &TFormLogin::btLoginClick);
  connect(btExit, &QPushButton::clicked, this, &TFormLogin::btExitClick);
  connect(btAccount, &QPushButton::clicked, this, &TFormLogin::btAccountClick);
  connect(btHelp, &QPushButton::clicked, this, &TFormLogin::btHelpClick);
  connect(spClearList, &QToolButton::clicked, this, &TFormLogin::spClearListClick);
  // Runs when the selection changes by hand. FillAccountSets blocks the box's signals, so a refill
  // does not reach AccountSetChanged.
  connect(ComboBox_ZT, &QComboBox::currentIndexChanged, this, [this](int) {
    m_logic.AccountSetChanged();
    lbMsg->clear();
  });
  // activated is sent for a choice made by the user and not for setCurrentIndex, so fillLoginNames
  // can reset the box without touching the password field.
  connect(DBLookupComboboxEh_LoginName, &QComboBox::activated, this, &TFormLogin::loginNameChosen);

  // Makes a shortcut that puts the focus on the given field, as the labels F1 to F3 announce.
  auto key = [this](Qt::Key k, QWidget* target) {
    auto* s = new QShortcut(QKeySequence(k), this);
    connect(s, &QShortcut::activated, target,
            [target] { target->setFocus(Qt::ShortcutFocusReason); });
  };
  key(Qt::Key_F1, ComboBox_ZT);
  key(Qt::Key_F2, DBLookupComboboxEh_LoginName);
  key(Qt::Key_F3, Edit_Password);
  for (QWidget* w :
       {static_cast<QWidget*>(ComboBox_ZT), static_cast<QWidget*>(DBLookupComboboxEh_LoginName),
        static_cast<QWidget*>(Edit_Password), static_cast<QWidget*>(CheckBox_Password)})
    w->installEventFilter(this);
  // The edit inside the combo box is an object of its own and needs the filter too. eventFilter
  // then treats it as the combo box.
  if (QLineEdit* le = DBLookupComboboxEh_LoginName->lineEdit()) le->installEventFilter(this);

  // Creation: registry, patches, account sets, remembered logins.
  if (m_logic.Open()) {
    FillAccountSets();
    fillLoginNames();
  }
  // Set after the list is filled. It does not count as a choice by the user, so no remembered
  // password is fetched here.
  DBLookupComboboxEh_LoginName->setEditText(LoginLogic::DefaultLoginName());
  // The help panel is hidden before the size is measured, so the fixed height is that of the
  // folded dialog.
  Panel_Bottom->setVisible(false);
  adjustSize();
  // At least 460 wide: a hint of 430 gives 460, a hint of 500 stays 500.
  setFixedWidth(sizeHint().width() < 460 ? 460 : sizeHint().width());
  // A fixed size: window managers then offer no maximise button.
  setFixedHeight(sizeHint().height());
  // The login name is already preset, so the password is the next thing to type.
  Edit_Password->setFocus();
}

TFormLogin::~TFormLogin() = default;

void TFormLogin::FillAccountSets() {
  lbMsg->clear();
  // Clearing, adding and selecting would each be able to raise currentIndexChanged, and with it
  // AccountSetChanged.
  const QSignalBlocker block(ComboBox_ZT);
  ComboBox_ZT->clear();
  // On failure the box stays empty, as it has been cleared already.
  if (!m_logic.FillAccountSets()) return;
  ComboBox_ZT->addItems(m_logic.accountSets());
  // Without a default the index is negative, and the first account set, selected by addItems,
  // stays current.
  if (m_logic.defaultIndex() >= 0) ComboBox_ZT->setCurrentIndex(m_logic.defaultIndex());
}

void TFormLogin::fillLoginNames() {
  // Removing and adding rows changes the edit text, so what the user typed is saved here and put
  // back at the end.
  const QString typed = DBLookupComboboxEh_LoginName->currentText();
  m_loginModel->removeRows(0, m_loginModel->rowCount());
  for (const RememberedLogin& l : m_logic.rememberedLogins())
    m_loginModel->appendRow({new QStandardItem(l.dlmc), new QStandardItem(l.mc)});
  // Adding rows to an empty box selects the first. The reset to -1 undoes that, so no remembered
  // login appears chosen.
  DBLookupComboboxEh_LoginName->setCurrentIndex(-1);
  DBLookupComboboxEh_LoginName->setEditText(typed);
}

void TFormLogin::loginNameChosen(int index) {
  // Cleared first, so that the password of the previous name cannot stay behind when the new name
  // has none remembered.
  Edit_Password->clear();
  if (index < 0) return;
  QString pass;
  const bool remembered = m_logic.RememberedPassword(m_loginModel->item(index, 0)->text(), &pass);
  // The box follows the chosen name: ticked if a password was remembered for it, otherwise
  // unticked.
  CheckBox_Password->setChecked(remembered);
  if (remembered) Edit_Password->setText(pass);
}

void TFormLogin::setProgress(int count) {
  // Shows count as a share of the effective timeout: 15 of 30 gives 50%. The conversion to double
  // prevents an integer division, which would give 0 here.
  lbMsg->setText(
      QString::number(qRound(double(count) / EffectiveTimeout(m_logic.timeout()) * 100)) +
      QLatin1Char('%'));
}

void TFormLogin::ConnectAccountSet() {
  // The connect runs synchronously; the label shows its start and its end.
  lbMsg->setText(QStringLiteral("0%"));
  // repaint draws at once. An ordinary update would wait for the event loop, which does not run
  // during the connect.
  lbMsg->repaint();
  if (m_logic.Connect(ComboBox_ZT->currentText()))
    setProgress(m_logic.timeout());
  else
    lbMsg->clear();
}

void TFormLogin::btLoginClick() {
  // With a connection already made by ConnectAccountSet there is no start to show, so the label
  // keeps its text until Login returns.
  if (!m_logic.connected()) {
    lbMsg->setText(QStringLiteral("0%"));
    lbMsg->repaint();
  }
  const LoginOutcome o = m_logic.Login(ComboBox_ZT->currentText(), ComboBox_ZT->currentIndex(),
                                       DBLookupComboboxEh_LoginName->currentText(),
                                       Edit_Password->text(), CheckBox_Password->isChecked());
  // Asked again, because Login may have changed the state of the connection. Without one the
  // percentage is removed.
  if (m_logic.connected())
    setProgress(m_logic.timeout());
  else
    lbMsg->clear();
  switch (o) {
    case LoginOutcome::Ok:
      accept();
      return;
    case LoginOutcome::TooManyWrong:
    case LoginOutcome::MustQuit:
      // Calls the base class directly, so this way out skips the CloseAllData of btExitClick. done
      // still runs and closes m_logic.
      QDialog::reject();
      return;
    case LoginOutcome::WrongPassword:
      // The dialog stays open, with the wrong password selected so that typing replaces it.
      Edit_Password->selectAll();
      Edit_Password->setFocus();
      return;
    // Both leave the dialog open with the fields as they are, ready for another try.
    case LoginOutcome::NotConnected:
    case LoginOutcome::Refused:
      return;
  }
}

void TFormLogin::btExitClick() {
  CloseAllData();
  // The base class has to be named: a plain reject() would call the override below, which calls
  // this method again without end.
  QDialog::reject();
}

// Esc and the caption's close button arrive here and so take the same way as the exit button, data
// closing included.
void TFormLogin::reject() { btExitClick(); }

void TFormLogin::done(int r) {
  // The flag limits Close to one call even if done is entered again. It comes before
  // QDialog::done, so the logic is closed by the time exec returns to the caller.
  if (!m_closing) {
    m_closing = true;
    m_logic.Close();
  }
  QDialog::done(r);
}

void TFormLogin::btAccountClick() {
  if (!m_logic.isOpen()) return;
  // The account-set manager when the maintenance module has installed it, else the list.
  if (IsSlotFilled(WindowSlot::AccountSetManager))
    ShowAccountSetManager(this);
  else
    showAccountSetList(this);
  // The account sets may have changed while the other window was open, so the box is read anew.
  FillAccountSets();
}

void TFormLogin::spClearListClick() {
  if (!m_logic.isOpen()) return;
  // The displayed names are refreshed just when clearing succeeded; otherwise the list stays as it
  // was.
  if (m_logic.ClearRememberedLogins()) fillLoginNames();
}

void TFormLogin::btHelpClick() { setHelpVisible(!Panel_Bottom->isVisible()); }

void TFormLogin::setHelpVisible(bool visible) {
  if (visible == Panel_Bottom->isVisible()) return;
  Panel_Bottom->setVisible(visible);
  const int h = Panel_Bottom->sizeHint().height();
  const QRect g = geometry();
  // The height is fixed, which means equal minimum and maximum. Both have to be released, or
  // setGeometry could not change it.
  setMinimumHeight(0);
  setMaximumHeight(QWIDGETSIZE_MAX);
  if (visible) {
    // Grows the window around its middle: with a panel of 40 the top moves up by 20 and the height
    // rises by 40. Hiding does the reverse, so the window returns to its old place.
    setGeometry(g.x(), g.y() - h / 2, g.width(), g.height() + h);
    btHelp->setText(QStringLiteral("帮助 <<"));
  } else {
    setGeometry(g.x(), g.y() + h / 2, g.width(), g.height() - h);
    btHelp->setText(QStringLiteral("帮助 >>"));
  }
  // Fits the window to its layout after the estimate above, then the new height is fixed again so
  // that it cannot be resized.
  adjustSize();
  setFixedHeight(height());
}

bool TFormLogin::eventFilter(QObject* obj, QEvent* ev) {
  if (ev->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(ev);
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
        k->modifiers() == Qt::NoModifier) {
      QWidget* w = qobject_cast<QWidget*>(obj);
      // An event from the inner edit is mapped to its combo box, so the tests below need to know
      // just one object.
      if (w == DBLookupComboboxEh_LoginName->lineEdit()) w = DBLookupComboboxEh_LoginName;
      // While the popup is open, Enter has to reach it to pick the highlighted name, so the key is
      // passed on.
      if (w == DBLookupComboboxEh_LoginName && DBLookupComboboxEh_LoginName->view()->isVisible())
        return false;
      // From the password or its check box, Enter goes straight to the login button and skips what
      // lies between in the tab order.
      if (w == Edit_Password || w == CheckBox_Password) {
        btLogin->setFocus(Qt::TabFocusReason);
        return true;
      }
      if (w) {
        // The remaining fields hand the focus to the next one in the tab order. Returning true
        // keeps Enter from the dialog, which would otherwise click the default button and log in
        // too early.
        focusNextChild();
        return true;
      }
    }
  }
  return QDialog::eventFilter(obj, ev);
}

}  // namespace jxc
