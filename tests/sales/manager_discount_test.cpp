// The manager discount on a saved counter sale: a changed amount recomputes the unit price
// and is written with the signer's name; a missing signer, a wrong password, a signer
// without the right (an empty rights text holds none, whoever is logged in) and a sale
// committed meanwhile write nothing.
#include "core/db/Database.h"
#include "sales/CounterSale.h"
#include "sales/ManagerDiscount.h"
#include "tests/sales/SalesFixture.h"

using namespace jxc;

namespace {

class ManagerDiscountTest : public test::SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    LogInAs(QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("admin"));
    Pub_JSFS = QStringLiteral("1");
    Pub_DEFAULT_KH = QStringLiteral("30001");
    putStock(kM, "", 100, 320);
    db().exec("update BM_YG set MM='pw', QX_QT='', QY_FLAG='T' where BM='001'");
    auto s = test::Answered(std::make_unique<CounterSale>(db()));
    ASSERT_TRUE(s->load("Q1"));
    s->enterCode("6901234567892");
    s->enterCode("+4");
    ASSERT_TRUE(s->Save(false)) << texts().join('|').toStdString();
    messages.clear();
  }
  void TearDown() override {
    Pub_JSFS.clear();
    Pub_DEFAULT_KH.clear();
    SalesTest::TearDown();
  }
  QVariant stored(const QString& sql) { return db().scalar(sql); }
};

TEST_F(ManagerDiscountTest, RefusalsWriteNothingAndTheSignerSigns) {
  ManagerDiscount md(db());
  md.open("Q1");
  ASSERT_EQ(md.lines.recordCount(), 1);
  md.lines.setValue("JE", 20.0);  // 4 pieces for 20: 5.00 each
  EXPECT_DOUBLE_EQ(md.lines.asDouble("DJ"), 5.0);
  EXPECT_DOUBLE_EQ(md.totalAmount(), 20.0);
  EXPECT_DOUBLE_EQ(md.totalQuantity(), 4.0);
  // Lines are neither added nor removed.
  md.lines.append();
  md.lines.deleteRecord();
  EXPECT_EQ(md.lines.recordCount(), 1);

  struct {
    const char* signer;
    const char* password;
    const char* rights;
    const char* message;
    DiscountFocus focus;
  } refused[] = {
      {"", "pw", "'SJTZ'", "请先填写[签单人]！", DiscountFocus::Signer},
      {"001", "bad", "'SJTZ'", "密码错,请重新填写！", DiscountFocus::Password},
      {"001", "pw", "", "对不起，您没有[", DiscountFocus::None},
      {"001", "pw", "'SEE_CB'", "对不起，您没有[", DiscountFocus::None},
  };
  for (const auto& c : refused) {
    db().exec("update BM_YG set QX_QT=? where BM='001'", {QString(c.rights)});
    messages.clear();
    DiscountFocus focus = DiscountFocus::Signer;
    EXPECT_FALSE(md.confirm(c.signer, c.password, &focus)) << c.message;
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts().first().startsWith(c.message)) << texts().first().toStdString();
    EXPECT_EQ(focus, c.focus) << c.message;
    EXPECT_DOUBLE_EQ(stored("select JE from XSD_MX where ID='Q1'").toDouble(), 22.0);
  }

  // A self-signature with the right: the name, not the code, is stored, with the lines.
  db().exec("update BM_YG set QX_QT='''SJTZ''' where BM='001'");
  messages.clear();
  ASSERT_TRUE(md.confirm("001", "pw")) << texts().join('|').toStdString();
  EXPECT_EQ(stored("select QDR from XSD_ZB where ID='Q1'").toString(), "张三");
  EXPECT_DOUBLE_EQ(stored("select JE from XSD_MX where ID='Q1'").toDouble(), 20.0);
  EXPECT_DOUBLE_EQ(stored("select DJ from XSD_MX where ID='Q1'").toDouble(), 5.0);
}

TEST_F(ManagerDiscountTest, SaleCommittedMeanwhileIsRefusedUnchanged) {
  db().exec("update BM_YG set QX_QT='''SJTZ''' where BM='001'");
  ManagerDiscount md(db());
  md.open("Q1");
  md.lines.setValue("JE", 8.0);
  db().exec("update XSD_ZB set SH='T' where ID='Q1'");
  EXPECT_FALSE(md.confirm("001", "pw"));
  ASSERT_EQ(texts().size(), 1);
  EXPECT_TRUE(texts().first().startsWith("保存失败！原因：")) << texts().first().toStdString();
  EXPECT_DOUBLE_EQ(stored("select JE from XSD_MX where ID='Q1'").toDouble(), 22.0);
  EXPECT_TRUE(stored("select QDR from XSD_ZB where ID='Q1'").toString().isEmpty());
}

}  // namespace
