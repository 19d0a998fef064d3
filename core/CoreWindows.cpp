/*
 * Fills the three hooks of the shared PrintWindows object, through which lower layers open dialogs
 * without including them. Each hook builds its dialog on the stack and runs it modally, so the
 * caller waits until it closes.
 */
#include "core/CoreWindows.h"

#include "core/PrintFormat_ALLForm.h"
#include "core/ReportDesignerForm.h"
#include "core/ReportPreviewForm.h"
#include "core/print/PrintWindows.h"

namespace jxc {

void InstallCoreWindows() {
  PrintWindows& w = InstalledPrintWindows();
  w.preview = [](ReportEngine* engine, QWidget* parent, int copies) {
    TFormReportPreview dlg(engine, parent, copies);
    dlg.exec();
  };
  w.design = [](const ReportTemplate& tpl, const QString& path,
                const QList<ReportDataSourcePtr>& sources, const QStringList& variableNames,
                QWidget* parent) {
    TFormReportDesigner dlg(tpl, path, sources, variableNames, parent);
    dlg.exec();
    // An empty path tells the caller that nothing was saved.
    return dlg.wasSaved() ? dlg.filePath() : QString();
  };
  w.printFormatSetup = [](QWidget* parent, const QString& kind, const QString& shortName) {
    TFormPrintFormat_ALL dlg(parent, kind, shortName);
    dlg.exec();
  };
}

}  // namespace jxc
