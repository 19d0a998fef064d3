#pragma once
// What the small code tables share without their dialogs (payment methods, member levels,
// the pinyin table): each lists its whole table in a cached grid and saves in one
// transaction.
#include <QString>
#include <functional>

#include "core/db/DataSet.h"

class QWidget;

namespace jxc {

class CodeTableList {
 public:
  virtual ~CodeTableList() = default;

  DataSet query;
  const QString& table() const { return m_table; }
  void open();
  bool hasPendingChanges() const;
  // The row checks, then one transaction.
  virtual bool save();

 protected:
  // Table, list query, key fields; Defaults fills a new row after its code (empty: no
  // code rule and no defaults).
  CodeTableList(const QString& table, const QString& sql, const QString& keys, QWidget* owner,
                std::function<void(DataSet&)> defaults);
  // The message of the current row ("" when it passes).
  virtual QString rowMessage(const DataSet& d) const {
    Q_UNUSED(d);
    return QString();
  }
  QWidget* m_owner;

 private:
  QString m_table;
  QString m_sql;
  QString m_keys;
  QString m_seed;
};

}  // namespace jxc
