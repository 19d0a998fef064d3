#pragma once
// Receipts printed as plain text lines from a receipt format file (".kvz"): sections
// Public (XPPort, XPPrinter, KH_BT, KH_BW, QZ_Auto), Title (T0..), Data (D0..) and
// Footer (F0..), each with Count. Lines hold placeholders such as "[spmc,12]"; widths are
// bytes of the GBK text. Output is GBK with CR LF line ends and the printer's control
// bytes around it.
#include <QByteArray>
#include <QChar>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

namespace jxc {

class Database;
class IniFile;
struct ReceiptData;

// Values that come from the account set rather than the document: ljjf, syjf, txm,
// hwbh, kcsl, hyjb, hykh, qz_all (qz_prior is derived from qz_all). Line is the detail
// row the placeholder is expanded for (-1 when there is none).
using ReceiptLookup =
    std::function<QString(const QString& name, const ReceiptData& data, int line)>;

// The document a receipt is printed for: the header row and the detail rows by field
// name (field names match without regard to case). The counter windows fill it from
// their datasets.
struct ReceiptData {
  QVariantMap header;
  QList<QVariantMap> lines;
  int currentLine = 0;   // the detail row the title lines see
  ReceiptLookup lookup;  // empty: those placeholders print empty
  QDateTime now;         // invalid: the computer's clock (placeholder now)

  QVariant headerValue(const QString& field) const;
  QVariant lineValue(int line, const QString& field) const;  // null when out of range
};

// The lookups of a receipt on an account-set connection (bound parameters only), which
// must outlive the lookup. A failed lookup prints empty; the first failure of a lookup
// shows "读取小票数据失败！原因：" + the database's text.
ReceiptLookup DatabaseReceiptLookup(Database& db);

// Value of one placeholder (name as written, lower case), before fitting to a width.
// *known is false for a name not in the table; the name itself is then the value.
QString ReceiptPlaceholderValue(const QString& name, const ReceiptData& data, int line,
                                bool* known = nullptr, bool* isNumber = nullptr);

// The line with every placeholder replaced, the separators being Pub_SeparatorL and
// Pub_SeparatorR ("[" and "]" when empty). Single pass from left to right: inserted
// values are never scanned again, an opening separator without a closing one and a
// closing separator without an opening one stay as literal text, and of two openers
// before one closer the inner one starts the placeholder. A width that is not a
// non-negative number sets *error and the value is used unchanged.
QString ExpandReceiptLine(const ReceiptData& data, int line, const QString& text,
                          QString* error = nullptr);
QString ExpandReceiptLineWith(const ReceiptData& data, int line, const QString& text, QChar open,
                              QChar close, QString* error = nullptr);

// The sane ranges of a receipt format: lines of a section (Count), empty lines before the
// title and after the footer (KH_BT, KH_BW) and the width of a placeholder. A format with a
// number outside them is refused, so a damaged file can neither stall the counter nor
// fill the memory.
inline constexpr int kReceiptMaxLines = 255;
inline constexpr int kReceiptMaxBlankLines = 99;
inline constexpr int kReceiptMaxWidth = 255;

// Count of the section (0 when absent or not a number); -1 with *error (when given) when
// it lies outside 0..kReceiptMaxLines.
int ReceiptSectionCount(const IniFile& format, const QString& section, QString* error = nullptr);

// All bytes of one copy of the receipt: FS & (1C 26), KH_BT + 1 empty lines, the title,
// the body once per detail row, the footer (line placeholders see the first row),
// KH_BW + 1 empty lines, ESC i (1B 69) when QZ_Auto, FS . (1C 2E). Empty with *error
// when a line cannot be expanded or a number of the format is outside its range.
QByteArray BuildReceipt(const ReceiptData& data, const IniFile& format, QString* error);

// Builds the receipt, then opens [Public] XPPort (default "LPT1"; "驱动" = the CUPS queue
// [Public] XPPrinter or the default queue) and writes it `copies` times. Nothing is
// written when building or opening fails; any failure shows "打印失败！原因：" + the
// reason (title "提示"). True when everything was written.
bool PrintReceiptFile(const ReceiptData& data, const IniFile& format, int copies = 1);

// The same through the device output queue (DeviceQueue.h): the receipt is built and the
// port opened (waiting at most the port time limit), then the copies are queued and the
// call returns without waiting for the printer. Build and open failures show the same
// message; a later write failure is reported by the queue. True when the copies were
// queued.
bool QueueReceiptFile(const ReceiptData& data, const IniFile& format, int copies = 1);

}  // namespace jxc
