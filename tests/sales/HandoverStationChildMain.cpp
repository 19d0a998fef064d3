// The child side of the two-counter handover test (shift_handover_test.cpp): one counter in a
// process of its own. It opens the account set JXC_HANDOVER_FILE as 张三, opens the handover,
// creates the file JXC_HANDOVER_READY, waits for the file JXC_HANDOVER_GO and confirms to 李四
// ("456"). Prints "OK:<number>" or "FAILED:<messages>".
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstdio>

#include "core/app/DMForm.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "sales/ShiftHandover.h"

using namespace jxc;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString file = QString::fromUtf8(qgetenv("JXC_HANDOVER_FILE"));
  if (file.isEmpty()) {
    std::fprintf(stderr, "JXC_HANDOVER_FILE must be set\n");
    return 2;
  }
  QStringList messages;
  SetMessageHook([&messages](const MessageRecord& r) {
    messages << r.text;
    return r.buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Yes;
  });
  DM().MainConnection.openSqlite(file, false, 60000);
  Pub_CZYBM = QStringLiteral("001");
  Pub_CZYMC = QStringLiteral("张三");
  Pub_DLMC = QStringLiteral("zhangsan");
  Pub_MRCK = QStringLiteral("01");
  Pub_DocNoSuffix = QStringLiteral("01");
  Pub_Today = QDate(2024, 3, 6);
  bool ok = false;
  QString number;
  {
    ShiftHandover h(QStringLiteral("前台"));
    h.open();
    QFile(QString::fromUtf8(qgetenv("JXC_HANDOVER_READY"))).open(QIODevice::WriteOnly);
    const QString go = QString::fromUtf8(qgetenv("JXC_HANDOVER_GO"));
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(go) && t.elapsed() < 30000) QThread::msleep(2);
    h.chooseTaker(QStringLiteral("002"));
    ok = h.checkTaker(QStringLiteral("456")) && h.confirm();
    number = h.number();
  }
  if (ok)
    std::printf("OK:%s\n", number.toUtf8().constData());
  else
    std::printf("FAILED:%s\n", messages.join(QLatin1Char('|')).toUtf8().constData());
  std::fflush(stdout);
  FreeDM();
  SetMessageHook(nullptr);
  return 0;
}
