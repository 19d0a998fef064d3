#pragma once
// 收款付款情况汇总表 (by a grouping), 收款付款情况明细表 (by payment method) and
// 收款付款情况分析表 (one row per document): the money received and paid with audited
// documents. A double click in the detail opens the analysis for the row's method; one in
// the analysis opens the document. The queries live in SettlementReports.
#include "reports/ReportForm.h"
#include "reports/SettlementReports.h"

namespace jxc {

// The frame with the employee boxes of the detail and the analysis (enabled employees and
// "全部").
class TPaymentReportForm : public TReportForm {
  Q_OBJECT

 public:
  TPaymentReportForm(const Options& o, QWidget* parent);
  DataSet SQL_BM_YG;
  QComboBox* DBLookupComboBox_ZDR = nullptr;  // 制单人
  QComboBox* DBLookupComboBox_SHR = nullptr;  // 审核人
  QComboBox* DBLookupComboBox_JBR = nullptr;  // 经办人

 protected:
  // Creates the three boxes in the order creator, auditor, handler.
  void addEmployeeBoxes();
  QComboBox* addBox(const char* name, const QString& caption);
  PaymentFilters filters() const;
};

class TFormJS101 : public TReportForm {
  Q_OBJECT

 public:
  explicit TFormJS101(QWidget* parent = nullptr);
  // The grouping changed: its expressions, the rows cleared, the name column's title;
  // 年月 moves the period to 上旬.
  void ComboBox1Change();

 protected:
  bool runReport(QString* error) override;
};

class TFormJS102 : public TPaymentReportForm {
  Q_OBJECT

 public:
  explicit TFormJS102(QWidget* parent = nullptr);

 protected:
  bool runReport(QString* error) override;
  // Opens (or brings up) the analysis for the row's payment method and runs it.
  void gridDoubleClicked() override;
};

class TFormJS107 : public TPaymentReportForm {
  Q_OBJECT

 public:
  explicit TFormJS107(QWidget* parent = nullptr);
  DataSet SQL_BM_JSFS;
  QComboBox* DBLookupComboBox_JSFS = nullptr;  // 结算方式
  QComboBox* ComboBox_DJLX = nullptr;          // 单据类型

  // Through the resolved template, else the quick print on A3 landscape.
  void tbPrintClick() override;

 protected:
  bool runReport(QString* error) override;
  QVariant reportVariable(const QString& name) const override;
  void gridDoubleClicked() override;
};

// The options of a settlement report: no warehouse box; 汇总, 导出, 打印, 格式 (with a
// print code) and 退出.
TReportForm::Options SettlementReportOptions(const char* name, const char* caption,
                                             const char* printCode);

// Sets Box to the item whose key is Key (nothing when there is none).
void SelectBoxKey(QComboBox* box, const QString& key);

// Opens the document of the current row (LX kind, ID number); a total row without a
// number opens nothing.
void OpenRowDocument(DataSet& rows);

// A ledger-style print of a frame window: its template when one is resolved, else the
// quick print of the result on A3 landscape, caption centred, footer "制表日期：" and the
// computer's date.
void PrintTemplateOrWideTable(TReportForm& window);

}  // namespace jxc
