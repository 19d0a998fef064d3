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

  int currentPage() const { return m_page; }  // 0-based
  int pageCount() const;
  double zoom() const { return m_zoom; }
  const QLabel* pageView() const { return m_view; }

 public slots:
  void firstPage();
  void priorPage();
  void nextPage();
  void lastPage();
  void gotoPage(int page);
  void zoomIn();
  void zoomOut();
  void setZoom(double z);
  void printReport();                               // asks for the printer, then prints
  bool exportPdf(const QString& path = QString());  // asks for a name when empty

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void refresh();

  ReportEngine* m_engine;
  int m_copies;
  QString m_printerName;
  int m_page = 0;
  double m_zoom = 1.0;
  QScrollArea* m_scroll = nullptr;
  QLabel* m_view = nullptr;
  QLabel* m_pageLabel = nullptr;
  QLabel* m_zoomLabel = nullptr;
};

}  // namespace jxc
