/*
 * Looks up goods and partners for a code box with the text passed as bound arguments: an untyped
 * text has to equal the code, while a typed one widens the search.
 */
#include "reports/ReportLookups.h"

#include "core/db/DataSet.h"
#include "reports/PartnerAccounts.h"

namespace jxc {

void FindGoodsRows(DataSet& query, const QString& text, bool typed) {
  QString sql = QStringLiteral("select * from BM_SP where BM=?");
  QVariantList args{text};
  if (typed) {
    const QString like = QLatin1Char('%') + text + QLatin1Char('%');
    // The arguments follow the placeholders in order, so typing ab binds ab, ab, %ab% and %ab%.
    sql += QStringLiteral(" or TM=? or JP like ? or MC like ?");
    args << text << like << like;
  }
  query.open(sql + QStringLiteral(" order by LB,BM"), args);
}

void FindPartnerRows(DataSet& query, const QString& text, bool typed, bool withPhones) {
  if (typed) {
    query.open(PartnerLookupSql(withPhones), SqlArgs(PartnerLookupArgs(text, withPhones)));
    return;
  }
  query.open(withPhones ? QStringLiteral("select * from BM_WLDW where BM=? and QY_FLAG='T'")
                        : QStringLiteral("select * from BM_WLDW where BM=?"),
             {text});
}

}  // namespace jxc
