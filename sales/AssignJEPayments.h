#pragma once
// The widget-free side of the payment split dialogs: the amount due of a counter document
// spread over the payment methods on the caller's payment lines. The dialogs leave their
// results in the caller's header and payment lines, which the caller saves with the
// document.
//
// The sale's split (TFormAssignJE2) takes what the customer hands over per method (SK):
// cash may exceed the due and gives change, and the received total goes to the customer
// display while it is typed. The settlement split (TFormAssignJE1, the counter return
// with kind "XTD_POS") takes the amount settled per method (JSJE): there is no change,
// and a total above the due is refused.
//
// Money is compared at two decimals.
#include <QString>
#include <functional>

namespace jxc {

class DataSet;

class PaymentSplit {
 public:
  // Callback(mode, amount): the customer display (mode 3 with the received total).
  using Callback = std::function<void(int mode, double amount)>;
  // The sale's split (received amounts, change).
  PaymentSplit(DataSet& header, DataSet& payments, DataSet& methods, Callback callback,
               bool counterMode);
  // The settlement split of a document of Kind ("XTD_POS": the counter return, one
  // method and no more than the due; a kind containing "XTD" copies the methods' LX).
  PaymentSplit(DataSet& header, DataSet& payments, DataSet& methods, const QString& kind);
  ~PaymentSplit();

  // The settlement split (TFormAssignJE1) rather than the sale's.
  bool settlesOnly() const { return m_settlesOnly; }
  // The payment lines' amount column the cashier types: SK (sale) or JSJE (settlement).
  QString amountField() const;

  // FormShow: the due, the lines (one per method but the special one, when there are
  // none), the lock on inserts and deletes, the recalculation.
  void open();
  bool committed() const { return m_committed; }
  bool counterMode() const { return m_counterMode; }

  // A received amount typed on the current line; false (after the message) when refused.
  bool setReceivedText(const QString& text);
  // A settled amount typed on the current line of the settlement split.
  bool setSettledText(const QString& text);
  void RecalcPayments();

  // btOKClick: true when the dialog closes with OK; false (after the message) keeps it.
  bool confirm();
  // btResetClick: the lines filled again.
  void reset();
  // FormCloseQuery: an unconfirmed close removes every payment line.
  void close(bool confirmed);

  double due() const { return m_due; }
  double received() const { return m_received; }
  double change() const { return m_change; }
  double settled() const { return m_settled; }
  double nonCash() const { return m_nonCash; }
  double unpaid() const;
  // The settlement split's remaining amount (due less settled; below 0 is refused).
  double remaining() const { return unpaid(); }
  // The footer texts: received, change and settled totals, and the unpaid rest.
  QString footer(const QString& field, int row) const;

 private:
  void FillPaymentLines();
  void lock(bool on);
  void goToMethod(const QString& code);

  DataSet& m_header;
  DataSet& m_payments;
  DataSet& m_methods;
  Callback m_callback;
  bool m_counterMode;
  bool m_settlesOnly = false;
  bool m_copyKind = true;  // the methods' LX is copied into the lines
  bool m_committed = false;
  bool m_locked = false;
  bool m_open = false;
  double m_due = 0;
  double m_received = 0, m_change = 0, m_settled = 0, m_nonCash = 0;
  QString m_id, m_method, m_specialCode, m_specialName;
};

}  // namespace jxc
