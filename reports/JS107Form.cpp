/*
 * Gathers the choices of a payment report's boxes and has RunPaymentAnalysis fill one in-memory
 * result with them. The constructor fills the boxes, creates the empty ClientDataSet1 and binds it
 * to the grid, so a run only refills a set the grid already shows. When a template prints,
 * reportVariable answers it from the controls as they stand then.
 */
#include "reports/JS107Form.h"

#include <QComboBox>
#include <QDateEdit>

#include "core/app/DMForm.h"
#include "core/base/Messages.h"
#include "core/db/Database.h"
#include "core/ui/DataGrid.h"
#include "core/ui/ListControls.h"
#include "reports/ReportRunner.h"
#include "reports/SettlementReportParts.h"

namespace jxc {

TFormJS107::TFormJS107(QWidget* parent)
    : TPaymentReportForm(SettlementReportOptions("FormJS107", "收款付款情况分析表", "JS107"),
                         parent),
      SQL_BM_JSFS(&DM().MainConnection) {
  try {
    OpenChoiceList(DM().MainConnection, SQL_BM_JSFS,
                   QStringLiteral("select * from BM_JSFS where QY_FLAG='T' and LX<9 order by BM"));
  } catch (const DbError& e) {
    // A failed read is reported and construction goes on, so the window still opens with its other
    // boxes.
    ShowFailure(QStringLiteral("打开结算方式"), e.text(), this);
  }
  DBLookupComboBox_JSFS = addBox("DBLookupComboBox_JSFS", QStringLiteral("结算方式："));
  FillCodeBox(DBLookupComboBox_JSFS, SQL_BM_JSFS, QStringLiteral("%"));
  DBLookupComboBox_ZDR = addBox("DBLookupComboBox_ZDR", QStringLiteral("制单人："));
  DBLookupComboBox_SHR = addBox("DBLookupComboBox_SHR", QStringLiteral("审核人："));
  ComboBox_DJLX = addBox("ComboBox_DJLX", QStringLiteral("单据类型："));
  ComboBox_DJLX->addItems(PaymentAnalysisKindItems());
  DBLookupComboBox_JBR = addBox("DBLookupComboBox_JBR", QStringLiteral("经办人："));
  // The three employee boxes are filled from one shared list, SQL_BM_YG, while the settlement
  // methods have a set owned by this window.
  for (QComboBox* b : {DBLookupComboBox_ZDR, DBLookupComboBox_SHR, DBLookupComboBox_JBR})
    FillCodeBox(b, SQL_BM_YG, QStringLiteral("%"));
  CreatePaymentAnalysisResult(ClientDataSet1);
  DBGridEh1->setDataSet(&ClientDataSet1);
  DBGridEh1->setToolTip(QStringLiteral("双击－打开单据"));
}

bool TFormJS107::runReport(QString* error) {
  PaymentFilters f = filters();
  // The settlement method box belongs to this window, so its key is added here to the filters the
  // base class collects.
  f.method = CodeBoxKey(DBLookupComboBox_JSFS);
  return RunPaymentAnalysis(DM().MainConnection, ClientDataSet1, ComboBox_DJLX->currentText(), f,
                            DateFromText, DateToText, QDate::currentDate(), error);
}

QVariant TFormJS107::reportVariable(const QString& name) const {
  if (name == QStringLiteral("起始日期"))
    return DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd"));
  if (name == QStringLiteral("截止日期"))
    return DateTimePicker2->date().toString(QStringLiteral("yyyy-MM-dd"));
  if (name == QStringLiteral("单据类型")) return ComboBox_DJLX->currentText();
  if (name == QStringLiteral("结算方式")) return DBLookupComboBox_JSFS->currentText();
  if (name == QStringLiteral("经办人")) return DBLookupComboBox_JBR->currentText();
  if (name == QStringLiteral("制单人")) return DBLookupComboBox_ZDR->currentText();
  if (name == QStringLiteral("审核人")) return DBLookupComboBox_SHR->currentText();
  // An unknown name gives an invalid QVariant; the base class is not asked.
  return {};
}

void TFormJS107::tbPrintClick() { PrintTemplateOrWideTable(*this); }

void TFormJS107::gridDoubleClicked() { OpenRowDocument(ClientDataSet1); }

}  // namespace jxc
