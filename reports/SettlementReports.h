#pragma once
// The money received and paid with audited documents, as their payment lines (the _JS
// tables, JSJE) record it: the summary by a grouping (date, month, handler, creator,
// auditor), the detail by payment method, and the analysis with one row per document.
// Money comes in with sales-out documents, purchase returns and receipts, and goes out
// with purchase receipts, sales returns and payments; the runs read the six kinds in that
// order. Box values reach SQL as bound parameters.
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>

#include "core/db/DataSet.h"

namespace jxc {

class Database;
class SqlDialect;

// One kind with payment lines.
struct PaymentLineKind {
  QString kind;    // "XSD": tables XSD_ZB and XSD_JS
  QString name;    // "销售出库单"
  int sort;        // its place in the analysis
  bool received;   // 收款 (else 付款)
  QString column;  // the summary's and the detail's column: "SK_XSD"
  bool dateOnly;   // sales documents carry a time of day the analysis leaves out
};
// XSD, THD, SKD (received), RKD, XTD, FKD (paid).
const QList<PaymentLineKind>& PaymentLineKinds();

// The boxes of the detail and the analysis; "%" is 全部. Creator and auditor are the
// names shown (documents store names there), the others codes.
struct PaymentFilters {
  QString handler = QStringLiteral("%");
  QString creator = QStringLiteral("%");
  QString auditor = QStringLiteral("%");
  QString method = QStringLiteral("%");  // the analysis only
};

// "where Z.ID=J.ID and Z.RQ between :rq1 and :rq2 and Z.SH='T'" and a bound condition per
// box not on "%"; Args receives rq1, rq2 and the box values.
QString PaymentCondition(const PaymentFilters& filters, const QString& fromText,
                         const QString& toText, QVariantMap& args);

// The summary's groupings, text and "code expression,name expression", in the box's
// order: 日期, 年月, 经办人, 制单人, 审核人.
QList<QPair<QString, QString>> PaymentGroupings(const SqlDialect& dialect);
// The expressions of the detail: the payment method of the lines.
inline const QString kPaymentMethodGroup = QStringLiteral("J.BM,J.MC");

// The result of the summary (Detail false: BM hidden, MC titled GroupTitle) or of the
// detail (结算方式|编码, 结算方式|名称), indexed on BM.
void CreatePaymentSummaryResult(DataSet& result, bool detail, const QString& groupTitle);
// "select " + GroupFields + ",sum(J.JSJE) from XSD_ZB Z,XSD_JS J " + condition + " group
// by " + GroupFields.
QString PaymentSummarySql(const PaymentLineKind& kind, const QString& groupFields,
                          const QString& condition);
// Runs the six kinds into Result (emptied first): one row per group with each kind in its
// column, SK_HJ, FK_HJ and SFKJE, zeros empty, then the total row "合  计" without a code.
// A database error leaves Result empty with the reason in Error; false.
bool RunPaymentSummary(Database& db, DataSet& result, const QString& groupFields,
                       const PaymentFilters& filters, const QString& fromText,
                       const QString& toText, QString* error);

// The analysis's kind box: 全部 and the six names.
QStringList PaymentAnalysisKindItems();
// The analysis's result, indexed on RQ;SORT;ID.
void CreatePaymentAnalysisResult(DataSet& result);
QString PaymentAnalysisSql(const PaymentLineKind& kind, const QString& condition);
// One row per document of the chosen kind (全部: all six) whose payment lines do not sum
// to zero, received amounts in ZJ and paid ones in JS, then the total row "合 计" (SORT 99)
// dated Today. A database error leaves Result empty; false.
bool RunPaymentAnalysis(Database& db, DataSet& result, const QString& kindName,
                        const PaymentFilters& filters, const QString& fromText,
                        const QString& toText, const QDate& today, QString* error);

// The date of a stored date-time at midnight (the value itself when it is no date).
QVariant DatePartOf(const QVariant& value);

// An enabled-rows list (BM, MC) with the row "%" "全部" added in memory only, by BM.
void OpenChoiceList(Database& db, DataSet& list, const QString& sql);

}  // namespace jxc
