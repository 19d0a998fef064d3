// The plug points a module fills in its one registration function: a window factory
// enables its menu item, a document loader serves the dispatcher, a picker and a window
// slot reach their callers; an empty slot disables its caller or says so. And what the
// program's module functions register names real menu items and document kinds.
#include <QAction>
#include <QPushButton>

#include "core/MainForm.h"
#include "core/OpenDJForm.h"
#include "core/app/DocKinds.h"
#include "core/app/MainMenuModel.h"
#include "core/app/Pickers.h"
#include "core/app/WindowFactories.h"
#include "core/app/WindowSlots.h"
#include "core/ui/SlotControls.h"
#include "core/ui/WindowServices.h"
#include "maintenance/RegisterMaintenance.h"
#include "master/RegisterMaster.h"
#include "reports/RegisterReports.h"
#include "sales/RegisterSales.h"
#include "stock/RegisterStock.h"
#include "tests/core/mainwin_fixture.h"

using namespace jxc;
using namespace jxc::test;

namespace {

// A document window as the menu and the dispatcher see it.
class ReceiptWindow : public QWidget {
 public:
  QString loaded;
};

struct Calls {
  int windows = 0;
  QStringList goods;
  QStringList stock;
};
Calls g_calls;

// What a module's registration function does, for a stand-in purchase module.
void RegisterStandInWindows() {
  RegisterMdiFactory(QStringLiteral("CG_RKD"), [] {
    ++g_calls.windows;
    auto* w = new ReceiptWindow;
    w->setObjectName(QStringLiteral("FormCG_RKD"));
    return w;
  });
  RegisterDocumentLoader(QStringLiteral("RKD"), [](QWidget* w, const QString& id) {
    static_cast<ReceiptWindow*>(w)->loaded = id;
  });
  Pickers().chooseGoods = [](QStringList& codes) {
    g_calls.goods = codes;
    codes = QStringList{QStringLiteral("SP01")};
    return true;
  };
  WindowSlots().showStockDistribution = [](QWidget*, const QString& goods) {
    g_calls.stock << goods;
  };
}

// Everything the registration functions may have filled, emptied again.
void ForgetRegistrations() {
  for (const QString& item : RegisteredFactoryItems()) UnregisterWindowFactory(item);
  for (const DocKindEntry& k : DocKinds()) UnregisterDocumentKind(k.prefix);
  Pickers() = PickerSlots{};
  WindowSlots() = WindowSlotTable{};
}

}  // namespace

class ModuleRegistrationTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(fx.setUp());
    g_calls = Calls{};
    ForgetRegistrations();
  }
  void cleanup() {
    ForgetRegistrations();
    for (QWidget* w : QApplication::topLevelWidgets()) delete w;
    fx.tearDown();
  }

  void registrationFunctionEnablesItsMenuItemAndServesItsCallers() {
    {
      TFormMain before;
      QVERIFY(!before.menuAction("CG_RKD")->isEnabled());
    }
    RegisterStandInWindows();
    TFormMain w;
    QVERIFY(w.menuAction("CG_RKD")->isEnabled());
    QVERIFY(w.RunMenuItem("CG_RKD"));
    auto* rkd = static_cast<ReceiptWindow*>(OpenedWorkingWindow("CG_RKD"));
    QVERIFY(rkd);
    // The dispatcher loads into the same instance.
    QCOMPARE(OpenDocumentByKind(QStringLiteral("采购入库单"), QStringLiteral("R1")),
             OpenDocResult::Opened);
    QCOMPARE(rkd->loaded, QStringLiteral("R1"));
    QCOMPARE(g_calls.windows, 1);
    // The picker and the slot reach their callers.
    QStringList codes{QStringLiteral("old")};
    QVERIFY(ChooseGoods(codes));
    QCOMPARE(g_calls.goods, QStringList{QStringLiteral("old")});
    QCOMPARE(codes, QStringList{QStringLiteral("SP01")});
    ShowStockDistribution(&w, QStringLiteral("SP01"));
    QCOMPARE(g_calls.stock, QStringList{QStringLiteral("SP01")});
    QVERIFY2(fx.messages.isEmpty(), qPrintable(fx.messages.join('|')));
  }

  void emptySlotDisablesItsCallerAndAFilledOneOpensTheWindow() {
    QWidget owner;
    QAction popupItem(QStringLiteral("库存分布(&F)"), &owner);
    QPushButton button(QStringLiteral("结算历程(&H)"), &owner);
    EnableForSlot(&popupItem, WindowSlot::StockDistribution);
    EnableForSlot(&button, WindowSlot::SettlementHistory);
    QVERIFY(!popupItem.isEnabled());
    QVERIFY(!button.isEnabled());
    QCOMPARE(popupItem.toolTip(), QStringLiteral("[商品库存分布]窗口尚未安装，不能使用！"));
    // A hot key has no control to disable: the call says so and does nothing else.
    ShowStockDistribution(&owner, QStringLiteral("SP01"));
    QCOMPARE(fx.messages, QStringList{QStringLiteral("[商品库存分布]窗口尚未安装，不能使用！")});
    QString condition = QStringLiteral("keep");
    QVERIFY(!ChooseQueryConditions(&owner, QStringLiteral("HYGL"), nullptr, condition));
    QCOMPARE(condition, QStringLiteral("keep"));
    QCOMPARE(fx.messages.last(), QStringLiteral("[查询条件]窗口尚未安装，不能使用！"));

    // Filled: the caller's own condition still counts, and the call opens the window.
    RegisterStandInWindows();
    WindowSlots().chooseQueryConditions = [](QWidget*, const QString& key, DataSet* query,
                                             QString& c) {
      c = key + (query ? QStringLiteral(" query") : QStringLiteral(" none"));
      return true;
    };
    EnableForSlot(&popupItem, WindowSlot::StockDistribution, /*condition=*/false);
    QVERIFY(!popupItem.isEnabled());
    EnableForSlot(&popupItem, WindowSlot::StockDistribution);
    QVERIFY(popupItem.isEnabled());
    QVERIFY(!popupItem.toolTip().contains(QStringLiteral("尚未安装")));
    const int shown = int(fx.messages.size());
    ShowStockDistribution(&owner, QString());  // the code may be empty
    QCOMPARE(g_calls.stock, QStringList{QString()});
    QVERIFY(ChooseQueryConditions(&owner, QStringLiteral("HYGL"), nullptr, condition));
    QCOMPARE(condition, QStringLiteral("HYGL none"));
    QCOMPARE(int(fx.messages.size()), shown);
    // The SMS has no window: without its unit nothing is sent and nothing is said.
    DataSet member(&DM().MainConnection);
    SendConsumptionNotice(member, QStringLiteral("C1"), 10, 1);
    QCOMPARE(int(fx.messages.size()), shown);
  }

  // What the program's module functions register must be items of the main menu in the
  // menu's mode, and loaders must belong to kinds whose menu item has a working window.
  void programModulesRegisterRealMenuItemsAndKinds() {
    RegisterMasterWindows();
    RegisterSalesWindows();
    RegisterStockWindows();
    RegisterReportWindows();
    RegisterMaintenanceWindows();
    for (const QString& item : RegisteredFactoryItems()) {
      // The counter program's detail-list pop-up opens these two by name; no menu has them.
      if (item == QLatin1String("FZ_XS202") || item == QLatin1String("FZ_XS203")) continue;
      const MenuItemDef* d = FindMenuItem(item);
      QVERIFY2(d, qPrintable(item + QStringLiteral(" is no menu item")));
      QVERIFY2(d->mode != OpenMode::Action, qPrintable(item));
      QVERIFY2((d->mode == OpenMode::Mdi) == IsMdiFactory(item),
               qPrintable(item + QStringLiteral(": mode")));
    }
    for (const DocKindEntry& k : DocKinds()) {
      if (k.modal() || !DocumentLoader(k.prefix)) continue;
      QVERIFY2(IsMdiFactory(k.menuItem),
               qPrintable(k.prefix + QStringLiteral(" without its window")));
    }
  }

 private:
  MainWinFixture fx;
};

QTEST_MAIN(ModuleRegistrationTest)
#include "module_registration_qtest.moc"
