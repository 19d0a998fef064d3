/*
 * Issues cards to a member and pages through the cards already issued; edits stay in datasets
 * until a save writes them in one transaction. For an issue, open sets the defaults and field
 * hooks, showWldwInfo loads or prepares the member with his cards, and save checks the member,
 * aligns the cards with him and writes both tables. The list keeps its page, filter and condition
 * as state, and showCardInfo turns them into a query through PagedCardQuery. GetCmd builds the
 * page and the count statements on the same join, so the total matches the rows that can be paged.
 */
#include "sales/MemberCards.h"

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/Rights.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/DbError.h"
#include "core/settings/IniFile.h"
#include "master/ListFilters.h"
#include "master/MasterCodes.h"
#include "master/Pinyin.h"
#include "master/SqlCondition.h"

namespace jxc {

namespace {

Database& Db() { return DM().MainConnection; }

const QString kInUse = QStringLiteral("在用");

}  // namespace

// ---- Card issue ----

MemberCardIssue::MemberCardIssue() = default;

// The order matters: the level defaults, the validity days and the hooks must be in place before
// showWldwInfo at the end, which may append a member and a card that use them.
void MemberCardIssue::open(const QString& code) {
  member.setDatabase(&Db());
  cards.setDatabase(&Db());
  levels.setDatabase(&Db());
  GetDefaultMemberLevel(m_level, m_price, m_discount);
  levels.open(QStringLiteral("select * from BM_HYJB order by BM"));
  if (Pub_DefaultIni)
    validityDays = Pub_DefaultIni->ReadInteger(QStringLiteral("HY"), QStringLiteral("YXQX"), 365);
  QString c = code;
  // An empty code means a new member, whose code NextCode puts into c.
  if (c.isEmpty())
    NextCode(c, QStringLiteral("2"), QStringLiteral("0001"), QStringLiteral("BM_WLDW"),
             QStringLiteral("dwlx"));

  member.replaceOnChange(QStringLiteral("MC"), [](DataSet& ds, const QString&) {
    ds.setValue(QStringLiteral("JP"), MakeJP(ds.asString(QStringLiteral("MC"))));
  });
  // Runs for each appended card, including the first one showWldwInfo adds. FKRQ is set before
  // YXQZ so that the hook on YXQZ finds both dates.
  cards.setOnNewRecord([this](DataSet& ds) {
    ds.setValue(QStringLiteral("FKRQ"), QDateTime(Pub_Today, QTime(0, 0)));
    ds.setValue(QStringLiteral("YXQZ"), QDateTime(Pub_Today.addDays(validityDays), QTime(0, 0)));
    ds.setValue(QStringLiteral("STATE"), kInUse);
    ds.setValue(QStringLiteral("CZY"), Pub_CZYMC);
  });
  // Learns the validity from an edited end date: a card issued today and set to end 30 days from
  // now makes validityDays 30. The next new card takes that value, and storeSettings keeps it for
  // later opens.
  cards.replaceOnChange(QStringLiteral("YXQZ"), [this](DataSet& ds, const QString&) {
    const QDateTime from = ds.asDateTime(QStringLiteral("FKRQ"));
    const QDateTime to = ds.asDateTime(QStringLiteral("YXQZ"));
    if (from.isValid() && to.isValid()) validityDays = int(from.date().daysTo(to.date()));
  });
  cards.replaceOnSetText(QStringLiteral("CARD"), [this](DataSet&, const QString&, QString& text) {
    return typedCard(text);
  });
  showWldwInfo(c);
}

// Shows the member with this code, or prepares a new one with the default level, price and
// discount. The new row exists only in the dataset until save, so editing() is true right after
// opening a new code.
void MemberCardIssue::showWldwInfo(const QString& code) {
  member.open(QStringLiteral("select * from BM_WLDW where BM=?"), {code});
  if (member.isEmpty()) {
    member.append();
    member.setValue(QStringLiteral("BM"), code);
    member.setValue(QStringLiteral("DWLX"), 2);
    member.setValue(QStringLiteral("HYJB"), m_level);
    member.setValue(QStringLiteral("SYJG"), m_price);
    member.setValue(QStringLiteral("SYZK"), m_discount);
    member.setValue(QStringLiteral("DJRQ"), QDateTime(Pub_Today, QTime(0, 0)));
    member.setValue(QStringLiteral("XYTS"), 360);
    member.setValue(QStringLiteral("QY_FLAG"), QStringLiteral("T"));
    member.post();
  }
  cards.open(QStringLiteral("select * from HY_CARD where KHBM=?  order by CARD"), {code});
  // A member without cards gets a first one numbered with his own code. The new-record hook adds
  // its dates, state and operator; save fills in KHBM and KHMC.
  if (cards.isEmpty()) {
    cards.append();
    cards.setValue(QStringLiteral("CARD"), code);
    cards.post();
  }
}

void MemberCardIssue::chooseLevel(const QString& level) {
  if (!member.isOpen()) return;
  member.setValue(QStringLiteral("HYJB"), level);
  const QVariant zk = levels.lookupValue(QStringLiteral("BM"), level, QStringLiteral("ZK"));
  // With no discount found for the level, the member keeps his price and discount, though the
  // level itself is already set.
  if (!zk.isValid()) return;
  member.setValue(QStringLiteral("SYZK"), zk);
  member.setValue(QStringLiteral("SYJG"),
                  levels.lookupValue(QStringLiteral("BM"), level, QStringLiteral("JG")));
}

bool MemberCardIssue::typedCard(QString& text) {
  // An empty number may stand here because save drops such rows.
  if (text.isEmpty()) return true;
  const QVariant owner_ =
      Db().scalar(QStringLiteral("select KHBM from HY_CARD where CARD=?"), {text});
  // An invalid result is taken as a free number.
  if (!owner_.isValid()) return true;
  const QueryResult m =
      Db().query(QStringLiteral("select BM,MC from BM_WLDW where BM=?"), {owner_.toString()});
  if (!m.rows.isEmpty()) {
    ShowWarning(QStringLiteral("该卡号已被[") + m.rows[0].value(0).toString() +
                    QStringLiteral("-") + m.rows[0].value(1).toString() + QStringLiteral("]使用!"),
                QStringLiteral("提示："), owner);
    return false;
  }
  // A card left behind by a deleted member is removed at once and its number taken.
  Db().exec(QStringLiteral("delete from HY_CARD where CARD=?"), {text});
  return true;
}

// Covers both kinds of unsaved work: a row still being edited, and posted rows not yet written to
// the tables.
bool MemberCardIssue::editing() const {
  return member.state() != DataSetState::Browse || cards.state() != DataSetState::Browse ||
         member.HasPendingChanges() || cards.HasPendingChanges();
}

// Posts and checks the member first, then the cards, so a missing code or name stops the save
// before any card is touched. silent suppresses only the success message; warnings and errors
// still appear.
bool MemberCardIssue::save(bool silent) {
  if (!member.isOpen()) return false;
  if (member.state() != DataSetState::Browse) member.post();
  if (member.asString(QStringLiteral("BM")).isEmpty()) {
    ShowWarning(QStringLiteral("当前行的[会员编码]还没有填写呢！"), QStringLiteral("提示："),
                owner);
    return false;
  }
  if (member.asString(QStringLiteral("MC")).isEmpty()) {
    ShowWarning(QStringLiteral("当前行的[会员名称]还没有填写呢！"), QStringLiteral("提示："),
                owner);
    return false;
  }
  if (cards.state() != DataSetState::Browse) cards.post();
  const QString code = member.asString(QStringLiteral("BM"));
  const QString name = member.asString(QStringLiteral("MC"));
  cards.first();
  while (!cards.eof()) {
    if (cards.asString(QStringLiteral("CARD")).isEmpty()) {
      // Deleting makes the following row current, so the loop continues without next(), which
      // would skip a row. With the second of three cards empty, the third is current after the
      // delete.
      cards.deleteRecord();
      continue;
    }
    // Set only when different, so cards that already agree are not marked as changed. After a
    // member is renamed, all his cards take the new name here.
    if (cards.asString(QStringLiteral("KHBM")) != code)
      cards.setValue(QStringLiteral("KHBM"), code);
    if (cards.asString(QStringLiteral("KHMC")) != name)
      cards.setValue(QStringLiteral("KHMC"), name);
    cards.post();
    cards.next();
  }
  Database& db = Db();
  try {
    db.begin();
    cards.applyUpdates(QStringLiteral("HY_CARD"), QStringLiteral("CARD"));
    member.applyUpdates(QStringLiteral("BM_WLDW"), QStringLiteral("BM"));
    db.commit();
    // Only after the database commit: until then the changes must still count as pending, so that
    // a failed save can be repeated.
    cards.commitUpdates();
    member.commitUpdates();
  } catch (const DbError& e) {
    // begin() is inside the try as well, so the error may arrive with no transaction open.
    if (db.inTransaction()) db.rollback();
    ShowBoxWithReason(owner, QStringLiteral("保存失败！"), e.text(), QStringLiteral("提示："));
    return false;
  }
  if (!silent) ShowBox(owner, QStringLiteral("保存成功！"), QStringLiteral("提示："));
  return true;
}

void MemberCardIssue::storeSettings() const {
  if (Pub_DefaultIni)
    Pub_DefaultIni->WriteInteger(QStringLiteral("HY"), QStringLiteral("YXQX"), validityDays);
}

// ---- Card list ----

MemberCardList::MemberCardList() = default;

// whereTail must start with " and", since the WHERE is already there. The join leaves out cards
// whose member no longer exists. The count passes ordered as false, because a single row needs no
// order.
QString MemberCardList::GetCmd(const QString& selectPart, const QString& whereTail, bool ordered) {
  QString s =
      selectPart + QStringLiteral(" from HY_CARD C,BM_WLDW B where C.KHBM=B.BM ") + whereTail;
  if (ordered) s += QStringLiteral(" order by C.CARD");
  return s;
}

void MemberCardList::open(const QString& cond) {
  list.setDatabase(&Db());
  condition = cond;
  page.pageSize = ReadPageSize(QStringLiteral("FormHY_Card_List"));
  page.page = 1;
  showCardInfo();
}

// Reads one page by starting after the last card of the earlier pages. With 20 rows a page, page 3
// first finds the highest of the first 40 card numbers and then takes the next 20 above it. This
// works only because both statements use the same filter and the order by CARD.
void PagedCardQuery(Database& db, DataSet& list, const QString& columns, const QString& tail,
                    const QVariantList& args, PageState& page) {
  using C = MemberCardList;
  const int size = page.pageSize;
  if (page.page < 1) page.page = 1;
  QString sql;
  QVariantList pageArgs = args;
  // A page size of 0 or less reads all rows as one page.
  if (size <= 0) {
    sql = C::GetCmd(QStringLiteral("select ") + columns, tail, true);
  } else if (page.page == 1) {
    sql = C::GetCmd(
        QStringLiteral("select top ") + QString::number(size) + QLatin1Char(' ') + columns, tail,
        true);
  } else {
    // Card numbers are compared as text: the page starts after the last card of the
    // pages before it.
    QVariantList a = args;
    const QVariant lastCard = db.scalar(
        QStringLiteral("select max(CARD) from (") +
            C::GetCmd(QStringLiteral("select top ") + QString::number((page.page - 1) * size) +
                          QStringLiteral(" C.CARD"),
                      tail, true) +
            QStringLiteral(") as T"),
        a);
    sql = C::GetCmd(
        QStringLiteral("select top ") + QString::number(size) + QLatin1Char(' ') + columns,
        QStringLiteral(" and C.CARD>?") + tail, true);
    // The placeholder for the card stands before those of the tail, so its value must come first.
    pageArgs.prepend(lastCard.toString());
  }
  list.close();
  list.setDatabase(&db);
  list.open(sql, pageArgs);
  if (list.isEmpty()) {
    page.pageCount = 0;
    page.recordCount = 0;
  } else if (size > 0) {
    page.recordCount =
        db.scalar(C::GetCmd(QStringLiteral("select count(*)"), tail, false), args).toInt();
    // Rounds up: 41 records at 20 a page give 60 / 20 = 3 pages, and 40 give 59 / 20 = 2.
    page.pageCount = (page.recordCount + size - 1) / size;
  } else {
    page.recordCount = list.recordCount();
    page.pageCount = 1;
  }
}

void MemberCardList::showCardInfo() {
  static const QString columns = QStringLiteral(
      "C.CARD,B.BM,B.MC,B.DZ,B.DH,B.SJ,B.CZ,B.XB,B.SR,B.XQAH,B.DWZY,B.ZJXFRQ,B.JP,C.FKRQ,"
      "C.YXQZ,C.STATE,C.CZY,C.BZ");
  // The card filter (kind 1: its items include 卡号 and 状态).
  const SqlCondition filter = PartnerFilter(filterItem, filterText, QString(), 1);
  QString tail;
  QVariantList args;
  if (!filter.isEmpty()) {
    // The brackets keep an OR inside the filter or the condition from escaping the join. The
    // filter's values are bound, while the condition goes in as text and brings no values of its
    // own.
    tail += QStringLiteral(" and (") + filter.text + QStringLiteral(")");
    args += filter.values;
  }
  if (!condition.isEmpty()) tail += QStringLiteral(" and (") + condition + QStringLiteral(")");
  PagedCardQuery(Db(), list, columns, tail, args, page);
  const struct {
    const char* name;
    const char* label;
  } labels[] = {{"CARD", "会员卡号"}, {"BM", "会员编码"},   {"MC", "会员名称"},
                {"DZ", "地址"},       {"DH", "电话"},       {"SJ", "手机"},
                {"CZ", "传真"},       {"XB", "性别"},       {"SR", "生日"},
                {"XQAH", "兴趣爱好"}, {"DWZY", "单位职业"}, {"ZJXFRQ", "最近一次消费日期"},
                {"FKRQ", "发卡日期"}, {"YXQZ", "有效期至"}, {"STATE", "状态"},
                {"CZY", "操作员"},    {"BZ", "备注"}};
  for (const auto& l : labels) {
    const int i = list.fieldIndex(QString::fromLatin1(l.name));
    if (i < 0) continue;
    list.field(i).label = QString::fromUtf8(l.label);
    list.field(i).readOnly = true;
    // FKRQ and ZJXFRQ are recognised as dates by their ending; YXQZ has to be named.
    if (QByteArray(l.name).endsWith("RQ") || QByteArray(l.name) == "YXQZ")
      list.field(i).displayFormat = QStringLiteral("yyyy/mm/dd");
  }
  const int jp = list.fieldIndex(QStringLiteral("JP"));
  // Selected with the other columns but not shown.
  if (jp >= 0) list.field(jp).visible = false;
  // A deleted card row is written by the save: only the card's own table is touched.
  list.setBeforeDelete(
      [this](DataSet&) { return !CheckOtherRight(owner, QStringLiteral("HY_Delete")); });
}

bool MemberCardList::save() {
  Database& db = Db();
  try {
    db.begin();
    // The labelled columns are read-only, so what is pending here is deleted cards, found again by
    // CARD.
    list.applyUpdates(QStringLiteral("HY_CARD"), QStringLiteral("CARD"));
    db.commit();
    list.commitUpdates();
  } catch (const DbError& e) {
    if (db.inTransaction()) db.rollback();
    ShowBoxWithReason(owner, QStringLiteral("保存失败！"), e.text(), QStringLiteral("提示："));
    return false;
  }
  ShowBox(owner, QStringLiteral("保存成功！"), QStringLiteral("提示："));
  return true;
}

void MemberCardList::storeSettings() const {
  // Uses the same key that open reads, so the page size returns the next time.
  WritePageSize(QStringLiteral("FormHY_Card_List"), page.pageSize);
}

}  // namespace jxc
