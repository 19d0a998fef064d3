/*
 * Lists a partner's unsettled documents as lines and keeps three amounts in step: the XJS of the
 * lines, the header's ZJE and its TJE, which is the lines' total less ZJE. Taking a partner leads
 * to GetDJ; a changed XJS runs lineRule, a changed ZJE receivedRule and a changed TJE
 * writeOffRule, and the first and last end in receivedRule too. m_recalc is off while a rule or a
 * bulk edit writes, or these handlers would set each other off. m_listing lets lines be appended
 * during GetDJ alone.
 */
#include "stock/SettlementDocument.h"

#include "core/app/DataModuleUtils.h"
#include "core/app/DocNumbers.h"
#include "core/app/NumericFields.h"
#include "core/base/FlagGuard.h"
#include "core/base/Messages.h"
#include "core/text/MoneyRules.h"
#include "core/text/Rounding.h"

namespace jxc {

namespace {

const QString kTitle = QStringLiteral("提示：");

}  // namespace

DocumentKind SettlementKind(const SettlementSpec& spec) {
  DocumentKind k;
  k.kind = spec.kind;
  k.caption = spec.caption;
  k.partnerCaption = QStringLiteral("往来单位");
  k.partnerPicker = spec.partnerKind;
  k.partnerNotFoundText = QStringLiteral("无符合条件的往来单位！");
  // Typed text finds a partner of any state by its code or pinyin initials; the picker's
  // code is taken as it stands.
  k.partnerLookup = {QStringLiteral("BM"), QStringLiteral("JP")};
  k.partnerActiveOnly = false;
  k.defaultPartner = false;  // a new receipt has no partner and no line
  // Nothing settles a receipt: it un-audits whenever it is audited.
  k.settleable = false;
  // The audit lowers the balance by the lines' total; no stock moves.
  k.balanceField = spec.balanceField;
  k.balanceSign = -1;
  k.stockSign = 0;
  k.money = MoneyRule::ReceivedWithWriteOff;
  k.paidCaption = spec.amountCaption;
  k.paymentAmount = QStringLiteral("ZJE");
  k.dateTime = false;
  k.warehouse = false;
  k.listPrice = false;
  k.goodsLines = false;
  k.emptyLinesText.clear();
  k.printAmount = QStringLiteral("ZJE");
  return k;
}

// The base class is built first, so SettlementKind reads spec before it is moved into
// m_settlement.
SettlementDocument::SettlementDocument(SettlementSpec spec, Database& db, QObject* parent)
    : Document(SettlementKind(spec), db, parent), m_settlement(std::move(spec)) {}

SettlementDocument::~SettlementDocument() = default;

void SettlementDocument::configureFields() {
  if (lines.fieldIndex(QStringLiteral("DJRQ")) >= 0)
    lines.field(QStringLiteral("DJRQ")).displayFormat = QStringLiteral("yyyy/mm/dd");
}

// ---- Lines ----

bool SettlementDocument::canInsertLine() {
  // Lines come only from the listing of the open documents.
  return m_listing && !isAudited();
}

// With m_recalc off the code itself is deleting, as in GetDJ or dropLinesWithoutAmount, and is let
// through; a deletion by the user needs an editable document.
bool SettlementDocument::canDeleteLine() { return !m_recalc || editable(); }

void SettlementDocument::afterPartnerTaken() { GetDJ(header.asString(QStringLiteral("DWBM"))); }

void SettlementDocument::partnerNotFound() {
  partner.close();
  GetDJ(QString());
}

bool SettlementDocument::partnerFallback() {
  // The picker's code matched nothing: the partner and its lines are emptied.
  partnerNotFound();
  setHeader(QStringLiteral("DWBM"), QString());
  setHeader(QStringLiteral("DWMC"), QString());
  ShowYE();
  return false;
}

// Replaces the lines in two passes, each under its own flag: the old ones are removed with
// m_recalc off, so no rule runs, and the new ones are appended with m_listing on, which
// canInsertLine requires. The new lines have no XJS yet, hence the total of 0; ZJE and TJE keep
// their values.
void SettlementDocument::GetDJ(const QString& partnerCode) {
  if (!lines.isOpen()) return;
  m_linesTotal = 0;
  FlagGuard recalcGuard(m_recalc, false);
  {
    DataSet::DisableControls freeze(lines);
    while (!lines.isEmpty()) {
      lines.last();
      lines.deleteRecord();
    }
  }
  recalcGuard.restore();
  FlagGuard listingGuard(m_listing, true);
  {
    DataSet::DisableControls freeze(lines);
    for (const QString& kind : m_settlement.settles) {
      const QString src = CheckedTableName(kind + QStringLiteral("_ZB"));
      // Rows come by RQ and then ID within one kind, and the kinds follow one another in the order
      // of settles. autoAllocate fills the lines in this same order.
      const QueryResult r = m_db.query(
          QStringLiteral("select * from %1 where DWBM=? and SH='T' and %2 order by RQ,ID")
              .arg(src, m_db.dialect().notZeroAt(QStringLiteral("WJS"), kMoneyScale)),
          {partnerCode});
      auto col = [&](int row, const char* f) {
        const int c = r.columnIndex(QString::fromLatin1(f));
        return c < 0 ? QVariant() : r.rows[row][c];
      };
      for (int i = 0; i < r.rows.size(); ++i) {
        lines.append();
        lines.setValue(QStringLiteral("DJLX"), kind);
        lines.setValue(QStringLiteral("DJID"), col(i, "ID"));
        lines.setValue(QStringLiteral("DJRQ"), col(i, "RQ"));
        for (const char* f : {"ZY", "YJS", "EJS", "WJS", "JBRMC", "ZDR", "SHR", "BZ"})
          if (lines.fieldIndex(QString::fromLatin1(f)) >= 0)
            lines.setValue(QString::fromLatin1(f), col(i, f));
        lines.post();
      }
    }
    lines.first();
  }
  listingGuard.restore();
  emit totalsChanged();
}

void SettlementDocument::refreshLines() {
  if (!editable()) return;
  GetDJ(header.asString(QStringLiteral("DWBM")));
}

void SettlementDocument::deleteCurrentLine() {
  if (!editable() || !lines.isOpen() || lines.isEmpty()) return;
  lines.deleteRecord();
  if (m_recalc) lineRule();
}

// ---- Amounts ----

bool SettlementDocument::headerText(const QString& field, QString& text) {
  // setReceivedText stores the amount and runs the rule itself, so false is returned whether or
  // not the text was accepted.
  if (field == QLatin1String("ZJE")) {
    setReceivedText(text);
    return false;
  }
  return Document::headerText(field, text);
}

void SettlementDocument::lineChanged(const QString& field) {
  if (field == QLatin1String("XJS") && m_recalc) lineRule();
}

void SettlementDocument::headerChanged(const QString& field) {
  // The rules that set an amount themselves run the received-amount rule after it, with
  // the recalculation flag off.
  if (!m_recalc) return;
  if (field == QLatin1String("ZJE"))
    receivedRule();
  else if (field == QLatin1String("TJE"))
    writeOffRule();
}

bool SettlementDocument::setReceivedText(const QString& text) {
  if (!editable()) return false;
  // Off while the field is written, so headerChanged stays quiet and receivedRule runs once, after
  // the text has been accepted. Refused text returns before the rule and leaves the other amounts
  // as they were.
  FlagGuard recalcGuard(m_recalc, false);
  if (!SetDecimalText(header, QStringLiteral("ZJE"), text, m_settlement.amountCaption))
    return false;
  recalcGuard.restore();
  receivedRule();
  return true;
}

bool SettlementDocument::setLineAmountText(const QString& text) {
  if (!editable() || !lines.isOpen() || lines.isEmpty()) return false;
  return SetDecimalText(lines, QStringLiteral("XJS"), text);
}

double SettlementDocument::sumLines() const {
  if (!lines.isOpen()) return 0;
  const int f = lines.fieldIndex(QStringLiteral("XJS"));
  long double s = 0;
  for (int i = 0; i < lines.recordCount(); ++i) s += lines.valueAt(i, f).toDouble();
  return double(s);
}

void SettlementDocument::SumMX() {
  m_linesTotal = sumLines();
  emit totalsChanged();
}

// Makes the header follow the lines. With XJS of 100 and 50 the total is 150, ZJE becomes 150 and
// receivedRule sets TJE to 150 - 150 = 0. With a total of 0, TJE stays null as cleared here, since
// receivedRule then skips it.
void SettlementDocument::lineRule() {
  m_linesTotal = sumLines();
  if (editable()) {
    FlagGuard recalcGuard(m_recalc, false);
    setHeader(QStringLiteral("TJE"), QVariant());
    header.setValue(QStringLiteral("ZJE"), RoundMoney(m_linesTotal));
    receivedRule();
  }
  emit totalsChanged();
}

// Copies ZJE to the first payment row and puts the rest of the total into TJE: a total of 150 with
// 140 received gives 10. When the total is not above 0, TJE is left as it stands.
void SettlementDocument::receivedRule() {
  if (!editable()) return;
  const double zje = header.asDouble(QStringLiteral("ZJE"));
  if (payments.isOpen() && !payments.isEmpty()) {
    payments.first();
    payments.setValue(QStringLiteral("JSJE"), zje);
    payments.post();
  }
  if (CompareMoney(m_linesTotal, 0) > 0) {
    // lineRule arrives with the flag already off, while typed amounts arrive with it on; was holds
    // the value to put back.
    const bool was = m_recalc;
    FlagGuard recalcGuard(m_recalc, false, was);
    header.setValue(QStringLiteral("TJE"), RoundMoney(m_linesTotal - zje));
  }
  if (header.state() != DataSetState::Browse) header.post();
  emit totalsChanged();
}

// The reverse of receivedRule: with a total of 150, a TJE of 10 gives a ZJE of 140. receivedRule
// then works out the same 10 again and updates the payment row.
void SettlementDocument::writeOffRule() {
  if (!editable() || !m_recalc) return;
  {
    FlagGuard recalcGuard(m_recalc, false);
    header.setValue(QStringLiteral("ZJE"),
                    RoundMoney(m_linesTotal - header.asDouble(QStringLiteral("TJE"))));
  }
  receivedRule();
}

// Spreads ZJE over the lines from the top. With ZJE 250 and WJS of 100, 100 and 100 the XJS become
// 100, 100 and 50, and the loop stops. A ZJE of 500 fills all three, and lineRule then brings ZJE
// down to 300. A ZJE of 0 means that the lines are settled in full.
void SettlementDocument::autoAllocate() {
  if (!editable() || !lines.isOpen()) return;
  if (header.state() != DataSetState::Browse) header.post();
  if (lines.state() != DataSetState::Browse) lines.post();
  const double a = header.asDouble(QStringLiteral("ZJE"));
  // lineRule would otherwise run for each XJS written here; it runs once at the end.
  FlagGuard recalcGuard(m_recalc, false);
  {
    DataSet::DisableControls freeze(lines);
    if (!IsZeroMoney(a)) {
      double r = a;
      for (int i = 0; i < lines.recordCount(); ++i) {
        lines.setCurrentRow(i);
        const double wjs = lines.asDouble(QStringLiteral("WJS"));
        if (CompareMoney(wjs, r) > 0) {
          lines.setValue(QStringLiteral("XJS"), RoundMoney(r));
          lines.post();
          break;
        }
        // A negative WJS is taken whole and enlarges the rest: with 100 left, a line of -20 leaves
        // 120 for those below.
        lines.setValue(QStringLiteral("XJS"), wjs);
        lines.post();
        r = RoundMoney(r - wjs);
      }
    } else {
      for (int i = 0; i < lines.recordCount(); ++i) {
        lines.setCurrentRow(i);
        lines.setValue(QStringLiteral("XJS"), lines.asDouble(QStringLiteral("WJS")));
        lines.post();
      }
      header.setValue(QStringLiteral("ZJE"), RoundMoney(sumLines()));
    }
    lines.first();
  }
  recalcGuard.restore();
  lineRule();
}

// ---- Checks and save ----

bool SettlementDocument::CheckZB() {
  if (!Document::CheckZB()) return false;
  if (isAudited()) return true;
  const double zje = header.asDouble(QStringLiteral("ZJE"));
  // A zero ZJE passes when TJE is not zero, so a document may consist of a write-off alone.
  if (IsZeroMoney(zje) && IsZeroMoney(header.asDouble(QStringLiteral("TJE")))) {
    const QString text =
        QStringLiteral("还没有填写[%1]或[调减]呢！").arg(m_settlement.amountCaption);
    if (m_settlement.missingAmountIsWarning)
      ShowWarning(text, kTitle, m_owner);
    else
      ShowBox(m_owner, text, kTitle, MsgIcon::Information);
    emit focusRequested(SettleControl::Amount);
    return false;
  }
  m_linesTotal = sumLines();
  // An excess of 0.01 is tolerated: against a total of 100, 100.01 passes and 100.02 is refused.
  if (CompareMoney(zje - m_linesTotal, 0.01) > 0) {
    ShowWarning(QStringLiteral("[%1]不能大于[%2]！")
                    .arg(m_settlement.amountCaption, m_settlement.totalCaption),
                kTitle, m_owner);
    emit focusRequested(SettleControl::Amount);
    return false;
  }
  return true;
}

// Checks the lines and, on the way, prepares them for storing by giving them consecutive XH from 1
// and the document's number. An empty XJS is not compared. The first line found over its WJS stays
// current, so that the window can put the cursor there.
bool SettlementDocument::CheckMX() {
  if (!lines.isOpen()) return false;
  if (isAudited()) return true;
  if (lines.state() != DataSetState::Browse) lines.post();
  for (int i = 0; i < lines.recordCount(); ++i) {
    lines.setCurrentRow(i);
    if (!lines.isNull(QStringLiteral("XJS")) &&
        CompareMoney(lines.asDouble(QStringLiteral("WJS")), lines.asDouble(QStringLiteral("XJS"))) <
            0) {
      ShowWarning(QStringLiteral("当前行的[%1]大于[未结算金额]！").arg(m_settlement.lineCaption),
                  kTitle, m_owner);
      emit focusRequested(SettleControl::LineColumn);
      return false;
    }
    const bool wasRecalc = m_recalc;
    FlagGuard recalcGuard(m_recalc, false, wasRecalc);
    if (lines.isNull(QStringLiteral("XH")) || lines.asInteger(QStringLiteral("XH")) != i + 1)
      lines.setValue(QStringLiteral("XH"), i + 1);
    if (lines.asString(QStringLiteral("ID")) != docId())
      lines.setValue(QStringLiteral("ID"), docId());
    if (lines.state() != DataSetState::Browse) lines.post();
  }
  if (!lines.isEmpty()) lines.first();
  return true;
}

bool SettlementDocument::checkLinesForSave(bool silent) {
  if (!CheckMX()) return false;
  if (isAudited()) return true;
  SetDocSummary(docType(), header,
                m_settlement.summaryPrefix + header.asString(QStringLiteral("DWMC")));
  if (header.state() != DataSetState::Browse) header.post();
  // What is printed, exported or posted holds only the lines that settle something.
  if (silent) dropLinesWithoutAmount();
  return true;
}

void SettlementDocument::dropLinesWithoutAmount() {
  FlagGuard recalcGuard(m_recalc, false);
  DataSet::DisableControls freeze(lines);
  int i = 0;
  // The index moves on past a kept line only, because a deletion brings the next line to the same
  // index. XJS of 100, 0 and 50 leave two lines numbered 1 and 2.
  while (i < lines.recordCount()) {
    lines.setCurrentRow(i);
    if (IsZeroMoney(lines.asDouble(QStringLiteral("XJS")))) {
      lines.deleteRecord();
      continue;
    }
    if (lines.asInteger(QStringLiteral("XH")) != i + 1) {
      lines.setValue(QStringLiteral("XH"), i + 1);
      lines.post();
    }
    ++i;
  }
  if (!lines.isEmpty()) lines.first();
}

// ---- Posting ----

double SettlementDocument::balanceAmount(Database& db) {
  return StoredSettlementTotal(db, m_settlement, docId());
}

void SettlementDocument::postingSteps(Database& db, bool auditing) {
  SettleStoredLines(db, m_settlement, docId(), auditing, &m_failedDocument);
}

void SettlementDocument::afterPosting(bool auditing, bool ok) {
  SumMX();
  // After a failure the cursor goes to the line that postingSteps reported in m_failedDocument.
  // The number is then cleared so that a later posting does not find it.
  if (!ok && !m_failedDocument.isEmpty()) lines.locate(QStringLiteral("DJID"), m_failedDocument);
  m_failedDocument.clear();
  // The released amounts are open again: the lines are listed afresh, without amounts.
  if (ok && !auditing) GetDJ(header.asString(QStringLiteral("DWBM")));
}

}  // namespace jxc
