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

  PrintFormatSetup& setup() { return setup_; }
  QLineEdit* fileEdit() const { return editFile_; }
  QCheckBox* previewBox() const { return checkPreview_; }
  QSpinBox* rowsBox() const { return spinRows_; }
  QSpinBox* copiesBox() const { return spinCopies_; }

  void btnBrowseClick();
  void btnDesignClick();

 protected:
  void done(int r) override;  // closing always stores

 private:
  PrintFormatSetup setup_;
  QLineEdit* editFile_ = nullptr;
  QCheckBox* checkPreview_ = nullptr;
  QSpinBox* spinRows_ = nullptr;
  QSpinBox* spinCopies_ = nullptr;
  bool stored_ = false;
};

// Shared body of the two registry windows.
class TFormPrintFormatRegistry : public QWidget {
  Q_OBJECT

 public:
  TFormPrintFormatRegistry(const QString& kind, QWidget* parent);
  ~TFormPrintFormatRegistry() override;

  PrintFormatRegistry& registry() { return registry_; }
  QTableView* grid() const;
  DataGrid* dataGrid() const { return grid_; }

  void tbBrowseClick();
  void tbDesignClick();
  bool tbSaveClick();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  PrintFormatRegistry registry_;
  DataGrid* grid_ = nullptr;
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
