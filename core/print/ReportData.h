#pragma once
// What a report reads its rows from. The engine only needs names, a row count and
// values, so any dataset can be handed over through a small adapter.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace jxc {

class ReportDataSource {
 public:
  virtual ~ReportDataSource() = default;
  virtual QString name() const = 0;  // as written in templates: [name."FIELD"]
  virtual QStringList fieldNames() const = 0;
  virtual int rowCount() const = 0;
  // Value of a field (names compare without regard to case); invalid when unknown.
  virtual QVariant value(int row, const QString& field) const = 0;
  // Display label of a field, for the designer's field list.
  virtual QString fieldLabel(const QString& field) const { return field; }
};

// Rows held in memory: for tests and for callers that build their rows in code.
class VectorDataSource : public ReportDataSource {
 public:
  VectorDataSource(QString name, QStringList fields, QList<QVariantList> rows = {});
  QString name() const override { return m_name; }
  QStringList fieldNames() const override { return m_fields; }
  int rowCount() const override { return int(m_rows.size()); }
  QVariant value(int row, const QString& field) const override;
  QString fieldLabel(const QString& field) const override;

  void appendRow(const QVariantList& row) { m_rows.append(row); }
  void setLabels(const QStringList& labels) { m_labels = labels; }
  int fieldIndex(const QString& field) const;

 private:
  QString m_name;
  QStringList m_fields;
  QStringList m_labels;
  QList<QVariantList> m_rows;
};

using ReportDataSourcePtr = std::shared_ptr<const ReportDataSource>;

// Where the engine is when it asks for a variable, so that a resolver can answer
// line-dependent names (the goods of the current line, a page subtotal).
struct ReportValueContext {
  QString dataset;     // dataset of the band being printed (empty outside data)
  int row = -1;        // its current row
  int page = 0;        // 1-based page number (0 while laying out)
  int totalPages = 0;  // 0 until known
  int pageFirstRow = -1, pageLastRow = -1;  // master rows on this page
};

// A variable resolver answers a name, or gives an invalid QVariant when it does not
// know it (the engine then tries its built-ins and fixed variables).
using ReportVariableResolver = std::function<QVariant(const QString& name)>;
using ReportContextResolver =
    std::function<QVariant(const QString& name, const ReportValueContext& ctx)>;

}  // namespace jxc
