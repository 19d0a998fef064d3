#include "core/text/LineRules.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QStringList>
#include <map>
#include <optional>
#include <string>

#include "core/base/LoginState.h"
#include "core/base/Messages.h"

using namespace jxc;

namespace {

// One line held in memory; like the dataset, every assignment fires the change event.
class MemLine : public DetailLine {
 public:
  std::map<std::string, std::optional<double>> nums;
  std::map<std::string, QDate> dates;
  std::map<std::string, int> tags;
  QStringList changes;  // every change event, in order

  double get(const char* f) const override {
    auto it = nums.find(f);
    return it == nums.end() || !it->second ? 0.0 : *it->second;
  }
  void set(const char* f, double v) override {
    nums[f] = v;
    changes << QString::fromLatin1(f);
    fieldChanged(f);
  }
  bool isNull(const char* f) const override {
    if (dates.count(f)) return !dates.at(f).isValid();
    auto it = nums.find(f);
    return it == nums.end() || !it->second;
  }
  QDate getDate(const char* f) const override {
    auto it = dates.find(f);
    return it == dates.end() ? QDate() : it->second;
  }
  void setDate(const char* f, const QDate& v) override {
    dates[f] = v;
    changes << QString::fromLatin1(f);
    fieldChanged(f);
  }
  int tag(const char* f) const override {
    auto it = tags.find(f);
    return it == tags.end() ? 0 : it->second;
  }
  void setTag(const char* f, int t) override { tags[f] = t; }
};

// What a document window does: its change handler runs the line rule, then the totals
// once the flag is back on.
struct Window {
  MemLine line;
  bool enabled = true;
  int mode = RecalcAmountDecimals;
  int totals = 0;
  int ruleCalls = 0;
  explicit Window(int m) : mode(m) {
    line.setChangeHook([this](const QString& field) {
      if (field == QLatin1String("SCRQ") || field == QLatin1String("BZQZ")) {
        if (enabled) CalcShelfLife(line, field);
        return;
      }
      ++ruleCalls;
      RecalcDetailRow(field, line, enabled, mode);
      if (enabled) ++totals;
    });
  }
  // Loads values without firing events (the line as read from the database).
  void load(double sl, double yj, double zk, double dj, double je) {
    line.nums = {{"SL", sl}, {"YJ", yj}, {"ZK", zk}, {"DJ", dj}, {"JE", je}};
  }
};

class LineRules : public ::testing::Test {
 protected:
  int dj = 0, zk = 0, jd = 0;
  QStringList shown;
  void SetUp() override {
    dj = Pub_DJ_XSW, zk = Pub_ZK_XSW, jd = Pub_JD;
    Pub_DJ_XSW = 2, Pub_ZK_XSW = 2, Pub_JD = 2;
    SetMessageHook([this](const MessageRecord& r) {
      shown << r.text;
      return MsgAnswer::Ok;
    });
  }
  void TearDown() override {
    Pub_DJ_XSW = dj, Pub_ZK_XSW = zk, Pub_JD = jd;
    SetMessageHook({});
  }
};

}  // namespace

TEST_F(LineRules, RecalcDetailRowPerFieldAndMode) {
  struct Case {
    const char* note;
    int mode, jd;
    double sl, yj, zk, dj, je;  // the line before the edit
    const char* field;
    double typed;
    double eSl, eYj, eZk, eDj, eJe;  // the line after
  };
  const Case cases[] = {
      {"quantity: amount only", 0, 2, 1, 10, 100, 10, 10, "SL", 3, 3, 10, 100, 10, 30},
      {"list price: price from discount", 0, 2, 2, 10, 80, 8, 16, "YJ", 12.5, 2, 12.5, 80, 10, 20},
      // The price assignment must not come back as a price edit (it would move ZK to 85.01).
      {"list price, no re-entry", 0, 2, 1, 10, 85, 8.5, 8.5, "YJ", 12.34, 1, 12.34, 85, 10.49,
       10.49},
      {"discount", 0, 2, 3, 10, 100, 10, 30, "ZK", 85, 3, 10, 85, 8.5, 25.5},
      // Products are formed in extended precision: 0.10 x 75 / 100 rounds to 0.08, not 0.07.
      {"discount, extended precision", 0, 2, 1, 0.10, 100, 0.10, 0.10, "ZK", 75, 1, 0.10, 75, 0.08,
       0.08},
      {"price with list price: discount", 0, 2, 2, 10, 100, 10, 20, "DJ", 8, 2, 10, 80, 8, 16},
      {"price, no list price: list price back", 0, 2, 2, 0, 80, 10, 20, "DJ", 8, 2, 10, 80, 8, 16},
      {"price, neither list price nor discount", 0, 2, 2, 0, 0, 10, 20, "DJ", 7.5, 2, 0, 0, 7.5,
       15},
      {"price, negative discount leaves list price", 0, 2, 2, 0, -50, 10, 20, "DJ", 7, 2, 0, -50, 7,
       14},
      // 30 / 4 = 7.5; 7.5 / 80 * 100 = 9.375 sits on a half in binary and rounds down.
      {"amount: price and list price back", 0, 2, 4, 10, 80, 8, 32, "JE", 30, 4, 9.37, 80, 7.5, 30},
      {"amount, no discount: list price kept", 0, 2, 4, 10, 0, 8, 32, "JE", 30, 4, 10, 0, 7.5, 30},
      {"amount with no quantity changes nothing", 0, 2, 0, 10, 80, 8, 0, "JE", 30.456, 0, 10, 80, 8,
       30.456},
      {"amount cleared changes nothing", 0, 2, 4, 10, 80, 8, 32, "JE", 0, 4, 10, 80, 8, 0},
      {"mode 0 rounds to the amount decimals", 0, 0, 1, 0, 100, 2.5, 2.5, "SL", 3, 3, 0, 100, 2.5,
       8},
      {"mode 1 rounds to 2 decimals", 1, 0, 1, 0, 100, 2.5, 2.5, "SL", 3, 3, 0, 100, 2.5, 7.5},
      {"mode 0, three amount decimals", 0, 3, 1, 0, 100, 3.333, 3.333, "SL", 3, 3, 0, 100, 3.333,
       9.999},
      {"mode 1, three amount decimals", 1, 3, 1, 0, 100, 3.333, 3.333, "SL", 3, 3, 0, 100, 3.333,
       10},
  };
  for (const auto& c : cases) {
    Pub_JD = c.jd;
    Window w(c.mode);
    w.load(c.sl, c.yj, c.zk, c.dj, c.je);
    w.line.set(c.field, c.typed);  // the user's edit
    SCOPED_TRACE(c.note);
    EXPECT_DOUBLE_EQ(w.line.get("SL"), c.eSl);
    EXPECT_DOUBLE_EQ(w.line.get("YJ"), c.eYj);
    EXPECT_DOUBLE_EQ(w.line.get("ZK"), c.eZk);
    EXPECT_DOUBLE_EQ(w.line.get("DJ"), c.eDj);
    EXPECT_DOUBLE_EQ(w.line.get("JE"), c.eJe);
    EXPECT_TRUE(w.enabled);
    EXPECT_EQ(w.totals, 1);  // the nested change events never reach the totals
  }
  EXPECT_TRUE(shown.isEmpty());
}

TEST_F(LineRules, NestedEventsReturnAtOnce) {
  Window w(RecalcAmountDecimals);
  w.load(2, 10, 100, 10, 20);
  w.line.set("ZK", 90);
  // ZK (user) -> DJ -> JE: three events, each reached the rule, only the first worked.
  EXPECT_EQ(w.line.changes, QStringList({"ZK", "DJ", "JE"}));
  EXPECT_EQ(w.ruleCalls, 3);
  EXPECT_EQ(w.totals, 1);

  // With the window's flag off (as while it reprices all lines) edits do nothing.
  w.enabled = false;
  w.line.set("SL", 5);
  EXPECT_DOUBLE_EQ(w.line.get("JE"), 18);
  EXPECT_FALSE(w.enabled);
}

TEST_F(LineRules, OutOfRangeAmountIsZeroWithMessage) {
  Window w(RecalcAmountDecimals);
  w.load(1, 0, 100, 100000, 100000);
  w.line.set("SL", 1000000);
  EXPECT_EQ(w.line.get("JE"), 0);
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0], QStringLiteral("[金额]的值[100000000000]超出允许范围！"));
  EXPECT_TRUE(w.enabled);
}

TEST_F(LineRules, ApplyZKAndCalcYJ) {
  Pub_JD = 0;  // ApplyZK keeps two decimals whatever the amount decimals are
  Window w(RecalcAmountDecimals);
  w.enabled = false;  // as the windows call it: recalculation off
  w.load(3, 12.34, 100, 12.34, 37.02);
  ApplyZK(w.line, 85);
  EXPECT_DOUBLE_EQ(w.line.get("DJ"), 10.49);
  EXPECT_DOUBLE_EQ(w.line.get("JE"), 31.47);
  EXPECT_DOUBLE_EQ(w.line.get("ZK"), 100);  // the discount field itself is not touched

  w.load(1, 5, 0, 8, 8);
  CalcYJ(w.line);
  EXPECT_DOUBLE_EQ(w.line.get("YJ"), 5);  // no discount: nothing
  w.line.nums["ZK"] = 80;
  CalcYJ(w.line);
  EXPECT_DOUBLE_EQ(w.line.get("YJ"), 10);
  w.line.nums["DJ"] = 1;
  w.line.nums["ZK"] = 3;
  CalcYJ(w.line);
  EXPECT_DOUBLE_EQ(w.line.get("YJ"), 33.33);
}

TEST_F(LineRules, CalcShelfLife) {
  const QDate made(2024, 1, 1), expiry(2024, 1, 31), other(2024, 6, 1);
  struct Case {
    const char* note;
    double bzqx;
    int tag;
    QDate scrq, bzqz;
    const char* changed;
    QDate eScrq, eBzqz;
  };
  const Case cases[] = {
      {"production date completes expiry", 30, 0, made, QDate(), "SCRQ", made, expiry},
      {"expiry completes production date", 30, 0, QDate(), expiry, "BZQZ", made, expiry},
      {"leap day on the way", 60, 0, made, QDate(), "SCRQ", made, QDate(2024, 3, 1)},
      {"a filled expiry is kept", 30, 0, made, other, "SCRQ", made, other},
      {"a filled production date is kept", 30, 0, other, expiry, "BZQZ", other, expiry},
      {"no shelf life", 0, 0, made, QDate(), "SCRQ", made, QDate()},
      {"guard already set", 30, 1, made, QDate(), "SCRQ", made, QDate()},
      {"changed field empty", 30, 0, QDate(), QDate(), "SCRQ", QDate(), QDate()},
      {"other field", 30, 0, made, QDate(), "SL", made, QDate()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.note);
    Window w(RecalcAmountDecimals);
    w.line.nums["BZQX"] = c.bzqx;
    w.line.tags["BZQX"] = c.tag;
    w.line.dates = {{"SCRQ", c.scrq}, {"BZQZ", c.bzqz}};
    CalcShelfLife(w.line, QString::fromLatin1(c.changed));
    EXPECT_EQ(w.line.getDate("SCRQ"), c.eScrq);
    EXPECT_EQ(w.line.getDate("BZQZ"), c.eBzqz);
    EXPECT_EQ(w.line.tag("BZQX"), c.tag);
  }
}

TEST_F(LineRules, ShelfLifeThroughTheChangeEvent) {
  // A typed production date fires the event; the expiry it fills fires again and the tag
  // stops that second run.
  Window w(RecalcAmountDecimals);
  w.line.nums["BZQX"] = 10;
  w.line.setDate("SCRQ", QDate(2024, 12, 25));
  EXPECT_EQ(w.line.getDate("BZQZ"), QDate(2025, 1, 4));
  EXPECT_EQ(w.line.changes, QStringList({"SCRQ", "BZQZ"}));
  EXPECT_EQ(w.line.tag("BZQX"), 0);
  // Clearing the production date later leaves the expiry alone.
  w.line.setDate("SCRQ", QDate());
  EXPECT_EQ(w.line.getDate("BZQZ"), QDate(2025, 1, 4));
  EXPECT_TRUE(w.line.isNull("SCRQ"));
}
