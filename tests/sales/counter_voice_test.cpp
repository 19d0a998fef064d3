// Spoken amounts through a fake player: the word and the capital numerals in order, only
// existing files, nothing for 0 or without the folder, and one sound at a time in the
// order asked across announcements; stop drops what waits.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/text/NumberText.h"
#include "sales/CounterVoice.h"

using namespace jxc;

namespace {

class FakePlayer : public SoundPlayer {
 public:
  QStringList played;  // file names without folder and extension
  int playing = 0;     // sounds started and not finished
  int most = 0;
  void play(const QString& file) override {
    played << QFileInfo(file).completeBaseName();
    most = std::max(most, ++playing);
  }
  void stop() override { playing = 0; }
  // The current sound ends.
  void end() {
    --playing;
    emit finished();
  }
};

class VoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    for (const char* unit :
         {"总计", "收款", "找零", "壹", "贰", "伍", "拾", "佰", "元", "角", "整"}) {
      QFile f(dir.filePath(QString::fromUtf8(unit) + ".wav"));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("RIFF");
    }
    queue.setFolder(dir.path());
    player = new FakePlayer;
    queue.setPlayer(player);
  }
  // Plays everything queued; the names heard.
  QStringList drain() {
    while (!queue.isIdle()) player->end();
    return player->played;
  }
  QTemporaryDir dir;
  VoiceQueue queue;
  FakePlayer* player = nullptr;
};

TEST_F(VoiceTest, FilesOfAnAnnouncement) {
  struct {
    const char* word;
    double amount;
    QStringList heard;
  } cases[] = {
      {"收款", 100, {"收款", "壹", "佰", "元", "整"}},
      {"找零", 0, {}},
      // 贰拾伍元伍角: 伍 is there, the missing units are skipped.
      {"总计", 25.5, {"总计", "贰", "拾", "伍", "元", "伍", "角"}},
      {"没有", 2, {"贰", "元", "整"}},
  };
  for (const auto& c : cases) {
    QStringList names;
    for (const QString& f : AnnouncementFiles(dir.path(), QString::fromUtf8(c.word), c.amount))
      names << QFileInfo(f).completeBaseName();
    EXPECT_EQ(names, c.heard) << c.word << " " << c.amount;
  }
  EXPECT_TRUE(AnnouncementFiles(dir.filePath("nowhere"), "总计", 100).isEmpty());
}

TEST_F(VoiceTest, OneSoundAtATimeInTheOrderAsked) {
  queue.speak("总计", 100);
  queue.speak("收款", 100);
  queue.speak("找零", 0);                          // no change: nothing
  EXPECT_EQ(player->played, QStringList{"总计"});  // asking never waits for the sound
  EXPECT_EQ(drain(), QStringList({"总计", "壹", "佰", "元", "整", "收款", "壹", "佰", "元", "整"}));
  EXPECT_EQ(player->most, 1);

  // Stop drops what waits; a missing folder plays nothing and says nothing.
  player->played.clear();
  queue.speak("总计", 100);
  queue.stop();
  EXPECT_TRUE(queue.isIdle());
  EXPECT_EQ(player->played, QStringList{"总计"});
  queue.setFolder(dir.filePath("nowhere"));
  queue.speak("总计", 100);
  EXPECT_TRUE(queue.isIdle());
}

// The build ships a spoken wave file for every unit beside the programs: an amount with
// every digit and unit plays all of its sounds from the program's own Sound/ folder.
TEST(ShippedVoice, EveryUnitOfAnAmountHasItsWaveFile) {
  const QString folder = QCoreApplication::applicationDirPath() + "/Sound/";
  for (const char* word : {"总计", "收款", "找零"})
    EXPECT_TRUE(QFileInfo(folder + QString::fromUtf8(word) + ".wav").size() > 44) << word;
  for (const double amount : {123456789.12, -40.5, 1000000000.0, 6070.0}) {
    const QString text = AmountInWords(amount);
    const QStringList files = AnnouncementFiles(folder, QStringLiteral("总计"), amount);
    EXPECT_EQ(files.size(), text.size() + 1) << qPrintable(text);
    for (const QString& f : files) {
      QFile wav(f);
      ASSERT_TRUE(wav.open(QIODevice::ReadOnly)) << qPrintable(f);
      EXPECT_TRUE(wav.read(4) == "RIFF") << qPrintable(f);
    }
  }
}

}  // namespace
