/*
 * Joins the criteria boxes of the purchase and sales windows to the report runs. request()
 * collects the boxes, runWith() hands that request to a run function, keeps it in LastRun and
 * rebuilds the grid's columns. Printing takes its dates from the last run and not from the boxes,
 * so changing a date afterwards does not alter the header of a result already shown. A change of
 * grouping empties the result, as its rows belong to the old grouping.
 */
#include "reports/PurchaseSalesForm.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include "core/app/DMForm.h"
#include "core/ui/DataGrid.h"

namespace jxc {

TReportForm::Options PurchaseSalesOptions(const QString& objectName, const QString& caption,
                                          const QString& printCode, const QString& conditionKey,
                                          int moreButtons) {
  TReportForm::Options o;
  o.objectName = objectName;
  o.caption = caption;
  o.printCode = printCode;
  o.conditionKey = conditionKey;
  o.buttons =
      TReportForm::HZ | TReportForm::DC | TReportForm::Print | TReportForm::Exit | moreButtons;
  return o;
}

RowPredicate RankedRowsOnly() {
  return [](const DataRow& r) { return r.value(QStringLiteral("Sort")).toInt() == 1; };
}

TPurchaseSalesForm::TPurchaseSalesForm(const Options& o, const QString& headerCaption,
                                       QWidget* parent)
    : TReportForm(o, parent), m_headerCaption(headerCaption) {
  // The ranking items in two columns, so that the criteria fit the window's width.
  if (RadioGroup1 && rankingButtons) {
    // A widget holds one layout, so the old one has to go before the grid can take its place.
    // Deleting a layout does not delete the buttons, which belong to the group box.
    delete RadioGroup1->layout();
    auto* grid = new QGridLayout(RadioGroup1);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setVerticalSpacing(0);
    const QList<QAbstractButton*> buttons = rankingButtons->buttons();
    // Buttons 0 and 1 fill the first row, button 2 starts the second; five items therefore take
    // three rows.
    for (int i = 0; i < buttons.size(); ++i) grid->addWidget(buttons[i], i / 2, i % 2);
  }
  if (ComboBox1)
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TPurchaseSalesForm::ComboBox1Change);
}

// levelKey is not set here, so a window that filters by level has to override this.
SalesReportRequest TPurchaseSalesForm::request() const {
  SalesReportRequest r;
  r.from = DateTimePicker1->date();
  r.to = DateTimePicker2->date();
  r.conditionText = ConditionText;
  r.warehouseKey = CodeBoxKey(DBLookupComboBox_CK);
  r.categoryKey = CodeBoxKey(DBLookupComboBox_LB);
  r.brandKey = CodeBoxKey(DBLookupComboBox_PP);
  r.grouping = groupingText();
  return r;
}

void TPurchaseSalesForm::ComboBox1Change() {
  const QString item = groupingText();
  ClearReportResult(ClientDataSet1);
  // Goods results have SPBM and SPMC instead of BM and MC and keep their titles.
  if (ClientDataSet1.fieldIndex(QStringLiteral("MC")) >= 0 && !item.isEmpty()) {
    ApplyGroupingTitles(ClientDataSet1, item);
    // Before the first run the grid is not bound yet; runWith() then builds the columns with the
    // new titles.
    if (DBGridEh1->dataSet() == &ClientDataSet1) {
      DBGridEh1->buildColumnsFromFields();
      SyncColumnVisibility(*DBGridEh1);
    }
  }
  if (item == QStringLiteral("年月"))
    ComboBox_sd->setCurrentIndex(ComboBox_sd->findText(QStringLiteral("上旬")));
}

bool TPurchaseSalesForm::runWith(bool (*run)(Database&, DataSet&, SalesReportRequest&, QString*),
                                 QString* error) {
  LastRun = request();
  // The run writes its date texts into LastRun, and these are copied below even when it fails.
  const bool ok = run(DM().MainConnection, ClientDataSet1, LastRun, error);
  DateFromText = LastRun.DateFromText;
  DateToText = LastRun.DateToText;
  if (ok) {
    if (DBGridEh1->dataSet() != &ClientDataSet1) DBGridEh1->setDataSet(&ClientDataSet1);
    // The columns are rebuilt on each successful run because a grouping can change the titles and
    // hide the name column.
    DBGridEh1->buildColumnsFromFields();
  }
  return ok;
}

QString TPurchaseSalesForm::printHeader() const {
  return m_headerCaption + DateFromText + QStringLiteral("至") + DateToText;
}

void TPurchaseSalesForm::setChart(const QString& title, const QString& label, const QString& value,
                                  RowPredicate filter) {
  m_chartTitle = title;
  m_chartLabel = label;
  m_chartValue = value;
  m_chartFilter = std::move(filter);
}

void TPurchaseSalesForm::chartArguments(QString& title, QString& label, QString& value,
                                        RowPredicate& filter) {
  title = m_chartTitle;
  label = m_chartLabel;
  value = m_chartValue;
  filter = m_chartFilter;
}

void TPurchaseSalesForm::setCaption(const char* label, const QString& text) {
  if (auto* l = findChild<QLabel*>(QString::fromLatin1(label))) l->setText(text);
}

void TPurchaseSalesForm::hideCriteria(const QList<QWidget*>& widgets,
                                      const QList<const char*>& labels) {
  for (QWidget* w : widgets)
    if (w) w->hide();
  for (const char* name : labels)
    if (auto* l = findChild<QLabel*>(QString::fromLatin1(name))) l->hide();
}

}  // namespace jxc
