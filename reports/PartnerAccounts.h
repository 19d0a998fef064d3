#pragma once
// What partners owe and are owed, from the settlement fields of the audited partner
// documents and the partners' stored balances: the receivable and payable ledger of one
// partner with running balances, the balance list page by page with its totals, a
// partner's open documents of one side, and every unsettled document up to a cut-off.
// Values from the boxes reach SQL as bound parameters.
#include <QDate>
#include <QList>
#include <QString>

#include "core/db/DataSet.h"
#include "master/GoodsPicker.h"
#include "master/PickerParts.h"
#include "master/SqlCondition.h"

namespace jxc {

class Database;

// ---- ledger ----
// One source of the ledger: a query over a header table and the columns it fills.
struct LedgerSource {
  QString kind;   // "RKD": table RKD_ZB
  QString name;   // "采购入库单"
  int sort;       // 2..7: the place among rows of one date
  bool payable;   // YF_ columns (else YS_)
  bool document;  // a partner document (YJS raises, XJS lowers, WJS its unsettled amount);
                  // else a receipt or payment lowering by ZJE + TJE
  bool dateOnly;  // sales documents: the date part of RQ
};
// RKD, THD, XSD, XTD, SKD, FKD.
const QList<LedgerSource>& LedgerSources();
// The query of a source: "select RQ,ID,ZY,YJS,XJS,WJS from RKD_ZB" (receipts and
// payments: "select RQ,ID,ZY,ZJE,TJE from SKD_ZB") + " where RQ between :rq1 and :rq2 and
// SH='T'" + (" and DWBM=:dwbm" for a partner).
QString LedgerSql(const LedgerSource& source, bool withPartner);

void CreatePartnerLedgerResult(DataSet& result);

struct PartnerLedgerRun {
  QString partner;  // empty: every partner together
  QDate from, to;
  QDate today;  // the date of the two closing rows
  // Filled by the run.
  QString DateFromText, DateToText;
  double netBalance = 0;  // closing receivable minus closing payable balance
};
// Every audited document up to the end date: rows before the start folded into the
// opening row "期初发生额及余额" (SORT 0), the listed rows with their running balances,
// "本期发生额" (88) and "累计发生额及余额" (99). A receipt or payment lowers its side by
// the amount received or paid and its write-off together, as its posting lowers the
// stored balance, so the closing balance is the stored one. A database error leaves the
// result empty; false.
bool RunPartnerLedger(Database& db, DataSet& result, PartnerLedgerRun& run, QString* error);

// The typed partner lookup: "select * from BM_WLDW where BM=? or JP like ?" (WithPhones:
// also DH and SJ, enabled partners only); the values to bind.
QString PartnerLookupSql(bool withPhones);
QVariantList PartnerLookupArgs(const QString& text, bool withPhones);

// ---- balance list ----
struct BalanceListFilter {
  int unitType = 0;  // 0 全部, 1 供货商, 2 VIP会员, 3 普通客户
  int debtType = 0;  // 0 全部, 1 我欠对方, 2 对方欠我, 3 互不欠款
  QString filterItem = QStringLiteral("全部");
  QString filterText;
  bool seeSuppliers = true;  // SEE_GHS
  bool seeMembers = true;    // HY_SEE
};
// The condition over BM_WLDW; partners of a type the user may not see are always out.
SqlCondition BalanceListCondition(const BalanceListFilter& filter);

class PartnerBalanceList {
 public:
  explicit PartnerBalanceList(Database* db);
  DataSet SQL_ZB;
  PageState pages;
  BalanceListFilter filter;
  double totalYS = 0, totalYF = 0;  // the footers
  // Reads page Pages.page; the totals over every matching partner (AllMatching) or over
  // the rows of the page. Throws DbError.
  void run(bool allMatching);

 private:
  Database* m_db;
  CountKeeper m_counts;
  int m_shown = 0;
  bool m_sumsValid = false;
  double m_allYS = 0, m_allYF = 0;
};

// ---- open and unsettled documents ----
// The rows of the open-document lists (WithSummary: also ZY and DWMC, the unsettled
// list), indexed on RQ;SORT;ID.
void CreatePartnerDocumentsResult(DataSet& result, bool withSummary);
// The two kinds of a side in their order: receivables XSD, THD; payables RKD, XTD.
QStringList PartnerSideKinds(bool receivables);
// A partner's audited documents of the side with WJS not zero at the cent, then the total row "合
// 计" with the sum of WJS. A database error leaves the result empty; false.
bool FillOpenDocuments(Database& db, DataSet& result, bool receivables, const QString& partner,
                       QString* error);
// Every audited document of the side with WJS not zero at the cent from 1899-01-01 to the end of
// the cut-off day (the dates bound as date-times), for one partner or all, then the total row.
bool FillUnsettledDocuments(Database& db, DataSet& result, bool receivables, const QString& partner,
                            const QDate& cutOff, QString* error);

}  // namespace jxc
