// The child side of the single-instance test (startup_test.cpp), started with
// JXC_SI_CHILD set. "hold" takes the lock and keeps it until its input closes; "start"
// runs the start-up check, which ends the process after its message when another holds it.
#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

#include "core/app/Startup.h"
#include "core/base/Messages.h"

using namespace jxc;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QByteArray role = qgetenv("JXC_SI_CHILD");
  const QString part = QString::fromUtf8(qgetenv("JXC_SI_PART"));
  if (role.isEmpty() || part.isEmpty()) {
    std::fprintf(stderr, "JXC_SI_CHILD and JXC_SI_PART must be set\n");
    return 2;
  }
  SetMessageHook([](const MessageRecord& r) {
    std::printf("MESSAGE:%s|%s\n", r.title.toUtf8().constData(), r.text.toUtf8().constData());
    std::fflush(stdout);
    return MsgAnswer::Ok;
  });
  if (role == "hold") {
    if (!AcquireSingleInstance(part)) return 1;
    std::printf("LOCKED\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    return 0;
  }
  CheckSingleInstance(part);
  std::printf("ACQUIRED\n");
  std::fflush(stdout);
  return 0;
}
