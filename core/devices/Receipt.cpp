/*
 * Turns a receipt format and its data into printer bytes and sends them. BuildReceipt checks the
 * numbers of the format, then expands the Title, Data and Footer lines through
 * ExpandReceiptLineWith, which asks ReceiptPlaceholderValue for each name between separators.
 * Values come from the header row, a goods line, the operator, the clock or the lookup function in
 * ReceiptData, which DatabaseReceiptLookup can supply. The text is encoded as GBK between printer
 * control codes. PrintReceiptFile writes the result to the port itself, while QueueReceiptFile
 * hands it to the device output queue.
 */
#include "core/devices/Receipt.h"

#include <QHash>
#include <memory>

#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/devices/DeviceQueue.h"
#include "core/devices/RawPort.h"
#include "core/settings/IniFile.h"
#include "core/text/DateText.h"
#include "core/text/Gbk.h"
#include "core/text/NumberText.h"
#include "core/text/Rounding.h"

namespace jxc {

namespace {

enum class Source { Header, Line, Operator, OperatorName, Now, Lookup, DiscountPlusWriteOff };
enum class Decimals { Two, Quantity, Price };

// Describes how one placeholder gets its value. A null field means the field has the placeholder's
// own name in upper case: "spbm" reads SPBM. Sources that read no single field hold "".
struct Placeholder {
  Source source;
  const char* field;
  bool number;
  Decimals decimals = Decimals::Two;
};

// Built once, on first use. The keys are lower case and matched exactly, so "id" is a placeholder
// and "ID" is not.
const QHash<QString, Placeholder>& PlaceholderTable() {
  static const QHash<QString, Placeholder> table = [] {
    QHash<QString, Placeholder> t;
    auto text = [&t](const char* name, Source s, const char* field) {
      t.insert(QString::fromLatin1(name), Placeholder{s, field, false});
    };
    auto number = [&t](const char* name, Source s, const char* field, Decimals d = Decimals::Two) {
      t.insert(QString::fromLatin1(name), Placeholder{s, field, true, d});
    };
    const Source H = Source::Header, L = Source::Line, X = Source::Lookup;
    text("id", H, "ID");
    text("rq", H, "RQ");
    text("now", Source::Now, "");
    text("czybm", Source::Operator, "");
    text("czymc", Source::OperatorName, "");
    text("jbrbm", H, "JBRBM");
    text("jbrmc", H, "JBRMC");
    text("dwbm", H, "DWBM");
    text("dwmc", H, "DWMC");
    text("ckmc", H, "CKMC");
    text("jsfs", H, "JSFSMC");
    for (const char* f : {"spbm", "spmc", "xhgg", "sccj", "fjtx", "ph", "bzqz", "jldw"})
      text(f, L, nullptr);
    number("sl", L, "SL", Decimals::Quantity);
    number("yj", L, "YJ", Decimals::Price);
    number("dj", L, "DJ", Decimals::Price);
    number("zk", L, "ZK");
    number("je", L, "JE");
    number("zke", L, "ZKJE");
    for (const char* f :
         {"tje", "yjs", "xjs", "wjs", "zzk", "sk", "zl", "bcjf", "csje", "qxje", "yyje", "bbye"})
      number(f, H, nullptr);
    number("zk_add_tj", Source::DiscountPlusWriteOff, "");
    for (const char* f :
         {"ljjf", "syjf", "txm", "hwbh", "kcsl", "hyjb", "hykh", "qz_all", "qz_prior"})
      text(f, X, "");
    text("jbr", H, "JBR");
    text("gbr", H, "GBR");
    // From here on, placeholder and field names differ, so each entry has to name its field.
    number("kdsl", H, "SL1");
    number("tdsl", H, "SL2");
    number("czsl", H, "SL3");
    number("bbsk", H, "XJ1");
    number("bbtk", H, "XJ2");
    number("bbcz", H, "XJ3");
    number("yjs_jb", H, "YJS1");
    number("ejs_jb", H, "EJS1");
    number("wjs_jb", H, "WJS1");
    number("tje_jb", H, "TJE1");
    number("zzk_jb", H, "ZZK1");
    text("jsfs_jb", L, "MC");
    number("jsje_jb", L, "YE");
    return t;
  }();
  return table;
}

// Tries the exact name first, then ignores letter case, so "Id" in a row still answers "ID". A
// missing field gives an invalid QVariant, which ends up as empty text, or as 0 for number
// placeholders.
QVariant FindField(const QVariantMap& row, const QString& field) {
  const auto it = row.constFind(field);
  if (it != row.constEnd()) return it.value();
  for (auto i = row.constBegin(); i != row.constEnd(); ++i)
    if (i.key().compare(field, Qt::CaseInsensitive) == 0) return i.value();
  return {};
}

// Used for text placeholders and query parameters. Number placeholders skip it and are formatted
// with a fixed count of decimals.
QString ValueText(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return {};
  switch (v.typeId()) {
    case QMetaType::QDateTime:
      return DateOrDateTimeText(v.toDateTime());  // no midnight time
    case QMetaType::QDate:
      return DateToText(v.toDate());
    case QMetaType::QTime:
      return TimeToText(v.toTime());
    case QMetaType::Double:
    case QMetaType::Float:
      return ShortestDecimalText(v.toDouble());
    default:
      return v.toString();
  }
}

int DecimalsOf(Decimals d) {
  switch (d) {
    case Decimals::Quantity:
      return Pub_SL_XSW;
    case Decimals::Price:
      return Pub_DJ_XSW;
    case Decimals::Two:
      break;
  }
  return 2;
}

// The result is never empty, so callers can take at(0) without a check.
QString FirstChar(const QString& setting, QChar fallback) {
  const QString t = setting;
  return t.isEmpty() ? QString(fallback) : t.left(1);
}

// The first value of a lookup; empty when there is no row. A failed lookup prints empty
// and is reported once per receipt lookup ("读取小票数据失败！原因：..."), so the receipt
// still comes out and the cashier knows why values are missing.
QString QueryText(Database& db, bool* reported, const QString& sql, const SqlArgs& params) {
  try {
    return ValueText(db.scalar(sql, params));
  } catch (const DbError& e) {
    // The flag belongs to the lookup function, so a receipt with many failing placeholders shows
    // one message, not one for each.
    if (!*reported) ShowFailure(QStringLiteral("读取小票数据"), e.text());
    *reported = true;
    return {};
  }
}

}  // namespace

QVariant ReceiptData::headerValue(const QString& field) const { return FindField(header, field); }

QVariant ReceiptData::lineValue(int line, const QString& field) const {
  if (line < 0 || line >= lines.size()) return {};
  return FindField(lines.at(line), field);
}

// The returned function keeps a reference to the database, which must outlive it. The shared flag
// is common to all copies of the function, so failures are reported once for each call of
// DatabaseReceiptLookup.
ReceiptLookup DatabaseReceiptLookup(Database& database) {
  auto reported = std::make_shared<bool>(false);
  return [&database, reported](const QString& name, const ReceiptData& data, int line) -> QString {
    const auto lookUp = [&](const QString& sql, const SqlArgs& params) {
      return QueryText(database, reported.get(), sql, params);
    };
    // Both keys are worked out for every name, though a query uses only the ones it needs. The
    // goods code depends on the line, the customer code does not.
    const QString customer = ValueText(data.headerValue(QStringLiteral("DWBM")));
    const QString goods = ValueText(data.lineValue(line, QStringLiteral("SPBM")));
    if (name == QLatin1String("ljjf"))
      return lookUp(QStringLiteral("select LJJF from BM_WLDW where BM=?"), {customer});
    if (name == QLatin1String("syjf"))
      return lookUp(QStringLiteral("select SYJF from BM_WLDW where BM=?"), {customer});
    if (name == QLatin1String("qz_all"))
      return lookUp(QStringLiteral("select WLYE from BM_WLDW where BM=?"), {customer});
    if (name == QLatin1String("txm"))
      return lookUp(QStringLiteral("select TM from BM_SP where BM=?"), {goods});
    if (name == QLatin1String("hwbh"))
      return lookUp(QStringLiteral("select HWBH from BM_SP where BM=?"), {goods});
    // Adds up the stock rows of these goods in the warehouse named in the header.
    if (name == QLatin1String("kcsl"))
      return lookUp(QStringLiteral("select sum(KCSL) from KC_KCDTB where CKBM=? and SPBM=?"),
                    {ValueText(data.headerValue(QStringLiteral("CKBM"))), goods});
    if (name == QLatin1String("hyjb"))
      return lookUp(QStringLiteral("select J.MC from BM_WLDW W, BM_HYJB J "
                                   "where J.BM=W.HYJB and W.BM=?"),
                    {customer});
    if (name == QLatin1String("hykh"))
      return lookUp(QStringLiteral("select CARD from HY_CARD where KHBM=?"), {customer});
    // "qz_prior" has no query here: ReceiptPlaceholderValue derives it from "qz_all".
    return {};
  };
}

// Resolves one name for one line. An unknown name is returned as its own text with *known false,
// so a mistyped placeholder shows up on paper without its separators. Both output pointers may be
// null.
QString ReceiptPlaceholderValue(const QString& name, const ReceiptData& data, int line, bool* known,
                                bool* isNumber) {
  const auto& table = PlaceholderTable();
  const auto it = table.constFind(name);
  if (known) *known = it != table.constEnd();
  if (isNumber) *isNumber = false;
  if (it == table.constEnd()) return name;
  const Placeholder& p = it.value();
  if (isNumber) *isNumber = p.number;
  const QString field = p.field ? QString::fromLatin1(p.field) : name.toUpper();
  switch (p.source) {
    case Source::Operator:
      return Pub_CZYBM;
    case Source::OperatorName:
      return Pub_CZYMC;
    case Source::Now:
      // A valid data.now fixes the printed time; otherwise the clock is read for each placeholder.
      return DateTimeToText(data.now.isValid() ? data.now : QDateTime::currentDateTime());
    case Source::Lookup: {
      if (!data.lookup) return {};
      if (name == QLatin1String("qz_prior")) {
        // The balance before this receipt is the stored balance less the receipt's WJS: 150 with a
        // WJS of 30 prints 120.
        const QString all = data.lookup(QStringLiteral("qz_all"), data, line);
        const double balance = all.toDouble();
        return ShortestDecimalText(balance - data.headerValue(QStringLiteral("WJS")).toDouble());
      }
      return data.lookup(name, data, line);
    }
    // Adds two header fields: a ZZK of 5 and a TJE of 0.5 give 5.5, formatted with two decimals.
    case Source::DiscountPlusWriteOff:
      return FormatFloatText(12, 2, false,
                             data.headerValue(QStringLiteral("ZZK")).toDouble() +
                                 data.headerValue(QStringLiteral("TJE")).toDouble());
    case Source::Header:
    case Source::Line: {
      const QVariant v =
          p.source == Source::Header ? data.headerValue(field) : data.lineValue(line, field);
      if (!p.number) return ValueText(v);
      // A missing or null value converts to 0, so a number placeholder prints a formatted zero
      // rather than nothing.
      return FormatFloatText(12, DecimalsOf(p.decimals), false, v.toDouble());
    }
  }
  return {};
}

// Takes the separators from the settings, with [ and ] when those are empty. BuildReceipt reads
// them itself and calls the other function directly.
QString ExpandReceiptLine(const ReceiptData& data, int line, const QString& text, QString* error) {
  return ExpandReceiptLineWith(data, line, text, FirstChar(Pub_SeparatorL, u'[').at(0),
                               FirstChar(Pub_SeparatorR, u']').at(0), error);
}

// Replaces each placeholder, written as name or name,width, in one line. *error is set only while
// it is empty, so one string passed over many lines keeps the first fault. Expansion goes on after
// a fault, with the width ignored.
QString ExpandReceiptLineWith(const ReceiptData& data, int line, const QString& text, QChar open,
                              QChar close, QString* error) {
  QString out;
  out.reserve(text.size() + 32);
  qsizetype pos = 0;
  // Each round consumes the text up to a closing separator, so the loop ends after at
  // most one round per closer; inserted values go to `out` and are never looked at again.
  for (;;) {
    qsizetype p = text.indexOf(open, pos);
    if (p < 0) break;
    const qsizetype q = text.indexOf(close, p + 1);
    if (q < 0) break;  // no closer: the rest is literal text
    if (open != close) {
      // The innermost opener counts: in "[a [id]" the closer at 6 pairs with the opener at 3, and
      // "[a " stays literal text.
      const qsizetype inner = text.lastIndexOf(open, q - 1);
      if (inner > p) p = inner;
    }
    out += QStringView(text).mid(pos, p - pos);
    QString name = text.mid(p + 1, q - p - 1).trimmed();
    int width = 0;
    // "sl,8" splits into the name "sl" and the width 8. Without a comma the width stays 0, which
    // means no padding.
    const qsizetype comma = name.indexOf(QLatin1Char(','));
    if (comma >= 0) {
      const QString widthText = name.mid(comma + 1).trimmed();
      bool ok = false;
      width = widthText.toInt(&ok);
      if (!ok || width < 0) {
        if (error && error->isEmpty())
          *error = QStringLiteral("小票格式中“") + text.mid(p, q - p + 1) +
                   QStringLiteral("”的宽度不是有效的数字！");
        width = 0;
      } else if (width > kReceiptMaxWidth) {
        if (error && error->isEmpty())
          *error = QStringLiteral("小票格式中“%1”的宽度超出了允许的范围（0～%2）！")
                       .arg(text.mid(p, q - p + 1))
                       .arg(kReceiptMaxWidth);
        width = 0;
      }
      name = name.left(comma).trimmed();
    }
    bool known = false;
    bool isNumber = false;
    const QString value = ReceiptPlaceholderValue(name, data, line, &known, &isNumber);
    // Numbers are padded on the left so that their columns line up, text on the right. The width
    // counts GBK bytes, in which a Chinese character takes two. Unknown names are not padded.
    if (known && width > 0)
      out += PadToGbkWidth(value, width, isNumber ? Qt::AlignRight : Qt::AlignLeft);
    else
      out += value;
    pos = q + 1;
  }
  // Adds what follows the last placeholder, including an opener that has no closer.
  out += QStringView(text).mid(pos);
  return out;
}

// Returns the number of lines, 0 when Count is absent, or -1 with a message that quotes the value
// as written in the format.
int ReceiptSectionCount(const IniFile& format, const QString& section, QString* error) {
  const int count = format.ReadInteger(section, QStringLiteral("Count"), 0);
  if (count >= 0 && count <= kReceiptMaxLines) return count;
  if (error)
    *error = QStringLiteral("小票格式中[%1]的行数Count=%2超出了允许的范围（0～%3）！")
                 .arg(section, format.ReadString(section, QStringLiteral("Count")))
                 .arg(kReceiptMaxLines);
  return -1;
}

// Empty means failure. A built receipt holds at least the control codes, so callers test isEmpty()
// instead of a separate flag.
QByteArray BuildReceipt(const ReceiptData& data, const IniFile& format, QString* error) {
  static const QByteArray kCrLf("\r\n");
  // The numbers of the format are checked before anything is built.
  int counts[3] = {};
  const QString sections[3] = {QStringLiteral("Title"), QStringLiteral("Data"),
                               QStringLiteral("Footer")};
  int blanks[2] = {};
  const QString blankKeys[2] = {QStringLiteral("KH_BT"), QStringLiteral("KH_BW")};
  QString fault;
  // Stops at the first fault, so the -1 of ReceiptSectionCount never reaches the loops that emit
  // lines.
  for (int i = 0; i < 3 && fault.isEmpty(); ++i)
    counts[i] = ReceiptSectionCount(format, sections[i], &fault);
  for (int i = 0; i < 2 && fault.isEmpty(); ++i) {
    blanks[i] = format.ReadInteger(QStringLiteral("Public"), blankKeys[i], 0);
    if (blanks[i] < 0 || blanks[i] > kReceiptMaxBlankLines)
      fault = QStringLiteral("小票格式中%1=%2超出了允许的范围（0～%3）！")
                  .arg(blankKeys[i], format.ReadString(QStringLiteral("Public"), blankKeys[i]))
                  .arg(kReceiptMaxBlankLines);
  }
  if (!fault.isEmpty()) {
    if (error) *error = fault;
    return {};
  }
  const QString open = FirstChar(Pub_SeparatorL, u'[');
  const QString close = FirstChar(Pub_SeparatorR, u']');
  // Shared by all lines of the receipt, so it ends up holding the first bad width.
  QString lineError;
  QByteArray out;
  out.reserve(2048);
  auto emitSection = [&](int s, const QString& prefix, int line) {
    const QString& section = sections[s];
    for (int i = 0; i < counts[s]; ++i) {
      // Keys count from 0: with Count=3 the Title section reads T0, T1 and T2.
      const QString text = format.ReadString(section, prefix + QString::number(i));
      out += ToGbk(ExpandReceiptLineWith(data, line, text, open.at(0), close.at(0), &lineError));
      out += kCrLf;
    }
  };
  auto blankLines = [&](int n) {
    // Writes n + 1 line ends: a setting of 0 still gives one, and 3 gives four.
    for (int i = 0; i <= n; ++i) out += kCrLf;
  };

  out += QByteArray("\x1C\x26", 2);  // FS &: Chinese character mode
  blankLines(blanks[0]);
  emitSection(0, QStringLiteral("T"), data.currentLine);
  // The whole Data section is repeated for each row: two format lines and five rows print ten
  // lines. Title placeholders use currentLine, Footer ones the first row.
  for (int row = 0; row < data.lines.size(); ++row) emitSection(1, QStringLiteral("D"), row);
  emitSection(2, QStringLiteral("F"), 0);
  blankLines(blanks[1]);
  // The cut comes after the trailing blank lines, so these move the footer on before the paper is
  // cut.
  if (format.ReadBool(QStringLiteral("Public"), QStringLiteral("QZ_Auto"), false))
    out += QByteArray("\x1B\x69", 2);  // ESC i: cut
  out += QByteArray("\x1C\x2E", 2);    // FS .: leave Chinese character mode
  // A bad width discards the whole receipt, so no partly formatted output is printed.
  if (!lineError.isEmpty()) {
    if (error) *error = lineError;
    return {};
  }
  return out;
}

// Prints within the call and returns true only after the port has closed without error. Each
// failure shows one message box.
bool PrintReceiptFile(const ReceiptData& data, const IniFile& format, int copies) {
  auto fail = [](const QString& reason) {
    ShowBox(QStringLiteral("打印失败！原因：") + reason, QStringLiteral("提示"), MsgIcon::Warning);
    return false;
  };
  QString error;
  // Built before the port is opened, so a faulty format never reaches the device.
  const QByteArray receipt = BuildReceipt(data, format, &error);
  if (receipt.isEmpty()) return fail(error);
  QString port = format.ReadString(QStringLiteral("Public"), QStringLiteral("XPPort")).trimmed();
  if (port.isEmpty()) port = QStringLiteral("LPT1");
  PortOptions options;
  options.printer = format.ReadString(QStringLiteral("Public"), QStringLiteral("XPPrinter"));
  const QString id = ValueText(data.headerValue(QStringLiteral("ID")));
  options.jobTitle = id.isEmpty() ? QStringLiteral("receipt") : id;
  auto device = OpenRawPort(port, options, &error);
  if (!device) return fail(error);
  // A count of 0 or less still prints one copy. The copies share one open port, so a CUPS queue
  // receives them as a single job.
  for (int i = 0; i < qMax(1, copies); ++i) {
    if (!device->write(receipt, &error)) {
      device->close(nullptr);
      return fail(error);
    }
  }
  // The result of close matters: a CUPS job is sent there, and its failure is not known earlier.
  if (!device->close(&error)) return fail(error);
  return true;
}

// Prepares the receipt like PrintReceiptFile but leaves the writing to the queue. Building, with
// its database lookups, still happens in this call. True means the port was opened and the copies
// handed over, not that they have been printed.
bool QueueReceiptFile(const ReceiptData& data, const IniFile& format, int copies) {
  auto fail = [](const QString& reason) {
    ShowBox(QStringLiteral("打印失败！原因：") + reason, QStringLiteral("提示"), MsgIcon::Warning);
    return false;
  };
  QString error;
  const QByteArray receipt = BuildReceipt(data, format, &error);
  if (receipt.isEmpty()) return fail(error);
  QString port = format.ReadString(QStringLiteral("Public"), QStringLiteral("XPPort")).trimmed();
  if (port.isEmpty()) port = QStringLiteral("LPT1");
  PortOptions options;
  options.printer = format.ReadString(QStringLiteral("Public"), QStringLiteral("XPPrinter"));
  const QString id = ValueText(data.headerValue(QStringLiteral("ID")));
  options.jobTitle = id.isEmpty() ? QStringLiteral("receipt") : id;
  DeviceOutputQueue& queue = DeviceOutputQueue::instance();
  if (!queue.open(port, options, &error)) return fail(error);
  for (int i = 0; i < qMax(1, copies); ++i) queue.write(port, receipt);
  // Released after the copies, so a print queue gets one job per receipt.
  queue.close(port);
  return true;
}

}  // namespace jxc
