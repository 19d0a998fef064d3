#pragma once
// Spoken amounts of the counter sale: the word ("总计", "收款", "找零") and then each
// character of the amount in capital numerals, from the wave files of the Sound folder
// beside the program (a missing file or folder is skipped silently). Announcements go into
// one first-in first-out queue owned by the application and play one sound at a time, in
// the order they were asked; asking never waits, and the queue stops when the application
// ends.
#include <QObject>
#include <QStringList>
#include <memory>

namespace jxc {

// What plays one sound file and says when it is over; the real one is Qt Multimedia's,
// tests give a fake.
class SoundPlayer : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~SoundPlayer() override = default;
  virtual void play(const QString& file) = 0;
  virtual void stop() = 0;

 signals:
  void finished();
};

// The existing files of one announcement in the order they play; empty for an amount of 0.
QStringList AnnouncementFiles(const QString& folder, const QString& word, double amount);

class VoiceQueue : public QObject {
  Q_OBJECT

 public:
  // The application's queue (made on first use, parented to the application object).
  static VoiceQueue& instance();

  explicit VoiceQueue(QObject* parent = nullptr);
  ~VoiceQueue() override;
  // Replaces the player (tests); the queue takes ownership.
  void setPlayer(SoundPlayer* player);
  // The folder the files are taken from; default: "Sound/" beside the program.
  void setFolder(const QString& folder) { m_folder = folder; }
  const QString& folder() const { return m_folder; }

  // Queues the announcement; returns at once.
  void speak(const QString& word, double amount);
  // Drops what waits and stops what plays.
  void stop();
  bool isIdle() const { return !m_playing && m_pending.isEmpty(); }
  int pending() const { return int(m_pending.size()); }

 private:
  void next();
  void attach(SoundPlayer* player);

  SoundPlayer* m_player = nullptr;
  QString m_folder;
  QStringList m_pending;
  bool m_playing = false;
};

// SpeakAmount: the application's queue; an amount of 0 announces nothing.
void SpeakAmount(const QString& word, double amount);

}  // namespace jxc
