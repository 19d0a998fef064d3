/*
 * Reads and writes member cards with the reader model and port held in the login state, and turns
 * failures into message boxes. ReadCardNo and WriteCardNo both go through OpenCardReader, one read
 * or write, and CloseCardReader; CardDeviceTimeout is caught at each of these steps. The settings
 * side finds a model's library file and its protected card codes in Default.ini, with built-in
 * defaults behind them.
 */
#include "sales/CardHelper.h"

#include <QHash>
#include <QRegularExpression>

#include "core/app/DeviceSettings.h"
#include "core/app/PasswordForms.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/settings/IniFile.h"
#include "core/settings/ProgramFolder.h"
#include "sales/CardReaders.h"

namespace jxc {

namespace {

const QString kSection = QStringLiteral("CardReader");

void Note(const QString& text) { ShowBox(text); }

void NoResponse() { ShowBox(QStringLiteral("读卡器没有响应,请检查设备！")); }

// The reader of the configured model, its library loaded; null with the message shown
// (or silently for an unknown model).
CardReader* ConfiguredReader() {
  bool failed = false;
  CardReader* r = CardReaderFor(Pub_CardType, CardLibraryFile(Pub_CardType), &failed);
  if (failed)
    Note(QStringLiteral("打开读卡器接口(") + CardInterfaceName(Pub_CardType) +
         QStringLiteral(")失败！"));
  return r;
}

// The refusal of a number the configured card cannot hold whole; "" when it can.
QString NumberRefusal(const QString& cardNo) {
  // Counts UTF-8 bytes, not characters: fifteen digits fit, but so do only five Chinese characters
  // of three bytes each.
  if (Pub_CardType == QLatin1String("YLE4442") && cardNo.toUtf8().size() > 15)
    return QStringLiteral("IC卡最多只能写入15位卡号,请缩短会员卡号！");
  if (Pub_CardType == QLatin1String("URF-R330")) {
    // F is left out because MifareReader pads the number with "f" and cuts there on reading; 31
    // digits leave room for one "f" in the 32-digit block.
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Ea-e]{1,31}$"));
    if (!hex.match(cardNo).hasMatch())
      return QStringLiteral("IC卡卡号只能由数字0-9和字母A-E组成,最多31位！");
  }
  return {};
}

}  // namespace

QStringList CardReaderModels() { return CardReaderModelChoices(); }

bool IsCardReaderConfigured() {
  // Works on a copy, so the test leaves Pub_CardPort as it is; "COM" alone counts as empty.
  QString port = Pub_CardPort;
  if (port.startsWith(QLatin1String("COM"))) port.remove(0, 3);
  return CardReaderModels().contains(Pub_CardType) && !port.isEmpty();
}

bool IsClockCardReader() { return Pub_CardType == QLatin1String("JBC2900"); }

QString DefaultCardLibraryName(const QString& model) {
  static const QHash<QString, QString> names = {{"HCE300", "libHCE300_Api.so"},
                                                {"YLE300", "libYLE300_Api.so"},
                                                {"YLE4442", "libmwic_32.so"},
                                                {"URF-R330", "libmwrf32.so"},
                                                {"DKQ-116D", "DKQ-116D/libSyn_IDCardRead.so"},
                                                {"DKQ-A16D", "DKQ-A16D/libSynIDCardAPI.so"},
                                                {"JBC2900", "libJBC2900.so"}};
  return names.value(model);
}

QString CardLibraryFile(const QString& model) {
  QString name;
  if (Pub_DefaultIni) name = Pub_DefaultIni->ReadString(kSection, model);
  if (name.isEmpty()) name = DefaultCardLibraryName(model);
  return name.isEmpty() ? QString() : ProgramPath(name);
}

QString CardReaderSecret(const QString& key, const QString& fallback) {
  if (!Pub_DefaultIni) return fallback;
  const QString stored = Pub_DefaultIni->ReadString(kSection, key);
  if (stored.isEmpty()) return fallback;
  const QString plain = RevealSecret(stored, LegacySecret::Plain);
  static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]+$"));
  // The fallback also sets the length required: with "ffffff" a stored code must reveal exactly
  // six hex digits, otherwise the fallback is used.
  if (plain.size() != fallback.size() || !hex.match(plain).hasMatch()) return fallback;
  return plain;
}

bool SetCardReaderSecret(const QString& key, const QString& plain) {
  if (!Pub_DefaultIni) return false;
  return Pub_DefaultIni->WriteString(kSection, key, ProtectSecret(plain));
}

bool OpenCardReader() {
  // Changes the shared setting itself: "COM3" becomes "3", the bare number the readers parse.
  if (Pub_CardPort.startsWith(QLatin1String("COM"))) Pub_CardPort.remove(0, 3);
  if (Pub_CardPort.isEmpty()) return true;
  if (!CardReaderModels().contains(Pub_CardType)) return true;
  if (CardDeviceHung()) {
    NoResponse();
    return true;
  }
  CardReader* r = ConfiguredReader();
  if (!r) return true;
  try {
    return r->open(Pub_CardPort);
  } catch (const CardDeviceTimeout&) {
    NoResponse();
    return true;
  }
}

void CloseCardReader() {
  bool failed = false;
  // Asks CardReaderFor directly, not ConfiguredReader, so a library that fails to load is not
  // reported again on closing.
  CardReader* r = CardReaderFor(Pub_CardType, CardLibraryFile(Pub_CardType), &failed);
  if (!r) return;
  try {
    r->close();
  } catch (const CardDeviceTimeout&) {
    // Told already by the call that hung, or now by the next open.
  }
}

QString ReadCardNo() {
  if (OpenCardReader()) return {};
  QString no;
  try {
    // The pointer is not null here: OpenCardReader returns false only after it got this model's
    // reader, and CardReaderFor keeps that instance.
    no = ConfiguredReader()->read();
  } catch (const CardDeviceTimeout&) {
    NoResponse();
    no.clear();
  }
  // Also runs after a time-out; while the device hangs, close throws at once and CloseCardReader
  // swallows it.
  CloseCardReader();
  return no;
}

void WriteCardNo(const QString& cardNo, const QString& memberCode) {
  if (IsCardReaderConfigured()) {
    const QString refusal = NumberRefusal(cardNo);
    if (!refusal.isEmpty()) {
      ShowBox(nullptr, refusal, QStringLiteral("提示："), MsgIcon::Warning);
      return;
    }
  }
  if (OpenCardReader()) return;
  // Starts as Failed, so a time-out shows the failure text after the no-response message.
  CardReader::WriteResult result = CardReader::WriteResult::Failed;
  try {
    result = ConfiguredReader()->write(cardNo, memberCode);
  } catch (const CardDeviceTimeout&) {
    NoResponse();
  }
  CloseCardReader();
  // Stopped means the reader has already shown its own message.
  if (result == CardReader::WriteResult::Stopped) return;
  Note(result == CardReader::WriteResult::Written ? QStringLiteral("写卡成功！")
                                                  : QStringLiteral("写卡失败！"));
}

}  // namespace jxc
