#include "core/print/ReportData.h"

namespace jxc {

VectorDataSource::VectorDataSource(QString name, QStringList fields, QList<QVariantList> rows)
    : name_(std::move(name)), fields_(std::move(fields)), rows_(std::move(rows)) {}

int VectorDataSource::fieldIndex(const QString& field) const {
  for (int i = 0; i < fields_.size(); ++i)
    if (fields_[i].compare(field, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant VectorDataSource::value(int row, const QString& field) const {
  const int c = fieldIndex(field);
  if (c < 0 || row < 0 || row >= rows_.size()) return {};
  const QVariantList& r = rows_[row];
  return c < r.size() ? r[c] : QVariant();
}

QString VectorDataSource::fieldLabel(const QString& field) const {
  const int c = fieldIndex(field);
  return c >= 0 && c < labels_.size() && !labels_[c].isEmpty() ? labels_[c] : field;
}

}  // namespace jxc
