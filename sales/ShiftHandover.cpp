/*
 * Computes, stores and prints a cashier's shift handover. open() prepares an unsaved header row
 * and shows the figures of the documents still waiting; chooseTaker and checkTaker settle who
 * takes over; confirm() stamps and stores; handOver() then switches the operator. readFigures
 * gathers the sums and showFigures puts them into header, summary and lines, both before the
 * confirm and again inside it, so the stored figures come from the stamped documents. The taker's
 * code and the confirmed flag carry the state from one step to the next.
 */
#include "sales/ShiftHandover.h"

#include <cmath>

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/DocNumbers.h"
#include "core/app/Login.h"
#include "core/app/Rights.h"
#include "core/app/UserSwitch.h"
#include "core/base/BusyCursor.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/Transaction.h"
#include "core/text/MoneyRules.h"

namespace jxc {

namespace {

// The order matches the sum columns selected in readFigures and the places in KindFigures::sums.
// With "1" (sales-out) or "2" (returns) appended, the names are also header fields, such as YJS1
// and YJS2.
const char* const kSumFields[5] = {"YJS", "EJS", "WJS", "TJE", "ZZK"};

// The index in kKinds matters: 0 is sales-out and 1 is returns, as in Figures::kinds, and index +
// 1 is the suffix of the header fields.
struct KindTables {
  const char* header;
  const char* payments;
  const char* name;
};
const KindTables kKinds[2] = {{"XSD_ZB", "XSD_JS", "销售出库单"},
                              {"XTD_ZB", "XTD_JS", "销售退货单"}};

// The giver's documents not yet handed over (bound: the giver's name).
const QString kNotHandedOver =
    QStringLiteral("Z.SHR=? and Z.SH='T' and (Z.ID_JBD is null or Z.ID_JBD='')");

bool nonZero(double v) { return !IsZeroAt(kStoredScale, v); }

// An amount that is zero at the stored scale becomes null, so the field stays empty instead of
// holding 0.
QVariant orNull(double v) { return nonZero(v) ? QVariant(v) : QVariant(); }

QString f(const char* name) { return QString::fromLatin1(name); }

}  // namespace

Field LabelledField(const QString& name, FieldKind kind, int size, int scale, const QString& label,
                    int displayWidth) {
  Field fd = DeclaredField(name, kind, size, scale);
  fd.label = label;
  fd.displayWidth = displayWidth;
  return fd;
}

// True means refused, so a caller stops on true. HasRightEntry is asked only for a text that is
// not empty.
bool CheckCounterMenuRight(QWidget* owner, const QString& code, const QString& title) {
  if (isAdmin()) return false;
  if (!Pub_QX_CD.isEmpty() && HasRightEntry(Pub_QX_CD, code)) return false;
  ShowBox(owner,
          QStringLiteral("对不起，您没有[") + title + QStringLiteral("]权！\n\n") +
              QStringLiteral("请在[系统维护->权限设置->菜单->前台]中设置！"),
          QStringLiteral("提示："), MsgIcon::Warning);
  return true;
}

bool DeleteHungSales(QWidget* owner) {
  if (!AskYesNo(QStringLiteral("您确信要删除所有被挂起的单据？"), QStringLiteral("提示"), owner))
    return false;
  Database& db = DM().MainConnection;
  const QString open = db.dialect().unaudited();
  // The first arg() fills in the unaudited test and turns %2 into a new %1, which takes the table
  // name in the loop below. For XSD_MX the condition then ends in "ID=XSD_MX.ID".
  const QString own = QStringLiteral("select 1 from XSD_ZB where ZDR=? and %1 and ID=%2.ID")
                          .arg(open, QStringLiteral("%1"));
  try {
    BusyCursor busy;
    Transaction t(db);
    // The lines and payments must go before the headers: their condition looks up the owning row
    // in XSD_ZB, and with that row gone they would match nothing and stay behind.
    for (const char* table : {"XSD_MX", "XSD_JS"})
      db.exec(QStringLiteral("delete from %1 where exists(%2)").arg(f(table), own.arg(f(table))),
              {Pub_CZYMC});
    db.exec(QStringLiteral("delete from XSD_ZB where ZDR=? and ") + open, {Pub_CZYMC});
    t.commit();
  } catch (const DbError& e) {
    ShowBoxWithReason(owner, QStringLiteral("删除失败！"), e.text(), QStringLiteral("提示："));
    return false;
  }
  ShowBox(owner, QStringLiteral("删除成功！"), QStringLiteral("提示："));
  return true;
}

// "JBD0009" becomes "JBD0010", and "JBD9999" becomes "JBD0000". A number shorter than four
// characters comes back unchanged; a tail that is not numeric counts as 0 and so becomes 0001.
QString StepHandoverNumber(const QString& number) {
  if (number.size() < 4) return number;
  const int serial = (number.right(4).toInt() + 1) % 10000;
  return number.left(number.size() - 4) + QStringLiteral("%1").arg(serial, 4, 10, QLatin1Char('0'));
}

namespace {

// The first number from N upwards that no stored handover has ("" when none is free).
QString FreeHandoverNumber(Database& db, QString n) {
  // Four digits give 10000 serials, so the loop tries each one once, wrapping past 9999, before it
  // gives up.
  for (int i = 0; i < 10000 && !n.isEmpty(); ++i) {
    if (!db.scalar(QStringLiteral("select 1 from JBD_ZB where ID=?"), {n}).isValid()) return n;
    n = StepHandoverNumber(n);
  }
  return {};
}

}  // namespace

// Only ties the data sets to the main connection; open() has to run before the other steps have a
// giver, a header row or figures.
ShiftHandover::ShiftHandover(const QString& station)
    : m_db(DM().MainConnection), m_station(station) {
  header.setDatabase(&m_db);
  lines.setDatabase(&m_db);
  takers.setDatabase(&m_db);
  summary.setDatabase(&m_db);
}

QString ShiftHandover::number() const {
  return header.isEmpty() ? QString() : header.asString(f("ID"));
}

// The giver is fixed here from the logged-in operator, and the later steps use these copies. The
// header row is filled but not stored; that waits for the confirm.
void ShiftHandover::open() {
  m_giverCode = Pub_CZYBM;
  m_giverName = Pub_CZYMC;
  takers.open(QStringLiteral("select * from BM_YG where BM<>? and QY_FLAG='T' order by BM"),
              {m_giverCode});

  std::vector<Field> fields{
      LabelledField(f("MC"), FieldKind::Text, 15, -1, QStringLiteral("单据类型")),
      LabelledField(f("SL"), FieldKind::Integer, 0, -1, QStringLiteral("开单数量"))};
  // Labels and field names run in parallel, so a new amount needs an entry at the same place in
  // both arrays and a higher loop limit.
  const QString labels[] = {QStringLiteral("收现金"), QStringLiteral("退现金"),
                            QStringLiteral("应结算"), QStringLiteral("已结算"),
                            QStringLiteral("未结算"), QStringLiteral("调减额"),
                            QStringLiteral("总折扣")};
  const char* const names[] = {"SXJ", "TXJ", "YJS", "EJS", "WJS", "TJE", "ZZK"};
  for (int i = 0; i < 7; ++i)
    fields.push_back(LabelledField(f(names[i]), FieldKind::Number, 12, 2, labels[i], 10));
  summary.close();
  summary.createInMemory(fields);
  summary.open();

  // This number is provisional: the confirm draws a new one. As no stored handover has it, the
  // header query returns no rows and the appended row is the single one.
  const QString n = FreeHandoverNumber(m_db, NewDocNumber(QStringLiteral("JBD")));
  header.open(QStringLiteral("select * from JBD_ZB where ID=?"), {n});
  header.append();
  header.setValue(f("ID"), n);
  header.setValue(f("SH"), QStringLiteral("T"));
  header.setValue(f("RQ"), Pub_Today);
  header.setValue(f("JBR"), m_giverName);
  header.setValue(f("CKBM"), Pub_MRCK);
  header.setValue(f("CKMC"), GetNameByCode(QStringLiteral("BM_CK"), Pub_MRCK));
  header.setValue(f("BZ"), QString());
  // A change of CSJE, typed or set by code, recomputes the cash total.
  header.replaceOnChange(f("CSJE"), [this](DataSet&, const QString&) { setCashTotal(); });
  lines.open(QStringLiteral("select * from JBD_MX where ID=?"), {n});

  showFigures(readFigures(kNotHandedOver, {m_giverName}), n);
  m_storedFloat =
      m_db.scalar(QStringLiteral("select CSJE from BM_YG where BM=?"), {m_giverCode}).toDouble();
  // Set after the figures are shown, so the change handler adds the float to a YYJE that is
  // already filled.
  header.setValue(f("CSJE"), m_storedFloat);
}

// Condition is appended to three queries for each kind, so it must refer to the header table by
// its alias Z, and Args must fit its placeholders. open() passes the not-yet-handed-over test,
// tryConfirm the stamp of the new number.
ShiftHandover::Figures ShiftHandover::readFigures(const QString& condition, const SqlArgs& args) {
  Figures out;
  for (int k = 0; k < 2; ++k) {
    const QString zb = f(kKinds[k].header), js = f(kKinds[k].payments);
    KindFigures& kf = out.kinds[k];
    const QueryResult r = m_db.query(
        QStringLiteral(
            "select count(*),sum(YJS),sum(EJS),sum(WJS),sum(TJE),sum(ZZK) from %1 Z where ")
                .arg(zb) +
            condition,
        args);
    // Column 0 is the count, so sum i is in column i + 1. Without matching documents the sums are
    // null and read as 0.
    if (!r.rows.isEmpty()) {
      kf.count = r.rows[0][0].toInt();
      for (int i = 0; i < 5; ++i) kf.sums[i] = r.rows[0][i + 1].toDouble();
    }
    // Cash is the total of the payment lines with LX=0; the query after it takes in payment lines
    // whatever their LX.
    kf.cash = m_db.scalar(QStringLiteral("select sum(J.JSJE) from %1 Z,%2 J where Z.ID=J.ID and "
                                         "J.LX=0 and ")
                                  .arg(zb, js) +
                              condition,
                          args)
                  .toDouble();
    const QueryResult m = m_db.query(
        QStringLiteral("select J.BM,J.MC,sum(J.JSJE) from %1 Z,%2 J where Z.ID=J.ID and ")
                .arg(zb, js) +
            condition + QStringLiteral("\ngroup BY J.BM,J.MC"),
        args);
    // Sales and returns with the same method code share one line: 300 taken and 50 refunded give
    // sk 300 and tk 50. Rows that differ only in the method name are merged as well, and the name
    // met first stays.
    for (const QVariantList& row : m.rows) {
      const QString bm = row[0].toString();
      MethodLine* line = nullptr;
      for (MethodLine& l : out.methods)
        if (l.bm == bm) line = &l;
      if (!line) {
        out.methods.append(MethodLine{bm, row[1].toString()});
        line = &out.methods.last();
      }
      (k == 0 ? line->sk : line->tk) += row[2].toDouble();
    }
  }
  return out;
}

// Runs once from open() and again on each confirm attempt that gets as far as the figures, so it
// clears the earlier rows before it fills in new ones.
void ShiftHandover::showFigures(const Figures& fig, const QString& number) {
  DataSet::DisableControls quiet(summary);
  while (!summary.isEmpty()) {
    summary.first();
    summary.deleteRecord();
  }
  for (int k = 0; k < 2; ++k) {
    const KindFigures& kf = fig.kinds[k];
    const QString suffix = QString::number(k + 1);
    summary.append();
    summary.setValue(f("MC"), QString::fromUtf8(kKinds[k].name));
    // A count of 0 is stored as null, like the amounts.
    header.setValue(f("SL") + suffix, kf.count ? QVariant(kf.count) : QVariant());
    if (kf.count) summary.setValue(f("SL"), kf.count);
    for (int i = 0; i < 5; ++i) {
      header.setValue(f(kSumFields[i]) + suffix, orNull(kf.sums[i]));
      summary.setValue(f(kSumFields[i]), orNull(kf.sums[i]));
    }
    header.setValue(f("XJ") + suffix, orNull(kf.cash));
    summary.setValue(k == 0 ? f("SXJ") : f("TXJ"), orNull(kf.cash));
    summary.post();
  }
  summary.first();
  header.setValue(f("ID"), number);
  // Cash sales less cash refunds: 500 and 80 give 420. The total is recomputed explicitly because
  // the change handler watches CSJE, not YYJE.
  header.setValue(f("YYJE"), fig.kinds[0].cash - fig.kinds[1].cash);
  setCashTotal();

  DataSet::DisableControls quietLines(lines);
  // Drops the pending lines of the previous run; otherwise a confirm would store them next to the
  // new ones. XH restarts at 1 and, together with ID, forms the key the lines are stored under.
  lines.cancelUpdates();
  int xh = 0;
  for (const MethodLine& m : fig.methods) {
    lines.append();
    lines.setValue(f("ID"), number);
    lines.setValue(f("XH"), ++xh);
    lines.setValue(f("BM"), m.bm);
    lines.setValue(f("MC"), m.mc);
    if (nonZero(m.sk)) lines.setValue(f("SK"), m.sk);
    if (nonZero(m.tk)) lines.setValue(f("TK"), m.tk);
    lines.setValue(f("YE"), orNull(m.sk - m.tk));
    lines.post();
  }
  lines.first();
}

// Opening float plus the shift's net cash: 200 and 420 give 620.
void ShiftHandover::setCashTotal() {
  if (header.isEmpty()) return;
  header.setValue(f("QXJE"), header.asDouble(f("CSJE")) + header.asDouble(f("YYJE")));
}

// locate() moves takers to the employee, and the code and name are then read from that row. An
// empty or unknown code leaves an earlier choice in place.
void ShiftHandover::chooseTaker(const QString& code) {
  if (code.isEmpty() || !takers.locate(f("BM"), code)) return;
  m_takerCode = takers.asString(f("BM"));
  header.setValue(f("GBR"), takers.asString(f("MC")));
}

// Both the remembered code and the name in the header must be there, so clearing GBR is enough to
// be asked for a taker again. The stored password is read at the moment of the check, and a
// database error counts as a refusal.
bool ShiftHandover::checkTaker(const QString& password, QWidget* owner) {
  if (m_takerCode.isEmpty() || header.asString(f("GBR")).isEmpty()) {
    ShowBox(owner, QStringLiteral("请先填写[接班人]！"), QStringLiteral("提示"), MsgIcon::Warning);
    return false;
  }
  bool match = false;
  try {
    const QString stored =
        m_db.scalar(QStringLiteral("select MM from BM_YG where BM=?"), {m_takerCode}).toString();
    match = MatchLoginPassword(m_db, false, m_takerCode, password, stored);
  } catch (const DbError& e) {
    ShowBox(owner, e.text(), QStringLiteral("提示"), MsgIcon::Warning);
    return false;
  }
  if (!match)
    ShowBox(owner, QStringLiteral("[密码]错,请重新填写!"), QStringLiteral("提示"),
            MsgIcon::Warning);
  return match;
}

// One attempt at the confirm. The number goes back through N even when a later statement throws,
// because confirm() needs it to find out whether another counter took it. Leaving before
// t.commit() undoes the stamps and the float changes.
bool ShiftHandover::tryConfirm(QString& n) {
  Transaction t(m_db);
  n = NewDocNumber(QStringLiteral("JBD"));
  if (n.isEmpty()) return false;  // the day's numbers are used up (its message was shown)
  n = FreeHandoverNumber(m_db, n);
  // The same test as kNotHandedOver, written without the alias Z because the update statement has
  // none.
  for (const KindTables& k : kKinds)
    m_db.exec(QStringLiteral("update %1 set ID_JBD=? where SHR=? and SH='T' and (ID_JBD is null "
                             "or ID_JBD='')")
                  .arg(f(k.header)),
              {n, m_giverName});
  // Selecting by the new stamp makes the figures cover exactly the documents marked above,
  // including any audited since the dialog opened.
  const Figures fig = readFigures(QStringLiteral("Z.ID_JBD=?"), {n});
  // The float has to be read before it is set to 0 further down. A stored float wins over the
  // typed one: stored 150 and typed 200 give 150, while stored 0 and typed 200 give 200.
  const double stored =
      m_db.scalar(QStringLiteral("select CSJE from BM_YG where BM=?"), {m_giverCode}).toDouble();
  const double typed = header.asDouble(f("CSJE"));
  showFigures(fig, n);
  header.setValue(f("CSJE"), stored != 0 ? stored : typed);
  // The handover time is the server's clock; the working date stays as it is.
  header.setValue(f("SJ"),
                  m_db.scalar(QStringLiteral("select ") + m_db.dialect().currentDateTime()));
  m_db.exec(QStringLiteral("update BM_YG set CSJE=0 where BM=?"), {m_giverCode});
  // An empty BBYE leaves the taker's float alone, whereas an entered 0 is written. The taker list
  // leaves out the giver, so this update does not touch the row just cleared.
  if (!header.isNull(f("BBYE")))
    m_db.exec(QStringLiteral("update BM_YG set CSJE=? where BM=?"),
              {header.asDouble(f("BBYE")), m_takerCode});
  header.post();
  header.applyUpdates(QStringLiteral("JBD_ZB"), QStringLiteral("ID"));
  lines.applyUpdates(QStringLiteral("JBD_MX"), QStringLiteral("ID;XH"));
  t.commit();
  // The data sets are told that their changes are final after the database commit has succeeded; a
  // failure before that skips both calls.
  header.commitUpdates();
  lines.commitUpdates();
  // initialCashEditable() now follows the float that was handed over.
  m_storedFloat = header.asDouble(f("CSJE"));
  return true;
}

// Does not check the taker itself, so checkTaker must have succeeded first. After a success, or
// without an open header, it returns false and does nothing.
bool ShiftHandover::confirm(QWidget* owner) {
  if (m_confirmed || !header.isOpen()) return false;
  BusyCursor busy;
  // Attempts 0 to 19 may be followed by another one when the number turns out to be taken; a
  // failure of attempt 20 is reported in any case.
  for (int attempt = 0;; ++attempt) {
    QString n;
    try {
      if (!tryConfirm(n)) return false;
      m_confirmed = true;
      return true;
    } catch (const DbError& e) {
      // Another counter stored this number after it was found: take the next one.
      bool taken = false;
      // The failed attempt's transaction has ended by now, so this query sees what is really
      // stored. If the query fails too, its error is dropped and the first one is shown, being the
      // actual cause.
      try {
        taken = !n.isEmpty() && attempt < 20 &&
                m_db.scalar(QStringLiteral("select 1 from JBD_ZB where ID=?"), {n}).isValid();
      } catch (const DbError&) {
      }
      if (taken) continue;
      ShowBoxWithReason(owner, QStringLiteral("交(接)班失败！"), e.text(),
                        QStringLiteral("提示："));
      return false;
    }
  }
}

// For the station "前台" the log texts are "退出系统(前台)-交班" and "进入系统(前台)-接班".
bool ShiftHandover::handOver() {
  if (!m_confirmed || m_takerCode.isEmpty()) return false;
  return SwitchOperatorToEmployee(
      m_takerCode, QStringLiteral("退出系统(") + m_station + QStringLiteral(")-交班"),
      QStringLiteral("进入系统(") + m_station + QStringLiteral(")-接班"));
}

// The tests run from top to bottom and the first name contained in N wins, so a new name that
// contains an existing one has to be placed above it. An invalid result tells the caller that the
// name does not belong to the handover.
QVariant ShiftHandover::printValue(const QString& name, int lineRow) const {
  const QString n = name.toUpper();
  if (header.isEmpty()) return {};
  // A null value prints empty rather than falling through to the general variables.
  auto h = [this](const QString& field) {
    const QVariant v = header.value(field);
    return v.isValid() ? v : QVariant(QString());
  };
  // A null count prints as 0, unlike the amounts, which print empty.
  auto integer = [&](const char* field) { return QVariant(h(f(field)).toInt()); };
  // Without a row given, the current line is used; a row outside the list prints empty.
  auto line = [&](const char* field) -> QVariant {
    const int row = lineRow >= 0 ? lineRow : lines.currentRow();
    if (row < 0 || row >= lines.recordCount()) return QString();
    return lines.valueAt(row, lines.fieldIndex(f(field)));
  };
  static const QList<QPair<const char*, const char*>> plain = {{"JBR", "JBR"}, {"GBR", "GBR"}};
  for (const auto& [key, field] : plain)
    if (n.contains(f(key))) return h(f(field));
  if (n.contains(f("KDSL"))) return integer("SL1");
  if (n.contains(f("TDSL"))) return integer("SL2");
  if (n.contains(f("CZSL"))) return integer("SL3");
  static const QList<QPair<const char*, const char*>> money = {{"BBSK", "XJ1"},  {"BBTK", "XJ2"},
                                                               {"CSJE", "CSJE"}, {"QXJE", "QXJE"},
                                                               {"YYJE", "YYJE"}, {"BBYE", "BBYE"}};
  for (const auto& [key, field] : money)
    if (n.contains(f(key))) return h(f(field));
  // The cash total less what stays for the taker: 620 and 100 give 520. Empty fields count as 0.
  if (n.contains(f("SJJE"))) return h(f("QXJE")).toDouble() - h(f("BBYE")).toDouble();
  // "yjs_jb" is upper-cased to "YJS_JB" and gives the header's YJS1, the sales-out sum; the sums
  // of the returns have no name here.
  for (int i = 0; i < 5; ++i)
    if (n.contains(f(kSumFields[i]) + f("_JB"))) return h(f(kSumFields[i]) + f("1"));
  if (n.contains(f("JSFS_JB"))) return line("MC");
  if (n.contains(f("JSJE_JB"))) return line("YE");
  return {};
}

}  // namespace jxc
