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

class DataGrid;
class DataSet;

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

  // ---- Windows of the sales documents ----
  // TFormCX_JSLC.CreateForDoc (filled by the stock module): the settlement history of the
  // header's current document, kind "RKD", "THD", "XSD" or "XTD"; shown modally.
  std::function<void(QWidget* owner, const QString& kind, DataSet& header)> showSettlementHistory;
  // TFormCX_TJ.CreateForReport (filled by the reports module): the query-condition dialog
  // for a report key (e.g. "HYGL") over the caller's query or none, shown modally. True
  // unless cancelled; Condition := the condition texts joined with " and ".
  std::function<bool(QWidget* owner, const QString& reportKey, DataSet* query, QString& condition)>
      chooseQueryConditions;
  // SendConsumptionSms (filled by the SMS unit): the notice to the member after a sale;
  // Member is the caller's query on the member's BM_WLDW row.
  std::function<void(DataSet& member, const QString& cardNo, double amount, double points)>
      sendConsumptionSms;

  // ---- Windows of the stock documents ----
  // TFormImportData.CreateForGrid (filled by the master-data module): the Excel import
  // dialog "导入外部数据" appending rows to the grid's dataset through the column map of
  // the import key (e.g. "RKD"), shown modally; the rows appended are not written.
  std::function<void(QWidget* owner, DataGrid& grid, const QString& importKey)> importIntoGrid;

  // ---- Windows of the stock reports ----
  // TFormKC_KCTZ.CreateForStock (filled by the stock module): the stock adjustment of one
  // goods in one warehouse (Batch empty: every batch), shown modally.
  std::function<void(QWidget* owner, const QString& warehouse, const QString& warehouseName,
                     const QString& goods, const QString& goodsName, const QString& batch)>
      showStockAdjustment;

  // ---- The login ----
  // TFormZT_Setup (filled by the maintenance module): the account-set manager, modal.
  std::function<void(QWidget* owner)> showAccountSetManager;

  // ---- Further windows of the sales documents (sales/) ----
  // TFormXS_QDYH: the manager discount of a saved sales-out document, modal.
  std::function<void(QWidget* owner, const QString& docId)> managerDiscount;
  // TFormCX_XFJL: the consumption records of a customer, modal.
  std::function<void(QWidget* owner, const QString& customer)> consumptionRecords;
  // TFormKC_CLD_POS: the split at the counter over the document's header and lines; hands
  // back the goods split, the piece goods obtained and its batch (all empty: nothing).
  std::function<void(QWidget* owner, DataSet& header, DataSet& lines, QString& splitGoods,
                     QString& pieceGoods, QString& pieceBatch)>
      counterSplit;
  // TFormXS_JBD.CreateWithKind: the shift handover of a station ("后台", "前台"), modal;
  // returns the dialog's result, QDialog::Accepted when the shift was handed over (the
  // login state then belongs to the taker).
  std::function<int(QWidget* owner, const QString& station)> shiftHandover;
  // TFormXS_THD_POS.CreateForDoc: the counter return of a number, shown modally (the
  // handover's document list opens returns through it).
  std::function<void(QWidget* owner, const QString& number)> counterReturnForDoc;
};

// The one table, filled by the modules' registration functions.
WindowSlotTable& WindowSlots();

// ---- For the callers ----
// Each launcher opens its slot's window; while the slot is empty it shows
// "[<window>]窗口尚未安装，不能使用！" and does nothing else (a dialog counts as cancelled).
void ShowPurchaseRecords(QWidget* owner, const QString& warehouse, const QString& warehouseName,
                         const QString& goods, const QString& goodsName);
void ShowSalesRecords(QWidget* owner, const QString& warehouse, const QString& warehouseName,
                      const QString& goods, const QString& goodsName);
void ShowStockDistribution(QWidget* owner, const QString& goods);
void ShowSettlementHistory(QWidget* owner, const QString& kind, DataSet& header);
// True when the dialog ended with OK; Condition is changed only then.
bool ChooseQueryConditions(QWidget* owner, const QString& reportKey, DataSet* query,
                           QString& condition);
void ShowStockAdjustment(QWidget* owner, const QString& warehouse, const QString& warehouseName,
                         const QString& goods, const QString& goodsName, const QString& batch);
void ShowAccountSetManager(QWidget* owner);
// The SMS has no window of its own: without the SMS unit nothing is sent, silently (the
// sale is complete either way).
void SendConsumptionNotice(DataSet& member, const QString& cardNo, double amount, double points);

// The slots by name, for the callers' controls.
enum class WindowSlot {
  PurchaseRecords,
  SalesRecords,
  StockDistribution,
  SettlementHistory,
  QueryConditions,
  ConsumptionSms,
  StockAdjustment,
  AccountSetManager,
  ImportData
};
bool IsSlotFilled(WindowSlot slot);
// The window's name in the "not installed" message ("商品库存分布", ...).
QString SlotWindowName(WindowSlot slot);
// "[<window>]窗口尚未安装，不能使用！"
QString SlotMissingText(WindowSlot slot);
void ShowSlotMissing(WindowSlot slot, QWidget* owner = nullptr);
// EnableForSlot, which enables a caller's control by its slot, is in core/ui/SlotControls.h.

}  // namespace jxc
