/*
 * Lists partners or member cards by recipient group and gathers mobile numbers from the rows
 * marked in that list. open() comes first, as it loads the page size and the rights that
 * chooseGroup checks. chooseGroup sets the group condition and summarize the extra one; query()
 * then joins them with the filter, fetches one page and clears its marks. The numbers list is
 * separate from the rows, so it survives a change of page or group.
 */
#include "sales/BulkSms.h"

#include <QRegularExpression>

#include "core/app/Rights.h"
#include "core/base/LoginState.h"
#include "core/db/Database.h"
#include "core/settings/IniFile.h"
#include "core/text/DateText.h"
#include "core/text/NumberText.h"
#include "master/ListFilters.h"
#include "master/PagedQuery.h"
#include "master/SqlCondition.h"
#include "sales/MemberCards.h"
#include "sales/MemberList.h"

namespace jxc {

namespace {

const QString kForm = QStringLiteral("FormSendSMS");

struct FieldLabel {
  const char* name;
  const char* label;
};
// Covers the columns of both the partner and the card query; query() skips those absent from the
// current result.
const FieldLabel kLabels[] = {
    {"XZ_FLAG", "选择"},  {"BM", "编码"},       {"MC", "名称"},
    {"XB", "性别"},       {"SR", "生日"},       {"DZ", "地址"},
    {"DH", "电话"},       {"SJ", "手机"},       {"LJXF", "累计消费"},
    {"LJJF", "累计积分"}, {"DXJF", "兑现积分"}, {"SYJF", "剩余积分"},
    {"XQAH", "兴趣爱好"}, {"DJRQ", "登记日期"}, {"ZJXFRQ", "最近一次消费日期"},
    {"CARD", "卡号"},     {"FKRQ", "发卡日期"}, {"YXQZ", "有效期至"}};

// Decides both how a condition value is parsed and how a column is displayed. SR is not among
// them, so it is not formatted as a date. The comparison is case-sensitive and expects upper case
// names.
bool isDateField(const QString& f) {
  return f == QLatin1String("DJRQ") || f == QLatin1String("ZJXFRQ") || f == QLatin1String("FKRQ") ||
         f == QLatin1String("YXQZ");
}

}  // namespace

QString SmsGroupKey(int group, const QString& level) {
  return QString::number(group) + QLatin1Char('.') + level;
}

// Splits at the first dot, so a level may contain dots itself: "4.01.2" gives group 4 and level
// "01.2". A key without a dot, or with nothing before it, is refused. The outputs are written only
// on success, and either pointer may be null.
bool ParseSmsGroupKey(const QString& key, int* group, QString* level) {
  const int dot = key.indexOf(QLatin1Char('.'));
  if (dot <= 0) return false;
  bool ok = false;
  const int g = key.left(dot).toInt(&ok);
  if (!ok || g < 1 || g > 6) return false;
  if (group) *group = g;
  if (level) *level = key.mid(dot + 1);
  return true;
}

QString SmsGroupName(int group) {
  static const char* names[] = {"供货商",   "VIP会员",      "普通客户",
                                "会员级别", "会员生日提醒", "会员卡到期提醒"};
  return group >= 1 && group <= 6 ? QString::fromUtf8(names[group - 1]) : QString();
}

QStringList SmsConditionItems() {
  return {QStringLiteral("累计消费"), QStringLiteral("累计积分"), QStringLiteral("剩余积分"),
          QStringLiteral("登记日期"), QStringLiteral("最近一次消费日期")};
}

// The order must match SmsConditionItems, since one index picks both the shown text and the
// column.
QString SmsConditionField(int index) {
  static const char* fields[] = {"LJXF", "LJJF", "SYJF", "DJRQ", "ZJXFRQ"};
  return index >= 0 && index < 5 ? QString::fromLatin1(fields[index]) : QString();
}

// Index 0 with ">" and "100" gives " and LJXF>?" with the number 100 bound. The leading " and "
// lets the result follow another condition directly.
SqlCondition SmsConditionValue(int fieldIndex, const QString& op, const QString& value) {
  SqlCondition c;
  const QString field = SmsConditionField(fieldIndex);
  const QString v = value.trimmed();
  if (field.isEmpty() || v.isEmpty()) return c;
  // The operator becomes part of the SQL text and cannot be bound, so nothing but these three is
  // let through.
  if (op != QLatin1String("=") && op != QLatin1String(">") && op != QLatin1String("<")) return c;
  if (isDateField(field)) {
    const QDate d = TextToDate(v);
    if (!d.isValid()) return c;
    // A date is bound as midnight at the start of that day.
    c.values << QDateTime(d, QTime(0, 0));
  } else {
    double number = 0;
    if (!IsFloatText(v) || !TryTextToFloat(v, number)) return c;
    c.values << number;
  }
  c.text = QStringLiteral(" and ") + field + op + QLatin1Char('?');
  return c;
}

QString SmsRowMobile(const QString& sj, const QString& dh) {
  static const QRegularExpression sep(QStringLiteral("[ |]"));
  // The brackets keep a match within one entry. In a plain "131415" the prefix "31" would be found
  // across two neighbours, while "[31]" is not found here.
  static const QString prefixes = QStringLiteral("[13][14][15][16][17][18][19]");
  // SJ stands first, so DH supplies the number only when no piece of SJ fits. Empty pieces from
  // repeated separators are dropped.
  for (const QString& piece : (sj + QLatin1Char(' ') + dh).split(sep, Qt::SkipEmptyParts)) {
    const QString p = piece.trimmed();
    if (p.size() >= 2 && prefixes.contains(QLatin1Char('[') + p.left(2) + QLatin1Char(']')))
      return p;
  }
  return QString();
}

QString SmsSendTime(bool timed, const QDate& day, const QTime& time) {
  if (!timed) return QString();
  return DateToText(day) + QLatin1Char(' ') + TimeToText(time);
}

BulkSms::BulkSms(Database& db) : m_db(db) { rows.setDatabase(&db); }

void BulkSms::open() {
  page.pageSize = ReadPageSize(kForm);
  page.page = 1;
  // A true result is kept as "right missing", which chooseGroup reads as a refusal.
  m_noSupplierRight = CheckOtherRight(nullptr, QStringLiteral("SEE_GHS"));
  m_noMemberRight = CheckOtherRight(nullptr, QStringLiteral("HY_SEE"));
}

void BulkSms::close() {
  WritePageSize(kForm, page.pageSize);
  rows.close();
}

QList<QPair<QString, QString>> BulkSms::memberLevels() const {
  QList<QPair<QString, QString>> out;
  const QueryResult r =
      m_db.query(QStringLiteral("select BM,MC from BM_HYJB where QY_FLAG=? order by BM"),
                 {QStringLiteral("T")});
  for (const auto& row : r.rows) out << qMakePair(row[0].toString(), row[1].toString());
  return out;
}

// Falls back to "0" when there is no ini file object or the entry is absent.
QString BulkSms::BirthdayAlertDays() {
  return Pub_DefaultIni
             ? Pub_DefaultIni->ReadString(QStringLiteral("Public"),
                                          QStringLiteral("Birthdy_Alert_Days"), QStringLiteral("0"))
             : QStringLiteral("0");
}

// Closing the rows first ensures that a refused group does not leave the previous group's rows
// showing. m_extra is not reset, so the conditions last set by summarize also apply to the new
// group.
void BulkSms::chooseGroup(int group, const QString& level) {
  rows.close();
  m_group = group;
  m_level = level.isEmpty() ? QStringLiteral("*") : level;
  m_cardMode = false;
  m_groupCondition = SqlCondition{};
  page.page = 1;
  // The supplier right covers group 1 alone; every other group, ordinary customers included,
  // depends on the member right. A number outside 1 to 6 counts as not permitted.
  const bool denied = group == SmsGroup::Suppliers ? m_noSupplierRight : m_noMemberRight;
  m_permitted = !denied && group >= 1 && group <= 6;
  if (!m_permitted) {
    page.pageCount = page.recordCount = 0;
    return;
  }
  switch (group) {
    case SmsGroup::Levels:
      m_groupCondition.text = QStringLiteral("DWLX=2");
      if (m_level != QLatin1String("*")) {
        m_groupCondition.text += QStringLiteral(" and HYJB=?");
        m_groupCondition.values << m_level;
      }
      break;
    case SmsGroup::Birthdays: {
      const SqlCondition b =
          MemberList::BirthdayCondition(Pub_Today, TextToInt(BirthdayAlertDays()));
      // The parentheses keep the birthday condition one term, whatever operators it contains.
      m_groupCondition.text = QStringLiteral("DWLX=2 and (") + b.text + QLatin1Char(')');
      m_groupCondition.values = b.values;
      break;
    }
    case SmsGroup::ExpiredCards:
      m_cardMode = true;
      // The comparison is strict, so a card whose YXQZ is today at midnight is not listed yet. The
      // prefixes B and C are the aliases used by the column list in queryCards.
      m_groupCondition.text = QStringLiteral("B.DWLX=2 and C.YXQZ<?");
      m_groupCondition.values << QDateTime(Pub_Today, QTime(0, 0));
      break;
    default:
      // For groups 1 to 3 the group number is itself the DWLX value, so group 3 gives "DWLX=3".
      m_groupCondition.text = QStringLiteral("DWLX=") + QString::number(group);
  }
  query();
}

// Starts from an empty condition, so earlier boxes do not linger. The boxes are joined by "and":
// the same field with ">" 100 and "<" 500 gives a range. Without permission the conditions are
// stored but nothing is queried.
void BulkSms::summarize(const Condition& equal, const Condition& greater, const Condition& less) {
  m_extra = SqlCondition{};
  m_extra.append(QString(), SmsConditionValue(equal.field, QStringLiteral("="), equal.value));
  m_extra.append(QString(), SmsConditionValue(greater.field, QStringLiteral(">"), greater.value));
  m_extra.append(QString(), SmsConditionValue(less.field, QStringLiteral("<"), less.value));
  showPage(1);
}

// Only the lower bound is enforced here: 0 or a negative number becomes page 1.
void BulkSms::showPage(int p) {
  page.page = std::max(1, p);
  if (!m_permitted) return;
  query();
}

void BulkSms::query() {
  if (m_cardMode)
    queryCards();
  else
    queryPartners();
  for (const FieldLabel& l : kLabels) {
    // Labels are attached by name after every query, because the two queries return different
    // columns.
    const int i = rows.fieldIndex(QString::fromLatin1(l.name));
    if (i < 0) continue;
    Field& f = rows.field(i);
    f.label = QString::fromUtf8(l.label);
    // Only the mark can be edited; the partner and card data are read-only.
    f.readOnly = f.name.compare(QLatin1String("XZ_FLAG"), Qt::CaseInsensitive) != 0;
    if (isDateField(f.name.toUpper())) f.displayFormat = QStringLiteral("yyyy/mm/dd");
  }
  // XZ_FLAG may arrive set from the table, so each fetched page starts unmarked. Marks are
  // therefore lost when the page changes.
  resetMarks();
}

void BulkSms::queryPartners() {
  // Works on a copy, so that paging does not add the extra condition and filter to
  // m_groupCondition again and again.
  SqlCondition c = m_groupCondition;
  c.append(QString(), m_extra);
  c.text += QStringLiteral(" and QY_FLAG=?");
  c.values << QStringLiteral("T");
  const SqlCondition filter = PartnerFilter(filterItem, filterText, QString(), 2);
  // The values are bound by position, so they must be added in the order of their placeholders:
  // group, extra, "T", filter. The parentheses keep the filter from regrouping the terms before
  // it.
  if (!filter.isEmpty()) c.append(QStringLiteral(" and ("), filter).text += QLatin1Char(')');
  PagedQuery(rows, QStringLiteral("BM_WLDW"), QStringLiteral("BM"), QStringLiteral("*"), c,
             page.pageSize, page.page, page.pageCount, page.recordCount);
}

void BulkSms::queryCards() {
  static const QString columns = QStringLiteral(
      "C.CARD,B.BM,B.MC,B.DZ,B.DH,B.SJ,B.XB,B.SR,B.XQAH,B.DJRQ,C.FKRQ,C.YXQZ,B.ZJXFRQ,"
      "B.XZ_FLAG");
  QString tail = QStringLiteral(" and (") + m_groupCondition.text + m_extra.text +
                 QStringLiteral(") and B.QY_FLAG=?");
  // Same order as the placeholders in tail: group, extra, "T", then the filter.
  QVariantList args = m_groupCondition.values + m_extra.values;
  args << QStringLiteral("T");
  const SqlCondition filter = PartnerFilter(filterItem, filterText, QString(), 1);
  if (!filter.isEmpty()) {
    tail += QStringLiteral(" and (") + filter.text + QLatin1Char(')');
    args += filter.values;
  }
  PagedCardQuery(m_db, rows, columns, tail, args, page);
}

void BulkSms::resetMarks() {
  if (!rows.isOpen()) return;
  markAll(false);
  rows.first();
}

QString BulkSms::title(const QString& groupText, const QString& nodeText) const {
  QString t = QStringLiteral("<< 当前目录：") + groupText + QStringLiteral(" -> ") +
              (m_level == QLatin1String("*") ? QStringLiteral("全部") : nodeText);
  if (page.pageSize <= 0)
    t += QStringLiteral("(共") + QString::number(rows.isOpen() ? rows.recordCount() : 0) +
         QStringLiteral("条记录)");
  return t + QStringLiteral(" >>");
}

// Changes the fetched rows only, not the other pages. Rows that already carry the mark are not
// edited, and the current row is put back afterwards.
void BulkSms::markAll(bool on) {
  if (!rows.isOpen() || rows.fieldIndex(QStringLiteral("XZ_FLAG")) < 0) return;
  const int keep = rows.currentRow();
  const QString mark = on ? QStringLiteral("T") : QStringLiteral("F");
  for (int i = 0; i < rows.recordCount(); ++i) {
    rows.setCurrentRow(i);
    if (rows.asString(QStringLiteral("XZ_FLAG")) == mark) continue;
    rows.edit();
    rows.setValue(QStringLiteral("XZ_FLAG"), mark);
    rows.post();
  }
  if (keep >= 0 && keep < rows.recordCount()) rows.setCurrentRow(keep);
}

int BulkSms::addMarkedNumbers() {
  if (!rows.isOpen()) return 0;
  // A mark just ticked may still be in an unposted edit; posting it makes that row count.
  if (rows.state() == DataSetState::Edit) rows.post();
  int added = 0;
  for (int i = 0; i < rows.recordCount(); ++i) {
    const DataRow r = rows.rowAt(i);
    if (r.asString(QStringLiteral("XZ_FLAG")) != QLatin1String("T")) continue;
    const QString m =
        SmsRowMobile(r.asString(QStringLiteral("SJ")), r.asString(QStringLiteral("DH")));
    // A marked row without a usable mobile is skipped and not counted, so the result can be lower
    // than the number of marks.
    if (m.isEmpty()) continue;
    numbers << m;
    ++added;
  }
  return added;
}

int BulkSms::addNumber(const QString& number) {
  const QString n = number.trimmed();
  if (n.isEmpty()) return -1;
  // The comparison is on the exact trimmed text, so the same number written with inner blanks
  // counts as another entry.
  const int at = int(numbers.indexOf(n));
  if (at >= 0) return at;
  numbers << n;
  return -1;
}

QString BulkSms::numbersCaption() const {
  return QStringLiteral("接收短信号码(") + QString::number(numbers.size()) + QStringLiteral("个)");
}

void BulkSms::savePhrase(const QString& content) {
  m_db.exec(QStringLiteral("insert into SMS_ZB (NR,LB,ZZ) values (?,?,?)"),
            {content, QStringLiteral("自定义"), Pub_CZYMC});
}

// The index picks both the prefix and the selected column, so the order DWJC, DZ, DH must match
// the prefixes. Without a row in GG_XTBL the text is empty.
QString BulkSms::companyText(int which) const {
  const QueryResult r = m_db.query(QStringLiteral("select DWJC,DZ,DH from GG_XTBL"));
  if (r.rows.isEmpty() || which < 0 || which > 2) return QString();
  static const char* prefixes[] = {" ", " 地址：", " 电话："};
  return QString::fromUtf8(prefixes[which]) + r.rows[0][which].toString();
}

}  // namespace jxc
