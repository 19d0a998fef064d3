// The dataset's model and the grid's column map over it keep Qt's model contract (checked
// by QAbstractItemModelTester) while the dataset appends, inserts, deletes, filters, sorts,
// refreshes and writes its updates.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QStringList>

#include "core/db/DataSet.h"
#include "core/db/DataSetModel.h"
#include "core/ui/DataGrid.h"
#include "tests/support/TestSupport.h"

using namespace jxc;

namespace {

// Runs one long script of dataset changes under three kinds of model and lets Qt's model tester
// judge every signal they send. The tester runs in Warning mode, so a broken rule becomes a log
// message instead of an abort; the message handler installed by the fixture picks those out into a
// list that each test expects to be empty. The handler is a plain function, so it reaches the
// running fixture through these two globals, set in SetUp and undone in TearDown.
QStringList* g_failures = nullptr;
QtMessageHandler g_previous = nullptr;

// Qt's tester begins its reports with "FAIL!", which tells them from other log output. Messages
// still go on to the previous handler, so they stay visible in the test log.
void CollectFailures(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
  if (g_failures && msg.contains(QLatin1String("FAIL!"))) *g_failures << msg;
  if (g_previous) g_previous(type, ctx, msg);
}

class TableModelsTest : public jxc::test::TempDirTest {
 protected:
  void SetUp() override {
    db.openSqlite(path("m.db"), true);
    db.exec(
        "create table XSD_MX(XH integer primary key, SPBM varchar(20), SL numeric(18,3),"
        " QY varchar(1))");
    // XH 1 to 6 get SL 1.5 to 9.0, and QY is "T" for odd XH and "F" for even; the grid test below
    // counts on row 0 being "T".
    for (int i = 1; i <= 6; ++i)
      db.exec("insert into XSD_MX values(?,?,?,?)",
              {i, QString("SP%1").arg(i), i * 1.5, i % 2 ? "T" : "F"});
    g_failures = &failures;
    g_previous = qInstallMessageHandler(CollectFailures);
  }
  void TearDown() override {
    // The handler goes back before the pointer is cleared; the list it points to is a member and
    // dies with the fixture.
    qInstallMessageHandler(g_previous);
    g_failures = nullptr;
  }

  // Everything a window does to its dataset, in one run.
  void exercise(DataSet& ds, bool writeBack = true) {
    ds.append();  // at the end
    ds.setValue("XH", 7);
    ds.setValue("SL", 2);
    ds.post();
    ds.setRecNo(3);
    ds.insert();  // in the middle
    ds.setValue("XH", 8);
    ds.post();
    ds.insert();
    ds.cancel();  // an inserted row taken back
    ds.setRecNo(2);
    ds.deleteRecord();
    ds.setFilter([](const DataRow& r) { return r.asDouble("SL") > 3; });
    ds.first();
    ds.setValue("SL", 1);  // leaves the filter on post
    ds.post();
    ds.clearFilter();
    ds.setIndexFieldNames("SL desc");
    ds.last();
    ds.setValue("SL", 99);  // moves to the top of the index on post
    ds.post();
    {
      // The braces end this guard before the write-back, so the model has to catch up with three
      // appends and a delete made while it was in force.
      DataSet::DisableControls quiet(ds);
      for (int i = 0; i < 3; ++i) {
        ds.append();
        ds.setValue("XH", 20 + i);
        ds.post();
      }
      ds.first();
      ds.deleteRecord();
    }
    // Skipped for the in-memory dataset, which has no database table behind it.
    if (writeBack) ds.applyUpdates("XSD_MX", "XH");
    ds.first();
    ds.deleteRecord();
    ds.cancelUpdates();
    ds.refresh();
    ds.setIndexFieldNames("");
    ds.close();
    ds.open();
  }

  Database db;
  QStringList failures;
};

TEST_F(TableModelsTest, DataSetModelKeepsTheContract) {
  DataSet ds(&db);
  ds.open("select * from XSD_MX order by XH");
  ds.field("QY").visible = false;
  DataSetModel model(&ds);
  // Declared after the model and the dataset, so it is destroyed first and never watches a dead
  // model.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
  exercise(ds);
  EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
  EXPECT_EQ(model.rowCount(), ds.recordCount());
  EXPECT_EQ(model.columnCount(), 3);  // the hidden field left out
}

TEST_F(TableModelsTest, GridColumnMapKeepsTheContract) {
  DataSet ds(&db);
  ds.open("select * from XSD_MX order by XH");
  DataGrid grid;
  grid.setDataSet(&ds);
  // Two check boxes on one field and a hidden column stay columns of their own.
  QList<GridColumn> cols = grid.columns();
  // Column 3 is QY, following the table's field order.
  GridColumn yes = cols[3], no = cols[3];
  yes.editor = no.editor = ColumnEditor::CheckBox;
  // With the values swapped this box is checked on "F", so row 0 with "T" shows checked in column
  // 3 and unchecked in column 4.
  std::swap(no.checkedValue, no.uncheckedValue);
  cols[3] = yes;
  cols << no;
  cols[1].visible = false;
  grid.setColumns(cols);
  GridModel* model = grid.model();
  QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Warning);
  EXPECT_EQ(model->columnCount(), 5);
  EXPECT_EQ(model->index(0, 3).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(model->index(0, 4).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_EQ(model->index(1, 1).data().toString(), "SP2");  // a hidden column has its data
  // Checking the swapped box stores its own checked value, which turns QY from "T" to "F".
  EXPECT_TRUE(model->setData(model->index(0, 4), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(ds.asString("QY"), "F");
  ds.post();
  exercise(ds);
  EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
  EXPECT_EQ(model->rowCount(), ds.recordCount());
  EXPECT_EQ(model->columnCount(), 5);
}

TEST_F(TableModelsTest, GridOverAnInMemoryDataSet) {
  DataSet ds;
  ds.createInMemory(
      {DeclaredField("XH", FieldKind::Integer), DeclaredField("SPBM", FieldKind::Text, 20),
       DeclaredField("SL", FieldKind::Number, 0, 3), DeclaredField("QY", FieldKind::Text, 1)});
  DataGrid grid;
  grid.setDataSet(&ds);
  for (int i = 1; i <= 6; ++i) {
    ds.append();
    ds.setValue("XH", i);
    ds.setValue("SL", i * 1.5);
    ds.post();
  }
  grid.column(grid.columnIndex("SL")).footer = FooterValue::Sum;
  grid.column(grid.columnIndex("XH")).footer = FooterValue::Count;
  // 1.5 * (1+2+3+4+5+6) = 31.5.
  EXPECT_EQ(grid.footerText(grid.columnIndex("SL")), "31.5");
  EXPECT_EQ(grid.footerText(grid.columnIndex("XH")), "合计(记录:6)");
  QAbstractItemModelTester tester(grid.model(),
                                  QAbstractItemModelTester::FailureReportingMode::Warning);
  exercise(ds, false);
  EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
  EXPECT_EQ(grid.model()->rowCount(), ds.recordCount());
  EXPECT_EQ(grid.model()->columnCount(), 4);
}

}  // namespace
