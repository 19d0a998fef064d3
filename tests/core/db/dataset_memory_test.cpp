// The dataset in memory: declared fields, rows appended, edited and deleted without SQL,
// with sums, filter, sort and locate as on a query's rows, and no write-back.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/db/DataSet.h"
#include "core/db/DataSetModel.h"

using namespace jxc;

namespace {

std::vector<Field> ResultFields() {
  Field mc = DeclaredField("SPMC", FieldKind::Text, 40);
  mc.label = "商品名称";
  return {
      DeclaredField("SPBM", FieldKind::Text, 20),   mc,
      DeclaredField("SL", FieldKind::Number, 0, 3), DeclaredField("JE", FieldKind::Number, 0, 2),
      DeclaredField("RQ", FieldKind::DateTime),     DeclaredField("XH", FieldKind::Integer)};
}

void AddRow(DataSet& ds, const QString& bm, double sl, double je, int xh) {
  ds.append();
  ds.setValue("SPBM", bm);
  ds.setValue("SPMC", "商品" + bm);
  ds.setValue("SL", sl);
  ds.setValue("JE", je);
  ds.setValue("RQ", "2024-05-01");
  ds.setValue("XH", xh);
  ds.post();
}

TEST(MemoryDataSetTest, DeclaredFieldsTakeRowsWithoutSql) {
  DataSet ds;  // no connection at all
  ds.createInMemory(ResultFields());
  ASSERT_TRUE(ds.isOpen());
  EXPECT_TRUE(ds.isInMemory());
  EXPECT_TRUE(ds.isEmpty());
  EXPECT_EQ(ds.fieldCount(), 6);
  EXPECT_EQ(ds.field("spmc").displayLabel(), "商品名称");
  EXPECT_EQ(ds.field("SPBM").size, 20);
  DataSetModel model(&ds);
  AddRow(ds, "A01", 1.23456, 10.005, 1);
  AddRow(ds, "B02", 2, 20.5, 2);
  AddRow(ds, "C03", 3.5, 30.25, 3);
  EXPECT_EQ(model.rowCount(), 3);
  ds.first();
  EXPECT_DOUBLE_EQ(ds.asDouble("SL"), 1.235);  // rounded to the declared scale
  EXPECT_DOUBLE_EQ(ds.asDouble("JE"), 10.01);
  EXPECT_EQ(ds.asDateTime("RQ"), QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
  EXPECT_THROW(ds.setValue("XH", "x"), DbError);
  EXPECT_DOUBLE_EQ(ds.sum("JE"), 60.76);
  EXPECT_FALSE(ds.HasPendingChanges());  // posted rows are final

  // Edit, delete, filter, sort and locate on the rows in memory.
  ASSERT_TRUE(ds.locate("SPBM", "b02"));
  ds.setValue("JE", 25);
  ds.post();
  EXPECT_DOUBLE_EQ(ds.sum("JE"), 65.26);
  EXPECT_EQ(ds.rowState(), RowState::Unchanged);
  ds.setFilter([](const DataRow& r) { return r.asDouble("SL") >= 2; });
  EXPECT_EQ(ds.recordCount(), 2);
  EXPECT_DOUBLE_EQ(ds.sum("JE"), 55.25);
  ds.clearFilter();
  ds.setIndexFieldNames("JE desc");
  ds.first();
  EXPECT_EQ(ds.asString("SPBM"), "C03");
  ds.deleteRecord();
  EXPECT_EQ(ds.recordCount(), 2);
  EXPECT_DOUBLE_EQ(ds.sum("JE"), 35.01);
  EXPECT_FALSE(ds.HasPendingChanges());
  ds.refresh();  // keeps the rows
  EXPECT_EQ(ds.recordCount(), 2);
  EXPECT_EQ(model.rowCount(), 2);
  ds.close();
  ds.open();  // a closed one opens empty with its fields
  EXPECT_TRUE(ds.isEmpty());
  EXPECT_EQ(ds.fieldCount(), 6);
}

TEST(MemoryDataSetTest, BadDeclarationsAndWriteBackAreRefused) {
  DataSet ds;
  EXPECT_THROW(ds.createInMemory(
                   {DeclaredField("A", FieldKind::Text), DeclaredField("a", FieldKind::Integer)}),
               DbError);
  EXPECT_THROW(ds.createInMemory({DeclaredField(" ", FieldKind::Text)}), DbError);

  QTemporaryDir dir;
  Database db;
  db.openSqlite(dir.filePath("m.db"), true);
  db.exec("create table T(A varchar(10) primary key)");
  DataSet mem(&db);
  mem.createInMemory({DeclaredField("A", FieldKind::Text, 10)});
  mem.append();
  mem.setValue("A", "x");
  mem.post();
  // A table of the same shape does not make it a table's rows.
  try {
    mem.applyUpdates("T", "A");
    ADD_FAILURE() << "applyUpdates wrote an in-memory dataset";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.text().contains("内存")) << e.text().toStdString();
  }
  EXPECT_THROW(mem.updateStatements("T", "A", db.dialect()), DbError);
  EXPECT_EQ(db.scalar("select count(*) from T").toInt(), 0);
  // Giving it SQL makes it a query's dataset again.
  mem.open("select * from T");
  EXPECT_FALSE(mem.isInMemory());
  EXPECT_TRUE(mem.isEmpty());
}

}  // namespace
