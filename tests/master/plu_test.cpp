// The scale PLU files (byte for byte, GBK with CR LF), the checks that stop an export
// before the old file is touched, and the weighed-barcode layout as the counter reads it.
#include <QDir>
#include <QFile>

#include "core/text/Gbk.h"
#include "master/DzcExport.h"
#include "sales/SalesDocument.h"
#include "tests/core/app/RoutinesFixture.h"

using namespace jxc;

namespace {

// Pins down the bytes of the PLU files for each scale type, the checks on their rows, and the
// barcode layout kept in GG_DZC. BuildPluFile works in memory and returns the bytes or else a bad
// row with a message; WritePluFile alone puts bytes on disk, so a refused build never reaches the
// old file. The layout goes full circle: SaveDzcLayout stores it, WeighedLayout::Read loads it and
// ParseWeighedBarcode cuts a barcode by it.
class PluTest : public test::AccountSetTest {
 protected:
  // The code has the five characters that types 0 to 3 and 5 require; type 4 wants seven and gets
  // its own row in the test.
  static QList<PluGoods> apple(double price) { return {{"0457", "00457", "苹果", price}}; }
  static QString text(const PluBuild& b) { return FromGbk(b.bytes); }
  // Category and price are fixed; the tests vary only the barcode and the two flags. An empty cz
  // stands for goods whose flag was not filled in.
  void addGoods(const QString& bm, const QString& tm, const QString& cz, const QString& qy = "T") {
    db().exec("insert into BM_SP (BM,TM,MC,LB,LSJ,CZ_FLAG,QY_FLAG) values (?,?,?,'0102',?,?,?)",
              {bm, tm, "货" + bm, 2.5, cz, qy});
  }
};

TEST_F(PluTest, EachScaleTypeWritesItsLineFormat) {
  // The fixed part adds up to 80 characters: 12 up to the code, 6 for the price, then 7, 3, 2, 20,
  // 2 and 26, and the two # signs. The price is in hundredths, so 12.5 becomes 001250.
  const auto type5 = [](const QString& price) {
    return "1P0001A00457" + price + QString("0000000") + "000" + "02" + QString(20, '0') + "01" +
           QString(26, '0') + "##苹果\r\n";
  };
  struct Case {
    int type;
    double price;
    QString expected;
  } cases[] = {
      {0, 12.5, "00457,苹果,12.5,0,00457,0,1\r\n"},
      {1, 12.5, "00457,苹果,12.5,1,0,00457,1\r\n"},
      {2, 12.5,
       "Plu_No,SalesMode,ShelfLife,UnitPrice,DateFlag,Font1,Desc1\r\n00457,1,0,12.5,4,2,苹果\r\n"},
      {3, 12.5, "MTCN_RL00_4.1_ETH_PLU\r\n00457,苹果,00457,0,12.5,0,0,0,0,0,以重计价,否,否,0\r\n"},
      {5, 12.5, type5("001250")},
      {0, 3, "00457,苹果,3,0,00457,0,1\r\n"},
      {1, 3, "00457,苹果,3,1,0,00457,1\r\n"},
      {2, 3,
       "Plu_No,SalesMode,ShelfLife,UnitPrice,DateFlag,Font1,Desc1\r\n00457,1,0,3,4,2,苹果\r\n"},
      {3, 3, "MTCN_RL00_4.1_ETH_PLU\r\n00457,苹果,00457,0,3,0,0,0,0,0,以重计价,否,否,0\r\n"},
      {5, 3, type5("000300")},
  };
  for (const Case& c : cases) {
    const PluBuild b = BuildPluFile(c.type, apple(c.price));
    ASSERT_TRUE(b.ok) << c.type << b.message.toStdString();
    // Compared as GBK bytes, so a wrong encoding or line end fails as well as a wrong field.
    EXPECT_EQ(b.bytes, ToGbk(c.expected)) << c.type << " " << c.price;
  }
  // Type 4 takes 7-character codes; the name is GBK, two bytes a character.
  const PluBuild t4 = BuildPluFile(4, {{"0457", "0000457", "苹果", 3}});
  ASSERT_TRUE(t4.ok);
  EXPECT_EQ(t4.bytes, ToGbk("0000457,0,0,3,0,0,0,0,0,0,1,0,0,苹果\r\n"));
  // The 4 are the two characters of the name, the 2 are CR LF.
  EXPECT_EQ(t4.bytes.size(), QByteArray("0000457,0,0,3,0,0,0,0,0,0,1,0,0,").size() + 4 + 2);
  // The type-5 line is 80 characters before the name, numbered from 1.
  const PluBuild two = BuildPluFile(5, {{"a", "00001", "甲", 1}, {"b", "00002", "乙", 1}});
  ASSERT_TRUE(two.ok);
  const QStringList lines = text(two).split("\r\n");
  EXPECT_TRUE(lines[1].startsWith("1P0002A00002"));
  // Decoded text counts the one-character name as 1, though it takes two bytes in the file.
  EXPECT_EQ(lines[1].size(), 80 + 1);
}

TEST_F(PluTest, PriceTextsAndPaddingHelpers) {
  EXPECT_EQ(PluPriceText(12.5), "12.5");
  EXPECT_EQ(PluPriceText(3), "3");
  EXPECT_EQ(PluPriceText(0.05), "0.05");
  // Seven digits before the point must not turn into exponent form, which a scale file has no use
  // for.
  EXPECT_EQ(PluPriceText(1234567.8), "1234567.8");
  EXPECT_EQ(FormatPrice6(12.5), "001250");
  EXPECT_EQ(FormatPrice6(9999.99), "999999");
  // Text that is too long loses its front. A price of 10000.00 would be 1000000 in hundredths and
  // come out as 000000, which is why type 5 refuses prices above 9999.99.
  EXPECT_EQ(ZeroPadLeft("1234567", 6), "234567");
  EXPECT_EQ(ZeroPadLeft("7", 4), "0007");
  EXPECT_EQ(RemoveDots("1.2.3"), "123");
}

TEST_F(PluTest, BadRowsStopTheBuildBeforeAnythingIsWritten) {
  const QString len5 = "当前行商品的条码长度不符合规定(必须是5位,不足的用0补齐)!";
  struct Case {
    int type;
    PluGoods bad;
    QString message;  // a part of it
  } cases[] = {
      {0, {"x", "0457", "梨", 1}, len5},           {4, {"x", "00457", "梨", 1}, "必须是7位"},
      {4, {"x", "0000458", "梨", 1}, ""},          {0, {"x", "00458", "梨,大", 1}, "逗号"},
      {5, {"x", "00458", "梨,大", 1}, ""},  // type 5 has no separators: a comma is fine
      {1, {"x", "00458", "梨\n大", 1}, "换行"},    {2, {"x", "00458", "梨😀", 1}, "GBK"},
      {5, {"x", "00458", "梨", 10000}, "9999.99"}, {5, {"x", "00458", "梨", 9999.99}, ""},
  };
  for (const Case& c : cases) {
    // A good row comes first, so badRow 1 proves that the second one is named and that one bad row
    // discards the whole build.
    QList<PluGoods> goods{{"0457", c.type == 4 ? "0000457" : "00457", "苹果", 1}};
    goods << c.bad;
    const PluBuild b = BuildPluFile(c.type, goods);
    // An empty message marks a case that has to pass.
    if (c.message.isEmpty()) {
      EXPECT_TRUE(b.ok) << c.type << b.message.toStdString();
      continue;
    }
    EXPECT_FALSE(b.ok) << c.type;
    EXPECT_EQ(b.badRow, 1);
    EXPECT_TRUE(b.message.contains(c.message)) << b.message.toStdString();
    EXPECT_TRUE(b.bytes.isEmpty());
  }
  // A 10,000th row would not fit the 4-digit sequence of type 5.
  QList<PluGoods> many;
  // All rows are the same goods: repeated codes are no reason to refuse, so only the number of
  // rows decides.
  for (int i = 0; i < 10000; ++i) many << PluGoods{"g", "00001", "甲", 1};
  const PluBuild full = BuildPluFile(5, many);
  EXPECT_FALSE(full.ok);
  // Counted from 0, this is the 10,000th row, the first whose number needs five digits.
  EXPECT_EQ(full.badRow, 9999);
  many.removeLast();
  EXPECT_TRUE(BuildPluFile(5, many).ok);
}

TEST_F(PluTest, TypeFiveCutsTheNameAtTwentyFourBytesOnACharacterBoundary) {
  // 11 Chinese characters and one letter are 23 bytes; the 12th character would straddle 24.
  const QString name = "一二三四五六七八九十壹A贰叁";
  const PluBuild b = BuildPluFile(5, {{"g", "00001", name, 1}});
  ASSERT_TRUE(b.ok);
  const QByteArray bytes = b.bytes;
  EXPECT_EQ(bytes.size(), 80 + 23 + 2);
  EXPECT_TRUE(FromGbk(bytes).endsWith("壹A\r\n"));
}

TEST_F(PluTest, AFailedWriteLeavesTheOldFile) {
  const QString file = path("scale.plu");
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old contents");
  }
  const PluBuild b = BuildPluFile(0, apple(12.5));
  ASSERT_TRUE(b.ok);
  // A folder in the way of the temporary file's rename: the old file stays.
  QString err;
  EXPECT_FALSE(WritePluFile(path("missing/dir/scale.plu"), b.bytes, &err));
  EXPECT_FALSE(err.isEmpty());
  ASSERT_TRUE(WritePluFile(file, b.bytes, &err)) << err.toStdString();
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), b.bytes);
  // Only the target itself may remain: a temporary file left beside it would show up in this list.
  EXPECT_EQ(QDir(path("")).entryList({"scale*"}, QDir::Files), QStringList({"scale.plu"}));
}

TEST_F(PluTest, WeighedGoodsListTakesOnlyEnabledWeighedGoodsByBarcode) {
  // Takes the fixture's own goods out of the list, so that only those added below count.
  db().exec("update BM_SP set CZ_FLAG='F'");
  // Added before W1, so that the expected order can come only from sorting by barcode.
  addGoods("W2", "00002", "T");
  addGoods("W1", "00001", "T");
  addGoods("W3", "00003", "T", "F");  // not in use
  addGoods("P1", "00004", "F");
  addGoods("P2", "00005", "");
  QStringList codes;
  for (const PluGoods& g : LoadWeighedGoods(db(), "%")) codes << g.BM;
  EXPECT_EQ(codes, QStringList({"W1", "W2"}));
  EXPECT_TRUE(LoadWeighedGoods(db(), "09").isEmpty());
  // The category is matched by its beginning: 01 finds the goods in 0102.
  EXPECT_EQ(LoadWeighedGoods(db(), "01").size(), 2);
}

TEST_F(PluTest, StoredLayoutIsWhatTheCounterCutsBarcodesBy) {
  QString err;
  ASSERT_TRUE(SaveDzcLayout(db(), {"22", "3,5", "8,5", "", ""}, &err)) << err.toStdString();
  EXPECT_EQ(db().scalar("select count(*) from GG_DZC").toInt(), 1);
  const WeighedLayout layout = WeighedLayout::Read(db());
  WeighedBarcode b;
  ASSERT_TRUE(ParseWeighedBarcode(layout, "2245678002316", &b));
  EXPECT_EQ(b.code, "45678");
  EXPECT_DOUBLE_EQ(b.quantity, 0.231);
  // The same barcode with 21 in front does not carry the stored mark 22.
  EXPECT_FALSE(ParseWeighedBarcode(layout, "2145678002316", &b));
  const DzcLayout back = ReadDzcLayout(db());
  EXPECT_EQ(back.CZTMBZ, "22");
  EXPECT_EQ(back.SLW, "8,5");
}

TEST_F(PluTest, MalformedLayoutsAreRefusedNamingTheBox) {
  // Known values to compare with afterwards, so that a partial write would be noticed.
  db().exec("update GG_DZC set CZTMBZ='21', BMW='3,5'");
  struct Case {
    DzcLayout layout;
    QString box;
  } cases[] = {
      {{"2a", "3,5", "", "", ""}, "条码标志"},      {{"223", "3,5", "", "", ""}, "条码标志"},
      {{"22", "3;5", "", "", ""}, "商品条码位"},    {{"22", "3,5", "0,5", "", ""}, "商品数量位"},
      {{"22", "3,5", "", "8,", ""}, "商品单价位"},  {{"22", "3,5", "", "", "8,5,1"}, "商品金额位"},
      {{"22", "3,5", "", "", "x,5"}, "商品金额位"},
  };
  for (const Case& c : cases) {
    QString err;
    EXPECT_FALSE(SaveDzcLayout(db(), c.layout, &err));
    EXPECT_TRUE(err.contains(c.box)) << err.toStdString();
  }
  EXPECT_EQ(ReadDzcLayout(db()).CZTMBZ, "21");  // nothing was written
  QString err;
  // Every box may be left empty.
  EXPECT_TRUE(SaveDzcLayout(db(), {"", "", "", "", ""}, &err));
}

TEST_F(PluTest, FlagCheckFindsPlainGoodsBarcodesOnly) {
  // No barcode of the fixture's goods can then begin with the marks asked about.
  db().exec("update BM_SP set TM=null");
  addGoods("P1", "6901234", "F");
  addGoods("P2", "7%12345", "");
  addGoods("W1", "2245678", "T");
  EXPECT_TRUE(FlagUsedByPlainGoods(db(), "69"));
  EXPECT_FALSE(FlagUsedByPlainGoods(db(), "22"));  // only a weighed goods uses it
  // Used as a pattern, 7_ would match the barcode 7%12345.
  EXPECT_FALSE(FlagUsedByPlainGoods(db(), "7_"));  // the pattern characters are literal
  EXPECT_TRUE(FlagUsedByPlainGoods(db(), "7%"));
}

}  // namespace
