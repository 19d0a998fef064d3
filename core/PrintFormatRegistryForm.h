#pragma once
// The body of the administrator's registries of the global document and report formats.
#include <QWidget>

#include "core/print/PrintFormatSetup.h"

class QTableView;

namespace jxc {

class DataGrid;

// Shared body of the two registry windows.
class TFormPrintFormatRegistry : public QWidget {
  Q_OBJECT

 public:
  TFormPrintFormatRegistry(const QString& kind, QWidget* parent);
  ~TFormPrintFormatRegistry() override;

  PrintFormatRegistry& registry() { return m_registry; }
  QTableView* grid() const;
  DataGrid* dataGrid() const { return m_grid; }

  void tbBrowseClick();
  void tbDesignClick();
  bool tbSaveClick();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  PrintFormatRegistry m_registry;
  DataGrid* m_grid = nullptr;
};

}  // namespace jxc
