// The goods master's further buttons and the price window as a user meets them on the
// shipped demonstration set: 导入 opens the import dialog over the goods grid with the
// import mode on only while it is open, 拆零/组装 open the definitions of the goods under
// the cursor (not for goods that are not costed), the definition dialogs ask before
// dropping rows, 检测 and 供货商 show their dialogs, and 定价管理 opens from its menu item.
#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "core/MainForm.h"
#include "core/app/WindowFactories.h"
#include "core/app/WindowSlots.h"
#include "core/ui/DataGrid.h"
#include "core/ui/WindowServices.h"
#include "master/CX_GHSForm.h"
#include "master/CheckErrorForm.h"
#include "master/ImportDataForm.h"
#include "master/PriceManagerForm.h"
#include "master/RegisterMaster.h"
#include "master/SPAssembleForm.h"
#include "master/SPSplitForm.h"
#include "master/ZL_SPForm.h"
#include "tests/core/mainwin_fixture.h"

using namespace jxc;
using namespace jxc::test;

namespace {

// Runs Action on the next modal dialog once it is shown, then closes it. The timer is
// returned for a caller that expects no dialog.
QTimer* onNextModal(std::function<void(QWidget*)> action) {
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) return;
    timer->stop();
    timer->deleteLater();
    action(w);
    if (w->isVisible()) w->close();
  });
  timer->start();
  return timer;
}

}  // namespace

class MasterDefsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(fx.setUp());
    RegisterMasterWindows();
  }
  void cleanup() { fx.tearDown(); }

  void stockDocumentsReachTheImportThroughTheirSlot() {
    QVERIFY(IsSlotFilled(WindowSlot::ImportData));
  }

  void importRunsOverTheGoodsGridInImportModeOnly() {
    TFormMain main;
    auto* sp = qobject_cast<TFormZL_SP*>(OpenWorkingWindow("ZL_SPZL"));
    QVERIFY(sp);
    bool importing = false;
    QStringList items;
    onNextModal([&](QWidget* w) {
      auto* dlg = qobject_cast<TFormImportData*>(w);
      if (!dlg) return;
      importing = sp->logic().importing();
      for (int i = 0; i < dlg->logic().mapping.recordCount(); ++i)
        items << dlg->logic().mapping.rowAt(i).asString("ZDMC");
      QCOMPARE(dlg->windowTitle(), QStringLiteral("导入外部数据"));
    });
    sp->tbImport->click();
    QVERIFY(importing);
    QVERIFY(!sp->logic().importing());
    QVERIFY(items.contains(QStringLiteral("商品名称")));
    QVERIFY(!items.contains(QStringLiteral("最低库存")));  // hidden by default
  }

  void splitAndAssemblyOpenForTheGoodsUnderTheCursor() {
    TFormMain main;
    auto* sp = qobject_cast<TFormZL_SP*>(OpenWorkingWindow("ZL_SPZL"));
    QVERIFY(sp);
    DataSet& q = sp->logic().query;
    QVERIFY(q.locate("BM", "01010001"));
    QString caption;
    onNextModal([&](QWidget* w) { caption = w->windowTitle(); });
    sp->tbSplit->click();
    QCOMPARE(caption, QStringLiteral("商品拆零定义 － 品名：原味薯片 单位：包"));
    caption.clear();
    onNextModal([&](QWidget* w) {
      caption = w->windowTitle();
      auto* dlg = qobject_cast<TFormSPAssemble*>(w);
      QVERIFY(dlg && dlg->Edit_FY);
    });
    sp->tbAssemble->click();
    QVERIFY(caption.startsWith(QStringLiteral("商品组装定义")));

    // Not costed: nothing opens.
    q.setValue("CB_FLAG", "N");
    q.post();
    caption.clear();
    QTimer* none = onNextModal([&](QWidget* w) { caption = w->windowTitle(); });
    sp->tbSplit->click();
    sp->tbAssemble->click();
    QVERIFY(caption.isEmpty());
    delete none;
    q.cancelUpdates();
  }

  void definitionDialogAsksBeforeDroppingRows() {
    TFormSPSplit dlg(nullptr, "01010001");
    dlg.show();
    GoodsDefinition& d = dlg.logic();
    d.rows.append();
    d.rows.setValue("SPLIT_SPBM", "01010002");
    d.rows.setValue("SPLIT_NUM", 1);
    d.rows.post();
    fx.answers = {MsgAnswer::No};
    dlg.tbExit->click();
    QVERIFY(dlg.isVisible());
    QCOMPARE(fx.messages.last(), QStringLiteral("数据还没有保存，您确信要退出吗？"));
    fx.answers = {MsgAnswer::Yes};
    dlg.tbExit->click();
    QVERIFY(!dlg.isVisible());
  }

  void checkAndSuppliersShowTheirLists() {
    TFormCheckError check;
    check.show();
    check.tbJC->click();
    QCOMPARE(fx.messages.last(), QStringLiteral("检测完成！"));
    QCOMPARE(check.ProgressBar1->value(), check.ProgressBar1->maximum());
    TFormCX_GHS ghs(nullptr, "01010001", QStringLiteral("原味薯片"));
    QCOMPARE(ghs.windowTitle(), QStringLiteral("供货商 - 原味薯片"));
    QVERIFY(ghs.DBGridEh1->isReadOnly());
  }

  void priceManagementOpensFromItsMenuItem() {
    TFormMain main;
    QVERIFY(main.menuAction("FZ_PriceManager")->isEnabled());
    QVERIFY(main.RunMenuItem("FZ_PriceManager"));
    auto* pm = qobject_cast<TFormPriceManager*>(OpenedWorkingWindow("FZ_PriceManager"));
    QVERIFY(pm);
    QCOMPARE(pm->objectName(), QStringLiteral("FormPriceManager"));
    QVERIFY(pm->logic().query.recordCount() > 0);  // the root lists every enabled goods
    pm->Edit_LSJ->setText("10");
    pm->tbPrice->click();
    QCOMPARE(fx.messages.last(), QStringLiteral("调价成功！"));
    fx.answers = {MsgAnswer::No};
    QTest::keyClick(pm->Edit_FilterContent, Qt::Key_Escape);
    QCOMPARE(fx.messages.last(), QStringLiteral("数据还没有保存，您确信要退出吗？"));
    QVERIFY(OpenedWorkingWindow("FZ_PriceManager"));
    fx.answers = {MsgAnswer::Yes};
    pm->close();
  }

 private:
  MainWinFixture fx;
};

QTEST_MAIN(MasterDefsTest)
#include "master_defs_qtest.moc"
