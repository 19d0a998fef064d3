/*
 * Shows one member's redemptions in a read-only grid that reads directly from the public data set
 * query. The constructor does all the work: it opens the query, sets field formats and then
 * describes the columns.
 */
#include "sales/HY_DxjfForm.h"

#include <QVBoxLayout>

#include "core/ui/DataGrid.h"
#include "master/PickerParts.h"
#include "sales/PointsRedemption.h"

namespace jxc {

// The caller owns the result and has to delete it, as the redemption window does with a
// unique_ptr.
TFormHY_Dxjf* TFormHY_Dxjf::CreateForMember(QWidget* owner, const QString& DWBM,
                                            const QString& DWMC) {
  return new TFormHY_Dxjf(owner, DWBM, DWMC);
}

TFormHY_Dxjf::TFormHY_Dxjf(QWidget* owner, const QString& code, const QString& name)
    : QDialog(owner) {
  setObjectName(QStringLiteral("FormHY_Dxjf"));
  setWindowTitle(QStringLiteral("兑现积分历程-") + name);
  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->setReadOnly(true);
  auto* main = new QVBoxLayout(this);
  main->addWidget(DBGridEh1);
  RunReported(this, [&] {
    // The fields exist only once the query is open, so the formats come after it.
    OpenRedemptionHistory(query, code);
    query.field(QStringLiteral("RQ")).displayFormat = QStringLiteral("yyyy/mm/dd");
    query.field(QStringLiteral("DXJF")).displayFormat = QStringLiteral("0.00");
  });
  DBGridEh1->setDataSet(&query);
  // By default a column has no footer; here the date column carries the word for the total and
  // DXJF its sum.
  auto col = [](const char* f, const QString& t, FooterValue footer = FooterValue::None,
                const QString& footerText = QString()) {
    GridColumn c;
    c.field = QString::fromLatin1(f);
    c.title = t;
    c.footer = footer;
    c.footerText = footerText;
    return c;
  };
  DBGridEh1->setColumns(
      {col("RQ", QStringLiteral("开单日期"), FooterValue::Text, QStringLiteral("合计")),
       col("ID", QStringLiteral("单据编号")),
       col("DXJF", QStringLiteral("兑现积分"), FooterValue::Sum),
       col("DXNR", QStringLiteral("兑现内容")), col("JBRMC", QStringLiteral("经办人")),
       col("BZ", QStringLiteral("备注"))});
  DBGridEh1->setFooterVisible(true);
  resize(680, 400);
}

}  // namespace jxc
