/*
 * Builds a report's extra filter from conditions the user picks one at a time. The constructor
 * loads the items that can be filtered on and the user's stored rows, currentPage names the input
 * an item needs, and GetData fills the list to choose from. The add methods turn the input into a
 * row of conditions whose Z2 is a finished piece of SQL. They and GetData work on the current
 * record of items, so that must be positioned first. At the end accept joins the Z2 texts into
 * ConditionText and rewrites the stored rows.
 */
#include "reports/QueryConditions.h"

#include <QRegularExpression>

#include "core/app/DataModuleUtils.h"
#include "core/app/Rights.h"
#include "core/base/LoginState.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/settings/IniFile.h"

namespace jxc {

namespace {

constexpr int kValueWidth = 50;       // GG_CXTJ.Z1
constexpr int kConditionWidth = 100;  // GG_CXTJ.Z2

// A column of some catalogue table, written bare or after one alias ("Z.DWBM").
bool IsCatalogueColumn(const QString& expr) {
  // Anchored at both ends, so only a plain identifier with at most one prefix passes: "Z.DWBM"
  // captures DWBM, while "a.b.c" or "DWBM+1" fails.
  static const QRegularExpression re(
      QStringLiteral("^(?:[A-Za-z_][A-Za-z0-9_]*\\.)?([A-Za-z_][A-Za-z0-9_]*)$"));
  const QRegularExpressionMatch m = re.match(expr);
  if (!m.hasMatch()) return false;
  const QString column = m.captured(1);
  try {
    // Only the column name is looked up, in whichever table has it; the alias is not tied to a
    // table.
    for (const CatalogueTable& t : AccountCatalogue().tables())
      if (t.column(column)) return true;
  } catch (const DbError&) {
    return false;
  }
  return false;
}

// Takes "12", "12.", "12.5" and ".5", but no sign, blank, exponent or comma. addNumber puts the
// text into the SQL without quotes, so this test decides what may stand there.
bool ReadsAsNumber(const QString& text) {
  static const QRegularExpression re(QStringLiteral("^[0-9]+(\\.[0-9]*)?$|^\\.[0-9]+$"));
  return re.match(text).hasMatch();
}

}  // namespace

// With queryFields the items are built from the PUBLIC templates, without it they are read for
// ReportKey. An empty key falls back to PUBLIC and switches autoSaveEnabled off, so the AutoSave
// setting is neither read here nor written in accept.
QueryConditions::QueryConditions(Database& db, const QString& reportKey,
                                 const QVector<QPair<QString, QString>>* queryFields)
    : items(&db), conditions(&db), m_db(db) {
  ReportKey = reportKey;
  if (ReportKey.isEmpty()) {
    ReportKey = QStringLiteral("PUBLIC");
    autoSaveEnabled = false;
  }
  if (autoSaveEnabled && Pub_DefaultIni)
    autoSave = Pub_DefaultIni->ReadBool(QStringLiteral("CX_TJ"), QStringLiteral("AutoSave"), false);

  if (queryFields)
    items.open(QStringLiteral("select * from GG_CXXM where 1=2"));
  else
    items.open(QStringLiteral("select * from GG_CXXM where BB=? order by XH"), {ReportKey});
  conditions.open(
      QStringLiteral("select * from GG_CXTJ where CZYBM=:CZYBM and BB=:BB order by XH"),
      QVariantMap{{QStringLiteral("CZYBM"), Pub_CZYBM}, {QStringLiteral("BB"), ReportKey}});

  // Each query field takes over the first PUBLIC item, in XH order, whose XM contains its label; a
  // field without such an item is not offered.
  if (queryFields) {
    const QueryResult pub =
        db.query(QStringLiteral("select XM,LX,Z1,Z2,ZD from GG_CXXM where BB=? order by XH"),
                 {QStringLiteral("PUBLIC")});
    int xh = 0;
    for (const auto& [name, label] : *queryFields) {
      if (label == QStringLiteral("单位")) continue;
      for (const QVariantList& p : pub.rows) {
        if (!p.value(0).toString().contains(label, Qt::CaseInsensitive)) continue;
        items.append();
        items.setValue(QStringLiteral("BB"), ReportKey);
        // Counts matched fields only, so XH runs from 1 without gaps.
        items.setValue(QStringLiteral("XH"), ++xh);
        items.setValue(QStringLiteral("XM"), label);
        items.setValue(QStringLiteral("LX"), p.value(1));
        items.setValue(QStringLiteral("Z1"), p.value(2));
        items.setValue(QStringLiteral("Z2"), p.value(3));
        const QString zd = p.value(4).toString();
        // A column given in the template wins over the field name passed in by the report.
        items.setValue(QStringLiteral("ZD"), zd.isEmpty() ? name : zd);
        items.post();
        break;
      }
    }
    items.first();
  }
  choices.createInMemory({DeclaredField(QStringLiteral("BM"), FieldKind::Text, 30),
                          DeclaredField(QStringLiteral("MC"), FieldKind::Text, 100)});
  choices.open();
}

// Lookup kinds are told by their prefix, so Lookup3 and Lookup4 share a page; the others must
// match whole, ignoring case. No items or an unknown LX gives an empty text.
QString QueryConditions::currentPage() const {
  if (items.isEmpty()) return {};
  const QString lx = items.asString(QStringLiteral("LX"));
  if (lx.startsWith(QLatin1String("Lookup"), Qt::CaseInsensitive)) return QStringLiteral("lookup");
  if (lx.compare(QLatin1String("choice1"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("partner");
  if (lx.compare(QLatin1String("choice2"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("goods");
  if (lx.compare(QLatin1String("numeric"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("numeric");
  if (lx.compare(QLatin1String("string"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("string");
  if (lx.compare(QLatin1String("date"), Qt::CaseInsensitive) == 0) return QStringLiteral("date");
  return {};
}

// Kind "1" reads fixed pairs from the item's Z2, kinds "2" to "4" read the table named in Z1, and
// any other kind just leaves the list empty.
void QueryConditions::GetData(const QString& kind) {
  DataSet::DisableControls off(choices);
  while (!choices.isEmpty()) {
    choices.last();
    choices.deleteRecord();
  }
  if (items.isEmpty()) return;
  if (kind == QLatin1String("1")) {
    // "1-A;2-B;" splits into three parts, the last one empty, and gives two rows; without the
    // closing ";" the pair 2-B would be left out.
    const QStringList pairs = items.asString(QStringLiteral("Z2")).split(QLatin1Char(';'));
    for (int i = 0; i + 1 < pairs.size(); ++i) {  // text after the last ";" is no pair
      // Only the first dash separates: "1-A-B" gives BM "1" and MC "A-B". Without a dash the whole
      // text is the code and the name stays empty.
      const int dash = pairs[i].indexOf(QLatin1Char('-'));
      choices.append();
      choices.setValue(QStringLiteral("BM"), dash < 0 ? pairs[i] : pairs[i].left(dash));
      choices.setValue(QStringLiteral("MC"), dash < 0 ? QString() : pairs[i].mid(dash + 1));
      choices.post();
    }
  } else if (kind == QLatin1String("2") || kind == QLatin1String("3") ||
             kind == QLatin1String("4")) {
    QString table;
    try {
      // A table name cannot be bound as a parameter, so it is checked before it is joined into the
      // SQL.
      table = CheckedTableName(items.asString(QStringLiteral("Z1")));
    } catch (const DbError&) {
      return;  // an item naming no table of this account set offers nothing
    }
    QString sql = QStringLiteral("select * from ") + table + QStringLiteral(" where QY_FLAG=?");
    // The warehouse list alone gets a further restriction, from WarehouseFilter.
    if (table.compare(QLatin1String("BM_CK"), Qt::CaseInsensitive) == 0)
      sql += WarehouseFilter(QStringLiteral("BM"), QStringLiteral("and"));
    sql += QStringLiteral(" order by BM");
    const QueryResult r = m_db.query(sql, {QStringLiteral("T")});
    const int bm = r.columnIndex(QStringLiteral("BM")), mc = r.columnIndex(QStringLiteral("MC")),
              cc = r.columnIndex(QStringLiteral("CC"));
    for (const QVariantList& row : r.rows) {
      choices.append();
      choices.setValue(QStringLiteral("BM"), row.value(bm));
      QString name = row.value(mc).toString();
      // Kind "4" shows a tree by indenting four blanks per level: CC 2 gives eight, a negative CC
      // none. addLookup trims the shown text, so the indent does not reach the stored condition.
      if (kind == QLatin1String("4") && cc >= 0)
        name = QString(4 * qMax(0, row.value(cc).toInt()), QLatin1Char(' ')) + name;
      choices.setValue(QStringLiteral("MC"), name);
      choices.post();
    }
  }
  choices.first();
}

bool QueryConditions::checkedField(QString* zd, QString* error) const {
  *zd = items.asString(QStringLiteral("ZD")).trimmed();
  // ZD becomes part of the SQL text, so every add method has to pass here before it builds its
  // condition.
  if (!IsCatalogueColumn(*zd)) {
    if (error)
      *error = QStringLiteral("条件项目[%1]的字段[%2]不是本账套的数据字段！")
                   .arg(items.asString(QStringLiteral("XM")), *zd);
    return false;
  }
  return true;
}

// Over-long values are refused rather than cut, as a shortened Z2 would no longer be the same SQL.
// The limit for Z2 covers column, operator and quotes too: "Z.MC like '%abc%'" already takes 17
// characters.
bool QueryConditions::addRow(const QString& fh, const QString& z1, const QString& z2,
                             QString* error) {
  if (z1.size() > kValueWidth) {
    if (error) *error = QStringLiteral("条件值不能超过%1个字符！").arg(kValueWidth);
    return false;
  }
  if (z2.size() > kConditionWidth) {
    if (error) *error = QStringLiteral("条件太长(超过%1个字符)，不能添加！").arg(kConditionWidth);
    return false;
  }
  conditions.append();
  conditions.setValue(QStringLiteral("CZYBM"), Pub_CZYBM);
  conditions.setValue(QStringLiteral("BB"), ReportKey);
  // A provisional number; accept counts the rows anew from 1 when it stores them.
  conditions.setValue(QStringLiteral("XH"), conditions.recordCount());
  conditions.setValue(QStringLiteral("XM"), items.asString(QStringLiteral("XM")));
  conditions.setValue(QStringLiteral("FH"), fh);
  conditions.setValue(QStringLiteral("Z1"), z1);
  conditions.setValue(QStringLiteral("Z2"), z2);
  conditions.post();
  return true;
}

// Returns false without setting an error when there is neither a code nor a text. Otherwise LX
// decides whether the code or the shown text is compared.
bool QueryConditions::addLookup(const QString& code, const QString& shownText, QString* error) {
  if (code.isEmpty() && shownText.trimmed().isEmpty()) return false;
  QString zd;
  if (!checkedField(&zd, error)) return false;
  const QString lx = items.asString(QStringLiteral("LX"));
  const QString z1 = shownText.trimmed();
  // Lookup4 matches by code prefix: code "01" gives like '01%', which also takes in "0101".
  if (lx.compare(QLatin1String("Lookup4"), Qt::CaseInsensitive) == 0)
    return addRow(QStringLiteral("属于"), z1,
                  zd + QStringLiteral(" like ") + QuotedStr(code + QLatin1Char('%')), error);
  // Lookup3 compares the column with the shown text; the code is not used.
  if (lx.compare(QLatin1String("Lookup3"), Qt::CaseInsensitive) == 0)
    return addRow(QStringLiteral("="), z1, zd + QStringLiteral(" = ") + QuotedStr(z1), error);
  return addRow(QStringLiteral("="), z1, zd + QStringLiteral(" = ") + QuotedStr(code), error);
}

// Only the code enters the SQL; the name goes to Z1 for display, yet it still has to fit that
// column's width.
bool QueryConditions::addPartner(const QString& code, const QString& name, QString* error) {
  if (code.isEmpty()) return false;
  QString zd;
  if (!checkedField(&zd, error)) return false;
  return addRow(QStringLiteral("="), name, zd + QStringLiteral(" = ") + QuotedStr(code), error);
}

bool QueryConditions::addGoods(const QString& code, const QString& name, QString* error) {
  // The column comes from the current item's ZD, so goods need no handling of their own.
  return addPartner(code, name, error);
}

bool QueryConditions::addNumber(const QString& op, const QString& numberText, QString* error) {
  const QString text = numberText.trimmed();
  if (text.isEmpty() || !ReadsAsNumber(text)) return false;
  // The operator is joined into the SQL as it stands, so just these three are let through; ">"
  // with "12.5" on KCSL gives "KCSL>12.5".
  if (op != QLatin1String("=") && op != QLatin1String("<") && op != QLatin1String(">"))
    return false;
  QString zd;
  if (!checkedField(&zd, error)) return false;
  return addRow(op, text, zd + op + text, error);
}

// The text is not trimmed, so blanks at its ends are part of what is searched for.
bool QueryConditions::addString(const QString& text, QString* error) {
  if (text.isEmpty()) return false;
  QString zd;
  if (!checkedField(&zd, error)) return false;
  return addRow(
      QStringLiteral("包含"), text,
      zd + QStringLiteral(" like ") + QuotedStr(QLatin1Char('%') + text + QLatin1Char('%')), error);
}

// Adds two rows that cover whole days, both ends included: 1 to 3 March 2024 runs from 2024-03-01
// 00:00:00 to 2024-03-03 23:59:59. Z1 keeps a fixed readable form, while the literal in Z2 follows
// the database's dialect.
bool QueryConditions::addDates(const QDate& from, const QDate& to, QString* error) {
  QString zd;
  if (!checkedField(&zd, error)) return false;
  const SqlDialect& d = m_db.dialect();
  const QDateTime a(from, QTime(0, 0, 0)), b(to, QTime(23, 59, 59));
  const QString z1a = from.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
  const QString z1b = to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
  if (!addRow(QStringLiteral(">="), z1a, zd + QStringLiteral(" >= ") + d.dateTimeLiteral(a), error))
    return false;
  return addRow(QStringLiteral("<="), z1b, zd + QStringLiteral(" <= ") + d.dateTimeLiteral(b),
                error);
}

void QueryConditions::removeCurrent() {
  if (!conditions.isEmpty()) conditions.deleteRecord();
}

void QueryConditions::clearAll() {
  DataSet::DisableControls off(conditions);
  while (!conditions.isEmpty()) {
    conditions.last();
    conditions.deleteRecord();
  }
}

bool QueryConditions::accept(QString* error) {
  // A row still being edited is posted first so that it counts in the condition as well.
  if (conditions.state() == DataSetState::Edit || conditions.state() == DataSetState::Insert)
    conditions.post();
  QStringList texts;
  struct Row {
    QString xm, fh, z1, z2;
  };
  QList<Row> rows;
  for (int i = 0; i < conditions.recordCount(); ++i) {
    const DataRow r = conditions.rowAt(i);
    rows.append({r.asString(QStringLiteral("XM")), r.asString(QStringLiteral("FH")),
                 r.asString(QStringLiteral("Z1")), r.asString(QStringLiteral("Z2"))});
    texts << rows.last().z2;
  }
  // Set before anything is stored, so the condition is there even when saving fails and accept
  // returns false. Without rows it is empty.
  ConditionText = texts.join(QStringLiteral(" and "));
  bool ok = true;
  try {
    Transaction tx(m_db);
    // Runs even with autoSave off, so the user's stored rows for this report are then removed and
    // not replaced. Delete and inserts share one transaction and take effect together at the
    // commit.
    m_db.exec(QStringLiteral("delete from GG_CXTJ where CZYBM=? and BB=?"), {Pub_CZYBM, ReportKey});
    if (autoSave) {
      int xh = 0;
      for (const Row& r : rows)
        m_db.exec(
            QStringLiteral("insert into GG_CXTJ (CZYBM,BB,XH,XM,FH,Z1,Z2) values (?,?,?,?,?,?,?)"),
            {Pub_CZYBM, ReportKey, ++xh, r.xm, r.fh, r.z1, r.z2});
    }
    tx.commit();
    // The statements above have already written the rows, so the dataset's own pending changes are
    // dropped. Callers should go on with ConditionText.
    conditions.cancelUpdates();
  } catch (const DbError& e) {
    ok = false;
    if (error) *error = e.text();
  }
  // The key-less mode has no check box of its own: the shared setting stays as it is.
  if (autoSaveEnabled && Pub_DefaultIni)
    Pub_DefaultIni->WriteBool(QStringLiteral("CX_TJ"), QStringLiteral("AutoSave"), autoSave);
  return ok;
}

}  // namespace jxc
