/*
 * Shows stock movements split by document kind, in quantities or in amounts. runReport turns the
 * radio choice into a mode, checks it against the cost right, and hands the movements collected by
 * runMovements to FillStockMovement. The mode also decides the headings and the decimals of the
 * grid, while the printed title and the report variable take the text of the checked radio button.
 */
#include "reports/Kc007Form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/Pickers.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/Database.h"
#include "core/ui/DataGrid.h"
#include "core/ui/WindowServices.h"
#include "reports/CX_TZForm.h"
#include "reports/ReportRunner.h"

namespace jxc {

namespace {

TReportForm::Options MovementOptions() {
  TReportForm::Options o;
  o.objectName = QStringLiteral("FormKc007");
  o.caption = QStringLiteral("商品增减变动情况表");
  o.printCode = QStringLiteral("KC007");
  o.buttons = TReportForm::HZ | TReportForm::DC | TReportForm::Print | TReportForm::PrintFormat |
              TReportForm::Exit;
  return o;
}

}  // namespace

TFormKc007::TFormKc007(QWidget* parent) : TStockMovementForm(MovementOptions(), parent) {
  CreateStockMovementResult(ClientDataSet1);
  DBGridEh1->setToolTip(QStringLiteral("双击－显示商品图例(片)"));
  addRadio(QStringLiteral("汇总方式"), {QStringLiteral("按数量汇总"), QStringLiteral("按金额汇总")},
           0);
}

QString TFormKc007::printTitle() const {
  return windowTitle() + QLatin1Char('-') + radio->checkedButton()->text();
}

// Answers the one variable this form adds; other names go on to the base class.
QVariant TFormKc007::reportVariable(const QString& name) const {
  if (name == QStringLiteral("汇总方式")) return radio->checkedButton()->text();
  return TStockMovementForm::reportVariable(name);
}

bool TFormKc007::runReport(QString* error) {
  // Radio ids start at 0 and modes at 1: id 0 is mode 1 (quantities), id 1 is mode 2 (amounts).
  const int mode = radio->checkedId() + 1;
  const QString refusal = MovementModeRefusal(mode, Pub_HideCost);
  if (!refusal.isEmpty()) {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    ShowBox(this, refusal, QStringLiteral("提示："), MsgIcon::Warning, MsgButtons::Ok);
    // Reports success when an earlier result is open, so a refused mode neither clears the rows
    // nor counts as an error. SumMode still holds the mode of those rows, as it is set only after
    // this check.
    return ClientDataSet1.isOpen();  // the previous result stays
  }
  SumMode = mode;
  const bool amounts = mode == 2;
  ClientDataSet1.field(QStringLiteral("QC")).label =
      amounts ? QStringLiteral("期初金额") : QStringLiteral("期初数量");
  ClientDataSet1.field(QStringLiteral("QM")).label =
      amounts ? QStringLiteral("期末余额") : QStringLiteral("期末数量");
  ClearReportResult(ClientDataSet1);
  if (!runMovements(24, error)) return false;
  if (!FillStockMovement(DM().MainConnection, LastRun, ClientDataSet1, mode, error)) return false;
  // Every decimal field shows the decimals of the mode.
  const int n = amounts ? Pub_DJ_XSW : Pub_SL_XSW;
  const QString fmt =
      n > 0 ? QStringLiteral("0.") + QString(n, QLatin1Char('0')) : QStringLiteral("0");
  for (int i = 0; i < ClientDataSet1.fieldCount(); ++i)
    if (ClientDataSet1.field(i).kind == FieldKind::Number)
      ClientDataSet1.field(i).displayFormat = fmt;
  // Headings and formats were changed on the fields, so the grid columns have to be built again to
  // show them.
  DBGridEh1->buildColumnsFromFields();
  ProgressBar1->setValue(24);
  return true;
}

}  // namespace jxc
