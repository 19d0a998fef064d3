// The print-format windows on a fresh account set: the format dialog for a user and for
// the administrator (caption, rows and copies, closing stores), the document registry's
// grid, and a preview of the shipped sales-out format grabbed to PNG.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/CoreWindows.h"
#include "core/PrintFormat_ALLForm.h"
#include "core/PrintFormat_BBForm.h"
#include "core/PrintFormat_DJForm.h"
#include "core/ReportDesignerForm.h"
#include "core/app/DMForm.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/print/Report.h"
#include "core/print/ReportEngine.h"
#include "core/settings/IniFile.h"
#include "core/settings/ProgramFolder.h"
#include "core/ui/DataGrid.h"
#include "tests/support/TestSupport.h"

using namespace jxc;

// Opens the format dialog, the registries and the report designer on a program folder rebuilt for
// each test, and checks what they show and store. Pub_DLMC decides the mode: init logs in an
// ordinary user with custom formats, and a test of the global ones switches to admin before it
// builds its window. Modal designers are operated by a callback that has to be armed before the
// click that opens them. Messages are collected by the hook, so an empty list also proves that a
// step went through without complaint.
class PrintFormatFormsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallCoreWindows(); }  // the dialog designs and previews with them
  void init() {
    dir = std::make_unique<QTemporaryDir>();
    const QString root = dir->path() + QLatin1Char('/');
    test::CopyFolder(QCoreApplication::applicationDirPath() + "/PrintFormatDJ",
                     root + "PrintFormatDJ");
    // The folder is redirected before the settings and windows are opened, as paths built by
    // ProgramPath have to land in the temporary directory.
    SetProgramFolderForTests(root);
    messages.clear();
    SetMessageHook([this](const MessageRecord& r) {
      messages << r.text;
      return MsgAnswer::Ok;
    });
    QString err;
    // A failure returns from init, and Qt Test then skips the test function, so nothing runs on a
    // half-built folder.
    QVERIFY2(test::MakeShippedProgramFolder(root, &err), qPrintable(err));
    OpenSettingsFiles();
    DM().MainConnection.openSqlite(root + "DATA/demo.mdb");
    // BM and DLMC match the Pub_CZYBM and Pub_DLMC set below, so the login has an employee row
    // behind it.
    DM().MainConnection.exec(
        "insert into BM_YG (BM,MC,DLMC,PrintFormatDJ) values ('101','张三','zs','1')");
    Pub_CZYBM = "101";
    Pub_DLMC = "zs";
  }
  void cleanup() {
    // The database and the settings are closed while their folder still exists. dir is not reset
    // here: the old directory goes when the next init assigns a new one.
    FreeDM();
    CloseSettingsFiles();
    SetMessageHook(nullptr);
    SetProgramFolderForTests(QString());
    Pub_CZYBM.clear();
    Pub_DLMC.clear();
  }

  void userDialogStoresInTheIniOnClose() {
    TFormPrintFormat_ALL dlg(nullptr, "DJ", "XSD");
    QCOMPARE(dlg.windowTitle(), QStringLiteral("<<销售出库单>>打印格式设置 ( 自定义打印格式 )"));
    QCOMPARE(dlg.fileEdit()->text(), QStringLiteral("销售出库单.frf"));
    // isHidden works before the dialog is shown, whereas isVisible would be false for every child
    // at this point.
    QVERIFY(!dlg.rowsBox()->isHidden());
    QVERIFY(!dlg.copiesBox()->isHidden());
    dlg.show();
    grab(&dlg, "printformat_dialog.png");
    dlg.fileEdit()->setText("另一个.frf");
    dlg.rowsBox()->setValue(10);
    dlg.previewBox()->setChecked(false);
    QTest::keyClick(&dlg, Qt::Key_Escape);  // Esc closes, and closing stores
    QCOMPARE(Pub_PrintFormatIni->ReadString("XSD", "FileName"), QStringLiteral("另一个.frf"));
    QCOMPARE(Pub_PrintFormatIni->ReadInteger("XSD", "AllRows", 0), 10);
    // The default passed in is true, so false can only come from a stored entry.
    QCOMPARE(Pub_PrintFormatIni->ReadBool("XSD", "Preview", true), false);
  }

  void adminDialogOfAKindWithoutRows() {
    Pub_DLMC = "admin";
    TFormPrintFormat_ALL dlg(nullptr, "DJ", "BSD");
    QVERIFY(dlg.windowTitle().endsWith(" ( 全局打印格式 )"));
    QVERIFY(dlg.rowsBox()->isHidden());
    QVERIFY(dlg.copiesBox()->isHidden());
    dlg.fileEdit()->setText("无此文件.frf");
    // The click is expected to end with the message, so no callback is armed; a designer opened
    // here would wait for input.
    dlg.btnDesignClick();
    QCOMPARE(messages.value(0), QStringLiteral("报损单格式文件(") + dlg.setup().customFolder() +
                                    "无此文件.frf)不存在！");
  }

  void documentRegistryShowsTheKinds() {
    Pub_DLMC = "admin";
    TFormPrintFormat_DJ w;
    QCOMPARE(w.windowTitle(), QStringLiteral("单据打印格式设置 ( 全局打印格式 )"));
    QAbstractItemModel* m = w.grid()->model();
    QCOMPARE(m->columnCount(), 6);
    // Columns are meant by their place on screen, and logicalIndex turns that place into the
    // model's column, which may differ.
    const int name = w.grid()->horizontalHeader()->logicalIndex(0);
    const int file = w.grid()->horizontalHeader()->logicalIndex(1);
    QCOMPARE(m->headerData(name, Qt::Horizontal).toString(), QStringLiteral("单据名称"));
    QCOMPARE(m->headerData(file, Qt::Horizontal).toString(), QStringLiteral("打印格式文件"));
    // The name shown joins FullName and Attribute, here 销售出库单 and －后台.
    QCOMPARE(m->index(2, name).data().toString(), QStringLiteral("销售出库单－后台"));
    QCOMPARE(m->index(2, file).data().toString(), QStringLiteral("销售出库单.frf"));
    QVERIFY(!(m->flags(m->index(2, name)) & Qt::ItemIsEditable));
    w.show();
    grab(&w, "printformat_registry.png");
    QVERIFY(w.tbSaveClick());
    QCOMPARE(messages.value(0), QStringLiteral("保存成功！"));
  }

  // A shipped format is designed from its installed file and saved into the custom folder;
  // the installed file is left as it was.
  void designingAShippedFormatWritesIntoTheCustomFolderOnly() {
    Pub_DLMC = "admin";
    const QString installed = ProgramPath("PrintFormatDJ/报损单/报损单.frf");
    const QString custom = ProgramPath("PrintFormatDJ/自定义打印格式/报损单/报损单.frf");
    QFile in(installed);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray before = in.readAll();
    in.close();
    QVERIFY(!QFile::exists(custom));
    TFormPrintFormat_DJ w;
    DataSet& ds = w.registry().dataSet();
    QVERIFY(ds.locate("ShortName", "BSD"));
    const int row = ds.currentRow();
    // Design works on the data set's current row, so selecting a cell has to move the data set
    // too, which the next check confirms.
    w.dataGrid()->setCurrentCell(row, 1);
    QCOMPARE(ds.currentRow(), row);
    QCOMPARE(ds.asString("FullName"), QStringLiteral("报损单"));
    QString seenPath;
    // The click below blocks in the modal designer until this callback accepts it, so the captured
    // local is still alive when it is written.
    onNextDesigner([&seenPath](TFormReportDesigner* d) {
      seenPath = d->filePath();
      QVERIFY(!d->reportTemplate().bands.isEmpty());  // started from the installed file
      // The added band makes the saved template differ from the installed one, so a save to the
      // wrong place would show in the byte comparison.
      d->addBand(ReportBandKind::Summary);
      QVERIFY(d->save());
      d->accept();
    });
    w.tbDesignClick();
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
    // The designer was given the custom path although its content came from the installed file,
    // and its save goes to the path it was given.
    QCOMPARE(seenPath, custom);
    QVERIFY(QFile::exists(custom));
    QFile after(installed);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
    // The registry's save stores the designed file, the designer opens it next time.
    QVERIFY(w.tbSaveClick());
    QVERIFY(ds.locate("ShortName", "BSD"));  // saving returns to the first row
    QVERIFY(!ds.value("FileData").toByteArray().isEmpty());
    onNextDesigner([&seenPath](TFormReportDesigner* d) {
      seenPath = d->filePath();
      d->accept();
    });
    w.tbDesignClick();
    QCOMPARE(seenPath, custom);
  }

  // A report without a format file opens the designer on a new, empty format whose name
  // goes into the row once it is saved.
  void reportRowWithoutAFileDesignsANewFormat() {
    Pub_DLMC = "admin";
    // The row with the smallest ID is expected first in the grid, where cell 0 selects it; the
    // check for an empty FileName confirms that it is the same row.
    DM().MainConnection.exec("update GG_BB set FileName='' where ID=(select min(ID) from GG_BB)");
    TFormPrintFormat_BB w;
    DataSet& ds = w.registry().dataSet();
    QVERIFY(ds.recordCount() > 0);
    w.dataGrid()->setCurrentCell(0, 1);
    QVERIFY(ds.asString("FileName").isEmpty());
    const QString full = ds.asString("FullName");
    // Starting at -1 keeps a callback that never ran from passing as a template with zero bands.
    int bands = -1;
    onNextDesigner([&bands](TFormReportDesigner* d) {
      bands = int(d->reportTemplate().bands.size());
      QVERIFY(d->save());
      d->accept();
    });
    w.tbDesignClick();
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
    QCOMPARE(bands, 0);
    // With no name in the row, one is made from FullName, and the subfolder in the custom folder
    // is called the same.
    QCOMPARE(ds.asString("FileName"), full + ".frf");
    QVERIFY(
        QFile::exists(ProgramPath("PrintFormatBB/自定义打印格式/" + full + "/" + full + ".frf")));
  }

  // The registry grid: 预览 is a check box, the file cell has its browse button.
  void registryGridEditors() {
    Pub_DLMC = "admin";
    TFormPrintFormat_DJ w;
    DataGrid* g = w.dataGrid();
    QCOMPARE(g->column(g->columnIndex("Preview")).editor, ColumnEditor::CheckBox);
    QCOMPARE(g->column(g->columnIndex("FileName")).editor, ColumnEditor::Ellipsis);
    QVERIFY(g->view()->columnWidth(g->columnIndex("FileName")) >= 300);
    const QModelIndex preview = g->model()->index(0, g->columnIndex("Preview"));
    // A valid check state is what lets the view draw a check box in the cell.
    QVERIFY(preview.data(Qt::CheckStateRole).isValid());
  }

  void previewOfTheShippedSalesDocument() {
    Report rep;
    QVERIFY(rep.loadFromFile(ProgramPath("PrintFormatDJ/销售出库单/销售出库单.frf")));
    // Values belong to the field names by position, so both lists have to keep the same order.
    rep.addDataSource(std::make_shared<VectorDataSource>(
        "SQL_ZB",
        QStringList{"ID", "RQ", "CKMC", "DWMC", "JBRMC", "JSFSMC", "YJS", "XJS", "WJS", "ZDR",
                    "SHR"},
        QList<QVariantList>{{"XS2405010001", "2024-05-01", "一号库", "好运来超市", "王五", "现金",
                             58, 58, 0, "张三", "李四"}}));
    QList<QVariantList> lines;
    for (int i = 1; i <= 5; ++i)
      lines.append({QStringLiteral("SP%1").arg(i), QStringLiteral("红富士苹果%1号").arg(i), "500g",
                    "袋", i, 5.8, 5.8 * i});
    rep.addDataSource(std::make_shared<VectorDataSource>(
        "SQL_MX", QStringList{"SPBM", "SPMC", "XHGG", "JLDW", "SL", "DJ", "JE"}, lines));
    rep.setVariable("TITLE", "好运销售出库单");
    // The amount is the sum of the five lines: 5.8 × (1 + 2 + 3 + 4 + 5) = 87.
    rep.setVariable("DXJE", "合计：捌拾柒元 ￥87.00");
    QCOMPARE(rep.prepare(), 1);
    const QString out = qEnvironmentVariable("JXC_SCREENSHOTS");
    if (!out.isEmpty()) rep.engine().renderPage(0, 120).save(out + "/printformat_xsd_page.png");
  }

 private:
  // Runs fill on the report designer that the next call opens.
  static void onNextDesigner(std::function<void(TFormReportDesigner*)> fill) {
    // The timer has to outlive this function, so it has no owner here and deletes itself once it
    // is done.
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, fill] {
      auto* d = qobject_cast<TFormReportDesigner*>(QApplication::activeModalWidget());
      // Looks every 10 ms for a designer as the active modal window. The 500th miss, after about 5
      // seconds, falls through and ends the search without calling fill.
      if (!d && ++*tries < 500) return;
      // Stopping comes before fill, because fill may process events and another tick would then
      // run it a second time.
      timer->stop();
      timer->deleteLater();
      if (d) fill(d);
    });
    timer->start(10);
  }
  void grab(QWidget* w, const QString& name) {
    // Pictures are written only when the variable names a folder, so an ordinary run leaves none
    // behind.
    const QString out = qEnvironmentVariable("JXC_SCREENSHOTS");
    if (!out.isEmpty()) w->grab().save(out + "/" + name);
  }
  std::unique_ptr<QTemporaryDir> dir;
  QStringList messages;
};

QTEST_MAIN(PrintFormatFormsTest)
#include "printformat_forms_qtest.moc"
