/*
 * Shows the settlement lines of one handover record in a small read-only grid. The number given to
 * CreateForDoc goes into the title and the query, which runs once in the constructor, so another
 * record needs a new dialog.
 */
#include "sales/XS204Form.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridLayout.h"
#include "core/ui/GridServices.h"
#include "master/PickerParts.h"
#include "sales/ShiftListParts.h"

namespace jxc {

// The caller gets a new dialog that it may delete itself; otherwise a non-null owner deletes it as
// its child.
TFormXS204* TFormXS204::CreateForDoc(QWidget* owner, const QString& number) {
  return new TFormXS204(owner, number);
}

TFormXS204::TFormXS204(QWidget* owner, const QString& number)
    : QDialog(owner), SQL_MX(&DM().MainConnection) {
  setObjectName(QStringLiteral("FormXS204"));
  setWindowTitle(QStringLiteral("交(接)班单结算情况") + QStringLiteral("  单号：") + number);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(2, 2, 2, 2);
  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->setReadOnly(true);
  root->addWidget(DBGridEh1);
  setFixedSize(520, 300);
  // Comes after the size is fixed, since centring depends on it.
  CentreOnMainWindow(this);

  DBGridEh1->setDataSet(&SQL_MX);
  DBGridEh1->setColumns(HandoverLineColumns());
  RunReported(this, [&] {
    ApplyDecimalFormats(SQL_MX);
    // The number is bound as a parameter, and XH sets the order of the lines.
    SQL_MX.open(QStringLiteral("select * from JBD_MX where ID=? order by XH"), {number});
  });
  ApplyGridLayout(*DBGridEh1, QString(), QString());
}

TFormXS204::~TFormXS204() = default;

}  // namespace jxc
