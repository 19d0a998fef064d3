/*
 * Posts a receipt or payment against the partner documents that its lines settle, and reverses
 * that posting on un-audit. PostSettlement hands RunPosting two callbacks: a guard that changes
 * the header's audit state, and steps that run SettleStoredLines and then move the partner's
 * balance by the sum it returns. SettleStoredLines passes the stored lines with an amount to
 * MoveDocument, which shifts EJS and WJS in opposite directions or throws. The catalogue of
 * document kinds decides which header table a line's stored kind may lead to, and the two
 * SettlementSpec builders hold what separates a receipt from a payment.
 */
#include "documents/SettlementPosting.h"

#include "core/app/Balances.h"
#include "core/app/DataModuleUtils.h"
#include "core/db/DbError.h"
#include "core/db/RelativeUpdate.h"
#include "core/text/MoneyRules.h"
#include "core/text/NumberText.h"
#include "core/text/Rounding.h"
#include "documents/DocumentStore.h"
#include "documents/StockPosting.h"

namespace jxc {

// The list is built once and lives until the program ends, which is why FindPartnerDocKind can
// hand out pointers into it.
const QList<PartnerDocKind>& PartnerDocKinds() {
  static const QList<PartnerDocKind> kinds{
      {QStringLiteral("XSD"), QStringLiteral("销售出库单"), QStringLiteral("YINSYE"),
       QStringLiteral("SKD")},
      {QStringLiteral("THD"), QStringLiteral("采购退货单"), QStringLiteral("YINSYE"),
       QStringLiteral("SKD")},
      {QStringLiteral("RKD"), QStringLiteral("采购入库单"), QStringLiteral("YINFYE"),
       QStringLiteral("FKD")},
      {QStringLiteral("XTD"), QStringLiteral("销售退货单"), QStringLiteral("YINFYE"),
       QStringLiteral("FKD")},
  };
  return kinds;
}

// Ignores outer blanks and letter case. Null for a kind outside the catalogue, opening-balance
// kinds included, so callers must test the result.
const PartnerDocKind* FindPartnerDocKind(const QString& kind) {
  for (const PartnerDocKind& k : PartnerDocKinds())
    if (k.kind.compare(kind.trimmed(), Qt::CaseInsensitive) == 0) return &k;
  return nullptr;
}

SettlementSpec SettlementSpec::Receipt() {
  SettlementSpec s;
  s.kind = QStringLiteral("SKD");
  s.caption = QStringLiteral("收款单");
  s.partnerKind = QStringLiteral("KH");
  s.settles = {QStringLiteral("XSD"), QStringLiteral("THD")};
  s.balanceField = QStringLiteral("YINSYE");
  s.openingKinds = {QStringLiteral("应收账款"), QStringLiteral("预付账款")};
  s.amountCaption = QStringLiteral("实收金额");
  s.totalCaption = QStringLiteral("收款合计");
  s.lineCaption = QStringLiteral("本次收款");
  s.summaryPrefix = QStringLiteral("收款：");
  s.missingAmountIsWarning = false;
  return s;
}

SettlementSpec SettlementSpec::Payment() {
  SettlementSpec s;
  s.kind = QStringLiteral("FKD");
  s.caption = QStringLiteral("付款单");
  s.partnerKind = QStringLiteral("GHS");
  s.settles = {QStringLiteral("RKD"), QStringLiteral("XTD")};
  s.balanceField = QStringLiteral("YINFYE");
  s.openingKinds = {QStringLiteral("应付账款"), QStringLiteral("预收账款")};
  s.amountCaption = QStringLiteral("实付金额");
  s.totalCaption = QStringLiteral("付款合计");
  s.lineCaption = QStringLiteral("本次付款");
  s.summaryPrefix = QStringLiteral("付款：");
  s.missingAmountIsWarning = true;
  return s;
}

// Opening-balance kinds match on a part of the text, so "QCWLD_MX" passes; the kinds of the spec
// must match as a whole after trimming.
bool IsSettleableKind(const SettlementSpec& spec, const QString& djlx) {
  const QString k = djlx.trimmed();
  if (k.contains(QLatin1String("QCWLD"), Qt::CaseInsensitive)) return true;
  for (const QString& s : spec.settles)
    if (s.compare(k, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// ---- The posting ----

namespace {

// One stored line, its texts trimmed. The amount keeps its sign, because a negative one settles an
// overpaid document.
struct StoredLine {
  QString djlx;
  QString djid;
  double xjs = 0;
};

// Wraps a business reason as a DbError, so a refused line leaves the posting the same way as a
// database failure.
DbError Refusal(const QString& text) { return DbError(DbErrorKind::Other, text); }

// Moves one settled document by Amount (audit: EJS up, WJS down; un-audit the reverse).
void MoveDocument(Database& db, const SettlementSpec& spec, const StoredLine& l, bool auditing,
                  const QString& partnerCode, const QString& verb) {
  const double x = l.xjs;
  // Opening balances are handled first because the catalogue does not know them: further down they
  // would be refused as an unknown kind.
  if (l.djlx.contains(QLatin1String("QCWLD"), Qt::CaseInsensitive)) {
    // The newest opening-balance line of the partner with one of the kinds settled.
    const QueryResult r = db.query(
        QStringLiteral("select ID,WJS from QCWLD_MX where DJID=? and DWBM=? and (KXLX=? or "
                       "KXLX=?) order by ID desc"),
        {l.djid, partnerCode, spec.openingKinds.value(0), spec.openingKinds.value(1)});
    if (r.rows.isEmpty())
      throw Refusal(QStringLiteral("期初往来单[%1]已不存在，不能%2！").arg(l.djid, verb));
    // The update goes by this row's ID, so other lines of the same opening document keep their
    // amounts.
    const QVariant rowId = r.rows[0][0];
    const double wjs = r.rows[0][1].toDouble();
    // Tested for a positive amount on audit: with 50 open, 60 is refused and 50 passes.
    if (auditing && CompareMoney(wjs, x) < 0 && x > 0)
      throw Refusal(QStringLiteral("期初往来单[%1]的未结算金额(%2)小于本次结算金额(%3)，不能%4！")
                        .arg(l.djid, ShortestDecimalText(wjs), ShortestDecimalText(x), verb));
    // An amount of 30 moves EJS by +30 and WJS by -30 on audit and the reverse on un-audit, so EJS
    // + WJS stays the same.
    const double s = auditing ? x : -x;
    MoveColumns(db, QStringLiteral("QCWLD_MX"),
                {{QStringLiteral("EJS"), s}, {QStringLiteral("WJS"), -s}}, QStringLiteral("ID=?"),
                {rowId});
    return;
  }
  const PartnerDocKind* kind = FindPartnerDocKind(l.djlx);
  // The table name comes from stored data: only the kinds this document settles, and only
  // as the catalogue knows them.
  if (!kind || !IsSettleableKind(spec, l.djlx))
    throw Refusal(QStringLiteral("结算明细中的单据类型[%1]不是%2能结算的单据，不能%3！")
                      .arg(l.djlx, spec.caption, verb));
  // Built from the catalogue's spelling, not from the line's: a stored "xsd" still gives XSD_ZB.
  const QString table = CheckedTableName(kind->kind + QStringLiteral("_ZB"));
  int n = 0;
  if (auditing) {
    // Never beyond what is still open now: a positive amount needs WJS >= amount, a
    // negative one (a document that was overpaid at entry) WJS <= amount.
    const SqlDialect& d = db.dialect();
    // Compared at the cent: WJS - amount is zero, or above zero (below for a negative one).
    const QString atLeast = QStringLiteral("(%1 or %2)")
                                .arg(d.isZeroAt(QStringLiteral("WJS-?"), kMoneyScale),
                                     x >= 0 ? d.aboveZeroAt(QStringLiteral("WJS-?"), kMoneyScale)
                                            : d.belowZeroAt(QStringLiteral("WJS-?"), kMoneyScale));
    // The test sits in the update itself, so check and move cannot be separated by another window.
    // The amount is bound twice, once for each half of the test. With WJS 100, an amount of 30
    // leaves 70 and passes; with WJS -20, an amount of -30 gives +10, which is not below zero, and
    // no row moves.
    n = MoveColumns(db, table, {{QStringLiteral("EJS"), x}, {QStringLiteral("WJS"), -x}},
                    QStringLiteral("ID=? and SH='T' and ") + atLeast, {l.djid, x, x});
  } else {
    // Giving an amount back needs no test of the open amount, just a document that is still there
    // and audited.
    n = MoveColumns(db, table, {{QStringLiteral("EJS"), -x}, {QStringLiteral("WJS"), x}},
                    QStringLiteral("ID=? and SH='T'"), {l.djid});
  }
  // Any other count means the condition failed. The read below changes nothing; it finds out which
  // reason to report: deleted, un-audited or too little open.
  if (n == 1) return;
  const QueryResult r =
      db.query(QStringLiteral("select SH,WJS from %1 where ID=?").arg(table), {l.djid});
  const QString doc = kind->name + QStringLiteral("[") + l.djid + QStringLiteral("]");
  if (r.rows.isEmpty()) throw Refusal(doc + QStringLiteral("已被删除，不能%1！").arg(verb));
  if (r.rows[0][0].toString() != QLatin1String("T"))
    throw Refusal(doc + QStringLiteral("已取消审核，不能%1！").arg(verb));
  throw Refusal(
      doc + QStringLiteral("的未结算金额(%1)小于本次结算金额(%2)，不能%3！")
                .arg(ShortestDecimalText(r.rows[0][1].toDouble()), ShortestDecimalText(x), verb));
}

}  // namespace

double SettleStoredLines(Database& db, const SettlementSpec& spec, const QString& id, bool auditing,
                         QString* current) {
  const QString verb = auditing ? QStringLiteral("审核通过") : QStringLiteral("取消审核");
  const QString headerTable = CheckedTableName(spec.kind + QStringLiteral("_ZB"));
  const QString linesTable = CheckedTableName(spec.kind + QStringLiteral("_MX"));
  // MoveDocument needs the partner to find opening-balance lines, which are looked up by document
  // and partner together.
  const QString partnerCode =
      db.scalar(QStringLiteral("select DWBM from %1 where ID=?").arg(headerTable), {id}).toString();
  const QueryResult r = db.query(
      QStringLiteral("select DJLX,DJID,XJS,XH from %1 where ID=? order by XH").arg(linesTable),
      {id});
  long double total = 0;
  for (auto it = r.rows.crbegin(); it != r.rows.crend(); ++it) {
    StoredLine l{(*it)[0].toString().trimmed(), (*it)[1].toString().trimmed(), (*it)[2].toDouble()};
    // A line without an amount is skipped before its document is looked at, so a deleted document
    // there does not stop the posting.
    if (IsZeroMoney(l.xjs)) continue;
    // Set before the move, so that after a throw it names the document that refused.
    if (current) *current = l.djid;
    MoveDocument(db, spec, l, auditing, partnerCode, verb);
    // The receipt's own line then shows the document as this posting leaves it: settled
    // so far with this amount, open without it (and back on un-audit).
    const double moved = auditing ? l.xjs : -l.xjs;
    MoveColumns(db, linesTable, {{QStringLiteral("EJS"), moved}, {QStringLiteral("WJS"), -moved}},
                QStringLiteral("ID=? and XH=?"), {id, (*it)[3]});
    // Adds the amount as stored, not the signed move: the sum is the same for audit and un-audit,
    // and the caller picks the direction.
    total += l.xjs;
  }
  // All lines went through, so an error in a later step must not be blamed on the last document
  // moved.
  if (current) current->clear();
  // Rounding to four decimals drops binary residue, as when 0.1 and 0.2 add up to slightly more
  // than 0.3.
  return RoundTo(4, double(total));
}

// Reads without moving anything. A document without lines gives 0.
double StoredSettlementTotal(Database& db, const SettlementSpec& spec, const QString& id) {
  const QString linesTable = CheckedTableName(spec.kind + QStringLiteral("_MX"));
  const QueryResult r =
      db.query(QStringLiteral("select XJS from %1 where ID=? order by XH").arg(linesTable), {id});
  long double total = 0;
  for (const QVariantList& row : r.rows) total += row[0].toDouble();
  return RoundTo(4, double(total));
}

SettlementPostResult PostSettlement(Database& db, const SettlementSpec& spec, const QString& id,
                                    int mode, const QString& operatorName, bool showMessages,
                                    QWidget* owner) {
  // Any mode other than 1 is taken as un-audit.
  const bool auditing = mode == 1;
  const DocumentStore store(db, DocumentTables::ForKind(spec.kind, true, false));
  const QString headerTable = store.tables().header;
  SettlementPostResult out;
  // The callbacks fill this and the result by reference, so both are declared ahead of the frame
  // and outlive the run.
  QString current;
  PostingFrame f;
  f.verb = auditing ? QStringLiteral("审核通过") : QStringLiteral("取消审核");
  f.sign = auditing ? 1 : -1;
  // First the state change, guarded by the stored state: a second window posts nothing.
  f.guard = [&](Database& d) {
    if (auditing)
      store.markAudited(d, id, operatorName);
    else
      store.markUnaudited(d, id, operatorName);
  };
  f.steps = [&](Database& d) {
    out.posted = SettleStoredLines(d, spec, id, auditing, &current);
    // The balance moves by what was posted, on its stored value.
    const QString partnerCode =
        d.scalar(QStringLiteral("select DWBM from %1 where ID=?").arg(headerTable), {id})
            .toString();
    // Without a partner on the header there is no balance to move, and the lines still post. The
    // sum has the same sign both ways, so the flag alone turns the direction.
    if (!partnerCode.isEmpty())
      AddToField(d, partnerCode, spec.balanceField, !auditing, out.posted);
  };
  const PostingResult r = RunPosting(db, f, showMessages, owner);
  out.ok = r.ok;
  out.error = r.error;
  // The steps may have stored a sum before the failure; it was rolled back, so 0 is reported. The
  // document name stays empty when the failure came from outside the lines.
  if (!r.ok) {
    out.failedDocument = current;
    out.posted = 0;
  }
  return out;
}

}  // namespace jxc
