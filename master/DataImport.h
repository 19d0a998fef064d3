#pragma once
// The Excel import without its dialog: the column map of an import key (GG_IMPORT rows,
// built from the caller's grid on first use), the sheet read whole from the chosen file,
// and the import that appends and posts one row of the caller's dataset per sheet row, so
// the caller's own insert rules fill its defaults and its own save writes the rows.
//
// Only columns the user may edit take part: a new map lists the caller's visible,
// editable columns, and a stored map naming any other field is refused at import.
#include <QList>
#include <QString>

#include "core/db/DataSet.h"
#include "master/SheetReader.h"

class QWidget;

namespace jxc {

struct ImportColumn {
  QString field;
  QString title;
};

class DataImport {
 public:
  // Columns: the caller's visible, editable columns in grid order.
  DataImport(DataSet& target, const QString& key, const QList<ImportColumn>& columns,
             QWidget* owner = nullptr);

  static const QString& RuleText();

  DataSet mapping;  // GG_IMPORT rows of the key, XH order
  QString key() const { return m_key; }
  DataSet& target() { return m_target; }

  // 浏览: the chosen file read whole (false: its message was shown, no sheet).
  bool openFile(const QString& path);
  QString fileName() const { return m_file; }
  bool hasSheet() const { return m_loaded; }
  const SheetData& sheet() const { return m_sheet; }
  // The sheet row the next import starts from (0-based data row).
  int nextRow() const { return m_next; }

  // 全选 / 全撤.
  void choice(bool on);
  // 保存定义: the map in one transaction; 清空定义: every row of the key deleted locally.
  bool saveMapping();
  void clearMapping();

  // 导入. File: the path in the file box (read now when it is not the file read last).
  // True after "导入成功！".
  bool run(const QString& file);

 private:
  bool refuse(const QString& text);
  DataSet& m_target;
  QString m_key;
  QWidget* m_owner;
  QList<ImportColumn> m_columns;
  bool m_building = false;
  QString m_file;
  bool m_loaded = false;
  SheetData m_sheet;
  int m_next = 0;
};

}  // namespace jxc
