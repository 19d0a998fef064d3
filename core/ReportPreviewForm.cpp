/*
 * Shows the pages of a report engine as images in a scroll area and sends the same report to a
 * printer or a PDF file. Toolbar buttons and keys lead to the same slots, which change m_page or
 * m_zoom, and refresh() then renders the current page from the engine again. Printing and PDF
 * export go straight to the engine and are given neither the page nor the zoom on screen.
 */
#include "core/ReportPreviewForm.h"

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

#include "core/base/Messages.h"
#include "core/print/PrinterDefaults.h"
#include "core/print/ReportEngine.h"
#include "core/ui/ScreenFit.h"

namespace jxc {

// The engine is used from the first statement on, so it must not be null. A copy count below 1 is
// raised to 1.
TFormReportPreview::TFormReportPreview(ReportEngine* engine, QWidget* parent, int copies,
                                       const QString& printerName)
    : QDialog(parent), m_engine(engine), m_copies(qMax(1, copies)), m_printerName(printerName) {
  setWindowTitle(QStringLiteral("打印预览") +
                 (m_engine->reportTemplate().name.isEmpty()
                      ? QString()
                      : QStringLiteral(" - ") + m_engine->reportTemplate().name));
  if (m_engine->pageCount() == 0) m_engine->prepare();
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  auto* tb = new QToolBar(this);
  tb->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // The slot type is left to the compiler because both members of this class and QDialog::reject
  // are passed. No shortcut is registered here: the tips only name keys, and keyPressEvent() does
  // the work.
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
  m_pageLabel = new QLabel(this);
  m_pageLabel->setMinimumWidth(90);
  m_pageLabel->setAlignment(Qt::AlignCenter);
  tb->addWidget(m_pageLabel);
  tb->addSeparator();
  add(QStringLiteral("放大"), &TFormReportPreview::zoomIn, QStringLiteral("+"));
  add(QStringLiteral("缩小"), &TFormReportPreview::zoomOut, QStringLiteral("-"));
  m_zoomLabel = new QLabel(this);
  m_zoomLabel->setMinimumWidth(50);
  m_zoomLabel->setAlignment(Qt::AlignCenter);
  tb->addWidget(m_zoomLabel);
  tb->addSeparator();
  add(QStringLiteral("打印(&P)"), &TFormReportPreview::printReport, QStringLiteral("Ctrl+P"));
  QAction* pdf = tb->addAction(QStringLiteral("导出PDF(&O)"));
  // triggered carries a bool, which the QString parameter of exportPdf() cannot take. The lambda
  // drops it, and the default empty path then opens the file dialog.
  connect(pdf, &QAction::triggered, this, [this] { exportPdf(); });
  add(QStringLiteral("关闭(&E)"), &QDialog::reject, QStringLiteral("Esc"));
  lay->addWidget(tb);

  m_scroll = new QScrollArea(this);
  m_scroll->setBackgroundRole(QPalette::Dark);
  m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  m_view = new QLabel;
  m_view->setFrameShape(QFrame::Box);
  m_scroll->setWidget(m_view);
  // The label keeps the size refresh() gives it. Fitting it to the viewport instead would leave no
  // scroll bars for an enlarged page.
  m_scroll->setWidgetResizable(false);
  // Were the scroll area to take the focus, it would use the arrow and page keys for scrolling and
  // they would not reach keyPressEvent().
  m_scroll->setFocusPolicy(Qt::NoFocus);
  lay->addWidget(m_scroll, 1);
  FitWindowToScreen(this, QSize(900, 800));
  refresh();
}

int TFormReportPreview::pageCount() const { return m_engine->pageCount(); }

void TFormReportPreview::refresh() {
  const int n = m_engine->pageCount();
  // With no pages n - 1 is -1, below the lower bound that qBound() needs, so the upper bound is
  // held at 0.
  m_page = qBound(0, m_page, qMax(0, n - 1));
  // Zoom changes the rendering resolution rather than stretching a finished image, so text stays
  // sharp. At 96 logical dpi a zoom of 1.25 renders at 120 dpi.
  const double dpi = logicalDpiY() * m_zoom;
  QImage img = m_engine->renderPage(m_page, dpi);
  m_view->setPixmap(QPixmap::fromImage(img));
  m_view->resize(img.size());
  m_pageLabel->setText(QStringLiteral("第 %1 / %2 页").arg(m_page + 1).arg(n));
  m_zoomLabel->setText(QStringLiteral("%1%").arg(qRound(m_zoom * 100)));
}

void TFormReportPreview::firstPage() { gotoPage(0); }
void TFormReportPreview::priorPage() { gotoPage(m_page - 1); }
void TFormReportPreview::nextPage() { gotoPage(m_page + 1); }
void TFormReportPreview::lastPage() { gotoPage(pageCount() - 1); }
// Any page number may be passed, which lets the callers add or subtract 1 unchecked. With 3 pages,
// nextPage() on index 2 asks for 3, gets 2 and returns early, keeping the scroll position. The
// pixmap test lets the current page through when nothing has been drawn yet.
void TFormReportPreview::gotoPage(int page) {
  const int p = qBound(0, page, qMax(0, pageCount() - 1));
  if (p == m_page && m_view->pixmap().isNull() == false) return;
  m_page = p;
  refresh();
  m_scroll->verticalScrollBar()->setValue(0);
}
void TFormReportPreview::zoomIn() { setZoom(m_zoom * 1.25); }
void TFormReportPreview::zoomOut() { setZoom(m_zoom / 1.25); }
void TFormReportPreview::setZoom(double z) {
  m_zoom = qBound(0.25, z, 4.0);
  refresh();
}

void TFormReportPreview::printReport() {
  QPrinterInfo info =
      m_printerName.isEmpty() ? ProgramDefaultPrinter() : QPrinterInfo::printerInfo(m_printerName);
  QPrinter printer(QPrinter::HighResolution);
  ApplyProgramPrinterDefaults(printer);
  // An unknown printer name yields a null info, and the printer then stays as the defaults left
  // it. The name is set after the defaults so that it has the last word.
  if (!info.isNull()) printer.setPrinterName(info.printerName());
  printer.setCopyCount(1);
  QPrintDialog dlg(&printer, this);
  dlg.setWindowTitle(QStringLiteral("打印"));
  dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
  if (dlg.exec() != QDialog::Accepted) return;
  // Copies are laid out by the engine (collated) so every driver prints them alike.
  const int copies = qMax(m_copies, printer.copyCount());
  // The printer goes back to one copy because the engine already repeats the pages. Otherwise 3
  // copies could come out as 9.
  printer.setCopyCount(1);
  QString why;
  if (!m_engine->printTo(printer, copies, &why))
    ShowBox(QStringLiteral("打印失败！原因：") + why, QStringLiteral("提示："), MsgIcon::Warning);
}

// False means either a cancelled file dialog or a failed write; only the failed write shows a
// message.
bool TFormReportPreview::exportPdf(const QString& given) {
  QString path = given;
  if (path.isEmpty()) {
    path = QFileDialog::getSaveFileName(this, QStringLiteral("导出PDF"),
                                        m_engine->reportTemplate().name + QStringLiteral(".pdf"),
                                        QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty()) return false;
  }
  QString why;
  if (!m_engine->writePdf(path, 1, &why)) {
    ShowBox(QStringLiteral("导出失败！原因：") + why, QStringLiteral("提示："), MsgIcon::Warning);
    return false;
  }
  return true;
}

// Handled keys return at once, and the rest, P without Ctrl included, go on to QDialog. Ctrl is
// looked at for P alone.
void TFormReportPreview::keyPressEvent(QKeyEvent* e) {
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  switch (e->key()) {
    case Qt::Key_PageDown:
    case Qt::Key_Down:
    case Qt::Key_Right:
      nextPage();
      return;
    case Qt::Key_PageUp:
    case Qt::Key_Up:
    case Qt::Key_Left:
      priorPage();
      return;
    case Qt::Key_Home:
      firstPage();
      return;
    case Qt::Key_End:
      lastPage();
      return;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      zoomIn();
      return;
    case Qt::Key_Minus:
      zoomOut();
      return;
    case Qt::Key_P:
      if (ctrl) {
        printReport();
        return;
      }
      break;
    case Qt::Key_Escape:
      reject();
      return;
    default:
      break;
  }
  QDialog::keyPressEvent(e);
}

}  // namespace jxc
