// The label, price-tag, scale, picture and camera windows on the shipped demonstration
// set: reachable from the menu, labels printed through the shipped format, the scale
// export refusing a short code, the picture window's minimum size, and the camera with a
// fed frame and without any camera.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <optional>

#include "core/MainForm.h"
#include "core/app/DMForm.h"
#include "core/app/WindowFactories.h"
#include "core/base/LoginState.h"
#include "core/print/Report.h"
#include "core/print/ReportValues.h"
#include "core/settings/IniFile.h"
#include "core/ui/DataGrid.h"
#include "core/ui/WindowServices.h"
#include "master/CX_RKDForm.h"
#include "master/CX_RKDLines.h"
#include "master/CaptureForm.h"
#include "master/CaptureSource.h"
#include "master/DZCForm.h"
#include "master/GoodsPicture.h"
#include "master/JpegCodec.h"
#include "master/PickerParts.h"
#include "master/PrintJQForm.h"
#include "master/PrintTMForm.h"
#include "master/RegisterMaster.h"
#include "master/ShowPictureForm.h"
#include "tests/core/mainwin_fixture.h"

using namespace jxc;
using namespace jxc::test;

namespace {

// Stands in for the camera so that tests decide which cameras exist and what the current frame is.
// start and stop only set a flag that a test can read.
class FakeSource : public FrameSource {
 public:
  QStringList names;
  QImage frame;
  bool started = false;
  QStringList cameras() const override { return names; }
  // With no names there is no camera, which is reported as -1. Otherwise the first one is current.
  int currentCamera() const override { return names.isEmpty() ? -1 : 0; }
  void selectCamera(int) override {}
  // The one size offered is independent of the frame, so a test may feed a picture of another
  // size.
  QList<QSize> resolutions() const override { return {QSize(640, 480)}; }
  QSize resolution() const override { return QSize(640, 480); }
  void setResolution(const QSize&) override {}
  void start() override { started = true; }
  void stop() override { started = false; }
  QImage currentFrame() const override { return frame; }
};

}  // namespace

class MasterLabelsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(fx.setUp());
    // Copied after setUp because the target lies in the fixture's root, which is where the
    // windows' print formats are looked up. The source folder must stand beside the test program.
    CopyFolder(QCoreApplication::applicationDirPath() + "/PrintFormatDJ",
               fx.root() + "PrintFormatDJ");
    RegisterMasterWindows();
  }
  void cleanup() {
    // Window factories and the capture source are global. The source is set back because one test
    // replaces it with the fake, which would otherwise serve the later tests too.
    for (const char* item : {"FZ_PrintTM", "FZ_PrintJQ", "FZ_DZC"}) UnregisterWindowFactory(item);
    CaptureSourceFactory() = [] { return CreateCameraSource(); };
    fx.tearDown();
  }

  void menuItemsOpenTheirWindows() {
    TFormMain w;
    // These two open as working windows that can be looked up by their menu item. The scale window
    // below is modal and needs a handler instead.
    for (const auto& [item, name] :
         {std::pair{"FZ_PrintTM", "FormPrintTM"}, std::pair{"FZ_PrintJQ", "FormPrintJQ"}}) {
      QVERIFY2(w.menuAction(item)->isEnabled(), item);
      QVERIFY(w.RunMenuItem(item));
      QWidget* form = OpenedWorkingWindow(item);
      QVERIFY2(form, item);
      QCOMPARE(form->objectName(), QString::fromLatin1(name));
    }
    QString shown;
    // Must be set before the menu item runs, since RunMenuItem comes back only once the modal
    // dialog is closed.
    MainWinFixture::onNextDialog([&shown](QDialog* d) {
      shown = d->objectName();
      d->reject();
    });
    QVERIFY(w.menuAction("FZ_DZC")->isEnabled());
    QVERIFY(w.RunMenuItem("FZ_DZC"));
    QCOMPARE(shown, QStringLiteral("FormDZC"));
  }

  void labelsPrintThroughTheShippedFormat() {
    TFormPrintTM w;
    QVERIFY(w.tbGenerate && w.btReference);
    QVERIFY2(w.printFile().endsWith(QStringLiteral("商品条码标签.frf")), qPrintable(w.printFile()));
    LabelList& l = w.list();
    l.enterChosen({"01010001", "01010002"});
    l.rows.first();
    // Three labels for the first goods and the one the second has by default give the four rows
    // expected of the print copy.
    l.rows.setValue("SL", 3);
    QVERIFY(l.save(true));
    DataSet copy;
    QCOMPARE(l.fillPrintCopy(copy), 4);
    Report report;
    QVERIFY(report.loadFromFile(w.printFile()));
    ReportBinding b;
    // The binding holds a pointer to the copy, so the copy must live as long as the report reads
    // from it.
    b.header = &copy;
    BindReportValues(report, b);
    QVERIFY(report.prepare() >= 1);
    const QString pdf = fx.root() + "labels.pdf";
    QVERIFY(report.exportPdf(pdf));
    QVERIFY(QFile(pdf).size() > 0);

    TFormPrintJQ tags;
    // The price tag window shares the label list but has neither of these two buttons, so code for
    // both windows must expect null here.
    QVERIFY(!tags.tbGenerate && !tags.btReference);
    QVERIFY(tags.CheckBox1->isChecked());
    QVERIFY2(tags.printFile().endsWith(QStringLiteral("商品价签.frf")),
             qPrintable(tags.printFile()));
  }

  void heldChordsReachTheLabelList() {
    // Both label windows go through the same steps, as each must pass the chords on to its list.
    for (int kind = 0; kind < 2; ++kind) {
      std::unique_ptr<TLabelWindow> w;
      if (kind == 0)
        w = std::make_unique<TFormPrintTM>();
      else
        w = std::make_unique<TFormPrintJQ>();
      w->show();
      LabelList& l = w->list();
      l.enterChosen({"01010001", "01010002"});
      const int before = l.rows.recordCount();
      QWidget* view = w->DBGridEh1->view();
      view->setFocus();
      // Held Ctrl, then the chord's key: the platform may hand both key-downs over in one
      // event object; the second is a key of its own.
      std::optional<QKeyEvent> key;
      // emplace destroys the old event and builds the next in the same storage, so both have the
      // same address. A handler that knew an event by its address would take Delete for the Ctrl
      // already seen.
      key.emplace(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
      QApplication::sendEvent(view, &*key);
      key.emplace(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
      QApplication::sendEvent(view, &*key);
      // Exactly one of the two rows goes. A chord handled twice would leave none.
      QCOMPARE(l.rows.recordCount(), before - 1);  // 801 删除当前行
      QString shown;
      // Ctrl+F opens a modal search, so the handler that notes its name and closes it is set
      // before the keys are sent.
      MainWinFixture::onNextDialog([&shown](QDialog* d) {
        shown = d->objectName();
        d->reject();
      });
      key.emplace(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
      QApplication::sendEvent(view, &*key);
      key.emplace(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier);
      QApplication::sendEvent(view, &*key);
      QCOMPARE(shown, QStringLiteral("FormSearchSP"));  // 405 查找商品
      w->close();
    }
  }

  void plusAddsARowWithTheFocusInItsCodeCell() {
    TFormPrintTM w;
    w.show();
    QApplication::setActiveWindow(&w);
    // focusWidget is only meaningful while the window is active, so the test waits for that before
    // looking at the focus.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    LabelList& l = w.list();
    l.enterChosen({"01010001"});
    const int before = l.rows.recordCount();
    // The button gets the focus first, so finding it in the grid afterwards proves that the click
    // moved it.
    w.DBNavigator1->btInsert->setFocus();
    w.DBNavigator1->btInsert->click();
    QCOMPARE(l.rows.recordCount(), before + 1);
    QVERIFY(w.DBGridEh1->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(w.DBGridEh1->currentRow(), l.rows.currentRow());
    QCOMPARE(w.DBGridEh1->currentColumn(), w.DBGridEh1->columnIndex("SPBM"));
    w.close();
  }

  void scaleExportRefusesAShortCodeAndKeepsTheOldFile() {
    TFormDZC dlg;
    const QString file = fx.root() + "bananas.plu";
    {
      QFile f(file);
      QVERIFY(f.open(QIODevice::WriteOnly));
      // Known content that a refused export must leave as it is.
      f.write("old");
    }
    // Replaces the question for the file name with a fixed answer, so no file dialog opens.
    dlg.askExportPath = [&](const QString&) { return file; };
    // Before any goods are loaded the export stops with a message.
    QVERIFY(!dlg.btExportClick());
    QCOMPARE(fx.messages.last(), QStringLiteral("请先提取商品!"));
    dlg.btLoadClick();
    QVERIFY(dlg.goods.locate("MC", QStringLiteral("香蕉")));
    // Scale type 4 demands seven-digit codes, which the loaded goods do not all have. The goods
    // are checked before the file is touched, so it still reads "old".
    dlg.setScaleType(4);
    QVERIFY(!dlg.btExportClick());
    QVERIFY2(fx.messages.last().contains(QStringLiteral("必须是7位")),
             qPrintable(fx.messages.last()));
    QFile old(file);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old"));
    // Closed so that the next export can write the file and the same object can open it again.
    old.close();
    // Type 0 takes the same goods without reloading. The export overwrites the file, and the type
    // and file name are remembered in the settings.
    dlg.setScaleType(0);
    QVERIFY(dlg.btExportClick());
    QCOMPARE(fx.messages.last(), QStringLiteral("导出成功！"));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QVERIFY(old.readAll().contains("10001,"));
    QCOMPARE(Pub_DefaultIni->ReadInteger("DZC", "type", -1), 0);
    QCOMPARE(Pub_DefaultIni->ReadString("DZC", "fileName"), file);
  }

  void scaleFlagInUseIsRefusedAndTheStoredOneStays() {
    TFormDZC dlg;
    const QString stored = dlg.DBEdit_CZTMBZ->text();
    dlg.DBEdit_CZTMBZ->setText("69");  // the demo goods' maker barcodes begin with 69
    // setText does not count as finished editing, so the handler is called directly. It refuses 69
    // and puts the stored flag back in the box.
    dlg.flagEdited();
    QCOMPARE(fx.messages.last(), FlagInUseMessage());
    QCOMPARE(dlg.DBEdit_CZTMBZ->text(), stored);
    dlg.DBEdit_CZTMBZ->setText("23");
    // The two numbers must be parted by a comma. The semicolon makes the save fail with a message
    // naming the field, and "8,5" then goes through.
    dlg.DBEdit_SLW->setText("8;5");
    QVERIFY(!dlg.btSaveClick());
    QVERIFY2(fx.messages.last().startsWith(QStringLiteral("保存失败！原因：[商品数量位]")),
             qPrintable(fx.messages.last()));
    dlg.DBEdit_SLW->setText("8,5");
    QVERIFY(dlg.btSaveClick());
    QCOMPARE(ReadDzcLayout(DM().MainConnection).CZTMBZ, QStringLiteral("23"));
  }

  void receiptPickerStaysOpenWhenTheTicksCannotBeStored() {
    Database& db = DM().MainConnection;
    db.exec("insert into RKD_MX (ID,XH,SPBM,SL) values ('R9',1,'01010001',2)");
    TFormCX_RKD dlg(nullptr);
    dlg.Edit1->setText("R9");
    // The dialog is not shown and the box does not lose the focus, so the handlers for change and
    // leaving are called in that order by hand. They load the receipt's single line.
    dlg.Edit1Change();
    dlg.Edit1Exit();
    QCOMPARE(dlg.lines().lines.recordCount(), 1);
    dlg.Choice(true);
    // Makes each update of a receipt line fail, after the line has been ticked, so that storing
    // the tick is what goes wrong.
    db.exec(
        "create trigger no_flag before update on RKD_MX begin select raise(abort,'locked'); end");
    dlg.tbChoiceClick();
    // Rejected is also the result of a dialog that has not been closed, so the failed save has not
    // accepted it.
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY2(fx.messages.last().startsWith(QStringLiteral("保存失败！原因：")),
             qPrintable(fx.messages.last()));
    db.exec("drop trigger no_flag");
    // The tick is not set again: it outlives the failed save, and a second attempt stores it as
    // FLAG 'T'.
    dlg.tbChoiceClick();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.receiptId(), QStringLiteral("R9"));
    QCOMPARE(db.scalar("select FLAG from RKD_MX where ID='R9'").toString(), QStringLiteral("T"));
  }

  void pictureWindowOpensAtLeastItsMinimumSize() {
    // Both remembered sizes lie below the minimum, so 300 by 200 becomes 512 by 391.
    Pub_DefaultIni->WriteInteger("FormShowPicture", "width", 300);
    Pub_DefaultIni->WriteInteger("FormShowPicture", "height", 200);
    TFormShowPicture w(nullptr, "01010001", "");
    QCOMPARE(w.size(), QSize(512, 391));
    QCOMPARE(w.windowTitle(), QStringLiteral("商品图片(例)"));
    QCOMPARE(w.Image1->text(), QStringLiteral("无图片(例)"));
  }

  void cameraWithoutADeviceSaysSo() {
    // A fake without names is a source with no camera. The dialog gets none passed in and so takes
    // it from the factory.
    CaptureSourceFactory() = [] { return std::make_unique<FakeSource>(); };
    GoodsPicture p(DM().MainConnection, "01010001", 0);
    TFormCapture dlg(nullptr, p);
    QCOMPARE(dlg.Preview->text(), QStringLiteral("没有找到摄像头！"));
    QVERIFY(!dlg.BitBtn11->isEnabled());
    QVERIFY(!dlg.BitBtn12->isEnabled());
  }

  void aFedFrameIsSavedAsADecodableJpeg() {
    auto source = std::make_unique<FakeSource>();
    source->names = {"fake"};
    // The dialog takes over the source, so this plain pointer is kept to feed frames and is valid
    // only while the dialog lives.
    FakeSource* raw = source.get();
    GoodsPicture p(DM().MainConnection, "01010001", 0);
    p.open();
    TFormCapture dlg(nullptr, p, std::move(source));
    QVERIFY(raw->started);
    // The frame is still a null image, so the shot fails with a message. The same button works
    // once a frame is there.
    dlg.BitBtn11Click();  // no frame yet
    QCOMPARE(fx.messages.last(), QStringLiteral("拍照片失败"));
    raw->frame = QImage(64, 48, QImage::Format_RGB32);
    // A new QImage holds undefined pixels until it is filled.
    raw->frame.fill(Qt::darkGreen);
    dlg.BitBtn11Click();
    QCOMPARE(dlg.PageControl1->currentWidget(), dlg.Photo);
    QVERIFY(dlg.BitBtn12->isEnabled());
    dlg.BitBtn12Click();
    const QByteArray stored =
        DM().MainConnection.scalar("select PIC from SP_PIC where SPBM='01010001'").toByteArray();
    // JPEG loses detail, so only the decoded size is compared: 64 by 48, as fed, not the 640 by
    // 480 the source reports.
    QCOMPARE(DecodeJpeg(stored).size(), QSize(64, 48));
    QVERIFY(!QFile::exists(fx.root() + "Capture.bmp"));
  }

 private:
  MainWinFixture fx;
};

QTEST_MAIN(MasterLabelsTest)
#include "master_labels_qtest.moc"
