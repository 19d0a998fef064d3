/*
 * Pins down how IniFile reads and rewrites a settings file, byte for byte where that matters.
 * Tests place raw bytes with put(), work through one or two IniFile objects on the same path, and
 * check the values read or the raw bytes from content(). Reads have to follow the file's present
 * state, and writes have to keep the lines they do not concern. Refused or failed writes return
 * false, and the tests check that the file or the value read stays as it was.
 */
#include "core/settings/IniFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <limits>

#include "core/text/Gbk.h"
#include "tests/support/TestSupport.h"

using namespace jxc;

namespace {

// The path is fixed when the fixture is built, but no file exists until a test calls put() or
// writes through IniFile.
class IniFileTest : public test::TempDirTest {
 protected:
  QString file = path(QStringLiteral("Default.ini"));

  // Replaces the whole file behind IniFile's back. A failed ASSERT here leaves just this helper,
  // so the test itself would run on.
  void put(const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  // A missing file and an empty one both give an empty array, so a test for absence has to ask
  // QFileInfo::exists instead.
  QByteArray content() const {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

}  // namespace

// Blanks around the key and value are dropped before quotes are looked at, so "JD = 3 " gives 3
// while blanks inside quotes survive. One matching pair of quotes is removed; the lone quote in
// Half stays as text.
TEST_F(IniFileTest, SectionsAndKeysIgnoreCaseAndValuesAreTrimmedAndUnquoted) {
  put("[Public]\n"
      "JD = 3 \n"
      "MoneySign=￥\n"
      "Quoted=\"  a b  \"\n"
      "Single='x'\n"
      "Half=\"x\n"
      "Empty=\n"
      "[POS]\n"
      "DH=0\n");
  IniFile ini(file);
  EXPECT_EQ(ini.ReadInteger("public", "jd", 2), 3);
  EXPECT_EQ(ini.ReadString("PUBLIC", "moneysign"), QStringLiteral("￥"));
  EXPECT_EQ(ini.ReadString("Public", "Quoted"), QStringLiteral("  a b  "));
  EXPECT_EQ(ini.ReadString("Public", "Single"), QStringLiteral("x"));
  EXPECT_EQ(ini.ReadString("Public", "Half"), QStringLiteral("\"x"));
  EXPECT_EQ(ini.ReadString("Public", "Empty", "dflt"), QString());            // present but empty
  EXPECT_EQ(ini.ReadString("Public", "DH", "dflt"), QStringLiteral("dflt"));  // other section
  EXPECT_TRUE(ini.ValueExists("pos", "dh"));
  EXPECT_FALSE(ini.ValueExists("pos", "QX"));
  // Names come back in the file's order and spelling, although lookups ignore case.
  EXPECT_EQ(ini.ReadSections(), QStringList({"Public", "POS"}));
  EXPECT_EQ(ini.ReadSection("public"),
            QStringList({"JD", "MoneySign", "Quoted", "Single", "Half", "Empty"}));
  EXPECT_EQ(ini.ReadSectionValues("POS"), QStringList({"DH=0"}));
}

// Integer text may be decimal, 0x hex or $ hex; text that does not fit as a whole gives the
// caller's default, so 12abc yields 5 and not 12.
TEST_F(IniFileTest, NumbersAndFlags) {
  put("[S]\n"
      "dec=-42\nhex=0x1F\nHEX=0XfF\ndollar=$10\nbad=12abc\nbig=99999999999\nwrap=0xFFFFFFFF\n"
      "onlyx=0x\n"
      "t=1\nf=0\nword=True\nseven=7\n"
      "pi=3.25\ncomma=3,25\nexp=1e3\n");
  IniFile ini(file);
  EXPECT_EQ(ini.ReadInteger("S", "dec", 0), -42);
  // hex and HEX are the same key when case is ignored. The result 31 (0x1F) and not 255 (0XfF)
  // shows that the first of two duplicates wins.
  EXPECT_EQ(ini.ReadInteger("S", "hex", 0), 31);
  EXPECT_EQ(ini.ReadInteger("S", "dollar", 0), 16);
  EXPECT_EQ(ini.ReadInteger("S", "bad", 5), 5);
  // 99999999999 exceeds the 32-bit range and falls back to the default.
  EXPECT_EQ(ini.ReadInteger("S", "big", 5), 5);
  // Eight hex digits are taken as a 32-bit pattern, so 0xFFFFFFFF becomes -1 and does not count as
  // an overflow.
  EXPECT_EQ(ini.ReadInteger("S", "wrap", 5), -1);
  EXPECT_EQ(ini.ReadInteger("S", "onlyx", 5), 5);
  EXPECT_EQ(ini.ReadInteger("S", "missing", 9), 9);
  EXPECT_TRUE(ini.ReadBool("S", "t", false));
  EXPECT_FALSE(ini.ReadBool("S", "f", true));
  // A flag is read as an integer, and a nonzero number such as 7 means true.
  EXPECT_TRUE(ini.ReadBool("S", "seven", false));
  EXPECT_FALSE(ini.ReadBool("S", "word", false));  // not integer text: the default
  EXPECT_TRUE(ini.ReadBool("S", "word", true));
  EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "pi", 0), 3.25);
  // The decimal sign is a point; "3,25" is refused as a whole and not cut to 3.
  EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "comma", -1), -1);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "exp", 0), 1000);

  // Written forms are fixed as well: true is stored as 1, and 0.1 as the short text "0.1" without
  // binary rounding digits.
  ASSERT_TRUE(ini.WriteBool("W", "b", true));
  ASSERT_TRUE(ini.WriteFloat("W", "f", 0.1));
  ASSERT_TRUE(ini.WriteInteger("W", "i", -7));
  EXPECT_EQ(ini.ReadString("W", "b"), QStringLiteral("1"));
  EXPECT_EQ(ini.ReadString("W", "f"), QStringLiteral("0.1"));
  EXPECT_EQ(ini.ReadInteger("W", "i", 0), -7);
}

// An absent file behaves like an empty one for reads. Deleting from it succeeds without creating
// it; a real write creates it, with plain \n line ends.
TEST_F(IniFileTest, MissingFileReadsEmptyAndFirstWriteCreatesIt) {
  IniFile ini(file);
  EXPECT_EQ(ini.ReadString("Public", "JD", "2"), QStringLiteral("2"));
  EXPECT_TRUE(ini.ReadSections().isEmpty());
  EXPECT_FALSE(ini.SectionExists("Public"));
  EXPECT_TRUE(ini.DeleteKey("Public", "JD"));  // nothing to do, and no file made
  EXPECT_FALSE(QFileInfo::exists(file));
  ASSERT_TRUE(ini.WriteString("Public", "JD", "4"));
  EXPECT_EQ(content(), QByteArray("[Public]\nJD=4\n"));
}

// The sample uses CRLF, an indented comment and a blank line, so a writer that rebuilt the file
// from its parsed values would fail the byte comparison.
TEST_F(IniFileTest, WriteKeepsOtherLinesCommentsAndOrder) {
  put("; settings of this shop\r\n"
      "[Public]\r\n"
      "JD=2\r\n"
      "  ; the sign\r\n"
      "MoneySign=￥\r\n"
      "\r\n"
      "[POS]\r\n"
      "DH=1\r\n");
  IniFile ini(file);
  ASSERT_TRUE(ini.WriteString("public", "jd", "3"));      // replaced in place
  // The new key goes straight after MoneySign, ahead of the blank line that separates the
  // sections.
  ASSERT_TRUE(ini.WriteString("Public", "SRF", "拼音"));  // after the section's last key
  ASSERT_TRUE(ini.WriteString("Backup", "lx0", "1"));     // new section at the end
  EXPECT_EQ(QString::fromUtf8(content()), QStringLiteral("; settings of this shop\r\n"
                                                         "[Public]\r\n"
                                                         "JD=3\r\n"
                                                         "  ; the sign\r\n"
                                                         "MoneySign=￥\r\n"
                                                         "SRF=拼音\r\n"
                                                         "\r\n"
                                                         "[POS]\r\n"
                                                         "DH=1\r\n"
                                                         "[Backup]\r\n"
                                                         "lx0=1\r\n"));

  // Just the key's own line goes; the comment above it stays.
  ASSERT_TRUE(ini.DeleteKey("PUBLIC", "moneysign"));
  // Erasing removes the header with its keys. The blank line before [POS] remains, since it
  // belongs to the end of [Public].
  ASSERT_TRUE(ini.EraseSection("pos"));
  EXPECT_EQ(QString::fromUtf8(content()), QStringLiteral("; settings of this shop\r\n"
                                                         "[Public]\r\n"
                                                         "JD=3\r\n"
                                                         "  ; the sign\r\n"
                                                         "SRF=拼音\r\n"
                                                         "\r\n"
                                                         "[Backup]\r\n"
                                                         "lx0=1\r\n"));
  EXPECT_FALSE(ini.ValueExists("Public", "MoneySign"));
  EXPECT_FALSE(ini.SectionExists("POS"));
}

// Two objects on one path stand for the two programs. A cached copy must not hide what the other
// object wrote.
TEST_F(IniFileTest, EverySecondInstanceSeesWritesAtOnce) {
  // The back office and the counter program share the file.
  IniFile a(file);
  IniFile b(file);
  // Reading before the file exists gives b an empty state that it has to give up after a's write.
  EXPECT_EQ(b.ReadString("POS", "QX"), QString());
  ASSERT_TRUE(a.WriteString("POS", "QX", "1"));
  EXPECT_EQ(b.ReadString("pos", "qx"), QStringLiteral("1"));
  // Same size, written by the other side: still seen.
  ASSERT_TRUE(b.WriteString("POS", "QX", "0"));
  // "1" became "0", so the file size is unchanged and a check by size alone would miss the write.
  EXPECT_EQ(a.ReadString("POS", "QX"), QStringLiteral("0"));
  // Each write starts from the file on disk, so neither side drops the other's key.
  ASSERT_TRUE(a.WriteString("POS", "DY", "1"));
  // b has not read since a added DY; DY survives because b reloads the file before changing it.
  ASSERT_TRUE(b.WriteString("POS", "DH", "1"));
  EXPECT_EQ(a.ReadSectionValues("POS"), QStringList({"QX=0", "DY=1", "DH=1"}));
  // A file replaced behind our back (an editor, a restore) is re-read too.
  put("[POS]\nQX=9\n");
  EXPECT_EQ(a.ReadString("POS", "QX"), QStringLiteral("9"));
}

// The bytes are GBK on entry. The first write converts the whole file to UTF-8, including lines it
// does not change, so the file does not end up in two encodings.
TEST_F(IniFileTest, GbkFileIsReadAndWrittenBackAsUtf8) {
  put(ToGbk(QStringLiteral("[Public]\nGXType=无顾显\nDWMC=测试商店\n")));
  IniFile ini(file);
  EXPECT_EQ(ini.ReadString("Public", "GXType"), QStringLiteral("无顾显"));
  ASSERT_TRUE(ini.WriteString("Public", "JD", "2"));
  EXPECT_EQ(content(), QStringLiteral("[Public]\nGXType=无顾显\nDWMC=测试商店\nJD=2\n").toUtf8());
  // The same object has to decode its own UTF-8 output now, though it first met the file as GBK.
  EXPECT_EQ(ini.ReadString("Public", "DWMC"), QStringLiteral("测试商店"));
}

// No folder can be created under /proc, so the write fails even for a privileged user.
TEST_F(IniFileTest, FailedWriteLeavesFileAndReportsError) {
  IniFile ini(file);
  IniFile bad(QStringLiteral("/proc/jxc-cannot-write/Default.ini"));
  EXPECT_FALSE(bad.WriteString("Public", "JD", "2"));
  EXPECT_FALSE(bad.LastError().isEmpty());
  // The refused value must not linger in memory: reading still gives the default.
  EXPECT_EQ(bad.ReadString("Public", "JD", "d"), QStringLiteral("d"));
  EXPECT_FALSE(ini.WriteString("Public", "", "x"));  // a key is needed
}

// A value, key or section that would carry a line break or a bracket into the file is
// refused: the file stays byte for byte as it was and no section or key appears.
TEST_F(IniFileTest, WritesThatWouldInjectLinesAreRefused) {
  // CRLF ends and a comment make an unwanted rewrite visible in the byte comparison.
  const QByteArray before = "[Public]\r\nJD=2\r\n; note\r\n[POS]\r\nPort=COM1\r\n";
  put(before);
  IniFile ini(file);
  struct Case {
    const char* section;
    const char* key;
    const char* value;
    const char* message;  // a part of LastError
  } cases[] = {
      {"Public", "JD", "3\n[Evil]\nPwd=1", "值中不能含有换行符"},
      {"Public", "JD", "3\r[Evil]", "值中不能含有换行符"},
      {"Public", "JD", "3\r\nX=1", "值中不能含有换行符"},
      {"Public", "Note", "a\nb", "值中不能含有换行符"},
      {"Public]\n[Evil", "JD", "1", "节名"},
      {"Evil]", "JD", "1", "节名"},
      {"[Evil", "JD", "1", "节名"},
      {"Public", "JD\n[Evil]\nX", "1", "键名"},
      {"Public", "A=B", "1", "键名"},
      {"Public", "[Evil]", "1", "键名"},
      {"Public", ";hidden", "1", "键名"},
  };
  // The cases would change the file's structure if written as they are: "3\n[Evil]\nPwd=1" would
  // become three lines with a new section, key "A=B" would read back as key A, and ";hidden" would
  // turn into a comment. Checking the bytes inside the loop ties a change to its case.
  for (const Case& c : cases) {
    EXPECT_FALSE(ini.WriteString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                 QString::fromUtf8(c.value)))
        << c.section << "/" << c.key;
    EXPECT_TRUE(ini.LastError().contains(QString::fromUtf8(c.message)))
        << ini.LastError().toStdString();
    EXPECT_EQ(content(), before) << c.section << "/" << c.key;
  }
  // A value with a NUL and numbers that are none are refused the same way.
  EXPECT_FALSE(ini.WriteString(QStringLiteral("Public"), QStringLiteral("JD"),
                               QStringLiteral("1") + QChar(0) + QStringLiteral("2")));
  // NaN and the infinities have no number text that could be read back, so WriteFloat refuses
  // them.
  for (double v :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()})
    EXPECT_FALSE(ini.WriteFloat(QStringLiteral("Public"), QStringLiteral("JD"), v));
  EXPECT_EQ(content(), before);
  EXPECT_EQ(ini.ReadSections(), QStringList({QStringLiteral("Public"), QStringLiteral("POS")}));
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("Public"), QStringLiteral("JD"), 0), 2);
  // Brackets, "=" and ";" inside a value are plain text of the value.
  ASSERT_TRUE(ini.WriteString(QStringLiteral("Public"), QStringLiteral("Note"),
                              QStringLiteral("[Evil] a=b; c")));
  EXPECT_EQ(ini.ReadString(QStringLiteral("Public"), QStringLiteral("Note")),
            QStringLiteral("[Evil] a=b; c"));
  // The line starts with "Note=", so the bracket after it does not open a section.
  EXPECT_EQ(ini.ReadSections(), QStringList({QStringLiteral("Public"), QStringLiteral("POS")}));
}
