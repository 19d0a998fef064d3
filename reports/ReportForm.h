#pragma once
// The window every report derives from: criteria panel (date range with period presets,
// warehouse box, optional category and brand boxes), toolbar, a read-only grid over the
// in-memory result, the condition dialog, the chart, template or quick print, export and
// the double click. A report fills the result in runReport() and says what differs.
#include <QDateEdit>
#include <QString>
#include <QWidget>
#include <memory>

#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QToolBar;
class QToolButton;

namespace jxc {

class Report;

// The rows of a dataset as a report's data source (the visible rows, in their order).
std::shared_ptr<const class ReportDataSource> DataSetReportSource(const QString& name,
                                                                  const DataSet& ds);
// Fills a box from a code list (BM, MC), the current item on Key.
void FillCodeBox(QComboBox* box, DataSet& list, const QString& key);
QString CodeBoxKey(const QComboBox* box);
// Columns follow their fields' visibility (hidden sort keys, the columns a list shows).
void SyncColumnVisibility(DataGrid& grid);
// A text-only tool button Name with Caption, added to Bar.
QToolButton* AddReportToolButton(QToolBar* bar, const char* name, const QString& caption);
// After a print job: "打印完成！" only when it went through, else the failure and its reason.
void ReportPrintOutcome(bool ok, const QString& reason, QWidget* owner);

class TReportForm : public QWidget {
  Q_OBJECT

 public:
  enum Button { HZ = 1, Chart = 2, TJ = 4, DC = 8, Print = 16, PrintFormat = 32, Exit = 64 };
  struct Options {
    QString objectName;
    QString caption;
    QString printCode;     // "" = quick print only
    QString conditionKey;  // "" = no condition button
    int buttons = HZ | DC | Print | Exit;
    bool categoryBrand = false;
    bool withTimes = true;  // the date texts get " 00:00:00"/" 23:59:59"
    // Summaries: the grouping box's items, text and "code expression,name expression".
    QList<QPair<QString, QString>> groupings;
    // Ranked reports: the ranking items, caption and key column; the last names the code.
    QList<QPair<QString, QString>> rankings;
    // Quick print: landscape paper, title alignment (0 left, 1 centred).
    bool landscape = false;
    int titleAlign = 0;
    bool warehouseBox = true;
    bool cutOffDate = false;  // one date "截止日期：" without presets
  };
  explicit TReportForm(const Options& o, QWidget* parent = nullptr);
  ~TReportForm() override;

  // Window state of the last run.
  QString DateFromText, DateToText, ConditionText, PrintFileName;
  bool PrintPreview = false;

  DataSet ClientDataSet1;  // the result, in memory
  DataSet SQL_BM_CK, SQL_BM_LB, SQL_BM_PP;

  QDateEdit* DateTimePicker1 = nullptr;
  QDateEdit* DateTimePicker2 = nullptr;
  QComboBox* ComboBox_sd = nullptr;
  QComboBox* DBLookupComboBox_CK = nullptr;
  QComboBox* DBLookupComboBox_LB = nullptr;
  QComboBox* DBLookupComboBox_PP = nullptr;
  QComboBox* ComboBox1 = nullptr;    // grouping
  QGroupBox* RadioGroup1 = nullptr;  // "排行榜类型"
  QButtonGroup* rankingButtons = nullptr;
  QString GroupFields;  // the chosen grouping's pair of expressions
  DataGrid* DBGridEh1 = nullptr;
  QToolButton *tbHZ = nullptr, *tbChart = nullptr, *tbTJ = nullptr, *tbDC = nullptr,
              *tbPrint = nullptr, *tbPrintFormat = nullptr, *tbExit = nullptr;
  std::unique_ptr<Report> frReport1;

  // The box conditions of a run (warehouse, category, brand), after the condition text.
  QString extraConditions(const QString& warehouseField = QStringLiteral("Z.CKBM")) const;
  void fillDateTexts();

  void tbHZClick();
  virtual void tbTJClick();
  void tbChartClick();
  virtual void tbPrintClick();
  void tbPrintFormatClick();
  virtual void tbDCClick();
  // Re-ranks the current rows by the chosen item (no new run).
  void RadioGroup1Click();
  QString groupingText() const;

 protected:
  // The report's own run; false when it stopped (the result is then empty) with the
  // database's reason in Error (empty: stopped without a failure).
  virtual bool runReport(QString* error) = 0;
  // Chart arguments; an empty value field means no chart.
  virtual void chartArguments(QString& title, QString& label, QString& value, RowPredicate& filter);
  // The caption, in the summaries caption + "-" + the grouping text.
  virtual QString printTitle() const;
  virtual QString printHeader() const;
  virtual QVariant reportVariable(const QString& name) const;
  virtual void gridDoubleClicked();
  // Extra columns hidden by ApplyGridLayout.
  virtual QString extraHidden() const { return {}; }

  // The criteria panel's layout, for the report's own boxes.
  QHBoxLayout* criteria() const { return m_criteria; }
  void finishRun(bool ok, const QString& error);
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;

  Options m_opt;

 private:
  QHBoxLayout* m_criteria = nullptr;
};

}  // namespace jxc
