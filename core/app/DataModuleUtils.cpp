/*
 * Gives the forms their shared lookups, list loaders, date periods and text helpers on top of the
 * main connection. SQL cannot take a table or column name as a parameter, so names handed in by
 * callers go through CheckedTableName and CheckedColumnName, which accept only what the account
 * set's own catalogue lists; that catalogue is read once and cached until the connection changes.
 * The list loaders open a query and then adjust its rows in memory, committing them at once so
 * that indents and added choices do not count as edits to be written.
 */
#include "core/app/DataModuleUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include "core/app/DMForm.h"
#include "core/app/Rights.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/text/DateText.h"
#include "core/text/Gbk.h"

namespace jxc {

namespace {

const QString kAll = QStringLiteral("全部");

// The key and the catalogue belong together only while loaded is true.
struct CatalogueCache {
  QString key;
  Catalogue catalogue;
  bool loaded = false;
};

CatalogueCache& cache() {
  static CatalogueCache c;
  return c;
}

// Which account set the cached catalogue belongs to.
QString connectionKey() {
  const Database& db = DM().MainConnection;
  return db.connectionName() + QLatin1Char('|') + db.fileName() + QLatin1Char('|') +
         QString::number(int(db.kind())) + QLatin1Char('|') + Pub_ZTMC + QLatin1Char('|') +
         Pub_DBName;
}

DbError notInCatalogue(const QString& table) {
  return DbError(DbErrorKind::Other, QStringLiteral("表[%1]不是本账套的数据表！").arg(table));
}

bool isNameChar(QChar c) {
  // Only ASCII letters and digits count, so a Chinese character next to a word ends the name.
  return c == QLatin1Char('_') || (c.unicode() < 128 && c.isLetterOrNumber());
}

// Level 2 gives eight spaces; a negative level gives none.
QString indent(int level) { return QString(4 * qMax(0, level), QLatin1Char(' ')); }

// Indents MC by the level CC of every row; the cache keeps the texts as unchanged rows.
void indentLevels(DataSet& q) {
  if (q.fieldIndex(QStringLiteral("CC")) < 0 || q.fieldIndex(QStringLiteral("MC")) < 0) return;
  DataSet::DisableControls quiet(q);
  for (q.first(); !q.eof(); q.next()) {
    const int level = int(q.asInteger(QStringLiteral("CC")));
    if (level > 0)
      q.setValue(QStringLiteral("MC"), indent(level) + q.asString(QStringLiteral("MC")));
  }
  q.post();
  q.commitUpdates();
}

// The "%" / "全部" row of a list that offers "all", first in BM order.
void addAllRow(DataSet& q) {
  q.append();
  q.setValue(QStringLiteral("BM"), QStringLiteral("%"));
  q.setValue(QStringLiteral("MC"), kAll);
  q.post();
  q.commitUpdates();
  // The row was appended at the end; "%" sorts before digits and letters, so the BM order brings
  // it to the top.
  q.setIndexFieldNames(QStringLiteral("BM"));
}

// GG_TB_ZB/GG_TB_MX read through the connection itself, so that a lost connection
// reaches its reconnect hook like every other statement. Throws DbError.
Catalogue readAccountCatalogue(Database& db) {
  const QueryResult zb = db.query(QStringLiteral("select * from GG_TB_ZB order by ID"));
  const QueryResult mx = db.query(QStringLiteral("select * from GG_TB_MX order by TableName,XH"));
  // A column the table lacks yields an invalid value, which later reads as empty text or 0 instead
  // of failing.
  auto text = [](const QueryResult& r, const QVariantList& row, const char* field) {
    const int i = r.columnIndex(QLatin1String(field));
    return i < 0 ? QVariant() : row[i];
  };
  Catalogue cat;
  QHash<QString, int> index;
  QList<CatalogueTable> tables;
  for (const QVariantList& row : zb.rows) {
    CatalogueTable t;
    t.id = text(zb, row, "ID").toString();
    t.name = text(zb, row, "TableName").toString().trimmed();
    t.displayName = text(zb, row, "DisplayName").toString();
    t.type = text(zb, row, "IsType").toString();
    t.use = text(zb, row, "IsUse").toString();
    t.execute = text(zb, row, "IsExecute").toString();
    t.end = text(zb, row, "IsEnd").toString();
    t.upDownFlag = text(zb, row, "UpDownFlag").toString();
    t.billName = text(zb, row, "BillName").toString();
    // Names are matched in upper case. If a table is listed twice, the later entry replaces the
    // earlier one here and receives all the columns.
    index.insert(t.name.toUpper(), int(tables.size()));
    tables.append(t);
  }
  for (const QVariantList& row : mx.rows) {
    const auto owner = index.constFind(text(mx, row, "TableName").toString().trimmed().toUpper());
    if (owner == index.constEnd()) continue;  // columns of a table the catalogue does not list
    CatalogueColumn c;
    c.name = text(mx, row, "MC").toString().trimmed();
    c.kind = text(mx, row, "LX").toString().trimmed();
    c.order = text(mx, row, "XH").toInt();
    c.width = text(mx, row, "KD").toInt();
    c.scale = text(mx, row, "XSW").toInt();
    // Only "F", "0" and "FALSE" forbid null; an empty or missing entry allows it.
    const QString an = text(mx, row, "AllowNull").toString().trimmed().toUpper();
    c.allowNull =
        !(an == QLatin1String("F") || an == QLatin1String("0") || an == QLatin1String("FALSE"));
    c.defaultValue = text(mx, row, "MR").toString().trimmed();
    c.remark = text(mx, row, "BZ").toString();
    tables[*owner].columns.append(c);
  }
  // Tables are handed over only now, complete with their columns, which arrive in XH order from
  // the query above.
  for (const CatalogueTable& t : tables) cat.addTable(t);
  return cat;
}

}  // namespace

// ---- catalogue ----

const Catalogue& AccountCatalogue() {
  // The caller gets a reference into the cache. A change of account set refills it and
  // ResetAccountCatalogue empties it, so pointers into it must not be kept across either.
  CatalogueCache& c = cache();
  const QString key = connectionKey();
  if (!c.loaded || c.key != key) {
    c.loaded = false;  // a state, not a guard: stays false when the read fails
    c.catalogue = readAccountCatalogue(DM().MainConnection);
    c.key = key;
    c.loaded = true;
  }
  return c.catalogue;
}

void ResetAccountCatalogue() {
  cache().loaded = false;
  cache().catalogue.clear();
}

QString CheckedTableName(const QString& table) {
  // The form of the name is tested first, so malformed text is refused without reading the
  // catalogue. What comes back is the catalogue's own spelling, and that is what goes into the SQL
  // text.
  if (!IsPlainSqlName(table)) throw notInCatalogue(table);
  const QString name = AccountCatalogue().canonicalTableName(table);
  if (name.isEmpty()) throw notInCatalogue(table);
  return name;
}

QString CheckedColumnName(const QString& table, const QString& column) {
  // The table lookup below is used without a null test; it relies on this name having just come
  // from the same catalogue.
  const QString t = CheckedTableName(table);
  const CatalogueColumn* c =
      IsPlainSqlName(column) ? AccountCatalogue().table(t)->column(column) : nullptr;
  if (!c) throw DbError(DbErrorKind::Other, QStringLiteral("表[%1]没有字段[%2]！").arg(t, column));
  return c->name;
}

// ---- periods ----

const QStringList& PeriodItems() {
  static const QStringList items = {
      QStringLiteral("时段选择"), QStringLiteral("今天"), QStringLiteral("昨天"),
      QStringLiteral("前天"),     QStringLiteral("本周"), QStringLiteral("上周"),
      QStringLiteral("本月"),     QStringLiteral("上月"), QStringLiteral("上旬"),
      QStringLiteral("中旬"),     QStringLiteral("下旬"), QStringLiteral("近七天"),
      QStringLiteral("近一个月"), QStringLiteral("今年"), QStringLiteral("去年")};
  return items;
}

bool PeriodBounds(const QString& period, const QDate& t, QDate* from, QDate* to) {
  // An unknown period, such as the heading item of the list, or an invalid day returns false and
  // leaves both outputs untouched.
  if (!t.isValid()) return false;
  const int w = t.dayOfWeek();  // Monday 1 .. Sunday 7
  const QDate first(t.year(), t.month(), 1);
  QDate f, e;
  if (period == QStringLiteral("今天")) {
    f = e = t;
  } else if (period == QStringLiteral("昨天")) {
    f = e = t.addDays(-1);
  } else if (period == QStringLiteral("前天")) {
    f = e = t.addDays(-2);
  } else if (period == QStringLiteral("本周")) {
    // On a Wednesday w is 3, so the week starts two days back, on Monday, and ends with the given
    // day rather than on Sunday.
    f = t.addDays(1 - w);
    e = t;
  } else if (period == QStringLiteral("上周")) {
    // On the same Wednesday this runs from nine days back, a Monday, to three days back, the
    // Sunday.
    f = t.addDays(1 - w - 7);
    e = t.addDays(-w);
  } else if (period == QStringLiteral("本月")) {
    f = first;
    e = t;
  } else if (period == QStringLiteral("上月")) {
    // Counting from the first of the month avoids clipped days: for 15 March 2024 the result is 1
    // to 29 February.
    f = first.addMonths(-1);
    e = first.addDays(-1);
  } else if (period == QStringLiteral("上旬")) {
    f = first;
    e = first.addDays(9);
  } else if (period == QStringLiteral("中旬")) {
    f = first.addDays(10);
    e = first.addDays(19);
  } else if (period == QStringLiteral("下旬")) {
    // The last part takes what the month has left, from the 21st to the 28th up to the 31st. As
    // with the two parts before, the end may lie after the given day.
    f = first.addDays(20);
    e = first.addMonths(1).addDays(-1);
  } else if (period == QStringLiteral("近七天")) {
    f = t.addDays(-7);
    e = t;
  } else if (period == QStringLiteral("近一个月")) {
    f = t.addDays(-30);
    e = t;
  } else if (period == QStringLiteral("今年")) {
    f = QDate(t.year(), 1, 1);
    e = t;
  } else if (period == QStringLiteral("去年")) {
    f = QDate(t.year() - 1, 1, 1);
    e = QDate(t.year() - 1, 12, 31);
  } else {
    return false;
  }
  if (from) *from = f;
  if (to) *to = e;
  return true;
}

// ---- dates ----

QString TodayText() { return DateText(Pub_Today); }

QString DateText(const QDate& date) {
  return date.isValid() ? FormatDateTime(QStringLiteral("yyyymmdd"), date) : QString();
}

// ---- texts ----

QString PadText(const QString& text, int width, const QString& align) {
  if (width == 0) return text;
  if (width < 0) return {};
  // A negative width gives empty text, while 0 above means no padding. Any alignment other than
  // "L" puts the text to the right.
  return PadToGbkWidth(text, width, align == QLatin1String("L") ? Qt::AlignLeft : Qt::AlignRight);
}

QString WhereClause(const QString& condition) {
  // Callers may collect conditions that each start with "and": "and BM=1" loses the word, and an
  // empty condition gives no where at all.
  QString c = condition.trimmed();
  if (c.isEmpty()) return {};
  // Only the word "and": a condition that starts with a name such as ANDJ keeps it.
  if (c.left(3).compare(QLatin1String("and"), Qt::CaseInsensitive) == 0 &&
      (c.size() == 3 || !isNameChar(c.at(3))))
    c.remove(0, 3);
  return QStringLiteral(" where ") + c;
}

QString StripAliases(const QString& condition) {
  // Drops the prefixes Z. and M. outside quoted text: "Z.BM='M.1' and JZ.MC=M.MC" becomes
  // "BM='M.1' and JZ.MC=MC". The Z of JZ stays because a name character stands before it.
  QString out;
  out.reserve(condition.size());
  bool quoted = false;
  for (int i = 0; i < condition.size(); ++i) {
    const QChar ch = condition.at(i);
    // A doubled quote inside a literal flips the state twice, so the text after it still counts as
    // quoted.
    if (ch == QLatin1Char('\'')) quoted = !quoted;
    if (!quoted && (ch == QLatin1Char('Z') || ch == QLatin1Char('M')) && i + 1 < condition.size() &&
        condition.at(i + 1) == QLatin1Char('.') &&
        (i == 0 || (!isNameChar(condition.at(i - 1)) && condition.at(i - 1) != QLatin1Char('.')))) {
      ++i;  // the alias and its dot
      continue;
    }
    out += ch;
  }
  return out;
}

bool HasPrefix(const QString& prefix, const QString& text) {
  // An empty prefix would match every text in startsWith; here it matches none.
  return !prefix.isEmpty() && text.startsWith(prefix);
}

// ---- lookups ----

QString GetNameByCode(const QString& table, const QVariant& code) {
  if (code.isNull() || !code.isValid()) return {};
  try {
    const QString t = CheckedTableName(table);
    CheckedColumnName(t, QStringLiteral("BM"));
    CheckedColumnName(t, QStringLiteral("MC"));
    return DM()
        .MainConnection
        .scalar(QStringLiteral("select MC from ") + t + QStringLiteral(" where BM=?"),
                {code.toString()})
        .toString();
  } catch (const DbError&) {
    // An unknown table, a missing column and a failed query all read as no name, so the caller
    // cannot tell them from an unknown code.
    return {};
  }
}

bool CheckCodeExists(QWidget* owner, const QString& table, const QString& code) {
  // Unlike in GetNameByCode, errors reach the caller, so a failed query is not mistaken for a free
  // code.
  const QString t = CheckedTableName(table);
  CheckedColumnName(t, QStringLiteral("BM"));
  const QVariant hit = DM().MainConnection.scalar(
      QStringLiteral("select top 1 1 from ") + t + QStringLiteral(" where BM=?"), {code});
  if (!hit.isValid()) return false;
  MessageRecord r;
  r.owner = owner;
  r.title = QStringLiteral("提示：");
  r.text = QStringLiteral("该编码已存在!");
  r.icon = MsgIcon::Warning;
  ShowMessage(r);
  return true;
}

QStringList DistinctItems(const QString& source) {
  // Accepts exactly "MC from BM_CK" in any letter case; a where part or a second column is
  // refused. The two names must still pass the catalogue.
  static const QRegularExpression re(
      QStringLiteral(R"(^\s*([A-Za-z_][A-Za-z0-9_]*)\s+from\s+([A-Za-z_][A-Za-z0-9_]*)\s*$)"),
      QRegularExpression::CaseInsensitiveOption);
  const auto m = re.match(source);
  if (!m.hasMatch())
    throw DbError(DbErrorKind::Other,
                  QStringLiteral("[%1]不是\"字段 from 表\"的形式！").arg(source));
  const QString table = CheckedTableName(m.captured(2));
  const QString column = CheckedColumnName(table, m.captured(1));
  const QueryResult rows = DM().MainConnection.query(QStringLiteral("select distinct ") + column +
                                                     QStringLiteral(" from ") + table);
  QStringList items;
  for (const QVariantList& row : rows.rows) {
    const QString v = row.value(0).toString();
    // Null values arrive as empty text and are left out as well.
    if (!v.isEmpty()) items << v;
  }
  return items;
}

// ---- datasets ----

bool HasPendingChanges(const DataSet& query) { return query.isOpen() && query.HasPendingChanges(); }

bool LocateShortCode(const QString& text, DataSet& codes) {
  // Longer text is never looked up; the locate moves the cursor of codes to the row it finds.
  if (text.size() > 2 || !codes.isOpen()) return false;
  return codes.locate(QStringLiteral("BM"), text);
}

void OpenEmployees(DataSet& query) {
  query.open();
  // Only an administrator gets the extra row, carrying the operator's own code and name.
  if (!isAdmin()) return;
  query.append();
  query.setValue(QStringLiteral("BM"), Pub_CZYBM);
  query.setValue(QStringLiteral("MC"), Pub_CZYMC);
  query.post();
  query.commitUpdates();  // a choice for the lists only: never written
  query.first();
}

void OpenWarehouses(DataSet& query, const QString& mode) {
  if (!query.database()) query.setDatabase(&DM().MainConnection);
  QString sql = QStringLiteral("select BM_CK.*,BM_CK.MC as MZ from BM_CK where QY_FLAG=?");
  // "QX" lists every enabled warehouse; other modes keep only those the operator's filter lets
  // through. The filter has to be added before the order by.
  if (mode != QLatin1String("QX"))
    sql += QLatin1Char('\n') + WarehouseFilter(QStringLiteral("BM"), QStringLiteral("and"));
  sql += QStringLiteral("\norder by BM");
  query.open(sql, {QStringLiteral("T")});
  // The first real warehouse becomes the default if none is set. This must come before addAllRow,
  // or "%" would be taken as the default code.
  if (Pub_MRCK.isEmpty() && !query.isEmpty()) {
    query.first();
    Pub_MRCK = query.asString(QStringLiteral("BM"));
  }
  indentLevels(query);
  if (mode == QLatin1String("ALL")) addAllRow(query);
  query.field(QStringLiteral("MC")).displayWidth = 30;
  query.first();
}

void OpenLevelList(DataSet& query, const QString& mode) {
  // The query must already carry its own SQL text, here and in OpenCodeList; the difference is
  // that this one indents names by their level.
  query.open();
  indentLevels(query);
  if (mode == QLatin1String("ALL")) addAllRow(query);
  query.first();
}

void OpenCodeList(DataSet& query, const QString& mode) {
  query.open();
  if (mode == QLatin1String("ALL")) addAllRow(query);
  query.first();
}

int CommandTimeout() { return 0; }

int SetCommandTimeouts(QObject* owner) {
  if (!owner) return 0;
  return int(owner->findChildren<DataSet*>().size());
}

// ---- files ----

bool CopyFileIfMissing(const QString& source, const QString& target) {
  // An existing target is never overwritten. False therefore means either that it was there
  // already or that the copy failed.
  if (QFileInfo::exists(target)) return false;
  return QFile::copy(source, target);
}

}  // namespace jxc
