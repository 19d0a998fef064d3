/*
 * Shows the rows of a data set in a grid for the user to pick one. A double click, OK, Enter and +
 * all just accept the dialog; no choice is stored here, so the caller takes it from the current
 * row of the data set, which must outlive the window.
 */
#include "master/ShowRowsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/base/Messages.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DialogParts.h"
#include "core/ui/GridLayout.h"
#include "core/ui/GridServices.h"
#include "core/ui/HotKeys.h"
#include "master/PickerParts.h"

namespace jxc {

TFormShowRows::TFormShowRows(QWidget* owner, DataSet& rows, const char* formName,
                             const char* caption)
    : QDialog(owner), m_rows(rows), m_row(rows.currentRow()) {
  setObjectName(QString::fromLatin1(formName));
  setWindowTitle(QString::fromUtf8(caption));
  const ChoiceListParts parts =
      LayOutChoiceList(this, QStringLiteral("双击.回车或+ =>选中  Esc=>退出"), 720, 360);
  DBGrid1 = parts.grid;
  Panel_Hint = parts.hint;
  btOK = parts.ok;
  DBGrid1->setDataSet(&rows);
  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(DBGrid1->view(), &QTableView::doubleClicked, this, &QDialog::accept);
  m_keys = new PickerKeyFilter(this, [this](QWidget*, QKeyEvent* k) {
    // Compares the typed text rather than a key code, so + works from the main keys and the keypad
    // alike.
    if (k->text() == QLatin1String("+") || IsEnterKeyPress(k)) {
      accept();
      return true;
    }
    return false;
  });
  DBGrid1->view()->setFocus();
}

TFormShowRows::~TFormShowRows() = default;

// Returns grid and data set to the row that was current at construction. It does nothing if there
// was none or the set has since become too short. The cell goes to the first visible column, or to
// column 0 if all are hidden.
void TFormShowRows::keepRow() {
  if (m_row < 0 || m_row >= m_rows.recordCount()) return;
  int column = 0;
  while (column < DBGrid1->columnCount() && !DBGrid1->column(column).visible) ++column;
  DBGrid1->setCurrentCell(m_row, column < DBGrid1->columnCount() ? column : 0);
  m_rows.setCurrentRow(m_row);
}

}  // namespace jxc
