/*
 * Edits one points redemption document, a DFD_ZB row, and moves the redeemed points on the
 * member's BM_WLDW row when it is audited. load() opens a number, existing or new, after which the
 * setters change the header and save() stores it without touching the member's points. sh() audits
 * or cancels, and only there do the points move. header, member, m_number and m_isNew describe the
 * open document together and are reset by close(). Audited documents refuse the setters and
 * deletion; save() then writes little more than the memo.
 */
#include "sales/PointsRedemption.h"

#include "core/app/Balances.h"
#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/DocNumbers.h"
#include "core/app/NumericFields.h"
#include "core/app/Pickers.h"
#include "core/app/Rights.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/DbError.h"
#include "core/text/Rounding.h"
#include "documents/DocumentQuestions.h"

namespace jxc {

namespace {

// Transactions and statements use this same connection, so whatever runs while a Transaction is
// alive belongs to it.
Database& Db() { return DM().MainConnection; }

const QString kKind = QStringLiteral("DFD");

void Warn(QWidget* owner, const QString& text) {
  ShowBox(owner, text, QStringLiteral("提示："), MsgIcon::Warning);
}

// Rolls the posting back unless it was committed.
struct Transaction {
  Database& db;
  bool done = false;
  explicit Transaction(Database& d) : db(d) { db.begin(); }
  void commit() {
    db.commit();
    done = true;
  }
  // Runs on early returns and exceptions as well, and also when commit() throws, as done is then
  // still false. Errors from the rollback are swallowed because an exception leaving a destructor
  // during unwinding would end the program.
  ~Transaction() {
    if (!done) {
      try {
        db.rollback();
      } catch (...) {
      }
    }
  }
};

}  // namespace

// Shared by the check at input and the check at audit, so both show the same message.
QString PointsRedemption::OutstandingText() {
  return QStringLiteral("[兑现积分]不能大于[剩余积分]！");
}

PointsRedemption::PointsRedemption() {
  header.setDatabase(&Db());
  member.setDatabase(&Db());
  employees.setDatabase(&Db());
}

void PointsRedemption::open() {
  employees.setSql(QStringLiteral("select BM,MC from BM_YG where QY_FLAG='T' order by BM"));
  OpenEmployees(employees);
  contents = DistinctItems(QStringLiteral("DXNR from DFD_ZB"));
  // CheckOtherRight returns true when the right is refused, hence the negation.
  memberTypable = !CheckOtherRight(nullptr, QStringLiteral("HY_SG"));
}

QString PointsRedemption::NewNumber() { return NewDocNumber(kKind); }

void PointsRedemption::close() {
  header.close();
  member.close();
  m_number.clear();
  m_isNew = false;
}

void PointsRedemption::openMember(const QString& code) {
  member.open(QStringLiteral("select * from BM_WLDW where BM=?"), {code});
}

// A number that is not stored starts a new document in memory, so the same call serves new and
// existing ones. After a refusal everything is closed and m_number is empty.
bool PointsRedemption::load(const QString& raw) {
  const QString id = raw.trimmed();  // Raw may be m_number itself
  close();
  if (id.isEmpty() || CheckDocRight(kKind, QStringLiteral("See"))) return false;
  header.open(QStringLiteral("select * from DFD_ZB where ID=:ID"),
              QVariantMap{{QStringLiteral("ID"), id}});
  HookNumericSetText(header, DecimalTextHandler());
  if (header.isEmpty()) {
    if (CheckDocRight(kKind, QStringLiteral("Add"))) {
      header.close();
      return false;
    }
    header.append();
    header.setValue(QStringLiteral("ID"), id);
    // With a valid date Qt turns the null time into midnight, so RQ carries no time of day.
    header.setValue(QStringLiteral("RQ"), QDateTime(Pub_Today, QTime()));
    header.setValue(QStringLiteral("ZDR"), Pub_CZYMC);
    header.setValue(QStringLiteral("JBRBM"), Pub_CZYBM);
    header.setValue(QStringLiteral("JBRMC"), Pub_CZYMC);
    header.setValue(QStringLiteral("ZY"), QString());
    header.setValue(QStringLiteral("BZ"), QString());
    header.setValue(QStringLiteral("DXJF"), 0.0);
    header.setValue(QStringLiteral("SH"), QStringLiteral("F"));
    m_isNew = true;
    member.close();
  } else {
    // Documents made by someone else need an extra right; users can open their own without it.
    if (header.asString(QStringLiteral("ZDR")) != Pub_CZYMC &&
        CheckOtherRight(owner, QStringLiteral("SEE_ALL_DJ"))) {
      header.close();
      return false;
    }
    m_isNew = false;
    openMember(header.asString(QStringLiteral("DWBM")));
  }
  m_number = id;
  return true;
}

bool PointsRedemption::audited() const {
  return isOpen() && header.asString(QStringLiteral("SH")) == QLatin1String("T");
}

// A new document counts as edited even when nothing was typed, because it is not stored yet.
bool PointsRedemption::editing() const {
  return isOpen() && (m_isNew || HasPendingChanges(header));
}

// Looks for the exact code or for text anywhere in JP, and lets the user choose when several rows
// match. The header then follows the row left in member; without one, both DWBM and DWMC are
// blanked, so code and name never come from different members.
PointsRedemption::MemberResult PointsRedemption::setMember(const QString& raw, bool typed) {
  if (!isOpen() || audited()) return MemberResult::Cancelled;
  const QString text = raw.trimmed();
  MemberResult result = MemberResult::Found;
  member.open(QStringLiteral("select * from BM_WLDW where BM=? or JP like ?"),
              {text, QStringLiteral("%") + text + QStringLiteral("%")});
  // Empty text would make the pattern "%%", which matches every JP that is not NULL, so the result
  // is replaced by an empty one.
  if (text.isEmpty()) member.open(QStringLiteral("select * from BM_WLDW where 1=0"));
  if (member.isEmpty()) {
    if (typed && !text.isEmpty()) Warn(owner, QStringLiteral("无符合条件的往来单位！"));
    result = MemberResult::NotFound;
  } else if (member.recordCount() > 1) {
    if (ChoosePartnerRow(member) == RowChoice::Cancelled) result = MemberResult::Cancelled;
    if (member.isEmpty()) result = MemberResult::Cancelled;
  }
  const bool found = member.isOpen() && !member.isEmpty();
  header.setValue(QStringLiteral("DWBM"),
                  found ? member.asString(QStringLiteral("BM")) : QString());
  header.setValue(QStringLiteral("DWMC"),
                  found ? member.asString(QStringLiteral("MC")) : QString());
  return result;
}

// Takes an exact code without a chooser or message; an unknown code blanks the member fields.
void PointsRedemption::setMemberCode(const QString& code) {
  if (!isOpen() || audited()) return;
  openMember(code);
  const bool found = !member.isEmpty();
  header.setValue(QStringLiteral("DWBM"),
                  found ? member.asString(QStringLiteral("BM")) : QString());
  header.setValue(QStringLiteral("DWMC"),
                  found ? member.asString(QStringLiteral("MC")) : QString());
}

bool PointsRedemption::checkPoints(double points, bool show) const {
  // Negative points fail in either mode. Zero fails only in the silent check; with show set it
  // goes on to the comparison below.
  if (points < 0 || (points == 0 && !show)) {
    if (show) Warn(owner, QStringLiteral("[兑现积分]必须大于0！"));
    return false;
  }
  // Without a member the remaining points count as 0, so a positive amount is refused until a
  // member is chosen.
  const double left =
      member.isOpen() && !member.isEmpty() ? member.asDouble(QStringLiteral("SYJF")) : 0.0;
  // Both sides are rounded to 4 decimals so that floating-point noise does not refuse a full
  // redemption: 0.30000000000000004 against 0.3 passes.
  if (RoundTo(4, points) > RoundTo(4, left)) {
    if (show) Warn(owner, OutstandingText());
    return false;
  }
  return true;
}

bool PointsRedemption::setPointsText(const QString& raw) {
  if (!isOpen() || audited()) return false;
  const QString text = raw.trimmed();
  const Field& f = header.field(QStringLiteral("DXJF"));
  if (IsBadDecimalText(f, text, QStringLiteral("兑现积分"))) return false;
  const double v = text.isEmpty() ? 0.0 : text.toDouble();
  // Zero or empty text skips the check, which lets the user clear the field. Changing the member
  // later does not repeat this check; sh() makes it again on stored values.
  if (v != 0 && !checkPoints(v, true)) return false;
  header.setValue(QStringLiteral("DXJF"), RoundTo(f.effectiveScale(), v));
  return true;
}

void PointsRedemption::setHandler(const QString& code) {
  if (!isOpen() || audited() || code.isEmpty()) return;
  header.setValue(QStringLiteral("JBRBM"), code);
  // An unknown code is kept with a blank name. A successful locate also moves the cursor of the
  // employees list.
  header.setValue(QStringLiteral("JBRMC"), employees.locate(QStringLiteral("BM"), code)
                                               ? employees.asString(QStringLiteral("MC"))
                                               : QString());
}

// Reports the first gap only, member before handler.
PointsRedemption::Missing PointsRedemption::checkZB(bool show) const {
  if (header.asString(QStringLiteral("DWBM")).isEmpty()) {
    if (show) Warn(owner, QStringLiteral("还没有填写[会员客户]呢！"));
    return Missing::Member;
  }
  if (header.asString(QStringLiteral("JBRBM")).isEmpty()) {
    if (show) Warn(owner, QStringLiteral("还没有填写[经办人]呢！"));
    return Missing::Handler;
  }
  return Missing::None;
}

bool PointsRedemption::save(bool silent) {
  if (!isOpen()) return false;
  if (checkZB() != Missing::None) return false;
  // Remembers what the window shows before the database is asked, so an audit made elsewhere in
  // the meantime can be told from one the user already sees.
  const bool shownAudited = audited();
  header.setValue(QStringLiteral("SHR"), Pub_CZYMC);
  SetDocSummary(kKind, header, header.asString(QStringLiteral("DWMC")));
  // The summary and SHR have to be set before this post, so that they are part of the update
  // below.
  if (header.state() != DataSetState::Browse) header.post();
  try {
    Transaction tx(Db());
    if (m_isNew) {
      // Returning here leaves tx uncommitted, and its destructor ends the transaction.
      if (!CheckDocNumberFree(QStringLiteral("DFD_ZB"), m_number, owner)) return false;
    } else {
      const QString stored =
          Db().scalar(QStringLiteral("select SH from DFD_ZB where ID=?"), {m_number}).toString();
      if (stored.isEmpty())
        throw DbError(DbErrorKind::Other, QStringLiteral("该单已被其他用户删除！"));
      // Another user audited the document after it was opened here; writing the header now would
      // change points that have already been moved.
      if (stored == QLatin1String("T") && !shownAudited)
        throw DbError(DbErrorKind::Other, QStringLiteral("该单已被其他用户审核，请重新打开！"));
    }
    if (shownAudited) {
      // An audited document keeps its points and member: only the memo and summary.
      Db().exec(QStringLiteral("update DFD_ZB set BZ=?, ZY=?, SHR=? where ID=? and SH='T'"),
                {header.value(QStringLiteral("BZ")), header.value(QStringLiteral("ZY")), Pub_CZYMC,
                 m_number});
    } else {
      header.applyUpdates(QStringLiteral("DFD_ZB"), QStringLiteral("ID"));
    }
    tx.commit();
  } catch (const DbError& e) {
    ShowBoxWithReason(owner, QStringLiteral("保存失败！"), e.text(), QStringLiteral("提示："));
    return false;
  }
  // Reached only after a successful commit, so a failed save keeps its pending changes. The number
  // is likewise recorded as used only once the document is stored.
  header.commitUpdates();
  if (m_isNew) {
    SaveDocSerial(kKind, m_number);
    m_isNew = false;
  }
  if (!silent) ShowBox(owner, QStringLiteral("保存成功！"), QStringLiteral("提示："));
  return true;
}

// Direction 1 audits, any other value cancels the audit. Auditing saves the window's edits first
// and stops if that fails.
bool PointsRedemption::sh(int direction, bool silent) {
  if (!isOpen()) return false;
  const bool audit = direction == 1;
  const QString action = audit ? QStringLiteral("审核通过") : QStringLiteral("取消审核");
  if (CheckDocRight(kKind, audit ? QStringLiteral("OK") : QStringLiteral("Not OK"))) return false;
  if (audit && !save(true)) return false;
  try {
    Transaction tx(Db());
    // The status is changed first and only from the opposite state. If two users audit the same
    // document, the second update hits 0 rows and throws, so the points cannot move twice.
    const int hit =
        audit ? Db().exec(QStringLiteral("update DFD_ZB set SH='T', SHR=? where ID=? and ") +
                              Db().dialect().unaudited(),
                          {Pub_CZYMC, m_number})
              : Db().exec(QStringLiteral("update DFD_ZB set SH='F' where ID=? and SH='T'"),
                          {m_number});
    if (hit != 1)
      throw DbError(DbErrorKind::Other, audit ? QStringLiteral("该单已被其他用户审核！")
                                              : QStringLiteral("该单已被其他用户取消审核！"));
    // The stored document decides what moves, never the window's copy.
    const QueryResult doc =
        Db().query(QStringLiteral("select DWBM, DXJF from DFD_ZB where ID=?"), {m_number});
    const QString code = doc.rows.isEmpty() ? QString() : doc.rows[0][0].toString();
    const double points = doc.rows.isEmpty() ? 0.0 : doc.rows[0][1].toDouble();
    const QVariant left =
        Db().scalar(QStringLiteral("select SYJF from BM_WLDW where BM=?"), {code});
    if (!left.isValid())
      throw DbError(DbErrorKind::Other, QStringLiteral("会员客户[%1]不存在！").arg(code));
    // The limits apply to auditing only; cancelling gives the points back and needs no remaining
    // balance.
    if (audit) {
      if (points <= 0) throw DbError(DbErrorKind::Other, QStringLiteral("[兑现积分]必须大于0！"));
      if (RoundTo(4, points) > RoundTo(4, left.toDouble()))
        throw DbError(DbErrorKind::Other, OutstandingText());
    }
    // The opposite flags move the same amount between the two fields, so their sum stays equal to
    // LJJF. Auditing 120 with DXJF 0 and SYJF 380 gives 120 and 260; cancelling restores 0 and
    // 380.
    AddToField(Db(), code, QStringLiteral("DXJF"), audit, points);
    AddToField(Db(), code, QStringLiteral("SYJF"), !audit, points);
    tx.commit();
  } catch (const DbError& e) {
    ShowFailure(action, e.text(), owner, QStringLiteral("提示："));
    // tx has already been destroyed when the handler runs, so this reads the rolled-back state and
    // shows what is really stored.
    load(m_number);
    return false;
  }
  load(m_number);
  if (!silent) ShowBox(owner, action + QStringLiteral("成功！"), QStringLiteral("提示："));
  return true;
}

bool PointsRedemption::remove(bool ask) {
  if (!isOpen() || CheckDocRight(kKind, QStringLiteral("Delete"))) return false;
  if (audited()) {
    Warn(owner, QStringLiteral("该单已审核通过，不能删除！"));
    return false;
  }
  if (ask && !Confirm(questions, QStringLiteral("您确信要删除该单吗?"), QStringLiteral("提示")))
    return false;
  try {
    Transaction tx(Db());
    if (!m_isNew) {
      // The audit state is read again, as the document may have been audited since it was loaded.
      // The delete repeats the condition in its own WHERE clause.
      const QString stored =
          Db().scalar(QStringLiteral("select SH from DFD_ZB where ID=?"), {m_number}).toString();
      if (stored == QLatin1String("T"))
        throw DbError(DbErrorKind::Other, QStringLiteral("该单已审核通过，不能删除！"));
    }
    Db().exec(QStringLiteral("delete from DFD_ZB where ID=? and ") + Db().dialect().unaudited(),
              {m_number});
    tx.commit();
  } catch (const DbError& e) {
    ShowBoxWithReason(owner, QStringLiteral("删除失败！"), e.text(), QStringLiteral("提示："));
    return false;
  }
  close();
  ShowBox(owner, QStringLiteral("删除成功！"), QStringLiteral("提示："));
  return true;
}

void OpenRedemptionHistory(DataSet& query, const QString& memberCode) {
  // A database already set by the caller is kept.
  if (!query.database()) query.setDatabase(&Db());
  query.open(QStringLiteral("select * from DFD_ZB where DWBM=:dwbm and SH='T' order by RQ,ID"),
             QVariantMap{{QStringLiteral("dwbm"), memberCode}});
  // Rows are sorted by date and number, so the last one is the latest redemption.
  query.last();
}

}  // namespace jxc
