#pragma once
// 业务单据查找: the headers of one kind of document in a period that match the warehouse,
// goods, partner, state and free conditions, each opening its document on a double click.
// The result is read block by block, its footer totals by one aggregate.
#include "core/db/DataSet.h"
#include "reports/DocumentFinder.h"
#include "reports/ReportCodeBox.h"
#include "reports/ReportForm.h"
#include "reports/ResultTotalsReader.h"

class QButtonGroup;

namespace jxc {

class TFormCX_FindDJ : public TReportForm {
  Q_OBJECT

 public:
  explicit TFormCX_FindDJ(QWidget* parent = nullptr);

  DataSet SQL_DJ;  // the kinds: TableName, BillName
  DataSet SQL_1;   // scratch query of the code boxes
  // The kind list (the result grid is the frame's grid, named DBGridEh2 here).
  DataGrid* KindList = nullptr;
  ReportCodeBox Goods;             // Edit_SPBM, btCode, stSPMC
  ReportCodeBox Partner;           // Edit_WLDW, btWLDW, stWLDW
  QGroupBox* StatusBox = nullptr;  // "单据状态": 全部, 已审核, 待审核
  QButtonGroup* statusButtons = nullptr;
  FinderLayout Layout;
  ResultTotals Totals;  // the footer's, once read

  void SQL_DJAfterScroll();
  void Edit_SPBMExit();
  void btCodeClick();
  // The free condition over the current kind's columns; print and export under the
  // kind's rights.
  void tbTJClick() override;
  void tbPrintClick() override;
  void tbDCClick() override;
  void openCurrentDocument();

 protected:
  bool runReport(QString* error) override;
  void gridDoubleClicked() override { openCurrentDocument(); }
  QString extraHidden() const override;

 private:
  ResultTotalsReader m_totals;
  void showLayout();
  void selectWarehouse(const QString& key);
};

}  // namespace jxc
