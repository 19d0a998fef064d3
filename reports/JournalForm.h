#pragma once
// The twin journals 商品采购流水帐 and 商品销售流水帐: every goods line of the audited
// documents of one direction in a period, returns negated, each opening its document on a
// double click. The result is read block by block, its footer totals by one aggregate.
#include "reports/DocumentFinder.h"
#include "reports/Journals.h"
#include "reports/ReportCodeBox.h"
#include "reports/ReportForm.h"
#include "reports/ResultTotalsReader.h"

class QCheckBox;

namespace jxc {

class TJournalForm : public TReportForm {
  Q_OBJECT

 public:
  TJournalForm(JournalKind kind, QWidget* parent);

  ReportCodeBox Partner;  // Edit_WLDW, btWLDW, stWLDW
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* CheckBox2 = nullptr;  // sales journal only
  QToolButton* tbBL = nullptr;
  ResultTotals Totals;  // the footer's, once read

  void Edit_WLDWExit();
  void btWLDWClick();
  // Every line printed: through the template, else the A3 landscape quick print.
  void tbPrintClick() override;
  void tbBLClick();

 protected:
  bool runReport(QString* error) override;
  void gridDoubleClicked() override;
  QString extraHidden() const override;
  QVariant reportVariable(const QString& name) const override;

 private:
  ResultTotalsReader m_totals;
  JournalKind m_kind;
};

}  // namespace jxc
