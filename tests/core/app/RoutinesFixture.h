#pragma once
// A demonstration account set made once per test program by the creation routine
// (seed rows from ShareDATA), copied per test and opened as the data module's
// MainConnection, with a logged-in employee and every message recorded.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "maintenance/ZT_CreateDB.h"
#include "tests/support/TestSupport.h"

namespace jxc::test {

// The account-set file made by CreateAccountSetFile, once per test program.
inline const QString& DemoAccountSetTemplate() {
  static QTemporaryDir dir;
  static const QString file = [] {
    const QString path = dir.filePath(QStringLiteral("template.mdb"));
    Catalogue cat;
    QString err;
    EXPECT_TRUE(LoadShippedCatalogue(&cat, &err)) << err.toStdString();
    AccountSetFileOptions o;
    o.demo = true;
    o.shareDataFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/ShareDATA");
    const CreateResult r = CreateAccountSetFile(path, cat, o);
    EXPECT_TRUE(r.ok) << r.message().toStdString();
    return path;
  }();
  return file;
}

class AccountSetTest : public TempDirTest {
 protected:
  QList<MessageRecord> messages;
  MsgAnswer answer = MsgAnswer::Yes;

  void SetUp() override {
    ASSERT_TRUE(QFile::copy(DemoAccountSetTemplate(), demoFile()));
    DM().MainConnection.openSqlite(demoFile(), false);
    ResetAccountCatalogue();
    LogInAs(QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("zhangsan"));
    Pub_DocNoSuffix = QStringLiteral("01");
    Pub_Today = QDate(2024, 3, 6);
    SetMessageHook([this](const MessageRecord& r) {
      messages << r;
      return r.buttons == MsgButtons::Ok ? MsgAnswer::Ok : answer;
    });
  }

  void TearDown() override {
    FreeDM();
    ResetAccountCatalogue();
    SetMessageHook(nullptr);
    LogInAs({}, {}, {});
    Pub_DocNoSuffix.clear();
    Pub_Today = QDate();
    Pub_MRCK.clear();
    Pub_Allow_Beep = false;
  }

  static void LogInAs(const QString& code, const QString& name, const QString& login) {
    Pub_CZYBM = code;
    Pub_CZYMC = name;
    Pub_DLMC = login;
    Pub_QX_QT.clear();
    Pub_QX_CK.clear();
  }

  QString demoFile() const { return path(QStringLiteral("demo.mdb")); }
  Database& db() { return DM().MainConnection; }
  QStringList texts() const {
    QStringList t;
    for (const MessageRecord& m : messages) t << m.text;
    return t;
  }
};

}  // namespace jxc::test
