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

// Read-only columns over the fields named, with the (UTF-8) titles given.
QList<GridColumn> ListColumns(const QList<QPair<const char*, const char*>>& fields);

// The quick table print of a list: the window's caption as the title, PageHeader, the
// footer "制表日期：" + the working date, A4, title and header left-aligned.
void PrintShiftList(QWidget* window, DataSet* list, const QString& pageHeader, bool landscape);
// The export to Excel under the window's caption ("黑体", 18).
void ExportShiftList(QWidget* window, DataSet* list);

}  // namespace jxc
