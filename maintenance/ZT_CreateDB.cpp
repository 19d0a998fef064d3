/*
 * Builds account-set and registry databases from a Catalogue and adds to existing sets what a
 * newer catalogue has. AccountSetCreator makes the tables in CreateTable and loads rows in
 * InputData, in that order; failures gather in a CreateResult. CreateAccountSetFile and
 * CreateRegistryFile run it on a fresh SQLite file, replacing what was there. UpgradeAccountSet
 * compares an open database with the catalogue, plans the missing parts and then runs the plan in
 * one transaction. EnsureShippedAccountSet ties this together: it leaves existing files alone,
 * takes templates when there are some and builds the files otherwise.
 */
#include "maintenance/ZT_CreateDB.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

#include "core/db/DatFile.h"
#include "core/db/RelativeUpdate.h"
#include "core/text/DateText.h"
#include "core/text/Rounding.h"
#include "maintenance/SettlementDrift.h"

// The schema text is compiled into the maintenance library; a static library needs the
// resource registered explicitly.
static void InitSchemaResource() { Q_INIT_RESOURCE(schema); }

namespace jxc {

namespace {

// Tables whose seed files InputData loads for a demo set and passes over for a formal one.
const QString kFormalSkipList = QStringLiteral(
    "BM_SP,BM_CP,BM_YP,BM_SCCJ,BM_WLDW,BM_GHS,BM_DWLB,BM_GHSLB,BM_SPLB,BM_CPLB,BM_YPLB");

}  // namespace

QStringList AccountSetCreator::IndexStatements() const {
  QStringList s;
  for (const auto& ix : indexes()) s << ix.statement();
  return s;
}

QList<CatalogueIndex> AccountSetCreator::indexes() const {
  // The catalogue's own indexes win; the shipped ones stand in when it brings none.
  if (!m_cat.indexes().isEmpty()) return m_cat.indexes();
  return ShippedIndexes();
}

namespace {

bool isSqlite(const QSqlDatabase& db) { return db.driverName() == QLatin1String("QSQLITE"); }

QList<const CatalogueTable*> tablesInIdOrder(const Catalogue& cat, bool usedOnly) {
  // The pointers lead into cat, which has to stay alive and unchanged while the list is used. The
  // stable sort keeps tables with equal ids in catalogue order.
  QList<const CatalogueTable*> list;
  for (const auto& t : cat.tables())
    if (!usedOnly || t.isUsed()) list.append(&t);
  std::stable_sort(list.begin(), list.end(),
                   [](const CatalogueTable* a, const CatalogueTable* b) { return a->id < b->id; });
  return list;
}

QString errorText(const QSqlQuery& q) {
  const QSqlError e = q.lastError();
  return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

// A seed value converted to what the column stores and bound as the dialect binds it;
// false with a reason when it does not fit.
bool columnValue(const CatalogueColumn& c, const QVariant& v, const SqlDialect& dialect,
                 QVariant* out, QString* why) {
  // A null passes for a column of whatever kind; a key column's not null is left to the database
  // to enforce.
  if (!v.isValid() || v.isNull()) {
    *out = QVariant();
    return true;
  }
  bool ok = true;
  if (c.kind == QLatin1String("numeric")) {
    // Rounded to the column's scale before it is bound: with scale 2, 3.14159 becomes 3.14. A text
    // that is no number, the empty text included, clears ok and is refused below.
    const double d = v.toDouble(&ok);
    *out = RoundTo(c.scale, d);
  } else if (c.kind == QLatin1String("int") || c.kind == QLatin1String("identity")) {
    *out = v.toLongLong(&ok);
  } else if (c.kind == QLatin1String("image")) {
    *out = v.toByteArray();
  } else if (c.isText()) {
    const QString s = v.toString();
    // A longer text is refused and not cut. With width 10, ten characters pass and eleven give the
    // message; a width of 0 sets no limit.
    if (c.kind == QLatin1String("varchar") && c.width > 0 && s.size() > c.width) {
      *why = QStringLiteral("字段") + c.name + QStringLiteral("的值超过宽度") +
             QString::number(c.width);
      return false;
    }
    *out = s;
  } else if (c.kind == QLatin1String("datetime")) {
    // The seed files carry date-times as text; SQL Server reads the plain text by the
    // login's date format, so it gets the unambiguous form.
    *out = dialect.dateTimeParameter(v);
  } else {
    *out = v.toString();
  }
  if (!ok) *why = QStringLiteral("字段") + c.name + QStringLiteral("的值不是数字：") + v.toString();
  return ok;
}

// The value of column n of a catalogue-table row (TB_ZB, GG_TB_ZB) for table t.
QVariant CatalogueTableValue(const CatalogueTable& t, const QString& n) {
  // BillName has no test of its own: the last return serves it and would also serve a name without
  // a branch, so a new entry in kCatalogueTableColumns needs its own line here.
  if (n == QLatin1String("ID")) return t.id;
  if (n == QLatin1String("TableName")) return t.name;
  if (n == QLatin1String("DisplayName")) return t.displayName;
  if (n == QLatin1String("IsType")) return t.type;
  if (n == QLatin1String("IsUse")) return t.use;
  if (n == QLatin1String("IsExecute")) return t.execute;
  if (n == QLatin1String("IsEnd")) return t.end;
  if (n == QLatin1String("UpDownFlag")) return t.upDownFlag;
  return t.billName;
}

// The value of column n of a catalogue-column row (TB_MX, GG_TB_MX) for column c of t.
QVariant CatalogueColumnValue(const CatalogueTable& t, const CatalogueColumn& c, const QString& n) {
  if (n == QLatin1String("TableName")) return t.name;
  if (n == QLatin1String("XH")) return c.order;
  if (n == QLatin1String("MC")) return c.name;
  if (n == QLatin1String("LX")) return c.kind;
  if (n == QLatin1String("KD")) return c.width;
  if (n == QLatin1String("XSW")) return c.scale;
  if (n == QLatin1String("AllowNull"))
    return c.allowNull ? QStringLiteral("T") : QStringLiteral("F");
  if (n == QLatin1String("MR")) return c.defaultValue;
  return c.remark;
}

// copyCatalogueInto and UpgradeAccountSet's insertInto both build their insert from these names
// and fetch the values by name, so the order here is free: columns and values come from the same
// list.
const QStringList kCatalogueTableColumns = {"ID",     "TableName",  "DisplayName",
                                            "IsType", "IsUse",      "IsExecute",
                                            "IsEnd",  "UpDownFlag", "BillName"};
const QStringList kCatalogueColumnColumns = {"TableName", "XH",        "MC", "LX", "KD",
                                             "XSW",       "AllowNull", "MR", "BZ"};

// Copies a catalogue into the catalogue tables zb/mx of db, in one transaction.
bool copyCatalogueInto(QSqlDatabase db, const Catalogue& source, const Catalogue& target,
                       const QString& zb, const QString& mx, QString* failedTable, QString* error) {
  // Checked before the transaction starts, so a target without the copy tables is refused with
  // nothing written.
  const CatalogueTable* zbDef = target.table(zb);
  const CatalogueTable* mxDef = target.table(mx);
  if (!zbDef || !mxDef) {
    *failedTable = zbDef ? mx : zb;
    *error = QStringLiteral("复制表目录失败！原因：目录中没有表") + *failedTable;
    return false;
  }
  // One prepared insert per catalogue table; the columns that the target table has.
  struct Insert {
    QSqlQuery q;
    QStringList cols;
  };
  auto prepare = [&](const CatalogueTable* def, const QStringList& names) {
    Insert ins{QSqlQuery(db), {}};
    QStringList marks;
    // A column the target lacks drops out of names and marks together. Without UpDownFlag the
    // table insert names eight columns and carries eight marks.
    for (const auto& n : names)
      if (def->column(n)) {
        ins.cols << n;
        marks << QStringLiteral("?");
      }
    ins.q.prepare(QStringLiteral("insert into ") + def->name + QLatin1Char('(') +
                  ins.cols.join(QLatin1Char(',')) + QStringLiteral(") values(") +
                  marks.join(QLatin1Char(',')) + QLatin1Char(')'));
    return ins;
  };
  auto run = [&](Insert& ins, const std::function<QVariant(const QString&)>& value) {
    for (int i = 0; i < ins.cols.size(); ++i) ins.q.bindValue(i, value(ins.cols[i]));
    return ins.q.exec();
  };
  db.transaction();
  Insert zbIns = prepare(zbDef, kCatalogueTableColumns);
  // Unused tables are copied as well: the copy describes the whole catalogue and not just the
  // tables CreateTable makes.
  for (const CatalogueTable* t : tablesInIdOrder(source, false)) {
    const bool done = run(zbIns, [&](const QString& n) { return CatalogueTableValue(*t, n); });
    if (!done) {
      *failedTable = zbDef->name;
      *error = QStringLiteral("复制表目录") + zbDef->name + QStringLiteral("失败！原因：") +
               errorText(zbIns.q);
      db.rollback();
      return false;
    }
  }
  Insert mxIns = prepare(mxDef, kCatalogueColumnColumns);
  for (const CatalogueTable* t : tablesInIdOrder(source, false)) {
    for (const auto& c : t->columns) {
      const bool done =
          run(mxIns, [&](const QString& n) { return CatalogueColumnValue(*t, c, n); });
      if (!done) {
        *failedTable = mxDef->name;
        *error = QStringLiteral("复制表目录") + mxDef->name + QStringLiteral("失败！原因：") +
                 errorText(mxIns.q);
        // The table rows written before go too, since both copies share the transaction.
        db.rollback();
        return false;
      }
    }
  }
  if (!db.commit()) {
    *failedTable = zbDef->name;
    *error = QStringLiteral("复制表目录失败！原因：") + db.lastError().text();
    return false;
  }
  return true;
}

}  // namespace

void CreateResult::fail(const QString& table, const QString& text) {
  // An empty table name stands for a failure that belongs to no single table, such as a failed
  // commit; CreateAccountSetFile tells the two apart by it. A table is listed once, while its
  // messages are all kept.
  ok = false;
  messages << text;
  if (!table.isEmpty() && !failedTables.contains(table)) failedTables << table;
}

AccountSetCreator::AccountSetCreator(QSqlDatabase db, const Catalogue& catalogue, DbKind kind)
    : m_db(std::move(db)), m_cat(catalogue), m_kind(kind) {}

const QStringList& AccountSetCreator::SizeMatrixTables() {
  static const QStringList t = {"DHD_MX", "RKD_MX", "THD_MX", "XDD_MX",   "XSD_MX",
                                "XTD_MX", "BHD_MX", "SFD_MX", "BSD_MX",   "BYD_MX",
                                "DBD_MX", "PDD_MX", "PDD_FB", "QCKCD_MX", "KC_KCDTB"};
  return t;
}

QStringList AccountSetCreator::SizeMatrixStatements(int cmMax) {
  QStringList s;
  // The count says how many C columns a table gets. With cmMax 3, a table gets CMFB, C1, C2 and
  // C3, so the 15 tables give 60 statements.
  if (cmMax <= 0) return s;
  for (const auto& t : SizeMatrixTables()) {
    s << QStringLiteral("Alter Table ") + t + QStringLiteral(" add CMFB varchar(200) null");
    for (int n = 1; n <= cmMax; ++n)
      s << QStringLiteral("Alter Table ") + t + QStringLiteral(" add C") + QString::number(n) +
               QStringLiteral(" integer null");
  }
  return s;
}

bool AccountSetCreator::IsSkippedInFormalSet(const QString& tableName) {
  // contains finds an empty text in whatever string it searches, so an empty name has to be ruled
  // out first.
  return !tableName.isEmpty() && kFormalSkipList.contains(tableName, Qt::CaseInsensitive);
}

QString AccountSetCreator::SqlName(const QString& name, DbKind kind) {
  return SqlDialect::For(kind).quoteName(name);
}

QString AccountSetCreator::GetSQL(const QString& tableName) const {
  const CatalogueTable* t = m_cat.table(tableName);
  return t ? GetSQL(*t, m_kind) : QString();
}

QString AccountSetCreator::ColumnDefinition(const CatalogueColumn& c, DbKind kind) {
  const SqlDialect& d = SqlDialect::For(kind);
  // Text compares without regard to case on both kinds.
  QString def =
      d.columnType(c.kind, c.width, c.scale) + (c.isText() ? d.textCollation() : QString());
  // Not null comes first and drops a default, since in this catalogue it marks a key column.
  // @@datetime is a marker that the dialect turns into its own clause; other defaults are appended
  // as they stand and have to be whole clauses, for example default 0.
  if (!c.allowNull) return def + QStringLiteral(" not null");
  if (c.defaultValue.isEmpty()) return def + QStringLiteral(" null");
  if (c.defaultValue == QLatin1String("@@datetime")) return def + d.currentDateTimeDefault();
  return def + QLatin1Char(' ') + c.defaultValue;
}

QString AccountSetCreator::GetSQL(const CatalogueTable& table, DbKind kind) {
  const SqlDialect& d = SqlDialect::For(kind);
  QString sql = QStringLiteral("create table ") + d.ownerPrefix() + table.name + QLatin1Char('(');
  QString keys;
  QList<CatalogueColumn> cols = table.columns;
  // The order decides the sequence of the key columns as well as that of the table's columns.
  std::stable_sort(
      cols.begin(), cols.end(),
      [](const CatalogueColumn& a, const CatalogueColumn& b) { return a.order < b.order; });
  for (const auto& c : cols) {
    sql += d.quoteName(c.name) + QLatin1Char(' ') + ColumnDefinition(c, kind) + QLatin1Char(',');
    // Columns that refuse null form the primary key. For T with A not null and B null, the
    // statement lists A and B, then constraint T_INDEX over A alone.
    if (!c.allowNull) keys += d.quoteName(c.name) + QLatin1Char(',');
  }
  keys.chop(1);
  // primaryKeyOpening leaves a bracket open; the two closing ones end the key list and the whole
  // statement. The comma after the last column is wanted, because the constraint follows it.
  sql += QStringLiteral("constraint ") + table.name + QStringLiteral("_INDEX ") +
         d.primaryKeyOpening() + keys + QStringLiteral("))");
  return sql;
}

bool AccountSetCreator::stopsAfterFailure(CreateResult& r, const QString& table, const QString& msg,
                                          const QString& question, bool tx) {
  r.fail(table, msg);
  // True tells the caller to return at once, false that the user chose to go on and the failure is
  // just recorded.
  if (ask(question)) return false;
  if (tx) m_db.commit();  // what was made so far stays
  r.stopped = true;
  return true;
}

CreateResult AccountSetCreator::CreateTable() {
  CreateResult r;
  // Elsewhere than on SQLite tx stays false and the statements stand on their own, so the commits
  // below are skipped.
  const bool tx = isSqlite(m_db) && m_db.transaction();
  for (const CatalogueTable* t : tablesInIdOrder(m_cat, true)) {
    QString why;
    // The name goes unquoted into the drop and create statements, so it has to be plain before
    // either runs.
    if (!IsPlainSqlName(t->name)) {
      why = QStringLiteral("表名不合法");
    } else {
      for (const auto& c : t->columns)
        if (!IsPlainSqlName(c.name)) why = QStringLiteral("字段名不合法：") + c.name;
    }
    if (why.isEmpty()) {
      // An existing table of this name is dropped with its rows, so this must not run on a set
      // whose data is wanted. The result is ignored because a missing table is the normal case.
      QSqlQuery drop(m_db);
      drop.exec(QStringLiteral("Drop Table ") + t->name);  // a new database has none
      QSqlQuery q(m_db);
      if (!q.exec(GetSQL(*t, m_kind))) why = errorText(q);
    }
    if (why.isEmpty()) continue;
    const QString msg =
        QStringLiteral("创建系统表") + t->name + QStringLiteral("失败！原因：") + why;
    if (stopsAfterFailure(r, t->name, msg, msg + QStringLiteral("继续吗？"), tx)) return r;
  }
  // The fixed indexes and the size-matrix columns may name tables a catalogue lacks:
  // their errors are not reported.
  if (m_fixedIndexes)
    for (const auto& s : IndexStatements()) QSqlQuery(m_db).exec(s);
  // Runs after the tables exist, as it alters them; without size columns the list is empty.
  for (const auto& s : SizeMatrixStatements(m_cmMax)) QSqlQuery(m_db).exec(s);
  if (tx && !m_db.commit())
    r.fail(QString(), QStringLiteral("创建数据表失败！原因：") + m_db.lastError().text());
  return r;
}

namespace {

// The table's columns that the seed file has, with their places in the file; the file's
// other fields are skipped.
QList<QPair<const CatalogueColumn*, int>> seedColumns(const CatalogueTable& t, const DatFile& dat) {
  QList<QPair<const CatalogueColumn*, int>> cols;
  for (const auto& c : t.columns)
    if (const int i = dat.columnIndex(c.name); i >= 0) cols.append({&c, i});
  return cols;
}

}  // namespace

QString AccountSetCreator::SeedInsertSql(const CatalogueTable& t, const DatFile& dat, DbKind kind) {
  const SqlDialect& d = SqlDialect::For(kind);
  QStringList names, marks;
  // SeedRowValues walks the same seedColumns list, so value k belongs to mark k.
  for (const auto& [c, i] : seedColumns(t, dat)) {
    names << d.quoteName(c->name);
    marks << QStringLiteral("?");
  }
  // No shared column: seedTable takes the empty text as nothing to load and reports success.
  if (names.isEmpty()) return QString();
  return QStringLiteral("insert into ") + d.ownerPrefix() + t.name + QLatin1Char('(') +
         names.join(QLatin1Char(',')) + QStringLiteral(") values(") + marks.join(QLatin1Char(',')) +
         QLatin1Char(')');
}

bool AccountSetCreator::SeedRowValues(const CatalogueTable& t, const DatFile& dat, int row,
                                      DbKind kind, QVariantList* values, QString* why) {
  values->clear();
  for (const auto& [c, i] : seedColumns(t, dat)) {
    QVariant v;
    if (!columnValue(*c, dat.rows[row].value(i), SqlDialect::For(kind), &v, why)) return false;
    values->append(v);
  }
  return true;
}

bool AccountSetCreator::seedTable(const CatalogueTable& t, const QString& file, QString* error) {
  DatFile dat;
  if (!dat.read(file, error)) return false;
  const QString sql = SeedInsertSql(t, dat, m_kind);
  if (sql.isEmpty()) return true;
  QSqlQuery q(m_db);
  if (!q.prepare(sql)) {
    *error = errorText(q);
    return false;
  }
  QVariantList values;
  // Rows go in one by one, and those before a bad row stay. If the third row fails, r is 2, the
  // message names row 3 and rows 1 and 2 remain inserted.
  for (int r = 0; r < dat.rows.size(); ++r) {
    QString why;
    if (!SeedRowValues(t, dat, r, m_kind, &values, &why)) {
      *error = QStringLiteral("第") + QString::number(r + 1) + QStringLiteral("行：") + why;
      return false;
    }
    for (int k = 0; k < values.size(); ++k) q.bindValue(k, values[k]);
    if (!q.exec()) {
      *error =
          QStringLiteral("第") + QString::number(r + 1) + QStringLiteral("行：") + errorText(q);
      return false;
    }
  }
  return true;
}

CreateResult AccountSetCreator::InputData(bool demo, const QString& shareDataFolder) {
  CreateResult r;
  const QDir dir(shareDataFolder);
  const bool tx = isSqlite(m_db) && m_db.transaction();
  for (const CatalogueTable* t : tablesInIdOrder(m_cat, true)) {
    // These two are filled at the end from m_cat itself, so loading seed files for them would add
    // their rows twice.
    if (t->name.compare(QLatin1String("GG_TB_ZB"), Qt::CaseInsensitive) == 0 ||
        t->name.compare(QLatin1String("GG_TB_MX"), Qt::CaseInsensitive) == 0)
      continue;
    if (!demo && IsSkippedInFormalSet(t->name)) continue;
    QStringList files;
    // The common file is loaded before the Demo one. With demo set, BM_SP takes both files when
    // they exist; without it, the line above has already skipped the table.
    files << dir.filePath(t->name + QStringLiteral(".dat"));
    if (demo) files << dir.filePath(QStringLiteral("Demo/") + t->name + QStringLiteral(".dat"));
    for (const auto& f : files) {
      if (!QFileInfo::exists(f)) continue;
      QString why;
      if (seedTable(*t, f, &why)) continue;
      const QString msg = QStringLiteral("导入") + t->name + QStringLiteral("失败！原因：") + why;
      if (stopsAfterFailure(r, t->name, msg, msg + QStringLiteral("。继续吗？"), tx)) return r;
      break;  // the rest of this table's rows are not loaded
    }
  }
  // Committed before the catalogue copy, which opens a transaction of its own; SQLite does not
  // nest them.
  if (tx && !m_db.commit()) {
    r.fail(QString(), QStringLiteral("导入数据失败！原因：") + m_db.lastError().text());
    return r;
  }
  QString failed, why;
  // Source and target are the same catalogue here: it describes the copy tables and is also what
  // goes into them.
  if (!copyCatalogueInto(m_db, m_cat, m_cat, QStringLiteral("GG_TB_ZB"), QStringLiteral("GG_TB_MX"),
                         &failed, &why))
    r.fail(failed, why);
  return r;
}

bool OpenSqliteFile(Database& db, const QString& path, QString* error) {
  try {
    db.openSqlite(path, true);
  } catch (const DbError& e) {
    if (error) *error = e.text();
    return false;
  }
  QSqlQuery q(db.qtDatabase());
  if (!q.exec(QStringLiteral("PRAGMA journal_mode")) || !q.next() ||
      q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
    if (error)
      *error = q.lastError().text().isEmpty() ? QStringLiteral("无法写入数据库文件") : errorText(q);
    // A live query keeps its statement open on the connection, so it is released before the close.
    q = QSqlQuery();
    db.close();
    return false;
  }
  return true;
}

namespace {

bool prepareNewFile(const QString& path, QString* error) {
  const QFileInfo fi(path);
  if (!QDir().mkpath(fi.absolutePath())) {
    *error = QStringLiteral("无法建立文件夹") + fi.absolutePath();
    return false;
  }
  // The old database at path is deleted here, together with its write-ahead log and shared-memory
  // file, which would not fit the new one.
  for (const QString& f : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
    if (QFileInfo::exists(f) && !QFile::remove(f)) {
      *error = QStringLiteral("无法删除原有文件") + f;
      return false;
    }
  return true;
}

// Replaces the file at path by a new, empty one opened on file; false with the failure
// in *r otherwise.
bool openNewFile(Database& file, const QString& path, CreateResult* r) {
  QString why;
  if (prepareNewFile(path, &why) && OpenSqliteFile(file, path, &why)) return true;
  r->fail(QString(), QStringLiteral("创建数据库失败！原因：") + path + QStringLiteral("：") + why);
  return false;
}

}  // namespace

CreateResult CreateAccountSetFile(const QString& path, const Catalogue& catalogue,
                                  const AccountSetFileOptions& options) {
  CreateResult r;
  Database file;
  // A database already at path is gone after this. A file that fails later is left in place, and
  // EnsureShippedAccountSet removes it for its own call.
  if (!openNewFile(file, path, &r)) return r;
  // A file that is being made is worthless until it is finished: no waiting for the disk
  // between its steps (the closing checkpoint still writes it out).
  QSqlQuery(file.qtDatabase()).exec(QStringLiteral("PRAGMA synchronous=OFF"));
  AccountSetCreator creator(file.qtDatabase(), catalogue, DbKind::Access);
  creator.setSizeMatrixColumns(options.cmMax);
  creator.setContinueQuestion(options.askContinue);
  r = creator.CreateTable();
  // A failure without a table name is a failed commit, so there are no tables to rely on. Failed
  // single tables that the user accepted do not stop the loading.
  if (r.stopped || (!r.ok && r.failedTables.isEmpty())) return r;
  const CreateResult seeded = creator.InputData(options.demo, options.shareDataFolder);
  r.ok = r.ok && seeded.ok;
  r.stopped = seeded.stopped;
  r.messages << seeded.messages;
  for (const auto& t : seeded.failedTables)
    if (!r.failedTables.contains(t)) r.failedTables << t;
  return r;
}

CreateResult CreateRegistryFile(const QString& path, const Catalogue& registryCatalogue,
                                const Catalogue& accountSetCatalogue,
                                const RegistryAccountSet& row) {
  CreateResult r;
  QString why;
  Database file;
  if (!openNewFile(file, path, &r)) return r;
  QSqlDatabase db = file.qtDatabase();
  const QString kEmpty = QStringLiteral("");  // an empty text, not null
  AccountSetCreator creator(db, registryCatalogue, DbKind::Access);
  // The shipped indexes belong to account-set tables; with a registry catalogue that brings none,
  // indexes() would fall back to them.
  creator.setFixedIndexes(false);
  r = creator.CreateTable();
  if (!r.ok) return r;
  QString failed;
  // Here the two catalogues differ: the account-set catalogue supplies the rows, the registry's
  // catalogue says which columns TB_ZB and TB_MX have.
  if (!copyCatalogueInto(db, accountSetCatalogue, registryCatalogue, QStringLiteral("TB_ZB"),
                         QStringLiteral("TB_MX"), &failed, &why)) {
    r.fail(failed, why);
    return r;
  }
  QSqlQuery zt(db);
  zt.prepare(QStringLiteral("insert into GG_ZT(XH,MC,RQ,DBType,DBName1,DBName2,ServerName,UserID,"
                            "UserPass,TimeOut,LineNo,") +
             AccountSetCreator::SqlName(QStringLiteral("Default"), DbKind::Access) +
             QStringLiteral(",Detail) values(?,?,?,?,?,?,?,?,?,?,?,?,?)"));
  // The values follow the column list above by position: the fifth, fileName, goes into DBName1,
  // 15 into TimeOut, and the two ones after it into LineNo and Default. Default is an SQL keyword,
  // hence SqlName.
  const QVariantList ztValues = {1,
                                 row.name,
                                 DateTimeToText(QDateTime::currentDateTime()),
                                 0,
                                 row.fileName,
                                 kEmpty,
                                 kEmpty,
                                 kEmpty,
                                 kEmpty,
                                 15,
                                 1,
                                 1,
                                 row.detail};
  for (int i = 0; i < ztValues.size(); ++i) zt.bindValue(i, ztValues[i]);
  if (!zt.exec()) {
    r.fail(QStringLiteral("GG_ZT"), QStringLiteral("导入GG_ZT失败！原因：") + errorText(zt));
    return r;
  }
  // The remembered login of admin starts without a password: a remembered initial
  // password would fill the login dialog for anyone.
  QSqlQuery dl(db);
  dl.prepare(QStringLiteral("insert into GG_DL(BM,MC,DLMC,MM,JZMM) values(?,?,?,?,?)"));
  const QVariantList dlValues = {QStringLiteral("000"), QStringLiteral("管理员"),
                                 QStringLiteral("admin"), kEmpty, QStringLiteral("F")};
  for (int i = 0; i < dlValues.size(); ++i) dl.bindValue(i, dlValues[i]);
  if (!dl.exec())
    r.fail(QStringLiteral("GG_DL"), QStringLiteral("导入GG_DL失败！原因：") + errorText(dl));
  return r;
}

namespace {

bool loadResource(const QString& name, Catalogue* catalogue, QString* error) {
  // Has to come before the open, or the resource path may not be found. Registering a resource
  // again does no harm.
  InitSchemaResource();
  QFile f(QStringLiteral(":/jxc/schema/") + name);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("程序中缺少表目录") + name;
    return false;
  }
  return catalogue->parse(QString::fromUtf8(f.readAll()), name, error);
}

}  // namespace

bool LoadShippedCatalogue(Catalogue* catalogue, QString* error) {
  return loadResource(QStringLiteral("catalogue.txt"), catalogue, error);
}

const QList<CatalogueIndex>& ShippedIndexes() {
  // Parsed on the first call and kept for the run of the program; a failed load is kept too, as an
  // empty list.
  static const QList<CatalogueIndex> indexes = [] {
    Catalogue c;
    QString why;
    return LoadShippedCatalogue(&c, &why) ? c.indexes() : QList<CatalogueIndex>();
  }();
  return indexes;
}

// Adds missing tables, columns and indexes and leaves existing ones as they are. The steps are
// planned first against the structure read here and run afterwards.
UpgradeResult UpgradeAccountSet(Database& db, const Catalogue& catalogue) {
  UpgradeResult r;
  const SqlDialect& d = db.dialect();
  const DbKind kind = db.kind();
  // What the database has, names compared without case.
  QHash<QString, QSet<QString>> have;
  QSet<QString> indexNames;
  try {
    for (const QVariantList& row : db.query(d.tableColumnsSql()).rows)
      have[row.value(0).toString().toUpper()].insert(row.value(1).toString().toUpper());
    for (const QVariantList& row : db.query(d.indexNamesSql()).rows)
      indexNames.insert(row.value(0).toString().toUpper());
  } catch (const DbError& e) {
    r.messages << QStringLiteral("读取账套的表结构失败！原因：") + e.text();
    return r;
  }
  struct Step {
    QString what;  // "T", "T.C" or an index name
    QString sql;
    const CatalogueTable* table = nullptr;
    const CatalogueColumn* column = nullptr;  // null: the whole table
  };
  QList<Step> steps;
  for (const CatalogueTable* t : tablesInIdOrder(catalogue, true)) {
    if (!IsPlainSqlName(t->name)) continue;
    const auto it = have.constFind(t->name.toUpper());
    if (it == have.constEnd()) {
      steps.append({t->name, AccountSetCreator::GetSQL(*t, kind), t, nullptr});
      // A table about to be made counts as present from here on, so its indexes are planned below
      // as well.
      QSet<QString>& cols = have[t->name.toUpper()];
      for (const auto& c : t->columns) cols.insert(c.name.toUpper());
      continue;
    }
    for (const auto& c : t->columns) {
      if (it->contains(c.name.toUpper()) || !IsPlainSqlName(c.name)) continue;
      const QString what = t->name + QLatin1Char('.') + c.name;
      // Not null marks a key column, and the primary key of an existing table is not rebuilt here;
      // the gap is reported instead.
      if (!c.allowNull) {
        r.messages << QStringLiteral("账套的表") + t->name + QStringLiteral("缺少主键字段") +
                          c.name + QStringLiteral("，不能在已有的表中补上");
        continue;
      }
      CatalogueColumn added = c;
      const QString clause = c.defaultValue == QLatin1String("@@datetime")
                                 ? d.currentDateTimeDefault()
                                 : c.defaultValue;
      // The dialect decides whether an added column may bring this default; SQLite, for one,
      // refuses current-time defaults there. Without it the column becomes a plain null one, while
      // the step keeps c, so the catalogue copy records the catalogue's own default.
      if (!d.acceptsAddedDefault(clause)) added.defaultValue.clear();
      steps.append({what,
                    d.addColumn(t->name, c.name, AccountSetCreator::ColumnDefinition(added, kind)),
                    t, &c});
    }
  }
  for (const CatalogueIndex& ix : catalogue.indexes()) {
    if (indexNames.contains(ix.name().toUpper()) || !IsPlainSqlName(ix.table)) continue;
    // An index on a table or column the set does not have is left out, as at creation.
    const auto it = have.constFind(ix.table.toUpper());
    if (it == have.constEnd()) continue;
    const bool columnsThere = std::all_of(
        ix.columns.cbegin(), ix.columns.cend(),
        [&](const QString& c) { return IsPlainSqlName(c) && it->contains(c.toUpper()); });
    // The step gets no table pointer, so the loop below makes the index without recording it in
    // the catalogue copy.
    if (columnsThere)
      steps.append({ix.name(), d.createIndexIfMissing(ix.name(), ix.table, ix.columnList())});
  }
  if (steps.isEmpty()) return r;

  // The catalogue copy records what was added, with the columns the copy tables have; a
  // row it has already (an index or column dropped by hand) is replaced.
  auto insertInto = [&](const QString& copy, const QStringList& names,
                        const std::function<QVariant(const QString&)>& value, const QString& match,
                        const QVariantList& matchArgs) {
    const auto cols = have.constFind(copy.toUpper());
    if (cols == have.constEnd()) return;
    db.exec(QStringLiteral("delete from ") + copy + QStringLiteral(" where ") + match,
            SqlArgs(matchArgs));
    QStringList used, marks;
    QVariantList args;
    for (const QString& n : names)
      if (cols->contains(n.toUpper())) {
        used << n;
        marks << QStringLiteral("?");
        args << value(n);
      }
    db.exec(QStringLiteral("insert into ") + copy + QLatin1Char('(') + used.join(QLatin1Char(',')) +
                QStringLiteral(") values(") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
            SqlArgs(args));
  };
  try {
    db.begin();
    for (const Step& s : steps) {
      // A failed step is reported and the rest still run and are committed. The outer handler is
      // for the transaction itself: it takes everything back, so added is emptied to match.
      try {
        db.exec(s.sql);
        r.added << s.what;
        if (!s.table) continue;
        if (!s.column) {
          const QString t = s.table->name;
          insertInto(QStringLiteral("GG_TB_ZB"), kCatalogueTableColumns,
                     [&](const QString& n) { return CatalogueTableValue(*s.table, n); },
                     QStringLiteral("TableName=?"), {t});
          for (const auto& c : s.table->columns)
            insertInto(QStringLiteral("GG_TB_MX"), kCatalogueColumnColumns,
                       [&](const QString& n) { return CatalogueColumnValue(*s.table, c, n); },
                       QStringLiteral("TableName=? and MC=?"), {t, c.name});
        } else {
          insertInto(QStringLiteral("GG_TB_MX"), kCatalogueColumnColumns,
                     [&](const QString& n) { return CatalogueColumnValue(*s.table, *s.column, n); },
                     QStringLiteral("TableName=? and MC=?"), {s.table->name, s.column->name});
        }
      } catch (const DbError& e) {
        r.messages << QStringLiteral("补充") + s.what + QStringLiteral("失败！原因：") + e.text();
      }
    }
    db.commit();
  } catch (const DbError& e) {
    db.rollback();
    r.added.clear();
    r.messages << QStringLiteral("升级账套失败！原因：") + e.text();
  }
  return r;
}

bool UpgradeToShippedCatalogue(Database& db, QString* error) {
  // Loaded once and kept for the run of the program. A failed load is cleared, so half a catalogue
  // is not taken for a whole one and the test below refuses it.
  static const Catalogue* shipped = [] {
    auto* c = new Catalogue;
    QString why;
    if (!LoadShippedCatalogue(c, &why)) c->clear();
    return c;
  }();
  if (shipped->tables().isEmpty()) {
    if (error) *error = QStringLiteral("程序中缺少表目录catalogue.txt");
    return false;
  }
  UpgradeResult r = UpgradeAccountSet(db, *shipped);
  if (!r.added.isEmpty()) ResetCatalogueScales();
  try {
    // Runs also when nothing was added; a failure here makes the result false although the
    // structure changes are already committed.
    RoundSettlementDrift(db);
  } catch (const DbError& e) {
    r.messages << QStringLiteral("结算金额按分取整失败！原因：") + e.text();
  }
  if (!r.ok() && error) *error = r.messages.join(QLatin1Char('\n'));
  return r.ok();
}

bool LoadShippedRegistryCatalogue(Catalogue* catalogue, QString* error) {
  return loadResource(QStringLiteral("registry.txt"), catalogue, error);
}

namespace {

// Copies the build's template of relative (below programFolder/templates) to its place
// when the template exists: through a temporary name, so a half-copied file is never
// taken for the real one, and never over an existing file.
enum class TemplateCopy { Copied, NoTemplate, Failed };
TemplateCopy copyTemplate(const QDir& root, const QString& relative, QString* error) {
  const QString from = root.filePath(QStringLiteral("templates/") + relative);
  const QString to = root.filePath(relative);
  // A missing template is no error: the caller then builds the file itself.
  if (!QFileInfo(from).isFile()) return TemplateCopy::NoTemplate;
  QDir().mkpath(QFileInfo(to).absolutePath());
  const QString part = to + QStringLiteral(".part");
  // A part file left by an interrupted run would make QFile::copy fail, as it does not overwrite.
  QFile::remove(part);
  if (!QFile::copy(from, part)) {
    if (error) *error = QStringLiteral("无法复制") + from;
    return TemplateCopy::Failed;
  }
  // The copy inherits the template's permissions, so a read-only template would give a database
  // that cannot be written.
  QFile::setPermissions(part, QFile::permissions(part) | QFile::WriteOwner | QFile::ReadOwner);
  // A write-ahead log left beside a deleted database belongs to that old file; opened with
  // the fresh copy it would be replayed into it. Keep it aside under another name.
  if (!QFileInfo::exists(to)) {
    const QString wal = to + QStringLiteral("-wal");
    if (QFileInfo::exists(wal)) {
      // The older saved log makes way, because rename does not replace an existing file.
      QFile::remove(wal + QStringLiteral(".old"));
      QFile::rename(wal, wal + QStringLiteral(".old"));
    }
    QFile::remove(to + QStringLiteral("-shm"));
  }
  // QFile::rename never replaces: a file that appeared meanwhile stays as it is.
  const bool renamed = QFile::rename(part, to);
  if (!renamed) QFile::remove(part);
  // Judged by the file being there and not by the rename, so one that appeared meanwhile counts as
  // well.
  if (QFileInfo::exists(to)) return TemplateCopy::Copied;
  if (error) *error = QStringLiteral("无法建立文件") + to;
  return TemplateCopy::Failed;
}

bool createRegistry(const QString& registry, const RegistryAccountSet& row, QString* error) {
  Catalogue reg, acc;
  if (!LoadShippedRegistryCatalogue(&reg, error) || !LoadShippedCatalogue(&acc, error))
    return false;
  const CreateResult r = CreateRegistryFile(registry, reg, acc, row);
  if (r.ok) return true;
  if (error) *error = r.message();
  QFile::remove(registry);  // a half-made registry would hide the fault at the next start
  return false;
}

}  // namespace

bool EnsureShippedAccountSet(const QString& programFolder, QString* error) {
  const QDir root(programFolder);
  const QString registry = root.filePath(QStringLiteral("data/zt.mdb"));
  const RegistryAccountSet demoRow;
  const QString demoFile = root.filePath(QStringLiteral("DATA/") + demoRow.fileName);
  // The registry comes first, because a demo set built below takes its catalogue from it.
  if (!QFileInfo::exists(registry)) {
    const TemplateCopy c = copyTemplate(root, QStringLiteral("data/zt.mdb"), error);
    if (c == TemplateCopy::Failed) return false;
    if (c == TemplateCopy::NoTemplate && !createRegistry(registry, demoRow, error)) return false;
  }
  if (QFileInfo::exists(demoFile)) return true;
  switch (copyTemplate(root, QStringLiteral("DATA/") + demoRow.fileName, error)) {
    case TemplateCopy::Failed:
      return false;
    case TemplateCopy::Copied:
      return true;
    case TemplateCopy::NoTemplate:
      break;
  }
  // Like the account-set manager, take the catalogue from the registry.
  Catalogue cat;
  {
    // The block keeps the registry open no longer than the reading of the catalogue.
    Database file;
    QString why;
    if (!OpenSqliteFile(file, registry, &why) || !cat.loadFromDatabase(file.qtDatabase(), &why)) {
      if (error) *error = QStringLiteral("读取账套注册库失败！原因：") + why;
      return false;
    }
  }
  AccountSetFileOptions opt;
  opt.demo = true;
  opt.shareDataFolder = root.filePath(QStringLiteral("ShareDATA"));
  const CreateResult r = CreateAccountSetFile(demoFile, cat, opt);
  if (!r.ok) {
    if (error) *error = r.message();
    // The test for demoFile above would take a half-made set for a finished one at the next call.
    QFile::remove(demoFile);
    return false;
  }
  return true;
}

}  // namespace jxc
