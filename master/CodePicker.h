#pragma once
// What the code picker does without its window: one simple code table (BM, MC, JP,
// QY_FLAG) listed whole, filtered on the client, edited in the cache and saved in one
// transaction, and one row chosen.
#include <QHash>
#include <QString>

#include "core/app/Pickers.h"
#include "core/db/DataSet.h"

class QWidget;

namespace jxc {

class CodePicker {
 public:
  // Table passes the catalogue check when the list opens.
  explicit CodePicker(const QString& table, QWidget* owner = nullptr);

  DataSet query;
  QString filterItem = QStringLiteral("全部");
  QString filterText;
  QString resultCode;
  QString resultName;

  QString table() const { return m_table; }
  // Field sizes from GG_TB_MX ("select MC,KD from GG_TB_MX where TableName=?").
  const QHash<QString, int>& widths() const { return m_widths; }
  static QStringList FilterItems();
  // The client-side filter of an item and text (null for an empty text).
  static RowPredicate FilterPredicate(const QString& item, const QString& text);

  // Reads the sizes and opens "select * from <table> order by BM". Throws DbError.
  void open();
  // Applies filterItem and filterText to the loaded rows.
  void applyFilter();
  // Row checks, then every cached change in one transaction ("保存成功！").
  bool save();
  // The current row as the result; true when the window may close with OK.
  bool choose();
  bool mayClose();

 private:
  QWidget* m_owner;
  QString m_table;
  QString m_seed;
  QHash<QString, int> m_widths;
};

}  // namespace jxc
