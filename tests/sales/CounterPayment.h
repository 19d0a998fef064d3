#pragma once
// Pays a counter sale in cash through the payment split, as the cashier does in its
// dialog: Received on the cash line, then OK. For the tests and benchmarks that commit.
#include "sales/AssignJEPayments.h"
#include "sales/CounterSale.h"

namespace jxc::test {

inline bool PayCash(CounterSale& s, double received) {
  SalesDocument& d = s.document();
  PaymentSplit split(d.header, d.payments, d.payMethods, {}, true);
  split.open();
  d.payments.locate(QStringLiteral("BM"), QStringLiteral("1"));
  if (!split.setReceivedText(QString::number(received, 'f', 2))) return false;
  const bool ok = split.confirm();
  split.close(ok);
  return ok;
}

}  // namespace jxc::test
