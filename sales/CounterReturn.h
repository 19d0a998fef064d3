#pragma once
// The widget-free side of the counter return window TFormXS_THD_POS: one sales return
// (XTD) at a time, taken back at the counter. Entry, lookup, line guards, checks and save
// are CounterDocument's (sales/CounterDocument.h); the return looks up every enabled goods
// (no stock needed), gives a batch goods the working date as its batch and the last
// purchase price as its cost, copies a sales-out document's lines as sold, refuses
// negative quantities and prices, and audits in one step: the refund split, the save, then
// in one guarded posting the stock in (no negative-stock test), the part not refunded on
// the customer's payable balance and the member's consumption and points taken back.
#include <QString>
#include <functional>

#include "sales/CounterDocument.h"

namespace jxc {

class CounterReturn : public CounterDocument {
  Q_OBJECT

 public:
  explicit CounterReturn(Database& db, QObject* parent = nullptr);
  ~CounterReturn() override;

  // Window creation: also the print check box of section XTD_POS.
  void initialize() override;
  // Window close: the print check box written back.
  void finish();
  bool printAfterAudit = false;  // [XTD_POS] PrintDJ: "审核通过后打印单据"

  // A new return under the next number of kind XTD ("" when none was given).
  QString newReturn() { return newDocument(); }

  // "参考[&K]": the customer, salesperson and every line of the sales-out document SaleId,
  // at the sale's prices, costs and batches. False when nothing was copied.
  bool reference(const QString& saleId);

  // The lines' checks, and no line with a negative quantity or price.
  bool CheckMX() override;

  // The refund split (Settle): the window shows the payment split; true on OK.
  std::function<bool()> settle;
  // "审核通过(&T)": right, checks, refund split and save; the zero-refund question; the
  // member card; then the posting. True when audited; otherwise the return is unaudited
  // (saved once the save step passed).
  bool audit();
  QString lastError() const { return m_lastError; }

 protected:
  bool pickGoods(QStringList& codes) override;
  void onAmountDue() override;
  bool refusesLineText(const QString& field, const QString& text) override;

 private:
  QString m_lastError;
};

}  // namespace jxc
