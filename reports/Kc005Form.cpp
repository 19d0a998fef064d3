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

TStockMovementForm::TStockMovementForm(const Options& o, QWidget* parent) : TReportForm(o, parent) {
  DateTimePicker1->setDate(QDate(Pub_Today.year(), Pub_Today.month(), 1));
  DateTimePicker2->setDate(Pub_Today);
  LB = new QComboBox(this);
  LB->setObjectName(QStringLiteral("DBLookupComboBox_LB"));
  LB->setMinimumWidth(120);
  try {
    SQL_BM_LB.setSql(QStringLiteral("select * from BM_SPLB  where QY_FLAG='T' order by BM"));
    OpenLevelList(SQL_BM_LB, QStringLiteral("ALL"));
    FillCodeBox(LB, SQL_BM_LB, QStringLiteral("%"));
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("打开类别列表"), e.text(), this);
  }
  const int at = criteria()->count() - 1;  // before the stretch
  criteria()->insertWidget(at, new QLabel(QStringLiteral("商品类别："), this));
  criteria()->insertWidget(at + 1, LB);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setMaximumWidth(160);
  criteria()->insertWidget(at + 2, ProgressBar1);
}

void TStockMovementForm::addRadio(const QString& caption, const QStringList& items, int checked) {
  RadioGroup = new QGroupBox(caption, this);
  RadioGroup->setObjectName(QStringLiteral("RadioGroup1"));
  radio = new QButtonGroup(RadioGroup);
  auto* l = new QHBoxLayout(RadioGroup);
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], RadioGroup);
    l->addWidget(b);
    radio->addButton(b, i);
  }
  radio->button(checked)->setChecked(true);
  criteria()->insertWidget(criteria()->count() - 1, RadioGroup);
}

bool TStockMovementForm::runMovements(int maximum, QString* error) {
  LastRun = MovementRun();
  LastRun.from = DateTimePicker1->date();
  LastRun.to = DateTimePicker2->date();
  LastRun.warehouseKey = CodeBoxKey(DBLookupComboBox_CK);
  LastRun.categoryKey = CodeBoxKey(LB);
  ProgressBar1->setRange(1, maximum);
  ProgressBar1->setValue(1);
  bool crosses = false;
  const bool ok = RunMovements(
      DM().MainConnection, LastRun,
      [this](int step) {
        ProgressBar1->setValue(qMin(step, ProgressBar1->maximum()));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      },
      error, &crosses);
  DateFromText = LastRun.DateFromText;
  DateToText = LastRun.DateToText;
  if (!ok && crosses) {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    ShowBox(this, *error, QStringLiteral("提示："), MsgIcon::Warning, MsgButtons::Ok);
    error->clear();  // shown; the run stops with an empty result
  }
  return ok;
}

QString TStockMovementForm::printHeader() const {
  return QStringLiteral("日期范围:") + DateFromText + QStringLiteral("至") + DateToText;
}

QVariant TStockMovementForm::reportVariable(const QString& name) const {
  return TReportForm::reportVariable(name);
}

void TStockMovementForm::gridDoubleClicked() {
  if (ClientDataSet1.isOpen() && !ClientDataSet1.isEmpty())
    ShowGoodsPicture(ClientDataSet1.asString(QStringLiteral("SPBM")), QString());
}

// ---- stock analysis ----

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

TFormKc005::TFormKc005(QWidget* parent) : TStockMovementForm(AnalysisOptions(), parent) {
  CreateStockAnalysisResult(ClientDataSet1);
  DBGridEh1->setToolTip(QStringLiteral("双击－显示商品图例(片) "));
  addRadio(QStringLiteral("显示类型"),
           {QStringLiteral("全部显示"), QStringLiteral("不显示库存数量为零的商品"),
            QStringLiteral("仅显示库存数量有差异的商品")},
           1);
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
  ClientDataSet1.clearFilter();
  ClearReportResult(ClientDataSet1);
  if (!runMovements(23, error)) return false;
  const bool compare = LastRun.to == Pub_Today;
  if (!FillStockAnalysis(DM().MainConnection, LastRun, ClientDataSet1, compare, Pub_DJ_XSW,
                         Pub_SL_XSW, error))
    return false;
  ApplyAnalysisDisplay(ClientDataSet1, radio->checkedId());
  ProgressBar1->setValue(23);
  return true;
}

void TFormKc005::tbTZClick() {
  if (Pub_DLMC != QLatin1String("admin") && !Pub_QX_CD.contains(QStringLiteral("'KC_TZ'"))) return;
  if (!ClientDataSet1.isOpen() || ClientDataSet1.isEmpty()) return;
  const QString goods = ClientDataSet1.asString(QStringLiteral("SPBM"));
  if (goods.isEmpty()) return;  // the total row
  QCoreApplication::processEvents();
  TFormCX_TZ::OpenForGoods(
      LastRun.warehouseKey.isEmpty() ? CodeBoxKey(DBLookupComboBox_CK) : LastRun.warehouseKey,
      DateTimePicker1->date(), DateTimePicker2->date(), goods);
}

// ---- stock increase and decrease ----

TFormKc007::TFormKc007(QWidget* parent) : TStockMovementForm(MovementOptions(), parent) {
  CreateStockMovementResult(ClientDataSet1);
  DBGridEh1->setToolTip(QStringLiteral("双击－显示商品图例(片)"));
  addRadio(QStringLiteral("汇总方式"), {QStringLiteral("按数量汇总"), QStringLiteral("按金额汇总")},
           0);
}

QString TFormKc007::printTitle() const {
  return windowTitle() + QLatin1Char('-') + radio->checkedButton()->text();
}

QVariant TFormKc007::reportVariable(const QString& name) const {
  if (name == QStringLiteral("汇总方式")) return radio->checkedButton()->text();
  return TStockMovementForm::reportVariable(name);
}

bool TFormKc007::runReport(QString* error) {
  const int mode = radio->checkedId() + 1;
  const QString refusal = MovementModeRefusal(mode, Pub_HideCost);
  if (!refusal.isEmpty()) {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    ShowBox(this, refusal, QStringLiteral("提示："), MsgIcon::Warning, MsgButtons::Ok);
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
  DBGridEh1->buildColumnsFromFields();
  ProgressBar1->setValue(24);
  return true;
}

}  // namespace jxc
