#pragma once
// What the purchase and sales report windows share on top of the report frame: the run's
// request taken from the criteria boxes, the criteria captions, the summaries' grouping
// handler (titles, 年月 moving the period to 上旬) and the print header of the run.
#include "reports/PurchaseSalesReports.h"
#include "reports/ReportForm.h"

namespace jxc {

// The frame's options of one of these windows: every window has 汇总, 导出, 打印 and 退出.
TReportForm::Options PurchaseSalesOptions(const QString& objectName, const QString& caption,
                                          const QString& printCode, const QString& conditionKey,
                                          int moreButtons);
// The chart's filter of the ranked reports: the rows with Sort = 1 (not the total row).
RowPredicate RankedRowsOnly();

class TPurchaseSalesForm : public TReportForm {
  Q_OBJECT

 public:
  TPurchaseSalesForm(const Options& o, const QString& headerCaption, QWidget* parent);

  SalesReportRequest LastRun;  // the request of the last run, with its date texts

  // The request of the boxes as they stand.
  virtual SalesReportRequest request() const;
  // The grouping box's change: empties the result, retitles BM/MC and, for 年月, sets the
  // period to 上旬.
  void ComboBox1Change();

 protected:
  // Runs Run over the boxes' request and keeps the texts it used.
  bool runWith(bool (*run)(Database&, DataSet&, SalesReportRequest&, QString*), QString* error);
  // "开单日期:" or "日期范围:" + from + "至" + to.
  QString printHeader() const override;
  // The chart's arguments, given once at creation.
  void setChart(const QString& title, const QString& label, const QString& value,
                RowPredicate filter);
  void chartArguments(QString& title, QString& label, QString& value,
                      RowPredicate& filter) override;
  // Criteria captions and the boxes a report does not have.
  void setCaption(const char* label, const QString& text);
  void hideCriteria(const QList<QWidget*>& widgets, const QList<const char*>& labels);

 private:
  QString m_headerCaption;
  QString m_chartTitle, m_chartLabel, m_chartValue;
  RowPredicate m_chartFilter;
};

}  // namespace jxc
