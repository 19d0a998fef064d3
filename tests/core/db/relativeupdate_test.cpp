// The one relative update: rounds in the statement at the catalogue's decimals of each
// column (the default when the catalogue does not list it), counts NULL as 0, binds the
// moves before the condition's values; a posting and its reversal end where they began.
#include "core/db/RelativeUpdate.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

using namespace jxc;

class RelativeUpdateTest : public jxc::test::TempDirTest {
 protected:
  void SetUp() override {
    ResetCatalogueScales();
    db.openSqlite(path("r.db"), true);
    db.exec(
        "create table GG_TB_MX(TableName varchar(30), MC varchar(30), LX varchar(10), XSW int)");
    db.exec(
        "insert into GG_TB_MX values ('DOC','EJS','numeric',2),('DOC','WJS','numeric',2),"
        "('DOC','QTY','numeric',3),('DOC','MC','varchar',null)");
    db.exec(
        "create table DOC(ID varchar(5), EJS numeric(16,4), WJS numeric(16,4), QTY "
        "numeric(16,4), OTHER numeric(16,4))");
    db.exec("insert into DOC values ('A', 30, 70, 0, 0), ('B', null, null, null, null)");
  }
  void TearDown() override { ResetCatalogueScales(); }
  double value(const char* id, const char* col) {
    return db.scalar(QStringLiteral("select %1 from DOC where ID=?").arg(col), {id}).toDouble();
  }
  Database db;
};

TEST_F(RelativeUpdateTest, ScalesComeFromTheCatalogue) {
  EXPECT_EQ(CatalogueScale(db, "DOC", "EJS"), 2);
  EXPECT_EQ(CatalogueScale(db, "doc", "qty"), 3);
  EXPECT_EQ(CatalogueScale(db, "DOC", "OTHER"), 4);  // not listed: the default
  EXPECT_EQ(RelativeUpdateSql(db.dialect(), "DOC", {{"EJS", 2}, {"WJS", 2}}, "ID=?"),
            "update DOC set EJS=round(coalesce(EJS,0)+?,2),WJS=round(coalesce(WJS,0)+?,2) "
            "where ID=?");
  EXPECT_EQ(RelativeUpdateSql(SqlDialect::For(DbKind::SqlServer), "DOC", {{"EJS", 2}}, "ID=?"),
            "update DOC set EJS=round(coalesce(EJS,0)+cast(? as decimal(18,4)),2) where ID=?");
  Database none;
  none.openSqlite(path("none.db"), true);
  EXPECT_EQ(CatalogueScale(none, "DOC", "EJS"), 4);  // no catalogue at all
}

TEST_F(RelativeUpdateTest, MovesExactlyAndBack) {
  // 2.3 moved in and out of 30 as doubles gives 29.999999999999996; in the statement, 30.
  const double moves[] = {2.3, 0.1, 0.2, 0.7, 1.1};
  for (double m : moves)
    EXPECT_EQ(MoveColumns(db, "DOC", {{"EJS", m}, {"WJS", -m}}, "ID=?", {"A"}), 1);
  for (double m : moves) MoveColumns(db, "DOC", {{"EJS", -m}, {"WJS", m}}, "ID=?", {"A"});
  EXPECT_EQ(value("A", "EJS"), 30);
  EXPECT_EQ(value("A", "WJS"), 70);
  // NULL counts as 0; each column at its own decimals.
  MoveColumns(db, "DOC", {{"EJS", 0.1}, {"QTY", 0.0004}, {"OTHER", 0.00006}}, "ID=?", {"B"});
  MoveColumns(db, "DOC", {{"EJS", 0.2}, {"QTY", 0.0004}, {"OTHER", 0.00006}}, "ID=?", {"B"});
  EXPECT_EQ(value("B", "EJS"), 0.3);
  EXPECT_EQ(value("B", "QTY"), 0.0);       // 0.0004 is nothing at 3 decimals
  EXPECT_EQ(value("B", "OTHER"), 0.0002);  // 0.0001 + 0.00006 at 4
  EXPECT_EQ(MoveColumns(db, "DOC", {{"EJS", 1}}, "ID=?", {"none"}), 0);
}
