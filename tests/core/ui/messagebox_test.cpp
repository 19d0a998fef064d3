// The real box, without the hook: the default button must be the one asked for, so that
// Enter on a question answers No.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/base/Messages.h"
#include "core/ui/WidgetServices.h"

using namespace jxc;

namespace {

// Opens real message boxes and answers them by key while the asking call blocks. answerWithKey
// queues a timer callback, which copies what the box shows into Seen and then presses the key, so
// that the call can return.
struct Seen {
  QString title;
  QString text;
  QString defaultButton;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Inspects the box once it is up, then presses Key on it.
Seen answerWithKey(const std::function<void()>& show, Qt::Key key) {
  Seen seen;
  int tries = 0;
  std::function<void()> poke = [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      // The box may not be up yet, so the callback re-arms itself every 10 ms and gives up after
      // about two seconds.
      if (++tries < 200) QTimer::singleShot(10, poke);
      return;
    }
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    if (box->defaultButton()) seen.defaultButton = box->defaultButton()->text();
    QTest::keyClick(box, key);
  };
  // Queued before show(), which does not return until the box is closed.
  QTimer::singleShot(0, poke);
  show();
  return seen;
}

}  // namespace

TEST(MessageBox, EnterTakesTheDefaultButtonEscTheSafeOne) {
  // A hook left in place would answer instead of the box.
  SetMessageHook(nullptr);
  InstallWidgetServices();
  bool yes = true;
  Seen s = answerWithKey([&] { yes = ConfirmExitUnsaved(); }, Qt::Key_Return);
  EXPECT_EQ(s.title, QStringLiteral("提示"));
  EXPECT_EQ(s.text, QStringLiteral("数据还没有保存，您确信要退出吗？"));
  EXPECT_EQ(s.defaultButton, QStringLiteral("否(&N)"));
  EXPECT_EQ(s.icon, QMessageBox::Question);
  EXPECT_FALSE(yes);

  s = answerWithKey([&] { yes = AskSaveChanges(); }, Qt::Key_Return);
  EXPECT_EQ(s.defaultButton, QStringLiteral("是(&Y)"));
  EXPECT_TRUE(yes);

  // Set to true so that false can only come from Escape, which answers No even though Yes is the
  // default button here.
  yes = true;
  answerWithKey(
      [&] {
        yes = AskYesNo(QStringLiteral("您确信要交班吗？"), QStringLiteral("提示"), nullptr,
                       MsgAnswer::Yes);
      },
      Qt::Key_Escape);
  EXPECT_FALSE(yes);

  MsgAnswer a = MsgAnswer::Yes;
  answerWithKey([&] { a = AskYesNoCancel(QStringLiteral("退出吗?")); }, Qt::Key_Escape);
  EXPECT_EQ(a, MsgAnswer::Cancel);

  s = answerWithKey([&] { ShowFailure(QStringLiteral("保存"), QStringLiteral("只读")); },
                    Qt::Key_Return);
  EXPECT_EQ(s.text, QStringLiteral("保存失败！原因：只读"));
  EXPECT_EQ(s.icon, QMessageBox::Warning);
}
