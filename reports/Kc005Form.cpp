/*
 * Runs the stock analysis report on top of TStockMovementForm and opens the ledger of the goods on
 * the current row. A run goes from runMovements, which leaves its parameters in LastRun, through
 * FillStockAnalysis into ClientDataSet1, and ends with the display choice of the radio group.
 * Changing the radio later works on the rows already loaded, without a new query.
 */
#include "reports/Kc005Form.h"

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

TReportForm::Options AnalysisOptions() {
  TReportForm::Options o;
  o.objectName = QStringLiteral("FormKc005");
  o.caption = QStringLiteral("商品库存分析表");
  o.printCode = QStringLiteral("KC005");
  o.buttons = TReportForm::HZ | TReportForm::DC | TReportForm::Print | TReportForm::PrintFormat |
              TReportForm::Exit;
  return o;
}

}  // namespace

TFormKc005::TFormKc005(QWidget* parent) : TStockMovementForm(AnalysisOptions(), parent) {
  CreateStockAnalysisResult(ClientDataSet1);
  DBGridEh1->setToolTip(QStringLiteral("双击－显示商品图例(片) "));
  addRadio(QStringLiteral("显示类型"),
           {QStringLiteral("全部显示"), QStringLiteral("不显示库存数量为零的商品"),
            QStringLiteral("仅显示库存数量有差异的商品")},
           1);
  // Only the display is applied again here, so switching the choice needs no run.
  connect(radio, &QButtonGroup::idClicked, this,
          [this](int id) { ApplyAnalysisDisplay(ClientDataSet1, id); });
  // 台帐 after 汇总.
  tbTZ = new QToolButton(this);
  tbTZ->setObjectName(QStringLiteral("tbTZ"));
  tbTZ->setText(QStringLiteral("台帐[&T]"));
  tbTZ->setToolButtonStyle(Qt::ToolButtonTextOnly);
  if (auto* bar = findChild<QToolBar*>(QStringLiteral("ToolBar1")))
    bar->insertWidget(bar->actions().value(1), tbTZ);
  connect(tbTZ, &QToolButton::clicked, this, &TFormKc005::tbTZClick);
}

bool TFormKc005::runReport(QString* error) {
  // A filter left from the last display choice must go before the rows are replaced; the choice is
  // applied again once the new rows are in.
  ClientDataSet1.clearFilter();
  ClearReportResult(ClientDataSet1);
  if (!runMovements(23, error)) return false;
  // Stock rows hold the present state only, so the comparison makes sense just when the range ends
  // on the working date.
  const bool compare = LastRun.to == Pub_Today;
  if (!FillStockAnalysis(DM().MainConnection, LastRun, ClientDataSet1, compare, Pub_DJ_XSW,
                         Pub_SL_XSW, error))
    return false;
  ApplyAnalysisDisplay(ClientDataSet1, radio->checkedId());
  ProgressBar1->setValue(23);
  return true;
}

void TFormKc005::tbTZClick() {
  // Anyone but admin needs the ledger right; the quotes are part of the searched text, so a longer
  // code containing KC_TZ does not match.
  if (Pub_DLMC != QLatin1String("admin") && !Pub_QX_CD.contains(QStringLiteral("'KC_TZ'"))) return;
  if (!ClientDataSet1.isOpen() || ClientDataSet1.isEmpty()) return;
  const QString goods = ClientDataSet1.asString(QStringLiteral("SPBM"));
  if (goods.isEmpty()) return;  // the total row
  QCoreApplication::processEvents();
  // The warehouse of the last run wins over the box, which may have been changed since; the box
  // serves when that run had no warehouse key.
  TFormCX_TZ::OpenForGoods(
      LastRun.warehouseKey.isEmpty() ? CodeBoxKey(DBLookupComboBox_CK) : LastRun.warehouseKey,
      DateTimePicker1->date(), DateTimePicker2->date(), goods);
}

}  // namespace jxc
