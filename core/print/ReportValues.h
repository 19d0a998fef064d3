#pragma once
// The variables of document, label and member-card templates that the engine cannot
// evaluate by itself (company title, amount in words, partner balances, member card and
// level, stock of the line's goods, fields of master tables), and the binding of a
// window's header and line datasets to a report.
#include <QString>
#include <QStringList>
#include <functional>

#include "core/print/ReportData.h"

class QWidget;

namespace jxc {

class DataSet;
class Report;

// A row of a dataset: row -1 means the dataset's current row.
struct ReportRecord {
  const DataSet* dataSet = nullptr;
  int row = -1;
  ReportRecord() = default;
  ReportRecord(const DataSet* ds, int r = -1) : dataSet(ds), row(r) {}  // NOLINT
  explicit operator bool() const { return dataSet != nullptr; }
  // A field as text / number; throws DbError when there is no such field or no row.
  QVariant value(const QString& field) const;
  QString text(const QString& field) const;
  double number(const QString& field) const;
};

// Value := "empty" when Name is not one of these variables. Header is the document
// header (or the partner row of a member card), Detail the line dataset on the line
// being printed; Title the document's Chinese name; Amount the amount written in words.
// Errors (a header field that does not exist, a dataset a name needs missing, a failing
// query) are thrown as DbError. Field names taken from a template reach SQL only after
// the identifier check; values are bound parameters.
void GetReportValue(const ReportRecord& Header, const ReportRecord& Detail, const QString& Name,
                    const QString& Title, double Amount, QString& Value);

// The names answered by GetReportValue, for the designer's variable list.
QStringList ReportValueNames();

// A dataset as a report data source: its visible rows, every field, display labels.
class DataSetReportSource : public ReportDataSource {
 public:
  DataSetReportSource(QString name, const DataSet* ds);
  QString name() const override { return m_name; }
  QStringList fieldNames() const override;
  int rowCount() const override;
  QVariant value(int row, const QString& field) const override;
  QString fieldLabel(const QString& field) const override;

 private:
  QString m_name;
  const DataSet* m_ds;
};

// Hooks a document's datasets into a report: header as "SQL_ZB", lines as "SQL_MX"
// (when given), and a resolver that first asks own (the window's variables, may be
// empty), then GetReportValue with the line being printed. An error while resolving
// prints the variable empty and is kept: LastReportValueError() gives the last one.
struct ReportBinding {
  const DataSet* header = nullptr;
  const DataSet* detail = nullptr;
  QString title;
  double amount = 0;
  QString headerName = QStringLiteral("SQL_ZB");
  QString detailName = QStringLiteral("SQL_MX");
  std::function<QVariant(const QString& name, const ReportValueContext& ctx)> own;
};
void BindReportValues(Report& report, const ReportBinding& binding);
// A document's print: the template File bound by Binding, previewed when Preview, else
// printed once followed by "打印完成！" (title "提示："). Nothing when File is empty or does
// not load.
void PrintDocumentReport(QWidget* owner, const QString& file, bool preview,
                         const ReportBinding& binding);
QString LastReportValueError();
void ClearReportValueError();

}  // namespace jxc
