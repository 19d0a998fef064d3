/*
 * Supplies the common pieces of the shift list windows: the button bar with its grid, a pair of
 * radio buttons, column definitions, printing and export. A window calls LayOutShiftList first and
 * then adds its own conditions, columns and button actions through the returned frame. Printing
 * and export take the window's title as their heading.
 */
#include "sales/ShiftListParts.h"

#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/base/LoginState.h"
#include "core/db/DataSet.h"
#include "core/print/ExcelExport.h"
#include "core/print/QuickPrint.h"
#include "core/text/DateText.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DocFormParts.h"

namespace jxc {

// Name is read as Latin-1 and so must be plain ASCII, while Text is UTF-8 and may hold Chinese.
QToolButton* AddListButton(QWidget* parent, QHBoxLayout* bar, const char* name, const char* text) {
  QToolButton* b = TextToolButton(parent, QString::fromLatin1(name), QString::fromUtf8(text));
  bar->addWidget(b);
  return b;
}

// Only the exit button is connected here; the caller connects the others. f.open is assigned only
// when WithOpen is set, so callers that pass false must not use it. The conditions row is returned
// empty for the caller to fill.
ShiftListFrame LayOutShiftList(QDialog* window, bool withOpen) {
  ShiftListFrame f;
  auto* root = new QVBoxLayout(window);
  auto* bar = new QHBoxLayout;
  f.hz = AddListButton(window, bar, "tbHZ", "汇总[&H]");
  if (withOpen) f.open = AddListButton(window, bar, "tbOpen", "打开[&D]");
  f.print = AddListButton(window, bar, "tbPrint", "打印[&P]");
  f.dc = AddListButton(window, bar, "tbDC", "导出[&O]");
  f.exit = AddListButton(window, bar, "tbExit", "退出[&E]");
  bar->addStretch();
  root->addLayout(bar);
  f.conditions = new QHBoxLayout;
  root->addLayout(f.conditions);
  f.grid = new DataGrid(window);
  f.grid->setObjectName(QStringLiteral("DBGridEh1"));
  f.grid->setReadOnly(true);
  // The stretch factor gives the spare height to the grid.
  root->addWidget(f.grid, 1);
  QObject::connect(f.exit, &QToolButton::clicked, window, &QDialog::reject);
  // The window opens maximized; this is the size meant for when it is restored.
  window->resize(1000, 600);
  window->setWindowState(window->windowState() | Qt::WindowMaximized);
  return f;
}

// The first button starts checked, so the pair has a choice from the beginning. Box owns the
// buttons, the layout and the group.
QGroupBox* RadioPairBox(QWidget* parent, const char* name, const char* title, QRadioButton** first,
                        const char* firstText, QRadioButton** second, const char* secondText) {
  auto* box = new QGroupBox(QString::fromUtf8(title), parent);
  box->setObjectName(QString::fromLatin1(name));
  auto* lay = new QHBoxLayout(box);
  *first = new QRadioButton(QString::fromUtf8(firstText), box);
  *second = new QRadioButton(QString::fromUtf8(secondText), box);
  lay->addWidget(*first);
  lay->addWidget(*second);
  (*first)->setChecked(true);
  auto* group = new QButtonGroup(box);
  group->addButton(*first);
  group->addButton(*second);
  return box;
}

QList<GridColumn> ListColumns(const QList<ListColumnDef>& fields) {
  QList<GridColumn> cols;
  for (const ListColumnDef& d : fields) {
    GridColumn c;
    c.field = QString::fromLatin1(d.field);
    c.title = QString::fromUtf8(d.title);
    c.width = d.width;
    c.readOnly = true;
    cols << c;
  }
  return cols;
}

// The field names are those that ShiftHandover::showFigures fills in its lines.
QList<GridColumn> HandoverLineColumns() {
  return ListColumns({{"BM", "结算方式|编码", 60},
                      {"MC", "结算方式|名称", 140},
                      {"SK", "收款", 90},
                      {"TK", "退款", 90},
                      {"YE", "余额", 90}});
}

// A missing or closed list is passed over without a message, so the button may be pressed before a
// query has run.
void PrintShiftList(QWidget* window, DataSet* list, const QString& pageHeader, bool landscape) {
  if (!list || !list->isOpen()) return;
  QuickPrintTable(window->windowTitle(), pageHeader,
                  QStringLiteral("制表日期：") + DateToText(Pub_Today), list, 9, landscape, 0, 0,
                  window);
}

void ExportShiftList(QWidget* window, DataSet* list) {
  if (!list || !list->isOpen()) return;
  ExportToExcel(list, window->windowTitle(), QStringLiteral("黑体"), 18, window);
}

}  // namespace jxc
