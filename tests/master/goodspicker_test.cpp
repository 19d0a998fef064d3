// The goods pickers' and the goods search's logic on a demonstration account set: what
// is listed, pages read by key giving the same rows as the scan with the count kept, the
// chosen codes, the add-new-code list, stock summed per goods with and without negative
// stock, and the search over a document's lines.
#include "master/GoodsPicker.h"

#include "core/app/Pickers.h"
#include "core/base/LoginState.h"
#include "master/GoodsList.h"
#include "master/GoodsSearch.h"
#include "master/MasterLists.h"
#include "master/PagedQuery.h"
#include "master/PartnerList.h"
#include "master/StockGoodsPicker.h"
#include "tests/core/app/RoutinesFixture.h"

using namespace jxc;

namespace {

QStringList codesOf(const DataSet& ds) {
  QStringList out;
  const int bm = ds.fieldIndex("BM");
  for (int r = 0; r < ds.recordCount(); ++r) out << ds.valueAt(r, bm).toString();
  return out;
}

QString code(int i) { return QStringLiteral("03%1").arg(i, 4, 10, QLatin1Char('0')); }

QStringList codes(int from, int to) {
  QStringList out;
  for (int i = from; i <= to; ++i) out << code(i);
  return out;
}

class GoodsPickerTest : public test::AccountSetTest {
 protected:
  // Category 03 with goods 030001 to 030045.
  void addGoods(int n = 45) {
    db().exec("insert into BM_SPLB (BM,MC,FL,CC,QY_FLAG) values ('03','饮料','*',0,'T')");
    for (int i = 1; i <= n; ++i)
      db().exec(
          "insert into BM_SP (BM,MC,JP,LB,JLDW,CB_FLAG,QY_FLAG) values (?,?,?,'03','瓶','M','T')",
          {code(i), QStringLiteral("饮料%1").arg(i), QStringLiteral("YL%1").arg(i)});
  }
  void addStock(const QString& goods, const QString& lot, double qty) {
    db().exec("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ) values ('01',?,?,?,0,0)",
              {goods, lot, qty});
  }
  void TearDown() override {
    Pickers() = PickerSlots{};
    Pub_ALLOW_FKC = false;
    AccountSetTest::TearDown();
  }
};

TEST_F(GoodsPickerTest, ModesFromTheCallersList) {
  EXPECT_EQ(GoodsPicker::ModeOf({}), GoodsPicker::Mode::Multi);
  EXPECT_EQ(GoodsPicker::ModeOf({"", "0"}), GoodsPicker::Mode::Single);
  EXPECT_EQ(GoodsPicker::ModeOf({"@@AddNewCode@@", "0"}), GoodsPicker::Mode::AddNewCode);
}

TEST_F(GoodsPickerTest, OnlyEnabledGoodsWithACategoryAreListed) {
  db().exec("update BM_SP set QY_FLAG='F' where BM='01010002'");
  db().exec("update BM_SP set LB=null where BM='01020001'");
  GoodsPicker p(GoodsPicker::Mode::Multi);
  p.load();
  const QStringList listed = codesOf(p.query);
  EXPECT_FALSE(listed.contains("01010002"));
  EXPECT_FALSE(listed.contains("01020001"));
  EXPECT_TRUE(listed.contains("01010001"));
  EXPECT_EQ(listed.size(),
            db().scalar("select count(*) from BM_SP where QY_FLAG='T' and LB is not null").toInt());
  p.category = "0101";
  p.load();
  EXPECT_EQ(codesOf(p.query), QStringList{"01010001"});
  p.category = "%";
  p.filterItem = "名称";
  p.filterText = "牛奶";
  p.load();
  EXPECT_EQ(codesOf(p.query), (QStringList{"01020002"}));  // 牛奶饼干 is disabled
}

TEST_F(GoodsPickerTest, PagesReadByKeyHoldTheScansRowsAndKeepTheCount) {
  addGoods();
  GoodsPicker p(GoodsPicker::Mode::Multi);
  p.pages.pageSize = 20;
  p.category = "03";
  p.load(1);
  EXPECT_EQ(codesOf(p.query), codes(1, 20));
  EXPECT_EQ(p.pages.recordCount, 45);
  EXPECT_EQ(p.pages.pageCount, 3);
  // Another station adds a goods: the page buttons do not count again.
  db().exec("insert into BM_SP (BM,MC,LB,QY_FLAG) values ('039999','别处','03','T')");
  struct Step {
    int page;
    QStringList rows;
  } steps[] = {{2, codes(21, 40)},               // next: after the last code
               {3, codes(41, 45) << "039999"},   // next again
               {2, codes(21, 40)},               // prior: before the first code
               {1, codes(1, 20)},                // first
               {3, codes(42, 45) << "039999"}};  // last: the counted 5 rows from the end
  for (const Step& s : steps) {
    p.load(s.page);
    EXPECT_EQ(codesOf(p.query), s.rows) << s.page;
    EXPECT_EQ(p.pages.recordCount, 45) << s.page;
    EXPECT_EQ(p.pages.page, s.page);
  }
  // Another condition counts again.
  p.filterItem = "名称";
  p.filterText = "饮料";
  p.load(1);
  EXPECT_EQ(p.pages.recordCount, 45);
  p.filterItem = "全部";
  p.filterText.clear();
  p.load(1);
  EXPECT_EQ(p.pages.recordCount, 46);
  // A save counts again too.
  p.query.setValue("MC", "改名");
  Pub_QX_QT = "'SPTZ'";
  ASSERT_TRUE(p.save());
  db().exec("delete from BM_SP where BM='039999'");
  p.load(2);
  EXPECT_EQ(p.pages.recordCount, 45);
  EXPECT_EQ(codesOf(p.query), codes(21, 40));
}

// Every row of a list walked to its end (the rows not read yet come in on the way).
QStringList walkedCodes(DataSet& ds) {
  QStringList out;
  for (ds.first(); !ds.eof(); ds.next()) out << ds.asString("BM");
  return out;
}

TEST_F(GoodsPickerTest, ListsWithoutPagesReadInBlocksWhatAFullReadGives) {
  addGoods(450);
  db().exec("update BM_SP set JJ=1.25, LSJ=0.1 where LB='03'");
  db().exec("update BM_SP set QY_FLAG='F' where BM=?", {code(300)});
  QStringList enabled = codes(1, 450);
  enabled.removeAll(code(300));
  // The picker: the first block at once, then the same rows in the same order as one
  // full read; 全选 ticks every row, also those not scrolled to.
  GoodsPicker p(GoodsPicker::Mode::Multi);
  p.pages.pageSize = 0;
  p.category = "03";
  p.load(1);
  EXPECT_EQ(p.query.recordCount(), kListReadBlock);
  EXPECT_TRUE(p.query.canFetchMore());
  EXPECT_EQ(walkedCodes(p.query), enabled);
  p.load(1);
  p.selectAll();
  EXPECT_EQ(p.chosen.codes(), enabled);
  EXPECT_EQ(p.query.rowAt(448).value("XZ").toString(), "T");
  p.unselectAll();
  EXPECT_TRUE(p.chosen.isEmpty());
  // Sums are over every row: 449 x 0.1 exactly at the scale.
  p.load(1);
  EXPECT_EQ(QString::number(p.query.sum("LSJ"), 'f', 2), "44.90");
  // A save while rows are unread: the first goods changes its name and takes a code past
  // the unread rows; it is listed once, under its new code.
  p.load(1);
  p.query.setValue("MC", "改名");
  p.query.setValue("BM", "039999");
  p.query.post();
  Pub_QX_QT = "'SPTZ'";
  ASSERT_TRUE(p.save());
  QStringList saved = codesOf(p.query);  // the changed row stays where it was shown
  EXPECT_EQ(saved.takeFirst(), "039999");
  EXPECT_EQ(saved, enabled.mid(1));
  EXPECT_EQ(db().scalar("select MC from BM_SP where BM='039999'").toString(), "改名");
  // A paged list reads its page whole.
  p.pages.pageSize = 20;
  p.load(1);
  EXPECT_EQ(p.query.recordCount(), 20);
  EXPECT_FALSE(p.query.canFetchMore());

  // The goods master (disabled goods listed too) and the partners, without pages.
  GoodsList goods;
  goods.pages.pageSize = 0;
  goods.node.key = "03";
  ASSERT_TRUE(goods.load());
  EXPECT_EQ(goods.query.recordCount(), kListReadBlock);
  EXPECT_EQ(walkedCodes(goods.query), codes(2, 450) << "039999");
  for (int i = 1; i <= 450; ++i)
    db().exec("insert into BM_WLDW (BM,MC,DWLX,QY_FLAG,YUSYE) values (?,?,1,'T',0.01)",
              {QStringLiteral("1%1").arg(i + 1000), QStringLiteral("单位%1").arg(i)});
  QStringList partners;
  for (const QVariantList& r : db().query("select BM from BM_WLDW where DWLX=1 order by BM").rows)
    partners << r.value(0).toString();
  PartnerList list;
  list.pages.pageSize = 0;
  ASSERT_TRUE(list.setKind("1"));
  EXPECT_EQ(list.query.recordCount(), kListReadBlock);
  EXPECT_EQ(walkedCodes(list.query), partners);
  ASSERT_TRUE(list.showInfo());
  EXPECT_EQ(QString::number(list.query.sum("YUSYE"), 'f', 2),
            QString::number(db().scalar("select sum(YUSYE) from BM_WLDW where DWLX=1").toDouble(),
                            'f', 2));
}

TEST_F(GoodsPickerTest, AKeyedPageIsTheSameSqlOnBothKinds) {
  PageSeek after{PageSeek::After, "030020", 0};
  EXPECT_EQ(PagedQueryText("BM_SP", "BM", "*", "LB like ? and QY_FLAG='T'", 20, 2, after),
            "select top 20 * from BM_SP\nwhere LB like ? and QY_FLAG='T'\nand BM>?\norder by BM");
  PageSeek tail{PageSeek::Tail, QString(), 5};
  EXPECT_EQ(PagedQueryText("BM_SP", "BM", "*", "", 20, 3, tail),
            "select * from (select top 5 * from BM_SP\norder by BM desc) as T\norder by BM");
  // Pages that are no neighbour of the shown one are scanned.
  PageState now{20, 1, 5, 100};
  EXPECT_EQ(SeekForPage(now, "a", "b", 2).kind, PageSeek::After);
  EXPECT_EQ(SeekForPage(now, "a", "b", 3).kind, PageSeek::Scan);
  EXPECT_EQ(SeekForPage(now, "a", "b", 5).kind, PageSeek::Tail);
  EXPECT_EQ(SeekForPage(now, "a", "b", 5).rows, 20);
  now.page = 4;
  EXPECT_EQ(SeekForPage(now, "a", "b", 5).kind, PageSeek::After);
  EXPECT_EQ(SeekForPage(now, "a", "b", 3).kind, PageSeek::Before);
  EXPECT_EQ(SeekForPage(now, "", "", 3).kind, PageSeek::Scan);
}

TEST_F(GoodsPickerTest, ChosenCodesStayAcrossPagesInTickingOrder) {
  addGoods();
  GoodsPicker p(GoodsPicker::Mode::Multi);
  p.pages.pageSize = 20;
  p.category = "03";
  p.load(1);
  p.toggleRow(4);
  p.toggleRow(1);
  p.toggleRow(7);
  p.toggleRow(7);  // untick
  EXPECT_EQ(p.query.rowAt(1).value("XZ").toString(), "T");
  p.load(2);
  p.toggleRow(0);
  p.category = "%";  // another category keeps the ticks
  p.load(1);
  EXPECT_TRUE(p.choose());
  EXPECT_EQ(p.chosen.codes(), (QStringList{code(5), code(2), code(21)}));
  // 全选 / 全撤 work on the loaded page only.
  GoodsPicker all(GoodsPicker::Mode::Multi);
  all.pages.pageSize = 20;
  all.category = "03";
  all.load(1);
  all.toggleRow(3);
  all.selectAll();
  EXPECT_EQ(all.chosen.codes().size(), 20);
  EXPECT_EQ(all.chosen.codes().first(), code(4));
  all.load(2);
  all.selectAll();
  all.unselectAll();
  EXPECT_EQ(all.chosen.codes().size(), 20);
}

TEST_F(GoodsPickerTest, NothingTickedChoosesTheRowUnderTheCursor) {
  addGoods(3);
  GoodsPicker p(GoodsPicker::Mode::Single);
  p.category = "03";
  p.load();
  p.query.setCurrentRow(2);
  EXPECT_TRUE(p.choose());
  EXPECT_EQ(p.chosen.codes(), QStringList{code(3)});
  EXPECT_EQ(p.query.rowAt(2).value("XZ").toString(), "F");  // no mark in single choice
  p.query.close();
  GoodsPicker none(GoodsPicker::Mode::Multi);
  EXPECT_FALSE(none.choose());
}

TEST_F(GoodsPickerTest, ChoosingWithUnsavedRowsAsksAndNeverHandsOnANewGoodsNotSaved) {
  addGoods(3);
  GoodsPicker p(GoodsPicker::Mode::Multi);
  p.rows.setCategorySource([] { return CategoryNode{"03", "03.饮料", false}; });
  p.category = "03";
  p.load();
  p.query.append();
  EXPECT_EQ(p.query.asString("BM"), code(4));
  answer = MsgAnswer::No;
  EXPECT_FALSE(p.choose());
  EXPECT_EQ(texts().last(), "数据还没有保存，您确信要退出吗？");
  p.toggleRow(0);
  answer = MsgAnswer::Yes;
  EXPECT_TRUE(p.choose());
  EXPECT_EQ(p.chosen.codes(), QStringList{code(1)});
}

TEST_F(GoodsPickerTest, AddNewCodeShowsTheGreatestCodeAndProposesTheNext) {
  addGoods(5);
  GoodsPicker p(GoodsPicker::Mode::AddNewCode);
  p.pages.pageSize = 2;
  p.rows.setCategorySource([] { return CategoryNode{"03", "03.饮料", false}; });
  p.category = "03";
  p.load();
  EXPECT_EQ(codesOf(p.query), QStringList{code(5)});
  p.query.append();
  EXPECT_EQ(p.query.asString("BM"), code(6));
  EXPECT_EQ(p.query.asString("LB"), "03");
}

// ---- with stock ----

TEST_F(GoodsPickerTest, ExtraHiddenColumnsOfTheStockPicker) {
  struct Case {
    QStringList items;
    const char* rights;
    const char* extra;
  } cases[] = {{{"01", "HYJ", "XSD"}, "", "[SL][LSJ]"},
               {{"01", "HYJ", "XSD"}, "'POS_SEE_KCSL'", "[LSJ]"},
               {{"01", "LSJ"}, "", "[HYJ]"},
               {{"01", "CBJJ"}, "", "[HYJ]"},
               {{"01"}, "", ""}};
  for (const Case& c : cases) {
    Pub_QX_QT = c.rights;
    EXPECT_EQ(StockGoodsPicker::ExtraHiddenColumns(StockGoodsPicker::ParamsOf(c.items)), c.extra)
        << c.items.join(",").toStdString();
  }
  EXPECT_TRUE(StockGoodsPicker::ParamsOf({"01", " ", " ", "0"}).single);
  EXPECT_EQ(StockGoodsPicker::ParamsOf({"01", "CBJJ"}).priceColumn, "LSJ");
}

TEST_F(GoodsPickerTest, StockIsSummedPerGoodsWithOrWithoutNegativeStock) {
  addGoods(3);
  addStock(code(1), "A", 5);
  addStock(code(1), "B", -2);
  addStock(code(2), "A", 0);
  addStock(code(2), "B", -1);
  db().exec("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL) values ('02',?,'A',7)", {code(3)});
  struct Case {
    bool negative;
    QStringList listed;
    QVariantList quantities;
  } cases[] = {{false, {code(1)}, {5.0}},
               {true, {code(1), code(2), code(3)}, {3.0, -1.0, QVariant()}}};
  for (const Case& c : cases) {
    Pub_ALLOW_FKC = c.negative;
    StockGoodsPicker p(StockGoodsPicker::ParamsOf({"01"}));
    p.category = "03";
    p.load();
    EXPECT_EQ(codesOf(p.query), c.listed) << c.negative;
    for (int r = 0; r < c.quantities.size() && r < p.query.recordCount(); ++r) {
      const QVariant sl = p.query.valueAt(r, p.query.fieldIndex("SL"));
      EXPECT_EQ(sl.isNull(), c.quantities[r].isNull()) << r;
      if (!sl.isNull()) {
        EXPECT_DOUBLE_EQ(sl.toDouble(), c.quantities[r].toDouble()) << r;
      }
    }
  }
}

TEST_F(GoodsPickerTest, StockPagesStartAfterTheCodesOfTheEarlierPages) {
  addGoods();
  for (int i = 1; i <= 45; ++i) addStock(code(i), "A", i);
  addStock(code(3), "B", 1);  // two lots: still one row
  StockGoodsPicker p(StockGoodsPicker::ParamsOf({"01", "HYJ"}));
  p.pages.pageSize = 20;
  p.category = "03";
  p.load(2);  // straight to page 2: the scan for its start code
  EXPECT_EQ(codesOf(p.query), codes(21, 40));
  EXPECT_EQ(p.pages.recordCount, 45);
  p.load(1);
  EXPECT_EQ(p.query.asDouble("SL"), 1);
  p.query.setCurrentRow(2);
  EXPECT_EQ(p.query.asDouble("SL"), 4);
  for (const auto& [page, first, n] :
       {std::tuple{2, 21, 20}, std::tuple{3, 41, 5}, std::tuple{2, 21, 20}, std::tuple{1, 1, 20}}) {
    p.load(page);
    EXPECT_EQ(codesOf(p.query), codes(first, first + n - 1)) << page;
  }
  p.toggleRow(1);
  EXPECT_TRUE(p.choose());
  EXPECT_EQ(p.chosen.codes(), QStringList{code(2)});
}

// ---- search ----

class GoodsSearchTest : public GoodsPickerTest {
 protected:
  DataSet lines{&DM().MainConnection};
  void SetUp() override {
    GoodsPickerTest::SetUp();
    addGoods(3);
    db().exec("update BM_SP set TM='6900001', JP='YLA' where BM=?", {code(2)});
    const QString onLines[] = {code(1), code(2), code(3), code(1), code(2), code(3)};
    for (int i = 0; i < 6; ++i)
      db().exec("insert into PDD_FB (CKBM,XH,SPBM,SPSL) values ('01',?,?,0)", {i + 1, onLines[i]});
    lines.open("select * from PDD_FB order by XH");
  }
};

TEST_F(GoodsSearchTest, FindsTheLinesInTurnAndAsksAtTheEnd) {
  GoodsSearch s(lines, 0);
  ASSERT_EQ(s.lookUp("6900001", true), GoodsSearch::Lookup::Found);  // by barcode
  EXPECT_EQ(s.code, code(2));
  EXPECT_EQ(s.name, "饮料2");
  EXPECT_EQ(s.search(), GoodsSearch::Result::Hit);
  EXPECT_EQ(lines.recNo(), 2);
  EXPECT_EQ(s.searchCaption(), "搜索下一处[&N]");
  EXPECT_EQ(s.search(), GoodsSearch::Result::Hit);
  EXPECT_EQ(lines.recNo(), 5);
  answer = MsgAnswer::Yes;
  EXPECT_EQ(s.search(), GoodsSearch::Result::Hit);
  EXPECT_EQ(texts().last(), "已到结尾，没有搜索到该商品。是否从开始处搜索？");
  EXPECT_EQ(lines.recNo(), 2);
  // Typing starts from the first line again.
  s.codeEdited(code(3));
  EXPECT_EQ(s.searchCaption(), "从开始处搜索[&S]");
  EXPECT_EQ(s.search(), GoodsSearch::Result::Hit);
  EXPECT_EQ(lines.recNo(), 3);
}

TEST_F(GoodsSearchTest, GoodsOnNoLineAndGoodsNotFound) {
  GoodsSearch s(lines, 0);
  EXPECT_EQ(s.search(), GoodsSearch::Result::NoCode);
  EXPECT_EQ(texts().last(), "请先选择商品！");
  ASSERT_EQ(s.lookUp("01010001", true), GoodsSearch::Lookup::Found);
  EXPECT_EQ(s.search(), GoodsSearch::Result::Miss);
  EXPECT_EQ(texts().last(), "没有搜索到该商品！");
  EXPECT_TRUE(s.code.isEmpty());
  EXPECT_EQ(lines.recNo(), 6);  // a miss leaves the cursor on the last line
  EXPECT_EQ(s.lookUp("无此商品", true), GoodsSearch::Lookup::NotFound);
  EXPECT_EQ(texts().last(), "无符合条件的商品！");
  EXPECT_TRUE(s.code.isEmpty());
  // From the picker only the code counts: a barcode is no code.
  EXPECT_EQ(s.lookUp("6900001", false), GoodsSearch::Lookup::NotFound);
}

TEST_F(GoodsSearchTest, SeveralMatchesOfferTheMatchListAndEscKeepsTheText) {
  int shown = 0;
  Pickers().showGoodsRows = [&shown](DataSet& goods, const QString&) {
    ++shown;
    EXPECT_EQ(goods.recordCount(), 3);
    return false;
  };
  GoodsSearch s(lines, 0);
  s.codeEdited("YL");
  EXPECT_EQ(s.lookUp("YL", true), GoodsSearch::Lookup::Cancelled);  // 饮料 1..3 by initials
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(s.code, "YL");
  EXPECT_TRUE(s.name.isEmpty());
}

TEST_F(GoodsSearchTest, StocktakingEditsTheCountOfTheFoundLineOnly) {
  GoodsSearch s(lines, 1);
  ASSERT_EQ(s.lookUp(code(3), true), GoodsSearch::Lookup::Found);  // searches at once
  EXPECT_EQ(lines.recNo(), 3);
  EXPECT_TRUE(s.setCount("12"));
  EXPECT_EQ(s.search(), GoodsSearch::Result::Hit);
  EXPECT_EQ(lines.recNo(), 6);
  EXPECT_TRUE(s.setCount("7"));
  ASSERT_EQ(s.lookUp("01010001", true), GoodsSearch::Lookup::Found);  // on no line: a miss
  EXPECT_FALSE(s.countBound);
  EXPECT_FALSE(s.setCount("99"));
  QList<double> counts;
  for (int r = 0; r < lines.recordCount(); ++r)
    counts << lines.valueAt(r, lines.fieldIndex("SPSL")).toDouble();
  EXPECT_EQ(counts, (QList<double>{0, 0, 12, 0, 0, 7}));
}

}  // namespace
