#include "core/app/PasswordForms.h"

#include <gtest/gtest.h>

#include <QFile>

#include "tests/support/TestSupport.h"

using namespace jxc;

class PasswordFormsTest : public test::TempDirTest {
 protected:
  void SetUp() override { SetSecretKeyFile(path("data/secret.key")); }
};

TEST_F(PasswordFormsTest, StoredFormMatchesAndUpgradesPlainText) {
  const QString h = MakeStoredPassword(QStringLiteral("密码123"));
  EXPECT_TRUE(IsHashedPassword(h));
  EXPECT_NE(h, MakeStoredPassword(QStringLiteral("密码123")));  // salted
  bool up = true;
  EXPECT_TRUE(MatchStoredPassword(QStringLiteral("密码123"), h, &up));
  EXPECT_FALSE(up);
  EXPECT_FALSE(MatchStoredPassword(QStringLiteral("密码12"), h));

  // Text stored by an earlier version matches exactly and asks for an upgrade.
  EXPECT_TRUE(MatchStoredPassword(QStringLiteral("123"), QStringLiteral("123"), &up));
  EXPECT_TRUE(up);
  EXPECT_FALSE(MatchStoredPassword(QStringLiteral("1234"), QStringLiteral("123"), &up));
  EXPECT_FALSE(up);

  // Empty stored value: only an empty password.
  EXPECT_TRUE(MatchStoredPassword(QString(), QString()));
  EXPECT_FALSE(MatchStoredPassword(QStringLiteral("x"), QString()));
  EXPECT_TRUE(MakeStoredPassword(QString()).isEmpty());
}

TEST_F(PasswordFormsTest, ProtectedSecretRoundTripAndLegacyForms) {
  const QString plain = QStringLiteral("sa-secret-密码");
  const QString s = ProtectSecret(plain);
  EXPECT_TRUE(IsProtectedSecret(s));
  // Random base64 may hold any two letters, so look for a longer piece of the clear text.
  EXPECT_FALSE(s.contains(QStringLiteral("secret")));
  EXPECT_FALSE(s.contains(QString::fromLatin1(plain.toUtf8().toBase64())));
  EXPECT_EQ(RevealSecret(s, LegacySecret::Plain), plain);
  EXPECT_EQ(QFile::permissions(path("data/secret.key")) & 0x0077, 0);  // no group/other bits

  EXPECT_EQ(RevealSecret(QStringLiteral("plain"), LegacySecret::Plain), QStringLiteral("plain"));
  const QString scrambled = ScramblePassword(QStringLiteral("586"), 0);
  EXPECT_NE(scrambled, QStringLiteral("586"));
  EXPECT_EQ(RevealSecret(scrambled, LegacySecret::Scrambled), QStringLiteral("586"));

  // Another installation's key cannot open it.
  SetSecretKeyFile(path("other/secret.key"));
  EXPECT_TRUE(RevealSecret(s, LegacySecret::Plain).isEmpty());
}

TEST_F(PasswordFormsTest, NoKeyFileMeansNothingIsSealed) {
  QFile blocker(path("blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  SetSecretKeyFile(path("blocker/secret.key"));  // a folder that cannot exist
  EXPECT_TRUE(ProtectSecret(QStringLiteral("remember me")).isEmpty());
}

TEST(ScramblePassword, TwiceGivesBackAndOtherDirectionIsEmpty) {
  for (int dir : {0, 1}) {
    const QString t = QStringLiteral("abc中1");
    EXPECT_EQ(ScramblePassword(ScramblePassword(t, dir), 1 - dir), t);
  }
  EXPECT_TRUE(ScramblePassword(QStringLiteral("abc"), 2).isEmpty());
}
