/*
 * Shows the goods check in a window: tbJCClick runs GoodsCheck::Run, moves the progress bar from
 * its callback and puts the report lines into the text box, and tbPrintClick prints what that box
 * holds at the time. The check runs within the click handler, so the handler returns after the
 * report is complete.
 */
#include "master/CheckErrorForm.h"

#include <QHBoxLayout>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "core/base/Messages.h"
#include "core/db/DbError.h"
#include "core/print/PrinterDefaults.h"
#include "master/CheckErrorReport.h"
#include "master/MasterWindowParts.h"
#include "master/PickerParts.h"

namespace jxc {

TFormCheckError::TFormCheckError(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("FormCheckError"));
  setWindowTitle(QStringLiteral("商品资料检测"));
  auto* tools = new QHBoxLayout;
  tbJC = AddToolButton(this, tools, "tbJC", "检验[&J]");
  tbPrint = AddToolButton(this, tools, "tbPrint", "打印[&P]");
  tbExit = AddToolButton(this, tools, "tbExit", "退出[&E]");
  tools->addStretch();
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setValue(0);
  RichEdit1 = new QTextEdit(this);
  RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
  // Pasted text arrives without formatting, which keeps the report plain.
  RichEdit1->setAcceptRichText(false);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(tools);
  lay->addWidget(RichEdit1, 1);
  lay->addWidget(ProgressBar1);
  connect(tbJC, &QPushButton::clicked, this, &TFormCheckError::tbJCClick);
  connect(tbPrint, &QPushButton::clicked, this, &TFormCheckError::tbPrintClick);
  connect(tbExit, &QPushButton::clicked, this, &QDialog::reject);
  resize(640, 460);
  CentreOnMainWindow(this);
}

void TFormCheckError::tbJCClick() {
  RichEdit1->clear();
  QStringList report;
  const bool ran = RunReported(this, [&] {
    // The callback comes after each table with a position starting at 1; the third of 12 tables
    // sets the range 0 to 12 and the value 3.
    report = GoodsCheck::Run([this](int at, int count) {
      ProgressBar1->setRange(0, count);
      ProgressBar1->setValue(at);
    });
  });
  // A failed run leaves the box empty, since it was cleared at the start, and skips the completion
  // message.
  if (!ran) return;
  RichEdit1->setPlainText(report.join(QLatin1Char('\n')));
  ShowBox(this, QStringLiteral("检测完成！"), QStringLiteral("提示："));
}

void TFormCheckError::tbPrintClick() {
  const QPrinterInfo info = ProgramDefaultPrinter();
  // Without a printer the user gets a message and no QPrinter is created.
  if (info.isNull()) {
    ShowFailure(QStringLiteral("打印"), QStringLiteral("没有可用的打印机"), this);
    return;
  }
  QPrinter printer(info, QPrinter::HighResolution);
  ApplyProgramPrinterDefaults(printer);
  printer.setDocName(windowTitle());
  RichEdit1->document()->print(&printer);
}

}  // namespace jxc
