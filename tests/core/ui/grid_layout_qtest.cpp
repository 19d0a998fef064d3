// Per-user grid layouts on a real SQLite file: the set-up dialog saves a layout that
// ApplyGridLayout brings back on the next opening; cost columns stay hidden without the
// cost right whatever the stored rows say; freezing too many columns is refused.
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/DataSet.h"
#include "core/db/Database.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridLayout.h"
#include "core/ui/SetDisplayStyleForm.h"

using namespace jxc;

// Takes grid layouts through a temporary SQLite file: a dialog edits and stores the column rows,
// and fresh grids read them back. The tests share db, the hook's shown list and the Pub_ globals
// that select user and rights. Qt Test runs the slots in declared order, and the cost test works
// on rows the first test stored for user 0001, so that order matters.
class GridLayoutTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  Database db;
  QStringList shown;

  void openGoods(DataSet& ds) {
    ds.setDatabase(&db);
    // The select order fixes the column indexes used below: SPMC is 1, CBJJ 4, DJ 5 and GZJ 7.
    ds.open(QStringLiteral("select SPBM,SPMC,SL,JJ,CBJJ,DJ,XSMLL,GZJ from KC_GOODS"));
  }

 private slots:
  void initTestCase() {
    db.openSqlite(dir.filePath(QStringLiteral("layout.mdb")), true);
    db.exec(QStringLiteral("create table GG_TB_XS (XM varchar(50), XSW int, FW varchar(50))"));
    // Only SL is listed, with 3 decimals, so it is shown as 0.000 while DJ falls back to 0.00.
    db.exec(QStringLiteral("insert into GG_TB_XS values ('数量',3,',SL,')"));
    // The key allows one row per user, layout name and column number, which is what keeps two
    // users' layouts apart.
    db.exec(QStringLiteral(
        "create table GG_TB_GS (CZYBM varchar(4), BBName varchar(50), XH int,"
        " DisplayName_Old varchar(50), DisplayName_New varchar(50), DisplayWidth int,"
        " AllowDisplay varchar(1), primary key (CZYBM, BBName, XH))"));
    db.exec(
        QStringLiteral("create table GG_TB_LS (CZYBM varchar(4), BBName varchar(50), LS int,"
                       " primary key (CZYBM, BBName))"));
    db.exec(QStringLiteral(
        "create table KC_GOODS (SPBM varchar(20), SPMC varchar(40), SL numeric(18,3),"
        " JJ numeric(18,2), CBJJ numeric(18,2), DJ numeric(18,2), XSMLL numeric(18,2),"
        " GZJ numeric(18,2))"));
    db.exec(QStringLiteral("insert into KC_GOODS values ('01','笔',1,2,3,4,5,6)"));
    SetMessageHook([this](const MessageRecord& r) {
      shown << r.text;
      return MsgAnswer::Ok;
    });
    Pub_CZYBM = QStringLiteral("0001");
  }

  void savedLayoutComesBack() {
    Pub_DLMC = QStringLiteral("admin");
    Pub_HideCost = false;
    {
      // The inner scope destroys this grid and dataset, so what the second grid shows can only
      // come from the tables.
      DataSet ds;
      openGoods(ds);
      DataGrid grid;
      grid.setDataSet(&ds);
      ApplyGridLayout(grid, QStringLiteral("KC009"), QString());
      QCOMPARE(ds.field(QStringLiteral("SL")).displayFormat, QStringLiteral("0.000"));
      QCOMPARE(ds.field(QStringLiteral("DJ")).displayFormat, QStringLiteral("0.00"));
      TFormSetDisplayStyle dlg(grid, QStringLiteral("KC009"), QString());
      DataSet& rows = dlg.columns();
      QCOMPARE(rows.recordCount(), grid.columnCount());  // the grid's design, not yet stored
      QCOMPARE(db.scalar(QStringLiteral("select count(*) from GG_TB_GS")).toInt(), 0);
      QVERIFY(rows.locate(QStringLiteral("XH"), 1));
      rows.setText(QStringLiteral("DisplayName_New"), QStringLiteral("品名"));
      rows.setText(QStringLiteral("DisplayWidth"), QStringLiteral("77"));
      // XH counts grid columns from 0, so row 5 is DJ, the column expected to be hidden below.
      QVERIFY(rows.locate(QStringLiteral("XH"), 5));
      rows.setText(QStringLiteral("AllowDisplay"), QStringLiteral("F"));
      rows.post();
      dlg.frozenEdit()->setText(QStringLiteral("1"));
      // setText does not emit editingFinished, so the signal is sent by hand, as leaving the field
      // would do.
      emit dlg.frozenEdit()->editingFinished();
      shown.clear();
      QVERIFY(dlg.save());
      QCOMPARE(shown, QStringList{QStringLiteral("保存成功！")});
      dlg.show();
      dlg.reject();  // closing applies the rows to the grid
      QVERIFY(!dlg.isVisible());
      QCOMPARE(grid.columnTitle(1), QStringLiteral("品名"));
      QVERIFY(grid.view()->isColumnHidden(5));
      QCOMPARE(grid.frozenColumns(), 1);
    }
    // The next opening of the window reads the stored layout.
    DataSet ds;
    openGoods(ds);
    DataGrid grid;
    grid.setDataSet(&ds);
    ApplyGridLayout(grid, QStringLiteral("KC009"), QString());
    QCOMPARE(grid.columnTitle(1), QStringLiteral("品名"));
    // The width typed as 77 in the dialog has gone through the table and back.
    QCOMPARE(grid.view()->columnWidth(1), 77);
    QVERIFY(grid.view()->isColumnHidden(5));
    QVERIFY(!grid.view()->isColumnHidden(4));
    QCOMPARE(grid.frozenColumns(), 1);
    // Another user's layout is their own.
    Pub_CZYBM = QStringLiteral("0002");
    DataSet ds2;
    openGoods(ds2);
    DataGrid other;
    other.setDataSet(&ds2);
    // User 0002 has no stored rows, so column 1 keeps its field name as title instead of 品名.
    ApplyGridLayout(other, QStringLiteral("KC009"), QString());
    QCOMPARE(other.columnTitle(1), QStringLiteral("SPMC"));
    // The later tests work with the rows of 0001, so the global is put back.
    Pub_CZYBM = QStringLiteral("0001");
  }

  void costColumnsHiddenWithoutTheRight() {
    Pub_DLMC = QStringLiteral("clerk");
    Pub_QX_QT = QStringLiteral("'SetupBL'");
    Pub_HideCost = true;
    // A stored row that says "shown" for JJ does not show it.
    db.exec(QStringLiteral("update GG_TB_GS set AllowDisplay='T'"));
    DataSet ds;
    openGoods(ds);
    DataGrid grid;
    grid.setDataSet(&ds);
    ApplyGridLayout(grid, QStringLiteral("KC009"), QStringLiteral("[DJ]"));
    // Asks the view afresh on each call, so the same check serves again after the dialog has
    // closed.
    const auto hidden = [&](const char* f) {
      return grid.view()->isColumnHidden(grid.columnIndex(QString::fromLatin1(f)));
    };
    QVERIFY(hidden("JJ"));
    QVERIFY(hidden("CBJJ"));
    QVERIFY(hidden("XSMLL"));
    QVERIFY(hidden("DJ"));    // the window's extra column
    QVERIFY(!hidden("GZJ"));  // locked in the dialog, not hidden by the layout
    QVERIFY(!hidden("SL"));
    // With an empty key: formats and the cost rule only.
    DataSet ds2;
    openGoods(ds2);
    DataGrid plain;
    plain.setDataSet(&ds2);
    // Rows for this user do hold the title 品名 under KC009; without a key they are not read and
    // SPMC stays.
    ApplyGridLayout(plain, QString(), QString());
    QVERIFY(plain.view()->isColumnHidden(plain.columnIndex(QStringLiteral("JJ"))));
    QCOMPARE(plain.columnTitle(1), QStringLiteral("SPMC"));

    TFormSetDisplayStyle dlg(grid, QStringLiteral("KC009"), QStringLiteral("[DJ]"));
    DataSet& rows = dlg.columns();
    for (int xh :
         {grid.columnIndex(QStringLiteral("GZJ")), grid.columnIndex(QStringLiteral("DJ"))}) {
      QVERIFY(rows.locate(QStringLiteral("XH"), xh));
      // A locked row refuses the change: setText answers false and the value stays T. DJ is locked
      // by the extra list passed to the dialog, GZJ without being in it.
      QVERIFY(!rows.setText(QStringLiteral("AllowDisplay"), QStringLiteral("F")));
      QCOMPARE(rows.asString(QStringLiteral("AllowDisplay")), QStringLiteral("T"));
    }
    QVERIFY(rows.locate(QStringLiteral("XH"), grid.columnIndex(QStringLiteral("XSMLL"))));
    QVERIFY(rows.setText(QStringLiteral("AllowDisplay"), QStringLiteral("F")));  // not locked
    dlg.show();
    dlg.reject();
    // The row for JJ still says T when closing applies the rows, so the cost rule has to win here
    // as well.
    QVERIFY(hidden("JJ"));  // closing does not bring a cost column back
    QVERIFY(hidden("DJ"));
    // These globals outlive the test and would hide columns in the next one.
    Pub_HideCost = false;
    Pub_QX_QT.clear();
  }

  void tooManyFrozenColumnsRefused() {
    Pub_DLMC = QStringLiteral("admin");
    DataSet ds;
    openGoods(ds);
    DataGrid grid;
    grid.setDataSet(&ds);
    TFormSetDisplayStyle dlg(grid, QStringLiteral("TRY"), QString());
    DataSet& rows = dlg.columns();
    // Hides columns 2 to 7 and leaves 0 and 1 visible. Freezing 2 then needs at least 3 visible
    // columns and is refused; freezing 1 needs 2 and passes.
    for (rows.first(); !rows.eof(); rows.next())
      if (rows.asInteger(QStringLiteral("XH")) >= 2)
        rows.setText(QStringLiteral("AllowDisplay"), QStringLiteral("F"));
    rows.first();
    dlg.frozenEdit()->setText(QStringLiteral("2"));
    emit dlg.frozenEdit()->editingFinished();
    // The dialog must be visible first, or isVisible could not tell a refused close from an
    // accepted one.
    dlg.show();
    shown.clear();
    dlg.reject();
    QCOMPARE(shown, QStringList{QStringLiteral("显示列不能少于3！")});
    QVERIFY(dlg.isVisible());
    dlg.frozenEdit()->setText(QStringLiteral("1"));
    emit dlg.frozenEdit()->editingFinished();
    dlg.reject();
    QVERIFY(!dlg.isVisible());
    QCOMPARE(grid.frozenColumns(), 1);
    // Nothing was saved.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from GG_TB_GS where BBName='TRY'")).toInt(),
             0);
  }

  // An account set without the layout tables: the set-up says why and opens nothing.
  void setupReportsMissingLayoutTables() {
    // A second database file, so the shared one keeps its layout tables.
    Database bare;
    bare.openSqlite(dir.filePath(QStringLiteral("bare.mdb")), true);
    bare.exec(QStringLiteral("create table T (A varchar(5))"));
    DataSet ds(&bare);
    ds.open(QStringLiteral("select A from T"));
    DataGrid grid;
    grid.setDataSet(&ds);
    shown.clear();
    // The call has to return by itself with one message; a modal dialog here would wait for input
    // that the test does not give.
    ShowColumnSetup(grid, QStringLiteral("KC009"), QString());
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first().contains(QStringLiteral("GG_TB_GS")));
  }
};

QTEST_MAIN(GridLayoutTest)
#include "grid_layout_qtest.moc"
