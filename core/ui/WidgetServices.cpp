/*
 * Supplies the widget side of three hooks: a message presenter, a busy cursor switch and a beep.
 * Each one tests when it is called, not when it is installed, whether the running application is a
 * QApplication, so they can be installed before the application object exists. Without one,
 * messages go to the log and the other two do nothing.
 */
#include "core/ui/WidgetServices.h"

#include <QApplication>
#include <QDebug>
#include <QMessageBox>
#include <QPushButton>

#include "core/base/BusyCursor.h"
#include "core/base/Messages.h"

namespace jxc {

namespace {

QMessageBox::Icon toQt(MsgIcon i) {
  switch (i) {
    case MsgIcon::Information:
      return QMessageBox::Information;
    case MsgIcon::Warning:
      return QMessageBox::Warning;
    case MsgIcon::Error:
      return QMessageBox::Critical;
    case MsgIcon::Question:
      return QMessageBox::Question;
    case MsgIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

MsgAnswer showBox(const MessageRecord& rec) {
  // No box can be built here, so the caller gets the default answer at once, without anybody being
  // asked.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    qWarning().noquote() << rec.title << rec.text;
    return rec.defaultAnswer;
  }
  QMessageBox box(toQt(rec.icon), rec.title, rec.text, QMessageBox::NoButton,
                  rec.owner ? rec.owner : QApplication::activeWindow());
  struct B {
    MsgAnswer a;
    QMessageBox::StandardButton b;
    const char* text;
  };
  // One table serves both ways: it makes the buttons and later turns the result of exec back into
  // an answer.
  QList<B> buttons;
  switch (rec.buttons) {
    case MsgButtons::Ok:
      buttons = {{MsgAnswer::Ok, QMessageBox::Ok, "确定"}};
      break;
    case MsgButtons::OkCancel:
      buttons = {{MsgAnswer::Ok, QMessageBox::Ok, "确定"},
                 {MsgAnswer::Cancel, QMessageBox::Cancel, "取消"}};
      break;
    case MsgButtons::YesNo:
      buttons = {{MsgAnswer::Yes, QMessageBox::Yes, "是(&Y)"},
                 {MsgAnswer::No, QMessageBox::No, "否(&N)"}};
      break;
    case MsgButtons::YesNoCancel:
      buttons = {{MsgAnswer::Yes, QMessageBox::Yes, "是(&Y)"},
                 {MsgAnswer::No, QMessageBox::No, "否(&N)"},
                 {MsgAnswer::Cancel, QMessageBox::Cancel, "取消"}};
      break;
  }
  for (const B& b : buttons) {
    QAbstractButton* btn = box.addButton(b.b);
    btn->setText(QString::fromUtf8(b.text));
    if (b.a == rec.defaultAnswer) box.setDefaultButton(static_cast<QPushButton*>(btn));
  }
  // Esc and the title bar's close answer Cancel where there is one, else No.
  if (rec.buttons == MsgButtons::YesNo) box.setEscapeButton(QMessageBox::No);
  const int r = box.exec();
  for (const B& b : buttons)
    if (r == b.b) return b.a;
  // Reached when exec returned none of the listed buttons; the answer is still one that the caller
  // offered.
  switch (rec.buttons) {
    case MsgButtons::Ok:
      return MsgAnswer::Ok;
    case MsgButtons::YesNo:
      return MsgAnswer::No;
    default:
      return MsgAnswer::Cancel;
  }
}

}  // namespace

void InstallWidgetServices() {
  SetMessagePresenter(&showBox);
  SetBusyCursorHook([](bool busy) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    // Qt stacks override cursors, so each call with true needs its own call with false.
    if (busy)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  });
  SetBeepHook([] {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
  });
}

}  // namespace jxc
