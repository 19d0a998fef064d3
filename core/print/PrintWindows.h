#pragma once
// The windows the print layer opens: the report preview, the report designer and the
// per-window print-format dialog. They live with the other core windows above this layer,
// which installs them here at start-up (InstallCoreWindows, core/CoreWindows.h). Without
// them a preview or design shows nothing and returns false.
#include <QString>
#include <QStringList>
#include <functional>

#include "core/print/ReportData.h"
#include "core/print/ReportTemplate.h"

class QWidget;

namespace jxc {

class ReportEngine;

struct PrintWindows {
  // Shows the prepared report modally.
  std::function<void(ReportEngine* engine, QWidget* parent, int copies)> preview;
  // Opens the designer on a template modally; the file saved last, empty when never saved.
  std::function<QString(const ReportTemplate& tpl, const QString& path,
                        const QList<ReportDataSourcePtr>& sources, const QStringList& variableNames,
                        QWidget* parent)>
      design;
  // The print-format dialog of a window (Kind "DJ" or "BB").
  std::function<void(QWidget* parent, const QString& kind, const QString& shortName)>
      printFormatSetup;
};

PrintWindows& InstalledPrintWindows();

}  // namespace jxc
