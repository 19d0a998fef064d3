#pragma once
// Pieces the handover and detail list windows share: their tool buttons, read-only grid
// columns by field and title, and the quick print and export of the list shown.
#include <QList>
#include <QPair>
#include <QString>

class QDialog;
class QGroupBox;
class QHBoxLayout;
class QRadioButton;
class QToolButton;
class QWidget;

namespace jxc {

class DataGrid;
class DataSet;
struct GridColumn;

// The frame of a list window: a row of tool buttons (tbHZ "汇总[&H]", with Open also tbOpen
// "打开[&D]", tbPrint "打印[&P]", tbDC "导出[&O]", tbExit "退出[&E]", which closes the
// window), a row for the window's own boxes, and the read-only grid DBGridEh1 below it.
// The window opens maximised.
struct ShiftListFrame {
  QToolButton* hz = nullptr;
  QToolButton* open = nullptr;
  QToolButton* print = nullptr;
  QToolButton* dc = nullptr;
  QToolButton* exit = nullptr;
  QHBoxLayout* conditions = nullptr;
  DataGrid* grid = nullptr;
};
ShiftListFrame LayOutShiftList(QDialog* window, bool withOpen);

// A text tool button named Name, added to Bar.
QToolButton* AddListButton(QWidget* parent, QHBoxLayout* bar, const char* name, const char* text);

// A group box named Name holding two radio buttons side by side, the first checked.
QGroupBox* RadioPairBox(QWidget* parent, const char* name, const char* title, QRadioButton** first,
                        const char* firstText, QRadioButton** second, const char* secondText);

// A read-only list column: field, (UTF-8) title and width in pixels (0: from the field).
struct ListColumnDef {
  const char* field;
  const char* title;
  int width = 0;
};
QList<GridColumn> ListColumns(const QList<ListColumnDef>& fields);
// The columns of a handover's payment-method lines (JBD_MX).
QList<GridColumn> HandoverLineColumns();

// The quick table print of a list: the window's caption as the title, PageHeader, the
// footer "制表日期：" + the working date, A4, title and header left-aligned.
void PrintShiftList(QWidget* window, DataSet* list, const QString& pageHeader, bool landscape);
// The export to Excel under the window's caption ("黑体", 18).
void ExportShiftList(QWidget* window, DataSet* list);

}  // namespace jxc
