#pragma once
// Typed slots for the windows that are opened against the module order (a master-data
// picker opening a report pop-up, a sales document opening a stock report, the login
// opening the account-set manager). The module that owns the window fills its slot in
// its registration function; a caller whose slot is empty disables its button, hot key
// or pop-up item, or says "[<window>]窗口尚未安装，不能使用！".
#include <QString>
#include <functional>

class QWidget;

namespace jxc {

struct WindowSlotTable {
  // Fields are added by the issues that bring their windows.

  // ---- Goods pop-ups of the pickers (filled by the reports module) ----
  // TFormCX_RKJL.CreateForGoods: purchase records of one goods, shown modally (owner,
  // warehouse code ("%" for all) and name, goods code and name).
  std::function<void(QWidget* owner, const QString& warehouse, const QString& warehouseName,
                     const QString& goods, const QString& goodsName)>
      showPurchaseRecords;
  // TFormCX_XSJL.CreateForGoods: sales records of one goods, the same arguments.
  std::function<void(QWidget* owner, const QString& warehouse, const QString& warehouseName,
                     const QString& goods, const QString& goodsName)>
      showSalesRecords;
  // TFormKc006.CreateForGoods: stock of one goods per warehouse (the code may be empty).
  std::function<void(QWidget* owner, const QString& goods)> showStockDistribution;
};

// The one table, filled by the modules' registration functions.
WindowSlotTable& WindowSlots();

}  // namespace jxc
