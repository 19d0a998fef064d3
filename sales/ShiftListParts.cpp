#include "sales/ShiftListParts.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "core/base/LoginState.h"
#include "core/db/DataSet.h"
#include "core/print/ExcelExport.h"
#include "core/print/QuickPrint.h"
#include "core/text/DateText.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DocFormParts.h"

namespace jxc {

QToolButton* AddListButton(QWidget* parent, QHBoxLayout* bar, const char* name, const char* text) {
  QToolButton* b = TextToolButton(parent, QString::fromLatin1(name), QString::fromUtf8(text));
  bar->addWidget(b);
  return b;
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

QList<GridColumn> HandoverLineColumns() {
  return ListColumns({{"BM", "结算方式|编码", 60},
                      {"MC", "结算方式|名称", 140},
                      {"SK", "收款", 90},
                      {"TK", "退款", 90},
                      {"YE", "余额", 90}});
}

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
