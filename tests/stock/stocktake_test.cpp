// Stocktaking without its windows, on the demonstration account set: the document generated
// from the counting sheet and from the book stock, counts, saves, the book-quantity test,
// audit and un-audit; the counting sheet's entry, save (also by two stations), clear and
// terminal import; the missed-goods list.
#include <QFile>
#include <cmath>
#include <limits>

#include "core/app/Pickers.h"
#include "stock/StocktakeSheet.h"
#include "stock/StocktakingDocument.h"
#include "tests/stock/StockFixture.h"

using namespace jxc;

namespace {

// A small Excel 97-2003 workbook: one sheet "Sheet1" whose cells are texts (strings) or
// numbers (doubles), row by row; empty cells are left out. Compound file of one FAT
// sector, one directory sector and the workbook stream (padded to 4096 bytes so that it
// lies in ordinary sectors).
QByteArray TerminalWorkbook(const QList<QVariantList>& rows) {
  auto le16 = [](QByteArray& b, int v) {
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
  };
  auto le32 = [&](QByteArray& b, qint64 v) {
    le16(b, int(v & 0xffff));
    le16(b, int((v >> 16) & 0xffff));
  };
  auto record = [&](QByteArray& b, int type, const QByteArray& body) {
    le16(b, type);
    le16(b, int(body.size()));
    b.append(body);
  };
  QStringList strings;
  for (const QVariantList& r : rows)
    for (const QVariant& v : r)
      if (v.typeId() == QMetaType::QString && !strings.contains(v.toString()))
        strings << v.toString();
  QByteArray bof;
  le16(bof, 0x0600);
  le16(bof, 0x0005);
  le16(bof, 0x0DBB);
  le16(bof, 0x07CC);
  le32(bof, 0);
  le32(bof, 0x06);
  QByteArray globals;
  record(globals, 0x0809, bof);
  QByteArray cp;
  le16(cp, 1200);
  record(globals, 0x0042, cp);
  const int boundAt = int(globals.size());
  QByteArray bound;
  le32(bound, 0);
  le16(bound, 0);
  bound.append(char(6));
  bound.append(char(0));
  bound.append("Sheet1");
  record(globals, 0x0085, bound);
  QByteArray sst;
  le32(sst, strings.size());
  le32(sst, strings.size());
  for (const QString& t : strings) {
    le16(sst, int(t.size()));
    sst.append(char(1));  // UTF-16
    for (QChar c : t) le16(sst, c.unicode());
  }
  record(globals, 0x00FC, sst);
  record(globals, 0x000A, {});
  QByteArray sheet;
  QByteArray sbof = bof;
  sbof[2] = 0x10;
  record(sheet, 0x0809, sbof);
  QByteArray dim;
  le32(dim, 0);
  le32(dim, rows.size());
  le16(dim, 0);
  le16(dim, 2);
  le16(dim, 0);
  record(sheet, 0x0200, dim);
  for (int r = 0; r < rows.size(); ++r)
    for (int c = 0; c < rows[r].size(); ++c) {
      const QVariant& v = rows[r][c];
      QByteArray cell;
      le16(cell, r);
      le16(cell, c);
      le16(cell, 0);
      if (v.typeId() == QMetaType::QString) {
        le32(cell, strings.indexOf(v.toString()));
        record(sheet, 0x00FD, cell);
      } else if (v.isValid()) {
        const double d = v.toDouble();
        cell.append(reinterpret_cast<const char*>(&d), 8);
        record(sheet, 0x0203, cell);
      }
    }
  record(sheet, 0x000A, {});
  QByteArray wb = globals + sheet;
  const qint64 sheetAt = globals.size();
  for (int i = 0; i < 4; ++i) wb[boundAt + 4 + i] = char((sheetAt >> (8 * i)) & 0xff);
  if (wb.size() < 4096) wb.append(QByteArray(4096 - wb.size(), '\0'));
  const int wbSectors = int((wb.size() + 511) / 512);
  wb.append(QByteArray(wbSectors * 512 - wb.size(), '\0'));

  QByteArray head;
  head.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  head.append(QByteArray(16, '\0'));
  le16(head, 0x3E);
  le16(head, 3);
  le16(head, 0xFFFE);
  le16(head, 9);
  le16(head, 6);
  head.append(QByteArray(6, '\0'));
  le32(head, 0);  // directory sectors (v3)
  le32(head, 1);  // FAT sectors
  le32(head, 1);  // first directory sector
  le32(head, 0);  // transaction
  le32(head, 4096);
  le32(head, -2);  // no mini FAT
  le32(head, 0);
  le32(head, -2);  // no DIFAT
  le32(head, 0);
  le32(head, 0);  // the FAT in sector 0
  while (head.size() < 512) le32(head, -1);
  QByteArray fat;
  le32(fat, -3);
  le32(fat, -2);
  for (int i = 0; i < wbSectors; ++i) le32(fat, i + 1 < wbSectors ? 3 + i : -2);
  while (fat.size() < 512) le32(fat, -1);
  auto entry = [&](const QString& name, int type, int child, int start, qint64 size) {
    QByteArray e;
    for (QChar c : name) le16(e, c.unicode());
    le16(e, 0);
    e.append(QByteArray(64 - e.size(), '\0'));
    le16(e, name.isEmpty() ? 0 : (name.size() + 1) * 2);
    e.append(char(type));
    e.append(char(1));
    le32(e, -1);
    le32(e, -1);
    le32(e, child);
    e.append(QByteArray(16 + 4 + 16, '\0'));
    le32(e, start);
    le32(e, size);
    le32(e, 0);
    return e;
  };
  QByteArray dir = entry("Root Entry", 5, 1, -2, 0) + entry("Workbook", 2, -1, 2, wb.size()) +
                   entry(QString(), 0, -1, 0, 0) + entry(QString(), 0, -1, 0, 0);
  return head + fat + dir + wb;
}

class StocktakeTest : public test::StockDocTest {
 protected:
  void SetUp() override {
    StockDocTest::SetUp();
    db().exec("delete from KC_KCDTB");
    db().exec("delete from PDD_FB");
  }
  std::unique_ptr<StocktakingDocument> open(const QString& id) {
    auto d = std::make_unique<StocktakingDocument>(db());
    d->setQuestions(test::HookQuestions::instance());
    EXPECT_TRUE(d->load(id));
    return d;
  }
  void batch(const QString& goods, const QString& ph, const QString& expiry, double qty,
             double amount) {
    db().exec(
        "insert into KC_KCDTB (CKBM,SPBM,PH,BZQZ,KCSL,KCJE,CBJJ) values ('01',?,?,?,?,?,?)",
        {goods, ph,
         expiry.isEmpty() ? QVariant() : QVariant(QDateTime::fromString(expiry, "yyyy-MM-dd")), qty,
         amount, qty > 0 ? RoundTo(2, amount / qty) : 0.0});
  }
  void sheetRow(int xh, const QString& goods, double qty) {
    db().exec(
        "insert into PDD_FB (CKBM,XH,SPBM,SPMC,JLDW,SPSL,CB) select '01',?,BM,MC,JLDW,?,CB_FLAG "
        "from BM_SP where BM=?",
        {xh, qty, goods});
  }
  QString barcode(const QString& goods) {
    return db().scalar("select TM from BM_SP where BM=?", {goods}).toString();
  }
  // The lines as "goods/batch book counted diff" texts.
  static QStringList lineTexts(const DataSet& lines) {
    QStringList out;
    for (int i = 0; i < lines.recordCount(); ++i) {
      const DataRow r = lines.rowAt(i);
      auto num = [&](const char* f) {
        return r.isNull(f) ? QString("-") : ShortestDecimalText(r.asDouble(f));
      };
      out << r.asString("SPBM") + "/" + r.asString("PH") + " " + num("ZMSL") + " " + num("SPSL") +
                 " " + num("SL");
    }
    return out;
  }
  double stock(const QString& goods, const QString& ph) {
    auto r = row(goods, ph);
    return r ? r->KCSL : -999;
  }
};

// ---- Mode one ----

struct ModeOneCase {
  const char* name;
  std::vector<std::tuple<const char*, const char*, const char*, double, double>> stock;
  std::vector<std::pair<const char*, double>> sheet;
  QStringList lines;  // empty: the congratulation
};

TEST_F(StocktakeTest, ModeOneComparesTheSheetWithTheBook) {
  const QString M = kM, A = kA;
  const std::vector<ModeOneCase> cases = {
      {"equal count gives no line", {{kM, "", "", 10, 32}}, {{kM, 10}}, {}},
      {"empty sheet", {{kM, "", "", 10, 32}}, {}, {}},
      {"the difference falls on the last batch",
       {{kA, "b1", "2024-04-01", 4, 8}, {kA, "b2", "2024-05-01", 6, 12}},
       {{kA, 7}},
       {A + "/b1 4 4 -", A + "/b2 6 3 -3"}},
      {"counted without stock", {}, {{kM, 5}}, {M + "/ - 5 5"}},
      {"one goods on two rows is compared once",
       {{kM, "", "", 10, 32}},
       {{kM, 4}, {kM, 3}},
       {M + "/ 10 7 -3"}},
      {"one goods on two rows adding up to the book",
       {{kM, "", "", 10, 32}},
       {{kM, 6}, {kM, 4}},
       {}},
      {"a shortfall beyond the last batch comes off the ones before it",
       {{kA, "b1", "2024-04-01", 4, 8}, {kA, "b2", "2024-05-01", 6, 12}},
       {{kA, 2}},
       {A + "/b1 4 2 -2", A + "/b2 6 0 -6"}},
  };
  int n = 0;
  for (const ModeOneCase& c : cases) {
    SCOPED_TRACE(c.name);
    db().exec("delete from KC_KCDTB");
    db().exec("delete from PDD_FB");
    for (const auto& [g, ph, bzqz, q, je] : c.stock) batch(g, ph, bzqz, q, je);
    int xh = 0;
    for (const auto& [g, q] : c.sheet) sheetRow(++xh, g, q);
    messages.clear();
    auto d = open(QString("P%1").arg(++n));
    const int found = d->btGenerate1();
    EXPECT_EQ(lineTexts(d->lines), c.lines);
    if (c.lines.isEmpty()) {
      EXPECT_EQ(found, 0);
      ASSERT_FALSE(messages.isEmpty());
      EXPECT_EQ(texts().last(),
                "盘点准备表中所有商品的实盘数量与帐面数量相同，恭喜你，盘点顺利完成！");
    } else {
      EXPECT_EQ(found, 1);
      EXPECT_TRUE(messages.isEmpty()) << texts().join("|").toStdString();
    }
  }
}

TEST_F(StocktakeTest, ModeOneAuditBooksTheDifferencesAndUnauditRestores) {
  batch(kA, "b1", "2024-04-01", 4, 8);
  batch(kA, "b2", "2024-05-01", 6, 12);
  batch(kM, "", "", 10, 32);
  sheetRow(1, kA, 2);
  sheetRow(2, kM, 12);
  auto d = open("P1");
  ASSERT_EQ(d->btGenerate1(), 2);
  // Totals: -2 -6 at 2 each, +2 at 3.2.
  EXPECT_DOUBLE_EQ(d->totalQuantity(), -6);
  EXPECT_DOUBLE_EQ(d->totalAmount(), -16 + 6.4);
  ASSERT_TRUE(d->audit()) << texts().join("|").toStdString();
  EXPECT_EQ(texts().last(), "审核通过成功！");
  EXPECT_DOUBLE_EQ(stock(kA, "b1"), 2);
  EXPECT_DOUBLE_EQ(stock(kA, "b2"), 0);
  EXPECT_DOUBLE_EQ(stock(kM, ""), 12);
  EXPECT_DOUBLE_EQ(row(kM, "")->KCJE, 38.4);
  EXPECT_DOUBLE_EQ(db().scalar("select ZJE from PDD_ZB where ID='P1'").toDouble(), -9.6);
  ASSERT_TRUE(d->unaudit());
  EXPECT_DOUBLE_EQ(stock(kA, "b1"), 4);
  EXPECT_DOUBLE_EQ(stock(kA, "b2"), 6);
  EXPECT_DOUBLE_EQ(stock(kM, ""), 10);
  EXPECT_DOUBLE_EQ(row(kM, "")->KCJE, 32);
  EXPECT_DOUBLE_EQ(row(kA, "b2")->KCJE, 12);
}

// ---- Mode two, counts, saves ----

TEST_F(StocktakeTest, ModeTwoCopiesTheBookStockAsUnselectedLines) {
  batch(kM, "", "", 5, 16);
  batch(kA, "b1", "2024-04-01", 0, 0);
  batch(kA, "b2", "2024-05-01", -2, 0);
  auto d = open("P1");
  EXPECT_EQ(d->btGenerate2("%", "", false), 1);
  EXPECT_EQ(lineTexts(d->lines), QStringList{QString(kM) + "/ 5 5 -"});
  EXPECT_EQ(d->lines.asString("FLAG"), "F");
  EXPECT_EQ(d->btGenerate2("%", "", true), 3);
  EXPECT_EQ(d->lines.recordCount(), 3);
  // A filter that matches nothing leaves an empty document; the texts are bound, so a
  // quote in them is only text.
  EXPECT_EQ(d->btGenerate2("%", "x' or '1'='1", true), 0);
  EXPECT_EQ(d->btGenerate2("zz", "", true), 0);
  EXPECT_EQ(d->lines.recordCount(), 0);
}

TEST_F(StocktakeTest, TypedCountSelectsItsLineAndSavesKeepOrDropUnselected) {
  batch(kM, "", "", 5, 16);
  batch(kA, "b1", "2024-04-01", 4, 8);
  auto d = open("P1");
  ASSERT_EQ(d->btGenerate2("%", "", false), 2);
  EXPECT_DOUBLE_EQ(d->totalQuantity(), 0);
  ASSERT_TRUE(d->lines.locate("SPBM", QVariant(QString(kM))));
  ASSERT_TRUE(d->setCountText("3"));
  EXPECT_EQ(d->lines.asString("FLAG"), "T");
  EXPECT_DOUBLE_EQ(d->lines.asDouble("SL"), -2);
  EXPECT_DOUBLE_EQ(d->lines.asDouble("JE"), -6.4);
  EXPECT_DOUBLE_EQ(d->totalQuantity(), -2);
  EXPECT_DOUBLE_EQ(d->totalAmount(), -6.4);

  // The toolbar save keeps the unselected line; the missed list counts it as present.
  ASSERT_TRUE(d->SaveDJ(false));
  EXPECT_EQ(db().scalar("select count(*) from PDD_MX where ID='P1'").toInt(), 2);
  EXPECT_DOUBLE_EQ(db().scalar("select ZSL from PDD_ZB where ID='P1'").toDouble(), -2);
  DataSet missed(&db());
  OpenMissedGoods(missed, 0, "P1", "01", "%", "");
  EXPECT_EQ(missed.recordCount(), 0);
  // The silent save (print, export, audit) drops it.
  ASSERT_TRUE(d->SaveDJ(true)) << texts().join("|").toStdString() << d->lastError().toStdString();
  EXPECT_EQ(db().scalar("select count(*) from PDD_MX where ID='P1'").toInt(), 1);
  OpenMissedGoods(missed, 0, "P1", "01", "%", "");
  EXPECT_EQ(missed.recordCount(), 1);

  // Nothing selected: the silent save refuses.
  d->Choice(0);
  EXPECT_FALSE(d->SaveDJ(true));
  EXPECT_EQ(texts().last(), "还没有填写盘点商品明细呢！");
}

TEST_F(StocktakeTest, BookQuantityTestRefusesChangedGoodsButNotBatchGoods) {
  batch(kM, "", "", 5, 16);
  batch(kA, "b1", "2024-04-01", 4, 8);
  auto d = open("P1");
  ASSERT_EQ(d->btGenerate2("%", "", false), 2);
  d->Choice(1);
  ASSERT_TRUE(d->lines.locate("SPBM", QVariant(QString(kM))));
  ASSERT_TRUE(d->setCountText("6"));
  ASSERT_TRUE(d->lines.locate("SPBM", QVariant(QString(kA))));
  ASSERT_TRUE(d->setCountText("3"));
  // Stock moves after the lines were made.
  db().exec("update KC_KCDTB set KCSL=KCSL+1 where SPBM=?", {QString(kA)});
  db().exec("update KC_KCDTB set KCSL=KCSL-1 where SPBM=?", {QString(kM)});
  EXPECT_FALSE(d->audit());
  EXPECT_EQ(texts().last(), "审核通过失败！原因：" + StocktakingDocument::BookChangedText(4));
  EXPECT_DOUBLE_EQ(stock(kM, ""), 4);
  EXPECT_DOUBLE_EQ(stock(kA, "b1"), 5);
  EXPECT_EQ(db().scalar("select SH from PDD_ZB where ID='P1'").toString(), "F");

  // Without the test, the differences made then are booked: 4+1, 5-1.
  d->setVerifyBook(false);
  ASSERT_TRUE(d->audit()) << texts().join("|").toStdString();
  EXPECT_DOUBLE_EQ(stock(kM, ""), 5);
  EXPECT_DOUBLE_EQ(stock(kA, "b1"), 4);
}

TEST_F(StocktakeTest, LineEntryAndWarehouseChange) {
  batch(kM, "", "", 5, 16);
  auto d = open("P1");
  EXPECT_EQ(d->lines.recordCount(), 0);
  d->lines.append();
  ASSERT_TRUE(d->AddSP(kM, 1));
  EXPECT_EQ(lineTexts(d->lines), QStringList{QString(kM) + "/ 5 5 -"});
  EXPECT_EQ(d->lines.asString("FLAG"), "T");
  EXPECT_DOUBLE_EQ(d->lines.asDouble("DJ"), 3.2);
  // Goods kept without stock cannot be counted.
  d->lines.append();
  EXPECT_FALSE(d->AddSP(kN, 1));
  EXPECT_EQ(texts().last(), "无符合条件的商品！");
  // A batch typed for a batch goods takes that row's book.
  batch(kA, "b7", "2024-04-01", 4, 8);
  d->lines.append();
  Pickers().chooseBatch = [](const QString&, const QString&, bool, BatchChoice& b) {
    b.PH = "b7";
    return true;
  };
  batch(kA, "b8", "2024-05-01", 1, 2);
  ASSERT_TRUE(d->AddSP(kA, 1));
  EXPECT_EQ(d->lines.asString("PH"), "b7");
  EXPECT_DOUBLE_EQ(d->lines.asDouble("ZMSL"), 4);
  Pickers().chooseBatch = nullptr;

  // Another warehouse empties the lines at once.
  const QString other = db().scalar("select BM from BM_CK where BM<>'01'").toString();
  ASSERT_FALSE(other.isEmpty());
  d->setWarehouse(other);
  EXPECT_EQ(d->lines.recordCount(), 0);
}

// ---- Counting sheet ----

TEST_F(StocktakeTest, SheetScansCorrectionsAndSave) {
  CountingSheet s(db(), "01");
  s.setQuestions(test::HookQuestions::instance());
  s.open();
  const QString tm = barcode(kM);
  ASSERT_FALSE(tm.isEmpty());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(s.AddSP(tm, 3));
  EXPECT_EQ(s.sheet.recordCount(), 1);
  EXPECT_DOUBLE_EQ(s.sheet.asDouble("SPSL"), 3);
  // The quantity box turns the last scan's 1 into 12.
  s.quantityBoxEntered("1");
  ASSERT_TRUE(s.quantityBoxLeft("12"));
  EXPECT_DOUBLE_EQ(s.sheet.asDouble("SPSL"), 14);
  EXPECT_FALSE(s.quantityBoxLeft("abc"));
  EXPECT_DOUBLE_EQ(s.sheet.asDouble("SPSL"), 14);
  // An empty row, then a scan on an empty row fills it though the goods stand above.
  s.sheet.append();
  s.sheet.post();
  s.sheet.append();
  ASSERT_TRUE(s.AddSP(tm, 3));
  EXPECT_EQ(s.sheet.recordCount(), 3);
  EXPECT_DOUBLE_EQ(s.sheet.asDouble("SPSL"), 1);
  EXPECT_FALSE(s.AddSP("no-such' or '1'='1", 3));
  EXPECT_EQ(texts().last(), "无符合条件的商品！");
  ASSERT_TRUE(s.save());
  const QueryResult r = db().query("select XH,SPBM,SPSL,CKBM,CB from PDD_FB order by XH");
  ASSERT_EQ(r.rows.size(), 2);
  EXPECT_EQ(r.rows[0][0].toInt(), 1);
  EXPECT_EQ(r.rows[1][0].toInt(), 2);
  EXPECT_DOUBLE_EQ(r.rows[0][2].toDouble(), 14);
  EXPECT_EQ(r.rows[1][3].toString(), "01");
  EXPECT_EQ(r.rows[1][4].toString(), "M");

  // Clearing without saving keeps the stored sheet.
  ASSERT_TRUE(s.clear());
  EXPECT_EQ(s.sheet.recordCount(), 0);
  EXPECT_TRUE(s.hasPendingChanges());
  EXPECT_EQ(db().scalar("select count(*) from PDD_FB").toInt(), 2);
  ASSERT_TRUE(s.save());
  EXPECT_EQ(db().scalar("select count(*) from PDD_FB").toInt(), 0);
}

TEST_F(StocktakeTest, TerminalImportReplacesTheSheetOnlyWhenEveryBarcodeIsKnown) {
  sheetRow(1, kM, 9);
  CountingSheet s(db(), "01");
  s.setQuestions(test::HookQuestions::instance());
  s.open();
  const QString a = barcode(kM), b = barcode(kA);
  ASSERT_TRUE(s.importTerminalRows({{a, 5.0}, {"", 3.0}, {b, QString("x")}}));
  ASSERT_EQ(s.sheet.recordCount(), 2);
  s.sheet.first();
  EXPECT_EQ(s.sheet.asString("SPBM"), kM);
  EXPECT_DOUBLE_EQ(s.sheet.asDouble("SPSL"), 5);
  s.sheet.next();
  EXPECT_EQ(s.sheet.asString("SPBM"), kA);
  EXPECT_DOUBLE_EQ(s.sheet.asDouble("SPSL"), 1);
  EXPECT_EQ(s.sheet.asString("CB"), "A");

  // An unknown barcode stops with its message; the sheet is as it was before.
  s.open();
  EXPECT_FALSE(s.importTerminalRows({{a, 5.0}, {"0000000", 2.0}}));
  EXPECT_EQ(texts().last(), "[0000000],该条码无符合条件的商品与之对应！");
  ASSERT_EQ(s.sheet.recordCount(), 1);
  EXPECT_DOUBLE_EQ(s.sheet.asDouble("SPSL"), 9);
  EXPECT_FALSE(s.hasPendingChanges());

  // The same rows from a terminal's workbook, whose heading row is not data.
  {
    QFile x(path("terminal.xls"));
    ASSERT_TRUE(x.open(QIODevice::WriteOnly));
    x.write(TerminalWorkbook(
        {{QString("条码"), QString("数量")}, {a, 5.0}, {QVariant(), 3.0}, {b, QString("x")}}));
    x.close();
    QList<TerminalRow> read;
    QString error;
    ASSERT_TRUE(ReadTerminalFile(path("terminal.xls"), read, error)) << error.toStdString();
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read[0].barcode, a);
    EXPECT_DOUBLE_EQ(read[0].quantity.toDouble(), 5);
    EXPECT_TRUE(read[1].barcode.isEmpty());
    ASSERT_TRUE(s.importTerminalFile(path("terminal.xls")));
    ASSERT_EQ(s.sheet.recordCount(), 2);
    s.sheet.last();
    EXPECT_EQ(s.sheet.asString("SPBM"), kA);
    EXPECT_DOUBLE_EQ(s.sheet.asDouble("SPSL"), 1);
    s.open();
  }
  // A file that is no workbook is refused with a message.
  QFile f(path("t.xls"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a workbook");
  f.close();
  EXPECT_FALSE(s.importTerminalFile(path("t.xls")));
  EXPECT_EQ(s.sheet.recordCount(), 1);

  struct Q {
    QVariant v;
    double q;
  };
  for (const Q& c :
       {Q{0.0, 1}, Q{QVariant(), 1}, Q{QString("2.5"), 2.5}, Q{QString(""), 1}, Q{-3.0, -3}})
    EXPECT_DOUBLE_EQ(TerminalQuantity(c.v), c.q) << c.v.toString().toStdString();
}

// Quantities from a terminal that are meant as numbers but are no finite ones, or lie
// beyond the counted-quantity column, refuse the whole import with a message: the sheet
// stays as it was, nothing reaches the account set.
TEST_F(StocktakeTest, TerminalQuantitiesThatAreNoFiniteNumberRefuseTheImport) {
  sheetRow(1, kM, 9);
  CountingSheet s(db(), "01");
  s.open();
  const QString a = barcode(kM), b = barcode(kA);
  const double inf = std::numeric_limits<double>::infinity();
  const QVariant bad[] = {
      QString("inf"), QString(" inf "), QString("nan"), QString("-inf"), QString("1e309"), inf,
      -inf,           std::nan(""),     1e12,           QString("-1e13")};
  auto dump = [this] {
    QStringList out;
    for (const QVariantList& row :
         db().query("select XH,SPBM,SPSL,CKBM from PDD_FB order by XH").rows)
      for (const QVariant& v : row) out << v.toString();
    return out.join("|");
  };
  const QString stored = dump();
  for (const QVariant& q : bad) {
    EXPECT_FALSE(s.importTerminalRows({{a, 5.0}, {b, q}})) << q.toString().toStdString();
    EXPECT_EQ(texts().last(),
              "[" + b + "],该条码的数量[" + q.toString() + "]不是有效的数量，盘点机数据没有导入！");
    ASSERT_EQ(s.sheet.recordCount(), 1);
    EXPECT_DOUBLE_EQ(s.sheet.asDouble("SPSL"), 9);
    EXPECT_FALSE(s.hasPendingChanges());
    bool valid = true;
    TerminalQuantity(q, &valid);
    EXPECT_FALSE(valid);
  }
  // The same from a workbook whose cell holds an infinite number.
  QFile x(path("inf.xls"));
  ASSERT_TRUE(x.open(QIODevice::WriteOnly));
  x.write(TerminalWorkbook({{QString("条码"), QString("数量")}, {a, inf}}));
  x.close();
  EXPECT_FALSE(s.importTerminalFile(path("inf.xls")));
  EXPECT_EQ(s.sheet.recordCount(), 1);
  EXPECT_EQ(dump(), stored);
  // -0 and a tiny number count as 1 as any 0 does; the column's largest count is taken.
  ASSERT_TRUE(
      s.importTerminalRows({{a, QString("-0")}, {b, QString("1e-400")}, {a, 999999999999.0}}));
  s.sheet.first();
  EXPECT_EQ(s.sheet.asDouble("SPSL"), 1);
  s.sheet.next();
  EXPECT_EQ(s.sheet.asDouble("SPSL"), 1);
  s.sheet.next();
  EXPECT_EQ(s.sheet.asDouble("SPSL"), 999999999999.0);

  // Damaged terminal workbooks: read and imported sane, or refused.
  const QByteArray good =
      TerminalWorkbook({{QString("条码"), QString("数量")}, {a, 2.0}, {b, 3.5}});
  quint64 seed = 48;
  auto next = [&seed](int n) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return n > 0 ? int((seed >> 33) % quint64(n)) : 0;
  };
  for (int i = 0; i < 300; ++i) {
    QByteArray m = good;
    if (next(2))
      m[next(int(m.size()))] = char(next(256));
    else
      m.truncate(next(int(m.size())));
    QFile f(path("m.xls"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(m);
    f.close();
    s.open();
    if (s.importTerminalFile(path("m.xls")))
      for (int r = 0; r < s.sheet.recordCount(); ++r) {
        s.sheet.setCurrentRow(r);
        EXPECT_TRUE(std::isfinite(s.sheet.asDouble("SPSL"))) << i;
      }
  }
}

TEST_F(StocktakeTest, TwoStationsSavingOneSheetKeepEachOthersCounts) {
  sheetRow(1, kM, 2);
  CountingSheet one(db(), "01"), two(db(), "01");
  one.setQuestions(test::HookQuestions::instance());
  two.setQuestions(test::HookQuestions::instance());
  one.open();
  two.open();
  // Each station adds its own rows and saves; both stay.
  one.sheet.append();
  ASSERT_TRUE(one.AddSP(kA, 1));
  one.sheet.edit();
  one.sheet.setValue("SPSL", 4);
  one.sheet.post();
  two.sheet.append();
  ASSERT_TRUE(two.AddSP(kA, 1));
  two.sheet.edit();
  two.sheet.setValue("SPSL", 6);
  two.sheet.post();
  ASSERT_TRUE(one.save());
  ASSERT_TRUE(two.save());
  QueryResult r = db().query("select XH,SPBM,SPSL from PDD_FB where CKBM='01' order by XH");
  ASSERT_EQ(r.rows.size(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r.rows[i][0].toInt(), i + 1);
  EXPECT_DOUBLE_EQ(r.rows[1][2].toDouble(), 4);
  EXPECT_DOUBLE_EQ(r.rows[2][2].toDouble(), 6);
  EXPECT_EQ(two.sheet.recordCount(), 3);  // read again after its save

  // A row changed at both: the second save is refused and its sheet read again.
  one.open();
  one.sheet.first();
  one.sheet.edit();
  one.sheet.setValue("SPSL", 20);
  one.sheet.post();
  two.sheet.first();
  two.sheet.edit();
  two.sheet.setValue("SPSL", 30);
  two.sheet.post();
  ASSERT_TRUE(one.save());
  EXPECT_FALSE(two.save());
  EXPECT_TRUE(texts().last().contains(kM)) << texts().last().toStdString();
  two.sheet.first();
  EXPECT_DOUBLE_EQ(two.sheet.asDouble("SPSL"), 20);
  EXPECT_DOUBLE_EQ(db().scalar("select SPSL from PDD_FB where XH=1").toDouble(), 20);
}

// ---- Missed goods ----

TEST_F(StocktakeTest, MissedGoodsList) {
  batch(kA, "b1", "2024-04-01", 4, 8);
  batch(kA, "b2", "2024-05-01", 6, 12);
  batch(kM, "", "", 0, 0);
  DataSet list(&db());
  // Two batches and no line: listed twice; a zero row of an uncounted goods: listed.
  OpenMissedGoods(list, 1, "", "01", "%", "");
  EXPECT_EQ(list.recordCount(), 3);
  // A goods with a row for one batch is not listed at all.
  sheetRow(1, kA, 1);
  OpenMissedGoods(list, 1, "", "01", "%", "");
  ASSERT_EQ(list.recordCount(), 1);
  EXPECT_EQ(list.asString("BM"), kM);
  // Mode 0 reads the saved document only: a line not yet saved still counts as missing.
  auto d = open("P1");
  d->lines.append();
  ASSERT_TRUE(d->AddSP(kA, 1));
  ASSERT_TRUE(d->SaveDJ(false));
  d->lines.append();
  ASSERT_TRUE(d->AddSP(kM, 1));
  OpenMissedGoods(list, 0, "P1", "01", "%", "");
  EXPECT_EQ(list.recordCount(), 1);
  EXPECT_EQ(list.asString("BM"), kM);
  // The filters are bound texts.
  OpenMissedGoods(list, 0, "P1", "01", "x' or '1'='1", "");
  EXPECT_EQ(list.recordCount(), 0);
}

}  // namespace
