/*
 * Spreads the due in the header's YJS over payment lines and keeps the header totals in step with
 * those lines. open() loads the due and, unless the document is committed, fills an empty set with
 * lines and blocks inserts and deletes. An accepted amount goes onto the current line, and
 * RecalcPayments then derives the totals. confirm() drops the zero lines and renumbers the rest,
 * while an unconfirmed close() empties the set. The three data sets are held by reference, so they
 * must outlive the object.
 */
#include "sales/AssignJEPayments.h"

#include "core/app/NumericFields.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/DataSet.h"
#include "core/text/MoneyRules.h"
#include "core/text/NumberText.h"
#include "core/text/Rounding.h"

namespace jxc {

namespace {

const QString kTitle = QStringLiteral("提示：");

}  // namespace

PaymentSplit::PaymentSplit(DataSet& header, DataSet& payments, DataSet& methods, Callback callback,
                           bool counterMode)
    : m_header(header),
      m_payments(payments),
      m_methods(methods),
      m_callback(std::move(callback)),
      m_counterMode(counterMode) {}

// "XTD_POS" also contains "XTD", so the counter return sets both m_counterMode and m_copyKind. A
// kind without "XTD" leaves LX unset on the lines it fills. No callback is taken here, and
// RecalcPayments returns before reaching it in this mode.
PaymentSplit::PaymentSplit(DataSet& header, DataSet& payments, DataSet& methods,
                           const QString& kind)
    : m_header(header),
      m_payments(payments),
      m_methods(methods),
      m_counterMode(kind == QLatin1String("XTD_POS")),
      m_settlesOnly(true),
      m_copyKind(kind.contains(QLatin1String("XTD"))) {}

QString PaymentSplit::amountField() const {
  return m_settlesOnly ? QStringLiteral("JSJE") : QStringLiteral("SK");
}

// The hooks set by lock() capture this, so they must come off the caller's data set before the
// object dies. This covers an owner destroyed without close().
PaymentSplit::~PaymentSplit() {
  if (m_open) lock(false);
}

void PaymentSplit::lock(bool on) {
  m_locked = on;
  if (on) {
    m_payments.setBeforeInsert([this](DataSet&) { return !m_locked; });
    m_payments.setBeforeDelete([this](DataSet&) { return !m_locked; });
  } else {
    m_payments.setBeforeInsert({});
    m_payments.setBeforeDelete({});
  }
}

// Appends one line per method and numbers them by lines written, not by position in m_methods. A
// method with LX 9 gets no line, only its code is remembered: LX values 0, 9, 1 give two lines
// with XH 1 and 2. The lock must be off, because the appends would otherwise be refused.
void PaymentSplit::FillPaymentLines() {
  m_specialCode.clear();
  m_specialName.clear();
  int xh = 0;
  for (int i = 0; i < m_methods.recordCount(); ++i) {
    const DataRow r = m_methods.rowAt(i);
    if (r.value(QStringLiteral("LX")).toInt() == 9) {
      m_specialCode = r.asString(QStringLiteral("BM"));
      m_specialName = r.asString(QStringLiteral("MC"));
      continue;
    }
    m_payments.append();
    m_payments.setValue(QStringLiteral("ID"), m_id);
    m_payments.setValue(QStringLiteral("XH"), ++xh);
    m_payments.setValue(QStringLiteral("BM"), r.value(QStringLiteral("BM")));
    m_payments.setValue(QStringLiteral("MC"), r.value(QStringLiteral("MC")));
    if (m_copyKind) m_payments.setValue(QStringLiteral("LX"), r.value(QStringLiteral("LX")));
    m_payments.post();
  }
}

// A method without a line falls back to the first line, so a current line exists whenever there
// are lines.
void PaymentSplit::goToMethod(const QString& code) {
  if (m_payments.isEmpty()) return;
  if (!m_payments.locate(QStringLiteral("BM"), code)) m_payments.first();
}

void PaymentSplit::open() {
  m_open = true;
  m_due = m_header.asDouble(QStringLiteral("YJS"));
  m_id = m_header.asString(QStringLiteral("ID"));
  m_method = m_header.asString(QStringLiteral("JSFSBM"));
  m_committed = m_header.asString(QStringLiteral("SH")) == QLatin1String("T");
  // A committed document shows its stored totals. Nothing is filled, locked or recalculated, so
  // its header and lines stay untouched.
  if (m_committed) {
    if (m_settlesOnly) {
      m_settled = m_header.asDouble(QStringLiteral("XJS"));
      return;
    }
    m_received = m_header.asDouble(QStringLiteral("SK"));
    m_change = m_header.asDouble(QStringLiteral("ZL"));
    m_settled = m_header.asDouble(QStringLiteral("XJS"));
    return;
  }
  // Lines already present are kept with their amounts. The test is taken once, before filling,
  // because the set is no longer empty when the result is needed again below the lock.
  const bool fill = m_payments.isEmpty();
  if (fill) FillPaymentLines();
  lock(true);
  if (fill) {
    // The special method has no line to stand on, so the default method Pub_JSFS takes its place.
    // reset() later uses the same m_method.
    if (!m_specialCode.isEmpty() && m_method == m_specialCode) m_method = Pub_JSFS;
    goToMethod(m_method);
  }
  RecalcPayments();
}

// Writes the amount to both SK and JSJE, then lets RecalcPayments take any change off JSJE. An
// empty text clears both fields instead of storing 0. On refusal the line keeps its former values.
bool PaymentSplit::setReceivedText(const QString& text) {
  if (m_committed || m_payments.isEmpty()) return false;
  double v = 0;
  if (ParseDecimalText(m_payments.field(QStringLiteral("SK")), text, QStringLiteral("收款"), v))
    return false;
  // Only a line with LX 0 can give change, so any other line is capped at the due. With a due of
  // 100, 120 is refused on a line with LX 1 but accepted on one with LX 0. This looks at one line
  // alone; confirm() checks the sum of such lines.
  if (m_payments.asInteger(QStringLiteral("LX")) != 0 && CompareMoney(v, m_due) > 0) {
    ShowWarning(QStringLiteral("当前结算方式的[收款]不能大于[应收金额]！"), kTitle);
    return false;
  }
  m_payments.edit();
  const QVariant value = text.trimmed().isEmpty() ? QVariant() : QVariant(v);
  m_payments.setValue(QStringLiteral("JSJE"), value);
  m_payments.setValue(QStringLiteral("SK"), value);
  m_payments.post();
  RecalcPayments();
  return true;
}

bool PaymentSplit::setSettledText(const QString& text) {
  if (m_committed || m_payments.isEmpty() || !m_settlesOnly) return false;
  double v = 0;
  // The text is parsed first only to test its sign; SetDecimalText below does the writing.
  if (ParseDecimalText(m_payments.field(QStringLiteral("JSJE")), text, QString(), v)) return false;
  // A negative amount would pay the customer less than nothing and raise the balance.
  if (v < 0) {
    ShowWarning(QStringLiteral("[结算金额]不能为负数！"), kTitle);
    return false;
  }
  if (!SetDecimalText(m_payments, QStringLiteral("JSJE"), text)) return false;
  RecalcPayments();
  return true;
}

// Rebuilds every total from the lines, so it can be repeated without amounts adding up. A pending
// edit is posted first so that it is counted.
void PaymentSplit::RecalcPayments() {
  if (m_payments.state() != DataSetState::Browse) m_payments.post();
  if (m_settlesOnly) {
    long double s = 0;
    for (int i = 0; i < m_payments.recordCount(); ++i)
      s += m_payments.rowAt(i).asDouble(QStringLiteral("JSJE"));
    m_settled = RoundMoney(double(s));
    m_header.setValue(QStringLiteral("XJS"), m_settled);
    m_header.setValue(QStringLiteral("EJS"), m_settled);
    m_header.setValue(QStringLiteral("WJS"), RoundMoney(m_due - m_settled));
    return;
  }
  const int pos = m_payments.currentRow();
  long double r = 0;
  // The received total must be complete before the second loop, which needs it to work out the
  // change.
  for (int i = 0; i < m_payments.recordCount(); ++i)
    r += m_payments.rowAt(i).asDouble(QStringLiteral("SK"));
  m_received = RoundMoney(double(r));
  double c = 0, s = 0, n = 0;
  for (int i = m_payments.recordCount() - 1; i >= 0; --i) {
    m_payments.setCurrentRow(i);
    const double sk = m_payments.asDouble(QStringLiteral("SK"));
    double settles = sk;
    m_payments.edit();
    if (m_payments.asInteger(QStringLiteral("LX")) != 0) {
      n += sk;
    } else {
      // Change is the excess over the due, but no more than this line took in. With a due of 100,
      // 60 on a line with LX 1 and 50 on one with LX 0, 110 is received: the second line gives 10
      // change and settles 40, so 100 is settled in all.
      if (CompareMoney(m_received, m_due) > 0) c = std::min(RoundMoney(m_received - m_due), sk);
      settles = RoundMoney(sk - c);
      m_payments.setValue(QStringLiteral("ZL"), c == 0 ? QVariant() : QVariant(c));
    }
    // A zero is stored as null, so the field holds no value rather than 0.
    m_payments.setValue(QStringLiteral("JSJE"), settles == 0 ? QVariant() : QVariant(settles));
    m_payments.post();
    s += settles;
  }
  // The loop moved the current row, so the user's line is restored.
  if (pos >= 0 && pos < m_payments.recordCount()) m_payments.setCurrentRow(pos);
  m_change = RoundMoney(c);
  m_settled = RoundMoney(s);
  m_nonCash = RoundMoney(n);
  m_header.setValue(QStringLiteral("SK"), m_received);
  m_header.setValue(QStringLiteral("ZL"), m_change);
  m_header.setValue(QStringLiteral("XJS"), m_settled);
  m_header.setValue(QStringLiteral("EJS"), m_settled);
  m_header.setValue(QStringLiteral("WJS"), RoundMoney(m_due - m_settled));
  if (m_callback) m_callback(3, m_received);
}

double PaymentSplit::unpaid() const { return RoundMoney(m_due - m_settled); }

// Row 0 carries the totals, any other row the unpaid rest under JSJE. Other fields give an empty
// text.
QString PaymentSplit::footer(const QString& field, int row) const {
  auto f = [](double v) { return FormatFloatText(12, 2, false, v); };
  if (row == 0) {
    if (m_settlesOnly) {
      if (field != QLatin1String("JSJE")) return QString();
      return f(row == 0 ? m_settled : unpaid());
    }
    if (field == QLatin1String("SK")) return f(m_received);
    if (field == QLatin1String("ZL")) return f(m_change);
    if (field == QLatin1String("JSJE")) return f(m_settled);
  } else if (field == QLatin1String("JSJE")) {
    return f(unpaid());
  }
  return QString();
}

// The amounts are checked before any line is deleted, so a refusal there leaves the lines as
// typed. A document that is not in counter mode may close with part of the due unpaid.
bool PaymentSplit::confirm() {
  if (m_committed) return true;
  if (m_payments.state() != DataSetState::Browse) m_payments.post();
  if (m_settlesOnly) {
    RecalcPayments();
    if (m_counterMode && unpaid() < 0) {
      ShowWarning(QStringLiteral("[结算金额]合计不能大于[应付]！"), kTitle);
      // The sale's check relies on m_nonCash from the last RecalcPayments. It is skipped when the
      // due is zero or negative.
      return false;
    }
  } else if (CompareMoney(m_due, 0) > 0 && CompareMoney(m_nonCash, m_due) > 0) {
    ShowWarning(QStringLiteral("所有非现金的[结算方式]，其[实收]合计不能大于[应收金额]！"), kTitle);
    return false;
  }
  lock(false);
  const QString amount = amountField();
  int i = 0;
  // After a delete the next line moves into position i, so i advances only past a line that is
  // kept. Amounts 0, 30, 0, 20 leave two lines with XH 1 and 2.
  while (i < m_payments.recordCount()) {
    m_payments.setCurrentRow(i);
    if (IsZeroMoney(m_payments.asDouble(amount))) {
      m_payments.deleteRecord();
      continue;
    }
    if (m_payments.asInteger(QStringLiteral("XH")) != i + 1) {
      m_payments.edit();
      m_payments.setValue(QStringLiteral("XH"), i + 1);
      m_payments.post();
    }
    ++i;
  }
  if (!m_counterMode) return true;
  if (m_payments.recordCount() >= 2) {
    // The dialog stays open after this refusal, so the lock has to be back on.
    lock(true);
    ShowWarning(QStringLiteral("该版本不支持[多帐户]结算方式！"), kTitle);
    return false;
  }
  QString code, name;
  if (m_payments.recordCount() == 1) {
    m_payments.first();
    code = m_payments.asString(QStringLiteral("BM"));
    name = m_payments.asString(QStringLiteral("MC"));
  } else if (m_methods.locate(QStringLiteral("BM"), Pub_JSFS)) {
    code = Pub_JSFS;
    name = m_methods.asString(QStringLiteral("MC"));
  }
  // In counter mode the header names the method of the single line left. With no line left it gets
  // Pub_JSFS, or empty texts when m_methods does not contain that code.
  m_header.setValue(QStringLiteral("JSFSBM"), code);
  m_header.setValue(QStringLiteral("JSFSMC"), name);
  return true;
}

void PaymentSplit::reset() {
  if (m_committed) return;
  // Both the deletes and the refill need the lock off, and it returns before the user can edit
  // again.
  lock(false);
  m_payments.first();
  while (!m_payments.isEmpty()) m_payments.deleteRecord();
  FillPaymentLines();
  lock(true);
  goToMethod(m_method);
  RecalcPayments();
}

void PaymentSplit::close(bool confirmed) {
  if (!m_open) return;
  // Cleared first, so a second call and the destructor do nothing more.
  m_open = false;
  if (m_committed) return;
  lock(false);
  if (!confirmed) {
    m_payments.first();
    while (!m_payments.isEmpty()) m_payments.deleteRecord();
    // With no lines left this writes zero totals and the full due as WJS to the header, and the
    // sale's callback receives 0.
    RecalcPayments();
  }
}

}  // namespace jxc
