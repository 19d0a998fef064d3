#pragma once
// The per-kind print-format dialog of every printing window: the format file, preview,
// rows and copies of one document or report.
#include <QDialog>

#include "core/print/PrintFormatSetup.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace jxc {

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

}  // namespace jxc
