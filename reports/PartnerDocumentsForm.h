#pragma once
// A partner's open documents of one side, the frame of 应收账款分析 and 应付账款分析. The
// documents live in PartnerAccounts.
#include <QDialog>

#include "core/db/DataSet.h"

class QToolButton;

namespace jxc {

class DataGrid;

// A partner's open documents of one side, modal: receivables (TFormJS301) or payables
// (TFormJS302), with the total row, quick print and export.
class TPartnerDocumentsForm : public QDialog {
  Q_OBJECT

 public:
  DataSet ClientDataSet1;
  DataGrid* DBGridEh1 = nullptr;
  QToolButton *tbDC, *tbPrint, *tbExit;
  void tbPrintClick();
  void tbDCClick();

 protected:
  TPartnerDocumentsForm(QWidget* owner, bool receivables, const QString& code, const QString& name);
  void closeEvent(QCloseEvent* e) override;
};

}  // namespace jxc
