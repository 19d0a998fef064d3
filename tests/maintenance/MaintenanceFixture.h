#pragma once
// A program folder with the shipped registry and demonstration set, the settings files,
// an installation key of its own, and every message recorded; questions are answered
// from a queue (No when it is empty).
#include <QDir>
#include <QStringList>
#include <deque>

#include "core/app/DMForm.h"
#include "core/app/PasswordForms.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/settings/IniFile.h"
#include "core/settings/ProgramFolder.h"
#include "tests/support/TestSupport.h"

namespace jxc::test {

class MaintenanceTest : public TempDirTest {
 protected:
  void SetUp() override {
    root = tmp.path() + QLatin1Char('/');
    SetProgramFolderForTests(root);
    SetSecretKeyFile(root + QStringLiteral("data/secret.key"));
    QString err;
    ASSERT_TRUE(MakeShippedProgramFolder(root, &err)) << err.toStdString();
    OpenSettingsFiles();
    SetMessageHook([this](const MessageRecord& r) {
      messages << r.text;
      if (r.buttons == MsgButtons::Ok) return MsgAnswer::Ok;
      if (answers.empty()) return MsgAnswer::No;
      const MsgAnswer a = answers.front();
      answers.pop_front();
      return a;
    });
    DM().ZTConnection.openSqlite(root + QStringLiteral("data/zt.mdb"));
    Pub_Today = QDate(2026, 3, 6);
  }
  void TearDown() override {
    FreeDM();
    CloseSettingsFiles();
    SetMessageHook(nullptr);
    SetProgramFolderForTests(QString());
    SetSecretKeyFile(QString());
    Pub_Today = QDate();
  }
  QString dataFile(const QString& name) const { return root + QStringLiteral("DATA/") + name; }

  QString root;
  QStringList messages;
  std::deque<MsgAnswer> answers;
};

}  // namespace jxc::test
