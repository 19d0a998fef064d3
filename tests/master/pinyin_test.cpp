// Pinyin initials from the built-in tables and GG_HZ, and the barcode check against a
// barcode library made by the test.
#include "master/Pinyin.h"

#include <QDir>

#include "core/base/LoginState.h"
#include "core/settings/IniFile.h"
#include "core/settings/ProgramFolder.h"
#include "core/text/Md5.h"
#include "master/BarcodeCheck.h"
#include "tests/core/app/RoutinesFixture.h"

using namespace jxc;

namespace {

class PinyinTest : public test::AccountSetTest {};

TEST_F(PinyinTest, MakeJPOfNames) {
  db().exec("insert into GG_HZ (HZ,SZM) values ('丂','Kao'),('〇','L')");
  ForgetPinyinTable();
  struct Case {
    const char* text;
    const char* jp;
  } cases[] = {
      {"商品", "SP"},  {"中国", "ZG"},   {"张三", "ZS"}, {"参数", "SS"},
      {"A4纸", "A4Z"}, {"abc", "abc"},   {"", ""},       {"x", "x"},
      {"饣", " "},     {"丂〇", "KL"},  // GG_HZ for a GBK/3 and a symbol-area character
      {"丄品", "P"},  // lead byte 81 unknown to GG_HZ: nothing, and the next still counts
      {"商😀品", "SP"}, {"ü商", "S"},  // not held by GBK / no initial: nothing
      {"，。", ""},    {"1号店", "1HD"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MakeJP(QString::fromUtf8(c.text)), QString::fromUtf8(c.jp)) << c.text;

  // GG_HZ is read once; a saved pinyin table is seen after ForgetPinyinTable.
  db().exec("insert into GG_HZ (HZ,SZM) values ('丄','S')");
  EXPECT_EQ(MakeJP("丄"), "");
  ForgetPinyinTable();
  EXPECT_EQ(MakeJP("丄"), "S");
}

TEST(GetCharJP, BuiltInTablesAtTheirEdges) {
  struct Case {
    unsigned char b1, b2;
    char letter;
  } cases[] = {
      {0xB0, 0xA1, 'A'}, {0xB0, 0xC4, 'A'}, {0xB0, 0xC5, 'B'}, {0xB0, 0x40, 0},   {0xB1, 0x40, 'B'},
      {0xB2, 0xCD, 'C'}, {0xB2, 0xCE, 'S'}, {0xB2, 0xCF, 'C'}, {0xB7, 0xA1, 'E'}, {0xB7, 0xA2, 'F'},
      {0xB9, 0xFE, 'H'}, {0xBB, 0xF7, 'J'}, {0xBD, 0x50, 'J'}, {0xC5, 0xB6, 'O'}, {0xC5, 0xBD, 'O'},
      {0xC5, 0xBE, 'P'}, {0xC8, 0xF5, 'R'}, {0xC8, 0xF6, 'S'}, {0xCD, 0xDA, 'W'}, {0xD1, 0xB9, 'Y'},
      {0xD4, 0xD1, 'Z'}, {0xD7, 0xFE, 'Z'}, {0xD8, 0xA1, 'C'}, {0xD8, 0xFE, 'G'}, {0xD8, 0xA0, 0},
      {0xE2, 0xBB, ' '}, {0xEC, 0xEA, ' '}, {0xF2, 0xAE, ' '}, {0xF7, 0xA1, 'A'}, {0xF7, 0xFE, 'Z'},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetCharJP(c.b1, c.b2), c.letter) << std::hex << int(c.b1) << int(c.b2);
  QByteArray all;
  for (int b = 0xD8; b <= 0xF7; ++b) {
    const QByteArray row(PinyinLevel2Row(static_cast<unsigned char>(b)));
    EXPECT_EQ(row.size(), 94) << b;
    EXPECT_EQ(row.count(' '), (b == 0xE2 || b == 0xEC || b == 0xF2) ? 1 : 0) << b;
    all += row;
  }
  // The 32 rows of the second level, letter for letter.
  EXPECT_EQ(MD5HexOfBytes(all).toLower(), "3d9111e75d86a1a8d23a6863babd8244");
}

class BarcodeTest : public test::AccountSetTest {
 protected:
  void SetUp() override {
    AccountSetTest::SetUp();
    SetProgramFolderForTests(tmp.path() + "/");
    QDir(tmp.path()).mkpath("DATA");
    goods.open("select * from BM_SP where BM='01010001'");
  }
  void TearDown() override {
    goods.close();
    SetProgramFolderForTests({});
    delete Pub_DefaultIni;
    Pub_DefaultIni = nullptr;
    AccountSetTest::TearDown();
  }
  void makeLibrary(const QString& file) {
    Database lib;
    lib.openSqlite(file, true);
    lib.exec(
        "create table CodeBar (TM varchar(20), BM varchar(20), LB varchar(10), "
        "MC varchar(50), XHGG varchar(50), JLDW varchar(10), NOTAGOODS varchar(5))");
    lib.exec(
        "insert into CodeBar values ('6900000000017','9999','99','库中商品','500ml','瓶','x')");
  }
  DataSet goods{&db()};
};

TEST_F(BarcodeTest, DuplicateQuestionAndTheLibrary) {
  // Another goods' barcode: No keeps the row as it is.
  answer = MsgAnswer::No;
  EXPECT_TRUE(CheckBarcode(goods, "BM_SP", "6901234567908"));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0].text, "该条码已被[牛奶饼干(01010002)]使用，您确信输入正确吗?");
  EXPECT_EQ(goods.asString("TM"), "6901234567892");
  // Yes: no library file, the caller stores it.
  answer = MsgAnswer::Yes;
  EXPECT_FALSE(CheckBarcode(goods, "BM_SP", "6901234567908"));
  // Its own barcode asks nothing.
  messages.clear();
  EXPECT_FALSE(CheckBarcode(goods, "BM_SP", "6901234567892"));
  EXPECT_TRUE(messages.isEmpty());

  makeLibrary(tmp.path() + "/DATA/DB_Codebar.mdb");
  EXPECT_FALSE(CheckBarcode(goods, "BM_SP", "690000000001"));   // 12 digits
  EXPECT_FALSE(CheckBarcode(goods, "BM_SP", "6900000000024"));  // not in the library
  EXPECT_FALSE(goods.HasPendingChanges());
  EXPECT_TRUE(CheckBarcode(goods, "BM_SP", "6900000000017"));
  EXPECT_EQ(goods.asString("TM"), "6900000000017");
  EXPECT_EQ(goods.asString("MC"), "库中商品");
  EXPECT_EQ(goods.asString("JLDW"), "瓶");
  EXPECT_EQ(goods.asString("BM"), "01010001");  // code and category stay the window's
  EXPECT_EQ(goods.asString("LB"), "0101");
}

TEST_F(BarcodeTest, TheSettingNamesTheLibrary) {
  Pub_DefaultIni = new IniFile(tmp.path() + "/Default.ini");
  Pub_DefaultIni->WriteString("Public", "CodeBarStorage", "");
  EXPECT_EQ(BarcodeLibraryFile(), "");
  makeLibrary(tmp.path() + "/DATA/mine.mdb");
  EXPECT_FALSE(CheckBarcode(goods, "BM_SP", "6900000000017"));
  Pub_DefaultIni->WriteString("Public", "CodeBarStorage", "mine");
  EXPECT_EQ(BarcodeLibraryFile(), tmp.path() + "/DATA/mine.mdb");
  EXPECT_TRUE(CheckBarcode(goods, "BM_SP", "6900000000017"));
  // A file that is no database is skipped without a message.
  QFile bad(tmp.path() + "/DATA/bad.mdb");
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not a database");
  bad.close();
  Pub_DefaultIni->WriteString("Public", "CodeBarStorage", "bad.mdb");
  messages.clear();
  EXPECT_FALSE(CheckBarcode(goods, "BM_SP", "6900000000017"));
  EXPECT_TRUE(messages.isEmpty());
}

}  // namespace
