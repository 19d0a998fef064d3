/*
 * Builds the main window's labels, menu and status bar from the login globals, then ties one log
 * entry and one shutdown run to its show and close events. The globals are read only during
 * construction, so they must be filled before it and later changes do not appear.
 */
#include "apps/StandInWindow.h"

#include <QCloseEvent>
#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "core/app/LoginState.h"
#include "core/app/Rights.h"
#include "core/app/Startup.h"

namespace jxc {

StandInWindow::StandInWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("FormMain"));
  setWindowTitle(MainCaption());
  auto* central = new QWidget(this);
  auto* lay = new QVBoxLayout(central);
  auto* title = new QLabel(Pub_SoftTitle, central);
  QFont f = title->font();
  f.setPointSize(22);
  f.setBold(true);
  title->setFont(f);
  title->setAlignment(Qt::AlignCenter);
  auto* info = new QLabel(central);
  info->setObjectName(QStringLiteral("StartInfo"));
  info->setAlignment(Qt::AlignCenter);
  // The four-argument arg() substitutes in one pass, so a "%2" inside an account set name stays as
  // typed.
  info->setText(QStringLiteral("账套：%1\n操作员：%2（%3）\n工作日期：%4")
                    .arg(Pub_ZTMC, Pub_CZYMC, Pub_CZYBM, Pub_Today.toString(QStringLiteral("yyyy-MM-dd"))));
  lay->addStretch();
  lay->addWidget(title);
  lay->addWidget(info);
  lay->addStretch();
  setCentralWidget(central);
  QMenu* sys = menuBar()->addMenu(QStringLiteral("系统[&X]"));
  sys->setObjectName(QStringLiteral("XT"));
  QAction* quit = sys->addAction(QStringLiteral("退出系统[&X]"));
  quit->setObjectName(QStringLiteral("XT_Exit"));
  quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  // Goes through close(), so the menu and the title bar both reach closeEvent.
  connect(quit, &QAction::triggered, this, &QWidget::close);
  statusBar()->showMessage(QStringLiteral("账套：%1    操作员：%2    计算机：%3 (%4)")
                               .arg(Pub_ZTMC, Pub_CZYMC, Pub_HostName, Pub_HostIP));
}

QString StandInWindow::MainCaption() {
  return Pub_SoftTitle + QLatin1Char(' ') + Pub_SoftVersion + QStringLiteral(" － ") + Pub_DWMC;
}

void StandInWindow::showEvent(QShowEvent* ev) {
  QMainWindow::showEvent(ev);
  // A window hidden and shown again gets another show event; the flag keeps the entry single.
  if (!m_logged) {
    m_logged = true;
    // Written once the window is up, as the main window will.
    QTimer::singleShot(0, this, [] { WriteSystemLog(QStringLiteral("进入系统(后台)")); });
  }
}

void StandInWindow::closeEvent(QCloseEvent* ev) {
  if (!m_closed) {
    // Set before the call, so a second close arriving during RunShutdown cannot start it again.
    m_closed = true;
    RunShutdown(QStringLiteral("后台"));
  }
  ev->accept();
}

}  // namespace jxc
