#include "reports/JS101Form.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

#include "core/OpenDJForm.h"
#include "core/app/DMForm.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/Database.h"
#include "core/print/QuickPrint.h"
#include "core/ui/DataGrid.h"
#include "core/ui/ListControls.h"
#include "core/ui/WindowServices.h"
#include "reports/ReportRunner.h"

namespace jxc {

namespace {

const QString kEmployees = QStringLiteral("select BM,MC from BM_YG where QY_FLAG='T' order by BM");

TReportForm::Options SummaryOptions() {
  TReportForm::Options o = SettlementReportOptions("FormJS101", "收款付款情况汇总表", "JS101");
  o.groupings = PaymentGroupings(DM().MainConnection.dialect());
  return o;
}

// The name shown for a name-compared box, "%" on 全部.
QString NameKey(const QComboBox* box) {
  const QString key = CodeBoxKey(box);
  return key == QLatin1String("%") ? key : box->currentText();
}

}  // namespace

TReportForm::Options SettlementReportOptions(const char* name, const char* caption,
                                             const char* printCode) {
  TReportForm::Options o;
  o.objectName = QString::fromLatin1(name);
  o.caption = QString::fromUtf8(caption);
  o.printCode = QString::fromLatin1(printCode);
  o.buttons = TReportForm::HZ | TReportForm::DC | TReportForm::Print | TReportForm::Exit;
  if (!o.printCode.isEmpty()) o.buttons |= TReportForm::PrintFormat;
  o.warehouseBox = false;
  return o;
}

void SelectBoxKey(QComboBox* box, const QString& key) {
  const int i = box ? box->findData(key) : -1;
  if (i >= 0) box->setCurrentIndex(i);
}

void OpenRowDocument(DataSet& rows) {
  if (!rows.isOpen() || rows.isEmpty()) return;
  const QString id = rows.asString(QStringLiteral("ID"));
  if (id.isEmpty()) return;
  OpenDocumentByKind(rows.asString(QStringLiteral("LX")), id);
}

void PrintTemplateOrWideTable(TReportForm& w) {
  if (!w.ClientDataSet1.isOpen()) return;
  if (!w.PrintFileName.isEmpty()) {
    w.TReportForm::tbPrintClick();
    return;
  }
  QuickPrintTable(
      w.windowTitle(), QString(),
      QStringLiteral("制表日期：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
      &w.ClientDataSet1, 8, true, 1, 0, &w);
}

// ---- frame with employee boxes ----

TPaymentReportForm::TPaymentReportForm(const Options& o, QWidget* parent)
    : TReportForm(o, parent), SQL_BM_YG(&DM().MainConnection) {
  try {
    OpenChoiceList(DM().MainConnection, SQL_BM_YG, kEmployees);
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("打开职员列表"), e.text(), this);
  }
}

QComboBox* TPaymentReportForm::addBox(const char* name, const QString& caption) {
  auto* box = new QComboBox(this);
  box->setObjectName(QString::fromLatin1(name));
  box->setMinimumWidth(90);
  const int at = criteria()->count() - 1;  // before the stretch
  criteria()->insertWidget(at, new QLabel(caption, this));
  criteria()->insertWidget(at + 1, box);
  return box;
}

void TPaymentReportForm::addEmployeeBoxes() {
  DBLookupComboBox_ZDR = addBox("DBLookupComboBox_ZDR", QStringLiteral("制单人："));
  DBLookupComboBox_SHR = addBox("DBLookupComboBox_SHR", QStringLiteral("审核人："));
  DBLookupComboBox_JBR = addBox("DBLookupComboBox_JBR", QStringLiteral("经办人："));
  for (QComboBox* b : {DBLookupComboBox_ZDR, DBLookupComboBox_SHR, DBLookupComboBox_JBR})
    FillCodeBox(b, SQL_BM_YG, QStringLiteral("%"));
}

PaymentFilters TPaymentReportForm::filters() const {
  PaymentFilters f;
  f.handler = CodeBoxKey(DBLookupComboBox_JBR);
  f.creator = NameKey(DBLookupComboBox_ZDR);
  f.auditor = NameKey(DBLookupComboBox_SHR);
  return f;
}

// ---- summary ----

TFormJS101::TFormJS101(QWidget* parent) : TReportForm(SummaryOptions(), parent) {
  CreatePaymentSummaryResult(ClientDataSet1, false, QString());
  DBGridEh1->setDataSet(&ClientDataSet1);
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TFormJS101::ComboBox1Change);
  ComboBox1->setCurrentIndex(ComboBox1->findText(QStringLiteral("经办人")));
}

void TFormJS101::ComboBox1Change() {
  GroupFields = ComboBox1->currentData().toString();
  ClearReportResult(ClientDataSet1);
  ClientDataSet1.field(QStringLiteral("MC")).label = groupingText();
  DBGridEh1->applyColumns();
  if (groupingText() == QStringLiteral("年月")) {
    const QString period = QStringLiteral("上旬");
    ComboBox_sd->setCurrentIndex(ComboBox_sd->findText(period));
    PeriodToDates(period, DateTimePicker1, DateTimePicker2);
  }
}

bool TFormJS101::runReport(QString* error) {
  return RunPaymentSummary(DM().MainConnection, ClientDataSet1, GroupFields, PaymentFilters{},
                           DateFromText, DateToText, error);
}

// ---- detail ----

TFormJS102::TFormJS102(QWidget* parent)
    : TPaymentReportForm(SettlementReportOptions("FormJS102", "收款付款情况明细表", "JS102"),
                         parent) {
  addEmployeeBoxes();
  CreatePaymentSummaryResult(ClientDataSet1, true, QString());
  DBGridEh1->setDataSet(&ClientDataSet1);
  DBGridEh1->setToolTip(QStringLiteral("双击－收款付款情况分析"));
}

bool TFormJS102::runReport(QString* error) {
  return RunPaymentSummary(DM().MainConnection, ClientDataSet1, kPaymentMethodGroup, filters(),
                           DateFromText, DateToText, error);
}

void TFormJS102::gridDoubleClicked() {
  if (!ClientDataSet1.isOpen() || ClientDataSet1.isEmpty()) return;
  const QString method = ClientDataSet1.asString(QStringLiteral("BM"));
  if (method.isEmpty()) return;  // the total row
  auto* w = qobject_cast<TFormJS107*>(OpenWorkingWindow(QStringLiteral("JS_SFKFXB")));
  if (!w) return;
  const QPair<QComboBox*, QComboBox*> boxes[] = {{DBLookupComboBox_JBR, w->DBLookupComboBox_JBR},
                                                 {DBLookupComboBox_ZDR, w->DBLookupComboBox_ZDR},
                                                 {DBLookupComboBox_SHR, w->DBLookupComboBox_SHR}};
  for (const auto& [mine, theirs] : boxes) {
    const QString key = CodeBoxKey(mine);
    if (key != QLatin1String("%")) SelectBoxKey(theirs, key);
  }
  w->DateTimePicker1->setDate(DateTimePicker1->date());
  w->DateTimePicker2->setDate(DateTimePicker2->date());
  SelectBoxKey(w->DBLookupComboBox_JSFS, method);
  w->tbHZClick();
}

// ---- analysis ----

TFormJS107::TFormJS107(QWidget* parent)
    : TPaymentReportForm(SettlementReportOptions("FormJS107", "收款付款情况分析表", "JS107"),
                         parent),
      SQL_BM_JSFS(&DM().MainConnection) {
  try {
    OpenChoiceList(DM().MainConnection, SQL_BM_JSFS,
                   QStringLiteral("select * from BM_JSFS where QY_FLAG='T' and LX<9 order by BM"));
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("打开结算方式"), e.text(), this);
  }
  DBLookupComboBox_JSFS = addBox("DBLookupComboBox_JSFS", QStringLiteral("结算方式："));
  FillCodeBox(DBLookupComboBox_JSFS, SQL_BM_JSFS, QStringLiteral("%"));
  DBLookupComboBox_ZDR = addBox("DBLookupComboBox_ZDR", QStringLiteral("制单人："));
  DBLookupComboBox_SHR = addBox("DBLookupComboBox_SHR", QStringLiteral("审核人："));
  ComboBox_DJLX = addBox("ComboBox_DJLX", QStringLiteral("单据类型："));
  ComboBox_DJLX->addItems(PaymentAnalysisKindItems());
  DBLookupComboBox_JBR = addBox("DBLookupComboBox_JBR", QStringLiteral("经办人："));
  for (QComboBox* b : {DBLookupComboBox_ZDR, DBLookupComboBox_SHR, DBLookupComboBox_JBR})
    FillCodeBox(b, SQL_BM_YG, QStringLiteral("%"));
  CreatePaymentAnalysisResult(ClientDataSet1);
  DBGridEh1->setDataSet(&ClientDataSet1);
  DBGridEh1->setToolTip(QStringLiteral("双击－打开单据"));
}

bool TFormJS107::runReport(QString* error) {
  PaymentFilters f = filters();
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
  return {};
}

void TFormJS107::tbPrintClick() { PrintTemplateOrWideTable(*this); }

void TFormJS107::gridDoubleClicked() { OpenRowDocument(ClientDataSet1); }

}  // namespace jxc
