/*
 * Shows the suppliers of one goods in a read-only grid. The list is filled once, in the
 * constructor, after the grid has been bound to it, and it stays open until the dialog finishes.
 */
#include "master/CX_GHSForm.h"

#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/ui/DataGrid.h"
#include "master/CheckErrorReport.h"
#include "master/MasterWindowParts.h"
#include "master/PickerParts.h"

namespace jxc {

TFormCX_GHS::TFormCX_GHS(QWidget* owner, const QString& goods, const QString& goodsName)
    : QDialog(owner), list(&DM().MainConnection) {
  setObjectName(QStringLiteral("FormCX_GHS"));
  setWindowTitle(QStringLiteral("供货商") + QStringLiteral(" - ") + goodsName);
  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->setColumns(
      {ListColumn("DWBM", "供货商编码", 86), ListColumn("DWMC", "供货商名称", 261)});
  DBGridEh1->setReadOnly(true);
  DBGridEh1->setDataSet(&list);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(DBGridEh1);
  RunReported(this, [&] { OpenGoodsSuppliers(list, goods); });
  resize(400, 300);
  CentreOnMainWindow(this);
}

// Accepting, rejecting and closing a visible dialog all arrive here, so this one place is enough
// to close the list.
void TFormCX_GHS::done(int r) {
  list.close();
  QDialog::done(r);
}

}  // namespace jxc
