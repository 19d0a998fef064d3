#pragma once
// 未结清业务单据清册: every audited document of the receivable or the payable side with an
// unsettled amount up to a cut-off date, for one partner or all, with the total of the
// unsettled amounts; a double click opens the document.
#include "reports/ReportForm.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {

class TFormJS108 : public TReportForm {
  Q_OBJECT

 public:
  explicit TFormJS108(QWidget* parent = nullptr);

  QButtonGroup* kindButtons = nullptr;  // 款项类型: 0 应收账款, 1 应付帐款
  QLineEdit* Edit_WLDW = nullptr;
  QPushButton* btWLDW = nullptr;
  QLabel* stWLDW = nullptr;
  QString kindText() const;

 protected:
  bool runReport(QString* error) override;
  QString printTitle() const override;
  QString printHeader() const override { return {}; }
  void gridDoubleClicked() override;
};

}  // namespace jxc
