#pragma once
// The widget-free side of the sale's payment split dialog TFormAssignJE2: the amount due
// of a counter sale spread over the payment methods on the caller's payment lines. Cash
// may exceed the due and gives change; the received total goes to the customer display
// while it is typed. The dialog leaves its results in the caller's header and payment
// lines, which the caller saves with the sale.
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
  PaymentSplit(DataSet& header, DataSet& payments, DataSet& methods, Callback callback,
               bool counterMode);
  ~PaymentSplit();

  // FormShow: the due, the lines (one per method but the special one, when there are
  // none), the lock on inserts and deletes, the recalculation.
  void open();
  bool committed() const { return m_committed; }
  bool counterMode() const { return m_counterMode; }

  // A received amount typed on the current line; false (after the message) when refused.
  bool setReceivedText(const QString& text);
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
  bool m_committed = false;
  bool m_locked = false;
  bool m_open = false;
  double m_due = 0;
  double m_received = 0, m_change = 0, m_settled = 0, m_nonCash = 0;
  QString m_id, m_method, m_specialCode, m_specialName;
};

}  // namespace jxc
