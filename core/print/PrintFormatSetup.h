#pragma once
// The rules behind the print-format windows, without widgets: the per-kind format
// dialog (TFormPrintFormat_ALL) and the administrator's registries of the global
// formats (TFormPrintFormat_DJ, TFormPrintFormat_BB).
#include <QString>
#include <memory>

#include "core/print/PrintFormat.h"

namespace jxc {

class DataSet;

// One kind's choices in the format dialog. An ordinary user's choices go to
// PrintFormat.ini [ShortName]; the administrator's to the GG_PZ / GG_BB row together with
// the file itself (FileData) and the server time (AddDate).
class PrintFormatSetup {
 public:
  // Kind "DJ" or "BB". False when the kind has no row.
  bool load(const QString& kind, const QString& shortName);

  QString kind() const { return m_kind; }
  const PrintFormatRow& row() const { return m_row; }
  bool forAdmin() const { return m_admin; }
  QString caption() const;
  bool showsRows() const;    // 每页打印行数
  bool showsCopies() const;  // 打印份数
  QString customFolder() const { return PrintFormatCustomFolder(m_kind, m_row.FullName); }
  // The file a name stands for: a bare name lies in the custom folder, else in the
  // folder installed with the program.
  QString filePath(const QString& name) const;
  QString filePath() const { return filePath(fileName); }

  // Values shown and edited.
  QString fileName;
  bool preview = false;
  int allRows = 0;
  int allCopies = 1;

  // Stores the values (closing the dialog always stores). False with the reason when
  // the ini file or the row could not be written.
  bool store(QString* error = nullptr);

 private:
  QString m_kind;
  PrintFormatRow m_row;
  bool m_admin = false;
};

// The registry of the global formats: the GG_PZ rows offered for printing, or GG_BB.
class PrintFormatRegistry {
 public:
  explicit PrintFormatRegistry(const QString& kind);  // "DJ" or "BB"
  ~PrintFormatRegistry();

  void open();
  DataSet& dataSet() { return *m_ds; }
  QString kind() const { return m_kind; }
  // File of a row: a bare FileName lies in the custom folder of the row's FullName, else
  // in its installed folder.
  QString rowFile(int row) const;
  // Caption and browse-dialog title of the registry.
  QString caption() const;
  static QString browseTitle(const QString& fullName);

  // Saves: every row whose file exists and differs from its stored FileData gets the
  // file's bytes and the server time, then all cached rows are written in one
  // transaction. False with the reason (rolled back, changes kept).
  bool save(QString* error = nullptr);

 private:
  QString m_kind;
  std::unique_ptr<DataSet> m_ds;
};

// Where the designer of a format starts and where it saves. A bare name lies in the
// custom folder of FullName; when it is only installed with the program, the designer
// starts from the installed file and saves into the custom folder (the installed file is
// never written). An empty name designs a new, empty report format FullName + ".frf" in
// the custom folder. A path name is designed in place.
struct FormatDesignTarget {
  QString load;     // file to start from; empty for a new format
  QString save;     // file the designer writes
  QString newName;  // for a new format: the bare name to put into FileName
  bool exists() const { return !load.isEmpty(); }
  bool isNew() const { return !newName.isEmpty(); }
};
FormatDesignTarget ResolveFormatForDesign(const QString& kind, const QString& fullName,
                                          const QString& fileName);

// The file-type filters of the browse dialogs (Qt syntax).
QString PrintFormatFileFilter(bool withReceipts);

}  // namespace jxc
