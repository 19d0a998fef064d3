/*
 * Loads and stores the print format choices of one kind, keeps the table of global formats, and
 * finds the files a designer reads and writes. PrintFormatSetup::load takes the file name and
 * preview flag from the database row for the administrator and from the ini, backed by that row,
 * for others. store relies on the kind, row and admin flag that load has set. The registry works
 * on a cached DataSet instead: open fills it, and save refreshes the file contents before writing
 * the rows. Both turn a name into a file through fileIn.
 */
#include "core/print/PrintFormatSetup.h"

#include <QFile>
#include <QFileInfo>

#include "core/app/DMForm.h"
#include "core/base/LoginState.h"
#include "core/db/DataSet.h"
#include "core/db/Transaction.h"
#include "core/settings/IniFile.h"
#include "core/text/DateText.h"

namespace jxc {

namespace {

// A kind whose root is not PrintFormatDJ is handled as a report, so callers need no third case.
bool isDoc(const QString& kind) {
  return PrintFormatRootName(kind) == QLatin1String("PrintFormatDJ");
}

// The name goes straight into SQL text, because a table name cannot be a bound value; it is one of
// these two literals.
QString tableOf(const QString& kind) {
  return isDoc(kind) ? QStringLiteral("GG_PZ") : QStringLiteral("GG_BB");
}

// False leaves *data untouched. The isFile test rejects folders and an empty path, while an
// existing file of 0 bytes still gives true.
bool readFile(const QString& path, QByteArray* data) {
  QFile f(path);
  if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) return false;
  *data = f.readAll();
  return true;
}

// The file a stored name stands for: a path as it is; a bare name in the custom folder,
// else (like the resolver) in the folder installed with the program.
QString fileIn(const QString& kind, const QString& fullName, const QString& name) {
  if (name.isEmpty()) return QString();
  if (IsPathName(name)) return NativeFormatPath(name);
  const QString custom = PrintFormatCustomFolder(kind, fullName) + name;
  if (QFileInfo(custom).isFile()) return custom;
  const QString installed = PrintFormatInstalledFolder(kind, fullName) + name;
  // With neither file present the custom path comes back, so callers must test for the file
  // themselves.
  return QFileInfo(installed).isFile() ? installed : custom;
}

}  // namespace

bool PrintFormatSetup::load(const QString& kind, const QString& shortName) {
  m_kind = isDoc(kind) ? QStringLiteral("DJ") : QStringLiteral("BB");
  m_admin = isAdmin();
  m_row = ReadPrintFormatRow(m_kind, shortName);
  IniFile* ini = Pub_PrintFormatIni;
  const QString sec = shortName;
  if (m_admin || !ini) {
    fileName = m_row.FileName;
    preview = m_row.Preview;
  } else {
    // The row's values serve as ini defaults, so a user without a stored choice starts from the
    // row.
    fileName = ini->ReadString(sec, QStringLiteral("FileName"), m_row.FileName);
    preview = ini->ReadBool(sec, QStringLiteral("Preview"), m_row.Preview);
  }
  allRows = ini ? ini->ReadInteger(sec, QStringLiteral("AllRows"), m_row.AllRows) : m_row.AllRows;
  allCopies =
      ini ? ini->ReadInteger(sec, QStringLiteral("AllCopies"), m_row.AllCopies) : m_row.AllCopies;
  // 0 or a negative number becomes 1 copy; allRows has no such floor and may stay 0.
  if (allCopies <= 0) allCopies = 1;
  return m_row.found;
}

QString PrintFormatSetup::caption() const {
  return QStringLiteral("<<") + m_row.FullName + QStringLiteral(">>打印格式设置") +
         (m_admin ? QStringLiteral(" ( 全局打印格式 )") : QStringLiteral(" ( 自定义打印格式 )"));
}

bool PrintFormatSetup::showsRows() const {
  return isDoc(m_kind) && IsRowsKindInDialog(m_row.ShortName);
}
bool PrintFormatSetup::showsCopies() const {
  return isDoc(m_kind) && IsCopiesKind(m_row.ShortName);
}

QString PrintFormatSetup::filePath(const QString& name) const {
  return fileIn(m_kind, m_row.FullName, name.trimmed());
}

bool PrintFormatSetup::store(QString* error) {
  const QString sec = m_row.ShortName;
  const QString name = fileName.trimmed();
  if (!m_admin) {
    IniFile* ini = Pub_PrintFormatIni;
    if (!ini) return true;
    // The chain stops at the first failed write, and keys written before it stay written. Rows and
    // copies are written only for kinds that show them.
    bool ok = ini->WriteString(sec, QStringLiteral("FileName"), name) &&
              ini->WriteBool(sec, QStringLiteral("Preview"), preview);
    if (ok && showsRows()) ok = ini->WriteInteger(sec, QStringLiteral("AllRows"), allRows);
    if (ok && showsCopies()) ok = ini->WriteInteger(sec, QStringLiteral("AllCopies"), allCopies);
    if (!ok && error) *error = ini->LastError();
    return ok;
  }
  if (!m_row.found || m_row.ID <= 0) return true;
  try {
    Database& db = DM().MainConnection;
    // The SQL text and args must grow in step, since each ? is bound by position. With rows, no
    // copies and a readable file the order is name, preview, rows, time, bytes, ID.
    QString sql = QStringLiteral("update %1 set FileName=?, Preview=?").arg(tableOf(m_kind));
    QVariantList args{name, preview ? QStringLiteral("T") : QStringLiteral("F")};
    if (showsRows()) {
      sql += QStringLiteral(", AllRows=?");
      args << allRows;
    }
    if (showsCopies()) {
      sql += QStringLiteral(", AllCopies=?");
      args << allCopies;
    }
    QByteArray data;
    // AddDate changes only together with FileData, because local copies are refreshed by comparing
    // it. Without a readable file both keep their old values, and the other columns are still
    // updated.
    if (readFile(filePath(name), &data)) {
      sql += QStringLiteral(", AddDate=?, FileData=?");
      args << ServerNow() << data;  // the dialect binds the date-time
    }
    sql += QStringLiteral(" where ID=?");
    args << m_row.ID;
    db.exec(sql, SqlArgs(args));
  } catch (const DbError& e) {
    if (error) *error = e.text();
    return false;
  }
  return true;
}

PrintFormatRegistry::PrintFormatRegistry(const QString& kind)
    : m_kind(isDoc(kind) ? QStringLiteral("DJ") : QStringLiteral("BB")),
      m_ds(std::make_unique<DataSet>(&DM().MainConnection)) {}

// Defined here because the header only forward-declares DataSet, and unique_ptr needs the complete
// type to delete it.
PrintFormatRegistry::~PrintFormatRegistry() = default;

void PrintFormatRegistry::open() {
  m_ds->open(isDoc(m_kind) ? QStringLiteral("select * from GG_PZ where IsPrint='T' order by ID")
                           : QStringLiteral("select * from GG_BB order by ID"));
}

QString PrintFormatRegistry::rowFile(int row) const {
  const int fn = m_ds->fieldIndex(QStringLiteral("FullName"));
  const int fl = m_ds->fieldIndex(QStringLiteral("FileName"));
  // An empty path for a missing field or a row out of range makes save skip that row.
  if (fn < 0 || fl < 0 || row < 0 || row >= m_ds->recordCount()) return QString();
  return fileIn(m_kind, m_ds->valueAt(row, fn).toString().trimmed(),
                m_ds->valueAt(row, fl).toString().trimmed());
}

QString PrintFormatRegistry::caption() const {
  return isDoc(m_kind) ? QStringLiteral("单据打印格式设置 ( 全局打印格式 )")
                       : QStringLiteral("业务报表打印格式设置 ( 全局打印格式 )");
}

QString PrintFormatRegistry::browseTitle(const QString& fullName) {
  return QStringLiteral("选择“") + fullName + QStringLiteral("”打印格式文件");
}

bool PrintFormatRegistry::save(QString* error) {
  DataSet& ds = *m_ds;
  try {
    // Posts a pending edit first, so that the loop below sees the file name just typed.
    ds.post();
    // Taken once, so all rows changed by one save carry the same time.
    const QString stamp = DateTimeToText(ServerNow());
    const int keep = ds.currentRow();
    for (int r = 0; r < ds.recordCount(); ++r) {
      QByteArray data;
      if (!readFile(rowFile(r), &data)) continue;
      ds.setCurrentRow(r);
      // Equal bytes leave AddDate alone; a new time would make computers fetch an unchanged format
      // again.
      if (ds.value(QStringLiteral("FileData")).toByteArray() == data) continue;
      ds.setValue(QStringLiteral("FileData"), data);
      ds.setValue(QStringLiteral("AddDate"), stamp);
      ds.post();
    }
    if (keep >= 0) ds.setCurrentRow(0);
    Transaction tx(DM().MainConnection);
    ds.applyUpdates(tableOf(m_kind), QStringLiteral("ID"));
    tx.commit();
    // The cached changes are dropped only after the database commit, so a failed save can be
    // repeated with them.
    ds.commitUpdates();
  } catch (const DbError& e) {
    if (error) *error = e.text();
    return false;
  }
  return true;
}

FormatDesignTarget ResolveFormatForDesign(const QString& kind, const QString& fullName,
                                          const QString& fileName) {
  FormatDesignTarget t;
  const QString name = fileName.trimmed();
  const QString custom = PrintFormatCustomFolder(kind, fullName);
  // For FullName "X" this gives newName "X.frf" and a save path in the custom folder; load stays
  // empty, so exists() is false.
  if (name.isEmpty()) {
    t.newName = fullName + QStringLiteral(".frf");
    t.save = custom + t.newName;
    return t;
  }
  if (IsPathName(name)) {
    t.save = NativeFormatPath(name);
    if (QFileInfo(t.save).isFile()) t.load = t.save;
    return t;
  }
  // The custom file wins over the installed one. If only the installed file exists, load and save
  // differ, and after saving the next call finds the custom copy.
  t.save = custom + name;
  const QString installed = PrintFormatInstalledFolder(kind, fullName) + name;
  if (QFileInfo(t.save).isFile())
    t.load = t.save;
  else if (QFileInfo(installed).isFile())
    t.load = installed;
  return t;
}

QString PrintFormatFileFilter(bool withReceipts) {
  QString f = QStringLiteral("FastReport files (*.frf);;ReportMachine files (*.rmf)");
  if (withReceipts) f += QStringLiteral(";;小票打印格式文件 (*.kvz)");
  return f;
}

}  // namespace jxc
