#pragma once
// A fresh program folder with the shipped registry and account set (admin "586",
// 张三 zhangsan "123"), logged in as admin; every message recorded and answered from a
// queue (Ok for plain messages, else the next queued answer or No).
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "core/ProgramStart.h"
#include "core/app/DMForm.h"
#include "core/app/Login.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/Database.h"
#include "core/settings/ProgramFolder.h"
#include "maintenance/ZT_CreateDB.h"
#include "tests/support/TestSupport.h"

namespace jxc::test {

class MainWinFixture {
 public:
  QStringList messages;
  QList<MsgAnswer> answers;

  bool setUp() {
    dir = std::make_unique<QTemporaryDir>();
    const QString bin = QCoreApplication::applicationDirPath();
    CopyFolder(bin + QStringLiteral("/ShareDATA"), root() + QStringLiteral("ShareDATA"));
    CopyFolder(bin + QStringLiteral("/Navigator"), root() + QStringLiteral("Navigator"));
    SetProgramFolderForTests(root());
    messages.clear();
    answers.clear();
    SetMessageHook([this](const MessageRecord& r) {
      messages << r.text;
      if (r.buttons == MsgButtons::Ok) return MsgAnswer::Ok;
      return answers.isEmpty() ? MsgAnswer::No : answers.takeFirst();
    });
    StartupOptions opt;
    opt.singleInstance = false;
    opt.createShippedFiles = &EnsureShippedAccountSet;
    PrepareStartup(opt);
    return login(QStringLiteral("admin"), QStringLiteral("586"));
  }

  bool login(const QString& name, const QString& password) {
    LoginLogic l;
    if (!l.Open()) return false;
    return l.Login(QStringLiteral("演示账套"), 0, name, password, false) == LoginOutcome::Ok;
  }

  void tearDown() {
    FreeDM();
    SetMessageHook(nullptr);
    SetProgramFolderForTests(QString());
    dir.reset();
  }

  QString root() const { return dir->path() + QLatin1Char('/'); }
  QString demoFile() const { return root() + QStringLiteral("DATA/demo.mdb"); }

  // Log rows "BM CONTENT" of the account set, read on a connection of its own.
  QStringList log() const {
    Database db;
    db.openSqlite(demoFile());
    QStringList out;
    for (const QVariantList& row :
         db.query(QStringLiteral("select BM,CONTENT from GG_LOG order by ID")).rows)
      out << row[0].toString() + QLatin1Char(' ') + row[1].toString();
    return out;
  }

  // Runs Fill on the modal dialog that the next call opens: waits for it to be shown
  // (up to five seconds), so a timer that fires before exec() has started misses nothing.
  static void onNextDialog(std::function<void(QDialog*)> fill) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, fill] {
      auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dlg && ++*tries < 500) return;
      timer->stop();
      timer->deleteLater();
      if (dlg) fill(dlg);
    });
    timer->start(10);
  }

 private:
  std::unique_ptr<QTemporaryDir> dir;
};

}  // namespace jxc::test
