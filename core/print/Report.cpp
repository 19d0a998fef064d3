/*
 * Connects the windows to the report engine: it keeps the template's file name, the loaded state
 * and the number of copies, and passes the rest on. Preview, print and PDF export each refuse to
 * run until a template was loaded or set, and each lays the report out again first, so data and
 * variables changed since the last output are taken up. Preview and designer windows are reached
 * through installed functions, and without them those calls return false.
 */
#include "core/print/Report.h"

#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>

#include "core/base/Messages.h"
#include "core/print/PrintWindows.h"
#include "core/print/PrinterDefaults.h"
#include "core/print/ReportEngine.h"

namespace jxc {

Report::Report() : m_engine(std::make_unique<ReportEngine>()) {}
Report::~Report() = default;

// Reads into a local template, so a failed load leaves engine, file name and loaded state
// untouched.
bool Report::loadFromFile(const QString& path) {
  ReportTemplate t;
  if (!LoadReportTemplate(path, &t)) return false;
  m_engine->setTemplate(t);
  // Relative picture paths in the template are resolved against the folder of its file.
  m_engine->setBaseFolder(QFileInfo(path).absolutePath());
  m_fileName = path;
  m_loaded = true;
  return true;
}

// The file name changes after a successful write, so a failed save keeps the former one.
bool Report::saveToFile(const QString& path) {
  if (!SaveReportTemplate(path, m_engine->reportTemplate())) return false;
  m_fileName = path;
  return true;
}

void Report::setTemplate(const ReportTemplate& tpl) {
  m_engine->setTemplate(tpl);
  m_loaded = true;
}
const ReportTemplate& Report::reportTemplate() const { return m_engine->reportTemplate(); }
bool Report::isEmpty() const { return !m_loaded; }

void Report::addDataSource(ReportDataSourcePtr source) {
  m_engine->addDataSource(std::move(source));
}
void Report::clearDataSources() { m_engine->clearDataSources(); }

// An empty resolver must be passed on as null: wrapped in the lambda it would look set to the
// engine, and calling it would throw. The wrapper drops the row and page context, which
// setContextResolver() passes through.
void Report::setVariableResolver(ReportVariableResolver resolver) {
  if (!resolver) {
    m_engine->setResolver(nullptr);
    return;
  }
  m_engine->setResolver([r = std::move(resolver)](const QString& name, const ReportValueContext&) {
    return r(name);
  });
}
void Report::setContextResolver(ReportContextResolver resolver) {
  m_engine->setResolver(std::move(resolver));
}
void Report::setVariable(const QString& name, const QVariant& value) {
  m_engine->setVariable(name, value);
}
void Report::setRowsPerPage(int rows) { m_engine->setRowsPerPage(rows); }
// A negative number becomes 0, which means the template's number applies.
void Report::setCopies(int copies) { m_copies = qMax(0, copies); }
// The number set here wins over the template's, and the result is at least 1. With 0 here and 3 in
// the template it is 3.
int Report::copies() const {
  return m_copies > 0 ? m_copies : qMax(1, m_engine->reportTemplate().page.copies);
}

int Report::prepare() { return m_engine->prepare(); }
int Report::pageCount() const { return m_engine->pageCount(); }

bool Report::showPreview(QWidget* parent) {
  if (!m_loaded) return false;
  const auto& show = InstalledPrintWindows().preview;
  if (!show) return false;
  m_engine->prepare();
  show(m_engine.get(), parent, copies());
  return true;
}

// An empty name takes the program's stored printer if it exists, else the system's default. A
// named printer that is not found is reported and not replaced by another.
bool Report::print(const QString& printerName, int copies) {
  if (!m_loaded) return false;
  QPrinterInfo info =
      printerName.isEmpty() ? ProgramDefaultPrinter() : QPrinterInfo::printerInfo(printerName);
  if (info.isNull()) {
    ShowBox(printerName.isEmpty() ? QStringLiteral("没有可用的打印机！")
                                  : QStringLiteral("打印机[%1]不存在！").arg(printerName),
            QStringLiteral("提示："), MsgIcon::Warning);
    return false;
  }
  QPrinter printer(info, QPrinter::HighResolution);
  m_engine->prepare();
  QString why;
  // Copies given in the call win over copies(); this-> is needed because the parameter hides the
  // method.
  if (!m_engine->printTo(printer, copies > 0 ? copies : this->copies(), &why)) {
    ShowBox(QStringLiteral("打印失败！原因：") + why, QStringLiteral("提示："), MsgIcon::Warning);
    return false;
  }
  return true;
}

// Takes the copies as given, without the setting or the template's number; the engine writes at
// least one.
bool Report::exportPdf(const QString& path, int copies) {
  if (!m_loaded) return false;
  m_engine->prepare();
  QString why;
  if (!m_engine->writePdf(path, copies, &why)) {
    ShowBox(QStringLiteral("导出失败！原因：") + why, QStringLiteral("提示："), MsgIcon::Warning);
    return false;
  }
  return true;
}

// An empty path from the designer means nothing was saved, and the current template stays.
// Otherwise the result is that of loading the saved file, which also moves file name and picture
// folder to it.
bool Report::design(QWidget* parent) {
  const auto& open = InstalledPrintWindows().design;
  if (!open) return false;
  const QString saved = open(m_engine->reportTemplate(), m_fileName, m_engine->dataSources(),
                             m_variableNames, parent);
  if (saved.isEmpty()) return false;
  // Take the template as it is on disk: changes after the last save were dropped.
  return loadFromFile(saved);
}

}  // namespace jxc
