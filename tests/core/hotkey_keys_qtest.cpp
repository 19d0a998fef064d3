// Hot keys on a real SQLite file: the scope rule, a stored chord triggering its command
// with its key swallowed, Enter-as-Tab skipping grids and controls tagged 8, the key table,
// and the hot-key editor writing GG_KEY_HOT, printing and exporting its rows.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include "core/CoreWindows.h"
#include "core/HotKeyDefForm.h"
#include "core/ReportPreviewForm.h"
#include "core/app/DMForm.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/DataSet.h"
#include "core/db/Database.h"
#include "core/print/ExcelExport.h"
#include "core/ui/DataGrid.h"
#include "core/ui/HotKeys.h"
#include "core/ui/KeyMap.h"
#include "core/ui/WindowServices.h"

using namespace jxc;

// Runs the hot-key code and its editor against one temporary SQLite file, which initTestCase fills
// once and the later slots share. A HotKeyFilter turns key events into commands by way of an open
// DataSet; the editor changes the same table, and the DataSet finds the new chord once it is
// reopened. Qt Test runs the slots in declaration order, and that matters here: scopesAndMatching
// expects row 402 on F2, while editorWritesKeys moves it to Shift+F6 for good. Message boxes are
// answered by a hook that records their texts.
class HotKeyTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  Database db;
  // Texts of the message boxes since the last clear(); a test clears it just before the step whose
  // messages it checks.
  QStringList asked;
  // The hook's reply to a box that has more than an Ok button. The value carries over from one
  // test to the next, so a test that depends on it sets it first.
  MsgAnswer answer = MsgAnswer::No;

 private slots:
  void initTestCase() {
    InstallCoreWindows();  // the quick print previews through the installed window
    db.openSqlite(dir.filePath(QStringLiteral("keys.mdb")), true);
    db.exec(QStringLiteral(
        "create table GG_KEY_HOT (XH int primary key, ITEM varchar(50), CTRL varchar(1),"
        " ALT varchar(1), SHIFT varchar(1), MOD_VALUE int, KEY_VALUE int, KEY_LIST varchar(50),"
        " RANGE varchar(255))"));
    db.exec(QStringLiteral(
        "create table GG_KEY_LIST (XH int primary key, KEY_VALUE int, KEY_NAME varchar(20))"));
    db.exec(
        QStringLiteral("create table GG_PZ (ID int primary key, ShortName varchar(10),"
                       " FullName varchar(50), Attribute varchar(10))"));
    // Each row is there for a case: 501 and 403 share Ctrl+F5 within XSD, 502 has a null key, and
    // 601 belongs to XSD_POS, whose name starts with XSD. The comma after each name in RANGE keeps
    // those two apart, since "XSD_POS," does not contain "XSD,".
    const QVariantList rows[] = {
        {501, "审核", "T", "F", "F", 2, 0x74, "Ctrl+F5", "XSD,XTD,"},
        {601, "提交", "F", "F", "F", 0, 0x74, "F5", "XSD_POS,"},
        {502, "反审核", "F", "F", "F", 0, QVariant(), "", "XSD,"},
        {402, "选择商品", "F", "F", "F", 0, 0x71, "F2", "XSD,RKD,"},
        {403, "重复热键", "T", "F", "F", 2, 0x74, "Ctrl+F5", "XSD,"},
    };
    for (const QVariantList& r : rows)
      db.exec(QStringLiteral("insert into GG_KEY_HOT values (?,?,?,?,?,?,?,?,?)"), r);
    // The key names the editor builds its chord texts from: 0x75 has to be here for
    // editorWritesKeys to get Shift+F6.
    const QVariantList names[] = {{1, 0x71, "F2"}, {2, 0x74, "F5"}, {3, 0x75, "F6"}, {4, 'L', "L"}};
    for (const QVariantList& r : names)
      db.exec(QStringLiteral("insert into GG_KEY_LIST values (?,?,?)"), r);
    db.exec(QStringLiteral("insert into GG_PZ values (11,'XSD','销售出库单','')"));
    db.exec(QStringLiteral("insert into GG_PZ values (12,'CLD','拆零单','')"));
    // The refusal of a missing right reads its caption through the data module.
    db.exec(QStringLiteral(
        "create table GG_QX (BM varchar(2), MC varchar(30), XZ varchar(1), ZJF varchar(30))"));
    // MC is the caption quoted in the refusal that editorWritesKeys expects, and ZJF is the name
    // it later puts into Pub_QX_QT.
    db.exec(QStringLiteral("insert into GG_QX values ('01','定义热键','F','SetupHotKey')"));
    // A second connection to the same file, opened after the tables are filled, so the data module
    // sees the GG_QX row above.
    DM().MainConnection.openSqlite(dir.filePath(QStringLiteral("keys.mdb")));
    // A box with just Ok gets Ok whatever the test has set; any other box gets the current value
    // of answer.
    SetMessageHook([this](const MessageRecord& r) {
      asked << r.text;
      return r.buttons == MsgButtons::Ok ? MsgAnswer::Ok : answer;
    });
  }

  void keyTable_data() {
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<int>("mods");
    QTest::addColumn<int>("vk");
    QTest::newRow("F5") << int(Qt::Key_F5) << 0 << 0x74;
    QTest::newRow("A") << int(Qt::Key_A) << int(Qt::ShiftModifier) << 0x41;
    QTest::newRow("digit") << int(Qt::Key_1) << 0 << 0x31;
    // The keypad modifier alone separates this row from the one above: the same Qt key gives 0x61
    // with it and 0x31 without.
    QTest::newRow("keypad digit") << int(Qt::Key_1) << int(Qt::KeypadModifier) << 0x61;
    // With Shift held Qt reports the character typed, not the key, so the exclamation mark has to
    // lead back to the code of the 1 key.
    QTest::newRow("shifted 1") << int(Qt::Key_Exclam) << int(Qt::ShiftModifier) << 0x31;
    QTest::newRow("keypad plus") << int(Qt::Key_Plus) << int(Qt::KeypadModifier) << 0x6B;
    QTest::newRow("plus key") << int(Qt::Key_Plus) << int(Qt::ShiftModifier) << 0xBB;
    QTest::newRow("enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 0x0D;
    QTest::newRow("delete") << int(Qt::Key_Delete) << 0 << 0x2E;
    // Qt reports Shift+Tab as a key of its own; it shares the code 0x09 with Tab.
    QTest::newRow("backtab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << 0x09;
  }
  void keyTable() {
    QFETCH(int, qtKey);
    QFETCH(int, mods);
    QFETCH(int, vk);
    QCOMPARE(VkFromQtKey(qtKey, Qt::KeyboardModifiers(mods)), vk);
    Qt::KeyboardModifiers back;
    const int k = QtKeyFromVk(vk, &back);
    // The codes are compared, not the Qt keys, because several Qt keys share a code: Key_Exclam
    // and Key_1 both give 0x31. The modifiers in back are passed on too, as a keypad key cannot be
    // told from its main-block twin without them.
    QCOMPARE(VkFromQtKey(k, back), vk);  // the table maps both ways
  }

  void chordTexts() {
    // The modifier mask is Alt 1, Ctrl 2 and Shift 4, so Ctrl+Alt is 3 and 7 is all three. The
    // text names them in the order Ctrl, Alt, Shift, which is not the order of the bits.
    QCOMPARE(ChordText(kModCtrl | kModAlt, QStringLiteral("L")), QStringLiteral("Ctrl+Alt+L"));
    QCOMPARE(ChordText(7, QStringLiteral("F5")), QStringLiteral("Ctrl+Alt+Shift+F5"));
    // Modifiers without a key name give an empty text, not a dangling "Ctrl+".
    QCOMPARE(ChordText(kModCtrl, QString()), QString());
    QCOMPARE(ParseKeyChord(QStringLiteral("Ctrl+Alt+L")), (KeyChord{3, 'L'}));
    QCOMPARE(ParseKeyChord(QStringLiteral("shift+f5")), (KeyChord{4, 0x74}));
    // The last plus sign is part of the key name "Num +", so a parser that splits at each plus
    // would lose this key.
    QCOMPARE(ParseKeyChord(QStringLiteral("Ctrl+Num +")), (KeyChord{2, 0x6B}));
    QVERIFY(!ParseKeyChord(QStringLiteral("Ctrl+")).isValid());
    QVERIFY(!ParseKeyChord(QStringLiteral("Hyper+Q")).isValid());
  }

  void scopesAndMatching() {
    DataSet q(&db);
    LoadHotKeys(QStringLiteral("XSD"), q);
    // Rows 501 and 403 both match Ctrl+F5 here; the answer must be the same one each time.
    QCOMPARE(FindHotKey(0x74, kModCtrl, q), 501);  // the first row in chord order wins
    QCOMPARE(FindHotKey(0x74, 0, q), 0);           // F5 alone belongs to XSD_POS only
    QCOMPARE(FindHotKey(0x71, 0, q), 402);
    QCOMPARE(FindHotKey(0x12, kModAlt, q), 0);  // Alt alone never matches
    QCOMPARE(FindHotKey(0, 0, q), 0);           // a row without a key is inactive
    LoadHotKeys(QStringLiteral("XSD_POS"), q);
    QCOMPARE(FindHotKey(0x74, 0, q), 601);
    QCOMPARE(FindHotKey(0x74, kModCtrl, q), 0);
    LoadHotKeys(QStringLiteral("SPTM"), q);  // a scope without rows: no hot keys
    QCOMPARE(q.recordCount(), 0);
  }

  void chordTriggersAndEnterAsTab() {
    DataSet q(&db);
    LoadHotKeys(QStringLiteral("XSD"), q);
    QWidget w;
    auto* e1 = new QLineEdit(&w);
    auto* code = new QLineEdit(&w);
    // Tag 8 marks a control that handles Enter itself, so the filter must not turn it into a Tab.
    SetControlTag(code, 8);
    auto* e3 = new QLineEdit(&w);
    auto* grid = new QTableView(&w);
    auto* e4 = new QLineEdit(&w);
    auto* lay = new QVBoxLayout(&w);
    // The controls were created in this same order, which is also Qt's default tab order; the
    // focus checks below follow it.
    for (QWidget* c : std::initializer_list<QWidget*>{e1, code, e3, grid, e4}) lay->addWidget(c);
    QList<int> run;
    new HotKeyFilter(&w, &q, [&](int cmd) { run << cmd; });
    w.show();
    QApplication::setActiveWindow(&w);
    // Focus widgets are reported for the active window, so the checks below would fail if the keys
    // were sent earlier.
    QVERIFY(QTest::qWaitForWindowActive(&w));

    e1->setFocus();
    QTest::keyClick(e1, Qt::Key_F5, Qt::ControlModifier);
    QCOMPARE(run, QList<int>{501});
    // Pub_HotKeyCmd holds the command of the latest key press: 501 after the chord, and back to 0
    // after the plain X below.
    QCOMPARE(Pub_HotKeyCmd, 501);
    QTest::keyClick(e1, Qt::Key_X);
    QCOMPARE(Pub_HotKeyCmd, 0);
    QCOMPARE(e1->text(), QStringLiteral("x"));  // the hot key typed nothing
    QTest::keyClick(e1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), code);
    QTest::keyClick(code, Qt::Key_Return);  // tag 8 keeps Enter
    QCOMPARE(QApplication::focusWidget(), code);
    e3->setFocus();
    QTest::keyClick(e3, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(QApplication::focusWidget(), grid);
    QTest::keyClick(grid, Qt::Key_Return);  // grids keep Enter for their cells
    QCOMPARE(QApplication::focusWidget(), grid);
    // Shift+Tab replayed is a direct step back.
    e4->setFocus();
    // 0x10 is the code of Shift and 0x09 that of Tab. From e4 the step back lands on the grid, the
    // control before it.
    SendKeyChord(0x10, 0x09);
    QCOMPARE(QApplication::focusWidget(), grid);
  }

  void editorWritesKeys() {
    Pub_DLMC = QStringLiteral("admin");
    // Opened before the editor changes anything, so that the reopening further down shows whether
    // saved keys reach a query that was already in use.
    DataSet q(&db);
    LoadHotKeys(QStringLiteral("XSD"), q);
    {
      TFormHotKeyDef dlg(db, QStringLiteral("XSD"));
      QCOMPARE(dlg.scope(), QStringLiteral("XSD"));
      QCOMPARE(dlg.scopeBox()->itemText(0), QStringLiteral("全部"));
      DataGrid* g = dlg.grid();
      // The four are 501, 502, 402 and 403; row 402 counts because its RANGE lists XSD beside RKD.
      QCOMPARE(dlg.keys().recordCount(), 4);  // XSD rows only, not XSD_POS
      QVERIFY(dlg.keys().locate(QStringLiteral("XH"), 402));
      // Model indexes need the row number, so it is read after locate() has moved the data set to
      // 402.
      const int row = dlg.keys().currentRow();
      QAbstractItemModel* m = g->model();
      const int cShift = g->columnIndex(QStringLiteral("SHIFT"));
      const int cKey = g->columnIndex(QStringLiteral("KEY_VALUE"));
      QVERIFY(
          !(m->flags(m->index(row, g->columnIndex(QStringLiteral("ITEM")))) & Qt::ItemIsEditable));
      QVERIFY(m->setData(m->index(row, cShift), Qt::Checked, Qt::CheckStateRole));
      // The key column takes the code as decimal text, here 117 for 0x75. Together with the Shift
      // tick it makes the editor rebuild KEY_LIST as "Shift+F6" and MOD_VALUE as 4.
      QVERIFY(m->setData(m->index(row, cKey), QString::number(0x75)));
      QCOMPARE(dlg.keys().asString(QStringLiteral("KEY_LIST")), QStringLiteral("Shift+F6"));
      QCOMPARE(dlg.keys().asInteger(QStringLiteral("MOD_VALUE")), 4);
      // Ticking Ctrl on a row without a key is no chord.
      QVERIFY(dlg.keys().locate(QStringLiteral("XH"), 502));
      QVERIFY(m->setData(m->index(dlg.keys().currentRow(), g->columnIndex(QStringLiteral("CTRL"))),
                         Qt::Checked, Qt::CheckStateRole));
      // The tick itself is still kept: CTRL of row 502 is read back as T after the save, although
      // its chord text stays empty.
      QCOMPARE(dlg.keys().asString(QStringLiteral("KEY_LIST")), QString());
      // Leaving with changes asks, No keeps the dialog.
      asked.clear();
      answer = MsgAnswer::No;
      dlg.show();
      dlg.reject();
      QCOMPARE(asked, QStringList{QStringLiteral("数据还没有保存，您确信要退出吗？")});
      QVERIFY(dlg.isVisible());
      asked.clear();
      // Saving answers with its own message and no question, even though the refused exit above
      // left the changes pending.
      QVERIFY(dlg.save());
      QCOMPARE(asked, QStringList{QStringLiteral("保存成功！")});
    }
    QCOMPARE(db.scalar(QStringLiteral("select KEY_LIST from GG_KEY_HOT where XH=402")).toString(),
             QStringLiteral("Shift+F6"));
    QCOMPARE(db.scalar(QStringLiteral("select MOD_VALUE from GG_KEY_HOT where XH=402")).toInt(), 4);
    QCOMPARE(db.scalar(QStringLiteral("select CTRL from GG_KEY_HOT where XH=502")).toString(),
             QStringLiteral("T"));
    // The window's query reopened: the new chord works at once.
    q.close();
    // Reopening runs the stored query again; without it the data set would go on showing the rows
    // it had fetched.
    q.open();
    QCOMPARE(FindHotKey(0x75, kModShift, q), 402);

    // Without the right nothing is written.
    Pub_DLMC = QStringLiteral("clerk");
    // With a login name other than admin and no rights listed, save() must refuse.
    Pub_QX_QT.clear();
    {
      TFormHotKeyDef dlg(db, QStringLiteral("XSD"));
      QVERIFY(dlg.keys().locate(QStringLiteral("XH"), 402));
      // A pending change, so that the refused save has something to lose; the database check after
      // the block shows SHIFT still T.
      dlg.keys().setText(QStringLiteral("SHIFT"), QStringLiteral("F"));
      asked.clear();
      QVERIFY(!dlg.save());
      // value(0) yields an empty string when no message came, so that case fails the check instead
      // of reading past the list.
      QVERIFY(asked.value(0).startsWith(QStringLiteral("对不起，您没有[定义热键]！")));
      // Yes confirms leaving with the unsaved change, which is then dropped.
      answer = MsgAnswer::Yes;
      dlg.reject();
    }
    QCOMPARE(db.scalar(QStringLiteral("select SHIFT from GG_KEY_HOT where XH=402")).toString(),
             QStringLiteral("T"));
    Pub_QX_QT = QStringLiteral("'SetupHotKey'");
    {
      TFormHotKeyDef dlg(db, QStringLiteral("CLD_POS"));
      QCOMPARE(dlg.scope(), QStringLiteral("CLD_POS"));  // the CLD row relabelled
    }
    // These are globals, so they are emptied for the tests that follow.
    Pub_DLMC.clear();
    Pub_QX_QT.clear();
  }

  // An account set without the key tables: the editor says why and stays usable to close.
  void editorReportsMissingTables() {
    Database bare;
    bare.openSqlite(dir.filePath(QStringLiteral("bare.mdb")), true);
    asked.clear();
    TFormHotKeyDef dlg(bare, QStringLiteral("XSD"));
    QCOMPARE(asked.size(), 2);  // GG_KEY_LIST, then GG_KEY_HOT
    QVERIFY(!dlg.keys().isOpen());
    asked.clear();
    dlg.selectScope(QStringLiteral("%"));
    // Choosing a scope reports one failed read, where opening the dialog reported two.
    QCOMPARE(asked.size(), 1);
    asked.clear();
    dlg.reject();
    QVERIFY(asked.isEmpty());  // nothing pending, nothing asked
  }

  // 打印[&P] previews the rows as a quick table print, 导出[&O] writes them to a workbook,
  // both titled with the dialog's caption.
  void editorPrintsAndExportsItsRows() {
    TFormHotKeyDef dlg(db, QStringLiteral("XSD"));
    dlg.show();
    QPushButton* print = nullptr;
    QPushButton* exportButton = nullptr;
    // The buttons are found by their captions, shortcut mark included, so a changed caption leaves
    // a null pointer and stops the test at the check below.
    for (QPushButton* b : dlg.findChildren<QPushButton*>()) {
      if (b->text() == QStringLiteral("打印[&P]")) print = b;
      if (b->text() == QStringLiteral("导出[&O]")) exportButton = b;
    }
    QVERIFY(print && exportButton);
    QVERIFY(print->isEnabled());
    QVERIFY(exportButton->isEnabled());

    int pages = 0;
    const QString pdf = dir.filePath(QStringLiteral("keys.pdf"));
    // Has to be armed before the click, because click() does not return while the preview is open.
    // Closing the window, whatever its type, lets the test go on; pages stays 0 if it was no
    // preview.
    onNextModal([&pages, &pdf](QWidget* w) {
      if (auto* preview = qobject_cast<TFormReportPreview*>(w)) {
        pages = preview->pageCount();
        preview->exportPdf(pdf);
      }
      w->close();
    });
    print->click();
    QVERIFY(pages >= 1);
    QProcess text;
    // The PDF text is read with the pdftotext tool, where "-" sends it to standard output. If the
    // tool cannot be started, waitForFinished() returns false and the test fails.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    QVERIFY(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("Ctrl+F5")));

    const QString xlsx = dir.filePath(QStringLiteral("keys.xlsx"));
    QString proposed;
    // Stands in for the file choice: it notes the proposed name and answers with a path in the
    // temporary folder. It refers to local variables, so it is removed right after the click.
    SetExcelFileHook([&xlsx, &proposed](const QString& name) -> std::optional<QString> {
      proposed = name;
      return xlsx;
    });
    exportButton->click();
    SetExcelFileHook({});
    QCOMPARE(proposed, QStringLiteral("热键(快捷键)定义"));
    QProcess unzip;
    // A workbook is a zip archive; -p prints the one sheet to standard output. The title and
    // chords are looked for in the sheet itself, so they must be written there as text.
    unzip.start(QStringLiteral("/usr/bin/unzip"),
                {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")});
    QVERIFY(unzip.waitForFinished(30000));
    const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
    QVERIFY2(sheet.contains(QStringLiteral("热键(快捷键)定义")), qPrintable(sheet.left(300)));
    QVERIFY(sheet.contains(QStringLiteral("Ctrl+F5")));
    answer = MsgAnswer::Yes;
    dlg.reject();
  }

 private:
  // Runs Act on the modal window the next call opens, once it is shown.
  static void onNextModal(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    // Shared, because the lambda holds its captures by value and could not change a plain counter.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
      QWidget* w = QApplication::activeModalWidget();
      // Looks every 10 ms and gives up at the 500th try, after about five seconds; act is then not
      // run.
      if (!w && ++*tries < 500) return;
      // Stopped before act runs, since act may process events and a further tick would call it
      // again.
      timer->stop();
      timer->deleteLater();
      if (w) act(w);
    });
    timer->start(10);
  }
};

QTEST_MAIN(HotKeyTest)
#include "hotkey_keys_qtest.moc"
