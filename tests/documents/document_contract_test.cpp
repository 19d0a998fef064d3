// The contract every document kind keeps, run over each kind as the back office has it
// (sales out and return, the stock documents, receipt and payment) on the demonstration
// account set: a second audit posts nothing; a save or a delete from a window that still
// shows the document unaudited after another station audited it is refused; an audited
// document is not deleted; a settled one is not un-audited; prior/next step over the stored
// numbers; and the stored amounts follow the kind's money rule to the cent.
#include <QDate>
#include <functional>
#include <memory>

#include "core/app/DocNumbers.h"
#include "core/db/DataSet.h"
#include "core/text/Rounding.h"
#include "documents/SplitStockDocument.h"
#include "sales/SalesDocument.h"
#include "stock/AssemblyDocument.h"
#include "stock/LossOverageDocuments.h"
#include "stock/OpeningStockDocument.h"
#include "stock/PurchaseDocuments.h"
#include "stock/SettlementDocument.h"
#include "stock/StocktakingDocument.h"
#include "tests/documents/HookQuestions.h"
#include "tests/sales/SplitFixture.h"
#include "tests/stock/StockFixture.h"

using namespace jxc;

namespace {

const QString kCustomer = QStringLiteral("30002");
const QString kSupplier = QStringLiteral("10002");
const char* const kGoods = "01010001";    // 'M', JJ 3.2, LSJ 5.5
const char* const kProduct = "0999ZZ03";  // assembled from two of kGoods, no fee
const char* const kCase = "0999ZZ04";     // split into ten of kGoods

// One open document of a kind, driven as its window drives it.
class Doc {
 public:
  virtual ~Doc() = default;
  virtual bool load(const QString& id) = 0;
  // On a new document: the partner and one line of two pieces.
  virtual void fill() = 0;
  // The amount paid (or received) now, entered the kind's way; false when refused.
  virtual bool pay(const QString& amount) = 0;
  virtual bool save() = 0;
  virtual bool audit() = 0;
  virtual bool unaudit() = 0;
  virtual bool remove() = 0;
  virtual bool isAudited() const = 0;
  virtual QString priorNext(const QString& direction) = 0;
  virtual DataSet& header() = 0;
};

enum class Money { None, PaidNow, Tendered, Received };

struct Kind {
  const char* name;
  QString kind;       // tables <kind>_ZB and <kind>_MX
  QString partner;    // "" for a document without partner
  QString settledBy;  // "SKD", "FKD"; "" when nothing settles it
  Money money = Money::None;
  std::function<std::unique_ptr<Doc>(Database&)> make;
  // The header field holding the lines' amount (the assembly: the product's cost).
  QString amountField = QStringLiteral("ZJE");
};

class SalesDoc : public Doc {
 public:
  SalesDoc(SalesKind kind, Database& db) : d(kind, db) {
    d.setQuestions(test::HookQuestions::instance());
  }
  bool load(const QString& id) override { return d.load(id); }
  void fill() override {
    d.setCustomer(kCustomer, false);
    EXPECT_TRUE(d.FillSP(kGoods, 1));
    EXPECT_TRUE(d.setQuantityText("2"));
    d.lines.post();
  }
  bool pay(const QString& amount) override {
    return d.isReturn() ? d.setPaidBackText(amount) : d.setTenderedText(amount);
  }
  bool save() override { return d.Save(true); }
  bool audit() override { return d.audit(); }
  bool unaudit() override { return d.unaudit(); }
  bool remove() override { return d.deleteDocument(); }
  bool isAudited() const override { return d.isAudited(); }
  QString priorNext(const QString& direction) override { return d.priorNext(direction); }
  DataSet& header() override { return d.header; }
  SalesDocument d;
};

// A stock document's line of two pieces at 3.00 (from the supplier when Partner).
template <class D>
void FillLine(D& d, bool partner) {
  if (partner) d.takePartner(kSupplier);
  EXPECT_TRUE(d.AddSP(kGoods, 1));
  EXPECT_TRUE(d.setQuantityText("2"));
  EXPECT_TRUE(d.lines.setText("DJ", "3"));
  d.lines.post();
}

template <class D>
class StockDoc : public Doc {
 public:
  StockDoc(Database& db, std::function<void(D&)> fill) : d(db), m_fill(std::move(fill)) {
    d.setQuestions(test::HookQuestions::instance());
  }
  bool load(const QString& id) override { return d.load(id); }
  void fill() override { m_fill(d); }
  bool pay(const QString& amount) override { return d.setPaidText(amount); }
  bool save() override { return d.SaveDJ(true); }
  bool audit() override { return d.audit(); }
  bool unaudit() override { return d.unaudit(); }
  bool remove() override { return d.deleteDocument(); }
  bool isAudited() const override { return d.isAudited(); }
  QString priorNext(const QString& direction) override { return d.priorNext(direction); }
  DataSet& header() override { return d.header; }
  D d;
  std::function<void(D&)> m_fill;
};

class SettleDoc : public Doc {
 public:
  SettleDoc(SettlementSpec spec, Database& db) : d(std::move(spec), db) {
    d.setQuestions(test::HookQuestions::instance());
  }
  bool load(const QString& id) override { return d.load(id); }
  // Settles 8.00 of the partner's open document "ZO01".
  void fill() override {
    d.takePartner(d.spec().kind == QLatin1String("SKD") ? kCustomer : kSupplier);
    for (int i = 0; i < d.lines.recordCount(); ++i) {
      d.lines.setCurrentRow(i);
      const bool ours = d.lines.asString("DJID") == QLatin1String("ZO01");
      EXPECT_TRUE(d.setLineAmountText(ours ? "8" : "0"));
      d.lines.post();
    }
  }
  bool pay(const QString& amount) override { return d.setReceivedText(amount); }
  bool save() override { return d.Save(true); }
  bool audit() override { return d.audit(); }
  bool unaudit() override { return d.unaudit(); }
  bool remove() override { return d.deleteDocument(); }
  bool isAudited() const override { return d.isAudited(); }
  QString priorNext(const QString& direction) override {
    const QString id = PriorNextDoc(d.docType(), d.docId(), direction);
    if (!id.isEmpty() && id != d.docId()) d.load(id);
    return id;
  }
  DataSet& header() override { return d.header; }
  SettlementDocument d;
};

void PrintTo(const Kind& k, std::ostream* os) { *os << k.name; }

template <class D>
std::function<std::unique_ptr<Doc>(Database&)> StockKind(std::function<void(D&)> fill) {
  return [fill](Database& db) { return std::make_unique<StockDoc<D>>(db, fill); };
}
template <class D>
std::function<std::unique_ptr<Doc>(Database&)> LineKind(bool partner) {
  return StockKind<D>([partner](D& d) { FillLine(d, partner); });
}

const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds{
      {"SalesOut", "XSD", kCustomer, "SKD", Money::Tendered,
       [](Database& db) { return std::make_unique<SalesDoc>(SalesKind::Sale, db); }},
      {"SalesReturn", "XTD", kCustomer, "FKD", Money::PaidNow,
       [](Database& db) { return std::make_unique<SalesDoc>(SalesKind::Return, db); }},
      {"PurchaseReceipt", "RKD", kSupplier, "FKD", Money::PaidNow, LineKind<PurchaseReceipt>(true)},
      {"PurchaseReturn", "THD", kSupplier, "SKD", Money::PaidNow, LineKind<PurchaseReturn>(true)},
      {"Loss", "BSD", "", "", Money::None, LineKind<LossDocument>(false)},
      {"Overage", "BYD", "", "", Money::None, LineKind<OverageDocument>(false)},
      {"OpeningStock", "QCKCD", "", "", Money::None, LineKind<OpeningStockDocument>(false)},
      // The counting sheet holds 12 where the book has 10: one line of +2.
      {"Stocktaking", "PDD", "", "", Money::None,
       StockKind<StocktakingDocument>(
           [](StocktakingDocument& d) { EXPECT_EQ(d.btGenerate1(), 1); })},
      // Two of the assembled goods out of four pieces.
      {"Assembly", "ASS", "", "", Money::None, StockKind<AssemblyDocument>([](AssemblyDocument& d) {
         EXPECT_TRUE(d.setProductText(kProduct, true));
         EXPECT_TRUE(d.setProductQuantityText("2"));
       }),
       "JE"},
      // One case split into its ten pieces.
      {"Split", "CLD", "", "", Money::None,
       StockKind<SplitStockDocument>([](SplitStockDocument& d) {
         EXPECT_TRUE(d.split().takeSource(kCase, true));
         EXPECT_TRUE(d.split().setQuantityText("1"));
       })},
      {"Receipt", "SKD", kCustomer, "", Money::Received,
       [](Database& db) { return std::make_unique<SettleDoc>(SettlementSpec::Receipt(), db); }},
      {"Payment", "FKD", kSupplier, "", Money::Received,
       [](Database& db) { return std::make_unique<SettleDoc>(SettlementSpec::Payment(), db); }},
  };
  return kinds;
}

class DocumentContract : public test::StockDocTest, public testing::WithParamInterface<Kind> {
 protected:
  void SetUp() override {
    StockDocTest::SetUp();
    answer = MsgAnswer::Yes;
    Pub_DEFAULT_KH = QStringLiteral("30001");
    putStock(kGoods, "", 10, 32);
    // The assembled goods, the case and its stock, the counting sheet.
    test::AddSplitGoods(db(), kProduct, "礼品篮", "M", 0);
    test::AddSplitGoods(db(), kCase, "整箱", "M", 30);
    db().exec(
        "insert into SP_ASS (SPBM,ASS_SPBM,ASS_NUM,SPMC,XHGG,SCCJ,FJTX,JLDW) "
        "select ?,BM,2,MC,XHGG,SCCJ,'',JLDW from BM_SP where BM=?",
        {kProduct, kGoods});
    test::DefineSplit(db(), kCase, kGoods, 10, 100);
    putStock(kCase, "", 3, 90);
    db().exec("delete from PDD_FB");
    db().exec(
        "insert into PDD_FB (CKBM,XH,SPBM,SPMC,JLDW,SPSL,CB) select '01',1,BM,MC,JLDW,12,CB_FLAG "
        "from BM_SP where BM=?",
        {kGoods});
    // The open documents the receipt and the payment settle.
    putOpen("XSD", kCustomer);
    putOpen("RKD", kSupplier);
    second.openSqlite(demoFile(), false);
  }
  void TearDown() override {
    Pub_DEFAULT_KH.clear();
    second.close();
    StockDocTest::TearDown();
  }

  void putOpen(const QString& kind, const QString& partner) {
    db().exec(QStringLiteral("insert into %1_ZB (ID,RQ,DWBM,DWMC,ZJE,TJE,YJS,XJS,EJS,WJS,SH,ZY,"
                             "JBRMC,ZDR,SHR) values ('ZO01','2024-03-01 00:00:00',?,'x',40,0,40,"
                             "0,0,40,'T','x','张三','张三','张三')")
                  .arg(kind),
              {partner});
  }
  const Kind& kind() const { return GetParam(); }
  QString table(const char* suffix) const { return kind().kind + QString::fromLatin1(suffix); }
  QString stored(const QString& id, const QString& field) {
    return db()
        .scalar(QStringLiteral("select %1 from %2 where ID=?").arg(field, table("_ZB")), {id})
        .toString();
  }
  double storedAmount(const QString& id, const QString& field) {
    return db()
        .scalar(QStringLiteral("select coalesce(%1,0) from %2 where ID=?").arg(field, table("_ZB")),
                {id})
        .toDouble();
  }
  // What a posting moves: stock, partner balances and the settled amounts.
  QString posted() {
    QStringList parts;
    for (const char* sql : {"select coalesce(sum(KCSL),0),coalesce(sum(KCJE),0) from KC_KCDTB",
                            "select coalesce(sum(YINSYE),0),coalesce(sum(YINFYE),0) from BM_WLDW",
                            "select coalesce(sum(EJS),0),coalesce(sum(WJS),0) from XSD_ZB",
                            "select coalesce(sum(EJS),0),coalesce(sum(WJS),0) from RKD_ZB"}) {
      const QueryResult r = db().query(QString::fromLatin1(sql));
      for (const QVariant& v : r.rows[0])
        parts << QString::number(RoundTo(4, v.toDouble()), 'f', 4);
    }
    return parts.join(QLatin1Char(' '));
  }
  // A saved new document Id of the kind.
  std::unique_ptr<Doc> saved(const QString& id, Database* on = nullptr) {
    auto d = kind().make(on ? *on : db());
    EXPECT_TRUE(d->load(id));
    d->fill();
    EXPECT_TRUE(d->save());
    return d;
  }
  std::unique_ptr<Doc> opened(const QString& id, Database& on) {
    auto d = kind().make(on);
    EXPECT_TRUE(d->load(id));
    return d;
  }

  Database second;
};

TEST_P(DocumentContract, ADoubleAuditPostsOnce) {
  auto a = saved("ZC01");
  auto b = opened("ZC01", second);
  ASSERT_FALSE(b->isAudited());
  const QString before = posted();
  ASSERT_TRUE(a->audit());
  const QString after = posted();
  EXPECT_NE(after, before);  // the audit posted something
  EXPECT_EQ(stored("ZC01", "SH"), "T");
  // The same window again, and the station that still shows it unaudited.
  EXPECT_FALSE(a->audit());
  EXPECT_FALSE(b->audit());
  EXPECT_EQ(posted(), after);
  EXPECT_EQ(stored("ZC01", "SH"), "T");
}

TEST_P(DocumentContract, ASaveAfterAnAuditElsewhereIsRefused) {
  auto a = saved("ZC01");
  auto b = opened("ZC01", second);
  ASSERT_TRUE(a->audit());
  const QString after = posted();
  b->header().setValue("BZ", "改过");
  b->header().post();
  EXPECT_FALSE(b->save());
  EXPECT_EQ(stored("ZC01", "BZ"), "");
  EXPECT_EQ(stored("ZC01", "SH"), "T");
  EXPECT_EQ(posted(), after);
}

TEST_P(DocumentContract, AnAuditedDocumentIsNotDeleted) {
  auto a = saved("ZC01");
  auto d = saved("ZC02");
  auto b = opened("ZC01", second);  // shows it unaudited
  ASSERT_TRUE(a->audit());
  EXPECT_FALSE(a->remove());
  EXPECT_FALSE(b->remove());
  EXPECT_EQ(stored("ZC01", "SH"), "T");
  EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from %1 where ID='ZC01'").arg(table("_MX")))
                .toInt(),
            1);
  // Unaudited it is deleted whole.
  EXPECT_TRUE(d->remove());
  EXPECT_EQ(stored("ZC02", "ID"), "");
  EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from %1 where ID='ZC02'").arg(table("_MX")))
                .toInt(),
            0);
}

TEST_P(DocumentContract, ASettledDocumentIsNotUnaudited) {
  if (kind().settledBy.isEmpty()) GTEST_SKIP() << "nothing settles this kind";
  auto a = saved("ZC01");
  ASSERT_TRUE(a->audit());
  ASSERT_GT(storedAmount("ZC01", "WJS"), 0);
  // A receipt or payment settles 1.00 of it.
  SettlementDocument s(kind().settledBy == QLatin1String("SKD") ? SettlementSpec::Receipt()
                                                                : SettlementSpec::Payment(),
                       db());
  ASSERT_TRUE(s.load("ZS01"));
  s.takePartner(kind().partner);
  bool found = false;
  for (int i = 0; i < s.lines.recordCount(); ++i) {
    s.lines.setCurrentRow(i);
    const bool ours = s.lines.asString("DJID") == QLatin1String("ZC01") &&
                      s.lines.asString("DJLX") == kind().kind;
    found = found || ours;
    ASSERT_TRUE(s.setLineAmountText(ours ? "1" : "0"));
    s.lines.post();
  }
  ASSERT_TRUE(found);
  ASSERT_TRUE(s.Save(true));
  ASSERT_TRUE(s.audit());
  const QString after = posted();
  EXPECT_FALSE(a->unaudit());
  EXPECT_EQ(stored("ZC01", "SH"), "T");
  EXPECT_EQ(posted(), after);
  // Once the settlement is taken back, it is un-audited again.
  ASSERT_TRUE(s.unaudit());
  EXPECT_TRUE(a->unaudit());
  EXPECT_EQ(stored("ZC01", "SH"), "F");
}

TEST_P(DocumentContract, PriorAndNextStepOverTheStoredNumbers) {
  saved("ZC01");
  saved("ZC02");
  auto d = opened("ZC01", db());
  EXPECT_EQ(d->priorNext("next"), "ZC02");
  EXPECT_EQ(d->header().asString("ID"), "ZC02");
  EXPECT_EQ(d->priorNext("prior"), "ZC01");
  EXPECT_EQ(d->header().asString("ID"), "ZC01");
}

TEST_P(DocumentContract, TheStoredAmountsFollowTheMoneyRule) {
  auto d = kind().make(db());
  ASSERT_TRUE(d->load("ZC01"));
  d->fill();
  switch (kind().money) {
    case Money::None:
      break;
    case Money::PaidNow:
      ASSERT_TRUE(d->pay("2.5"));
      break;
    case Money::Tendered:
      ASSERT_TRUE(d->pay("20"));
      break;
    case Money::Received:
      ASSERT_TRUE(d->pay("7.5"));  // of the 8.00 settled, 0.50 written off
      break;
  }
  ASSERT_TRUE(d->save());
  const auto cents = [](double v) { return RoundTo(2, v); };
  const double zje = storedAmount("ZC01", kind().amountField);
  if (kind().money == Money::Received) {
    const double lines =
        db().scalar(QStringLiteral("select coalesce(sum(XJS),0) from %1 where ID='ZC01'")
                        .arg(table("_MX")))
            .toDouble();
    EXPECT_EQ(cents(lines), 8.0);
    EXPECT_EQ(cents(zje), 7.5);
    EXPECT_EQ(cents(storedAmount("ZC01", "TJE")), 0.5);
    return;
  }
  const double lineTotal =
      db().scalar(QStringLiteral("select coalesce(sum(JE),0) from %1 where ID='ZC01'")
                      .arg(table("_MX")))
          .toDouble();
  EXPECT_GT(cents(lineTotal), 0);
  EXPECT_EQ(cents(zje), cents(lineTotal));
  if (kind().money == Money::None) return;
  const double yjs = storedAmount("ZC01", "YJS");
  const double xjs = storedAmount("ZC01", "XJS");
  EXPECT_EQ(cents(yjs), cents(zje - storedAmount("ZC01", "TJE")));
  EXPECT_EQ(cents(storedAmount("ZC01", "WJS")), cents(yjs - xjs));
  EXPECT_EQ(cents(storedAmount("ZC01", "EJS")), cents(xjs));
  if (kind().money == Money::Tendered) {
    // 20 tendered on 11.00 due: all of it paid now, 9.00 change.
    EXPECT_EQ(cents(xjs), cents(yjs));
    EXPECT_EQ(cents(storedAmount("ZC01", "ZL")), cents(20 - yjs));
  } else {
    EXPECT_EQ(cents(xjs), 2.5);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, DocumentContract, testing::ValuesIn(Kinds()),
                         [](const testing::TestParamInfo<Kind>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
