#pragma once
// Preview window of a prepared report: page through, zoom, print, export PDF.
// Keys: PgUp/PgDn pages, Home/End first/last, +/- zoom, Ctrl+P print, Esc closes.
#include <QDialog>

class QLabel;
class QScrollArea;
class QSpinBox;
class QToolBar;

namespace jxc {

class ReportEngine;

class TFormReportPreview : public QDialog {
  Q_OBJECT
 public:
  // The engine must outlive the window; it is prepared here when it has no pages yet.
  TFormReportPreview(ReportEngine* engine, QWidget* parent = nullptr, int copies = 1,
                     const QString& printerName = QString());

  int currentPage() const { return page_; }  // 0-based
  int pageCount() const;
  double zoom() const { return zoom_; }
  const QLabel* pageView() const { return view_; }

 public slots:
  void firstPage();
  void priorPage();
  void nextPage();
  void lastPage();
  void gotoPage(int page);
  void zoomIn();
  void zoomOut();
  void setZoom(double z);
  void printReport();     // asks for the printer, then prints
  bool exportPdf(const QString& path = QString());  // asks for a name when empty

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void refresh();

  ReportEngine* engine_;
  int copies_;
  QString printerName_;
  int page_ = 0;
  double zoom_ = 1.0;
  QScrollArea* scroll_ = nullptr;
  QLabel* view_ = nullptr;
  QLabel* pageLabel_ = nullptr;
  QLabel* zoomLabel_ = nullptr;
};

}  // namespace jxc
