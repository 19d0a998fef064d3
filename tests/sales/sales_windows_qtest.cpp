// The sales-out and sales-return windows in the main window on the shipped account set:
// the menu opens them, a scanned barcode adds a line, hot key 501 audits, and buttons whose
// windows are not installed stay disabled.
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>

#include "core/MainForm.h"
#include "core/app/WindowFactories.h"
#include "core/app/WindowSlots.h"
#include "core/ui/DataGrid.h"
#include "core/ui/HotKeys.h"
#include "core/ui/WindowServices.h"
#include "sales/RegisterSales.h"
#include "sales/XS_THDForm.h"
#include "sales/XS_XSDForm.h"
#include "tests/core/mainwin_fixture.h"

using namespace jxc;
using namespace jxc::test;

class SalesWindowsTest : public QObject {
  Q_OBJECT

  // The first editable column after column in visual order, -1 when none.
  static int nextEditable(DataGrid* g, int column) {
    QHeaderView* h = g->view()->horizontalHeader();
    for (int vi = h->visualIndex(column) + 1; vi < h->count(); ++vi) {
      const int l = h->logicalIndex(vi);
      if (!g->view()->isColumnHidden(l) && g->isColumnEditable(l)) return l;
    }
    return -1;
  }

  // Records Qt's warnings while it lives; the previous handler comes back at its end, also
  // when a check fails on the way.
  struct WarningWatch {
    static QStringList& seen() {
      static QStringList warnings;
      return warnings;
    }
    QtMessageHandler previous;
    WarningWatch() {
      seen().clear();
      previous =
          qInstallMessageHandler([](QtMsgType t, const QMessageLogContext&, const QString& m) {
            if (t == QtWarningMsg) seen() << m;
          });
    }
    ~WarningWatch() { qInstallMessageHandler(previous); }
  };

  // Opens the code cell's editor on Row as a user's typing does and returns it.
  static QLineEdit* editCodeCell(DataGrid* g, int row) {
    QTableView* v = g->view();
    g->setCurrentCell(row, g->columnIndex("SPBM"));
    v->edit(v->currentIndex());
    QLineEdit* editor = nullptr;  // the last visible one: the cell's own editor
    for (QLineEdit* e : g->findChildren<QLineEdit*>())
      if (e->isVisible()) editor = e;
    return editor;
  }

 private slots:
  void init() {
    QVERIFY(fx.setUp());
    RegisterSalesWindows();
    Pub_JSFS = QStringLiteral("1");
    DM().MainConnection.exec(
        "insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ) values ('01','01010001','',10,32,3.2)");
  }
  void cleanup() {
    WindowSlots() = WindowSlotTable{};
    for (const char* item : {"XS_XSD", "XS_THD"}) UnregisterWindowFactory(item);
    Pub_JSFS.clear();
    fx.tearDown();
  }

  void menuOpensBothWindows() {
    TFormMain w;
    QVERIFY(w.menuAction("XS_XSD")->isEnabled());
    QVERIFY(w.RunMenuItem("XS_XSD"));
    auto* xsd = qobject_cast<TFormXS_XSD*>(OpenedWorkingWindow("XS_XSD"));
    QVERIFY(xsd);
    QCOMPARE(xsd->objectName(), QStringLiteral("FormXS_XSD"));
    QCOMPARE(xsd->windowTitle(), QStringLiteral("销售出库单"));
    QVERIFY(w.RunMenuItem("XS_THD"));
    auto* thd = qobject_cast<TFormXS_THD*>(OpenedWorkingWindow("XS_THD"));
    QVERIFY(thd);
    QVERIFY(thd->DBEdit_XF && !thd->DBEdit_SK && !thd->tbCL);
    QCOMPARE(w.Pc->tabBar()->count(), 3);
  }

  void scanAddsALineAndHotKey501Audits() {
    TFormMain w;
    QVERIFY(w.RunMenuItem("XS_XSD"));
    auto* f = qobject_cast<TFormXS_XSD*>(OpenedWorkingWindow("XS_XSD"));
    QVERIFY(f);
    QVERIFY(!f->Edit_Codebar->isEnabled());  // no document yet
    f->tbADD->click();
    QVERIFY(f->document().isOpen());
    QVERIFY(f->Edit_Codebar->isEnabled());
    f->Edit_Codebar->setFocus();
    QTest::keyClicks(f->Edit_Codebar, QStringLiteral("6901234567892"));
    QTest::keyClick(f->Edit_Codebar, Qt::Key_Return);
    QCOMPARE(f->document().lines.recordCount(), 1);
    QCOMPARE(f->document().lines.asString("SPMC"), QStringLiteral("原味薯片"));
    QVERIFY(f->Edit_Codebar->text().isEmpty());
    QCOMPARE(f->lbZJE->text(), QStringLiteral("5.50"));
    QVERIFY(f->btOK->isEnabled());
    QVERIFY(!f->btNotOK->isEnabled());

    f->runCommand(hk::Audit);
    QVERIFY2(fx.messages.contains(QStringLiteral("审核通过成功！")),
             qPrintable(fx.messages.join('|')));
    const QString id = f->Edit_ID->text();
    QCOMPARE(DM().MainConnection.scalar("select SH from XSD_ZB where ID=?", {id}).toString(),
             QStringLiteral("T"));
    QCOMPARE(
        DM().MainConnection.scalar("select KCSL from KC_KCDTB where SPBM='01010001'").toDouble(),
        9.0);
    QVERIFY(!f->btOK->isEnabled());
    QVERIFY(f->btNotOK->isEnabled());
    QVERIFY(!f->Edit_Codebar->isEnabled());
  }

  void aCodeTypedOnTheThirdLineStaysThereAndGoesOn() {
    DM().MainConnection.exec(
        "insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ) values ('01','01010002','',10,48,4.8)");
    WarningWatch watch;
    TFormMain w;
    w.show();
    QVERIFY(w.RunMenuItem("XS_XSD"));
    auto* f = qobject_cast<TFormXS_XSD*>(OpenedWorkingWindow("XS_XSD"));
    QVERIFY(f);
    f->tbADD->click();
    for (const char* code : {"6901234567892", "6901234567908"}) {
      f->Edit_Codebar->setFocus();
      QTest::keyClicks(f->Edit_Codebar, QString::fromLatin1(code));
      QTest::keyClick(f->Edit_Codebar, Qt::Key_Return);
    }
    DataSet& lines = f->document().lines;
    QCOMPARE(lines.recordCount(), 2);
    lines.append();
    QCOMPARE(lines.currentRow(), 2);
    DataGrid* g = f->DBGridEh1;
    QTableView* v = g->view();
    v->setFocus();
    QLineEdit* editor = editCodeCell(g, 2);
    QVERIFY(editor);
    QTest::keyClicks(editor, "01010001");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(20);
    QCOMPARE(lines.recordCount(), 3);
    QCOMPARE(lines.currentRow(), 2);
    QCOMPARE(lines.asString("SPBM"), QStringLiteral("01010001"));
    QCOMPARE(g->currentRow(), 2);
    QCOMPARE(g->currentColumn(), nextEditable(g, g->columnIndex("SPBM")));
    QVERIFY(g->isAncestorOf(QApplication::focusWidget()));
    // Tab from the code cell of a new fourth line: the same line, the next cell, the grid.
    lines.append();
    editor = editCodeCell(g, 3);
    QVERIFY(editor);
    QTest::keyClicks(editor, "01010002");
    QTest::keyClick(editor, Qt::Key_Tab);
    QTest::qWait(20);
    QCOMPARE(lines.recordCount(), 4);
    QCOMPARE(lines.currentRow(), 3);
    QCOMPARE(lines.asString("SPBM"), QStringLiteral("01010002"));
    QCOMPARE(g->currentRow(), 3);
    QVERIFY(g->currentColumn() > g->columnIndex("SPBM"));
    QVERIFY(g->isAncestorOf(QApplication::focusWidget()));
    const QStringList& warnings = WarningWatch::seen();
    QVERIFY2(warnings.filter("closeEditor").isEmpty(), qPrintable(warnings.join('|')));
  }

  // As the user does it: a click on the first line's code cell (drawn by the frozen
  // overlay), the code typed into the grid, Enter. The cursor goes on along the line in the
  // main view and keeps the focus in the grid; Enter and Tab go on from there.
  void aCodeTypedOnTheFirstLineGoesOnAlongTheLine() {
    WarningWatch watch;
    TFormMain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(w.RunMenuItem("XS_XSD"));
    auto* f = qobject_cast<TFormXS_XSD*>(OpenedWorkingWindow("XS_XSD"));
    QVERIFY(f);
    f->tbADD->click();
    DataSet& lines = f->document().lines;
    QCOMPARE(lines.recordCount(), 1);
    DataGrid* g = f->DBGridEh1;
    QTableView* v = g->view();
    const int code = g->columnIndex("SPBM");
    if (g->frozenColumns() <= code) g->setFrozenColumns(code + 1);  // a stored layout's columns
    QTableView* overlay = nullptr;
    for (QTableView* t : g->findChildren<QTableView*>())
      if (t != v && t->isVisible()) overlay = t;
    QVERIFY(overlay);
    QVERIFY(!overlay->isColumnHidden(code));  // the code column is a frozen one
    QTest::mouseClick(overlay->viewport(), Qt::LeftButton, {},
                      overlay->visualRect(v->model()->index(0, code)).center());
    QCOMPARE(g->currentColumn(), code);
    const auto type = [](const QString& text, Qt::Key key) {
      for (QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
      QTest::keyClick(QApplication::focusWidget(), key);
      QTest::qWait(20);
    };
    // A code of no goods is refused with its message and the cursor stays on the code.
    type(QStringLiteral("99999999"), Qt::Key_Return);
    QVERIFY2(fx.messages.contains(QStringLiteral("无符合条件的商品！")),
             qPrintable(fx.messages.join('|')));
    QVERIFY(lines.asString("SPBM").isEmpty());
    QCOMPARE(g->currentRow(), 0);
    QCOMPARE(g->currentColumn(), code);
    QVERIFY(g->isAncestorOf(QApplication::focusWidget()));
    type(QStringLiteral("01010001"), Qt::Key_Return);
    QCOMPARE(lines.asString("SPBM"), QStringLiteral("01010001"));
    QCOMPARE(g->currentRow(), 0);
    const int next = nextEditable(g, code);
    QVERIFY(next > code);
    QCOMPARE(g->currentColumn(), next);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(v));
    // Enter there goes on along the line, in the main view.
    const int after = nextEditable(g, next);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::qWait(20);
    QCOMPARE(g->currentRow(), 0);
    if (after >= 0) QCOMPARE(g->currentColumn(), after);
    QVERIFY(g->isAncestorOf(QApplication::focusWidget()));
    // Tab stays in the grid.
    const int before = g->currentColumn();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::qWait(20);
    QVERIFY(g->isAncestorOf(QApplication::focusWidget()));
    QVERIFY(g->currentColumn() != before || g->currentRow() != 0);
    const QStringList& warnings = WarningWatch::seen();
    QVERIFY2(warnings.filter("closeEditor").isEmpty(), qPrintable(warnings.join('|')));
  }

  // The toolbar takes no focus: its save first takes the amount still being typed, on the
  // sale (tendered) and on the return (paid back now).
  void toolbarSaveTakesTheAmountBeingTyped() {
    TFormMain w;
    const struct {
      const char* item;
      const char* table;
      const char* typed;
      const char* column;
      const char* stored;
    } cases[] = {{"XS_XSD", "XSD_ZB", "10", "ZL", "4.5"}, {"XS_THD", "XTD_ZB", "2", "XJS", "2"}};
    for (const auto& c : cases) {
      QVERIFY(w.RunMenuItem(c.item));
      auto* f = qobject_cast<SalesDocumentForm*>(OpenedWorkingWindow(c.item));
      QVERIFY2(f, c.item);
      f->tbADD->click();
      f->Edit_Codebar->setFocus();
      QTest::keyClicks(f->Edit_Codebar, QStringLiteral("6901234567892"));
      QTest::keyClick(f->Edit_Codebar, Qt::Key_Return);
      QCOMPARE(f->lbZJE->text(), QStringLiteral("5.50"));
      QLineEdit* box = f->DBEdit_SK ? f->DBEdit_SK : f->DBEdit_XF;
      box->setFocus();
      box->selectAll();
      QTest::keyClicks(box, QString::fromLatin1(c.typed));
      QVERIFY(box->isModified());  // its exit has not run
      f->tbSave->click();
      QCOMPARE(fx.messages.last(), QStringLiteral("保存成功！"));
      const QString id = f->Edit_ID->text();
      Database other;
      other.openSqlite(fx.demoFile());
      QCOMPARE(other
                   .scalar(QStringLiteral("select %1 from %2 where ID=?")
                               .arg(QLatin1String(c.column), QLatin1String(c.table)),
                           {id})
                   .toString(),
               QString::fromLatin1(c.stored));
    }
  }

  void exportWritesTheGridsColumnsUnderItsTitles() {
    TFormMain w;
    QVERIFY(w.RunMenuItem("XS_XSD"));
    auto* f = qobject_cast<TFormXS_XSD*>(OpenedWorkingWindow("XS_XSD"));
    QVERIFY(f);
    f->tbADD->click();
    f->Edit_Codebar->setFocus();
    QTest::keyClicks(f->Edit_Codebar, QStringLiteral("6901234567892"));
    QTest::keyClick(f->Edit_Codebar, Qt::Key_Return);
    const QString file = fx.root() + "lines.xlsx";
    QString filter;
    MainWinFixture::onNextDialog([&](QDialog* d) {
      auto* fd = qobject_cast<QFileDialog*>(d);
      if (!fd) return d->reject();
      filter = fd->nameFilters().join('|');
      fd->selectFile(file);
      d->accept();
    });
    f->tbDC->click();
    QCOMPARE(filter, QStringLiteral("Excel 文件 (*.xlsx)"));
    // The cells' texts of the sheet (written inline).
    QProcess unzip;
    unzip.start("unzip", {"-p", file, "xl/worksheets/sheet1.xml"});
    QVERIFY(unzip.waitForFinished(10000));
    const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
    QStringList cells;
    static const QRegularExpression text("<t[^>]*>([^<]*)</t>");
    for (auto it = text.globalMatch(xml); it.hasNext();) cells << it.next().captured(1);
    QVERIFY2(cells.size() > 3, qPrintable(xml.left(300)));
    // Row 1 is the title, row 2 the column labels, then the line's values.
    int line = cells.indexOf(QStringLiteral("原味薯片"));
    if (const int code = cells.indexOf(QStringLiteral("01010001")); code > 0 && code < line)
      line = code;
    QVERIFY(line > 1);
    const QStringList titles = cells.mid(1, line - 1);
    // Only the grid's titles: no field code and no internal column.
    QStringList shown;
    DataGrid* g = f->DBGridEh1;
    for (int c = 0; c < g->columnCount(); ++c)
      if (g->column(c).visible) shown << g->columnTitle(c).split('|');
    QVERIFY(titles.size() > 3);
    for (const QString& t : titles) QVERIFY2(shown.contains(t), qPrintable(t));
    for (const char* code : {"ID", "XH", "SPBM", "NB", "FLAG"})
      QVERIFY2(!titles.contains(QString::fromLatin1(code)), qPrintable(titles.join(',')));
  }

  void emptySlotsDisableTheirButtons() {
    // The sales module fills the consumption records and the split itself; emptied here to
    // see the rule.
    QVERIFY(WindowSlots().consumptionRecords && WindowSlots().counterSplit);
    WindowSlots().consumptionRecords = nullptr;
    WindowSlots().counterSplit = nullptr;
    TFormMain w;
    QVERIFY(w.RunMenuItem("XS_XSD"));
    auto* f = qobject_cast<TFormXS_XSD*>(OpenedWorkingWindow("XS_XSD"));
    f->tbADD->click();
    QTest::keyClicks(f->Edit_Codebar, QStringLiteral("6901234567892"));
    QTest::keyClick(f->Edit_Codebar, Qt::Key_Return);
    f->btOK->click();
    QVERIFY(f->document().isAudited());
    QVERIFY(!f->btJSLC->isEnabled());
    QVERIFY(!f->tbXF->isEnabled());
    QVERIFY(!f->tbCL->isEnabled());
    int histories = 0;
    WindowSlots().showSettlementHistory = [&](QWidget*, const QString& kind, DataSet&) {
      QCOMPARE(kind, QStringLiteral("XSD"));
      ++histories;
    };
    WindowSlots().consumptionRecords = [](QWidget*, const QString&) {};
    f->SetState();
    QVERIFY(f->btJSLC->isEnabled());
    QVERIFY(f->tbXF->isEnabled());
    f->btJSLC->click();
    QCOMPARE(histories, 1);
  }

  void closeAsksOnlyForUnsavedHeaderOrLines() {
    TFormMain w;
    QVERIFY(w.RunMenuItem("XS_XSD"));
    QPointer<TFormXS_XSD> f = qobject_cast<TFormXS_XSD*>(OpenedWorkingWindow("XS_XSD"));
    f->tbADD->click();
    QTest::keyClicks(f->Edit_Codebar, QStringLiteral("6901234567892"));
    QTest::keyClick(f->Edit_Codebar, Qt::Key_Return);
    fx.messages.clear();
    fx.answers = {MsgAnswer::No};
    QVERIFY(!f->close());
    QCOMPARE(fx.messages, QStringList{QStringLiteral("数据还没有保存，您确信要退出吗？")});
    f->tbSave->click();
    f->document().setPaymentMethod(QStringLiteral("2"), false);  // only the payment line changes
    fx.messages.clear();
    QVERIFY(f->close());
    QVERIFY(fx.messages.isEmpty());
    QTRY_VERIFY(!OpenedWorkingWindow("XS_XSD"));
  }

 private:
  MainWinFixture fx;
};

QTEST_MAIN(SalesWindowsTest)
#include "sales_windows_qtest.moc"
