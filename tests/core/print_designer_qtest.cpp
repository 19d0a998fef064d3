// The designer opens a template file, moves and edits an object and saves it.
#include <QGraphicsView>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "core/ReportDesignerForm.h"
#include "core/base/Messages.h"
#include "core/print/Report.h"
#include "tests/core/print/ReportTestTemplates.h"

using namespace jxc;

class PrintDesignerTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    SetMessageHook([this](const MessageRecord& m) {
      shown << m.text;
      return MsgAnswer::Yes;
    });
  }
  void cleanup() {
    SetMessageHook(nullptr);
    shown.clear();
  }

  void movesAnObjectWithTheMouseAndSaves() {
    QTemporaryDir dir;
    const QString file = dir.filePath("XSD.frf");
    {
      Report r;
      r.setTemplate(test::documentTemplate());
      QVERIFY(r.saveToFile(file));
    }
    Report r;
    QVERIFY(r.loadFromFile(file));
    TFormReportDesigner d(r.reportTemplate(), file, {test::headerSource(), test::lineSource(5)},
                          {QStringLiteral("TITLE")});
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // The customer text in the page header: drag it 10 mm left and 2 mm down.
    ReportDesignObjectItem* it = d.objectItem(1, 1);
    QVERIFY(it);
    const ReportObject before = d.reportTemplate().bands[1].objects[1];
    QGraphicsView* v = d.view();
    const QPoint start = v->mapFromScene(it->mapToScene(QPointF(20, 10)));
    const QPoint end = start + QPoint(qRound(-10 * kDesignPxPerMm), qRound(2 * kDesignPxPerMm));
    QTest::mousePress(v->viewport(), Qt::LeftButton, {}, start);
    QTest::mouseMove(v->viewport(), (start + end) / 2);
    QTest::mouseMove(v->viewport(), end);
    QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, end);
    QCOMPARE(d.selectedBand(), 1);
    QCOMPARE(d.selectedObject(), 1);
    const ReportObject moved = d.reportTemplate().bands[1].objects[1];
    QCOMPARE(moved.x, before.x - 10);
    QCOMPARE(moved.y, before.y + 2);
    QVERIFY(d.isModified());
    // Arrow keys nudge, Shift+arrow resizes.
    QTest::keyClick(&d, Qt::Key_Right);
    QTest::keyClick(&d, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(d.reportTemplate().bands[1].objects[1].x, moved.x + 0.5);
    QCOMPARE(d.reportTemplate().bands[1].objects[1].w, moved.w + 0.5);
    // A caption changed through the property table; a bad number is refused.
    QVERIFY(d.setProperty(QStringLiteral("文本"), QStringLiteral("购货单位：[SQL_ZB.\"DWMC\"]")));
    QTRY_COMPARE(d.reportTemplate().bands[1].objects[1].text,
                 QStringLiteral("购货单位：[SQL_ZB.\"DWMC\"]"));
    d.setProperty(QStringLiteral("字号"), QStringLiteral("abc"));
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown[0].contains(QStringLiteral("不正确")));
    QCoreApplication::processEvents();
    // A field inserted from the list into the master band as a new text.
    d.selectObject(3, -1);
    d.insertField(QStringLiteral("[SQL_MX.\"TM\"]"));
    QCOMPARE(d.reportTemplate().bands[3].objects.last().text, QStringLiteral("[SQL_MX.\"TM\"]"));
    QVERIFY(!d.previewImage().isNull());
    QVERIFY(d.save());
    QVERIFY(!d.isModified());
    if (!qEnvironmentVariableIsEmpty("JXC_PRINT_SHOTS"))
      d.grab().save(qEnvironmentVariable("JXC_PRINT_SHOTS") + "/designer.png");

    Report back;
    QVERIFY(back.loadFromFile(file));
    QCOMPARE(back.reportTemplate(), d.reportTemplate());
    QCOMPARE(back.reportTemplate().bands[1].objects[1].x, moved.x + 0.5);
  }

  // The designer asks for more than a small screen has and gets what fits on it.
  void designerFitsTheScreen() {
    TFormReportDesigner d(test::documentTemplate(), QString(), {});
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    QVERIFY(d.width() <= area.width() && d.height() < area.height());
    QVERIFY(area.contains(QRect(d.pos(), d.size())));
  }

  void closingWithChangesAsks() {
    TFormReportDesigner d(test::documentTemplate(), QString(), {});
    d.show();
    d.selectObject(0, 0);
    d.moveSelected(1, 0);
    shown.clear();
    d.reject();
    QCOMPARE(shown, QStringList{QStringLiteral("数据还没有保存，您确信要退出吗？")});
  }

 private:
  QStringList shown;
};

QTEST_MAIN(PrintDesignerTest)
#include "print_designer_qtest.moc"
