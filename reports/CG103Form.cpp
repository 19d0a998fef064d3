/*
 * Fills the lower query with the price analysis of the chosen goods for the dates in the two
 * pickers.
 */
#include "reports/CG103Form.h"

#include <QDateEdit>

#include "reports/GoodsRecords.h"

namespace jxc {

TFormCG103::TFormCG103(QWidget* parent)
    : TGoodsListReportForm(QStringLiteral("FormCG103"), QStringLiteral("商品进价分析表"), parent) {}

void TFormCG103::runGoods(const QString& goods) {
  RunPriceAnalysis(SQL_1, goods, DateTimePicker1->date(), DateTimePicker2->date());
}

}  // namespace jxc
