/*
 * Follows the dataset from query to write-back. Edits stay in memory: setValue or setText changes
 * the current row, post makes the change pending, applyUpdates turns pending rows into SQL, and
 * commitUpdates accepts them once the caller's transaction has committed. Around that path the
 * tests check hooks, filter, sort and sums, calculated and lookup fields, and the model that shows
 * the rows in a view. The fixture stores the same three lines for each test, and many expected
 * numbers derive from them.
 */
#include "core/db/DataSet.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>

#include "core/db/DataSetModel.h"
#include "core/db/Transaction.h"
#include "tests/support/TestSupport.h"

using namespace jxc;

class DataSetTest : public jxc::test::TempDirTest {
 protected:
  void SetUp() override {
    db.openSqlite(path("d.db"), true);
    db.exec(
        "create table XSD_MX(ID varchar(16) COLLATE NOCASE not null, XH integer not null,"
        " SPBM varchar(20) COLLATE NOCASE, SL numeric(18,3), DJ numeric(18,2), JE numeric(18,2),"
        " RQ datetime, BZ varchar(50), primary key(ID,XH))");
    const char* rows[] = {"('D1',1,'A01',2,1.5,3,'2024-01-05 10:00:00','x')",
                          "('D1',2,'b02',1,10,10,'2024-01-04 09:00:00',null)",
                          "('D1',3,'C03',5,2,10,'2024-01-06 00:00:00','y')"};
    for (const char* r : rows) db.exec(QString("insert into XSD_MX values") + r);
  }
  void openLines(DataSet& ds) { ds.open("select * from XSD_MX where ID=? order by XH", {"D1"}); }
  // Counts in the table, not in a dataset, so it shows what was really written.
  int stored(const QString& where = "1=1") {
    return db.scalar("select count(*) from XSD_MX where " + where).toInt();
  }
  Database db;
};

TEST_F(DataSetTest, FieldsFromDeclaredTypes) {
  DataSet ds(&db);
  openLines(ds);
  ASSERT_EQ(ds.recordCount(), 3);
  EXPECT_EQ(ds.field("SPBM").kind, FieldKind::Text);
  EXPECT_EQ(ds.field("SPBM").size, 20);
  EXPECT_EQ(ds.field("XH").kind, FieldKind::Integer);
  EXPECT_EQ(ds.field("SL").kind, FieldKind::Number);
  EXPECT_EQ(ds.field("SL").scale, 3);
  EXPECT_EQ(ds.field("RQ").kind, FieldKind::DateTime);
  EXPECT_EQ(ds.asDateTime("RQ"), QDateTime(QDate(2024, 1, 5), QTime(10, 0)));
  ds.last();
  EXPECT_EQ(ds.asString("RQ"), "2024-01-06");  // a zero time is not shown
  ds.prior();
  EXPECT_TRUE(ds.isNull("BZ"));
  // A null reads as 0 when a number is asked for, so isNull is the way to tell the two apart.
  EXPECT_EQ(ds.asDouble("BZ"), 0);
  // An expression column is judged by its values; the default number scale is 4.
  DataSet agg(&db);
  agg.open("select sum(JE)*1.0 as S, count(*) as N from XSD_MX");
  EXPECT_EQ(agg.field("S").kind, FieldKind::Number);
  EXPECT_EQ(agg.field("S").effectiveScale(), 4);
  EXPECT_EQ(agg.field("N").kind, FieldKind::Integer);
  // A catalogue provider fills the metadata of new fields.
  DataSet cat(&db);
  // The provider has the last word over the declared type: DJ is numeric(18,2), yet with scale 4
  // the value 1.23456 is kept as 1.2346, not 1.23.
  cat.setFieldProvider([](Field& f) {
    if (f.name == "DJ") {
      f.label = "单价";
      f.scale = 4;
    }
  });
  openLines(cat);
  EXPECT_EQ(cat.field("DJ").displayLabel(), "单价");
  cat.setValue("DJ", 1.23456);
  EXPECT_DOUBLE_EQ(cat.asDouble("DJ"), 1.2346);
}

TEST_F(DataSetTest, RoundTripInsideATransaction) {
  DataSet ds(&db);
  openLines(ds);
  ds.first();
  ds.edit();
  ds.setValue("SL", 3.14159);  // rounded to the column's scale of 3
  ds.setValue("BZ", "改");
  ASSERT_TRUE(ds.post());
  EXPECT_DOUBLE_EQ(ds.asDouble("SL"), 3.142);
  EXPECT_EQ(ds.rowState(), RowState::Modified);
  // The value as loaded is kept beside the posted one until the updates are accepted.
  EXPECT_EQ(ds.originalValue("BZ").toString(), "x");
  ds.next();
  ds.deleteRecord();
  ds.append();
  ds.setValue("ID", "D1");
  ds.setValue("XH", 4);
  ds.setValue("SPBM", "E05");
  ds.setValue("DJ", 0.125);  // 0.12 at two decimals, by the 80-bit rule
  ds.setValue("RQ", QDateTime(QDate(2024, 2, 1), QTime(8, 30)));
  ds.post();
  // Three loaded, one deleted, one appended. The deleted row leaves the view at once but stays
  // pending, to be deleted in the table.
  EXPECT_EQ(ds.recordCount(), 3);
  EXPECT_TRUE(ds.HasPendingChanges());
  {
    Transaction tx(db);
    // The result counts rows written: one update, one delete and one insert.
    EXPECT_EQ(ds.applyUpdates("XSD_MX", "ID;XH"), 3);
    tx.commit();
  }
  // Must come after the commit. Accepting the rows earlier would lose track of them if the
  // transaction were rolled back.
  ds.commitUpdates();
  EXPECT_FALSE(ds.HasPendingChanges());
  EXPECT_EQ(stored(), 3);
  EXPECT_EQ(db.scalar("select SL from XSD_MX where XH=1").toDouble(), 3.142);
  EXPECT_EQ(db.scalar("select BZ from XSD_MX where XH=1").toString(), "改");
  EXPECT_EQ(db.scalar("select RQ from XSD_MX where XH=4").toString(), "2024-02-01 08:30:00");
  EXPECT_EQ(db.scalar("select DJ from XSD_MX where XH=4").toDouble(), 0.12);
  EXPECT_EQ(stored("XH=2"), 0);
  DataSet again(&db);
  openLines(again);
  EXPECT_EQ(again.recordCount(), 3);
  ASSERT_TRUE(again.locate("SPBM", "e05"));  // case-insensitive like the database
  EXPECT_EQ(again.asInteger("XH"), 4);
}

TEST_F(DataSetTest, FailedApplyRollsBackAndKeepsThePendingRows) {
  DataSet ds(&db);
  openLines(ds);
  ds.first();
  // No edit() before it: setting a value on a browsed row starts the edit by itself.
  ds.setValue("BZ", "first edit");
  ds.post();
  ds.append();
  ds.setValue("ID", "D1");
  ds.setValue("XH", 3);  // duplicate key
  ds.post();
  {
    Transaction tx(db);
    db.exec("insert into XSD_MX(ID,XH) values('D9',1)");  // the caller's own work
    EXPECT_THROW(ds.applyUpdates("XSD_MX", "ID;XH"), DbError);
    EXPECT_TRUE(db.rollbackOnly());
  }
  EXPECT_EQ(stored("ID='D9'"), 0);
  EXPECT_EQ(db.scalar("select BZ from XSD_MX where XH=1").toString(), "x");
  EXPECT_TRUE(ds.HasPendingChanges());
  // The user mends the key and saves again: every pending change is written.
  ds.last();
  // The appended row is the last one. Moving it from key 3 to the free key 7 lets both pending
  // changes through.
  ds.setValue("XH", 7);
  ds.post();
  Transaction tx(db);
  ds.applyUpdates("XSD_MX", "ID;XH");
  tx.commit();
  ds.commitUpdates();
  // Three original lines and the one with key 7; the D9 row went with the rollback and is not part
  // of the dataset.
  EXPECT_EQ(stored(), 4);
  EXPECT_EQ(db.scalar("select BZ from XSD_MX where XH=1").toString(), "first edit");
}

// With no transaction open, applyUpdates runs its own and accepts the rows itself, so no
// commitUpdates follows. Table and key names are checked first, because they become part of the
// SQL text. Fields that the table does not have, such as EXTRA, are left out of the statement.
TEST_F(DataSetTest, ApplyWithoutTransactionCommitsItselfAndChecksNames) {
  DataSet ds(&db);
  ds.open("select M.*, 'joined' as EXTRA from XSD_MX M where ID=?", {"D1"});
  ds.first();
  ds.setValue("EXTRA", "not a column of the table");
  ds.setValue("BZ", "z");
  ds.post();
  EXPECT_THROW(ds.applyUpdates("XSD_MX;drop table XSD_MX", "ID;XH"), DbError);
  EXPECT_THROW(ds.applyUpdates("XSD_MX", "ID;NOPE"), DbError);
  EXPECT_EQ(ds.applyUpdates("XSD_MX", "ID;XH"), 1);
  EXPECT_FALSE(ds.HasPendingChanges());
  EXPECT_EQ(db.scalar("select BZ from XSD_MX where XH=1").toString(), "z");
  // A row changed or removed by someone else meanwhile is not silently overwritten.
  db.exec("delete from XSD_MX where XH=1");
  ds.setValue("BZ", "again");
  ds.post();
  // The update finds no row with that key, which counts as a failure, and the edit stays pending.
  EXPECT_THROW(ds.applyUpdates("XSD_MX", "ID;XH"), DbError);
  EXPECT_TRUE(ds.HasPendingChanges());
}

TEST_F(DataSetTest, HooksCancelAndRequired) {
  DataSet ds(&db);
  openLines(ds);
  QStringList changed;
  ds.setOnChange("SL", [&](DataSet& d, const QString& f) {
    changed << f;
    // A change hook may set other fields of the same row: SL 4 times DJ 1.5 makes JE 6.
    d.setValue("JE", d.asDouble("SL") * d.asDouble("DJ"));
  });
  // The text is passed by reference, so the hook can rewrite what was typed before it is stored;
  // returning false refuses it and leaves the value alone.
  ds.setOnSetText("SPBM", [](DataSet&, const QString&, QString& text) {
    text = text.trimmed().toUpper();
    return !text.isEmpty();
  });
  ds.first();
  EXPECT_TRUE(ds.setText("SL", "4"));
  EXPECT_EQ(changed, QStringList{"SL"});
  EXPECT_DOUBLE_EQ(ds.asDouble("JE"), 6);
  QString err;
  EXPECT_FALSE(ds.setText("SL", "abc", &err));
  EXPECT_TRUE(err.contains("abc"));
  EXPECT_DOUBLE_EQ(ds.asDouble("SL"), 4);  // refused text leaves the value
  EXPECT_FALSE(ds.setText("SPBM", "   "));
  EXPECT_EQ(ds.asString("SPBM"), "A01");
  EXPECT_TRUE(ds.setText("SPBM", " z9 "));
  EXPECT_EQ(ds.asString("SPBM"), "Z9");
  EXPECT_FALSE(ds.setText("RQ", "2024-13-01"));
  // Takes back the whole edit of the row, with the fields that hooks filled in.
  ds.cancel();
  EXPECT_EQ(ds.asString("SPBM"), "A01");
  EXPECT_DOUBLE_EQ(ds.asDouble("SL"), 2);
  EXPECT_FALSE(ds.HasPendingChanges());
  // Before-post refusal keeps the row in edit; a required field stops the post.
  bool allow = false;
  ds.setBeforePost([&](DataSet&) { return allow; });
  ds.setValue("BZ", "q");
  // A refusal by the hook is a quiet false, while an empty required field throws; in the first
  // case the row stays in edit, so the user can go on.
  EXPECT_FALSE(ds.post());
  EXPECT_EQ(ds.state(), DataSetState::Edit);
  allow = true;
  ds.field("BZ").required = true;
  ds.setValue("BZ", QVariant());
  EXPECT_THROW(ds.post(), DbError);
  ds.cancel();
  ds.field("SPBM").readOnly = true;
  EXPECT_FALSE(ds.setText("SPBM", "X"));
}

TEST_F(DataSetTest, FilterSortAndSumsFollowEdits) {
  DataSet ds(&db);
  openLines(ds);
  EXPECT_DOUBLE_EQ(ds.sum("JE"), 23);
  ds.setIndexFieldNames("RQ");
  ds.first();
  EXPECT_EQ(ds.asInteger("XH"), 2);
  // Descending order can be written as DESC after the name or as a minus before it. The two lines
  // with JE 10 are told apart by XH, giving 3, 2, 1.
  ds.setIndexFieldNames("JE DESC;-XH");
  std::vector<qint64> order;
  for (ds.first(); !ds.eof(); ds.next()) order.push_back(ds.asInteger("XH"));
  EXPECT_EQ(order, (std::vector<qint64>{3, 2, 1}));
  // An edit of a sort field moves the row on post; the sum changes without a rescan.
  ds.last();
  ds.setValue("JE", 50);
  ds.post();
  EXPECT_EQ(ds.recNo(), 1);
  EXPECT_DOUBLE_EQ(ds.sum("JE"), 70);
  ds.setFilter([](const DataRow& r) { return r.asDouble("JE") >= 10; });
  EXPECT_EQ(ds.recordCount(), 3);
  ds.locate("XH", 2);
  ds.setValue("JE", 1);
  ds.post();  // no longer matches: leaves the filtered view
  EXPECT_EQ(ds.recordCount(), 2);
  // Sums cover the visible rows only: 50 + 10, without the line just set to 1.
  EXPECT_DOUBLE_EQ(ds.sum("JE"), 60);
  ds.append();
  ds.setValue("ID", "D1");
  ds.setValue("XH", 9);
  ds.setValue("JE", 0.1);
  ds.post();
  EXPECT_EQ(ds.recordCount(), 2);  // filtered out as well
  ds.clearFilter();
  EXPECT_EQ(ds.recordCount(), 4);
  EXPECT_DOUBLE_EQ(ds.sum("JE"), 61.1);
  ds.locate("XH", 1);
  ds.deleteRecord();
  EXPECT_DOUBLE_EQ(ds.sum("JE"), 11.1);
  EXPECT_EQ(ds.count(), 3);
  const auto bm = [&] {
    ds.locate("XH", 9);
    return ds.bookmark();
  }();
  ds.first();
  EXPECT_TRUE(ds.gotoBookmark(bm));
  EXPECT_EQ(ds.asInteger("XH"), 9);
  EXPECT_THROW(ds.setIndexFieldNames("NOPE"), DbError);
}

// A field has one hook of each kind: a second one is refused unless the call composes it
// with the first or says that it replaces it.
TEST_F(DataSetTest, ASecondHookOnAFieldIsComposedOrReplacedNeverSilently) {
  DataSet ds(&db);
  openLines(ds);
  QStringList log;
  // Field names ignore case, so "sl" here and "SL" below mean the same field and the second hook
  // is refused.
  ds.setOnSetText("sl", [&](DataSet&, const QString&, QString& t) {
    log << "rule:" + t;
    return t != "13";
  });
  ds.setOnChange("SL", [&](DataSet&, const QString&) { log << "changed"; });
  EXPECT_TRUE(ds.hasOnSetText("SL"));
  EXPECT_THROW(ds.setOnSetText("SL", [](DataSet&, const QString&, QString&) { return true; }),
               DbError);
  EXPECT_THROW(ds.setOnSetText("SL", {}), DbError);  // clearing is a replacement too
  EXPECT_THROW(ds.setOnChange("sl", [](DataSet&, const QString&) {}), DbError);
  // A guard runs first and may change the text; only what it accepts reaches the rule.
  ds.composeOnSetText("SL", [&](DataSet&, const QString&, QString& t) {
    log << "guard:" + t;
    t = t.trimmed();
    return !t.startsWith('-');
  });
  ds.composeOnChange("SL", [&](DataSet&, const QString&) { log << "also changed"; });
  ds.first();
  // " 4 " is trimmed by the guard, accepted by the rule, and only then do the change hooks run, in
  // the order they were added. "-1" stops at the guard. "13" passes it but stops at the rule, so
  // no change is reported.
  const struct {
    const char* typed;
    bool taken;
    QStringList log;
  } cases[] = {
      {" 4 ", true, {"guard: 4 ", "rule:4", "changed", "also changed"}},
      {"-1", false, {"guard:-1"}},
      {"13", false, {"guard:13", "rule:13"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    log.clear();
    EXPECT_EQ(ds.setText("SL", c.typed), c.taken);
    EXPECT_EQ(log, c.log);
  }
  EXPECT_DOUBLE_EQ(ds.asDouble("SL"), 4);
  // A replacement says so; an empty one removes the hook.
  ds.replaceOnSetText("SL", [&](DataSet&, const QString&, QString&) { return false; });
  EXPECT_FALSE(ds.setText("SL", "5"));
  ds.replaceOnSetText("SL", {});
  EXPECT_FALSE(ds.hasOnSetText("SL"));
  EXPECT_TRUE(ds.setText("SL", "5"));
  ds.cancel();
}

// Whatever takes values from the current row sees every open and every move to the first
// or last row, also when the row number stays the same (a page of one row).
TEST_F(DataSetTest, AfterScrollFollowsEachOpenAndEachMoveToAnEnd) {
  DataSet ds(&db);
  QStringList seen;
  // A dash stands for an empty page, where no row is current and no field can be read.
  ds.setAfterScroll([&](DataSet& d) { seen << (d.currentRow() < 0 ? "-" : d.asString("SPBM")); });
  const struct {
    const char* name;
    std::function<void()> step;
    QStringList seen;
  } cases[] = {
      {"open", [&] { ds.open("select * from XSD_MX where XH=?", {2}); }, {"b02"}},
      {"reopen on another one-row page",
       [&] { ds.open("select * from XSD_MX where XH=?", {3}); },
       {"C03"}},
      {"last on the only row", [&] { ds.last(); }, {"C03"}},
      {"first on the only row", [&] { ds.first(); }, {"C03"}},
      {"an empty page", [&] { ds.open("select * from XSD_MX where XH=?", {9}); }, {"-"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    c.step();
    // The whole list is compared, so a missing call fails and so does a second call for the same
    // step.
    EXPECT_EQ(seen, c.seen);
  }
}

// A lookup field whose key field is editable takes a text naming a target row (by its key
// or by its shown result) and writes that row's key to the key field.
TEST_F(DataSetTest, ALookupFieldOverAnEditableKeyWritesTheKey) {
  db.exec("create table BM_SP(BM varchar(20) COLLATE NOCASE primary key, MC varchar(40))");
  db.exec("insert into BM_SP values('A01','苹果'),('B02','香蕉')");
  DataSet goods(&db);
  goods.open("select * from BM_SP");
  DataSet ds(&db);
  openLines(ds);
  Field mc;
  mc.name = "SPMC";
  // The key in SPBM is looked up in BM of the goods, and MC of the row found is shown. The goods
  // dataset is read through a pointer, so it must outlive this use.
  ds.addLookupField(mc, "SPBM", &goods, "BM", "MC");
  QStringList changed;
  ds.setOnChange("SPBM", [&](DataSet& d, const QString&) { changed << d.asString("SPBM"); });
  const int f = ds.fieldIndex("SPMC");
  EXPECT_TRUE(ds.isEditable(f));
  ds.first();
  // 香蕉 is matched by its shown name and a01 by its key, which is stored as the goods spell it,
  // A01. An unknown text is refused and leaves A01 in place; an empty one clears the key.
  const struct {
    const char* typed;
    bool taken;
    const char* key;
  } cases[] = {{"香蕉", true, "B02"}, {"a01", true, "A01"}, {"梨", false, "A01"}, {"", true, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    QString err;
    EXPECT_EQ(ds.setText("SPMC", c.typed, &err), c.taken);
    EXPECT_EQ(ds.asString("SPBM"), c.key);
    if (!c.taken) {
      EXPECT_EQ(err, QStringLiteral("[梨]不是有效的SPMC！"));
    }
  }
  // Three entries for four texts: the refused one does not reach the change hook.
  EXPECT_EQ(changed, (QStringList{"B02", "A01", ""}));
  ds.cancel();
  // A read-only key makes the lookup read-only too.
  ds.field("SPBM").readOnly = true;
  EXPECT_FALSE(ds.isEditable(f));
  EXPECT_FALSE(ds.setText("SPMC", "香蕉"));
  DataSetModel model(&ds);
  EXPECT_FALSE(model.flags(model.index(0, model.columnOfField("SPMC"))) & Qt::ItemIsEditable);
}

TEST_F(DataSetTest, CalculatedAndLookupFields) {
  db.exec("create table BM_SP(BM varchar(20) COLLATE NOCASE primary key, MC varchar(40))");
  db.exec("insert into BM_SP values('A01','苹果'),('B02','香蕉')");
  DataSet goods(&db);
  goods.open("select * from BM_SP");
  DataSet ds(&db);
  openLines(ds);
  Field mc;
  mc.name = "SPMC";
  mc.label = "品名";
  ds.addLookupField(mc, "SPBM", &goods, "BM", "MC");
  Field je;
  je.name = "JE2";
  je.kind = FieldKind::Number;
  ds.addCalcField(je, [](const DataRow& r) { return r.asDouble("SL") * r.asDouble("DJ"); });
  ds.first();
  EXPECT_EQ(ds.asString("SPMC"), "苹果");
  ds.next();
  EXPECT_EQ(ds.asString("SPMC"), "香蕉");  // 'b02' finds 'B02'
  EXPECT_DOUBLE_EQ(ds.asDouble("JE2"), 10);
  ds.last();
  // C03 is not among the goods yet, so the result is null rather than an error.
  EXPECT_TRUE(ds.isNull("SPMC"));
  goods.append();
  goods.setValue("BM", "C03");
  goods.setValue("MC", "梨");
  goods.post();
  // The lookup follows the goods as they change: the row just posted there is found without
  // reopening this dataset.
  EXPECT_EQ(ds.asString("SPMC"), "梨");
  EXPECT_THROW(ds.setValue("JE2", 1), DbError);
  ds.setIndexFieldNames("JE2 desc");
  ds.first();
  EXPECT_EQ(ds.asInteger("XH"), 2);
  EXPECT_DOUBLE_EQ(ds.sum("JE2"), 23);
}

TEST_F(DataSetTest, ModelAndDisableControls) {
  DataSet ds(&db);
  openLines(ds);
  ds.field("ID").visible = false;
  ds.field("SL").label = "数量";
  ds.field("DJ").displayFormat = "0.00";
  DataSetModel model(&ds);
  EXPECT_EQ(model.rowCount(), 3);
  // A hidden field takes no column, so column and field numbers differ; columnOfField translates
  // between them.
  EXPECT_EQ(model.columnCount(), ds.fieldCount() - 1);
  const int sl = model.columnOfField("SL");
  const int dj = model.columnOfField("DJ");
  EXPECT_EQ(model.headerData(sl, Qt::Horizontal).toString(), "数量");
  EXPECT_EQ(model.data(model.index(0, dj)).toString(), "1.50");
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  // Editing a cell first makes its row current, since the dataset edits only the current row.
  EXPECT_TRUE(model.setData(model.index(1, sl), "7"));
  EXPECT_EQ(ds.currentRow(), 1);
  EXPECT_DOUBLE_EQ(ds.asDouble("SL"), 7);
  EXPECT_GE(changed.count(), 1);
  EXPECT_FALSE(model.setData(model.index(1, sl), "x"));
  EXPECT_FALSE(model.lastError().isEmpty());
  QSignalSpy current(&model, &DataSetModel::currentRowChanged);
  model.setCurrentRow(2);  // posts the edit of row 1
  EXPECT_EQ(ds.currentRow(), 2);
  EXPECT_EQ(current.count(), 1);
  EXPECT_EQ(ds.rowStateAt(1), RowState::Modified);
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  {
    // While this object lives, changes are not signalled to the model. When it goes out of scope
    // one reset replaces the five insert signals.
    DataSet::DisableControls quiet(ds);
    for (int i = 0; i < 5; ++i) {
      ds.append();
      ds.setValue("ID", "D1");
      ds.setValue("XH", 10 + i);
      ds.post();
    }
    EXPECT_EQ(resets.count(), 0);
  }
  EXPECT_EQ(resets.count(), 1);
  EXPECT_EQ(inserted.count(), 0);
  EXPECT_EQ(model.rowCount(), 8);
  ds.append();
  EXPECT_EQ(inserted.count(), 1);
  // Cancelling an appended row removes it, so the count falls back to 8, the three lines and the
  // five added above.
  ds.cancel();
  EXPECT_EQ(model.rowCount(), 8);
}

TEST_F(DataSetTest, GeneratedKeyReachesTheRowOnlyAfterCommit) {
  db.exec("create table GG_LOG(ID integer primary key autoincrement, CONTENT varchar(50))");
  DataSet ds(&db);
  ds.open("select * from GG_LOG");
  // ID is left null, so the database generates it on insert.
  ds.append();
  ds.setValue("CONTENT", "进入系统(后台)");
  ds.post();
  {
    Transaction tx(db);
    ds.applyUpdates("GG_LOG", "ID");
    EXPECT_TRUE(ds.isNull("ID"));  // not yet: a rollback would leave it pending
    tx.commit();
  }
  ds.commitUpdates();
  // Accepting the updates puts the generated key into the row. The next edit needs it, because its
  // update finds the row by ID.
  EXPECT_EQ(ds.asInteger("ID"), 1);
  ds.setValue("CONTENT", "退出系统");
  ds.post();
  EXPECT_EQ(ds.applyUpdates("GG_LOG", "ID"), 1);
  EXPECT_EQ(db.scalar("select CONTENT from GG_LOG where ID=1").toString(), "退出系统");
}
