#pragma once
// The three small code tables without their dialogs: payment methods (BM_JSFS), member
// levels (BM_HYJB, with the push of price kind and discount to the members) and the
// pinyin table (GG_HZ). Each lists its whole table in a cached grid and saves in one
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

// Payment methods: LX 0 cash, 1 deposit, 9 the special method (kept, never set here).
class PaymentMethodList : public CodeTableList {
 public:
  explicit PaymentMethodList(QWidget* owner = nullptr);

 protected:
  QString rowMessage(const DataSet& d) const override;
};

// Member levels.
class MemberLevelList : public CodeTableList {
 public:
  explicit MemberLevelList(QWidget* owner = nullptr);
  // After the question: every member of a level, as the list holds it (unsaved edits
  // included), gets the level's discount and price kind, all in one transaction; an error
  // rolls every one back ("更新失败！原因：…").
  bool updateMembers();

 protected:
  QString rowMessage(const DataSet& d) const override;
};

// The pinyin initials of characters the built-in table lacks; a save makes the pinyin
// routine read the table again.
class PinyinTableList : public CodeTableList {
 public:
  explicit PinyinTableList(QWidget* owner = nullptr);
  bool save() override;
  QString rowMessage(const DataSet& d) const override;
};

}  // namespace jxc
