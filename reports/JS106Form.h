#pragma once
// 应收应付账款分析表: one partner's (or every partner's) receivable and payable ledger up
// to the end date with running balances, an opening row for what came before the start
// and the period and closing rows; documents not fully settled in red, a double click
// opens the document. The run lives in PartnerAccounts.
#include "reports/PartnerAccounts.h"
#include "reports/ReportCodeBox.h"
#include "reports/ReportForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {

class TFormJS106 : public TReportForm {
  Q_OBJECT

 public:
  explicit TFormJS106(QWidget* parent = nullptr);

  QLineEdit* Edit_WLDW = nullptr;
  QPushButton* btWLDW = nullptr;
  QLabel* stWLDW = nullptr;
  PartnerLedgerRun LastRun;

  // The balance list's way in: shows the open ledger or creates it on the period 本月,
  // takes the partner and runs. Nullptr when the window cannot be made.
  static TFormJS106* OpenForPartner(const QString& code, const QString& name);
  void Edit_WLDWExit();
  void btWLDWClick();
  // Through the resolved template, else the quick print on A3 landscape.
  void tbPrintClick() override;

 protected:
  bool runReport(QString* error) override;
  QVariant reportVariable(const QString& name) const override;
  void gridDoubleClicked() override;
};

// The partner box of the ledger and the unsettled list: code box, picker button and name
// label after the frame's criteria, looked up through LookUpPartnerBox and filled by
// PickPartnerIntoBox (reports/ReportCodeBox.h); editing the box clears the label.
void AddPartnerBox(TReportForm& window, QHBoxLayout* criteria, QLineEdit*& box,
                   QPushButton*& button, QLabel*& label, bool withPhones);

}  // namespace jxc
