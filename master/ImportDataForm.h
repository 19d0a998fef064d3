#pragma once
// "导入外部数据": appends the rows of an Excel sheet to the dataset behind a grid of the
// calling window, through the column map of the caller's import key.
#include <QDialog>
#include <memory>

#include "master/DataImport.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {

class DataGrid;

// The grid's visible, editable data columns in grid order, with their titles.
QList<ImportColumn> ImportableColumns(const DataGrid& grid);

class TFormImportData : public QDialog {
  Q_OBJECT

 public:
  TFormImportData(QWidget* owner, DataGrid& grid, const QString& key);
  ~TFormImportData() override;
  static TFormImportData* CreateForGrid(QWidget* owner, DataGrid& grid, const QString& key) {
    return new TFormImportData(owner, grid, key);
  }

  DataImport& logic() { return *m_logic; }

  QLineEdit* Edit_File;
  QPushButton* spBrowse;
  QPushButton* spImport;
  QPushButton* spExit;
  QGroupBox* GroupBox1;
  DataGrid* DBGridEh1;
  QPushButton* tbSave;
  QPushButton* tbDelete;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
  QLabel* Label_Rule;

 public slots:
  void spBrowseClick();
  void spImportClick();
  void tbSaveClick();
  void tbDeleteClick();
  // The drop-down of the sheet column names after a file was read.
  void fillSheetColumns();

 private:
  DataGrid& m_grid;
  std::unique_ptr<DataImport> m_logic;
};

}  // namespace jxc
