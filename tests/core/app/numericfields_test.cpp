// Typed numbers on a real dataset: the set-text hook refuses bad text before it reaches
// the field, and the line rules run over the dataset's current row through its hooks.
#include "core/app/NumericFields.h"

#include "tests/core/app/RoutinesFixture.h"

using namespace jxc;

namespace {

// Types text into one appended XSD_MX row and checks what the fields, the messages and the
// computed line hold afterwards. Each test attaches the rules it needs with HookNumericSetText,
// WireRecalcDetailRow or WireShelfLife, then edits through setText, which reports whether the text
// was accepted, or through setValue. A refused text must leave the field as it was and put one
// message in the list kept by the base fixture. One test calls the parsing and setting functions
// directly, without hooks.
class NumericFields : public test::AccountSetTest {
 protected:
  DataSet lines{&db()};
  // The base SetUp comes first because the query needs the account set.
  void SetUp() override {
    AccountSetTest::SetUp();
    lines.open("select * from XSD_MX where ID=?", {"x"});
    // The scale decides which texts pass: two decimals are accepted, and 1.234 is refused.
    lines.field("DJ").scale = 2;  // as the price decimals give it
    lines.field("DJ").label = "单价";
    lines.append();
    lines.setValue("DJ", 7.5);
  }
};

TEST_F(NumericFields, HookRefusesBadTextAndKeepsTheValue) {
  EXPECT_GT(HookNumericSetText(lines), 0);
  // Here value is what DJ holds after the edit, an invalid QVariant standing for null; a null
  // message means none may appear.
  struct Case {
    const char* text;
    bool accepted;
    QVariant value;
    const char* message;
  } cases[] = {
      {"12.5", true, 12.5, nullptr},
      {"-3", true, -3.0, nullptr},
      {"9876543210.12", true, 9876543210.12, nullptr},  // 10 integer digits, the limit
      {"98765432101.5", false, 7.5, "对于[单价]的值[98765432101.5],其整数部分超出允许范围！"},
      {"1.234", false, 7.5, "对于[单价]的值[1.234],其小数部分超出允许范围！"},
      {"abc", false, 7.5, "[单价]的值[abc]不是合法的数字！"},
      {"1e5", false, 7.5, "[单价]的值[1e5]不是合法的数字！"},
      {"", true, QVariant(), nullptr},
  };
  for (const auto& c : cases) {
    // Restores 7.5 before each text, so a refusal is seen to keep this value and not the result of
    // the previous case.
    lines.setValue("DJ", 7.5);
    messages.clear();
    EXPECT_EQ(lines.setText("DJ", c.text), c.accepted) << c.text;
    if (c.value.isValid())
      EXPECT_DOUBLE_EQ(lines.asDouble("DJ"), c.value.toDouble()) << c.text;
    else
      EXPECT_TRUE(lines.isNull("DJ")) << c.text;
    if (c.message) {
      ASSERT_EQ(messages.size(), 1) << c.text;
      EXPECT_EQ(messages[0].text, c.message);
      EXPECT_EQ(messages[0].title, "提示");
    } else {
      EXPECT_TRUE(messages.isEmpty()) << c.text;
    }
  }
}

TEST_F(NumericFields, OnlyDecimalFieldsWithTagBelowTwoAreHooked) {
  // Set before hooking, so that the tag is in place when the fields are picked.
  lines.field("SL").tag = 2;  // a field with its own text rule
  HookNumericSetText(lines, DecimalTextHandler("数量"));
  EXPECT_TRUE(lines.setText("SL", "1.23456"));  // not hooked: the field just rounds it
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_FALSE(lines.setText("JE", "1.23456"));  // scale 4 from the schema
  ASSERT_EQ(messages.size(), 1);
  // The name in the message is the one given to DecimalTextHandler, not the label of JE.
  EXPECT_EQ(messages[0].text, "对于[数量]的值[1.23456],其小数部分超出允许范围！");
  EXPECT_TRUE(lines.setText("SPBM", "1.23456"));  // a text field
}

TEST_F(NumericFields, SetDecimalAndIntegerTextDirectly) {
  EXPECT_TRUE(SetDecimalText(lines, "DJ", "3.25", "售价"));
  EXPECT_DOUBLE_EQ(lines.asDouble("DJ"), 3.25);
  EXPECT_FALSE(SetDecimalText(lines, "DJ", "3.255", "售价"));
  EXPECT_DOUBLE_EQ(lines.asDouble("DJ"), 3.25);
  EXPECT_EQ(texts().value(0), "对于[售价]的值[3.255],其小数部分超出允许范围！");

  messages.clear();
  EXPECT_TRUE(SetIntegerText(lines, "XH", "12", ""));
  EXPECT_EQ(lines.asInteger("XH"), 12);
  EXPECT_FALSE(SetIntegerText(lines, "XH", "1.5", ""));
  // The number is 12 again, yet the text is refused as out of range: leading zeros count towards
  // its length.
  EXPECT_FALSE(SetIntegerText(lines, "XH", "00000000012", "序号"));
  EXPECT_EQ(lines.asInteger("XH"), 12);
  EXPECT_EQ(texts(), (QStringList{"[XH]的值[1.5]不是合法的整数！",
                                  "[序号]的值[00000000012]超出允许范围！"}));
  EXPECT_TRUE(SetIntegerText(lines, "XH", "", ""));
  EXPECT_TRUE(lines.isNull("XH"));

  // Starts at -1 so that the 0 written for empty text can be seen, although the call returns
  // false.
  double v = -1;
  EXPECT_FALSE(ParseDecimalText(lines.field("DJ"), "", "", v));
  EXPECT_EQ(v, 0);
  // Parsing alone does not apply the scale: DJ allows two decimals, and SetDecimalText refused
  // 3.255 above.
  EXPECT_TRUE(ParseDecimalText(lines.field("DJ"), "2.345", "", v));
  EXPECT_DOUBLE_EQ(v, 2.345);
}

TEST_F(NumericFields, TypedEditsRecalculateTheLineThroughTheDatasetHooks) {
  Pub_DJ_XSW = 2;
  Pub_ZK_XSW = 2;
  Pub_JD = 2;
  // These values go in before the rules are wired, so they trigger no recalculation and totals
  // starts from 0.
  lines.setValue("SL", 3);
  lines.setValue("YJ", 10);
  lines.setValue("ZK", 100);
  lines.setValue("DJ", 10);
  lines.setValue("JE", 30);
  bool enabled = true;
  int totals = 0;
  WireRecalcDetailRow(lines, enabled, RecalcAmountDecimals, [&] { ++totals; });
  HookNumericSetText(lines);

  ASSERT_TRUE(lines.setText("ZK", "85"));
  // 10 * 85 / 100 = 8.5, and 3 * 8.5 = 25.5.
  EXPECT_DOUBLE_EQ(lines.asDouble("DJ"), 8.5);
  EXPECT_DOUBLE_EQ(lines.asDouble("JE"), 25.5);
  EXPECT_EQ(totals, 1);

  ASSERT_TRUE(lines.setText("JE", "27"));
  // A typed amount works backwards: 27 / 3 = 9 becomes the price, the discount stays at 85, and
  // the original price follows from both.
  EXPECT_DOUBLE_EQ(lines.asDouble("DJ"), 9);
  EXPECT_DOUBLE_EQ(lines.asDouble("YJ"), 10.59);  // 9 / 85 * 100
  EXPECT_DOUBLE_EQ(lines.asDouble("JE"), 27);

  ASSERT_TRUE(lines.setText("SL", "4"));
  // The price of 9 is kept, so 4 * 9 = 36.
  EXPECT_DOUBLE_EQ(lines.asDouble("JE"), 36);
  EXPECT_TRUE(enabled);
  // One call for each accepted edit, although an edit changes several fields; the writes made by
  // the rules do not count again.
  EXPECT_EQ(totals, 3);

  ASSERT_FALSE(lines.setText("DJ", "9.123"));  // refused: nothing recomputed
  EXPECT_EQ(totals, 3);
}

TEST_F(NumericFields, ShelfLifeCompletesTheMissingDate) {
  lines.setValue("BZQX", 30);
  WireShelfLife(lines);
  lines.setValue("SCRQ", QDateTime(QDate(2024, 1, 15), QTime()));
  // 15 January plus the 30 days in BZQX is 14 February.
  EXPECT_EQ(lines.asDateTime("BZQZ").date(), QDate(2024, 2, 14));
  // From 20 January the end would be 19 February, but BZQZ is already filled and stays.
  lines.setValue("SCRQ", QDateTime(QDate(2024, 1, 20), QTime()));
  EXPECT_EQ(lines.asDateTime("BZQZ").date(), QDate(2024, 2, 14));  // never overwritten
  EXPECT_EQ(lines.field("BZQX").tag, 0);
}

}  // namespace
