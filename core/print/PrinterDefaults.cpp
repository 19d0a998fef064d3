/*
 * Keeps the program's own printer, paper and orientation in the Printer section of the default ini
 * and applies them to a QPrinter. RunPrinterSetup shows the whole path: stored values go into a
 * printer, the dialog edits it, and the result is written back. Values that are absent or not
 * recognised leave the printer's own setting in place.
 */
#include "core/print/PrinterDefaults.h"

#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/settings/IniFile.h"

namespace jxc {

namespace {

const QString kSection = QStringLiteral("Printer");

// Without an ini the value reads as empty, which the callers treat as not stored.
QString readKey(const char* key) {
  return Pub_DefaultIni ? Pub_DefaultIni->ReadString(kSection, QLatin1String(key)).trimmed()
                        : QString();
}

// Searches the Qt page sizes by key regardless of case, so "a4" finds A4. No match gives an
// invalid size, which the caller must test.
QPageSize pageSizeFromKey(const QString& key) {
  for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
    const auto size = static_cast<QPageSize::PageSizeId>(id);
    if (QPageSize::key(size).compare(key, Qt::CaseInsensitive) == 0) return QPageSize(size);
  }
  return QPageSize();
}

}  // namespace

QString StoredPrinterName() { return readKey("Name"); }
QString StoredPaper() { return readKey("Paper"); }
QString StoredOrientation() { return readKey("Orientation"); }

QPrinterInfo ProgramDefaultPrinter() {
  const QString name = StoredPrinterName();
  if (!name.isEmpty()) {
    const QPrinterInfo stored = QPrinterInfo::printerInfo(name);
    // A stored printer that is no longer installed gives way to the system default, which may
    // itself be null.
    if (!stored.isNull()) return stored;
  }
  return QPrinterInfo::defaultPrinter();
}

void ApplyProgramPrinterDefaults(QPrinter& printer) {
  const QPrinterInfo info = ProgramDefaultPrinter();
  // The printer is chosen first, so that paper and orientation are applied to that device.
  if (!info.isNull()) printer.setPrinterName(info.printerName());
  const QPageSize paper = pageSizeFromKey(StoredPaper());
  if (paper.isValid()) printer.setPageSize(paper);
  const QString o = StoredOrientation();
  // Unlike the paper key, this comparison is case-sensitive; other values change nothing.
  if (o == QLatin1String("L"))
    printer.setPageOrientation(QPageLayout::Landscape);
  else if (o == QLatin1String("P"))
    printer.setPageOrientation(QPageLayout::Portrait);
}

bool StoreProgramPrinterDefaults(const QPrinter& printer, QString* error) {
  IniFile* ini = Pub_DefaultIni;
  if (!ini) return true;
  const QPageLayout layout = printer.pageLayout();
  // Writes the forms read back above: A4 landscape becomes "A4" and "L". The first failure ends
  // the chain, leaving earlier keys written.
  const bool ok =
      ini->WriteString(kSection, QStringLiteral("Name"), printer.printerName()) &&
      ini->WriteString(kSection, QStringLiteral("Paper"), QPageSize::key(layout.pageSize().id())) &&
      ini->WriteString(kSection, QStringLiteral("Orientation"),
                       layout.orientation() == QPageLayout::Landscape ? QStringLiteral("L")
                                                                      : QStringLiteral("P"));
  if (!ok && error) *error = ini->LastError();
  return ok;
}

bool RunPrinterSetup(QWidget* parent) {
  QPrinter printer(QPrinter::HighResolution);
  ApplyProgramPrinterDefaults(printer);
  // The print dialog in its set-up role: the printer and, behind "属性", its paper and
  // orientation; no page range, and its OK button confirms instead of printing.
  QPrintDialog dlg(&printer, parent);
  dlg.setObjectName(QStringLiteral("PrinterSetupDialog"));
  dlg.setWindowTitle(QStringLiteral("打印设置"));
  // Replaces the default options, which is what removes the page range.
  dlg.setOptions(QAbstractPrintDialog::PrintShowPageSize);
  // The button box may be absent where the platform shows its native dialog, hence both null
  // tests.
  if (auto* box = dlg.findChild<QDialogButtonBox*>())
    if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("确定"));
  if (dlg.exec() != QDialog::Accepted) return false;
  QString why;
  // A failed store is reported but the result stays true, as it tells only that the user
  // confirmed.
  if (!StoreProgramPrinterDefaults(printer, &why)) ShowFailure(QStringLiteral("保存"), why, parent);
  return true;
}

}  // namespace jxc
