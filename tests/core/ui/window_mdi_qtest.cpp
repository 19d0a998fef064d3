// The window model: a working window opened twice stays one instance with one tab, its
// tab closes with it, closing the active child selects the tab before it, the last one
// returns to the navigator page; tag conventions of SetEditorsEnabled; placement.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>

#include "core/ui/Translations.h"
#include "core/ui/WindowServices.h"

using namespace jxc;

class TFormDemoA : public QWidget {
 public:
  TFormDemoA() { setWindowTitle(QStringLiteral("销售出库单")); }
};
class TFormDemoB : public QWidget {
 public:
  TFormDemoB() { setWindowTitle(QStringLiteral("采购入库单")); }
};
class TFormDemoC : public QWidget {
 public:
  // Same caption as A: tabs are matched by identity, never by caption.
  TFormDemoC() { setWindowTitle(QStringLiteral("销售出库单")); }
};

class WindowMdiTest : public QObject {
  Q_OBJECT

  QWidget* activeForm(MdiWorkspace& ws) {
    QMdiSubWindow* sub = ws.mdiArea()->activeSubWindow();
    return sub ? sub->widget() : nullptr;
  }

 private slots:
  void singleInstanceWithOneTab() {
    MdiWorkspace ws;
    Pub_MainPageControl = &ws;
    ws.resize(800, 600);
    ws.show();
    int made = 0;
    auto open = [&] {
      return OpenMdiWindow<TFormDemoA>([&] {
        ++made;
        return new TFormDemoA;
      });
    };
    TFormDemoA* a = open();
    QCOMPARE(ws.tabBar()->count(), 2);
    TFormDemoB* b = OpenMdiWindow<TFormDemoB>();
    QCOMPARE(ws.tabBar()->currentIndex(), 2);
    QCOMPARE(open(), a);  // the second opening shows the first instance
    QCOMPARE(made, 1);
    QCOMPARE(ws.tabBar()->count(), 3);
    QCOMPARE(ws.tabBar()->currentIndex(), 1);
    QCOMPARE(activeForm(ws), a);
    QVERIFY(ws.mdiArea()->activeSubWindow()->isMaximized());

    // Selecting a tab brings its window forward.
    ws.tabBar()->setCurrentIndex(2);
    QCOMPARE(activeForm(ws), b);

    QPointer<TFormDemoA> pa = a;
    a->close();
    QTRY_VERIFY(pa.isNull());
    QTRY_COMPARE(ws.tabBar()->count(), 2);
    QCOMPARE(ws.formAt(1), b);
    QVERIFY(RegisteredWindow(QString::fromLatin1(typeid(TFormDemoA).name())) == nullptr);
    // A new opening makes a fresh window again.
    TFormDemoA* a2 = open();
    QCOMPARE(made, 2);
    QCOMPARE(ws.tabBar()->count(), 3);
    a2->close();
    b->close();
    QTRY_COMPARE(ws.tabBar()->count(), 1);
    Pub_MainPageControl = nullptr;
  }

  void closingSelectsTheTabBefore() {
    MdiWorkspace ws;
    Pub_MainPageControl = &ws;
    ws.resize(800, 600);
    ws.show();
    auto* nav = new QWidget;
    ws.setNavigator(nav);
    TFormDemoA* a = OpenMdiWindow<TFormDemoA>();
    TFormDemoC* c = OpenMdiWindow<TFormDemoC>();  // same caption as A
    TFormDemoB* b = OpenMdiWindow<TFormDemoB>();
    QCOMPARE(ws.tabBar()->count(), 4);
    QCOMPARE(ws.tabIndexOf(c), 2);
    // Activating C finds C's tab, not A's with the same caption.
    ActivateMdiTab(c);
    QCOMPARE(ws.tabBar()->currentIndex(), 2);
    ActivateMdiTab(b);
    // The active child of three goes: the one before it comes to the front.
    QPointer<QWidget> pb = b;
    ws.mdiArea()->activeSubWindow()->close();
    QTRY_VERIFY(pb.isNull());
    QTRY_COMPARE(ws.tabBar()->count(), 3);
    QCOMPARE(ws.tabBar()->currentIndex(), 2);
    QCOMPARE(activeForm(ws), c);
    // Closing a window that is not the current one leaves the selection alone.
    a->close();
    QTRY_COMPARE(ws.tabBar()->count(), 2);
    QCOMPARE(ws.formAt(ws.tabBar()->currentIndex()), c);
    // The last one returns to the navigator.
    c->close();
    QTRY_COMPARE(ws.tabBar()->count(), 1);
    QCOMPARE(ws.tabBar()->currentIndex(), 0);
    QCOMPARE(activeForm(ws), nav);
    Pub_MainPageControl = nullptr;
  }

  void navigatorRequestedFromTabRow() {
    MdiWorkspace ws;
    ws.show();
    int asked = 0;
    ws.setNavigatorRequest([&] { ++asked; });
    emit ws.tabBar()->tabBarClicked(0);
    QCOMPARE(asked, 1);
    ws.setNavigator(new QWidget);
    emit ws.tabBar()->tabBarClicked(0);
    QCOMPARE(asked, 1);
  }

  void editorsByTag() {
    QWidget form;
    auto* low = new QLineEdit(&form);
    auto* high = new QLineEdit(&form);
    auto* button = new QPushButton(&form);
    auto* check = new QCheckBox(&form);
    SetControlTag(high, 6);
    SetControlTag(button, 9);
    SetControlTag(check, 9);
    SetControlTag(low, 5);
    SetEditorsEnabled(&form, false);
    QVERIFY(low->isEnabled());
    QVERIFY(!high->isEnabled());
    QVERIFY(!button->isEnabled());
    QVERIFY(check->isEnabled());  // check boxes are not among the data-entry controls
    SetEditorsEnabled(&form, true);
    QVERIFY(high->isEnabled());
  }

  void placement() {
    Pub_MainClientWidth = 1000;
    Pub_MainClientHeight = 700;
    Pub_MainTopHeight = 50;
    Pub_MdiWidth = 1000;
    Pub_MdiHeight = 600;
    QWidget w;
    w.resize(400, 300);
    PlaceForm(&w, QStringLiteral("C"), QStringLiteral("H"));
    QCOMPARE(w.pos(), QPoint(300, 150));
    PlaceForm(&w, QStringLiteral("L"), QStringLiteral("H"));
    QCOMPARE(w.pos(), QPoint(300, 0));
    PlaceForm(&w, QStringLiteral("F"), QStringLiteral("N"));
    QCOMPARE(w.geometry(), QRect(0, 0, 1000, 600));
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
  }

  void skinsAndTranslations() {
    QLabel keep;
    QPalette p = keep.palette();
    p.setColor(QPalette::WindowText, QColor(255, 0, 0));
    keep.setPalette(p);
    SetNotSkinned(&keep);
    ActivateSkin();
    QVERIFY(!qApp->styleSheet().isEmpty());
    QVERIFY(keep.styleSheet().contains(QStringLiteral("#ff0000")));
    qApp->setStyleSheet(QString());
    QVERIFY(InstallChineseTranslations());
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
  }
};

QTEST_MAIN(WindowMdiTest)
#include "window_mdi_qtest.moc"
