#pragma once
// Finding the format file a document or report window prints with.
//
// Folders below the program's folder, root "PrintFormatDJ/" for documents and
// "PrintFormatBB/" for reports:
//   root/<FullName>/                   formats installed with the program
//   root/自定义打印格式/<FullName>/     custom formats of this computer
//   root/全局打印格式/                  local copies of the account set's global formats
//                                      (GG_PZ / GG_BB FileData), refreshed when AddDate
//                                      is newer than the copy
// A user whose BM_YG.PrintFormatDJ (PrintFormatBB) is "1" prints with custom formats
// chosen in PrintFormat.ini, "2" (and admin) with the global ones.
//
// Names from the database that become parts of a path (FullName, Attribute, the
// extension of FileName) must be plain names: no "/", "\", ".." or control characters.
#include <QDateTime>
#include <QString>

class QWidget;

namespace jxc {

class Report;

// The kind's GG_PZ (GG_BB) row as the resolver leaves it: AllRows and AllCopies already
// replaced by this computer's choices where they apply.
struct PrintFormatRow {
  bool found = false;
  int ID = 0;
  QString ShortName, FullName, Attribute, FileName;
  bool Preview = false;
  int AllRows = 0;
  int AllCopies = 0;
  QDateTime AddDate;
  // 0 rows means 7, 0 copies means 1 (the document windows' defaults).
  int rowsOrDefault(int def = 7) const { return AllRows > 0 ? AllRows : def; }
  int copiesOrDefault() const { return AllCopies > 0 ? AllCopies : 1; }
};

// The kind's GG_PZ (GG_BB) row of ShortName as stored; found is false when it has none.
PrintFormatRow ReadPrintFormatRow(const QString& kind, const QString& shortName);

// "PrintFormatDJ" or "PrintFormatBB" for Kind "DJ" / "BB".
QString PrintFormatRootName(const QString& kind);
// Absolute folders (with a trailing "/") below the program's folder.
QString PrintFormatInstalledFolder(const QString& kind, const QString& fullName);
QString PrintFormatCustomFolder(const QString& kind, const QString& fullName);
QString PrintFormatGlobalFolder(const QString& kind);
// Local copy of a global format: FullName + "打印格式" + Attribute + the extension of
// FileName for documents, FullName + "打印格式.frf" for reports.
QString GlobalPrintFormatFile(const QString& kind, const QString& fullName,
                              const QString& attribute, const QString& fileName);

// A name from data that is to become part of a path: not "." or "..", no "/", "\",
// ".." or control characters. Empty names are allowed (an empty Attribute).
bool IsSafePathName(const QString& name);
// True when FileName names a path ("\" or "/" in it) rather than a bare name.
bool IsPathName(const QString& fileName);
// A stored name with "\" separators as a path of this system.
QString NativeFormatPath(const QString& fileName);

// Kinds with a lines-per-page setting (substring test, as stored lists are written).
bool IsRowsKindInResolver(const QString& shortName);
bool IsRowsKindInDialog(const QString& shortName);
bool IsCopiesKind(const QString& shortName);

// Time of a file, Kind 0 created, 1 last written, 2 last accessed, in local time with
// the 2-second steps of a packed DOS date-time. An invalid value ("0") when the file
// does not exist.
QDateTime GetFileTime(const QString& FileName, int Kind);

// "1" custom, "2" global for the logged-in operator (admin always "2"); kind "DJ"/"BB".
QString PrintFormatMode(const QString& kind);

// The format file of a document kind: FileName comes back empty when none exists.
// Preview is the kind's preview flag. row (optional) receives the GG_PZ row with
// AllRows/AllCopies as they apply. Reads PrintFormat.ini through Pub_PrintFormatIni.
void ResolveDocPrintFormat(QString& FileName, bool& Preview, const QString& ShortName,
                           PrintFormatRow* row = nullptr);
// The same for a report window; a file found is loaded into report (when given), else
// FileName comes back empty.
void ResolveReportPrintFormat(QString& FileName, bool& Preview, const QString& ShortName,
                              Report* report, PrintFormatRow* row = nullptr);

// What kind of file a format is, by its extension: a report template (".frf", ".rmf")
// or a receipt format (anything else, normally ".kvz").
bool IsReportTemplateFile(const QString& fileName);

// The per-window format dialog (print-format button, hot key 421): refuses a user bound
// to the global formats, else shows TFormPrintFormat_ALL. Kind "DJ" or "BB".
void ShowPrintFormatSetup(const QString& Kind, const QString& ShortName, QWidget* parent = nullptr);

}  // namespace jxc
