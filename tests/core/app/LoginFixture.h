#pragma once
// A program folder in a temporary directory holding the shipped registry and account set
// made by the creation routine (made once per test program, copied per test), the
// settings files, the key file and a message hook that records every message.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/app/DMForm.h"
#include "core/app/PasswordForms.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/settings/IniFile.h"
#include "core/settings/ProgramFolder.h"
#include "tests/support/TestSupport.h"

namespace jxc::test {

// The finished registry and account set, created once by the creation routine.
inline const QString& ShippedTemplate() {
  static QTemporaryDir dir;
  static const bool made = [] {
    QString err;
    const bool ok = MakeShippedProgramFolder(dir.path(), &err);
    EXPECT_TRUE(ok) << err.toStdString();
    return ok;
  }();
  (void)made;
  static const QString path = dir.path() + QLatin1Char('/');
  return path;
}

inline void ResetLoginState() {
  Pub_MustQuit = false;
  Pub_ZTMC.clear();
  Pub_DBName.clear();
  Pub_DBType = 0;
  Pub_DocNoSuffix.clear();
  Pub_ServiceURL.clear();
  Pub_CZYBM.clear();
  Pub_CZYMC.clear();
  Pub_DLMC.clear();
  Pub_Password.clear();
  Pub_QX_CD.clear();
  Pub_QX_DJ.clear();
  Pub_QX_CK.clear();
  Pub_QX_QT.clear();
  Pub_HideCost = false;
  Pub_DWMC.clear();
  Pub_DEFAULT_KH.clear();
  Pub_BJ_AUTO = false;
  Pub_BJ_DATE = 0;
}

class ProgramFolderTest : public TempDirTest {
 protected:
  QList<MessageRecord> messages;
  MsgAnswer answer = MsgAnswer::Yes;

  void SetUp() override {
    const QString tpl = ShippedTemplate();
    const QString root = tmp.path() + QLatin1Char('/');
    QDir().mkpath(root + QStringLiteral("data"));
    QDir().mkpath(root + QStringLiteral("DATA"));
    ASSERT_TRUE(
        QFile::copy(tpl + QStringLiteral("data/zt.mdb"), root + QStringLiteral("data/zt.mdb")));
    ASSERT_TRUE(
        QFile::copy(tpl + QStringLiteral("DATA/demo.mdb"), root + QStringLiteral("DATA/demo.mdb")));
    SetProgramFolderForTests(root);
    OpenSettingsFiles();
    SetSecretKeyFile(root + QStringLiteral("data/secret.key"));
    ResetLoginState();
    SetMessageHook([this](const MessageRecord& r) {
      messages << r;
      return r.buttons == MsgButtons::Ok ? MsgAnswer::Ok : answer;
    });
  }

  void TearDown() override {
    FreeDM();
    SetMessageHook(nullptr);
    CloseSettingsFiles();
    SetProgramFolderForTests(QString());
    ResetLoginState();
  }

  QString root() const { return tmp.path() + QLatin1Char('/'); }
  QString demoFile() const { return root() + QStringLiteral("DATA/demo.mdb"); }
  QStringList texts() const {
    QStringList t;
    for (const MessageRecord& m : messages) t << m.text;
    return t;
  }
  // A side connection on a file of the program folder.
  static Database& Open(Database& db, const QString& file) {
    db.openSqlite(file, false);
    return db;
  }
};

}  // namespace jxc::test
