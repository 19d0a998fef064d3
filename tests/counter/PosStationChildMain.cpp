// The child side of the side-by-side test (pos_stations_test.cpp): one program in a process
// of its own on the program folder JXC_POS_ROOT. It runs the programs' start-up for the part
// JXC_POS_PART ("前台" or "后台", so a second start of the same part ends with its message),
// logs in as JXC_POS_LOGIN / JXC_POS_PASSWORD, builds that program's main window (which
// writes its log row), prints READY and holds on until its input closes; then the shutdown
// steps of the part. Every message is printed as "MESSAGE:" + text.
#include <QApplication>
#include <cstdio>
#include <iostream>
#include <string>

#include "core/MainForm.h"
#include "core/ProgramStart.h"
#include "core/app/Login.h"
#include "core/base/Messages.h"
#include "core/settings/ProgramFolder.h"
#include "core/ui/Application.h"
#include "counter/PosMainForm.h"

using namespace jxc;

int main(int argc, char** argv) {
  Application app(argc, argv);
  const QString root = QString::fromUtf8(qgetenv("JXC_POS_ROOT"));
  const QString part = QString::fromUtf8(qgetenv("JXC_POS_PART"));
  if (root.isEmpty() || part.isEmpty()) {
    std::fprintf(stderr, "JXC_POS_ROOT and JXC_POS_PART must be set\n");
    return 2;
  }
  SetMessageHook([](const MessageRecord& r) {
    std::printf("MESSAGE:%s\n", r.text.toUtf8().constData());
    std::fflush(stdout);
    return r.buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::No;
  });
  SetProgramFolderForTests(root);
  StartupOptions options;
  options.partName = part;
  PrepareStartup(options);
  LoginLogic login;
  if (!login.Open() ||
      login.Login(QStringLiteral("演示账套"), 0, QString::fromUtf8(qgetenv("JXC_POS_LOGIN")),
                  QString::fromUtf8(qgetenv("JXC_POS_PASSWORD")), false) != LoginOutcome::Ok) {
    std::printf("LOGIN-FAILED\n");
    return 1;
  }
  {
    std::unique_ptr<QWidget> window;
    if (part == kPosPartName)
      window = std::make_unique<TFormPosMain>();
    else
      window = std::make_unique<TFormMain>();
    std::printf("READY\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
  }
  RunShutdown(part, false);
  std::printf("DONE\n");
  return 0;
}
