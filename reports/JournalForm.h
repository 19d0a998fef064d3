#pragma once
// The twin journals 商品采购流水帐 and 商品销售流水帐: every goods line of the audited
// documents of one direction in a period, returns negated, each opening its document on a
// double click. The result is read block by block, its footer totals by one aggregate.
#include "core/db/DataSet.h"
#include "reports/DocumentFinder.h"
#include "reports/Journals.h"
#include "reports/ReportCodeBox.h"
#include "reports/ReportForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace jxc {

class TJournalForm : public TReportForm {
  Q_OBJECT

 public:
  TJournalForm(JournalKind kind, QWidget* parent);

  DataSet SQL_1;  // scratch query of the partner box
  ReportCodeBox Partner;
  QLineEdit* Edit_WLDW = nullptr;
  QToolButton* btWLDW = nullptr;
  QLabel* stWLDW = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* CheckBox2 = nullptr;  // sales journal only
  QToolButton* tbBL = nullptr;
  ResultTotals Totals;  // the footer's, once read
  bool totalsPending() const { return m_totals.running(); }

  void Edit_WLDWExit();
  void btWLDWClick();
  void journalPrintClick();
  void tbBLClick();

 protected:
  bool runReport(QString* error) override;
  void gridDoubleClicked() override;
  QString extraHidden() const override;
  QVariant reportVariable(const QString& name) const override;

 private:
  ResultTotalsReader m_totals;
  JournalKind m_kind;
  bool m_partnerTyped = false;
};

}  // namespace jxc
