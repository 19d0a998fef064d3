/*
 * Recomputes the price, discount, amount and shelf-life fields of a line through the DetailLine
 * interface. Results are rounded before they are set, and later steps read the stored value back,
 * so the order of the sets matters. A set can fire a handler that calls back into this code;
 * RecalcDetailRow stops that with the enabled flag, CalcShelfLife with the tag of BZQX.
 */
#include "core/text/LineRules.h"

#include "core/base/LoginState.h"
#include "core/text/Rounding.h"

namespace jxc {

namespace {

// The products and quotients are formed in extended precision and stored as a double
// once, as the stored documents were computed; forming them in double first would round
// twice and move some half-way prices by a cent.
using X = long double;
double d(X v) { return static_cast<double>(v); }

const QString kDJ = QStringLiteral("单价");
const QString kYJ = QStringLiteral("原价");
const QString kZK = QStringLiteral("折扣");
const QString kJE = QStringLiteral("金额");

// Turns the recalculation flag back on however the body is left.
struct FlagOn {
  bool& flag;
  ~FlagOn() { flag = true; }
};

bool is(const QString& name, const char* field) {
  return name.compare(QLatin1String(field), Qt::CaseInsensitive) == 0;
}

}  // namespace

void ApplyZK(DetailLine& detail, double zk) {
  detail.set("DJ", RoundValue(Pub_DJ_XSW, kDJ, d(X(detail.get("YJ")) * zk / 100)));
  // Uses DJ as stored, not the exact product: with two price decimals, 9.99 at 85 percent becomes
  // 8.49, and ten pieces cost 84.90, not 84.915.
  detail.set("JE", RoundAmount(kJE, d(X(detail.get("DJ")) * detail.get("SL"))));
}

void CalcYJ(DetailLine& detail) {
  const double zk = detail.get("ZK");
  if (zk == 0) return;
  detail.set("YJ", RoundValue(Pub_DJ_XSW, kYJ, d(X(detail.get("DJ")) / zk * 100)));
}

void RecalcDetailRow(const QString& fieldName, DetailLine& detail, bool& enabled, int mode) {
  // A nested call leaves before FlagOn exists, so only the outer call switches the flag back on.
  if (!enabled) return;
  enabled = false;
  FlagOn restore{enabled};
  const double z = detail.get("ZK");
  if (is(fieldName, "YJ") || is(fieldName, "ZK")) {
    detail.set("DJ", RoundValue(Pub_DJ_XSW, kDJ, d(X(z) * detail.get("YJ") / 100)));
  } else if (is(fieldName, "DJ")) {
    const double yj = detail.get("YJ");
    if (yj != 0) {
      detail.set("ZK", RoundValue(Pub_ZK_XSW, kZK, d(X(detail.get("DJ")) / yj * 100)));
    } else if (z > 0) {
      detail.set("YJ", RoundValue(Pub_DJ_XSW, kYJ, d(X(detail.get("DJ")) / z * 100)));
    }
  } else if (is(fieldName, "JE")) {
    const double sl = detail.get("SL");
    const double je = detail.get("JE");
    if (sl != 0 && je != 0) {
      detail.set("DJ", RoundValue(Pub_DJ_XSW, kDJ, d(X(je) / sl)));
      if (z != 0) detail.set("YJ", RoundValue(Pub_DJ_XSW, kYJ, d(X(detail.get("DJ")) / z * 100)));
    }
  }
  // An edited JE is left as entered: 10 over 3 pieces gives DJ 3.33 at two decimals, and
  // multiplying back would turn it into 9.99.
  if (!is(fieldName, "JE")) {
    const double amount = d(X(detail.get("SL")) * detail.get("DJ"));
    detail.set("JE", mode == RecalcTwoDecimals ? RoundAmount(kJE, amount)
                                               : RoundValue(Pub_JD, kJE, amount));
  }
}

void CalcShelfLife(DetailLine& detail, const QString& changedField) {
  if (detail.tag("BZQX") != 0 || !(detail.get("BZQX") > 0)) return;
  detail.setTag("BZQX", 1);
  const int days = static_cast<int>(detail.get("BZQX"));
  const QDate made = detail.getDate("SCRQ");
  const QDate expiry = detail.getDate("BZQZ");
  if (is(changedField, "SCRQ") && made.isValid() && !expiry.isValid()) {
    detail.setDate("BZQZ", made.addDays(days));
  } else if (is(changedField, "BZQZ") && expiry.isValid() && !made.isValid()) {
    detail.setDate("SCRQ", expiry.addDays(-days));
  }
  // No path may return between setting the tag and this line, or later calls would do nothing.
  detail.setTag("BZQX", 0);
}

}  // namespace jxc
