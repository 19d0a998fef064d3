#pragma once
// The frame of the match windows shown when a typed code matched several goods or
// partners.
#include <QDialog>

class QLabel;
class QPushButton;

namespace jxc {

class DataGrid;
class DataSet;
class PickerKeyFilter;

// The match windows over a launcher's query: Enter, "+", a double click or "选中(&O)"
// take the row under the cursor; Esc cancels. The query is neither moved nor changed.
class TFormShowRows : public QDialog {
  Q_OBJECT

 public:
  DataGrid* DBGrid1;
  QLabel* Panel_Hint;
  QPushButton* btOK;

 protected:
  TFormShowRows(QWidget* owner, DataSet& rows, const char* formName, const char* caption);
  ~TFormShowRows() override;

 protected:
  // Puts the grid's cursor back on the row the query stood on when the window opened.
  void keepRow();

 private:
  DataSet& m_rows;
  int m_row;
  PickerKeyFilter* m_keys = nullptr;
};

}  // namespace jxc
