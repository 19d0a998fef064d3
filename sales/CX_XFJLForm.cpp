/*
 * Shows a customer's consumption documents in an upper grid and the lines of the current one in a
 * lower grid. The constructor has m_records build the list once and binds it to the upper grid.
 * One shared lambda then rebuilds the lines and the lower grid's columns, at the start and on each
 * currentChanged signal of the list.
 */
#include "sales/CX_XFJLForm.h"

#include <QSplitter>
#include <QVBoxLayout>

#include "core/ui/DataGrid.h"
#include "core/ui/GridServices.h"
#include "master/PickerParts.h"
#include "sales/ConsumptionRecords.h"

namespace jxc {

TFormCX_XFJL* TFormCX_XFJL::CreateForCustomer(QWidget* owner, const QString& DWBM) {
  return new TFormCX_XFJL(owner, DWBM);
}

TFormCX_XFJL::TFormCX_XFJL(QWidget* owner, const QString& customer)
    : QDialog(owner), m_records(std::make_unique<ConsumptionRecords>()) {
  setObjectName(QStringLiteral("FormCX_XFJL"));
  setWindowTitle(QStringLiteral("客户消费记录"));
  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->setReadOnly(true);
  DBGridEh2 = new DataGrid(this);
  DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
  DBGridEh2->setReadOnly(true);
  auto* split = new QSplitter(Qt::Vertical, this);
  split->addWidget(DBGridEh1);
  split->addWidget(DBGridEh2);
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(2, 2, 2, 2);
  main->addWidget(split);

  ConsumptionRecords& r = *m_records;
  RunReported(this, [&] {
    r.build(customer);
    ApplyDecimalFormats(r.list);
    // The fallback has to come after ApplyDecimalFormats, because only fields left without a
    // format get two decimals.
    for (const char* f : {"ZSL", "YJS", "EJS", "WJS", "BCJF"}) {
      Field& fd = r.list.field(QString::fromLatin1(f));
      if (fd.displayFormat.isEmpty()) fd.displayFormat = QStringLiteral("0.00");
    }
  });
  DBGridEh1->setDataSet(&r.list);
  DBGridEh1->setRedRows(&ConsumptionRecords::IsUnsettled);

  // Captures only the dialog and reaches the records through m_records, so the copy kept by the
  // connection does not depend on the constructor's locals.
  auto showLines = [this] {
    ConsumptionRecords& rec = *m_records;
    RunReported(this, [&] {
      rec.showLines();
      ApplyDecimalFormats(rec.lines);
      for (int i = 0; i < rec.lines.fieldCount(); ++i) {
        Field& f = rec.lines.field(i);
        if (f.kind == FieldKind::Number && f.displayFormat.isEmpty())
          f.displayFormat = QStringLiteral("0.00");
      }
    });
    DBGridEh2->setDataSet(&rec.lines);
    static const QList<QPair<const char*, QString>> cols = {
        {"XH", QStringLiteral("序号")},       {"SPBM", QStringLiteral("商品编码")},
        {"SPMC", QStringLiteral("商品名称")}, {"XHGG", QStringLiteral("型号规格")},
        {"SCCJ", QStringLiteral("厂家产地")}, {"JLDW", QStringLiteral("单位")},
        {"SL", QStringLiteral("数量")},       {"YJ", QStringLiteral("原价")},
        {"ZK", QStringLiteral("折扣(%)")},    {"DJ", QStringLiteral("单价")},
        {"JE", QStringLiteral("金额")}};
    QList<GridColumn> gc;
    for (const auto& [f, t] : cols) {
      // A data set without ZK gives ten columns in place of eleven, the rest in the order above.
      if (rec.lines.fieldIndex(QString::fromLatin1(f)) < 0) continue;
      GridColumn c;
      c.field = QString::fromLatin1(f);
      c.title = t;
      gc << c;
    }
    DBGridEh2->setColumns(gc);
  };
  // Called by hand because the connection, made only afterwards, does not report a row that is
  // already current.
  showLines();
  connect(&r.list, &DataSet::currentChanged, this, [showLines] { showLines(); });
  resize(900, 560);
}

// Defaulted here because unique_ptr needs the complete type ConsumptionRecords to delete it, and
// the header only declares it.
TFormCX_XFJL::~TFormCX_XFJL() = default;

}  // namespace jxc
