// The application object's guard at the event loop: an exception thrown from a button's
// slot ends in a message by its kind, and the program goes on handling events.
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <stdexcept>
#include <vector>

#include "core/base/Messages.h"
#include "core/base/ProgramError.h"
#include "core/db/DataSet.h"
#include "core/db/DbError.h"
#include "core/ui/Application.h"

using namespace jxc;

// Throws exceptions of several kinds out of slots and checks that each one ends as a single
// recorded message. The hook set in init fills shown, and the tests read it once the throwing
// event has been handled. main builds the Application before qExec, because widgets need it and
// its guard is under test.
class EventGuardTest : public QObject {
  Q_OBJECT

  std::vector<MessageRecord> shown;

 private slots:
  void init() {
    shown.clear();
    SetMessageHook([this](const MessageRecord& r) {
      shown.push_back(r);
      return MsgAnswer::Ok;
    });
  }
  // The hook captures this, so it is removed after each test and cannot outlive the object.
  void cleanup() { SetMessageHook(nullptr); }

  void exceptionsFromSlotsEndInMessagesAndTheLoopGoesOn() {
    struct Case {
      std::function<void()> fail;
      QString text;
    };
    // std::out_of_range is expected as a program error, while std::runtime_error and a thrown int
    // read as a failed operation, the int with a fixed text since it carries none.
    const Case cases[] = {
        {[] { throw DbError(DbErrorKind::Other, QStringLiteral("磁盘已满")); },
         QStringLiteral("操作失败！原因：磁盘已满")},
        {[] { throw ProgramError(QStringLiteral("规则被破坏")); },
         QStringLiteral("程序错误：规则被破坏")},
        {[] {
           DataSet ds;
           ds.field(QStringLiteral("XX"));
         },
         QStringLiteral("程序错误：字段[XX]不存在")},
        {[] { throw std::out_of_range("index 7"); }, QStringLiteral("程序错误：index 7")},
        {[] { throw std::runtime_error("no memory"); },
         QStringLiteral("操作失败！原因：no memory")},
        {[] { throw 42; }, QStringLiteral("操作失败！原因：未知错误")},
    };
    QWidget window;
    auto* failing = new QPushButton(QStringLiteral("保存"), &window);
    auto* working = new QPushButton(QStringLiteral("刷新"), &window);
    working->move(0, 40);
    int worked = 0;
    QObject::connect(working, &QPushButton::clicked, [&] { ++worked; });
    window.show();
    for (const Case& c : cases) {
      shown.clear();
      // The cases share one button. With the old connection kept, the previous case's slot would
      // run first and throw before the new one.
      QObject::disconnect(failing, &QPushButton::clicked, nullptr, nullptr);
      QObject::connect(failing, &QPushButton::clicked, c.fail);
      QTest::mouseClick(failing, Qt::LeftButton);
      QCOMPARE(shown.size(), size_t(1));
      QCOMPARE(shown[0].text, c.text);
      QCOMPARE(shown[0].icon, MsgIcon::Warning);
      QTest::mouseClick(working, Qt::LeftButton);
    }
    QCOMPARE(worked, int(std::size(cases)));
    QVERIFY(window.isVisible());
  }

  void anExceptionFromATimerSlotIsCaughtToo() {
    bool after = false;
    QTimer::singleShot(0,
                       [] { throw DbError(DbErrorKind::ConnectionLost, QStringLiteral("断开")); });
    // Due after the throwing timer, so once it has fired the message must already be recorded.
    QTimer::singleShot(5, [&] { after = true; });
    QTRY_VERIFY(after);
    QCOMPARE(shown.size(), size_t(1));
    QCOMPARE(shown[0].text, QStringLiteral("操作失败！原因：断开"));
  }
};

int main(int argc, char** argv) {
  // The platform is chosen when Application is constructed, so this comes first; a value already
  // set is kept.
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  Application app(argc, argv);
  EventGuardTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "event_guard_qtest.moc"
