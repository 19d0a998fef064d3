/*
 * Drives the card reader models through their vendors' shared libraries behind one CardReader
 * interface. CardReaderFor picks the class for a model, loads the library with all its entry
 * points and keeps the instance in a map for later calls. A caller then goes through open, read or
 * write, and close; open stores the handle, port or address that the later steps use. Device
 * functions run through Call, which waits a limited time and throws CardDeviceTimeout; the g_hung
 * mark, shared by all readers, refuses new calls until the stuck one returns.
 */
#include "sales/CardReaders.h"

#include <dlfcn.h>

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "core/base/Messages.h"
#include "core/text/Gbk.h"
#include "core/text/NumberText.h"
#include "sales/CardHelper.h"

namespace jxc {

namespace {

// ---- Library calls with a time-out ----

std::atomic<bool> g_hung{false};
// Read anew for each wait, so a change through SetCardCallTimeoutMs counts from the next call on.
std::atomic<int> g_timeoutMs{10000};

// Held by both the caller and the worker through a shared_ptr, so it lives until the later of the
// two is finished. The mutex guards the three plain fields.
struct CallState {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  bool abandoned = false;
  long result = 0;
};

// Runs Fn (which owns every buffer it touches) on a worker thread. A call that does not
// return in time is abandoned: the worker keeps its buffers alive and clears the hung
// mark when the library finally returns (the library itself stays loaded for the run).
template <class Fn>
long Call(Fn fn) {
  // Refuses at once, without starting a thread, so stuck calls do not pile up on a hanging device.
  if (g_hung.load()) throw CardDeviceTimeout{};
  auto st = std::make_shared<CallState>();
  // The thread gets its own copies of st and fn, which keep the buffers alive after the caller has
  // given up. It is detached because a join would wait for the hanging library.
  std::thread([st, fn]() mutable {
    // Runs outside the lock: wait_for must take the mutex again to report a time-out, and would
    // otherwise be stuck for as long as the library.
    const long r = fn();
    std::lock_guard<std::mutex> lk(st->m);
    st->result = r;
    st->done = true;
    // Only an abandoned call clears the mark; one that returned in time never set it.
    if (st->abandoned) g_hung = false;
    st->cv.notify_all();
  }).detach();
  std::unique_lock<std::mutex> lk(st->m);
  // The predicate covers a worker that finished before the wait began, as well as a wake-up
  // without a result.
  if (!st->cv.wait_for(lk, std::chrono::milliseconds(g_timeoutMs.load()),
                       [&] { return st->done; })) {
    // The lock is still held, so the worker cannot finish between the two assignments. It sees
    // abandoned only after g_hung is set, and then clears the mark.
    st->abandoned = true;
    g_hung = true;
    throw CardDeviceTimeout{};
  }
  return st->result;
}

// Status results of the two IC-card libraries are 16-bit: only the low 16 bits count.
bool Failed16(long r) { return (r & 0xFFFF) != 0; }
// Takes the low 16 bits as a signed number: 0xFFF0 becomes -16, so the open methods see a negative
// handle as a failure whatever the upper bits hold.
int Handle16(long r) { return int(int16_t(uint16_t(r & 0xFFFF))); }

// Size is in bytes of GBK text and bounds the scan when no zero is present. The bytes "1", "2", 0,
// "9" give "12".
QString TextUpToZero(const char* bytes, int size) {
  int n = 0;
  while (n < size && bytes[n] != 0) ++n;
  return FromGbk(QByteArray(bytes, n));
}

void Note(const QString& text) { ShowBox(text); }
void Warn(const QString& text) {
  ShowBox(nullptr, text, QStringLiteral("提示："), MsgIcon::Warning);
}

const QString kOpenFailed = QStringLiteral("打开读卡器失败,请检查设备！");
const QString kReadFailed = QStringLiteral("读取会员卡号失败！");

// The port as a number, or a message for a setting that is none ("USB").
bool PortNumber(const QString& port, int& n) {
  // True means n is usable, the opposite sense of open, where true means failure.
  if (TryTextToInt(port, n)) return true;
  Note(QStringLiteral("读卡器端口[") + port + QStringLiteral("]不是串口号,请检查设置！"));
  return false;
}

// ---- The vendor library ----

class VendorLibrary {
 public:
  ~VendorLibrary() = default;  // a loaded library stays loaded for the run

  // Succeeds only when every name is found, and stores the entries only then. RTLD_NOW makes
  // unresolved symbols fail here and not during a later card call; RTLD_LOCAL keeps the symbols of
  // one library from serving another, which matters for the two sets that share the Syn_ names.
  bool load(const QString& file, const QStringList& names) {
    void* h = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!h) return false;
    QHash<QString, void*> entries;
    for (const QString& name : names) {
      void* p = dlsym(h, name.toLatin1().constData());
      if (!p) {
        // Nothing of the library has been called yet, so it can be closed again. After a success
        // the handle is not closed, which keeps the stored addresses valid.
        dlclose(h);
        return false;
      }
      entries.insert(name, p);
    }
    m_entries = std::move(entries);
    return true;
  }
  template <class F>
  F get(const char* name) const {
    // F must match the library's C signature exactly, since neither dlsym nor the compiler checks
    // it. A name missing from the loaded list gives a null pointer.
    return reinterpret_cast<F>(m_entries.value(QString::fromLatin1(name)));
  }

 private:
  QHash<QString, void*> m_entries;
};

QStringList Prefixed(const QString& prefix, const QStringList& names) {
  QStringList out;
  for (const QString& n : names) out << prefix + n;
  return out;
}

// Names without the model prefix, which CardLibraryEntries adds for loading and MagneticReader::fn
// adds again for the lookup. All fourteen must exist, although the class calls only seven.
const QStringList kMagneticEntries = {"Open",
                                      "SetTrack2Density",
                                      "SetRecordFormat",
                                      "SetShowDialog",
                                      "Read",
                                      "Write",
                                      "Close",
                                      "Reset",
                                      "GetLastStatus",
                                      "Break",
                                      "SetDeviceType",
                                      "GetDeviceType",
                                      "GetTrack2Density",
                                      "GetRecordFormat"};

// Ic4442Reader calls the first nine; the others must still be present or load fails.
const QStringList kMwicEntries = {
    "auto_init", "get_status", "chk_4442", "asc_hex",    "csc_4442",  "srd_4442", "swr_4442",
    "dv_beep",   "ic_exit",    "prd_4442", "pwr_4442",   "wsc_4442",  "rsc_4442", "rsct_4442",
    "ic_init",   "cmp_dvsc",   "setsc_md", "srd_dvsc",   "swr_dvsc",  "turn_off", "turn_on",
    "auto_pull", "srd_ver",    "hex_asc",  "ic_encrypt", "ic_decrypt"};

const QStringList kMwrfEntries = {"rf_init",      "rf_get_status",     "rf_load_key_hex",
                                  "rf_card",      "rf_authentication", "rf_read_hex",
                                  "rf_write_hex", "rf_beep",           "rf_exit"};

// Has to stay above the two lists built from it, because constants of one source file are
// initialized in the order they are written.
const QStringList kSynCommon = {"Syn_OpenPort", "Syn_StartFindIDCard", "Syn_SelectIDCard",
                                "Syn_ReadMsg", "Syn_ClosePort"};

const QStringList kDkq116Entries = kSynCommon + QStringList{"Syn_SendSound", "Syn_DelPhotoFile"};

const QStringList kDkqA16Entries = kSynCommon + QStringList{"Syn_FindReader",
                                                            "Syn_SetSexType",
                                                            "Syn_SetNationType",
                                                            "Syn_SetBornType",
                                                            "Syn_SetUserLifeBType",
                                                            "Syn_SetUserLifeEType",
                                                            "Syn_SetMaxRFByte",
                                                            "Syn_GetCOMBaud",
                                                            "Syn_SetCOMBaud",
                                                            "Syn_ResetSAM",
                                                            "Syn_GetSAMStatus",
                                                            "Syn_GetSAMID",
                                                            "Syn_GetSAMIDToStr",
                                                            "Syn_ReadBaseMsg",
                                                            "Syn_ReadIINSNDN",
                                                            "Syn_ReadIINSNDNToASCII",
                                                            "Syn_ReadBaseMsgToFile",
                                                            "Syn_ReadNewAppMsg",
                                                            "Syn_GetBmp",
                                                            "Syn_SetPhotoPath",
                                                            "Syn_SetPhotoType",
                                                            "Syn_SetPhotoName"};

const QStringList kJbcEntries = {
    "Open_ComX",  "SearchAR", "SetMode",    "WriteCardIDRegister", "StorageMode",
    "ReadRamOne", "ClearRam", "Close_ComX", "SetMasterCard",       "ReadMasterCard"};

// ---- Magnetic-stripe readers (HCE300, YLE300) ----

class MagneticReader : public CardReader {
 public:
  explicit MagneticReader(const QString& prefix) : m_prefix(prefix.toLatin1()) {}
  VendorLibrary lib;

  // Returns true on failure, as every reader's open does. The three settings calls follow a
  // successful Open and their results are not tested, so only a time-out can still stop the open
  // there.
  bool open(QString& port) override {
    int n = 0;
    if (!PortNumber(port, n)) return true;
    auto fOpen = fn<int (*)(int)>("Open");
    // Everything is captured by value, here and in the other calls, because the worker may outlive
    // this method's frame.
    if (Call([=] { return long(fOpen(n)); }) != 0) {
      Note(kOpenFailed);
      return true;
    }
    auto fDensity = fn<int (*)(int)>("SetTrack2Density");
    auto fFormat = fn<int (*)(int)>("SetRecordFormat");
    auto fDialog = fn<int (*)(int)>("SetShowDialog");
    Call([=] { return long(fDensity(0)); });
    Call([=] { return long(fFormat(0)); });
    Call([=] { return long(fDialog(1)); });
    return false;
  }
  QString read() override {
    auto fRead = fn<int (*)(int, char*)>("Read");
    // On the heap and shared with the worker, so a late answer does not write into a dead stack
    // frame. Zero filling ends a short answer.
    auto buf = std::make_shared<std::array<char, 24>>();
    buf->fill(0);
    if (Call([=] { return long(fRead(2, buf->data())); }) != 0) {
      Note(kReadFailed);
      return {};
    }
    return TextUpToZero(buf->data(), int(buf->size()));
  }
  WriteResult write(const QString& cardNo, const QString&) override {
    auto fWrite = fn<int (*)(int, const char*)>("Write");
    auto text = std::make_shared<QByteArray>(ToGbk(cardNo));
    // No message is shown here: Written and Failed leave the telling to WriteCardNo.
    return Call([=] { return long(fWrite(2, text->constData())); }) == 0 ? WriteResult::Written
                                                                         : WriteResult::Failed;
  }
  void close() override {
    auto fClose = fn<int (*)()>("Close");
    Call([=] { return long(fClose()); });
  }

 private:
  template <class F>
  F fn(const char* name) const {
    // The joined name is a temporary that lives until the end of this statement, long enough for
    // get to copy it into a QString.
    return lib.get<F>((m_prefix + name).constData());
  }
  QByteArray m_prefix;
};

// ---- Contact IC card, 4442 memory (YLE4442) ----

class Ic4442Reader : public CardReader {
 public:
  VendorLibrary lib;

  bool open(QString& port) override {
    int n = 0;
    if (!PortNumber(port, n)) return true;
    auto f = lib.get<int (*)(int, long)>("auto_init");
    // The library gets the port less one: "3" is passed as 2. A result of zero or below is kept in
    // m_device, which makes a later close do nothing.
    m_device = Handle16(Call([=] { return long(f(n - 1, 9600)); }));
    if (m_device <= 0) {
      Note(kOpenFailed);
      return true;
    }
    return false;
  }
  // The three card checks; false with the message shown.
  bool checkCard() {
    // A local copy, since using m_device inside the lambda would capture the this pointer and tie
    // the worker to the reader object. The other methods copy their handle, port or address for
    // the same reason.
    const int dev = m_device;
    auto fStatus = lib.get<int (*)(int, int16_t*)>("get_status");
    auto status = std::make_shared<int16_t>(0);
    if (Failed16(Call([=] { return long(fStatus(dev, status.get())); }))) {
      Warn(QStringLiteral("读卡器无卡！"));
      return false;
    }
    auto fChk = lib.get<int (*)(int)>("chk_4442");
    if (Failed16(Call([=] { return long(fChk(dev)); }))) {
      Warn(QStringLiteral("IC卡类型不正确!"));
      return false;
    }
    auto fHex = lib.get<int (*)(const char*, unsigned char*, int)>("asc_hex");
    auto fCsc = lib.get<int (*)(int, int, unsigned char*)>("csc_4442");
    // Six hex digits become three bytes: "ffffff" gives FF FF FF. CardReaderSecret returns exactly
    // the length of its fallback, so code is filled completely.
    auto hex = std::make_shared<QByteArray>(
        CardReaderSecret(QStringLiteral("IC4442Code"), QStringLiteral("ffffff")).toLatin1());
    auto code = std::make_shared<std::array<unsigned char, 3>>();
    code->fill(0);
    Call([=] { return long(fHex(hex->constData(), code->data(), 3)); });
    // Presented last, after the card is known to be there and of the right type. A 4442 card
    // blocks itself after three wrong codes in a row, so this call must not be repeated in a loop.
    if (Failed16(Call([=] { return long(fCsc(dev, 3, code->data())); }))) {
      Warn(QStringLiteral("密码错误！"));
      return false;
    }
    return true;
  }
  QString read() override {
    if (!checkCard()) return {};
    const int dev = m_device;
    auto fRead = lib.get<int (*)(int, int, int, unsigned char*)>("srd_4442");
    auto buf = std::make_shared<std::array<unsigned char, 16>>();
    buf->fill(0);
    // Reads 15 bytes from address 32, which matches the 15-byte limit in NumberRefusal; the
    // sixteenth byte of the buffer stays zero.
    if (Failed16(Call([=] { return long(fRead(dev, 32, 15, buf->data())); }))) {
      Note(kReadFailed);
      return {};
    }
    beep();
    return TextUpToZero(reinterpret_cast<const char*>(buf->data()), 15);
  }
  WriteResult write(const QString& cardNo, const QString&) override {
    // checkCard has already shown the reason, so Stopped keeps WriteCardNo from adding a second
    // message.
    if (!checkCard()) return WriteResult::Stopped;
    const int dev = m_device;
    auto field = std::make_shared<std::array<unsigned char, 21>>();
    field->fill(0);
    // At most 20 bytes are copied, so the last of the 21 stays zero. The whole field is written,
    // which wipes a longer earlier number: "123" is followed by 18 zero bytes.
    const QByteArray bytes = ToGbk(cardNo).left(20);
    std::memcpy(field->data(), bytes.constData(), size_t(bytes.size()));
    auto fWrite = lib.get<int (*)(int, int, int, unsigned char*)>("swr_4442");
    if (Failed16(Call([=] { return long(fWrite(dev, 32, 21, field->data())); })))
      return WriteResult::Failed;
    beep();
    return WriteResult::Written;
  }
  void close() override {
    if (m_device <= 0) return;
    const int dev = m_device;
    auto f = lib.get<int (*)(int)>("ic_exit");
    Call([=] { return long(f(dev)); });
  }

 private:
  void beep() {
    const int dev = m_device;
    auto f = lib.get<int (*)(int, int)>("dv_beep");
    Call([=] { return long(f(dev, 20)); });
  }
  int m_device = 0;
};

// ---- Contactless Mifare card (URF-R330) ----

class MifareReader : public CardReader {
 public:
  VendorLibrary lib;

  // The port text is ignored and rf_init is given 0, yet Pub_CardPort must not be empty, because
  // OpenCardReader returns before it gets here.
  bool open(QString&) override {
    auto f = lib.get<int (*)(int, long)>("rf_init");
    m_device = Handle16(Call([=] { return long(f(0, 9600)); }));
    if (m_device <= 0) {
      Note(kOpenFailed);
      return true;
    }
    return false;
  }
  // Key, card selection and authentication of sector 1; false with the message shown.
  bool prepare() {
    // The order matters: the key is loaded into the reader, a card is selected, and the
    // authentication then uses both. Each step has its own warning, so the text tells how far it
    // got.
    const int dev = m_device;
    auto fKey = lib.get<int (*)(int, int, int, const char*)>("rf_load_key_hex");
    auto key = std::make_shared<QByteArray>(
        CardReaderSecret(QStringLiteral("MifareKey"), QString(12, QLatin1Char('f'))).toLatin1());
    if (Failed16(Call([=] { return long(fKey(dev, 0, 1, key->constData())); }))) {
      Warn(QStringLiteral("加载密码失败！"));
      return false;
    }
    auto fCard = lib.get<int (*)(int, int, uint32_t*)>("rf_card");
    auto serial = std::make_shared<uint32_t>(0);
    if (Failed16(Call([=] { return long(fCard(dev, 1, serial.get())); }))) {
      Warn(QStringLiteral("获取IC卡系列号失败！"));
      return false;
    }
    auto fAuth = lib.get<int (*)(int, int, int)>("rf_authentication");
    if (Failed16(Call([=] { return long(fAuth(dev, 0, 1)); }))) {
      Warn(QStringLiteral("验证IC卡密码失败！"));
      return false;
    }
    return true;
  }
  QString read() override {
    const int dev = m_device;
    auto fStatus = lib.get<int (*)(int, unsigned char*)>("rf_get_status");
    auto version = std::make_shared<std::array<unsigned char, 64>>();
    version->fill(0);
    // Tests the reader itself before any card is looked for, so a device fault and a missing card
    // give different messages.
    if (Failed16(Call([=] { return long(fStatus(dev, version->data())); }))) {
      Warn(QStringLiteral("获取硬件版本号失败！"));
      return {};
    }
    if (!prepare()) return {};
    auto fRead = lib.get<int (*)(int, int, char*)>("rf_read_hex");
    auto text = std::make_shared<std::array<char, 64>>();
    text->fill(0);
    // With four blocks to a sector, block 4 is the first block of sector 1, the sector that
    // prepare has authenticated. Another sector would need its own authentication.
    if (Failed16(Call([=] { return long(fRead(dev, 4, text->data())); }))) {
      Note(kReadFailed);
      return {};
    }
    beep();
    // A block of 16 bytes comes as 32 hex digits, so only that part of the larger buffer is taken.
    QString no = TextUpToZero(text->data(), 32);
    // The block is filled up with "f" after the number (numbers never hold an F).
    const int cut = no.indexOf(QLatin1Char('F'), 0, Qt::CaseInsensitive);
    if (cut >= 0) no.truncate(cut);
    return no;
  }
  WriteResult write(const QString& cardNo, const QString&) override {
    if (!prepare()) return WriteResult::Stopped;
    const int dev = m_device;
    // Fills the number up to a full block: "12A5" is followed by 28 times "f", and read cuts at
    // the first of them. The number must be at most 31 digits, which NumberRefusal checks
    // beforehand; a longer one would be cut at 32.
    auto text =
        std::make_shared<QByteArray>((cardNo + QString(32, QLatin1Char('f'))).left(32).toLatin1());
    auto fWrite = lib.get<int (*)(int, int, const char*)>("rf_write_hex");
    if (Failed16(Call([=] { return long(fWrite(dev, 4, text->constData())); })))
      return WriteResult::Failed;
    beep();
    return WriteResult::Written;
  }
  void close() override {
    if (m_device <= 0) return;
    const int dev = m_device;
    auto f = lib.get<int (*)(int)>("rf_exit");
    Call([=] { return long(f(dev)); });
  }

 private:
  void beep() {
    const int dev = m_device;
    auto f = lib.get<int (*)(int, int)>("rf_beep");
    Call([=] { return long(f(dev, 20)); });
  }
  int m_device = 0;
};

// ---- Identity-card readers (DKQ-116D, DKQ-A16D) ----

class IdCardReader : public CardReader {
 public:
  // The flag also decides which functions may be looked up: Syn_FindReader and the Syn_Set calls
  // are only in the DKQ-A16D list, Syn_SendSound only in the DKQ-116D list. Elsewhere get would
  // return null.
  explicit IdCardReader(bool findsPort) : m_findsPort(findsPort) {}
  VendorLibrary lib;

  bool open(QString& port) override {
    int n = 0;
    if (m_findsPort) {
      auto fFind = lib.get<int (*)()>("Syn_FindReader");
      n = int(Call([=] { return long(fFind()); }));
      if (n == 0) {
        Note(QStringLiteral("没有找到读卡器,请检查设备！"));
        return true;
      }
    } else if (!PortNumber(port, n)) {
      return true;
    }
    auto fOpen = lib.get<int (*)(int)>("Syn_OpenPort");
    if (Call([=] { return long(fOpen(n)); }) != 0) {
      Note(kOpenFailed);
      return true;
    }
    // The argument refers to Pub_CardPort, so the port found replaces the setting, and only once
    // it could be opened.
    if (m_findsPort) port = QString::number(n);
    m_port = n;
    return false;
  }
  QString read() override {
    const int port = m_port;
    if (m_findsPort) {
      auto f1 = lib.get<int (*)(int)>("Syn_SetSexType");
      auto f2 = lib.get<int (*)(int)>("Syn_SetNationType");
      auto f3 = lib.get<int (*)(int)>("Syn_SetBornType");
      auto f4 = lib.get<int (*)(int)>("Syn_SetUserLifeBType");
      auto f5 = lib.get<int (*)(int, int)>("Syn_SetUserLifeEType");
      auto f6 = lib.get<int (*)(int, int, int)>("Syn_SetMaxRFByte");
      Call([=] { return long(f1(1)); });
      Call([=] { return long(f2(1)); });
      Call([=] { return long(f3(2)); });
      Call([=] { return long(f4(3)); });
      Call([=] { return long(f5(4, 1)); });
      Call([=] { return long(f6(port, 80, 0)); });
    }
    auto fFind = lib.get<int (*)(int, unsigned char*, int)>("Syn_StartFindIDCard");
    auto fSelect = lib.get<int (*)(int, unsigned char*, int)>("Syn_SelectIDCard");
    auto fRead = lib.get<int (*)(int, int, unsigned char*)>("Syn_ReadMsg");
    auto b4 = std::make_shared<std::array<unsigned char, 4>>();
    auto b8 = std::make_shared<std::array<unsigned char, 8>>();
    auto record = std::make_shared<std::array<unsigned char, 547>>();
    record->fill(0);
    // The answers of find and select are dropped; the result of Syn_ReadMsg alone decides whether
    // a card was read.
    Call([=] { return long(fFind(port, b4->data(), 0)); });
    Call([=] { return long(fSelect(port, b8->data(), 0)); });
    if (Call([=] { return long(fRead(port, 0, record->data())); }) != 0) {
      Note(QStringLiteral("读取会员身份证失败！"));
      return {};
    }
    // Takes the 38 bytes from offset 148, that is 148 to 185, well inside the 547-byte record.
    // Padding blanks after the number are trimmed.
    const QString id =
        TextUpToZero(reinterpret_cast<const char*>(record->data()) + 148, 38).trimmed();
    if (!m_findsPort) {
      auto fSound = lib.get<int (*)(int)>("Syn_SendSound");
      Call([=] { return long(fSound(0)); });
    }
    return id;
  }
  // Identity cards are not written; WriteCardNo opens and closes the reader around this and tells
  // the failure.
  WriteResult write(const QString&, const QString&) override { return WriteResult::Failed; }
  void close() override {
    const int port = m_port;
    auto f = lib.get<int (*)(int)>("Syn_ClosePort");
    Call([=] { return long(f(port)); });
  }

 private:
  bool m_findsPort;
  int m_port = 0;
};

// ---- Card time clock (JBC2900) ----

class ClockReader : public CardReader {
 public:
  VendorLibrary lib;

  bool open(QString& port) override {
    // Drops the address of an earlier open before the port is tried.
    m_address = 0;
    int n = 0;
    if (!PortNumber(port, n)) return true;
    auto fOpen = lib.get<int (*)(const char*, int)>("Open_ComX");
    // Puts back the prefix that OpenCardReader removed, so "3" becomes "COM3". The parsed n serves
    // only to check that the setting is a number.
    auto name = std::make_shared<QByteArray>((QStringLiteral("COM") + port).toLatin1());
    if (Call([=] { return long(fOpen(name->constData(), 9600)); }) != 0) {
      Note(kOpenFailed);
      return true;
    }
    auto fSearch = lib.get<int (*)(int)>("SearchAR");
    int address = 0;
    // Tries the addresses 0 to 10 and stops at the first that answers 0. If none does, the loop
    // ends at 11, which the test below takes as not found. A time-out leaves the search at once by
    // its exception.
    for (; address <= 10; ++address)
      if (Call([=] { return long(fSearch(address)); }) == 0) break;
    m_address = address;
    if (address > 10) {
      // Needed here because ReadCardNo and WriteCardNo skip CloseCardReader when the open fails.
      close();  // the port was opened: it is not left open
      Note(QStringLiteral("搜索卡钟失败,请检查设备！"));
      return true;
    }
    return false;
  }
  QString read() override {
    const int a = m_address;
    auto fStorage = lib.get<int (*)(int, int)>("StorageMode");
    auto fRead = lib.get<int (*)(int, char*)>("ReadRamOne");
    auto fClear = lib.get<int (*)(int)>("ClearRam");
    auto record = std::make_shared<std::array<char, 251>>();
    record->fill(0);
    Call([=] { return long(fStorage(a, 0)); });
    if (Call([=] { return long(fRead(a, record->data())); }) != 0) {
      Note(QStringLiteral("读取记录失败,请检查设备！"));
      return {};
    }
    // Reading uses the record up: it is cleared from the clock before the code is returned. If the
    // clearing fails, the text is dropped too, so a record still in the clock does not count as
    // read.
    if (Call([=] { return long(fClear(a)); }) != 0) {
      Note(QStringLiteral("清除卡钟数据失败,请检查设备！"));
      return {};
    }
    // Takes the characters at positions 19 to 24, counted after the GBK decoding. A text of 19
    // characters or fewer gives "", which callers see as nothing read.
    return TextUpToZero(record->data(), int(record->size())).mid(19, 6);
  }
  WriteResult write(const QString& cardNo, const QString& memberCode) override {
    const int a = m_address;
    auto fMode = lib.get<int (*)(int, int)>("SetMode");
    auto fWrite = lib.get<int (*)(int, const char*, const char*, const char*, const char*, int)>(
        "WriteCardIDRegister");
    auto card = std::make_shared<QByteArray>(ToGbk(cardNo));
    auto member = std::make_shared<QByteArray>(ToGbk(memberCode));
    Call([=] { return long(fMode(a, 1)); });
    // The two literals last for the whole run, so they need no shared buffer as card and member
    // do.
    return Call([=] {
             return long(fWrite(a, card->constData(), member->constData(), "000000", "D", 1));
           }) == 0
               ? WriteResult::Written
               : WriteResult::Failed;
  }
  void close() override {
    auto f = lib.get<int (*)()>("Close_ComX");
    Call([=] { return long(f()); });
  }

 private:
  int m_address = 0;
};

// R must offer a public lib member and a constructor that takes args. A failed load destroys the
// new reader and gives null.
template <class R, class... A>
std::unique_ptr<CardReader> Loaded(const QString& file, const QStringList& entries, A... args) {
  auto r = std::make_unique<R>(args...);
  if (!r->lib.load(file, entries)) return nullptr;
  return r;
}

// Created on first use, so it does not depend on the initialization order of other files. It has
// no lock; the worker threads do not touch it.
std::map<QString, std::unique_ptr<CardReader>>& Readers() {
  static std::map<QString, std::unique_ptr<CardReader>> readers;
  return readers;
}

}  // namespace

// These names are for the failure message only; CardLibraryFile gives the file that is really
// loaded. An unknown model gives an empty text.
QString CardInterfaceName(const QString& model) {
  static const QHash<QString, QString> names = {
      {"HCE300", "HCE300_Api.dll"},       {"YLE300", "YLE300_Api.dll"},
      {"YLE4442", "MWIC_32.dll"},         {"URF-R330", "mwrf32.dll"},
      {"DKQ-116D", "Syn_IDCardRead.dll"}, {"DKQ-A16D", "SynIDCardAPI.dll"},
      {"JBC2900", "JBC2900.dll"}};
  return names.value(model);
}

// An empty list is how CardReaderFor recognizes an unknown model, so a new model needs an entry
// here as well as a branch there.
QStringList CardLibraryEntries(const QString& model) {
  if (model == QLatin1String("HCE300"))
    return Prefixed(QStringLiteral("HCE300_"), kMagneticEntries);
  if (model == QLatin1String("YLE300"))
    return Prefixed(QStringLiteral("YLE300_"), kMagneticEntries);
  if (model == QLatin1String("YLE4442")) return kMwicEntries;
  if (model == QLatin1String("URF-R330")) return kMwrfEntries;
  if (model == QLatin1String("DKQ-116D")) return kDkq116Entries;
  if (model == QLatin1String("DKQ-A16D")) return kDkqA16Entries;
  if (model == QLatin1String("JBC2900")) return kJbcEntries;
  return {};
}

// The map owns the reader: callers must not delete the pointer or keep it past ForgetCardReaders.
// Once a model is loaded, libraryFile is ignored and the existing instance returned.
CardReader* CardReaderFor(const QString& model, const QString& libraryFile, bool* loadFailed) {
  if (loadFailed) *loadFailed = false;
  auto& readers = Readers();
  auto it = readers.find(model);
  if (it != readers.end()) return it->second.get();
  const QStringList entries = CardLibraryEntries(model);
  // Null while loadFailed stays false, which ConfiguredReader treats as an unknown model and
  // passes over silently.
  if (entries.isEmpty()) return nullptr;
  std::unique_ptr<CardReader> r;
  // The prefix must be the one CardLibraryEntries used, since the addresses are stored under the
  // full names. The last branch can only be JBC2900, as unknown models have already left.
  if (model == QLatin1String("HCE300") || model == QLatin1String("YLE300"))
    r = Loaded<MagneticReader>(libraryFile, entries, model + QLatin1Char('_'));
  else if (model == QLatin1String("YLE4442"))
    r = Loaded<Ic4442Reader>(libraryFile, entries);
  else if (model == QLatin1String("URF-R330"))
    r = Loaded<MifareReader>(libraryFile, entries);
  else if (model == QLatin1String("DKQ-116D"))
    r = Loaded<IdCardReader>(libraryFile, entries, false);
  else if (model == QLatin1String("DKQ-A16D"))
    r = Loaded<IdCardReader>(libraryFile, entries, true);
  else
    r = Loaded<ClockReader>(libraryFile, entries);
  // A failure is not stored in the map, so the next call tries the library again.
  if (!r) {
    if (loadFailed) *loadFailed = true;
    return nullptr;
  }
  return readers.emplace(model, std::move(r)).first->second.get();
}

// Destroys the reader objects with their handles and addresses, but the libraries stay loaded and
// a hung mark stays set.
void ForgetCardReaders() { Readers().clear(); }

bool CardDeviceHung() { return g_hung.load(); }
int CardCallTimeoutMs() { return g_timeoutMs.load(); }
// Zero and negative values bring back the default: -5 sets 10000.
void SetCardCallTimeoutMs(int ms) { g_timeoutMs = ms > 0 ? ms : 10000; }

}  // namespace jxc
