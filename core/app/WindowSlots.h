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

class DataSet;

struct WindowSlotTable {
  // Fields are added by the issues that bring their windows.

  // ---- Called by the sales documents (sales/) ----
  // TFormCX_JSLC: the settlement history of a document of Kind ("XSD", "XTD") with its
  // header, modal.
  std::function<void(QWidget* owner, const QString& kind, DataSet& header)> settlementHistory;
  // TFormKc006: the stock distribution of a goods item, modal.
  std::function<void(QWidget* owner, const QString& goods)> stockDistribution;
  // TFormXS_QDYH: the manager discount of a saved sales-out document, modal.
  std::function<void(QWidget* owner, const QString& docId)> managerDiscount;
  // TFormCX_XFJL: the consumption records of a customer, modal.
  std::function<void(QWidget* owner, const QString& customer)> consumptionRecords;
  // TFormKC_CLD_POS: the split at the counter over the document's header and lines; hands
  // back the goods split, the piece goods obtained and its batch (all empty: nothing).
  std::function<void(QWidget* owner, DataSet& header, DataSet& lines, QString& splitGoods,
                     QString& pieceGoods, QString& pieceBatch)>
      counterSplit;
  // SendConsumptionSms: the consumption notice to a member after an audited sale (the
  // member's row, the card number, the points and the amount).
  std::function<void(DataSet& member, const QString& card, double points, double amount)>
      consumptionSms;
};

// The one table, filled by the modules' registration functions.
WindowSlotTable& WindowSlots();

}  // namespace jxc
