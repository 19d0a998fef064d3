/*
 * Shows the engine's pages one at a time in a dialog, with paging, zoom, printing and PDF export.
 * Buttons and keys lead to the same methods; those that change the page or the zoom end in
 * refresh, which renders the current page anew. Printing and export hand the work to the engine,
 * which goes by its own pages, not by the picture on screen. The engine must stay alive as long as
 * the dialog is in use.
 */
#include "core/print/ReportPreviewForm.h"

#include <QAction>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/print/PrinterDefaults.h"
#include "core/print/ReportEngine.h"
#include "core/ui/Messages.h"
#include "core/ui/ScreenFit.h"

namespace jxc {

TFormReportPreview::TFormReportPreview(ReportEngine* engine, QWidget* parent, int copies,
                                       const QString& printerName)
    : QDialog(parent), engine_(engine), copies_(qMax(1, copies)), printerName_(printerName) {
  setWindowTitle(QStringLiteral("打印预览") +
                 (engine_->reportTemplate().name.isEmpty() ? QString()
                                                           : QStringLiteral(" - ") + engine_->reportTemplate().name));
  // An engine that already has pages is shown as it was laid out; a later change of its template
  // or data needs a prepare() by the caller.
  if (engine_->pageCount() == 0) engine_->prepare();
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  auto* tb = new QToolBar(this);
  tb->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // The tooltip only names the key. The keys themselves are handled in keyPressEvent, so a new
  // button with a key needs an entry there too.
  auto add = [&](const QString& text, auto slot, const QString& tip) {
    QAction* a = tb->addAction(text);
    a->setToolTip(tip);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  add(QStringLiteral("首页"), &TFormReportPreview::firstPage, QStringLiteral("Home"));
  add(QStringLiteral("上页"), &TFormReportPreview::priorPage, QStringLiteral("PgUp"));
  add(QStringLiteral("下页"), &TFormReportPreview::nextPage, QStringLiteral("PgDn"));
  add(QStringLiteral("末页"), &TFormReportPreview::lastPage, QStringLiteral("End"));
  pageLabel_ = new QLabel(this);
  pageLabel_->setMinimumWidth(90);
  pageLabel_->setAlignment(Qt::AlignCenter);
  tb->addWidget(pageLabel_);
  tb->addSeparator();
  add(QStringLiteral("放大"), &TFormReportPreview::zoomIn, QStringLiteral("+"));
  add(QStringLiteral("缩小"), &TFormReportPreview::zoomOut, QStringLiteral("-"));
  zoomLabel_ = new QLabel(this);
  zoomLabel_->setMinimumWidth(50);
  zoomLabel_->setAlignment(Qt::AlignCenter);
  tb->addWidget(zoomLabel_);
  tb->addSeparator();
  add(QStringLiteral("打印(&P)"), &TFormReportPreview::printReport, QStringLiteral("Ctrl+P"));
  QAction* pdf = tb->addAction(QStringLiteral("导出PDF(&O)"));
  // The lambda drops the bool that triggered passes, which could not be turned into a path. Called
  // without a path, the export asks for one.
  connect(pdf, &QAction::triggered, this, [this] { exportPdf(); });
  add(QStringLiteral("关闭(&E)"), &QDialog::reject, QStringLiteral("Esc"));
  lay->addWidget(tb);

  scroll_ = new QScrollArea(this);
  scroll_->setBackgroundRole(QPalette::Dark);
  scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  view_ = new QLabel;
  view_->setFrameShape(QFrame::Box);
  // The scroll area takes ownership of the label, which is why it was created without a parent.
  scroll_->setWidget(view_);
  // The label keeps the size given by refresh, and scroll bars appear when the page is larger than
  // the window.
  scroll_->setWidgetResizable(false);
  // Without focus the scroll area does not take the arrow and paging keys, so they reach the
  // dialog and turn pages.
  scroll_->setFocusPolicy(Qt::NoFocus);
  lay->addWidget(scroll_, 1);
  FitWindowToScreen(this, QSize(900, 800));
  refresh();
}

int TFormReportPreview::pageCount() const { return engine_->pageCount(); }

void TFormReportPreview::refresh() {
  const int n = engine_->pageCount();
  // Clamped again on each refresh, because the engine may have fewer pages than before. With no
  // pages the index stays 0.
  page_ = qBound(0, page_, qMax(0, n - 1));
  // Zoom changes the rendering resolution instead of stretching a picture, so text stays sharp: 96
  // dpi at a zoom of 1.25 renders at 120.
  const double dpi = logicalDpiY() * zoom_;
  QImage img = engine_->renderPage(page_, dpi);
  view_->setPixmap(QPixmap::fromImage(img));
  view_->resize(img.size());
  pageLabel_->setText(QStringLiteral("第 %1 / %2 页").arg(page_ + 1).arg(n));
  zoomLabel_->setText(QStringLiteral("%1%").arg(qRound(zoom_ * 100)));
}

void TFormReportPreview::firstPage() { gotoPage(0); }
void TFormReportPreview::priorPage() { gotoPage(page_ - 1); }
void TFormReportPreview::nextPage() { gotoPage(page_ + 1); }
void TFormReportPreview::lastPage() { gotoPage(pageCount() - 1); }
void TFormReportPreview::gotoPage(int page) {
  const int p = qBound(0, page, qMax(0, pageCount() - 1));
  // Paging past either end lands on the page already shown; returning early keeps the scroll
  // position and saves a rendering.
  if (p == page_ && view_->pixmap().isNull() == false) return;
  page_ = p;
  refresh();
  scroll_->verticalScrollBar()->setValue(0);
}
void TFormReportPreview::zoomIn() { setZoom(zoom_ * 1.25); }
void TFormReportPreview::zoomOut() { setZoom(zoom_ / 1.25); }
void TFormReportPreview::setZoom(double z) {
  // Steps are relative to the clamped value: from 1 the zoom goes up to 3.81 in six steps, the
  // seventh stops at 4, and one step back then gives 3.2.
  zoom_ = qBound(0.25, z, 4.0);
  refresh();
}

void TFormReportPreview::printReport() {
  QPrinterInfo info =
      printerName_.isEmpty() ? ProgramDefaultPrinter() : QPrinterInfo::printerInfo(printerName_);
  QPrinter printer(QPrinter::HighResolution);
  ApplyProgramPrinterDefaults(printer);
  // A printer that is not found leaves the choice made by the program defaults in place.
  if (!info.isNull()) printer.setPrinterName(info.printerName());
  printer.setCopyCount(1);
  QPrintDialog dlg(&printer, this);
  dlg.setWindowTitle(QStringLiteral("打印"));
  dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
  if (dlg.exec() != QDialog::Accepted) return;
  // Copies are laid out by the engine (collated) so every driver prints them alike.
  const int copies = qMax(copies_, printer.copyCount());
  // The engine repeats the pages itself. Without this reset the printer could multiply the copies
  // once more.
  printer.setCopyCount(1);
  QString why;
  if (!engine_->printTo(printer, copies, &why))
    ShowBox(QStringLiteral("打印失败！原因：") + why, QStringLiteral("提示："), MsgIcon::Warning);
}

bool TFormReportPreview::exportPdf(const QString& given) {
  QString path = given;
  // A given path skips the file dialog. Cancelling the dialog returns false without a message,
  // unlike a failed write.
  if (path.isEmpty()) {
    path = QFileDialog::getSaveFileName(this, QStringLiteral("导出PDF"),
                                        engine_->reportTemplate().name + QStringLiteral(".pdf"),
                                        QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty()) return false;
  }
  QString why;
  if (!engine_->writePdf(path, 1, &why)) {
    ShowBox(QStringLiteral("导出失败！原因：") + why, QStringLiteral("提示："), MsgIcon::Warning);
    return false;
  }
  return true;
}

void TFormReportPreview::keyPressEvent(QKeyEvent* e) {
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  switch (e->key()) {
    // Keys handled here return at once, so the base dialog does not act on them a second time.
    case Qt::Key_PageDown: case Qt::Key_Down: case Qt::Key_Right: nextPage(); return;
    case Qt::Key_PageUp: case Qt::Key_Up: case Qt::Key_Left: priorPage(); return;
    case Qt::Key_Home: firstPage(); return;
    case Qt::Key_End: lastPage(); return;
    // The equals key is accepted because many keyboards have plus on it with Shift.
    case Qt::Key_Plus: case Qt::Key_Equal: zoomIn(); return;
    case Qt::Key_Minus: zoomOut(); return;
    case Qt::Key_P:
      if (ctrl) {
        printReport();
        return;
      }
      // P without Ctrl is passed on to the base class like any other unhandled key.
      break;
    case Qt::Key_Escape: reject(); return;
    default: break;
  }
  QDialog::keyPressEvent(e);
}

}  // namespace jxc
