#pragma once
// The statements that write a dataset's cached changes to one table, as SQL of one
// database kind: names quoted through the dialect, values bound. An update matches the
// key and the values the row had when it was read in every column it changes, so a change
// another station made to the same column meanwhile makes it affect no row (and the
// dataset refuses it) instead of being overwritten; changes to other columns of the row
// stay as that station wrote them.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <vector>

#include "core/db/SqlDialect.h"

namespace jxc {

enum class FieldKind;

struct SqlStatement {
  QString sql;  // empty: nothing to write
  QVariantList args;
};

class UpdateBuilder {
 public:
  struct Column {
    QString name;
    FieldKind kind;
    int slot = -1;   // index into the row's stored values
    QString quoted;  // the name as the dialect writes it (set by the builder)
  };

  // keys and columns were checked as plain names of the table by the caller.
  UpdateBuilder(const SqlDialect& dialect, const QString& table, std::vector<Column> keys,
                std::vector<Column> columns);

  // original: the values as read (the key of the row to delete or update).
  SqlStatement deleteRow(const std::vector<QVariant>& original) const;
  // Empty sql when no column changed.
  SqlStatement updateRow(const std::vector<QVariant>& original,
                         const std::vector<QVariant>& values) const;
  // Null values are left out so the column defaults apply.
  SqlStatement insertRow(const std::vector<QVariant>& values) const;

  // A value as bound for this kind (the dialect's conversion).
  QVariant bindValue(const QVariant& v) const;
  const SqlDialect& dialect() const { return *m_dialect; }

 private:
  // "name=?" (its value appended to args), "name is null" for a null value; kinds that
  // cannot be compared as stored are compared through a conversion.
  QString match(const Column& c, const QVariant& v, QVariantList& args) const;
  QString whereKeys(const std::vector<QVariant>& original, QVariantList& args) const;
  // How a value is matched: by "=?", as no text ("is null or =''"), or as null.
  enum class Form : char { Value = 'v', NoText = 't', Null = 'n' };
  Form matchForm(const Column& c, const QVariant& v) const;
  QString matchText(const Column& c, Form form) const;

  const SqlDialect* m_dialect;
  QString m_table;
  QString m_quotedTable;
  std::vector<Column> m_keys;
  std::vector<Column> m_columns;
  // Update texts by their shape (the changed columns and each match's form): rows changed
  // alike share one text, built once.
  mutable QHash<QByteArray, QString> m_updateTexts;
  // updateRow's buffers, kept from row to row.
  mutable std::vector<const Column*> m_changed;
  mutable std::vector<Form> m_forms;
  mutable QByteArray m_shape;
};

}  // namespace jxc
