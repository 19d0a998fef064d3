/*
 * Lets a module open a window owned by another module without depending on it. The owner stores a
 * function in the shared table, and callers use the launchers here, which run that function or
 * report that the window is not installed. After a window closes, the launchers process pending
 * events so that the caller's window is redrawn before its code continues. The enum connects a
 * slot to its name and its filled state for callers that enable controls.
 */
#include "core/app/WindowSlots.h"

#include <QCoreApplication>

#include "core/base/Messages.h"

namespace jxc {

namespace {

// The calling window repaints before it goes on, as after the pickers.
void letWindowsRepaint() { QCoreApplication::processEvents(); }

}  // namespace

// The table is returned by reference, and registration assigns straight into its fields. A slot is
// empty until then.
WindowSlotTable& WindowSlots() {
  static WindowSlotTable table;
  return table;
}

QString SlotMissingText(WindowSlot slot) {
  // For StockAdjustment this gives "[库存调整]窗口尚未安装，不能使用！".
  return QStringLiteral("[%1]窗口尚未安装，不能使用！").arg(SlotWindowName(slot));
}

bool IsSlotFilled(WindowSlot slot) {
  const WindowSlotTable& t = WindowSlots();
  // There is no default branch, so a compiler can warn when an enumerator is not handled. A new
  // one needs a case here and in SlotWindowName. Table fields without an enumerator, such as
  // managerDiscount, cannot be asked about this way.
  switch (slot) {
    case WindowSlot::PurchaseRecords:
      return bool(t.showPurchaseRecords);
    case WindowSlot::SalesRecords:
      return bool(t.showSalesRecords);
    case WindowSlot::StockDistribution:
      return bool(t.showStockDistribution);
    case WindowSlot::SettlementHistory:
      return bool(t.showSettlementHistory);
    case WindowSlot::QueryConditions:
      return bool(t.chooseQueryConditions);
    case WindowSlot::ConsumptionSms:
      return bool(t.sendConsumptionSms);
    case WindowSlot::StockAdjustment:
      return bool(t.showStockAdjustment);
    case WindowSlot::AccountSetManager:
      return bool(t.showAccountSetManager);
    case WindowSlot::ImportData:
      return bool(t.importIntoGrid);
  }
  // Reached only by a value outside the enum, which counts as not filled.
  return false;
}

QString SlotWindowName(WindowSlot slot) {
  switch (slot) {
    case WindowSlot::PurchaseRecords:
      return QStringLiteral("商品采购入库记录");
    case WindowSlot::SalesRecords:
      return QStringLiteral("商品销售出库记录");
    case WindowSlot::StockDistribution:
      return QStringLiteral("商品库存分布");
    case WindowSlot::SettlementHistory:
      return QStringLiteral("结算历程");
    case WindowSlot::QueryConditions:
      return QStringLiteral("查询条件");
    case WindowSlot::ConsumptionSms:
      return QStringLiteral("短信发送");
    case WindowSlot::StockAdjustment:
      return QStringLiteral("库存调整");
    case WindowSlot::AccountSetManager:
      return QStringLiteral("账套管理");
    case WindowSlot::ImportData:
      return QStringLiteral("导入外部数据");
  }
  // An empty name would leave bare brackets in the message, so every enumerator needs its text
  // above.
  return {};
}

void ShowSlotMissing(WindowSlot slot, QWidget* owner) {
  ShowBox(owner, SlotMissingText(slot), QStringLiteral("提示"));
}

void ShowPurchaseRecords(QWidget* owner, const QString& warehouse, const QString& warehouseName,
                         const QString& goods, const QString& goodsName) {
  // Calling an empty std::function throws, so the slot is tested first; the launchers below follow
  // the same pattern.
  if (!WindowSlots().showPurchaseRecords)
    return ShowSlotMissing(WindowSlot::PurchaseRecords, owner);
  WindowSlots().showPurchaseRecords(owner, warehouse, warehouseName, goods, goodsName);
  // Processing events delivers waiting clicks and keys as well as paints, so handlers of the
  // calling window may run before this function returns. The caller should not rely on its state
  // being untouched.
  letWindowsRepaint();
}

void ShowSalesRecords(QWidget* owner, const QString& warehouse, const QString& warehouseName,
                      const QString& goods, const QString& goodsName) {
  if (!WindowSlots().showSalesRecords) return ShowSlotMissing(WindowSlot::SalesRecords, owner);
  WindowSlots().showSalesRecords(owner, warehouse, warehouseName, goods, goodsName);
  letWindowsRepaint();
}

void ShowStockDistribution(QWidget* owner, const QString& goods) {
  if (!WindowSlots().showStockDistribution)
    return ShowSlotMissing(WindowSlot::StockDistribution, owner);
  WindowSlots().showStockDistribution(owner, goods);
  letWindowsRepaint();
}

void ShowSettlementHistory(QWidget* owner, const QString& kind, DataSet& header) {
  if (!WindowSlots().showSettlementHistory)
    return ShowSlotMissing(WindowSlot::SettlementHistory, owner);
  // The header is passed on by reference, so the caller's dataset must stay alive until the window
  // has closed.
  WindowSlots().showSettlementHistory(owner, kind, header);
  letWindowsRepaint();
}

bool ChooseQueryConditions(QWidget* owner, const QString& reportKey, DataSet* query,
                           QString& condition) {
  if (!WindowSlots().chooseQueryConditions) {
    ShowSlotMissing(WindowSlot::QueryConditions, owner);
    return false;
  }
  // The dialog works on a copy. If it has already changed the text when the user cancels, the
  // caller's condition still holds what it held before.
  QString chosen = condition;
  const bool ok = WindowSlots().chooseQueryConditions(owner, reportKey, query, chosen);
  letWindowsRepaint();
  if (ok) condition = chosen;
  return ok;
}

void ShowStockAdjustment(QWidget* owner, const QString& warehouse, const QString& warehouseName,
                         const QString& goods, const QString& goodsName, const QString& batch) {
  if (!WindowSlots().showStockAdjustment)
    return ShowSlotMissing(WindowSlot::StockAdjustment, owner);
  WindowSlots().showStockAdjustment(owner, warehouse, warehouseName, goods, goodsName, batch);
  letWindowsRepaint();
}

void ShowAccountSetManager(QWidget* owner) {
  if (!WindowSlots().showAccountSetManager)
    return ShowSlotMissing(WindowSlot::AccountSetManager, owner);
  WindowSlots().showAccountSetManager(owner);
  letWindowsRepaint();
}

void SendConsumptionNotice(DataSet& member, const QString& cardNo, double amount, double points) {
  // This launcher neither shows a message nor processes events, so it does not itself let other
  // handlers run in the middle of the caller's sale.
  if (WindowSlots().sendConsumptionSms)
    WindowSlots().sendConsumptionSms(member, cardNo, amount, points);
}

}  // namespace jxc
