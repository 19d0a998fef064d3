#pragma once
// The report facade the windows print documents, labels and reports through: load a
// template (".frf" or ".rmf", both our format, see ReportTemplate.h), hand over the data
// sources and a variable resolver, then preview, print, export or design.
#include <QString>
#include <QStringList>
#include <memory>

#include "core/print/ReportData.h"
#include "core/print/ReportTemplate.h"

class QWidget;

namespace jxc {

class ReportEngine;

class Report {
 public:
  Report();
  ~Report();
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  // Loads a template; a missing or invalid file shows the message and keeps the
  // template loaded before (returns false).
  bool loadFromFile(const QString& path);
  bool saveToFile(const QString& path);
  QString fileName() const { return m_fileName; }
  // The file the designer saves to (loadFromFile sets it to the file loaded).
  void setFileName(const QString& path) { m_fileName = path; }
  void setTemplate(const ReportTemplate& tpl);
  const ReportTemplate& reportTemplate() const;
  bool isEmpty() const;  // no template loaded

  void addDataSource(ReportDataSourcePtr source);  // replaces one of the same name
  void clearDataSources();
  void setVariableResolver(ReportVariableResolver resolver);
  void setContextResolver(ReportContextResolver resolver);  // with the current row/page
  void setVariable(const QString& name, const QVariant& value);
  void setVariableNames(const QStringList& names) { m_variableNames = names; }  // designer list
  void setRowsPerPage(int rows);  // overrides the template's (0 = as fit, -1 = template's)
  void setCopies(int copies);     // overrides the template's (0 = template's)
  int copies() const;

  // Lays the report out; the page count.
  int prepare();
  int pageCount() const;

  bool showPreview(QWidget* parent = nullptr);
  // Prints to the named printer (empty = the system's default printer).
  bool print(const QString& printerName = QString(), int copies = 0);
  bool exportPdf(const QString& path, int copies = 1);
  // Opens the designer on the loaded template; true when the user saved.
  bool design(QWidget* parent = nullptr);

  ReportEngine& engine() { return *m_engine; }

 private:
  std::unique_ptr<ReportEngine> m_engine;
  QString m_fileName;
  QStringList m_variableNames;
  int m_copies = 0;
  bool m_loaded = false;
};

}  // namespace jxc
