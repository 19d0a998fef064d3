/*
 * Shows the settlements of one document in a read-only grid. CreateForDoc() builds the dialog, has
 * BuildSettlementHistory() fill the dialog's own table from the header's current row, then binds
 * the grid to that table. The table is a member, so its rows last as long as the dialog showing
 * them.
 */
#include "stock/CX_JSLCForm.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridLayout.h"
#include "stock/SettlementHistory.h"

namespace jxc {

TFormCX_JSLC::TFormCX_JSLC(QWidget* owner) : QDialog(owner), table(&DM().MainConnection) {
  setObjectName(QStringLiteral("FormCX_JSLC"));
  setWindowTitle(QStringLiteral("结算历程"));
  resize(640, 360);
  auto* root = new QVBoxLayout(this);
  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  root->addWidget(DBGridEh1, 1);
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* close = new QPushButton(QStringLiteral("关闭(&C)"), this);
  close->setObjectName(QStringLiteral("btClose"));
  row->addWidget(close);
  root->addLayout(row);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

TFormCX_JSLC* TFormCX_JSLC::CreateForDoc(QWidget* owner, const QString& kind,
                                         const DataSet& header) {
  auto* f = new TFormCX_JSLC(owner);
  // Without a header row the history gets an empty ID, a null date and 0, and no field is read.
  const bool has = header.isOpen() && !header.isEmpty();
  BuildSettlementHistory(DM().MainConnection, f->table, kind,
                         has ? header.asString(QStringLiteral("ID")) : QString(),
                         has ? header.asDateTime(QStringLiteral("RQ")) : QDateTime(),
                         has ? header.asDouble(QStringLiteral("XJS")) : 0.0);
  QList<GridColumn> cols;
  for (const char* name : {"RQ", "LX", "ID", "JE", "JBRMC", "BZ"}) {
    GridColumn c;
    c.field = QString::fromLatin1(name);
    c.readOnly = true;
    cols << c;
  }
  // The widths go by position in the field list above: cols[2] is ID with 140, cols[5] is BZ with
  // 150. A field inserted there shifts them.
  cols[0].width = 90;
  cols[1].width = 80;
  cols[2].width = 140;
  cols[3].width = 90;
  cols[4].width = 70;
  cols[5].width = 150;
  f->DBGridEh1->setColumns(cols);
  f->DBGridEh1->setDataSet(&f->table);
  f->DBGridEh1->setReadOnly(true);
  ApplyGridLayout(*f->DBGridEh1, QString(), QString());
  f->table.first();
  return f;
}

void TFormCX_JSLC::closeEvent(QCloseEvent* e) {
  table.close();
  QDialog::closeEvent(e);
}

}  // namespace jxc
