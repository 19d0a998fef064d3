// The preview pages through a prepared report with the keyboard and exports a PDF.
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "core/ReportPreviewForm.h"
#include "core/print/ReportEngine.h"
#include "tests/core/print/ReportTestTemplates.h"

using namespace jxc;

// Drives the preview window by key presses and checks its page, zoom, PDF export and closing. The
// engine gets a template and two sources before the window is built on it, and fifty lines then
// fill three pages. Each step starts from the page and zoom that the one before left, so the order
// of the key presses matters.
class PrintPreviewTest : public QObject {
  Q_OBJECT
 private slots:
  void pagesThroughAndZooms() {
    ReportEngine e;
    e.setTemplate(test::documentTemplate());
    e.addDataSource(test::headerSource());
    e.addDataSource(test::lineSource(50));
    TFormReportPreview w(&e);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.pageCount(), 3);
    QCOMPARE(w.currentPage(), 0);
    const QSize before = w.pageView()->pixmap().size();
    QVERIFY(!before.isEmpty());
    QTest::keyClick(&w, Qt::Key_PageDown);
    QCOMPARE(w.currentPage(), 1);
    QTest::keyClick(&w, Qt::Key_PageDown);
    QTest::keyClick(&w, Qt::Key_PageDown);  // stays on the last page
    QCOMPARE(w.currentPage(), 2);
    QTest::keyClick(&w, Qt::Key_PageUp);
    QCOMPARE(w.currentPage(), 1);
    QTest::keyClick(&w, Qt::Key_Home);
    QCOMPARE(w.currentPage(), 0);
    QTest::keyClick(&w, Qt::Key_End);
    QCOMPARE(w.currentPage(), 2);
    QTest::keyClick(&w, Qt::Key_Plus);
    QVERIFY(w.zoom() > 1.0);
    QVERIFY(w.pageView()->pixmap().width() > before.width());
    QTest::keyClick(&w, Qt::Key_Minus);
    // One Minus may only undo the Plus above, so a second is needed to get below 1.0.
    QTest::keyClick(&w, Qt::Key_Minus);
    QVERIFY(w.zoom() < 1.0);
    QTemporaryDir dir;
    QVERIFY(w.exportPdf(dir.filePath("p.pdf")));
    QVERIFY(QFileInfo(dir.filePath("p.pdf")).size() > 1000);
    // The spy counts only signals sent after its creation, so it must exist before Escape is
    // pressed.
    QSignalSpy closed(&w, &QDialog::rejected);
    QTest::keyClick(&w, Qt::Key_Escape);
    QCOMPARE(closed.count(), 1);
    if (!qEnvironmentVariableIsEmpty("JXC_PRINT_SHOTS")) {
      w.show();
      w.grab().save(qEnvironmentVariable("JXC_PRINT_SHOTS") + "/preview.png");
    }
  }
};

QTEST_MAIN(PrintPreviewTest)
#include "print_preview_qtest.moc"
