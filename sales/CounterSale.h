#pragma once
// The widget-free side of the counter sale window TFormXS_XSD_POS: one sales-out document
// (XSD) at a time, entered at the counter. The entry, lookup, line guards, checks and save
// of the counter windows are CounterDocument's (sales/CounterDocument.h); the sale adds the
// settings of section XSD_POS, its own rights, weighed barcodes, goods only with stock,
// the batch split over stock, the live scale's weight, the amount due shown on the customer
// display, the commit and the hang.
#include <QObject>
#include <QString>
#include <functional>

#include "sales/CounterDocument.h"

namespace jxc {

class CustomerDisplay;

// Why a weighed barcode gave no line.
enum class WeighedError { None, NotWeighed, BadLayout };

// Checks the slices of the layout: each text that is not empty must be "start,count" of
// two numbers. False with the offending text in *bad.
bool CheckWeighedLayout(const WeighedLayout& layout, QString* bad = nullptr);

class CounterSale : public CounterDocument {
  Q_OBJECT

 public:
  explicit CounterSale(Database& db, QObject* parent = nullptr);
  ~CounterSale() override;

  // Window creation: the rights (silently), the settings, the lists, the weighed-barcode
  // layout and the lookup index.
  void initialize() override;
  // Window close: the check boxes' settings written back.
  void finish();

  // Rights remembered at creation.
  bool canSeeStock() const { return m_seeStock; }                     // POS_SEE_KCSL
  bool belowCostRefused() const { return m_belowCostRefused; }        // CanLowPrice missing
  bool arrearsRefused() const { return m_arrearsRefused; }            // POS_AllowArrears missing
  bool salespersonEditable() const { return m_salespersonEditable; }  // POS_ChangeYYY
  const WeighedLayout& weighedLayout() const { return m_doc.weighedLayout(); }

  // ---- The sale ----
  // A new sale under the next number of kind XSD ("" when none was given).
  QString newSale() { return newDocument(); }

  // ---- Code entry ----
  // The weighed barcode Text into a line.
  WeighedError enterWeighed(const QString& text);
  // Hot key 403 and the batch column's button: the batch picker for the current line, with
  // stock shown only with POS_SEE_KCSL.
  void chooseBatch() override;
  // The live scale's weight into the current line.
  void takeWeight(double weight);

  // ---- Payment, commit, hang ----
  // The payment step (Settle): the window shows the payment split; true on OK.
  std::function<bool()> settle;
  // 落单: checks, payment, save, arrears, member card, then stock, receivable, points and
  // the audit mark in one guarded posting. True when committed.
  bool commit();
  // 挂单: the sale saved with its checks, unaudited; false keeps it on the window.
  bool hang();
  // The sale committed last: due, received and change.
  struct PreviousSale {
    double due = 0, received = 0, change = 0;
  } previous;

  // The customer display that shows the amount due (none: nothing shown).
  void setDisplay(CustomerDisplay* display) { m_display = display; }

 protected:
  bool enterOwnCode(const QString& text) override;
  bool pickGoods(QStringList& codes) override;
  void onAmountDue() override;

 private:
  CustomerDisplay* m_display = nullptr;
  bool m_belowCostRefused = false;
  bool m_arrearsRefused = false;
  bool m_salespersonEditable = true;
};

// Control names the rules ask the window to focus, beyond those of SalesControl.
namespace CounterControl {
inline const QString& Salesperson = DocumentControl::Handler;
inline const QString Commit = QStringLiteral("btLD");
inline const QString Barcode = QStringLiteral("Edit_Codebar");
}  // namespace CounterControl

}  // namespace jxc
