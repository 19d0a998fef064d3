// The data grid on a real SQLite file: footer sums and count follow edits and filters,
// read-only (blue-title) columns refuse edits, Enter walks the editable cells, check
// boxes store 'T'/'F', decimal formats come from GG_TB_XS.
#include <QHeaderView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include "core/base/Messages.h"
#include "core/db/DataSet.h"
#include "core/db/Database.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridServices.h"

using namespace jxc;

class GridFooterTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  Database db;
  QStringList messages;

  void openLines(DataSet& ds) {
    ds.setDatabase(&db);
    ds.setSql(QStringLiteral("select XH,SPBM,SPMC,SL,DJ,JE,QY,RQ from XSD_MX order by XH"));
    ApplyDecimalFormats(ds);
    ds.open();
  }

  // Shows the lines with only the quantity and amount columns editable.
  static void showWithEditableQuantityAndAmount(DataGrid& grid, DataSet& ds) {
    grid.setDataSet(&ds);
    SetColumnsReadOnly(grid, QStringLiteral("SL,JE"), false, kEditableTitleColor);
    for (int i = 0; i < grid.columnCount(); ++i)
      grid.column(i).readOnly = !grid.column(i).isEditableTitle();
    grid.applyColumns();
    grid.show();
  }

 private slots:
  void initTestCase() {
    db.openSqlite(dir.filePath(QStringLiteral("grid.mdb")), true);
    db.exec(QStringLiteral("create table GG_TB_XS (XM varchar(50), XSW int, FW varchar(50))"));
    db.exec(QStringLiteral("insert into GG_TB_XS values ('数量',3,',SL,ZSL,KCSL,')"));
    db.exec(QStringLiteral("insert into GG_TB_XS values ('单价',2,',DJ,YJ,')"));
    db.exec(QStringLiteral("insert into GG_TB_XS values ('整数',0,',ZS,')"));
    db.exec(QStringLiteral(
        "create table XSD_MX (XH int primary key, SPBM varchar(20), SPMC varchar(40),"
        " SL numeric(18,3), DJ numeric(18,2), JE numeric(18,2), QY varchar(1), RQ varchar(10),"
        " ZS numeric(18,2))"));
    for (int i = 1; i <= 5; ++i)
      db.exec(QStringLiteral("insert into XSD_MX values (?,?,?,?,?,?,?,?,?)"),
              {i, QStringLiteral("SP%1").arg(i), QStringLiteral("商品%1").arg(i), i * 1.5, 2.0,
               i * 3.0, i % 2 ? QStringLiteral("T") : QStringLiteral("F"),
               QStringLiteral("2024-01-0%1").arg(i), 1.25});
    SetMessageHook([this](const MessageRecord& r) {
      messages << r.text;
      return MsgAnswer::Ok;
    });
  }

  void decimalFormats() {
    DataSet ds(&db);
    ds.setSql(QStringLiteral("select SL,DJ,JE,ZS from XSD_MX"));
    ApplyDecimalFormats(ds);  // before the first open, as the windows do
    ds.open();
    QCOMPARE(ds.field(QStringLiteral("SL")).displayFormat, QStringLiteral("0.000"));
    QCOMPARE(ds.field(QStringLiteral("SL")).scale, 3);
    QCOMPARE(ds.field(QStringLiteral("DJ")).displayFormat, QStringLiteral("0.00"));
    QCOMPARE(ds.field(QStringLiteral("JE")).displayFormat, QStringLiteral("0.00"));  // no row
    QCOMPARE(ds.field(QStringLiteral("ZS")).displayFormat, QStringLiteral("0."));    // XSW 0
    QCOMPARE(ds.displayText(QStringLiteral("ZS")), QStringLiteral("1"));
    QCOMPARE(ds.displayText(QStringLiteral("SL")), QStringLiteral("1.500"));
  }

  // Documents close their datasets ahead of the first open and may add calculated fields
  // first: the formats still reach the data fields of the first real open.
  void decimalFormatsWaitForTheFirstOpen() {
    for (bool withCalc : {false, true}) {
      DataSet ds(&db);
      ds.setSql(QStringLiteral("select SL,DJ from XSD_MX"));
      if (withCalc) {
        Field twice;
        twice.name = QStringLiteral("SL2");
        twice.kind = FieldKind::Number;
        ds.addCalcField(twice, [](const DataRow& r) { return r.value(QStringLiteral("SL")); });
      }
      ApplyDecimalFormats(ds);
      ds.close();
      ds.open();
      QCOMPARE(ds.field(QStringLiteral("SL")).displayFormat, QStringLiteral("0.000"));
      QCOMPARE(ds.displayText(QStringLiteral("SL")), QStringLiteral("1.500"));
      // Applied once: a format set afterwards survives the next open.
      ds.field(QStringLiteral("DJ")).displayFormat = QStringLiteral("0.0");
      ds.close();
      ds.open();
      QCOMPARE(ds.field(QStringLiteral("DJ")).displayFormat, QStringLiteral("0.0"));
    }
  }

  void footerFollowsEditsAndFilters() {
    DataSet ds;
    openLines(ds);
    DataGrid grid;
    grid.setDataSet(&ds);
    SetGridFooter(grid, QStringLiteral("SPBM"), QStringLiteral("SL,JE,SPMC"));
    const int cSpbm = grid.columnIndex(QStringLiteral("SPBM"));
    const int cSl = grid.columnIndex(QStringLiteral("SL"));
    const int cJe = grid.columnIndex(QStringLiteral("JE"));
    const int cMc = grid.columnIndex(QStringLiteral("SPMC"));
    QVERIFY(grid.footerVisible());
    QCOMPARE(grid.footerText(cSpbm), QStringLiteral("合计(记录:5)"));
    QCOMPARE(grid.footerText(cJe), QStringLiteral("45.00"));
    QCOMPARE(grid.footerText(cSl), QStringLiteral("22.500"));
    QCOMPARE(grid.footerText(cMc), QString());  // a text column named there gets nothing

    // An edit through the grid's model: the sum follows.
    QVERIFY(grid.model()->setData(grid.model()->index(0, cJe), QStringLiteral("10")));
    QCOMPARE(grid.footerText(cJe), QStringLiteral("52.00"));

    ds.setFilter([](const DataRow& r) { return r.asDouble(QStringLiteral("SL")) > 3; });
    QCOMPARE(grid.model()->rowCount(), 3);
    QCOMPARE(grid.footerText(cSpbm), QStringLiteral("合计(记录:3)"));
    QCOMPARE(grid.footerText(cJe), QStringLiteral("36.00"));
    ds.clearFilter();
    ds.append();
    ds.setValue(QStringLiteral("XH"), 6);
    ds.setValue(QStringLiteral("JE"), 1.5);
    ds.post();
    QCOMPARE(grid.footerText(cSpbm), QStringLiteral("合计(记录:6)"));
    QCOMPARE(grid.footerText(cJe), QStringLiteral("53.50"));
    ds.deleteRecord();
    QCOMPARE(grid.footerText(cJe), QStringLiteral("52.00"));
  }

  void readOnlyColumnsRefuseEdits() {
    DataSet ds;
    openLines(ds);
    DataGrid grid;
    grid.setDataSet(&ds);
    SetColumnsReadOnly(grid, QStringLiteral("SL,DJ,JE"), false, kEditableTitleColor);
    const int cDj = grid.columnIndex(QStringLiteral("DJ"));
    const int cSl = grid.columnIndex(QStringLiteral("SL"));
    // The substring rule: "J" would match inside "DJ,JE" too; here SPMC stays normal.
    QVERIFY(!grid.column(grid.columnIndex(QStringLiteral("SPMC"))).isEditableTitle());
    QVERIFY(grid.column(cDj).isEditableTitle());
    QVERIFY(grid.model()->flags(grid.model()->index(0, cDj)) & Qt::ItemIsEditable);

    SetBlueColumnsReadOnly(grid, true);  // audited
    QVERIFY(!(grid.model()->flags(grid.model()->index(0, cDj)) & Qt::ItemIsEditable));
    QVERIFY(!grid.model()->setData(grid.model()->index(0, cDj), QStringLiteral("9")));
    QCOMPARE(ds.value(QStringLiteral("DJ")).toDouble(), 2.0);
    // Typing into the locked cell opens no editor and changes nothing.
    grid.show();
    grid.setCurrentCell(0, cDj);
    QTest::keyClicks(grid.view(), QStringLiteral("7"));
    QVERIFY(!grid.isEditing());
    QCOMPARE(ds.value(QStringLiteral("DJ")).toDouble(), 2.0);

    SetBlueColumnsReadOnly(grid, false);
    // A column locked for other reasons loses the blue title and stays locked.
    SetColumnsReadOnly(grid, QStringLiteral("DJ"), true, QColor());
    SetBlueColumnsReadOnly(grid, false);
    QVERIFY(!(grid.model()->flags(grid.model()->index(0, cDj)) & Qt::ItemIsEditable));
    QVERIFY(grid.model()->flags(grid.model()->index(0, cSl)) & Qt::ItemIsEditable);

    // Bad input: a clear message, the value kept.
    messages.clear();
    QVERIFY(!grid.model()->setData(grid.model()->index(0, cSl), QStringLiteral("abc")));
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].contains(QStringLiteral("abc")));
    QCOMPARE(ds.value(QStringLiteral("SL")).toDouble(), 1.5);
  }

  // A field whose typed text its owner writes itself (the hook takes it and answers false)
  // is taken when the row changed: Enter goes on. Left as it was, the text was refused.
  void enterGoesOnAfterATextTheOwnerTakes() {
    DataSet ds;
    openLines(ds);
    bool take = true;
    ds.setOnSetText(QStringLiteral("SL"), [&take](DataSet& d, const QString&, QString& text) {
      if (take) d.setValue(QStringLiteral("SL"), text.toDouble() * 2);
      return false;
    });
    DataGrid grid;
    showWithEditableQuantityAndAmount(grid, ds);
    const int cSl = grid.columnIndex(QStringLiteral("SL"));
    const int cJe = grid.columnIndex(QStringLiteral("JE"));
    for (const bool taken : {true, false}) {
      take = taken;
      grid.setCurrentCell(0, cSl);
      grid.view()->setFocus();
      QTest::keyClicks(grid.view(), taken ? QStringLiteral("4") : QStringLiteral("7"));
      QLineEdit* editor = nullptr;  // the open one, not one released before and not yet gone
      for (QLineEdit* e : grid.view()->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) editor = e;
      QVERIFY(editor);
      QTest::keyClick(editor, Qt::Key_Return);
      QCOMPARE(ds.value(QStringLiteral("SL")).toDouble(), 8.0);
      QCOMPARE(grid.currentColumn(), taken ? cJe : cSl);
      QCOMPARE(grid.currentRow(), 0);
    }
  }

  void enterWalksEditableCells() {
    DataSet ds;
    openLines(ds);
    DataGrid grid;
    showWithEditableQuantityAndAmount(grid, ds);
    const int cSl = grid.columnIndex(QStringLiteral("SL"));
    const int cJe = grid.columnIndex(QStringLiteral("JE"));
    grid.setCurrentCell(0, 0);
    grid.view()->setFocus();
    QTest::keyClick(grid.view(), Qt::Key_Return);
    QCOMPARE(grid.currentColumn(), cSl);
    // Typing edits, Enter commits and moves on.
    QTest::keyClicks(grid.view(), QStringLiteral("4"));
    QVERIFY(grid.isEditing());
    QLineEdit* editor = grid.view()->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(ds.value(QStringLiteral("SL")).toDouble(), 4.0);
    QCOMPARE(grid.currentColumn(), cJe);
    QTest::keyClick(grid.view(), Qt::Key_Return);
    QCOMPARE(grid.currentRow(), 1);
    QCOMPARE(grid.currentColumn(), cSl);
    QCOMPARE(ds.recNo(), 2);
    // At the very last editable cell Enter stays and says so.
    QSignalSpy past(&grid, &DataGrid::enterPastEnd);
    grid.setCurrentCell(4, cJe);
    QTest::keyClick(grid.view(), Qt::Key_Return);
    QCOMPARE(past.count(), 1);
    QCOMPARE(grid.currentRow(), 4);
  }

  void frozenEditableColumnEditsInSight() {
    DataSet ds;
    openLines(ds);
    DataGrid grid;
    grid.setDataSet(&ds);
    const int cCode = grid.columnIndex(QStringLiteral("SPBM"));
    for (int i = 0; i < grid.columnCount(); ++i) grid.column(i).readOnly = i != cCode;
    grid.applyColumns();
    grid.setFrozenColumns(cCode + 1);
    grid.resize(300, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setCurrentCell(0, cCode);
    grid.view()->setFocus();
    QTest::keyClicks(grid.view(), QStringLiteral("X"));
    QVERIFY(grid.isEditing());
    // The editor is not under the overlay: it is the overlay's own child, shown on top.
    QLineEdit* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    QVERIFY(!grid.view()->viewport()->isAncestorOf(editor));
    QVERIFY(editor->isVisible());
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(!grid.isEditing());
    QCOMPARE(ds.valueAt(0, ds.fieldIndex(QStringLiteral("SPBM"))).toString(), QStringLiteral("X"));
    QCOMPARE(grid.currentRow(), 1);  // Enter went on to the next editable cell
    QCOMPARE(QApplication::focusWidget(), grid.view());
  }

  // Enter in a cell editor commits once and moves exactly one editable cell, whichever
  // view (the main one or the frozen overlay) owns the editor, and says nothing about
  // editors of the other view.
  void enterInAnEditorMovesOneCell() {
    DataSet ds;
    openLines(ds);
    DataGrid grid;
    grid.setDataSet(&ds);
    const QStringList editable{"SPBM", "SPMC", "SL", "DJ", "JE"};
    for (int i = 0; i < grid.columnCount(); ++i)
      grid.column(i).readOnly = !editable.contains(grid.column(i).field);
    grid.applyColumns();
    grid.setFrozenColumns(grid.columnIndex(QStringLiteral("SPMC")) + 1);
    grid.resize(500, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    static QStringList warnings;
    warnings.clear();
    struct Catch {
      QtMessageHandler old = qInstallMessageHandler(
          [](QtMsgType, const QMessageLogContext&, const QString& m) { warnings << m; });
      ~Catch() { qInstallMessageHandler(old); }
    } catchWarnings;
    const struct Step {
      const char* from;
      const char* to;
    } steps[] = {{"SPBM", "SPMC"}, {"SPMC", "SL"}, {"SL", "DJ"}, {"DJ", "JE"}};
    for (const Step& st : steps) {
      const QString from = QString::fromLatin1(st.from);
      grid.setCurrentCell(0, grid.columnIndex(from));
      grid.view()->setFocus();
      QTest::keyClicks(grid.view(), QStringLiteral("7"));
      QVERIFY2(grid.isEditing(), st.from);
      auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      QVERIFY2(editor, st.from);
      QTest::keyClick(editor, Qt::Key_Return);
      QCoreApplication::processEvents();
      QVERIFY2(!grid.isEditing(), st.from);
      QCOMPARE(ds.valueAt(0, ds.fieldIndex(from)).toString(), QStringLiteral("7"));
      QCOMPARE(grid.currentRow(), 0);
      QCOMPARE(grid.column(grid.currentColumn()).field, QString::fromLatin1(st.to));
    }
    QVERIFY2(warnings.filter(QStringLiteral("does not belong")).isEmpty(),
             qPrintable(warnings.join('\n')));
  }

  void checkBoxesAndTwoLevelTitles() {
    DataSet ds;
    openLines(ds);
    DataGrid grid;
    grid.setDataSet(&ds);
    const int cQy = grid.columnIndex(QStringLiteral("QY"));
    grid.column(cQy).editor = ColumnEditor::CheckBox;
    grid.column(cQy).title = QStringLiteral("状态|启用");
    GridColumn off = grid.column(cQy);  // the second box on the same field
    off.title = QStringLiteral("状态|停用");
    off.checkedValue = QStringLiteral("F");
    off.uncheckedValue = QStringLiteral("T");
    grid.columns().insert(cQy + 1, off);
    grid.setColumns(grid.columns());
    QAbstractItemModel* m = grid.model();
    QCOMPARE(m->data(m->index(0, cQy), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(m->data(m->index(0, cQy + 1), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(m->setData(m->index(0, cQy + 1), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(ds.value(QStringLiteral("QY")).toString(), QStringLiteral("F"));
    QCOMPARE(m->data(m->index(0, cQy), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // Space toggles the current check box: no mouse needed.
    grid.show();
    grid.setCurrentCell(0, cQy);
    grid.view()->setFocus();
    QTest::keyClick(grid.view(), Qt::Key_Space);
    QCOMPARE(ds.value(QStringLiteral("QY")).toString(), QStringLiteral("T"));
    QVERIFY(grid.header()->height() >= 2 * grid.fontMetrics().height());
  }

  void sortByTitleClicks() {
    DataSet ds;
    openLines(ds);
    DataGrid grid;
    grid.setDataSet(&ds);
    const int cJe = grid.columnIndex(QStringLiteral("JE"));
    SortByColumn(&ds, &grid, cJe);
    QCOMPARE(grid.column(cJe).sortMarker, SortMarker::Ascending);
    QCOMPARE(ds.valueAt(0, ds.fieldIndex(QStringLiteral("XH"))).toInt(), 1);
    SortByColumn(&ds, &grid, cJe);
    QCOMPARE(grid.column(cJe).sortMarker, SortMarker::Descending);
    QCOMPARE(ds.valueAt(0, ds.fieldIndex(QStringLiteral("XH"))).toInt(), 5);
    SortByColumn(&ds, &grid, cJe);
    QCOMPARE(grid.column(cJe).sortMarker, SortMarker::Ascending);
    QCOMPARE(ds.valueAt(0, ds.fieldIndex(QStringLiteral("XH"))).toInt(), 1);
  }

  void demoPicture() {
    // A look at the grid as a user sees it (saved beside the test for a human check).
    DataSet ds;
    openLines(ds);
    ds.field(QStringLiteral("SPBM")).label = QStringLiteral("商品编码");
    ds.field(QStringLiteral("SPMC")).label = QStringLiteral("商品|名称");
    ds.field(QStringLiteral("RQ")).label = QStringLiteral("商品|日期");
    ds.field(QStringLiteral("SL")).label = QStringLiteral("数量");
    ds.field(QStringLiteral("DJ")).label = QStringLiteral("单价");
    ds.field(QStringLiteral("JE")).label = QStringLiteral("金额");
    ds.field(QStringLiteral("QY")).label = QStringLiteral("启用");
    ds.field(QStringLiteral("XH")).label = QStringLiteral("序号");
    DataGrid grid;
    grid.setDataSet(&ds);
    grid.column(grid.columnIndex(QStringLiteral("QY"))).editor = ColumnEditor::CheckBox;
    SetColumnsReadOnly(grid, QStringLiteral("SL,DJ"), false, kEditableTitleColor);
    SetGridFooter(grid, QStringLiteral("SPBM"), QStringLiteral("SL,JE"));
    grid.setGreyRows([](const DataRow& r) { return r.asString(QStringLiteral("QY")) == "F"; });
    grid.column(grid.columnIndex(QStringLiteral("SPMC"))).width = 90;
    grid.applyColumns();
    grid.setFrozenColumns(2);
    grid.resize(760, 220);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setCurrentCell(1, grid.columnIndex(QStringLiteral("SL")));
    const QString out = QDir::temp().filePath(QStringLiteral("jxc_grid_demo.png"));
    QVERIFY(grid.grab().save(out));
  }
};

QTEST_MAIN(GridFooterTest)
#include "grid_footer_qtest.moc"
