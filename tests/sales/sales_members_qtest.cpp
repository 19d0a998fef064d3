// The members window and the card dialogs in the main window on the shipped account set:
// the menu item for admin, the single instance with its tab, the counter's modal variant
// without a tab, and the card entry dialog behind Pickers().inputMemberCard.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTimer>

#include "core/MainForm.h"
#include "core/app/Pickers.h"
#include "core/app/WindowFactories.h"
#include "core/app/WindowSlots.h"
#include "core/ui/DataGrid.h"
#include "core/ui/WindowServices.h"
#include "counter/RegisterCounter.h"
#include "sales/HYForm.h"
#include "sales/HY_Card_SaleForm.h"
#include "sales/InputCardForm.h"
#include "sales/RegisterSales.h"
#include "tests/core/mainwin_fixture.h"

using namespace jxc;
using namespace jxc::test;

class SalesMembersTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(fx.setUp());
    RegisterSalesWindows();
    RegisterCounterWindows();
  }
  void cleanup() {
    WindowSlots() = WindowSlotTable{};
    Pickers() = PickerSlots{};
    for (const char* item : {"XS_XSD", "XS_THD", "FZ_HY", "QT_HYGL"}) UnregisterWindowFactory(item);
    fx.tearDown();
  }

  void menuOpensTheMembersWindowOnce() {
    TFormMain w;
    QAction* item = w.menuAction("FZ_HY");
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("会员管理(&H)"));
    QVERIFY(item->isEnabled());
    QVERIFY(w.RunMenuItem("FZ_HY"));
    auto* f = qobject_cast<TFormHY*>(OpenedWorkingWindow("FZ_HY"));
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("VIP会员管理"));
    QCOMPARE(f->list().query.recordCount(), 1);  // the demo member
    QCOMPARE(f->list().query.asString("BM"), QStringLiteral("20001"));
    QVERIFY(f->tbDF->isEnabled());
    // The condition dialog belongs to the reports: disabled while its slot is empty.
    QVERIFY(!f->tbTJ->isEnabled());
    QVERIFY(w.RunMenuItem("FZ_HY"));
    QCOMPARE(w.Pc->tabBar()->count(), 2);
    QPointer<TFormHY> guard = f;
    QVERIFY(f->close());
    QTRY_VERIFY(!OpenedWorkingWindow("FZ_HY"));
  }

  // The level name column (a lookup over the editable HYJB) offers the levels and stores
  // the chosen level's code, picked from its list or typed by name or code.
  void theLevelIsChosenInTheGrid() {
    TFormHY f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    DataGrid* g = f.DBGridEh1;
    DataSet& q = f.list().query;
    const int column = g->columnIndex("HYJBMC");
    QVERIFY(column >= 0);
    QVERIFY(g->isColumnEditable(column));
    GridModel* m = g->model();
    const QModelIndex cell = m->index(0, column);
    QVERIFY(m->flags(cell) & Qt::ItemIsEditable);
    g->view()->setCurrentIndex(cell);
    g->view()->edit(cell);
    auto* box = qobject_cast<QComboBox*>(g->view()->indexWidget(cell));
    QVERIFY(box);
    QCOMPARE(box->count(), 3);
    box->setCurrentIndex(box->findText(QStringLiteral("金卡会员")));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(q.rowAt(0).asString("HYJB"), QStringLiteral("3"));
    QCOMPARE(q.rowAt(0).asDouble("SYZK"), 90.0);  // the level's rule follows
    const struct {
      const char* text;
      const char* level;
    } cases[] = {{"银卡会员", "2"}, {"1", "1"}, {"钻石会员", "1"}};
    for (const auto& c : cases) {
      m->setData(cell, QString::fromUtf8(c.text));
      QCOMPARE(q.rowAt(0).asString("HYJB"), QString::fromLatin1(c.level));
      QCOMPARE(m->data(cell).toString(),
               f.list().levels.lookupValue("BM", c.level, "MC").toString());
    }
    q.cancelUpdates();
  }

  void conditionSlotIsUsedByTheNextQuery() {
    WindowSlots().chooseQueryConditions = [](QWidget*, const QString& key, DataSet*, QString& c) {
      if (key != QLatin1String("HYGL")) return false;
      c = QStringLiteral("BM='nobody'");
      return true;
    };
    TFormHY f;
    QVERIFY(f.tbTJ->isEnabled());
    f.tbTJ->trigger();
    QCOMPARE(f.list().query.recordCount(), 1);  // not run at once
    f.tbHZ->trigger();
    QCOMPARE(f.list().query.recordCount(), 0);
  }

  void counterVariantIsModalWithoutTab() {
    TFormMain w;
    bool seen = false;
    QTimer::singleShot(100, [&] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() != QLatin1String("FormHY_POS") || !top->isVisible()) continue;
        seen = true;
        auto* form = top->findChild<TFormHY*>();
        QVERIFY(form && form->place() == TFormHY::Place::Counter);
        QVERIFY(top->windowState() & Qt::WindowMaximized);
        QCOMPARE(w.Pc->tabBar()->count(), 1);
        QVERIFY(!OpenedWorkingWindow("FZ_HY"));
        form->tbExit->trigger();
      }
    });
    RunModalFactory("QT_HYGL", &w);
    QVERIFY(seen);
    QCOMPARE(w.Pc->tabBar()->count(), 1);
  }

  void cardEntryTakesATypedCard() {
    QString code, card, shownName;
    // Waits for the dialog however long it takes to show and become active, lets its own
    // first card read run, then types; the dialog is closed whatever the name, so a wrong
    // name fails instead of hanging.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      TFormInputCard* dlg = nullptr;
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<TFormInputCard*>(top); d && d->isVisible()) dlg = d;
      if (!dlg) return;
      poll.stop();
      // Focus moves (which take the typed card) reach only the active window.
      if (!QTest::qWaitForWindowActive(dlg)) {
        dlg->reject();
        return;
      }
      QCoreApplication::processEvents();
      QTest::keyClicks(dlg->Edit_Card, QStringLiteral(";88000001?"));
      QTest::keyClick(dlg->Edit_Card, Qt::Key_Return);
      shownName = dlg->Edit_HYMC->text();
      if (shownName == QStringLiteral("李明"))
        dlg->btOK->click();
      else
        dlg->reject();
    });
    poll.start();
    const bool taken = InputMemberCard(code, card);
    QCOMPARE(shownName, QStringLiteral("李明"));
    QVERIFY(taken);
    QCOMPARE(code, QStringLiteral("20001"));
    QCOMPARE(card, QStringLiteral("88000001"));
    QVERIFY(fx.messages.isEmpty());  // no reader configured: no message
  }

  void cardIssueEnterMovesToTheNextControl() {
    TFormHY_Card_Sale f(nullptr, QStringLiteral("20001"));
    f.show();
    QApplication::setActiveWindow(&f);
    QVERIFY(QTest::qWaitForWindowActive(&f));
    auto* name = f.findChild<QLineEdit*>(QStringLiteral("Edit_MC"));
    QVERIFY(name && name->isEnabled());
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(f.isVisible());
    QVERIFY(QApplication::focusWidget() != name);
    QVERIFY(QApplication::focusWidget() && f.isAncestorOf(QApplication::focusWidget()));
    // The card grid keeps its Enter.
    f.DBGridEh1->view()->setFocus();
    QTest::keyClick(f.DBGridEh1->view(), Qt::Key_Return);
    QVERIFY(f.DBGridEh1->isAncestorOf(QApplication::focusWidget()));
    f.tbExit->trigger();
  }

 private:
  MainWinFixture fx;
};

QTEST_MAIN(SalesMembersTest)
#include "sales_members_qtest.moc"
