#pragma once
// One class per card-reader model behind one interface (used by CardHelper). A reader is
// created once per model: its creation loads the vendor's library and checks every entry
// point of the interface; it then stays for the run.
#include <QString>
#include <QStringList>
#include <memory>

namespace jxc {

// A library call that did not return within the time-out (caught by CardHelper).
struct CardDeviceTimeout {};

class CardReader {
 public:
  enum class WriteResult { Written, Failed, Stopped };

  virtual ~CardReader() = default;
  // Opens the device with the port text (already without "COM"); may rewrite the port.
  // True = not opened, the message shown.
  virtual bool open(QString& port) = 0;
  // The text read, or "" with the message shown.
  virtual QString read() = 0;
  // Stopped: a card check refused (its message shown), no result message follows.
  virtual WriteResult write(const QString& cardNo, const QString& memberCode) = 0;
  virtual void close() = 0;
};

// The vendor library's file name in the interface-failure message ("HCE300_Api.dll").
QString CardInterfaceName(const QString& model);
// The entry points a model's library must have.
QStringList CardLibraryEntries(const QString& model);

// The reader of Model, created (library loaded and checked) on first use. Nullptr for a
// model outside the list, or when the library failed to load (LoadFailed set; nothing is
// shown here). A failed load is tried again at the next call.
CardReader* CardReaderFor(const QString& model, const QString& libraryFile, bool* loadFailed);

// Drops the readers made so far (their libraries stay loaded), so that the next use of a
// model reads its library setting again (tests).
void ForgetCardReaders();

// A protected setting of section "CardReader" as text; Fallback when unset or unreadable.
QString CardReaderSecret(const QString& key, const QString& fallback);

// True while a timed-out library call has not returned yet.
bool CardDeviceHung();

}  // namespace jxc
