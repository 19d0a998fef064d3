// The barcode-label and price-tag lists: code entry, extractions, barcode typing and
// generation, saving renumbered per operator, the print copy, and the receipt-line marks.
#include "core/app/Pickers.h"
#include "core/base/LoginState.h"
#include "master/CX_RKDLines.h"
#include "master/LabelList.h"
#include "tests/core/app/RoutinesFixture.h"

using namespace jxc;

namespace {

// Starts each test with no goods and no stock, so a list holds just what the test adds. The
// pickers and the rights string are global: the pickers are saved and put back in TearDown, and
// the rights are set afresh here, because some tests clear them.
class LabelsTest : public test::AccountSetTest {
 protected:
  void SetUp() override {
    test::AccountSetTest::SetUp();
    db().exec("delete from KC_KCDTB");
    db().exec("delete from BM_SP");
    saved = Pickers();
    Pub_QX_QT = "'SPTZ'";
  }
  void TearDown() override {
    Pickers() = saved;
    test::AccountSetTest::TearDown();
  }
  // A null tm is stored as SQL NULL and an empty one as an empty string, so both forms of "no
  // barcode" can be tested. JP becomes "H" plus the code, for example HA1, which the pinyin search
  // relies on.
  void addGoods(const QString& bm, const QString& tm, const QString& lb = "0101",
                const QString& qy = "T") {
    db().exec("insert into BM_SP (BM,TM,MC,LB,LSJ,HYJ,QY_FLAG,JP) values (?,?,?,?,9.5,9,?,?)",
              {bm, tm.isNull() ? QVariant() : QVariant(tm), "货" + bm, lb, qy, "H" + bm});
  }
  // The batch ph lets one goods have several stock rows in the same warehouse.
  void addStock(const QString& ck, const QString& bm, double qty, const QString& ph = "") {
    db().exec("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL) values (?,?,?,?)", {ck, bm, ph, qty});
  }
  QStringList listed(const LabelList& l, const char* field = "SPBM") {
    QStringList out;
    const int f = l.rows.fieldIndex(field);
    for (int i = 0; i < l.rows.recordCount(); ++i) out << l.rows.valueAt(i, f).toString();
    return out;
  }
  QString barcodeOf(const QString& bm) {
    return db().scalar("select TM from BM_SP where BM=?", {bm}).toString();
  }
  PickerSlots saved;
};

TEST_F(LabelsTest, CheckDigitAndGeneratedBarcodes) {
  // The check digit follows EAN-13: weights 1 and 3 alternate from the left. For 200101001000 the
  // sum is 3 + 3*2 = 9, so the digit is 1. For 690123456789 it is 26 + 3*34 = 128, so the digit is
  // 2. Input that is not exactly twelve digits gives an empty string.
  struct Case {
    const char* in;
    const char* out;
  } yzm[] = {{"200101001000", "1"},
             {"20010100100", ""},
             {"2001010010a0", ""},
             {"690123456789", "2"},
             {"", ""},
             {"2001010010000", ""}};
  for (const Case& c : yzm) EXPECT_EQ(LabelList::GetYZM(c.in), c.out) << c.in;
  // The barcode is "20", the first ten characters of the code padded on the right with zeros, and
  // the check digit: 0101001 becomes 20 0101001000 1. The eleventh character of 31020700459 is
  // dropped. A code with a letter is returned unchanged.
  EXPECT_EQ(LabelList::GeneratedBarcode("0101001"), "2001010010001");
  EXPECT_EQ(LabelList::GeneratedBarcode("31020700459"), "2031020700456");
  EXPECT_EQ(LabelList::GeneratedBarcode("A01"), "A01");
}

TEST_F(LabelsTest, StockGivesLabelCountsRoundedHalfToEven) {
  // A tie goes to the even number, so 2.5 gives 2 and 3.5 gives 4. The result never falls below
  // one label here: 0.3, 0 and -4 all give 1.
  struct Case {
    double stock;
    int labels;
  } cases[] = {{2.5, 2}, {3.5, 4}, {0.3, 1}, {0, 1}, {-4, 1}, {7.49, 7}};
  for (const Case& c : cases) EXPECT_EQ(LabelList::LabelCount(c.stock), c.labels) << c.stock;

  addGoods("0101001", "6901");
  addStock("01", "0101001", 1.5, "a");
  addStock("01", "0101001", 2.0, "b");  // batches are summed: 3.5 gives 4
  addStock("02", "0101001", 10);
  LabelList l(LabelKind::Barcode, db());
  l.open();
  // enterCode fills the current row, so there must be one before the first call.
  l.rows.append();
  EXPECT_EQ(l.enterCode("0101001", false), LabelList::Entry::NoWarehouse);
  EXPECT_TRUE(texts().contains("请先填写[仓库]！"));
  l.warehouse = "01";
  EXPECT_EQ(l.enterCode("6901", false), LabelList::Entry::Taken);  // found by barcode
  EXPECT_EQ(l.rows.asString("SPBM"), "0101001");
  EXPECT_EQ(l.rows.asString("SPTM"), "6901");
  EXPECT_EQ(l.rows.asString("SPMC"), "货0101001");
  EXPECT_EQ(l.rows.asInteger("SL"), 4);
  EXPECT_EQ(l.enterCode("nothing", false), LabelList::Entry::NotFound);
  EXPECT_TRUE(texts().contains("无符合条件的商品！"));

  // Price tags ask for the warehouse too but always take one tag.
  LabelList tags(LabelKind::PriceTag, db());
  tags.open();
  tags.rows.append();
  EXPECT_EQ(tags.enterCode("0101001", true), LabelList::Entry::NoWarehouse);
  tags.warehouse = "01";
  EXPECT_EQ(tags.enterCode("0101001", true), LabelList::Entry::Taken);
  // The same stock gave four barcode labels above.
  EXPECT_EQ(tags.rows.asInteger("SL"), 1);
}

TEST_F(LabelsTest, SeveralMatchesGoThroughTheChooserAndPickedCodesFillRows) {
  addGoods("A1", "", "0101");
  addGoods("A2", "", "0101");
  addGoods("B1", "", "0102");
  int shown = 0;
  // Stands in for the user: it moves the data set to A2 and returns true, meaning a row was
  // picked. The caller then reads the goods from the current row of that data set.
  Pickers().showGoodsRows = [&](DataSet& goods, const QString&) {
    ++shown;
    return goods.locate("BM", "A2");
  };
  LabelList l(LabelKind::PriceTag, db());
  l.warehouse = "01";
  l.open();
  l.rows.append();
  QString err;
  // Setting the text of SPBM runs the same lookup as typing into the cell. HA matches the JP
  // values HA1 and HA2 but not HB1, so the chooser opens with two rows.
  l.rows.setText("SPBM", "HA", &err);  // pinyin pattern: A1 and A2
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(l.rows.asString("SPBM"), "A2");
  l.enterChosen({"B1", "A1"});  // the first replaces the current row, the next is appended
  EXPECT_EQ(listed(l), QStringList({"B1", "A1"}));
}

TEST_F(LabelsTest, StockExtractionHonoursTheBarcodeLimitAndCategory) {
  addGoods("G1", "");
  addGoods("G2", "2000000000015");
  addGoods("G3", "6901234567892");  // a maker's barcode
  addGoods("G4", QString());
  addGoods("G5", "", "0201");
  addGoods("G6", "", "0101", "F");  // not in use: still taken
  for (const char* g : {"G1", "G2", "G3", "G4", "G5", "G6"}) addStock("01", g, 2.5);
  addStock("01", "G4", -2.5, "x");  // sums to 0: no label
  addStock("02", "G1", 5);
  LabelList l(LabelKind::Barcode, db());
  l.open();
  // -1 means the extraction was refused for want of a warehouse, which keeps it apart from a count
  // of rows.
  EXPECT_EQ(l.extractFromStock(), -1);
  l.warehouse = "01";
  // With the barcode limit on, goods with an empty or null barcode stay, as does G2, whose barcode
  // starts with 2. G3 is left out, which gives five of six.
  EXPECT_EQ(l.extractFromStock(), 5);
  // G5 comes last because its category 0201 sorts after 0101: rows are ordered by category before
  // code.
  EXPECT_EQ(listed(l), QStringList({"G1", "G2", "G4", "G6", "G5"}));
  // G4 stays in the list with 0 labels, unlike LabelCount(0), which gives 1. G1 has 2 because the
  // stock of 5 in warehouse 02 is not added.
  EXPECT_EQ(listed(l, "SL"), QStringList({"2", "2", "0", "2", "2"}));

  LabelList all(LabelKind::Barcode, db());
  all.open();
  all.warehouse = "01";
  all.limitBarcodes = false;
  // The category works as a prefix: 01 covers 0101 and leaves out G5 in 0201. With the limit off,
  // G3 is back.
  all.category = "01";
  all.extractFromStock();
  EXPECT_EQ(listed(all), QStringList({"G1", "G2", "G3", "G4", "G6"}));
}

TEST_F(LabelsTest, PriceTagExtractionWithAndWithoutTheStockTick) {
  addGoods("G1", "");
  addGoods("G2", "");
  addGoods("G3", "");
  addGoods("G4", "", "0101", "F");
  addStock("01", "G1", 0, "a");
  addStock("01", "G1", 3, "b");  // one positive batch is enough
  addStock("01", "G2", 0);
  addStock("02", "G3", 5);
  LabelList l(LabelKind::PriceTag, db());
  l.open();
  EXPECT_EQ(l.extractFromGoods(), -1);  // the tick needs a warehouse
  l.warehouse = "01";
  l.extractFromGoods();
  // G2 has no positive stock in 01 and G3 has stock in warehouse 02 only, so neither gets a tag.
  EXPECT_EQ(listed(l), QStringList({"G1"}));

  LabelList every(LabelKind::PriceTag, db());
  every.open();
  every.stockOnly = false;
  // G4 is left out because it is not in use. The barcode extraction from stock does take such
  // goods.
  EXPECT_EQ(every.extractFromGoods(), 3);  // no warehouse needed
  EXPECT_EQ(listed(every), QStringList({"G1", "G2", "G3"}));
  EXPECT_EQ(listed(every, "SL"), QStringList({"1", "1", "1"}));
}

TEST_F(LabelsTest, SaveRenumbersPerOperatorAndPrintCopyRepeatsRows) {
  addGoods("G1", "2001");
  addGoods("G2", "2002");
  addGoods("G3", "2003");
  LabelList l(LabelKind::Barcode, db());
  l.warehouse = "01";
  l.open();
  l.enterChosen({"G1", "G2", "G3"});
  l.rows.setCurrentRow(0);
  l.rows.setValue("SL", 3);
  l.rows.setCurrentRow(1);
  l.rows.deleteRecord();
  // After the deletion index 1 is G3, which gets a count of 0. That row is still saved, but it
  // adds nothing to the print copy.
  l.rows.setCurrentRow(1);
  l.rows.setValue("SL", 0);
  ASSERT_TRUE(l.save(false));
  EXPECT_TRUE(texts().contains("保存成功！"));
  // The inner query sorts by XH so that the joined text has a fixed order. G3 moves from the third
  // place to number 2, so the numbering has no gap after a deletion.
  EXPECT_EQ(db().scalar("select group_concat(XH||SPBM) from (select * from SP_TMDY where ID='001' "
                        "order by XH)")
                .toString(),
            "1G1,2G3");

  DataSet copy;
  // Each row is repeated SL times: G1 three times and G3 not at all. That is why the last copied
  // row still carries G1's barcode 2001.
  EXPECT_EQ(l.fillPrintCopy(copy), 3);
  EXPECT_EQ(copy.recordCount(), 3);
  copy.last();
  EXPECT_EQ(copy.asString("SPTM"), "2001");
  EXPECT_DOUBLE_EQ(copy.asDouble("LSJ"), 9.5);

  // Another operator has an own list.
  LogInAs("002", "李四", "lisi");
  LabelList other(LabelKind::Barcode, db());
  other.open();
  EXPECT_TRUE(other.rows.isEmpty());
  LogInAs("001", "张三", "zhangsan");
  answer = MsgAnswer::Yes;
  ASSERT_TRUE(l.deleteAll());
  EXPECT_EQ(db().scalar("select count(*) from SP_TMDY").toInt(), 0);
}

TEST_F(LabelsTest, GenerateWritesBarcodesAndRefusesOnesInUse) {
  addGoods("0101001", "");
  addGoods("31020700459", "6900000000001");
  addGoods("A01", "");
  LabelList l(LabelKind::Barcode, db());
  l.warehouse = "01";
  l.open();
  l.enterChosen({"0101001", "31020700459", "A01"});
  // No at the question must leave BM_SP untouched; the same list is then generated with Yes.
  answer = MsgAnswer::No;
  EXPECT_FALSE(l.generate());
  EXPECT_EQ(barcodeOf("0101001"), "");
  answer = MsgAnswer::Yes;
  ASSERT_TRUE(l.generate());
  EXPECT_EQ(barcodeOf("0101001"), "2001010010001");
  // The barcode this goods already had is overwritten, not kept.
  EXPECT_EQ(barcodeOf("31020700459"), "2031020700456");
  EXPECT_EQ(barcodeOf("A01"), "A01");
  EXPECT_EQ(listed(l, "SPTM"), QStringList({"2001010010001", "2031020700456", "A01"}));
  // save() was not called, so generate() itself has stored the list, along with the barcodes in
  // BM_SP and in the rows.
  EXPECT_EQ(db().scalar("select count(*) from SP_TMDY where ID='001'").toInt(), 3);

  // Two codes alike in their first 10 characters would share a barcode: refused, nothing
  // written.
  addGoods("0202002000", "");
  addGoods("02020020009", "");
  addGoods("01010010009", "");
  LabelList twins(LabelKind::Barcode, db());
  twins.warehouse = "01";
  twins.open();
  // Both codes give the body 200202002000: the first has exactly ten characters and the second
  // loses its final 9. The message must name both goods.
  twins.enterChosen({"0202002000", "02020020009"});
  messages.clear();
  EXPECT_FALSE(twins.generate());
  ASSERT_FALSE(messages.isEmpty());
  EXPECT_TRUE(messages.last().text.contains("(0202002000)"));
  EXPECT_TRUE(messages.last().text.contains("(02020020009)"));
  EXPECT_EQ(barcodeOf("0202002000"), "");
  // A generated barcode another goods already carries (0101001 has 2001010010001).
  LabelList clash(LabelKind::Barcode, db());
  clash.warehouse = "01";
  clash.open();
  // Cut to ten characters this is 0101001000, the same as 0101001 padded with zeros, so both lead
  // to 2001010010001.
  clash.enterChosen({"01010010009"});
  messages.clear();
  EXPECT_FALSE(clash.generate());
  EXPECT_TRUE(messages.last().text.contains("(0101001)")) << messages.last().text.toStdString();
  EXPECT_EQ(barcodeOf("01010010009"), "");

  // Without the right to change goods nothing is generated.
  Pub_QX_QT.clear();
  LabelList norights(LabelKind::Barcode, db());
  norights.warehouse = "01";
  norights.open();
  norights.enterChosen({"0202002000"});
  // The answer is still Yes from above, so it is the lack of the right that stops this call.
  EXPECT_FALSE(norights.generate());
  EXPECT_EQ(barcodeOf("0202002000"), "");
}

TEST_F(LabelsTest, TypedBarcodesNeedTheRightAndAskAboutDuplicates) {
  addGoods("G1", "111");
  addGoods("G2", "222");
  LabelList l(LabelKind::Barcode, db());
  l.warehouse = "01";
  l.open();
  l.enterChosen({"G1"});
  QString err;
  // Typing a barcode writes to BM_SP at once, without a save of the list.
  l.rows.setText("SPTM", "333", &err);
  EXPECT_EQ(barcodeOf("G1"), "333");
  // After No, the goods table and the row must both fall back to 333. After Yes, the duplicate 222
  // is accepted.
  answer = MsgAnswer::No;
  l.rows.setText("SPTM", "222", &err);
  EXPECT_TRUE(texts().contains("该条码已被[货G2(G2)]使用，您确信输入正确吗?"));
  EXPECT_EQ(barcodeOf("G1"), "333");
  EXPECT_EQ(l.rows.asString("SPTM"), "333");
  answer = MsgAnswer::Yes;
  l.rows.setText("SPTM", "222", &err);
  EXPECT_EQ(barcodeOf("G1"), "222");
  Pub_QX_QT.clear();
  // Without the right the typed text is discarded and the row shows the stored barcode again.
  l.rows.setText("SPTM", "444", &err);
  EXPECT_EQ(barcodeOf("G1"), "222");
  EXPECT_EQ(l.rows.asString("SPTM"), "222");
}

TEST_F(LabelsTest, ReceiptMarksAreStoredAndDriveTheExtraction) {
  addGoods("G1", "");
  addGoods("G2", "");
  addGoods("G3", "");
  db().exec("insert into RKD_ZB (ID,RQ,CKBM) values ('R1','2024-03-01','01')");
  // The three lines cover a null mark, an empty mark and a set one. load() turns the first two
  // into F, so later code has just T and F to deal with.
  db().exec("insert into RKD_MX (ID,XH,SPBM,SL,FLAG) values ('R1',1,'G1',2.5,null)");
  db().exec("insert into RKD_MX (ID,XH,SPBM,SL,FLAG) values ('R1',2,'G2',3.5,'')");
  db().exec("insert into RKD_MX (ID,XH,SPBM,SL,FLAG) values ('R1',3,'G3',1,'T')");
  ReceiptLines r(db());
  r.load("R1");
  ASSERT_EQ(r.lines.recordCount(), 3);
  EXPECT_EQ(r.lines.asString("FLAG"), "F");  // empty read as F
  r.lines.append();                          // lines cannot be added
  EXPECT_EQ(r.lines.recordCount(), 3);
  // Marks all lines, after which the third is cleared by hand. Reading them back through a second
  // object proves that store() wrote both kinds of change.
  r.choose(true);
  r.lines.setCurrentRow(2);
  r.lines.setValue("FLAG", "F");
  ASSERT_TRUE(r.store());

  ReceiptLines again(db());
  again.load("R1");
  QStringList marks;
  for (int i = 0; i < 3; ++i)
    marks << again.lines.valueAt(i, again.lines.fieldIndex("FLAG")).toString();
  EXPECT_EQ(marks, QStringList({"T", "T", "F"}));

  LabelList l(LabelKind::Barcode, db());
  l.open();
  // Takes the marked lines and turns their quantities into label counts: 2.5 gives 2 and 3.5 gives
  // 4. No warehouse is set on the list, and the call is not refused for that.
  EXPECT_EQ(l.extractFromReceipt("R1"), 2);
  EXPECT_EQ(listed(l), QStringList({"G1", "G2"}));
  EXPECT_EQ(listed(l, "SL"), QStringList({"2", "4"}));
}

TEST_F(LabelsTest, AFailedMarkWriteIsReportedAndRolledBack) {
  addGoods("G1", "");
  db().exec("insert into RKD_MX (ID,XH,SPBM,SL,FLAG) values ('R1',1,'G1',1,'F')");
  ReceiptLines r(db());
  r.load("R1");
  r.choose(true);
  // The trigger is created after load() and choose(), so that the update inside store() is what
  // fails. The stored mark must then still be F.
  db().exec("create trigger no_flag before update on RKD_MX begin select raise(abort,'锁定'); end");
  EXPECT_FALSE(r.store());
  ASSERT_FALSE(messages.isEmpty());
  EXPECT_TRUE(messages.last().text.startsWith("保存失败！原因："))
      << messages.last().text.toStdString();
  EXPECT_EQ(db().scalar("select FLAG from RKD_MX where ID='R1'").toString(), "F");
}

}  // namespace
