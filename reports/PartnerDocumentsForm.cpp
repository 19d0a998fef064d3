/*
 * Builds the modal list of one partner's open documents for either side of the accounts. The
 * constructor does all the loading: it lays out the toolbar and grid, creates the result's
 * columns, fills them and then binds the grid. The print and export handlers work on that same
 * data set, and closeEvent() closes it.
 */
#include "reports/PartnerDocumentsForm.h"

#include <QCloseEvent>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/print/ExcelExport.h"
#include "core/print/QuickPrint.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridLayout.h"
#include "reports/PartnerAccounts.h"
#include "reports/ReportForm.h"

namespace jxc {

TPartnerDocumentsForm::TPartnerDocumentsForm(QWidget* owner, bool receivables, const QString& code,
                                             const QString& name)
    : QDialog(owner) {
  // Both sides share this class: receivables picks the object name, the title and, further down,
  // which documents are queried.
  setObjectName(receivables ? QStringLiteral("FormJS301") : QStringLiteral("FormJS302"));
  setWindowTitle((receivables ? QStringLiteral("应收账款分析") : QStringLiteral("应付账款分析")) +
                 QLatin1Char('-') + name);
  resize(820, 420);
  auto* main = new QVBoxLayout(this);
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("ToolBar1"));
  tbDC = AddReportToolButton(bar, "tbDC", QStringLiteral("导出[&O]"));
  tbPrint = AddReportToolButton(bar, "tbPrint", QStringLiteral("打印[&P]"));
  tbExit = AddReportToolButton(bar, "tbExit", QStringLiteral("退出[&E]"));
  main->addWidget(bar);
  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->setReadOnly(true);
  main->addWidget(DBGridEh1, 1);
  // The columns must exist before FillOpenDocuments() writes its rows. Passing false leaves out ZY
  // and DWMC; the partner's name already stands in the window title.
  CreatePartnerDocumentsResult(ClientDataSet1, false);
  QString error;
  // A failed query is reported but does not stop the window: the fill leaves the result empty, so
  // the grid opens without rows.
  if (!FillOpenDocuments(DM().MainConnection, ClientDataSet1, receivables, code, &error))
    ShowFailure(QStringLiteral("查询"), error, this);
  DBGridEh1->setDataSet(&ClientDataSet1);
  SyncColumnVisibility(*DBGridEh1);
  ApplyGridLayout(*DBGridEh1, QString(), QString());
  connect(tbDC, &QToolButton::clicked, this, &TPartnerDocumentsForm::tbDCClick);
  connect(tbPrint, &QToolButton::clicked, this, &TPartnerDocumentsForm::tbPrintClick);
  connect(tbExit, &QToolButton::clicked, this, &QDialog::reject);
}

void TPartnerDocumentsForm::tbPrintClick() {
  if (!ClientDataSet1.isOpen()) return;
  QuickPrintTable(windowTitle(), QString(),
                  QStringLiteral("制表日期：") + Pub_Today.toString(QStringLiteral("yyyy-MM-dd")),
                  &ClientDataSet1, 9, false, 0, 0, this);
}

void TPartnerDocumentsForm::tbDCClick() {
  if (!ClientDataSet1.isOpen()) return;
  ExportToExcel(*DBGridEh1, &ClientDataSet1, windowTitle(), QStringLiteral("黑体"), 18, this);
}

void TPartnerDocumentsForm::closeEvent(QCloseEvent* e) {
  ClientDataSet1.close();
  QDialog::closeEvent(e);
}

}  // namespace jxc
