#pragma once
// Pieces the handover and detail list windows share: their tool buttons, read-only grid
// columns by field and title, and the quick print and export of the list shown.
#include <QList>
#include <QPair>
#include <QString>

class QHBoxLayout;
class QToolButton;
class QWidget;

namespace jxc {

class DataSet;
struct GridColumn;

// A text tool button named Name, added to Bar.
QToolButton* AddListButton(QWidget* parent, QHBoxLayout* bar, const char* name, const char* text);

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
