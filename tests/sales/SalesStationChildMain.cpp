// The child side of the counters test (stations_test.cpp): one counter in a process of its
// own. It opens the account set JXC_SALES_FILE, sells JXC_SALES_COUNT sales-out documents
// of one unit each as station JXC_SALES_STATION and prints the number that failed.
#include <QCoreApplication>
#include <cstdio>

#include "core/app/DMForm.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "sales/SalesDocument.h"

using namespace jxc;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString file = QString::fromUtf8(qgetenv("JXC_SALES_FILE"));
  if (file.isEmpty()) {
    std::fprintf(stderr, "JXC_SALES_FILE must be set\n");
    return 2;
  }
  const int count = qEnvironmentVariableIntValue("JXC_SALES_COUNT");
  const QString station = QString::fromUtf8(qgetenv("JXC_SALES_STATION"));
  SetMessageHook([](const MessageRecord& r) {
    if (r.text != QStringLiteral("审核通过成功！"))
      std::printf("MESSAGE:%s\n", r.text.toUtf8().constData());
    return r.buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Yes;
  });
  DM().MainConnection.openSqlite(file, false, 60000);
  Pub_CZYBM = QStringLiteral("001");
  Pub_CZYMC = QStringLiteral("张三");
  Pub_DLMC = QStringLiteral("admin");
  Pub_JSFS = QStringLiteral("1");
  Pub_MRCK = QStringLiteral("01");
  Pub_DEFAULT_KH = QStringLiteral("30001");
  Pub_DJ_XSW = 2;
  Pub_SL_XSW = 3;
  int failed = 0;
  for (int i = 0; i < count; ++i) {
    SalesDocument d(SalesKind::Sale, DM().MainConnection);
    const QString id = QStringLiteral("P%1-%2").arg(station).arg(i);
    const bool ok = d.load(id) && d.FillSP(QStringLiteral("01010001"), 1) && d.audit();
    if (!ok) ++failed;
  }
  std::printf("FAILED:%d\n", failed);
  std::fflush(stdout);
  FreeDM();
  SetMessageHook(nullptr);
  return 0;
}
