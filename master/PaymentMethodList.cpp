/*
 * Sets up the editable list over BM_JSFS: new rows start with LX 0 and QY_FLAG "T", and a row is
 * accepted only when BM and LX are both filled.
 */
#include "master/PaymentMethodList.h"

#include "master/MasterLists.h"

namespace jxc {

PaymentMethodList::PaymentMethodList(QWidget* owner)
    : CodeTableList(QStringLiteral("BM_JSFS"), QStringLiteral("select * from BM_JSFS order by BM"),
                    QStringLiteral("BM"), owner, [](DataSet& d) {
                      d.setValue(QStringLiteral("LX"), 0);
                      d.setValue(QStringLiteral("QY_FLAG"), QStringLiteral("T"));
                    }) {}

QString PaymentMethodList::rowMessage(const DataSet& d) const {
  if (d.asString(QStringLiteral("BM")).isEmpty())
    return MissingFieldMessage(QStringLiteral("编码"));
  // Tests for null rather than 0, because 0 is the start value of new rows and counts as filled;
  // only a cleared LX is reported.
  if (d.isNull(QStringLiteral("LX"))) return MissingFieldMessage(QStringLiteral("结算方式类型"));
  return QString();
}

}  // namespace jxc
