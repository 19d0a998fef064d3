// The counter main window and its settings dialog on the shipped account set: keypad 4 pops
// the detail lists up at the mouse, a handover shows the new cashier in the first panel,
// Ctrl+Alt+L locks the screen for a user without any counter right, a window that is not
// installed says so, and the settings dialog saves typed values and drops a drawer test's.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "core/LockScreenForm.h"
#include "core/app/SystemSettings.h"
#include "core/app/WindowFactories.h"
#include "core/app/WindowSlots.h"
#include "core/settings/IniFile.h"
#include "counter/PosMainForm.h"
#include "counter/SetupPosCSForm.h"
#include "tests/core/mainwin_fixture.h"

using namespace jxc;
using namespace jxc::test;

class PosMainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // As in the counter program: closing its window does not end the application.
    QApplication::setQuitOnLastWindowClosed(false);
  }
  void init() {
    QVERIFY(fx.setUp());
    opened.clear();
    for (const char* item : {"FZ_XS", "FZ_XS202"}) {
      RegisterModalFactory(QString::fromLatin1(item), [this, item](QWidget* owner) {
        opened << QString::fromLatin1(item) +
                      (owner ? QStringLiteral("@") + owner->objectName() : QString());
        return int(QDialog::Accepted);
      });
    }
  }
  void cleanup() {
    for (const QString& item : RegisteredFactoryItems()) UnregisterWindowFactory(item);
    WindowSlots() = WindowSlotTable{};
    fx.tearDown();
  }

  void showsTheButtonsAndTheBareStartInformation() {
    TFormPosMain w;
    QCOMPARE(w.objectName(), QStringLiteral("FormPosMain"));
    QCOMPARE(w.windowTitle(), QStringLiteral("进销存管理系统-前台销售 Ver20.0913"));
    QCOMPARE(w.BitBtn7->text(), QStringLiteral("7.参数配置"));
    QCOMPARE(w.BitBtn0->text(), QStringLiteral("0.退出系统"));
    QCOMPARE(w.panels.size(), 4);
    QCOMPARE(w.panels[0]->text(), QStringLiteral("演示账套"));
    QCOMPARE(w.panels[1]->text(), QStringLiteral("管理员"));
    QCOMPARE(w.panels[0]->width(), 90);
    QVERIFY(w.panels[3]->text().startsWith(QStringLiteral("今天共有[")));
    QCOMPARE(fx.log().last(), QStringLiteral("000 进入系统(前台)"));
  }

  void keypadFourPopsTheListsUpAtTheMouse() {
    TFormPosMain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QPoint mouse = w.mapToGlobal(QPoint(30, 40));  // far from button 4
    QCursor::setPos(mouse);
    QTest::keyClick(&w, Qt::Key_4, Qt::KeypadModifier);
    QTRY_VERIFY(w.PopupMenu1->isVisible());
    QCOMPARE(w.PopupMenu1->pos(), mouse);
    QVERIFY(!w.PopupMenu1->geometry().contains(w.BitBtn4->mapToGlobal(QPoint(5, 5))));
    w.PopupMenu1->hide();
    w.MXB_DJ->trigger();
    QCOMPARE(opened, QStringList{QStringLiteral("FZ_XS202@FormPosMain")});
    w.MXB_SP->trigger();  // the goods list is not installed here
    QCOMPARE(fx.messages.last(), QStringLiteral("[商品明细表]窗口尚未安装，不能使用！"));
    // The main-row digit does the same; 1 opens the counter sale.
    QTest::keyClick(w.BitBtn1, Qt::Key_1);
    QCOMPARE(opened.last(), QStringLiteral("FZ_XS@FormPosMain"));
    QTest::keyClick(&w, Qt::Key_2);
    QCOMPARE(fx.messages.last(), QStringLiteral("[前台退货]窗口尚未安装，不能使用！"));
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
  }

  void handoverShowsTheNewCashierInTheFirstPanel() {
    TFormPosMain w;
    w.BitBtn3->click();
    QCOMPARE(fx.messages.last(), QStringLiteral("[前台交班]窗口尚未安装，不能使用！"));
    QString station;
    int result = QDialog::Rejected;
    WindowSlots().shiftHandover = [&](QWidget*, const QString& s) {
      station = s;
      if (result == QDialog::Accepted) fx.login(QStringLiteral("zhangsan"), QStringLiteral("123"));
      return result;
    };
    w.BitBtn3->click();  // cancelled: nothing changes
    QCOMPARE(station, QStringLiteral("前台"));
    QCOMPARE(w.panels[0]->text(), QStringLiteral("演示账套"));
    result = QDialog::Accepted;
    w.BitBtn3->click();
    QCOMPARE(w.panels[0]->text(), QStringLiteral("收银员：001"));
    QCOMPARE(w.panels[1]->text(), QStringLiteral("张三"));
    // The taker's own rights count from now on: the demo cashier has no 参数配置.
    w.BitBtn7->click();
    QVERIFY(fx.messages.last().startsWith(QStringLiteral("对不起，您没有[参数配置]权！")));
  }

  void ctrlAltLLocksTheScreenWithoutAnyCounterRight() {
    DM().MainConnection.exec("update BM_YG set QX_CD='' where BM='001'");
    QVERIFY(fx.login(QStringLiteral("zhangsan"), QStringLiteral("123")));
    TFormPosMain w;
    w.show();
    QTest::keyClick(&w, Qt::Key_1);
    QVERIFY(opened.isEmpty());
    QVERIFY(fx.messages.last().startsWith(QStringLiteral("对不起，您没有[前台销售]权！")));
    QString seen;
    MainWinFixture::onNextDialog([&](QDialog* d) {
      seen = d->objectName();
      auto* lock = qobject_cast<TFormLockScreen*>(d);
      if (!lock) return d->reject();
      lock->Edit_Password->setText(QStringLiteral("123"));
      lock->btOK->click();
    });
    QTest::keyClick(&w, Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(seen, QStringLiteral("FormLockScreen"));
  }

  void settingsKeepTypedValuesAndDropADrawerTest() {
    TFormPosMain w;
    QString result;
    MainWinFixture::onNextDialog([&](QDialog* d) {
      auto* s = qobject_cast<TFormSetupPosCS*>(d);
      if (!s) return d->reject();
      result = s->windowTitle();
      QComboBox* port = s->findChild<QComboBox*>(QStringLiteral("ComboBox_QXFS"));
      port->setEditText(QStringLiteral("LPT4"));
      s->findChild<QCheckBox*>(QStringLiteral("CheckBox_DY"))->setChecked(true);
      s->BitBtn1->click();
      if (!s->isVisible()) result += QStringLiteral(" closed");
      port->setEditText(QStringLiteral("/dev/null"));  // tested, never saved
      s->BitBtn_Test->click();
      if (Pub_QXFS != QStringLiteral("/dev/null")) result += QStringLiteral(" untested");
      s->BitBtn2->click();
    });
    w.BitBtn7->click();
    QCOMPARE(result, QStringLiteral("参数配置"));
    QCOMPARE(fx.messages.last(), QStringLiteral("保存成功！"));
    QCOMPARE(Pub_QXFS, QStringLiteral("LPT4"));
    QCOMPARE(Pub_DefaultIni->ReadString("Public", "QXFS"), QStringLiteral("LPT4"));
    QCOMPARE(Pub_DefaultIni->ReadString("POS", "DY"), QStringLiteral("1"));
  }

 private:
  MainWinFixture fx;
  QStringList opened;
};

QTEST_MAIN(PosMainWindowTest)
#include "posmain_qtest.moc"
