// Workbooks, PLU prices and weighed barcodes from outside: what is malformed or oversized is
// refused with a message, never read into nonsense, a crash or the whole memory.
#include <gtest/gtest.h>

#include <QFile>
#include <cmath>
#include <limits>

#include "master/DzcExport.h"
#include "master/SheetReader.h"
#include "sales/SalesDocument.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XlsWriter.h"
#include "tests/support/XlsxParts.h"

namespace jxc::test {
namespace {

// Feeds damaged and out-of-range input to the worksheet reader, the PLU file builder and the
// weighed-barcode parser. Generated workbooks are written to a temporary folder and handed to
// ReadWorksheet, which must either refuse them or return data that passes ExpectSane. The mutation
// runs draw from one generator with a fixed seed, so a failing round comes back at the same index
// with the same bytes. The PLU and barcode tests need no file and call their functions directly.
QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A deterministic stream of numbers for the mutation runs.
struct Lcg {
  // The whole state. Being unsigned it wraps modulo 2^64, which the recurrence relies on.
  quint64 s;
  quint32 next() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    // Keeps the top 31 bits, because the low bits of a generator with a power-of-two modulus
    // repeat after short periods.
    return quint32(s >> 33);
  }
  // Gives 0 to n-1. For n of 0 it returns 0 without advancing the stream, so empty input is no
  // division by zero.
  int below(int n) { return n > 0 ? int(next() % quint32(n)) : 0; }
};

// One mutation of Bytes: a byte flipped, the tail cut, a range cut out, or a hostile piece
// put in.
QByteArray Mutate(QByteArray bytes, Lcg& r, const QList<QByteArray>& hostile) {
  switch (r.below(4)) {
    case 0:
      // The new byte is drawn without regard to the old one, so now and then the input stays as it
      // was.
      if (!bytes.isEmpty()) bytes[r.below(int(bytes.size()))] = char(r.next());
      break;
    case 1:
      // The new length is 0 to size-1: non-empty input loses at least one byte and may lose all of
      // them.
      bytes.truncate(r.below(int(bytes.size())));
      break;
    case 2: {
      const int at = r.below(int(bytes.size()));
      // Cuts 1 to 64 bytes; remove() stops at the end of the array when fewer are left.
      bytes.remove(at, 1 + r.below(64));
      break;
    }
    default:
      // The +1 lets the piece land behind the last byte too. The hostile list must not be empty,
      // since at(0) would then be out of range.
      bytes.insert(r.below(int(bytes.size()) + 1), hostile.at(r.below(int(hostile.size()))));
  }
  return bytes;
}

// Every cell of a sheet that was read: finite numbers, rows as wide as the names.
void ExpectSane(const SheetData& d) {
  for (const QVariantList& row : d.rows) {
    EXPECT_EQ(row.size(), d.columns.size());
    // Only a double can hold infinity or NaN, so values of other types pass unexamined.
    for (const QVariant& v : row)
      EXPECT_TRUE(v.typeId() != QMetaType::Double || std::isfinite(v.toDouble()));
  }
}

using WorksheetLimitsTest = TempDirTest;

// Each case becomes its own workbook. The refusal must give the reason and the file's path, leave
// the output without columns or rows, and leave the workbook's bytes alone.
TEST_F(WorksheetLimitsTest, OversizedOrMisplacedPartsAreRefusedWithAMessage) {
  // One valid name row, so that in the cases built on it the fault lies in the row that follows.
  const QByteArray header = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>BM</t></is></c></row>";
  // A sheet part of a few kilobytes on disk that inflates beyond what may be read.
  QByteArray bomb = header;
  // 128 MiB and 1 KiB of blanks, which deflate to almost nothing.
  bomb += QByteArray((qint64(128) << 20) + 1024, ' ');
  // A name row as wide as the grid, then data rows reaching its last column: more cells
  // than may be held, though each one lies inside the grid.
  QByteArray wide = "<row r=\"1\"><c r=\"XFD1\"><v>1</v></c></row>";
  // XFD is column 16384, so 299 data rows at full width would make 299 x 16384 = 4,898,816 cells.
  for (int r = 2; r <= 300; ++r)
    wide += QStringLiteral("<row r=\"%1\"><c r=\"XFD%1\"><v>1</v></c></row>").arg(r).toUtf8();
  // The row and column cases sit just past the grid (row 1048577 after 1048576, XFE after XFD) or
  // where 32-bit arithmetic would overflow: seven letters Z give a column number above 8 billion.
  // 1e309 lies beyond the largest double, about 1.8e308.
  struct Case {
    const char* name;
    QByteArray sheetData;
    const char* message;  // a part of the refusal
  } cases[] = {
      {"bomb", bomb, "超出了可以读取的大小"},
      {"row-huge", header + "<row r=\"2147483647\"><c r=\"A2147483647\"><v>1</v></c></row>",
       "超出了工作表的范围"},
      {"row-past-grid", header + "<row r=\"1048577\"><c><v>1</v></c></row>", "超出了工作表的范围"},
      {"row-negative", header + "<row r=\"-5\"><c><v>1</v></c></row>", "超出了工作表的范围"},
      {"row-not-number", header + "<row r=\"2x\"><c><v>1</v></c></row>", "超出了工作表的范围"},
      {"column-overflow", header + "<row r=\"2\"><c r=\"ZZZZZZZ2\"><v>1</v></c></row>",
       "超出了工作表的范围"},
      {"column-past-grid", header + "<row r=\"2\"><c r=\"XFE2\"><v>1</v></c></row>",
       "超出了工作表的范围"},
      {"too-many-cells", wide, "单元格太多"},
      {"inf", header + "<row r=\"2\"><c r=\"A2\"><v>inf</v></c></row>", "不是有效的数值"},
      {"nan", header + "<row r=\"2\"><c r=\"A2\"><v>nan</v></c></row>", "不是有效的数值"},
      {"beyond-double", header + "<row r=\"2\"><c r=\"A2\"><v>1e309</v></c></row>",
       "不是有效的数值"},
      {"not-a-number", header + "<row r=\"2\"><c r=\"A2\"><v>12abc</v></c></row>",
       "不是有效的数值"},
  };
  for (const Case& c : cases) {
    const QString file = path(QString::fromLatin1(c.name) + QStringLiteral(".xlsx"));
    ASSERT_TRUE(WriteZip(file, XlsxParts(QStringLiteral("Sheet1"), c.sheetData))) << c.name;
    const QByteArray before = FileBytes(file);
    SheetData d;
    QString error;
    EXPECT_FALSE(ReadWorksheet(file, QStringLiteral("Sheet1"), &d, &error)) << c.name;
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << c.name << error.toStdString();
    EXPECT_TRUE(error.contains(file)) << c.name;
    EXPECT_TRUE(d.columns.isEmpty() && d.rows.isEmpty()) << c.name;
    EXPECT_EQ(FileBytes(file), before) << c.name;
  }
  // Shows that the blanks really were compressed: the file is under 1 MiB, so its size on disk
  // gives no hint of what it inflates to.
  EXPECT_LT(QFileInfo(path("bomb.xlsx")).size(), 1 << 20);

  // At the edges of the grid and of the numbers the sheet is read.
  const QString edge = path("edge.xlsx");
  ASSERT_TRUE(WriteZip(
      edge, XlsxParts(QStringLiteral("Sheet1"), header + "<row r=\"2\"><c r=\"A2\"><v>-0</v></c>"
                                                         "<c r=\"XFD2\"><v>5</v></c></row>"
                                                         "<row r=\"1048576\"><c r=\"A1048576\">"
                                                         "<v>1.5e300</v></c></row>")));
  SheetData d;
  QString error;
  ASSERT_TRUE(ReadWorksheet(edge, QStringLiteral("Sheet1"), &d, &error)) << error.toStdString();
  // The value in XFD2 adds no column, because only A1 carries a name.
  ASSERT_EQ(d.columns, QStringList{QStringLiteral("BM")});
  // Rows 2 to 1048576 all count, including the empty ones between the two that were written:
  // 1048576 less the name row.
  ASSERT_EQ(d.rows.size(), 1048575);
  EXPECT_EQ(d.rows[0][0], QVariant(qlonglong(0)));
  EXPECT_EQ(d.rows.last()[0].toDouble(), 1.5e300);
}

// All 300 rounds damage the sheet data, every third also the first part of the package, and every
// fifth the finished zip. Round 15 therefore gets all three.
TEST_F(WorksheetLimitsTest, MutatedWorkbooksReadSaneOrAreRefused) {
  QByteArray sheet =
      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>BM</t></is></c>"
      "<c r=\"B1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"inlineStr\"><is><t>SL</t>"
      "</is></c></row>";
  for (int r = 2; r <= 6; ++r)
    sheet += QStringLiteral(
                 "<row r=\"%1\"><c r=\"A%1\" t=\"inlineStr\"><is><t>G%1</t></is></c>"
                 "<c r=\"B%1\"><v>%1.25</v></c><c r=\"C%1\" t=\"b\"><v>1</v></c></row>")
                 .arg(r)
                 .toUtf8();
  // Some pieces are unclosed tags that break the XML, others are well-formed cells with values or
  // positions that must not get through.
  const QList<QByteArray> hostile{"<row r=\"99999999\">",
                                  "<c r=\"ZZZZZZZZ9\">",
                                  "<v>inf</v>",
                                  "<v>nan</v>",
                                  "<v>-1e309</v>",
                                  "<row r=\"-1\">",
                                  "<c r=\"XFD2\"><v>1</v></c>",
                                  "<![CDATA[",
                                  "<!DOCTYPE x [<!ENTITY a \"aaaa\">]>",
                                  "&a;"};
  Lcg r{48};
  int refused = 0;
  const QString file = path("m.xlsx");
  for (int i = 0; i < 300; ++i) {
    auto parts = XlsxParts(QStringLiteral("Sheet1"), Mutate(sheet, r, hostile));
    // B1 is a shared string with index 0, so this part supplies its text, MC.
    parts << qMakePair(QStringLiteral("xl/sharedStrings.xml"),
                       QByteArray("<sst><si><t>MC</t></si></sst>"));
    if (i % 3 == 0) parts[0].second = Mutate(parts[0].second, r, hostile);
    ASSERT_TRUE(WriteZip(file, parts));
    QByteArray zip = FileBytes(file);
    if (i % 5 == 0) {  // the zip itself damaged
      zip = Mutate(zip, r, {QByteArray("PK\x03\x04", 4), QByteArray(8, '\xff')});
      // The file object lives only in this block: its destructor flushes and closes the file
      // before ReadWorksheet opens it.
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(zip);
    }
    SheetData d;
    QString error;
    if (ReadWorksheet(file, QStringLiteral("Sheet1"), &d, &error)) {
      ExpectSane(d);
      // 16384 is the width of the grid, the column XFD.
      EXPECT_LE(d.columns.size(), 16384);
    } else {
      ++refused;
      EXPECT_FALSE(error.isEmpty()) << i;
    }
  }
  // Guards the loop against proving nothing, as it would if no mutation ever led to a refusal.
  EXPECT_GT(refused, 0);

  // Excel 97 files with their bytes damaged: FreeXL's answers pass the same checks.
  const QByteArray xls = BuildXls({{QStringLiteral("Sheet1"),
                                    {{QStringLiteral("BM"), QStringLiteral("SL")},
                                     {QStringLiteral("A"), 1.5},
                                     {QStringLiteral("B"), std::numeric_limits<double>::infinity()},
                                     {QStringLiteral("C"), -0.0}}}});
  {
    QFile f(path("inf.xls"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(xls);
  }
  SheetData d;
  QString error;
  EXPECT_FALSE(ReadWorksheet(path("inf.xls"), QStringLiteral("Sheet1"), &d, &error));
  // The infinity belongs to goods B, in the third row when the name row is counted as the first.
  EXPECT_TRUE(error.contains(QStringLiteral("第3行第2列"))) << error.toStdString();
  // The stream r carries on from the workbook loop, so a change in the number of draws there also
  // changes these inputs.
  for (int i = 0; i < 300; ++i) {
    QFile f(path("m.xls"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Mutate(xls, r, {QByteArray(4, '\xff'), QByteArray(4, '\0')}));
    // Closed by hand, because f is still alive when ReadWorksheet opens the same path.
    f.close();
    SheetData m;
    if (ReadWorksheet(path("m.xls"), QStringLiteral("Sheet1"), &m, &error)) ExpectSane(m);
  }
}

TEST(PluOutsideNumbers, NonFinitePricesStopTheFileInEveryFormat) {
  // The last two are finite, but too large or negative, and must be refused like the others.
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(), 1e12, -1e300};
  for (int type = 0; type < kScaleTypeCount; ++type) {
    // A code of the length this type asks for, so that only the price can be at fault.
    const QString code(ScaleCodeLength(type), QLatin1Char('1'));
    for (double price : bad) {
      const PluBuild b = BuildPluFile(type, {{"A", code, "甲", 1.5}, {"B", code, "乙", price}});
      EXPECT_FALSE(b.ok) << type << " " << price;
      // badRow counts from 0: the good first row is 0, the bad price is in row 1.
      EXPECT_EQ(b.badRow, 1);
      EXPECT_TRUE(b.bytes.isEmpty());
      EXPECT_TRUE(b.message.contains(QStringLiteral("单价"))) << b.message.toStdString();
    }
    // -0 writes as 0, not "-0".
    const PluBuild z = BuildPluFile(type, {{"A", code, "甲", -0.0}});
    ASSERT_TRUE(z.ok) << type;
    EXPECT_FALSE(z.bytes.contains("-0")) << type;
    EXPECT_FALSE(z.bytes.contains("nan") || z.bytes.contains("inf")) << type;
  }
}

TEST(WeighedBarcodeParts, OnlyDigitsMakeAWeighedBarcode) {
  WeighedLayout l;
  l.prefix = QStringLiteral("22");
  // Position and length, counted from 1: characters 3 to 7 are the code, and 8 to 12 the quantity
  // in thousandths. 2245678002316 gives 45678 and 00231, that is 0.231.
  l.code = QStringLiteral("3,5");
  l.qty = QStringLiteral("8,5");
  WeighedBarcode b;
  ASSERT_TRUE(ParseWeighedBarcode(l, QStringLiteral("2245678002316"), &b));
  EXPECT_EQ(b.quantity, 0.231);
  // The quantity parts are 00inf, -0236, 1e309, a blank with 0.23, and 0x236: texts that a lenient
  // number conversion might accept.
  for (const char* code :
       {"224567800inf6", "2245678-0236", "22456781e3096", "2245678 0.236", "22456780x236"})
    EXPECT_FALSE(ParseWeighedBarcode(l, QString::fromLatin1(code), &b)) << code;
  // A part longer than a double holds exactly is no quantity.
  l.qty = QStringLiteral("8,400");
  EXPECT_FALSE(ParseWeighedBarcode(l, QStringLiteral("2245678") + QString(400, '9'), &b));
  // Only 15 characters follow although the layout asks for 400; the part then ends with the
  // barcode and is still read.
  EXPECT_TRUE(ParseWeighedBarcode(l, QStringLiteral("2245678") + QString(15, '9'), &b));
  EXPECT_TRUE(std::isfinite(b.quantity));
}

}  // namespace
}  // namespace jxc::test
