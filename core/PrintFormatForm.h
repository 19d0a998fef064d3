#pragma once
// The print-format windows: the per-kind format dialog of every printing window and the
// administrator's registries of the global document and report formats.
#include <QDialog>
#include <QWidget>
#include <memory>

#include "core/print/PrintFormatSetup.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;

namespace jxc {

class DataGrid;

// Opens the designer of the format FileName of FullName (see ResolveFormatForDesign):
// report templates in the report designer, other files (receipt formats, documents only)
// in the receipt format designer. An installed format is saved into the custom folder; an
// empty name starts a new, empty report format there and, once it is saved, puts its
// name into *newFileName. A missing file shows FullName + "格式文件(" + file + ")不存在！".
// True when the designer opened.
bool DesignPrintFormatFile(QWidget* parent, const QString& kind, const QString& fullName,
                           const QString& fileName, QString* newFileName = nullptr);

class TFormPrintFormat_ALL : public QDialog {
  Q_OBJECT

 public:
  TFormPrintFormat_ALL(QWidget* owner, const QString& kind, const QString& shortName);
  ~TFormPrintFormat_ALL() override;

  PrintFormatSetup& setup() { return m_setup; }
  QLineEdit* fileEdit() const { return m_editFile; }
  QCheckBox* previewBox() const { return m_checkPreview; }
  QSpinBox* rowsBox() const { return m_spinRows; }
  QSpinBox* copiesBox() const { return m_spinCopies; }

  void btnBrowseClick();
  void btnDesignClick();

 protected:
  void done(int r) override;  // closing always stores

 private:
  PrintFormatSetup m_setup;
  QLineEdit* m_editFile = nullptr;
  QCheckBox* m_checkPreview = nullptr;
  QSpinBox* m_spinRows = nullptr;
  QSpinBox* m_spinCopies = nullptr;
  bool m_stored = false;
};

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

class TFormPrintFormat_DJ : public TFormPrintFormatRegistry {
  Q_OBJECT

 public:
  explicit TFormPrintFormat_DJ(QWidget* parent = nullptr);
};

class TFormPrintFormat_BB : public TFormPrintFormatRegistry {
  Q_OBJECT

 public:
  explicit TFormPrintFormat_BB(QWidget* parent = nullptr);
};

}  // namespace jxc
