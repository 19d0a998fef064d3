/*
 * Finds the print format file that a document or report uses on this computer. resolve reads the
 * format's database row and the employee's mode, then takes the computer's own choice (mode "1"),
 * a local copy of the format stored in the database (mode "2"), or the caller's name with its
 * slashes converted. In the end the name is either an existing file or empty, and callers read
 * empty as no usable format. The folder and name helpers define the disk layout that these
 * branches share.
 */
#include "core/print/PrintFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/app/DMForm.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/print/PrintWindows.h"
#include "core/print/Report.h"
#include "core/settings/IniFile.h"
#include "core/settings/ProgramFolder.h"
#include "core/text/DateText.h"

namespace jxc {

namespace {

// Folder names on disk: formats saved under them are no longer found if the texts change.
const QString kCustom = QStringLiteral("自定义打印格式");
const QString kGlobal = QStringLiteral("全局打印格式");

// The result ends in a slash, so callers append a file name directly.
QString folderJoin(const QString& a, const QString& b) {
  QString s = a;
  if (!s.endsWith(u'/')) s += u'/';
  return s + b + u'/';
}

bool isFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

// The extension of a stored file name with its dot ("" when it has none).
QString extensionOf(const QString& fileName) {
  // Searches just the last path part, so a dot in a folder name is not mistaken for an extension:
  // "a.b\form" gives "" and "a.b\form.frf" gives ".frf".
  const QString base = NativeFormatPath(fileName).section(u'/', -1);
  const int dot = base.lastIndexOf(u'.');
  return dot < 0 ? QString() : base.mid(dot);
}

void refuseName(const QString& name) {
  ShowBox(QStringLiteral("打印格式名称[%1]不能用作文件名！").arg(name), QStringLiteral("提示："),
          MsgIcon::Warning);
}

// Writes the downloaded format; a failure is reported and leaves no file.
bool saveFormatFile(const QString& path, const QByteArray& data) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  // QSaveFile writes to a temporary file and puts it in place on commit, so a half-written format
  // does not appear under the final name.
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
    ShowBox(QStringLiteral("打印格式文件[%1]保存失败！原因：%2").arg(path, f.errorString()),
            QStringLiteral("提示："), MsgIcon::Warning);
    return false;
  }
  return true;
}

// Administrators get the global mode without a query. The column is pasted into the SQL because an
// identifier cannot be bound; it must come from the kDoc and kRep constants, not from input.
QString modeFor(const QString& column) {
  if (isAdmin()) return QStringLiteral("2");
  return DM()
      .MainConnection
      .scalar(QStringLiteral("select %1 from BM_YG where BM=?").arg(column), {Pub_CZYBM})
      .toString()
      .trimmed();
}

struct Kind {
  QString kind;  // "DJ" / "BB"
  QString table;
  QString modeColumn;
};

// Reads the kind's row; false when the kind has no row.
bool readRow(const Kind& k, const QString& shortName, PrintFormatRow* row) {
  // The report query lacks Attribute, AllRows and AllCopies. The col helper below then yields a
  // null value, so they end up as "" and 0.
  const QString cols =
      k.kind == QLatin1String("DJ")
          ? QStringLiteral("ID,FullName,Attribute,FileName,Preview,AllRows,AllCopies,AddDate")
          : QStringLiteral("ID,FullName,FileName,Preview,AddDate");
  const QueryResult r = DM().MainConnection.query(
      QStringLiteral("select %1 from %2 where ShortName=?").arg(cols, k.table), {shortName});
  *row = PrintFormatRow();
  // Set even when no row is found, because resolveCustom uses it as the ini section.
  row->ShortName = shortName;
  if (r.rows.isEmpty()) return false;
  const QVariantList& v = r.rows.first();
  auto col = [&](const char* name) {
    const int i = r.columnIndex(QString::fromLatin1(name));
    return i < 0 ? QVariant() : v.value(i);
  };
  row->found = true;
  row->ID = col("ID").toInt();
  row->FullName = col("FullName").toString().trimmed();
  row->Attribute = col("Attribute").toString().trimmed();
  row->FileName = col("FileName").toString().trimmed();
  row->Preview =
      col("Preview").toString().trimmed().compare(QStringLiteral("T"), Qt::CaseInsensitive) == 0;
  row->AllRows = col("AllRows").toInt();
  row->AllCopies = col("AllCopies").toInt();
  row->AddDate = DateTimeFromValue(col("AddDate")).value_or(QDateTime());
  return true;
}

// Custom mode: this computer's choice, relative names under the custom folder first.
void resolveCustom(const Kind& k, QString& fileName, bool& preview, PrintFormatRow& row) {
  // The database row supplies the default for each setting this computer has not stored, and for
  // all of them when there is no ini file.
  IniFile* ini = Pub_PrintFormatIni;
  const QString sec = row.ShortName;
  fileName = ini ? ini->ReadString(sec, QStringLiteral("FileName"), row.FileName) : row.FileName;
  preview = ini ? ini->ReadBool(sec, QStringLiteral("Preview"), row.Preview) : row.Preview;
  if (k.kind == QLatin1String("DJ") && IsRowsKindInResolver(sec) && ini) {
    row.AllRows = ini->ReadInteger(sec, QStringLiteral("AllRows"), row.AllRows);
    row.AllCopies = ini->ReadInteger(sec, QStringLiteral("AllCopies"), row.AllCopies);
  }
  // A name with a slash or backslash counts as a full choice of path and gets no format folder in
  // front.
  if (IsPathName(fileName)) {
    fileName = NativeFormatPath(fileName);
    return;
  }
  // The full name becomes a folder, so it may not climb out of the format tree. The file name has
  // no separator at this point, which leaves ".." as the one value that could.
  if (!IsSafePathName(row.FullName) || fileName == QLatin1String("..")) {
    refuseName(IsSafePathName(row.FullName) ? fileName : row.FullName);
    fileName.clear();
    return;
  }
  const QString custom = PrintFormatCustomFolder(k.kind, row.FullName) + fileName;
  // The installed path is not tested here; resolve clears it when no such file exists.
  fileName = isFile(custom) ? custom : PrintFormatInstalledFolder(k.kind, row.FullName) + fileName;
}

// Global mode: the local copy of the account set's format, refreshed when older.
void resolveGlobal(const Kind& k, QString& fileName, bool& preview, const PrintFormatRow& row) {
  preview = row.Preview;
  // The caller's name plays no part in this mode, so each early return below means no format.
  fileName.clear();
  if (!row.found) return;
  const QString ext = extensionOf(row.FileName);
  // These parts are joined into the local file name. Attribute and extension may be empty, the
  // full name may not.
  for (const QString& part : {row.FullName, row.Attribute, ext})
    if (!IsSafePathName(part) || (part == row.FullName && part.isEmpty())) {
      refuseName(part);
      return;
    }
  const QString local = GlobalPrintFormatFile(k.kind, row.FullName, row.Attribute, row.FileName);
  QDir().mkpath(PrintFormatGlobalFolder(k.kind));
  // The stamp is the modification time cut to even seconds: a copy saved at 10:00:07 counts as
  // 10:00:06 and is fetched again if AddDate is 10:00:07. Without an AddDate an existing copy
  // counts as current.
  const QDateTime stamp = GetFileTime(local, 1);
  if (isFile(local) && stamp.isValid() && (!row.AddDate.isValid() || stamp >= row.AddDate)) {
    fileName = local;
    return;
  }
  // The outdated copy goes before the download, so that a failed query or save cannot leave it to
  // be printed with later.
  if (QFileInfo::exists(local)) QFile::remove(local);
  const QVariant data = DM().MainConnection.scalar(
      QStringLiteral("select FileData from %1 where ShortName=?").arg(k.table), {row.ShortName});
  // Once the database holds a format, a failed save ends with an empty name; the installed format
  // is not used in its place.
  if (!data.isNull() && data.isValid()) {
    if (saveFormatFile(local, data.toByteArray())) fileName = local;
    return;
  }
  // No global format stored yet: the one installed with the program, so that a fresh
  // account set prints out of the box.
  if (!IsPathName(row.FileName) && !row.FileName.isEmpty()) {
    const QString installed = PrintFormatInstalledFolder(k.kind, row.FullName) + row.FileName;
    if (isFile(installed)) fileName = installed;
  }
}

void resolve(const Kind& k, QString& fileName, bool& preview, const QString& shortName,
             PrintFormatRow* out) {
  const QString mode = PrintFormatMode(k.kind);
  PrintFormatRow row;
  readRow(k, shortName, &row);
  if (mode == QLatin1String("1"))
    resolveCustom(k, fileName, preview, row);
  else if (mode == QLatin1String("2"))
    resolveGlobal(k, fileName, preview, row);
  else
    fileName = NativeFormatPath(fileName);
  // Applies to all three modes, so a caller needs no file test of its own.
  if (!isFile(fileName)) fileName.clear();
  // In custom mode the row carries this computer's AllRows and AllCopies where the ini overrides
  // them.
  if (out) *out = row;
}

const Kind kDoc{QStringLiteral("DJ"), QStringLiteral("GG_PZ"), QStringLiteral("PrintFormatDJ")};
const Kind kRep{QStringLiteral("BB"), QStringLiteral("GG_BB"), QStringLiteral("PrintFormatBB")};

// Whatever is not "BB", in either case, is treated as a document.
const Kind& kindOf(const QString& kind) {
  return PrintFormatRootName(kind) == QLatin1String("PrintFormatBB") ? kRep : kDoc;
}

}  // namespace

PrintFormatRow ReadPrintFormatRow(const QString& kind, const QString& shortName) {
  PrintFormatRow row;
  readRow(kindOf(kind), shortName, &row);
  return row;
}

QString PrintFormatRootName(const QString& kind) {
  return kind.compare(QStringLiteral("BB"), Qt::CaseInsensitive) == 0
             ? QStringLiteral("PrintFormatBB")
             : QStringLiteral("PrintFormatDJ");
}

QString PrintFormatInstalledFolder(const QString& kind, const QString& fullName) {
  return folderJoin(ProgramPath(PrintFormatRootName(kind)), fullName);
}

QString PrintFormatCustomFolder(const QString& kind, const QString& fullName) {
  return folderJoin(ProgramPath(PrintFormatRootName(kind) + u'/' + kCustom), fullName);
}

QString PrintFormatGlobalFolder(const QString& kind) {
  return folderJoin(ProgramPath(PrintFormatRootName(kind)), kGlobal);
}

// Kind "DJ", full name "销售单", attribute "A" and file "x.frf" give "销售单打印格式A.frf" in the global
// folder. Reports end in ".frf" whatever extension is stored.
QString GlobalPrintFormatFile(const QString& kind, const QString& fullName,
                              const QString& attribute, const QString& fileName) {
  if (PrintFormatRootName(kind) == QLatin1String("PrintFormatBB"))
    return PrintFormatGlobalFolder(kind) + fullName + QStringLiteral("打印格式.frf");
  return PrintFormatGlobalFolder(kind) + fullName + QStringLiteral("打印格式") + attribute +
         extensionOf(fileName);
}

// Refuses ".." anywhere, so "a..b" fails as well. An empty name passes; a caller that needs one
// must test for it, as resolveGlobal does for the full name.
bool IsSafePathName(const QString& name) {
  if (name == QLatin1String(".") || name.contains(QLatin1String(".."))) return false;
  for (const QChar c : name)
    if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c == QChar(0x7f)) return false;
  return true;
}

bool IsPathName(const QString& fileName) {
  return fileName.contains(u'\\') || fileName.contains(u'/');
}

QString NativeFormatPath(const QString& fileName) {
  QString s = fileName;
  s.replace(u'\\', u'/');
  return s;
}

// Whole kinds only: a substring test would let "KD" or "" pass for "RKD".
static bool inKindList(const char* list, const QString& shortName) {
  return QString::fromLatin1(list).split(u',').contains(shortName);
}
bool IsRowsKindInResolver(const QString& shortName) {
  return inKindList("DHD,RKD,SHD,YSD,THD,DBD,XTD,XTD_POS,XSD,XSD_POS", shortName);
}
// Unlike the resolver's list, this one leaves out SHD and YSD.
bool IsRowsKindInDialog(const QString& shortName) {
  return inKindList("DHD,RKD,THD,DBD,XTD,XTD_POS,XSD,XSD_POS", shortName);
}
bool IsCopiesKind(const QString& shortName) { return inKindList("XSD,XSD_POS", shortName); }

// Kind 0 asks for the creation time, 2 for the last access, and other values for the last
// modification. A missing file gives an invalid time, which resolveGlobal treats as no current
// copy.
QDateTime GetFileTime(const QString& FileName, int Kind) {
  const QFileInfo fi(FileName);
  if (!fi.exists()) return {};
  QDateTime t;
  switch (Kind) {
    case 0:
      // Some file systems record no creation time; the last metadata change then stands in for it.
      t = fi.birthTime();
      if (!t.isValid()) t = fi.metadataChangeTime();
      break;
    case 2:
      t = fi.lastRead();
      break;
    default:
      t = fi.lastModified();
  }
  if (!t.isValid()) return {};
  t = t.toLocalTime();
  // Packed DOS date-time: seconds in steps of two, no milliseconds.
  const QTime tm = t.time();
  return QDateTime(t.date(), QTime(tm.hour(), tm.minute(), tm.second() & ~1));
}

QString PrintFormatMode(const QString& kind) { return modeFor(kindOf(kind).modeColumn); }

void ResolveDocPrintFormat(QString& FileName, bool& Preview, const QString& ShortName,
                           PrintFormatRow* row) {
  resolve(kDoc, FileName, Preview, ShortName, row);
}

void ResolveReportPrintFormat(QString& FileName, bool& Preview, const QString& ShortName,
                              Report* report, PrintFormatRow* row) {
  resolve(kRep, FileName, Preview, ShortName, row);
  // Loads the template right away when a report is given, so a file that exists but cannot be
  // loaded also ends as an empty name.
  if (!FileName.isEmpty() && report && !report->loadFromFile(FileName)) FileName.clear();
}

bool IsReportTemplateFile(const QString& fileName) {
  const QString ext = extensionOf(fileName).toLower();
  return ext == QLatin1String(".frf") || ext == QLatin1String(".rmf");
}

static void showPrintFormatSetup(const QString& Kind, const QString& ShortName, QWidget* parent);

void ShowPrintFormatSetup(const QString& Kind, const QString& ShortName, QWidget* parent) {
  // Called from window buttons: a database error ends in a message, never in the event loop.
  try {
    showPrintFormatSetup(Kind, ShortName, parent);
  } catch (const DbError& e) {
    ShowBox(QStringLiteral("打印格式设置失败！原因：") + e.text(), QStringLiteral("提示"),
            MsgIcon::Warning);
  }
}

static void showPrintFormatSetup(const QString& Kind, const QString& ShortName, QWidget* parent) {
  // The administrator test cannot be dropped: PrintFormatMode returns "2" for administrators as
  // well, and they would be turned away here.
  if (!isAdmin() && PrintFormatMode(Kind) == QLatin1String("2")) {
    const bool bb = PrintFormatRootName(Kind) == QLatin1String("PrintFormatBB");
    ShowBox(QStringLiteral("您在[基础资料->员工资料->") +
                (bb ? QStringLiteral("业务报表打印格式") : QStringLiteral("单据打印格式")) +
                QStringLiteral("]中设置的是使用[全局打印格式]。\r\n\r\n您无权进行[打印格式设置("
                               "即自定义格式)]操作！"),
            QStringLiteral("提示"));
    return;
  }
  // Does nothing when no setup window has been installed.
  if (const auto& open = InstalledPrintWindows().printFormatSetup) open(parent, Kind, ShortName);
}

}  // namespace jxc
