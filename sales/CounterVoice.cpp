/*
 * Turns an amount into a list of wave files and plays them one after another. SpeakAmount passes
 * word and amount to the shared queue, which appends the files and starts the first if nothing is
 * playing. Each finished signal of the player clears m_playing and calls next, so the chain runs
 * on until the list is empty.
 */
#include "sales/CounterVoice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

#include "core/text/NumberText.h"

namespace jxc {

namespace {

// Qt Multimedia's player of short wave files.
class WavePlayer : public SoundPlayer {
 public:
  explicit WavePlayer(QObject* parent) : SoundPlayer(parent), m_effect(this) {
    connect(&m_effect, &QSoundEffect::playingChanged, this, [this] {
      // playingChanged also fires when playback begins; only the end of a started file may count
      // as finished.
      if (m_started && !m_effect.isPlaying()) finishOnce();
    });
    connect(&m_effect, &QSoundEffect::statusChanged, this, [this] {
      if (m_effect.status() == QSoundEffect::Ready && m_waiting) {
        m_waiting = false;
        m_started = true;
        m_effect.play();
      } else if (m_effect.status() == QSoundEffect::Error) {
        finishOnce();  // an unreadable file is skipped like a missing one
      }
    });
  }
  void play(const QString& file) override {
    m_started = false;
    m_waiting = true;
    m_effect.setSource(QUrl::fromLocalFile(file));
    // The effect can be Ready at once, with no status change to follow, so this case is started
    // here.
    if (m_effect.status() == QSoundEffect::Ready) {
      m_waiting = false;
      m_started = true;
      m_effect.play();
    }
  }
  void stop() override {
    // Both flags are cleared first, so the change that stopping causes is not reported as
    // finished.
    m_waiting = false;
    m_started = false;
    m_effect.stop();
  }

 private:
  void finishOnce() {
    if (!m_started && !m_waiting) return;
    m_started = m_waiting = false;
    emit finished();
  }
  QSoundEffect m_effect;
  bool m_started = false;
  bool m_waiting = false;
};

}  // namespace

// The word's file comes first, then one file per character of the amount, so a repeated character
// repeats its file.
QStringList AnnouncementFiles(const QString& folder, const QString& word, double amount) {
  QStringList files;
  if (amount == 0) return files;
  const QDir dir(folder);
  auto add = [&](const QString& unit) {
    const QString f = dir.filePath(unit + QStringLiteral(".wav"));
    if (QFileInfo(f).isFile()) files << f;
  };
  add(word);
  for (const QChar c : AmountInWords(amount)) add(QString(c));
  return files;
}

VoiceQueue& VoiceQueue::instance() {
  // The QPointer becomes null when the application object deletes the queue, so no dangling
  // pointer is returned.
  static QPointer<VoiceQueue> queue;
  if (!queue) {
    queue = new VoiceQueue(QCoreApplication::instance());
    if (QCoreApplication::instance())
      connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, queue.data(),
              &VoiceQueue::stop);
  }
  return *queue;
}

VoiceQueue::VoiceQueue(QObject* parent)
    : QObject(parent),
      m_folder(QCoreApplication::applicationDirPath() + QStringLiteral("/Sound/")) {}

VoiceQueue::~VoiceQueue() { stop(); }

void VoiceQueue::setPlayer(SoundPlayer* player) {
  // What plays now is cut short; what waits plays on the new player.
  if (m_playing && m_player) m_player->stop();
  m_playing = false;
  delete m_player;
  m_player = nullptr;
  attach(player);
  next();
}

void VoiceQueue::attach(SoundPlayer* player) {
  m_player = player;
  if (!m_player) return;
  m_player->setParent(this);
  connect(m_player, &SoundPlayer::finished, this, [this] {
    m_playing = false;
    next();
  });
}

void VoiceQueue::speak(const QString& word, double amount) {
  const QStringList files = AnnouncementFiles(m_folder, word, amount);
  if (files.isEmpty()) return;
  m_pending << files;
  if (!m_playing) next();
}

void VoiceQueue::stop() {
  // Emptied first, so a finished signal raised by the stop finds nothing to play.
  m_pending.clear();
  if (m_playing && m_player) m_player->stop();
  m_playing = false;
}

void VoiceQueue::next() {
  if (m_playing || m_pending.isEmpty()) return;
  if (!m_player) attach(new WavePlayer(this));
  // Set before play, because a player that finishes at once clears the flag from inside that call.
  m_playing = true;
  m_player->play(m_pending.takeFirst());
}

void SpeakAmount(const QString& word, double amount) {
  if (amount == 0) return;
  VoiceQueue::instance().speak(word, amount);
}

}  // namespace jxc
