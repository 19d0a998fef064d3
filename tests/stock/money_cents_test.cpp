// Settlement amounts stay on whole cents whatever the sequence: the cases that drifted
// (a receipt of 100 paid 30 with a payment of 2.3 audited and un-audited; 0.30 settled by
// 0.10 and 0.20), and a seeded run of a few hundred partner documents, receipts and
// payments with partial settlements, un-audits and re-audits, checked after every step
// against the test's own totals in integer cents: every document's EJS and WJS, the
// settlement windows' and the reports' open lists, the partner balances, and which
// documents may be un-audited. At the end everything is un-audited back to the opening
// state. Every amount is compared exactly.
#include <map>
#include <random>
#include <vector>

#include "core/app/Balances.h"
#include "core/db/DataSet.h"
#include "documents/DocumentStore.h"
#include "reports/PartnerAccounts.h"
#include "stock/SettlementDocument.h"
#include "tests/stock/StockFixture.h"

using namespace jxc;

namespace {

const QString kCustomer = QStringLiteral("30002");
const QString kSupplier = QStringLiteral("10002");

double money(qint64 cents) { return double(cents) / 100; }

// The stored value is exactly a whole number of cents, in one of the forms the system
// writes: the nearest double (the statements' round) or the number rules' rounding of it
// at 2 or at a column's 4 decimals (RoundTo, whose 80-bit product may land one step off
// the nearest double). Anything else has drifted.
qint64 storedCents(double v) {
  const qint64 c = std::llround(v * 100);
  EXPECT_TRUE(v == money(c) || v == RoundTo(2, money(c)) || v == RoundTo(4, money(c)))
      << "off a whole cent: " << QString::number(v, 'g', 17).toStdString();
  return c;
}

struct Doc {
  QString kind, id;
  bool receivable = true;
  qint64 yjs = 0, xjs = 0, linked = 0;  // linked: settled by audited receipts / payments
  qint64 open() const { return yjs - xjs - linked; }
};

struct Settle {
  QString id;
  bool payment = false;
  bool audited = false;
  QList<QPair<QString, qint64>> lines;  // document, cents
};

class MoneyCentsTest : public test::StockDocTest {
 protected:
  void SetUp() override {
    StockDocTest::SetUp();
    answer = MsgAnswer::Yes;
    openingReceivable = storedCents(partnerValue(kCustomer, "YINSYE"));
    openingPayable = storedCents(partnerValue(kSupplier, "YINFYE"));
  }

  // An audited partner document, its open amount raised on the partner's balance as the
  // document's audit does.
  Doc& putDoc(const QString& kind, const QString& id, qint64 yjs, qint64 xjs) {
    const bool receivable = kind == "XSD" || kind == "THD";
    const QString partner = receivable ? kCustomer : kSupplier;
    db().exec(QStringLiteral("insert into %1_ZB (ID,RQ,DWBM,DWMC,ZJE,TJE,YJS,XJS,EJS,WJS,SH,ZY,"
                             "JBRMC,ZDR,SHR) values (?,?,?,'x',?,0,?,?,?,?,'T','',"
                             "'张三','张三','张三')")
                  .arg(kind),
              {id, QStringLiteral("2024-03-01 00:00:00"), partner, money(yjs), money(yjs),
               money(xjs), money(xjs), RoundTo(2, money(yjs) - money(xjs))});
    AddToField(db(), partner, receivable ? "YINSYE" : "YINFYE", true, money(yjs - xjs));
    docs.append({kind, id, receivable, yjs, xjs, 0});
    return docs.last();
  }
  Doc* doc(const QString& id) {
    for (Doc& d : docs)
      if (d.id == id) return &d;
    return nullptr;
  }
  double stored(const Doc& d, const char* field) {
    return db()
        .scalar(QStringLiteral("select %1 from %2_ZB where ID=?").arg(field, d.kind), {d.id})
        .toDouble();
  }
  std::unique_ptr<SettlementDocument> open(const QString& id, bool payment) {
    auto d = std::make_unique<SettlementDocument>(
        payment ? SettlementSpec::Payment() : SettlementSpec::Receipt(), db());
    EXPECT_TRUE(d->load(id));
    return d;
  }
  // Model: the open documents of a side in the listing order (kinds in order, then ID:
  // the dates are all the same).
  QStringList openIds(bool receivable) {
    QStringList ids;
    for (const QString& kind : PartnerSideKinds(receivable)) {
      QStringList k;
      for (const Doc& d : docs)
        if (d.kind == kind && d.open() != 0) k << d.id;
      k.sort();
      ids << k;
    }
    return ids;
  }
  qint64 balance(bool receivable) {
    qint64 b = receivable ? openingReceivable : openingPayable;
    for (const Doc& d : docs)
      if (d.receivable == receivable) b += d.open();
    return b;
  }

  // Everything against the model, exactly.
  void checkAll() {
    for (const Doc& d : docs) {
      SCOPED_TRACE(d.id.toStdString());
      EXPECT_EQ(storedCents(stored(d, "EJS")), d.xjs + d.linked);
      EXPECT_EQ(storedCents(stored(d, "WJS")), d.open());
    }
    for (bool receivable : {true, false}) {
      SCOPED_TRACE(receivable ? "receivables" : "payables");
      EXPECT_EQ(storedCents(partnerValue(receivable ? kCustomer : kSupplier,
                                         receivable ? "YINSYE" : "YINFYE")),
                balance(receivable));
      DataSet list;
      CreatePartnerDocumentsResult(list, false);
      QString error;
      ASSERT_TRUE(
          FillOpenDocuments(db(), list, receivable, receivable ? kCustomer : kSupplier, &error))
          << error.toStdString();
      QStringList listed;
      qint64 total = 0;
      for (int i = 0; i < list.recordCount(); ++i) {
        const DataRow r = list.rowAt(i);
        if (r.asString("LX") == QStringLiteral("合  计"))
          total = storedCents(r.asDouble("WJS"));
        else
          listed << r.asString("ID");
      }
      QStringList expected = openIds(receivable);
      listed.sort();
      expected.sort();
      EXPECT_EQ(listed, expected);
      qint64 open = 0;
      for (const Doc& d : docs)
        if (d.receivable == receivable) open += d.open();
      EXPECT_EQ(total, open);
    }
  }

  // Un-audit of a partner document is refused exactly while an audited receipt or
  // payment settles it; a granted one is rolled back.
  void probeUnaudit(const Doc& d) {
    const DocumentStore store(db(), DocumentTables::ForKind(d.kind, true, true));
    bool refused = false;
    db().begin();
    try {
      store.markUnaudited(db(), d.id, QStringLiteral("张三"));
    } catch (const DbError& e) {
      refused = true;
      EXPECT_EQ(e.text(), DocumentStore::SettledText());
    }
    db().rollback();
    EXPECT_EQ(refused, d.linked != 0) << d.id.toStdString();
  }

  // Lists the partner's open documents into a new or re-listed settlement and settles
  // Amounts on the lines Picked (by position), then audits.
  void settleAndAudit(SettlementDocument& s, Settle& m, std::mt19937& rng) {
    const bool receivable = !m.payment;
    QStringList listed;
    for (int i = 0; i < s.lines.recordCount(); ++i) listed << s.lines.rowAt(i).asString("DJID");
    ASSERT_EQ(listed, openIds(receivable));
    m.lines.clear();
    if (listed.isEmpty()) return;
    const int picks = 1 + int(rng() % 3);
    for (int k = 0; k < picks; ++k) {
      const int row = int(rng() % listed.size());
      Doc* d = doc(listed[row]);
      bool taken = false;
      for (const auto& l : m.lines) taken = taken || l.first == d->id;
      if (taken || d->open() <= 0) continue;
      // The whole open amount, or a part of it in tenths (which drift as doubles).
      const qint64 part =
          rng() % 3 == 0 ? d->open() : std::max<qint64>(1, (qint64(rng() % d->open()) / 10) * 10);
      s.lines.setCurrentRow(row);
      ASSERT_TRUE(s.setLineAmountText(QString::number(money(part), 'f', 2)));
      s.lines.post();
      m.lines.append({d->id, part});
    }
    if (m.lines.isEmpty()) return;
    ASSERT_TRUE(s.audit()) << texts().last().toStdString();
    m.audited = true;
    for (const auto& l : m.lines) doc(l.first)->linked += l.second;
  }

  QList<Doc> docs;
  qint64 openingReceivable = 0, openingPayable = 0;
};

TEST_F(MoneyCentsTest, SettlementsAndTheirReversalLeaveWholeCents) {
  struct Case {
    const char* name;
    qint64 yjs, xjs;
    QList<qint64> receipts;  // one receipt each, audited in order, un-audited in reverse
  };
  const QList<Case> cases{{"100 paid 30, receipt 2.30", 10000, 3000, {230}},
                          {"0.30 by 0.10 and 0.20", 30, 0, {10, 20}},
                          {"1.10 paid 0.70, by 0.10, 0.20, 0.10", 110, 70, {10, 20, 10}},
                          {"0.03 by 0.01 three times", 3, 0, {1, 1, 1}}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString id = QStringLiteral("C%1").arg(++n);
    putDoc("XSD", id, c.yjs, c.xjs);
    std::vector<std::unique_ptr<SettlementDocument>> receipts;
    for (qint64 amount : c.receipts) {
      auto s = open(QStringLiteral("S%1%2").arg(n).arg(receipts.size()), false);
      s->takePartner(kCustomer);
      ASSERT_TRUE(s->lines.locate("DJID", id)) << "not listed although open";
      ASSERT_TRUE(s->setLineAmountText(QString::number(money(amount), 'f', 2)));
      s->lines.post();
      ASSERT_TRUE(s->audit()) << texts().last().toStdString();
      doc(id)->linked += amount;
      receipts.push_back(std::move(s));
      checkAll();
    }
    // Settled in full: on no open list.
    if (doc(id)->open() == 0) {
      EXPECT_FALSE(openIds(true).contains(id));
    }
    probeUnaudit(*doc(id));
    for (auto it = receipts.rbegin(); it != receipts.rend(); ++it) {
      ASSERT_TRUE((*it)->unaudit()) << texts().last().toStdString();
      doc(id)->linked -= c.receipts[int(receipts.rend() - it) - 1];
      checkAll();
    }
    // Back where it started: EJS is XJS to the last bit, so the document un-audits.
    EXPECT_EQ(stored(*doc(id), "EJS"), money(c.xjs));
    probeUnaudit(*doc(id));
  }
}

TEST_F(MoneyCentsTest, SeededRunOfMixedDocumentsBackToTheOpeningState) {
  std::mt19937 rng(20240301);
  const char* kinds[] = {"XSD", "THD", "RKD", "XTD"};
  // 120 partner documents of the four kinds, some paid in part at entry.
  for (int i = 0; i < 120; ++i) {
    const qint64 yjs = 1 + qint64(rng() % 5000) * (rng() % 2 ? 10 : 1);
    const qint64 xjs = rng() % 4 == 0 ? qint64(rng() % yjs) / 10 * 10 : 0;
    putDoc(kinds[i % 4], QStringLiteral("D%1").arg(i, 3, 10, QLatin1Char('0')), yjs, xjs);
  }
  checkAll();
  // 200 steps: new receipts and payments, un-audits with re-audits, un-audit probes.
  QList<Settle> settles;
  std::map<QString, std::unique_ptr<SettlementDocument>> windows;
  for (int step = 0; step < 200; ++step) {
    SCOPED_TRACE(step);
    const unsigned what = rng() % 10;
    QList<int> audited;
    for (int i = 0; i < settles.size(); ++i)
      if (settles[i].audited) audited << i;
    if (what < 5 || audited.isEmpty()) {
      Settle m;
      m.payment = rng() % 2;
      m.id = QStringLiteral("%1%2").arg(m.payment ? "F" : "S").arg(step, 3, 10, QLatin1Char('0'));
      auto s = open(m.id, m.payment);
      s->takePartner(m.payment ? kSupplier : kCustomer);
      settleAndAudit(*s, m, rng);
      if (m.audited) {
        windows[m.id] = std::move(s);
        settles.append(m);
      }
    } else if (what < 8) {
      Settle& m = settles[audited[int(rng() % audited.size())]];
      SettlementDocument& s = *windows[m.id];
      ASSERT_TRUE(s.unaudit()) << texts().last().toStdString();
      m.audited = false;
      for (const auto& l : m.lines) doc(l.first)->linked -= l.second;
      if (rng() % 2) settleAndAudit(s, m, rng);  // re-audit on the re-listed lines
    } else {
      probeUnaudit(docs[int(rng() % docs.size())]);
    }
    checkAll();
    if (HasFailure()) return;
  }
  // Every receipt and payment un-audited: each document is back at its entry amounts.
  for (Settle& m : settles) {
    if (!m.audited) continue;
    ASSERT_TRUE(windows[m.id]->unaudit()) << texts().last().toStdString();
    m.audited = false;
    for (const auto& l : m.lines) doc(l.first)->linked -= l.second;
  }
  checkAll();
  for (const Doc& d : docs) {
    EXPECT_EQ(stored(d, "EJS"), money(d.xjs)) << d.id.toStdString();
    probeUnaudit(d);
  }
  // And the documents themselves un-audited: the balances are the opening ones again.
  for (Doc& d : docs) {
    const DocumentStore store(db(), DocumentTables::ForKind(d.kind, true, true));
    store.markUnaudited(db(), d.id, QStringLiteral("张三"));
    AddToField(db(), d.receivable ? kCustomer : kSupplier, d.receivable ? "YINSYE" : "YINFYE",
               false, stored(d, "WJS"));
  }
  EXPECT_EQ(partnerValue(kCustomer, "YINSYE"), money(openingReceivable));
  EXPECT_EQ(partnerValue(kSupplier, "YINFYE"), money(openingPayable));
  for (bool receivable : {true, false}) {
    DataSet list;
    CreatePartnerDocumentsResult(list, false);
    ASSERT_TRUE(
        FillOpenDocuments(db(), list, receivable, receivable ? kCustomer : kSupplier, nullptr));
    EXPECT_EQ(list.recordCount(), 1);  // the total row alone
  }
}

}  // namespace

namespace {

// Remainders an older program left in a set (before the opening rounds them): a document
// at -2.78e-17 open is settled on every list, and one whose EJS is 29.999999999999996
// against XJS 30 un-audits.
TEST_F(MoneyCentsTest, StoredRemaindersCountAsSettled) {
  putDoc("XSD", "R1", 30, 0);
  putDoc("XSD", "R2", 10000, 3000);
  putDoc("XSD", "R3", 500, 0);
  db().exec("update XSD_ZB set EJS=?, WJS=? where ID='R1'", {0.3, -2.7755575615628914e-17});
  db().exec("update XSD_ZB set EJS=? where ID='R2'", {29.999999999999996});
  DataSet list;
  CreatePartnerDocumentsResult(list, false);
  ASSERT_TRUE(FillOpenDocuments(db(), list, true, kCustomer, nullptr));
  QStringList listed;
  for (int i = 0; i < list.recordCount(); ++i) listed << list.rowAt(i).asString("ID");
  EXPECT_FALSE(listed.contains("R1"));
  EXPECT_TRUE(listed.contains("R3"));
  auto s = open("S1", false);
  s->takePartner(kCustomer);
  EXPECT_FALSE(s->lines.locate("DJID", "R1"));
  EXPECT_TRUE(s->lines.locate("DJID", "R3"));
  doc("R2")->linked = 0;
  probeUnaudit(*doc("R2"));
}

// A header whose SH is NULL or empty is unaudited in every guard: it audits, and deletes.
TEST_F(MoneyCentsTest, HeaderWithoutStateIsUnaudited) {
  const DocumentStore store(db(), DocumentTables::ForKind("XSD", true, true));
  for (const QVariant& sh : {QVariant(), QVariant(QString(""))}) {
    SCOPED_TRACE(sh.isNull() ? "NULL" : "empty");
    db().exec("delete from XSD_ZB");
    db().exec(
        "insert into XSD_ZB (ID,RQ,DWBM,YJS,XJS,EJS,WJS,SH) values "
        "('N1','2024-03-01 00:00:00',?,1,0,0,1,?),('N2','2024-03-01 00:00:00',?,1,0,0,1,?)",
        {kCustomer, sh, kCustomer, sh});
    EXPECT_NO_THROW(store.markAudited(db(), "N1", QStringLiteral("张三")));
    EXPECT_EQ(db().scalar("select SH from XSD_ZB where ID='N1'").toString(), "T");
    QString error;
    EXPECT_TRUE(store.remove("N2", &error)) << error.toStdString();
    EXPECT_FALSE(db().scalar("select ID from XSD_ZB where ID='N2'").isValid());
  }
}

}  // namespace
