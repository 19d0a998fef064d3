/*
 * Opens a print format for editing in one of two editors. ResolveFormatForDesign supplies the
 * paths to read and to save; new formats, report templates and formats of the report root go to
 * the report designer, the rest to the setup dialog.
 */
#include "core/PrintFormatDesign.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/SetupXPFormatForm.h"
#include "core/base/Messages.h"
#include "core/db/DataSet.h"
#include "core/db/DataSetModel.h"
#include "core/print/PrintFormat.h"
#include "core/print/PrintFormatSetup.h"
#include "core/print/Report.h"
#include "core/print/ReportValues.h"
#include "core/ui/DataGrid.h"

namespace jxc {

bool DesignPrintFormatFile(QWidget* parent, const QString& kind, const QString& fullName,
                           const QString& fileName, QString* newFileName) {
  const FormatDesignTarget t = ResolveFormatForDesign(kind, fullName, fileName);
  // A new format has no file yet, so only a missing existing one is an error.
  if (!t.exists() && !t.isNew()) {
    ShowBox(parent, fullName + QStringLiteral("格式文件(") + t.save + QStringLiteral(")不存在！"),
            QStringLiteral("提示："), MsgIcon::Warning);
    return false;
  }
  QDir().mkpath(QFileInfo(t.save).absolutePath());
  const bool reports = PrintFormatRootName(kind) == QLatin1String("PrintFormatBB");
  if (t.isNew() || IsReportTemplateFile(t.save) || reports) {
    Report r;
    if (t.isNew()) {
      ReportTemplate empty;
      empty.name = fullName;
      r.setTemplate(empty);
    } else if (!r.loadFromFile(t.load)) {
      return true;
    }
    // Set after loading, because the format may be read from t.load but belongs in t.save.
    r.setFileName(t.save);
    r.setVariableNames(ReportValueNames());
    const bool saved = r.design(parent);
    // The caller's name changes only once a new format has really been saved; otherwise it stays
    // untouched.
    if (saved && t.isNew() && newFileName) *newFileName = t.newName;
  } else {
    TFormSetupXPFormat dlg(parent, t.load, t.save);
    dlg.exec();
  }
  return true;
}

}  // namespace jxc
