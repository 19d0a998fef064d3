/*
 * Keeps the screen covered until CheckLockPassword accepts the typed password. m_unlocked ties the
 * methods together: btOKClick sets it just before accepting, while closeEvent and changeEvent
 * refuse closing and minimising as long as it is false. Since reject does nothing, accept is the
 * way the dialog ends itself. coverScreen is run at construction, on each show and after an undone
 * minimise.
 */
#include "core/LockScreenForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "core/app/UserSwitch.h"
#include "core/ui/DialogParts.h"
#include "core/ui/WindowServices.h"

namespace jxc {

// A frameless window over the whole screen of the main window: no caption bar, so no
// border icons to minimise or close it, and nothing of the work shows around it.
TFormLockScreen::TFormLockScreen(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("FormLockScreen"));
  setWindowTitle(QStringLiteral("屏幕锁定"));
  setModal(true);
  setAutoFillBackground(true);
  QPalette pal = palette();
  // The dark colour is meant for the dialog's background alone. The panel gets the application
  // palette back below, as child widgets would otherwise inherit this one.
  pal.setColor(QPalette::Window, QColor(0x00, 0x50, 0x50));
  setPalette(pal);
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setAutoFillBackground(true);
  panel->setPalette(QApplication::palette());
  auto* caption = new QLabel(QStringLiteral("屏幕锁定"), panel);
  QFont cf = caption->font();
  cf.setBold(true);
  cf.setPointSize(cf.pointSize() + 2);
  caption->setFont(cf);
  auto* picture = new QLabel(panel);
  picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
  auto* text = new QLabel(QStringLiteral("请输入当前操作员的[登录密码]以解除屏幕锁定!"), panel);
  text->setWordWrap(true);
  Edit_Password = new QLineEdit(panel);
  Edit_Password->setObjectName(QStringLiteral("Edit_Password"));
  Edit_Password->setEchoMode(QLineEdit::Password);
  // Enter in the password field is caught by eventFilter, so btOK needs no default role.
  Edit_Password->installEventFilter(this);
  btOK = new QPushButton(QStringLiteral("确定[&O]"), panel);
  btOK->setObjectName(QStringLiteral("btOK"));
  btOK->setAutoDefault(false);
  auto* top = new QHBoxLayout;
  top->addWidget(picture);
  top->addWidget(text, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(Edit_Password, 1);
  bottom->addWidget(btOK);
  auto* inner = new QVBoxLayout(panel);
  inner->addWidget(caption);
  inner->addLayout(top);
  inner->addLayout(bottom);
  panel->setFixedWidth(420);
  auto* lay = new QVBoxLayout(this);
  // Equal stretches above and below keep the panel in the middle of whatever screen is covered.
  lay->addStretch();
  lay->addWidget(panel, 0, Qt::AlignCenter);
  lay->addStretch();
  connect(btOK, &QPushButton::clicked, this, &TFormLockScreen::btOKClick);
  coverScreen();
}

void TFormLockScreen::coverScreen() {
  // The parent's top-level window decides the screen, then Pub_MainForm, and the primary screen if
  // neither exists. geometry() is the full screen area, task bar included, where
  // availableGeometry() would leave that out.
  QWidget* main = parentWidget() ? parentWidget()->window() : Pub_MainForm;
  QScreen* screen = main ? main->screen() : QApplication::primaryScreen();
  if (screen) setGeometry(screen->geometry());
}

void TFormLockScreen::showEvent(QShowEvent* ev) {
  QDialog::showEvent(ev);
  // The main window may have moved to another screen since construction, so the geometry is worked
  // out again here.
  coverScreen();
  Edit_Password->setFocus();
}

// Minimising (from a task bar or a window-manager key) is undone at once.
void TFormLockScreen::changeEvent(QEvent* ev) {
  QDialog::changeEvent(ev);
  // The repair waits for the next pass of the event loop, when the state change has been dealt
  // with. The timer is bound to this dialog, so it does not fire after the dialog is gone.
  if (ev->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) &&
      !m_unlocked)
    QTimer::singleShot(0, this, [this] {
      // Clears just the minimised bit and keeps the other window states.
      setWindowState(windowState() & ~Qt::WindowMinimized);
      coverScreen();
      show();
      raise();
      activateWindow();
    });
}

void TFormLockScreen::btOKClick() {
  if (CheckLockPassword(Edit_Password->text())) {
    // Must come before accept, so that a close event or state change arriving while the dialog
    // ends is no longer refused.
    m_unlocked = true;
    accept();
    return;
  }
  // A wrong password leaves the lock in place. The text is selected so that the next attempt
  // overwrites it.
  Edit_Password->setFocus();
  Edit_Password->selectAll();
}

// Esc and the window manager's close both end here or in closeEvent: neither unlocks.
void TFormLockScreen::reject() {}

void TFormLockScreen::closeEvent(QCloseEvent* ev) {
  // Ignoring the event also refuses a close() called from within the program, not just one from
  // the window manager.
  if (m_unlocked)
    QDialog::closeEvent(ev);
  else
    ev->ignore();
}

bool TFormLockScreen::eventFilter(QObject* obj, QEvent* ev) {
  if (obj == Edit_Password && IsEnterKeyPress(ev)) {
    btOKClick();
    // Returning true ends the key press here, so neither the line edit nor the dialog acts on it
    // again.
    return true;
  }
  return QDialog::eventFilter(obj, ev);
}

}  // namespace jxc
