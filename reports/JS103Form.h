#pragma once
// 应收应付账款明细表: the partners with their receivable and payable balances by partner
// type, debt direction and a text filter, page by page, with the totals in the footers;
// from a partner its open receivables (应收账款分析) or payables (应付账款分析), or the
// partner ledger on a double click. The list and its totals live in PartnerAccounts.
#include <QWidget>
#include <memory>

#include "core/db/DataSet.h"
#include "reports/PartnerAccounts.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace jxc {

class DataGrid;
class Report;
class TPagingFooter;

class TFormJS103 : public QWidget {
  Q_OBJECT

 public:
  explicit TFormJS103(QWidget* parent = nullptr);
  ~TFormJS103() override;

  PartnerBalanceList list;  // its SQL_ZB is the grid's query
  QComboBox* ComboBox_FilterItems = nullptr;
  QLineEdit* Edit_FilterContent = nullptr;
  QRadioButton *RB10, *RB11, *RB12, *RB13;  // 单位类型
  QRadioButton *RB20, *RB21, *RB22, *RB23;  // 欠款类型
  QPushButton *BitBtn1, *BitBtn2, *BitBtn3;
  TPagingFooter* Panel_Page = nullptr;
  DataGrid* DBGridEh1 = nullptr;
  QToolButton *tbDC, *tbPrint, *tbPrintFormat, *tbExit;
  QString PrintFileName;
  bool PrintPreview = false;

  // Reads the current page; the footers total every matching partner (AllMatching) or
  // the page's rows.
  void ShowList(bool allMatching);
  void BitBtn1Click();
  void BitBtn2Click();
  void DBGridEh1DblClick();
  void tbPrintClick();
  void tbPrintFormatClick();
  void tbDCClick();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void typeClicked();
  // The current row's code and name; false on a closed list or an empty code.
  bool currentPartner(QString& code, QString& name) const;
  QButtonGroup* m_units = nullptr;
  QButtonGroup* m_debts = nullptr;
  std::unique_ptr<Report> m_report;
};

}  // namespace jxc
