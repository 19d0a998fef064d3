/*
 * Shows the matching partners in the shared match window, with columns built from the query's
 * fields and stretched to the grid's width.
 */
#include "master/ShowWLDWForm.h"

#include <QHeaderView>
#include <QTableView>

#include "core/ui/DataGrid.h"

namespace jxc {

TFormShowWLDW::TFormShowWLDW(QWidget* owner, DataSet& partners)
    : TFormShowRows(owner, partners, "FormShowWLDW", "<<往来单位>>选择") {
  DBGrid1->buildColumnsFromFields();
  DBGrid1->applyColumns();
  DBGrid1->view()->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  keepRow();
}

}  // namespace jxc
