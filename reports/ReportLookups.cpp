#include "reports/ReportLookups.h"

#include "core/db/DataSet.h"

namespace jxc {

void FindGoodsRows(DataSet& query, const QString& text, bool typed) {
  QString sql = QStringLiteral("select * from BM_SP where BM=?");
  QVariantList args{text};
  if (typed) {
    const QString like = QLatin1Char('%') + text + QLatin1Char('%');
    sql += QStringLiteral(" or TM=? or JP like ? or MC like ?");
    args << text << like << like;
  }
  query.open(sql + QStringLiteral(" order by LB,BM"), args);
}

void FindPartnerRows(DataSet& query, const QString& text, bool typed, bool withPhones,
                     bool inUseOnly) {
  QString sql = QStringLiteral("select * from BM_WLDW where (BM=?");
  QVariantList args{text};
  if (typed) {
    const QString like = QLatin1Char('%') + text + QLatin1Char('%');
    sql += QStringLiteral(" or JP like ?");
    args << like;
    if (withPhones) {
      sql += QStringLiteral(" or DH like ? or SJ like ?");
      args << like << like;
    }
  }
  sql += QLatin1Char(')');
  if (inUseOnly) sql += QStringLiteral(" and QY_FLAG='T'");
  query.open(sql, args);
}

}  // namespace jxc
