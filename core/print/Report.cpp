#include "core/print/Report.h"

#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>

#include "core/print/PrinterDefaults.h"
#include "core/print/ReportDesignerForm.h"
#include "core/print/ReportEngine.h"
#include "core/print/ReportPreviewForm.h"
#include "core/ui/Messages.h"

namespace jxc {

Report::Report() : engine_(std::make_unique<ReportEngine>()) {}
Report::~Report() = default;

bool Report::loadFromFile(const QString& path) {
  ReportTemplate t;
  if (!LoadReportTemplate(path, &t)) return false;
  engine_->setTemplate(t);
  engine_->setBaseFolder(QFileInfo(path).absolutePath());
  fileName_ = path;
  loaded_ = true;
  return true;
}

bool Report::saveToFile(const QString& path) {
  if (!SaveReportTemplate(path, engine_->reportTemplate())) return false;
  fileName_ = path;
  return true;
}

void Report::setTemplate(const ReportTemplate& tpl) {
  engine_->setTemplate(tpl);
  loaded_ = true;
}
const ReportTemplate& Report::reportTemplate() const { return engine_->reportTemplate(); }
bool Report::isEmpty() const { return !loaded_; }

void Report::addDataSource(ReportDataSourcePtr source) { engine_->addDataSource(std::move(source)); }
void Report::clearDataSources() { engine_->clearDataSources(); }

void Report::setVariableResolver(ReportVariableResolver resolver) {
  if (!resolver) {
    engine_->setResolver(nullptr);
    return;
  }
  engine_->setResolver([r = std::move(resolver)](const QString& name, const ReportValueContext&) {
    return r(name);
  });
}
void Report::setContextResolver(ReportContextResolver resolver) { engine_->setResolver(std::move(resolver)); }
void Report::setVariable(const QString& name, const QVariant& value) { engine_->setVariable(name, value); }
void Report::setRowsPerPage(int rows) { engine_->setRowsPerPage(rows); }
void Report::setCopies(int copies) { copies_ = qMax(0, copies); }
int Report::copies() const { return copies_ > 0 ? copies_ : qMax(1, engine_->reportTemplate().page.copies); }

int Report::prepare() { return engine_->prepare(); }
int Report::pageCount() const { return engine_->pageCount(); }

bool Report::showPreview(QWidget* parent) {
  if (!loaded_) return false;
  engine_->prepare();
  TFormReportPreview dlg(engine_.get(), parent, copies());
  dlg.exec();
  return true;
}

bool Report::print(const QString& printerName, int copies) {
  if (!loaded_) return false;
  QPrinterInfo info =
      printerName.isEmpty() ? ProgramDefaultPrinter() : QPrinterInfo::printerInfo(printerName);
  if (info.isNull()) {
    ShowBox(printerName.isEmpty() ? QStringLiteral("没有可用的打印机！")
                                  : QStringLiteral("打印机[%1]不存在！").arg(printerName),
            QStringLiteral("提示："), MsgIcon::Warning);
    return false;
  }
  QPrinter printer(info, QPrinter::HighResolution);
  engine_->prepare();
  QString why;
  if (!engine_->printTo(printer, copies > 0 ? copies : this->copies(), &why)) {
    ShowBox(QStringLiteral("打印失败！原因：") + why, QStringLiteral("提示："), MsgIcon::Warning);
    return false;
  }
  return true;
}

bool Report::exportPdf(const QString& path, int copies) {
  if (!loaded_) return false;
  engine_->prepare();
  QString why;
  if (!engine_->writePdf(path, copies, &why)) {
    ShowBox(QStringLiteral("导出失败！原因：") + why, QStringLiteral("提示："), MsgIcon::Warning);
    return false;
  }
  return true;
}

bool Report::design(QWidget* parent) {
  TFormReportDesigner dlg(engine_->reportTemplate(), fileName_, engine_->dataSources(), variableNames_,
                          parent);
  dlg.exec();
  if (!dlg.wasSaved()) return false;
  // Take the template as it is on disk: changes after the last save were dropped.
  return loadFromFile(dlg.filePath());
}

}  // namespace jxc
