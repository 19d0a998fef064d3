#include "maintenance/ZT_CreateDB.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

#include "core/db/DatFile.h"
#include "core/text/Rounding.h"

// The schema text is compiled into the maintenance library; a static library needs the
// resource registered explicitly.
static void InitSchemaResource() { Q_INIT_RESOURCE(schema); }

namespace jxc {

namespace {

const QString kFormalSkipList = QStringLiteral(
    "BM_SP,BM_CP,BM_YP,BM_SCCJ,BM_WLDW,BM_GHS,BM_DWLB,BM_GHSLB,BM_SPLB,BM_CPLB,BM_YPLB");

}  // namespace

// Each statement as it is executed.
const QStringList& AccountSetCreator::FixedIndexStatements() {
  static const QStringList s = {
      QStringLiteral("Create index INDEX_BM_YP_JP   on BM_YP(JP)"),
      QStringLiteral("Create index INDEX_BM_SP_JP   on BM_SP(JP)"),
      QStringLiteral("Create index INDEX_BM_SP_HH   on BM_SP(HH)"),
      QStringLiteral("Create index INDEX_BM_YP_TM   on BM_YP(TM)"),
      QStringLiteral("Create index INDEX_BM_SP_TM   on BM_SP(TM)"),
      QStringLiteral("Create index INDEX_BM_CP_TM   on BM_CP(TM)"),
      QStringLiteral("Create index INDEX_XSD_ZB_ZDR on XSD_ZB(ZDR)"),
      QStringLiteral("Create index INDEX_XTD_ZB_ZDR on XTD_ZB(ZDR)"),
      QStringLiteral("Create index INDEX_GG_QX_ZJF on GG_QX(ZJF)"),
      QStringLiteral("Create index INDEX_XSD_ZB_DWBM on XSD_ZB(DWBM)"),
  };
  return s;
}

namespace {

bool isSqlite(const QSqlDatabase& db) { return db.driverName() == QLatin1String("QSQLITE"); }

QList<const CatalogueTable*> tablesInIdOrder(const Catalogue& cat, bool usedOnly) {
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

// A seed value converted to what the column stores; false with a reason when it does not fit.
bool columnValue(const CatalogueColumn& c, const QVariant& v, QVariant* out, QString* why) {
  if (!v.isValid() || v.isNull()) {
    *out = QVariant();
    return true;
  }
  bool ok = true;
  if (c.kind == QLatin1String("numeric")) {
    const double d = v.toDouble(&ok);
    *out = RoundTo(c.scale, d);
  } else if (c.kind == QLatin1String("int") || c.kind == QLatin1String("identity")) {
    *out = v.toLongLong(&ok);
  } else if (c.kind == QLatin1String("image")) {
    *out = v.toByteArray();
  } else if (c.isText()) {
    const QString s = v.toString();
    if (c.kind == QLatin1String("varchar") && c.width > 0 && s.size() > c.width) {
      *why = QStringLiteral("字段") + c.name + QStringLiteral("的值超过宽度") + QString::number(c.width);
      return false;
    }
    *out = s;
  } else {
    *out = v.toString();
  }
  if (!ok) *why = QStringLiteral("字段") + c.name + QStringLiteral("的值不是数字：") + v.toString();
  return ok;
}

// Copies a catalogue into the catalogue tables zb/mx of db, in one transaction.
bool copyCatalogueInto(QSqlDatabase db, const Catalogue& source, const Catalogue& target,
                       const QString& zb, const QString& mx, QString* failedTable, QString* error) {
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
    for (const auto& n : names)
      if (def->column(n)) {
        ins.cols << n;
        marks << QStringLiteral("?");
      }
    ins.q.prepare(QStringLiteral("insert into ") + def->name + QLatin1Char('(') + ins.cols.join(QLatin1Char(',')) +
                  QStringLiteral(") values(") + marks.join(QLatin1Char(',')) + QLatin1Char(')'));
    return ins;
  };
  auto run = [&](Insert& ins, const std::function<QVariant(const QString&)>& value) {
    for (int i = 0; i < ins.cols.size(); ++i) ins.q.bindValue(i, value(ins.cols[i]));
    return ins.q.exec();
  };
  db.transaction();
  const QStringList zbNames = {"ID", "TableName", "DisplayName", "IsType", "IsUse",
                               "IsExecute", "IsEnd", "UpDownFlag", "BillName"};
  Insert zbIns = prepare(zbDef, zbNames);
  for (const CatalogueTable* t : tablesInIdOrder(source, false)) {
    const bool done = run(zbIns, [&](const QString& n) -> QVariant {
      if (n == QLatin1String("ID")) return t->id;
      if (n == QLatin1String("TableName")) return t->name;
      if (n == QLatin1String("DisplayName")) return t->displayName;
      if (n == QLatin1String("IsType")) return t->type;
      if (n == QLatin1String("IsUse")) return t->use;
      if (n == QLatin1String("IsExecute")) return t->execute;
      if (n == QLatin1String("IsEnd")) return t->end;
      if (n == QLatin1String("UpDownFlag")) return t->upDownFlag;
      return t->billName;
    });
    if (!done) {
      *failedTable = zbDef->name;
      *error = QStringLiteral("复制表目录") + zbDef->name + QStringLiteral("失败！原因：") + errorText(zbIns.q);
      db.rollback();
      return false;
    }
  }
  const QStringList mxNames = {"TableName", "XH", "MC", "LX", "KD", "XSW", "AllowNull", "MR", "BZ"};
  Insert mxIns = prepare(mxDef, mxNames);
  for (const CatalogueTable* t : tablesInIdOrder(source, false)) {
    for (const auto& c : t->columns) {
      const bool done = run(mxIns, [&](const QString& n) -> QVariant {
        if (n == QLatin1String("TableName")) return t->name;
        if (n == QLatin1String("XH")) return c.order;
        if (n == QLatin1String("MC")) return c.name;
        if (n == QLatin1String("LX")) return c.kind;
        if (n == QLatin1String("KD")) return c.width;
        if (n == QLatin1String("XSW")) return c.scale;
        if (n == QLatin1String("AllowNull")) return c.allowNull ? QStringLiteral("T") : QStringLiteral("F");
        if (n == QLatin1String("MR")) return c.defaultValue;
        return c.remark;
      });
      if (!done) {
        *failedTable = mxDef->name;
        *error = QStringLiteral("复制表目录") + mxDef->name + QStringLiteral("失败！原因：") + errorText(mxIns.q);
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
  ok = false;
  messages << text;
  if (!table.isEmpty() && !failedTables.contains(table)) failedTables << table;
}

AccountSetCreator::AccountSetCreator(QSqlDatabase db, const Catalogue& catalogue, DbKind kind)
    : m_db(std::move(db)), m_cat(catalogue), m_kind(kind) {}

const QStringList& AccountSetCreator::SizeMatrixTables() {
  static const QStringList t = {"DHD_MX", "RKD_MX", "THD_MX", "XDD_MX", "XSD_MX",
                                "XTD_MX", "BHD_MX", "SFD_MX", "BSD_MX", "BYD_MX",
                                "DBD_MX", "PDD_MX", "PDD_FB", "QCKCD_MX", "KC_KCDTB"};
  return t;
}

QStringList AccountSetCreator::SizeMatrixStatements(int cmMax) {
  QStringList s;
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
  return !tableName.isEmpty() && kFormalSkipList.contains(tableName, Qt::CaseInsensitive);
}

QString AccountSetCreator::SqlName(const QString& name, DbKind kind) {
  return SqlDialect::For(kind).quoteName(name);
}

QString AccountSetCreator::GetSQL(const QString& tableName) const {
  const CatalogueTable* t = m_cat.table(tableName);
  return t ? GetSQL(*t, m_kind) : QString();
}

QString AccountSetCreator::GetSQL(const CatalogueTable& table, DbKind kind) {
  const bool server = kind == DbKind::SqlServer;
  QString sql = QStringLiteral("create table ") + (server ? QStringLiteral("dbo.") : QString()) +
                table.name + QLatin1Char('(');
  QString keys;
  QList<CatalogueColumn> cols = table.columns;
  std::stable_sort(cols.begin(), cols.end(),
                   [](const CatalogueColumn& a, const CatalogueColumn& b) { return a.order < b.order; });
  for (const auto& c : cols) {
    QString type = c.kind;
    if (type == QLatin1String("identity"))
      type = server ? QStringLiteral("int IDENTITY(1,1)") : QStringLiteral("integer");
    sql += SqlName(c.name, kind) + QLatin1Char(' ') + type;
    if (c.kind == QLatin1String("varchar"))
      sql += QLatin1Char('(') + QString::number(c.width) + QLatin1Char(')');
    else if (c.kind == QLatin1String("numeric"))
      sql += QLatin1Char('(') + QString::number(c.width) + QLatin1Char(',') + QString::number(c.scale) +
             QLatin1Char(')');
    // Text compares without regard to case, as on the original databases.
    if (!server && c.isText()) sql += QStringLiteral(" COLLATE NOCASE");
    if (c.allowNull) {
      if (c.defaultValue.isEmpty())
        sql += QStringLiteral(" null");
      else if (c.defaultValue == QLatin1String("@@datetime"))
        sql += server ? QStringLiteral(" default getdate()")
                      : QStringLiteral(" default (datetime('now','localtime'))");
      else
        sql += QLatin1Char(' ') + c.defaultValue;
      sql += QLatin1Char(',');
    } else {
      sql += QStringLiteral(" not null,");
      keys += SqlName(c.name, kind) + QLatin1Char(',');
    }
  }
  keys.chop(1);
  sql += QStringLiteral("constraint ") + table.name +
         (server ? QStringLiteral("_INDEX PRIMARY KEY NONCLUSTERED(") : QStringLiteral("_INDEX PRIMARY KEY(")) +
         keys + QStringLiteral("))");
  return sql;
}

bool AccountSetCreator::stopsAfterFailure(CreateResult& r, const QString& table, const QString& msg,
                                          const QString& question, bool tx) {
  r.fail(table, msg);
  if (ask(question)) return false;
  if (tx) m_db.commit();  // what was made so far stays
  r.stopped = true;
  return true;
}

CreateResult AccountSetCreator::CreateTable() {
  CreateResult r;
  const bool tx = isSqlite(m_db) && m_db.transaction();
  for (const CatalogueTable* t : tablesInIdOrder(m_cat, true)) {
    QString why;
    if (!IsPlainSqlName(t->name)) {
      why = QStringLiteral("表名不合法");
    } else {
      for (const auto& c : t->columns)
        if (!IsPlainSqlName(c.name)) why = QStringLiteral("字段名不合法：") + c.name;
    }
    if (why.isEmpty()) {
      QSqlQuery drop(m_db);
      drop.exec(QStringLiteral("Drop Table ") + t->name);  // a new database has none
      QSqlQuery q(m_db);
      if (!q.exec(GetSQL(*t, m_kind))) why = errorText(q);
    }
    if (why.isEmpty()) continue;
    const QString msg = QStringLiteral("创建系统表") + t->name + QStringLiteral("失败！原因：") + why;
    if (stopsAfterFailure(r, t->name, msg, msg + QStringLiteral("继续吗？"), tx)) return r;
  }
  // The fixed indexes and the size-matrix columns may name tables a catalogue lacks:
  // their errors are not reported.
  if (m_fixedIndexes)
    for (const auto& s : FixedIndexStatements()) QSqlQuery(m_db).exec(s);
  for (const auto& s : SizeMatrixStatements(m_cmMax)) QSqlQuery(m_db).exec(s);
  if (tx && !m_db.commit()) r.fail(QString(), QStringLiteral("创建数据表失败！原因：") + m_db.lastError().text());
  return r;
}

bool AccountSetCreator::seedTable(const CatalogueTable& t, const QString& file, QString* error) {
  DatFile dat;
  if (!dat.read(file, error)) return false;
  // Only the table's columns that the file has; the file's other fields are skipped.
  QList<const CatalogueColumn*> cols;
  QList<int> fileIndex;
  for (const auto& c : t.columns) {
    const int i = dat.columnIndex(c.name);
    if (i < 0) continue;
    cols << &c;
    fileIndex << i;
  }
  if (cols.isEmpty()) return true;
  QStringList names, marks;
  for (const auto* c : cols) {
    names << SqlName(c->name, m_kind);
    marks << QStringLiteral("?");
  }
  QSqlQuery q(m_db);
  if (!q.prepare(QStringLiteral("insert into ") + t.name + QLatin1Char('(') + names.join(QLatin1Char(',')) +
                 QStringLiteral(") values(") + marks.join(QLatin1Char(',')) + QLatin1Char(')'))) {
    *error = errorText(q);
    return false;
  }
  for (int r = 0; r < dat.rows.size(); ++r) {
    for (int k = 0; k < cols.size(); ++k) {
      QVariant v;
      QString why;
      if (!columnValue(*cols[k], dat.rows[r].value(fileIndex[k]), &v, &why)) {
        *error = QStringLiteral("第") + QString::number(r + 1) + QStringLiteral("行：") + why;
        return false;
      }
      q.bindValue(k, v);
    }
    if (!q.exec()) {
      *error = QStringLiteral("第") + QString::number(r + 1) + QStringLiteral("行：") + errorText(q);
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
    if (t->name.compare(QLatin1String("GG_TB_ZB"), Qt::CaseInsensitive) == 0 ||
        t->name.compare(QLatin1String("GG_TB_MX"), Qt::CaseInsensitive) == 0)
      continue;
    if (!demo && IsSkippedInFormalSet(t->name)) continue;
    QStringList files;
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
  if (tx && !m_db.commit()) {
    r.fail(QString(), QStringLiteral("导入数据失败！原因：") + m_db.lastError().text());
    return r;
  }
  QString failed, why;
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
    if (error) *error = q.lastError().text().isEmpty() ? QStringLiteral("无法写入数据库文件") : errorText(q);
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
  if (!openNewFile(file, path, &r)) return r;
  // A file that is being made is worthless until it is finished: no waiting for the disk
  // between its steps (the closing checkpoint still writes it out).
  QSqlQuery(file.qtDatabase()).exec(QStringLiteral("PRAGMA synchronous=OFF"));
  AccountSetCreator creator(file.qtDatabase(), catalogue, DbKind::Access);
  creator.setSizeMatrixColumns(options.cmMax);
  creator.setContinueQuestion(options.askContinue);
  r = creator.CreateTable();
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
                                const Catalogue& accountSetCatalogue, const RegistryAccountSet& row) {
  CreateResult r;
  QString why;
  Database file;
  if (!openNewFile(file, path, &r)) return r;
  QSqlDatabase db = file.qtDatabase();
  const QString kEmpty = QStringLiteral("");  // an empty text, not null
  AccountSetCreator creator(db, registryCatalogue, DbKind::Access);
  creator.setFixedIndexes(false);
  r = creator.CreateTable();
  if (!r.ok) return r;
  QString failed;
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
  const QVariantList ztValues = {1, row.name,
                                 QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                 0, row.fileName, kEmpty, kEmpty, kEmpty, kEmpty, 15, 1, 1,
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
  const QVariantList dlValues = {QStringLiteral("000"), QStringLiteral("管理员"), QStringLiteral("admin"),
                                 kEmpty, QStringLiteral("F")};
  for (int i = 0; i < dlValues.size(); ++i) dl.bindValue(i, dlValues[i]);
  if (!dl.exec()) r.fail(QStringLiteral("GG_DL"), QStringLiteral("导入GG_DL失败！原因：") + errorText(dl));
  return r;
}

namespace {

bool loadResource(const QString& name, Catalogue* catalogue, QString* error) {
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
  if (!QFileInfo(from).isFile()) return TemplateCopy::NoTemplate;
  QDir().mkpath(QFileInfo(to).absolutePath());
  const QString part = to + QStringLiteral(".part");
  QFile::remove(part);
  if (!QFile::copy(from, part)) {
    if (error) *error = QStringLiteral("无法复制") + from;
    return TemplateCopy::Failed;
  }
  QFile::setPermissions(part, QFile::permissions(part) | QFile::WriteOwner | QFile::ReadOwner);
  // QFile::rename never replaces: a file that appeared meanwhile stays as it is.
  const bool renamed = QFile::rename(part, to);
  if (!renamed) QFile::remove(part);
  if (QFileInfo::exists(to)) return TemplateCopy::Copied;
  if (error) *error = QStringLiteral("无法建立文件") + to;
  return TemplateCopy::Failed;
}

bool createRegistry(const QString& registry, const RegistryAccountSet& row, QString* error) {
  Catalogue reg, acc;
  if (!LoadShippedRegistryCatalogue(&reg, error) || !LoadShippedCatalogue(&acc, error)) return false;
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
  if (!QFileInfo::exists(registry)) {
    const TemplateCopy c = copyTemplate(root, QStringLiteral("data/zt.mdb"), error);
    if (c == TemplateCopy::Failed) return false;
    if (c == TemplateCopy::NoTemplate && !createRegistry(registry, demoRow, error)) return false;
  }
  if (QFileInfo::exists(demoFile)) return true;
  switch (copyTemplate(root, QStringLiteral("DATA/") + demoRow.fileName, error)) {
    case TemplateCopy::Failed: return false;
    case TemplateCopy::Copied: return true;
    case TemplateCopy::NoTemplate: break;
  }
  // Like the account-set manager, take the catalogue from the registry.
  Catalogue cat;
  {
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
    QFile::remove(demoFile);
    return false;
  }
  return true;
}

}  // namespace jxc
