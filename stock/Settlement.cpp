/*
 * Keeps one settlement document in memory: a header, the partner's open documents as lines, and
 * one payment row. Taking a partner lists its audited documents that still have an unsettled WJS;
 * the user or autoAllocate then puts amounts into XJS. The line total, the received amount ZJE and
 * the write-off TJE are kept in step by lineRule, receivedRule and writeOffRule. Two shared flags
 * steer this: m_recalc switches the rules off during bulk changes, and m_listing opens the lines
 * for inserting. Save checks and stores the document, and Pass posts or releases it and then reads
 * it back.
 */
#include "stock/Settlement.h"

#include "core/app/Balances.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/DocNumbers.h"
#include "core/app/NumericFields.h"
#include "core/app/Pickers.h"
#include "core/app/Rights.h"
#include "core/base/FlagGuard.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/DbError.h"
#include "core/db/RelativeUpdate.h"
#include "core/text/MoneyRules.h"
#include "core/text/NumberText.h"
#include "core/text/Rounding.h"

namespace jxc {

namespace {

const QString kTitle = QStringLiteral("提示：");

}  // namespace

// ---- The document ----

SettlementDocument::SettlementDocument(SettlementSpec spec, Database& db, QObject* parent)
    : QObject(parent),
      header(&db),
      lines(&db),
      payments(&db),
      partner(&db),
      employees(&db),
      payMethods(&db),
      m_spec(std::move(spec)),
      m_db(db) {
  m_store =
      std::make_unique<DocumentStore>(m_db, DocumentTables::ForKind(m_spec.kind, true, false));
  lines.setOnNewRecord([this](DataSet& ds) {
    ds.setValue(QStringLiteral("XH"), ds.recordCount());
    if (!m_docId.isEmpty()) ds.setValue(QStringLiteral("ID"), m_docId);
  });
  // Lines come only from the listing of the open documents.
  lines.setBeforeInsert([this](DataSet&) { return m_listing && !isAudited(); });
  // With m_recalc off, as in GetDJ and the silent save, rows may go without further question;
  // otherwise the document must be editable.
  lines.setBeforeDelete([this](DataSet&) { return !m_recalc || editable(); });
}

SettlementDocument::~SettlementDocument() = default;

// Runs once per object, from load() or newDocument(), so the write-off right JETJ and the two
// lists are read once and not again for later documents.
void SettlementDocument::initialize() {
  if (m_initialized) return;
  m_initialized = true;
  m_writeOffEditable = !CheckOtherRight(nullptr, QStringLiteral("JETJ"));
  m_docDate = Pub_Today;
  employees.open(QStringLiteral("select BM,MC from BM_YG where QY_FLAG='T' order by BM"));
  OpenEmployees(employees);
  payMethods.open(
      QStringLiteral("select * from BM_JSFS where QY_FLAG='T' and LX in (0,1,9) order by BM"));
}

// The handlers stay on the datasets when another document is opened, so m_wired keeps them from
// being attached twice. A change of XJS runs lineRule only while m_recalc is on.
void SettlementDocument::wireDatasets() {
  if (m_wired) return;
  m_wired = true;
  HookNumericSetText(lines, DecimalTextHandler());
  lines.setOnChange(QStringLiteral("XJS"), [this](DataSet&, const QString&) {
    if (m_recalc) lineRule();
  });
  HookNumericSetText(header, DecimalTextHandler());
}

// A closed document counts as not audited, so a false result does not mean that one is open.
bool SettlementDocument::isAudited() const {
  return isOpen() && header.asString(QStringLiteral("SH")) == QLatin1String("T");
}

bool SettlementDocument::hasPendingChanges() const {
  if (!isOpen() || isAudited()) return false;
  return HasPendingChanges(header) || HasPendingChanges(lines);
}

void SettlementDocument::setHeader(const QString& field, const QVariant& v) {
  if (header.fieldIndex(field) < 0) return;
  const QVariant old = header.value(field);
  // Nullness is compared too, so that a change between null and a value that compares equal to it
  // is still written.
  if (old == v && old.isNull() == v.isNull()) return;
  header.setValue(field, v);
}

// The signals come last, so that listeners read the emptied state and not the old document's total
// or balances.
void SettlementDocument::close() {
  header.close();
  lines.close();
  payments.close();
  partner.close();
  m_docId.clear();
  m_isNew = false;
  m_linesTotal = 0;
  m_yinsyeText.clear();
  m_yinfyeText.clear();
  emit balancesChanged();
  emit totalsChanged();
  emit stateChanged();
}

void SettlementDocument::openDocument(const QString& id) {
  header.open(QStringLiteral("select * from %1 where ID=:ID").arg(table("_ZB")),
              QVariantMap{{QStringLiteral("ID"), id}});
}

void SettlementDocument::openLines(const QString& id) {
  lines.open(QStringLiteral("select * from %1 where ID=:ID order by XH").arg(table("_MX")),
             QVariantMap{{QStringLiteral("ID"), id}});
  payments.open(QStringLiteral("select * from %1 where ID=:ID order by XH").arg(table("_JS")),
                QVariantMap{{QStringLiteral("ID"), id}});
  if (lines.fieldIndex(QStringLiteral("DJRQ")) >= 0)
    lines.field(QStringLiteral("DJRQ")).displayFormat = QStringLiteral("yyyy/mm/dd");
}

// The open document is closed before anything is checked, so a blank number or a refused right
// leaves nothing open. A stored document by another ZDR also needs SEE_ALL_DJ; a number not yet
// stored starts a new document and needs Add. The right checks return true when the right is
// refused.
bool SettlementDocument::load(const QString& rawId) {
  initialize();
  close();
  const QString id = rawId.trimmed();
  if (id.isEmpty()) return false;
  if (CheckDocRight(docType(), QStringLiteral("See"))) return false;
  openDocument(id);
  if (!header.isEmpty()) {
    if (header.asString(QStringLiteral("ZDR")) != Pub_CZYMC &&
        CheckOtherRight(m_owner, QStringLiteral("SEE_ALL_DJ"))) {
      header.close();
      return false;
    }
  } else if (CheckDocRight(docType(), QStringLiteral("Add"))) {
    header.close();
    return false;
  }
  // The number must be set before rows are made: the new-record handler and the payment row both
  // take their ID from it.
  m_docId = id;
  openLines(id);
  wireDatasets();
  if (header.isEmpty()) {
    m_isNew = true;
    m_docDate = Pub_Today;
    header.append();
    header.setValue(QStringLiteral("ID"), id);
    header.setValue(QStringLiteral("ZDR"), Pub_CZYMC);
    header.setValue(QStringLiteral("SH"), QStringLiteral("F"));
    header.setValue(QStringLiteral("ZY"), QString());
    header.setValue(QStringLiteral("BZ"), QString());
    // ZJE is set before the payment method, because setPaymentMethod copies it into the payment
    // row's JSJE.
    header.setValue(QStringLiteral("ZJE"), 0.0);
    header.setValue(QStringLiteral("TJE"), 0.0);
    // The default method creates the payment line at once (amount 0 until typed).
    setPaymentMethod(Pub_JSFS);
    if (header.state() != DataSetState::Browse) header.post();
  } else {
    m_isNew = false;
    m_docDate = header.asDateTime(QStringLiteral("RQ")).date();
    if (!m_docDate.isValid()) m_docDate = Pub_Today;
    partner.open(QStringLiteral("select * from BM_WLDW where BM=?"),
                 {header.asString(QStringLiteral("DWBM"))});
    GetJE();
    // The stored received amount and write-off stay as saved (ZJE + TJE = the lines' total
    // for every receipt saved here); only the total is computed.
    m_linesTotal = sumLines();
    lines.first();
  }
  emit totalsChanged();
  emit stateChanged();
  return true;
}

QString SettlementDocument::newDocument() {
  initialize();
  // With no number drawn, load() is not called and the document open so far stays open.
  const QString id = NewDocNumber(docType());
  if (!id.isEmpty()) load(id);
  return id;
}

// ---- Partner ----

void SettlementDocument::setPartnerText(const QString& raw) {
  if (!editable()) return;
  const QString text = raw.trimmed();
  // Typed text reaches the statement only bound.
  partner.open(QStringLiteral("select * from BM_WLDW where BM=? or JP like ?"),
               {text, QStringLiteral("%") + text + QStringLiteral("%")});
  if (text.isEmpty() || partner.isEmpty()) {
    partner.close();
    GetDJ(QString());
    ShowWarning(QStringLiteral("无符合条件的往来单位！"), kTitle, m_owner);
    emit focusRequested(SettleControl::Partner);
    setHeader(QStringLiteral("DWBM"), QString());
    setHeader(QStringLiteral("DWMC"), QString());
    GetJE();
    return;
  }
  if (partner.recordCount() > 1) {
    if (ChoosePartnerRow(partner) == RowChoice::Cancelled)
      emit focusRequested(SettleControl::Partner);
    if (partner.isEmpty()) return;
  }
  partnerTaken();
}

// Takes an exact code and clears the partner without a warning when it is unknown, unlike
// setPartnerText.
void SettlementDocument::takePartner(const QString& code) {
  if (!editable()) return;
  partner.open(QStringLiteral("select * from BM_WLDW where BM=?"), {code});
  if (partner.isEmpty()) {
    partner.close();
    GetDJ(QString());
    setHeader(QStringLiteral("DWBM"), QString());
    setHeader(QStringLiteral("DWMC"), QString());
    GetJE();
    return;
  }
  partnerTaken();
}

// DWBM goes into the header first because GetDJ is then called with the value read from there. The
// handler is the partner's LLR, or Pub_CZYBM when that is empty.
void SettlementDocument::partnerTaken() {
  setHeader(QStringLiteral("DWBM"), partner.value(QStringLiteral("BM")));
  setHeader(QStringLiteral("DWMC"), partner.value(QStringLiteral("MC")));
  QString handler = partner.asString(QStringLiteral("LLR"));
  if (handler.isEmpty()) handler = Pub_CZYBM;
  setHandler(handler);
  GetJE();
  GetDJ(header.asString(QStringLiteral("DWBM")));
}

void SettlementDocument::choosePartner() {
  if (!editable()) return;
  QString code, name;
  if (ChoosePartner(code, name, m_spec.partnerKind)) takePartner(code);
}

// Without a partner row both texts stay empty; the signal is sent in either case, so old balances
// vanish from the display.
void SettlementDocument::GetJE() {
  m_yinsyeText.clear();
  m_yinfyeText.clear();
  if (partner.isOpen() && !partner.isEmpty()) {
    m_yinsyeText = BalanceText(partner, QStringLiteral("YINSYE"));
    m_yinfyeText = BalanceText(partner, QStringLiteral("YINFYE"));
  }
  emit balancesChanged();
}

// Replaces the lines by a fresh listing for the partner. XJS is not filled, so amounts typed
// before are lost and the total of 0 set here is right for the new lines. ZJE and TJE in the
// header are not touched.
void SettlementDocument::GetDJ(const QString& partnerCode) {
  if (!lines.isOpen()) return;
  m_linesTotal = 0;
  // The delete handler lets rows go while m_recalc is off. A refused delete would leave the loop
  // below without an end.
  FlagGuard recalcGuard(m_recalc, false);
  {
    DataSet::DisableControls freeze(lines);
    while (!lines.isEmpty()) {
      lines.last();
      lines.deleteRecord();
    }
  }
  recalcGuard.restore();
  // The insert handler accepts rows only while this flag is set, and then only in a document that
  // is not audited.
  FlagGuard listingGuard(m_listing, true);
  {
    DataSet::DisableControls freeze(lines);
    // Kinds come in the order of the settles list and by date and number only within a kind.
    // autoAllocate spends the money in this same order.
    for (const QString& kind : m_spec.settles) {
      // A table name cannot be bound as a parameter, so it passes through CheckedTableName before
      // it enters the statement.
      const QString src = CheckedTableName(kind + QStringLiteral("_ZB"));
      const QueryResult r = m_db.query(
          QStringLiteral("select * from %1 where DWBM=? and SH='T' and %2 order by RQ,ID")
              .arg(src, m_db.dialect().notZeroAt(QStringLiteral("WJS"), kMoneyScale)),
          {partnerCode});
      auto col = [&](int row, const char* f) {
        // A column the source table lacks gives a null value, so kinds with different columns can
        // share this loop.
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

// Lists the documents again for the same partner, which also drops the amounts already typed.
void SettlementDocument::refreshLines() {
  if (!editable()) return;
  GetDJ(header.asString(QStringLiteral("DWBM")));
}

// ---- Header ----

void SettlementDocument::setHandler(const QString& code) {
  if (!editable() || code.isEmpty()) return;
  setHeader(QStringLiteral("JBRBM"), code);
  QString name;
  // The list holds only rows with QY_FLAG 'T'; a code outside it is looked up in BM_YG, so its
  // name can still be shown.
  if (employees.isOpen() && employees.locate(QStringLiteral("BM"), code))
    name = employees.asString(QStringLiteral("MC"));
  else
    name = m_db.scalar(QStringLiteral("select MC from BM_YG where BM=?"), {code}).toString();
  setHeader(QStringLiteral("JBRMC"), name);
}

void SettlementDocument::setPaymentMethod(const QString& code) {
  if (!editable() || code.isEmpty()) return;
  QVariant name;
  if (payMethods.isOpen() && payMethods.locate(QStringLiteral("BM"), code))
    name = payMethods.value(QStringLiteral("MC"));
  else
    name = m_db.scalar(QStringLiteral("select MC from BM_JSFS where BM=?"), {code});
  // An unknown method changes nothing, neither in the header nor in the payment row.
  if (!name.isValid() || name.toString().isEmpty()) return;
  setHeader(QStringLiteral("JSFSBM"), code);
  setHeader(QStringLiteral("JSFSMC"), name);
  if (!payments.isOpen()) return;
  // The document keeps a single payment row with XH 1; a later choice of method rewrites it
  // instead of adding another.
  if (payments.isEmpty()) {
    payments.append();
  } else {
    payments.first();
    payments.edit();
  }
  payments.setValue(QStringLiteral("ID"), m_docId);
  payments.setValue(QStringLiteral("XH"), 1);
  payments.setValue(QStringLiteral("BM"), code);
  payments.setValue(QStringLiteral("MC"), name);
  payments.setValue(QStringLiteral("JSJE"), header.asDouble(QStringLiteral("ZJE")));
  payments.post();
}

// Asks only for an open document, not an editable one, so BZ can be set after the audit as well.
void SettlementDocument::setMemo(const QString& text) {
  if (!isOpen() || header.asString(QStringLiteral("BZ")) == text) return;
  header.setValue(QStringLiteral("BZ"), text);
}

bool SettlementDocument::setReceivedText(const QString& text) {
  if (!editable()) return false;
  if (!SetDecimalText(header, QStringLiteral("ZJE"), text, m_spec.amountCaption)) return false;
  receivedRule();
  return true;
}

bool SettlementDocument::setWriteOffText(const QString& text) {
  if (!editable() || !m_writeOffEditable) return false;
  if (!SetDecimalText(header, QStringLiteral("TJE"), text, QStringLiteral("调减"))) return false;
  writeOffRule();
  return true;
}

// No rule is called here: the change of XJS triggers lineRule through the handler set in
// wireDatasets.
bool SettlementDocument::setLineAmountText(const QString& text) {
  if (!editable() || !lines.isOpen() || lines.isEmpty()) return false;
  return SetDecimalText(lines, QStringLiteral("XJS"), text);
}

// ---- Amounts ----

double SettlementDocument::sumLines() const {
  if (!lines.isOpen()) return 0;
  const int f = lines.fieldIndex(QStringLiteral("XJS"));
  long double s = 0;
  for (int i = 0; i < lines.recordCount(); ++i) s += lines.valueAt(i, f).toDouble();
  return double(s);
}

// A changed line amount overrides what was typed in the header. With lines of 60 and 40, ZJE
// becomes 100, and receivedRule then sets the payment row to 100 and TJE to 0.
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

// Carries ZJE into the payment row and makes TJE the rest: with a line total of 100 and 80
// received, TJE is 20. When the line total is zero or negative, TJE stays as it is.
void SettlementDocument::receivedRule() {
  if (!editable()) return;
  const double zje = header.asDouble(QStringLiteral("ZJE"));
  if (payments.isOpen() && !payments.isEmpty()) {
    payments.first();
    payments.setValue(QStringLiteral("JSJE"), zje);
    payments.post();
  }
  if (CompareMoney(m_linesTotal, 0) > 0) {
    const bool was = m_recalc;
    FlagGuard recalcGuard(m_recalc, false, was);
    header.setValue(QStringLiteral("TJE"), RoundMoney(m_linesTotal - zje));
  }
  if (header.state() != DataSetState::Browse) header.post();
  emit totalsChanged();
}

// The reverse of receivedRule: with a line total of 100 and TJE 5, ZJE becomes 95. receivedRule
// then updates the payment row and arrives at the same 5.
void SettlementDocument::writeOffRule() {
  if (!editable() || !m_recalc) return;
  header.setValue(QStringLiteral("ZJE"),
                  RoundMoney(m_linesTotal - header.asDouble(QStringLiteral("TJE"))));
  receivedRule();
}

// Spreads ZJE over the lines from the top. With ZJE 100 and WJS 60, 30 and 50, XJS becomes 60, 30
// and 10. With ZJE 0, the lines are settled in full and ZJE becomes their sum.
void SettlementDocument::autoAllocate() {
  if (!editable() || !lines.isOpen()) return;
  if (header.state() != DataSetState::Browse) header.post();
  if (lines.state() != DataSetState::Browse) lines.post();
  const double a = header.asDouble(QStringLiteral("ZJE"));
  // Without this, lineRule would run at every XJS written below and rewrite ZJE and TJE from a
  // half-filled list.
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
        lines.setValue(QStringLiteral("XJS"), wjs);
        lines.post();
        // A negative WJS raises the rest: with ZJE 100 and WJS -20 and 150, the rest grows to 120,
        // the second line gets 120 and the sum is 100 again.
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
  // Sets ZJE to what was really allocated: 200 received against lines of 140 in total ends as 140.
  lineRule();
}

void SettlementDocument::deleteCurrentLine() {
  if (!editable() || !lines.isOpen() || lines.isEmpty()) return;
  lines.deleteRecord();
  // The handler is tied to changes of XJS, so after a delete the total has to be worked out here.
  if (m_recalc) lineRule();
}

// ---- Checks and save ----

bool SettlementDocument::CheckZB() {
  if (!isOpen()) return false;
  if (!isAudited())
    header.setValue(QStringLiteral("RQ"),
                    QDateTime(m_docDate.isValid() ? m_docDate : Pub_Today, QTime(0, 0)));
  if (header.state() != DataSetState::Browse) header.post();
  if (isAudited()) return true;
  auto missing = [this](const QString& item, const QString& control) {
    ShowWarning(QStringLiteral("还没有填写[%1]呢！").arg(item), kTitle, m_owner);
    emit focusRequested(control);
    return false;
  };
  if (header.asString(QStringLiteral("DWBM")).isEmpty())
    return missing(QStringLiteral("往来单位"), SettleControl::Partner);
  if (header.asString(QStringLiteral("JBRBM")).isEmpty())
    return missing(QStringLiteral("经办人"), SettleControl::Handler);
  if (header.asString(QStringLiteral("JSFSBM")).isEmpty())
    return missing(QStringLiteral("结算方式"), SettleControl::Payment);
  const double zje = header.asDouble(QStringLiteral("ZJE"));
  // One of the two amounts is enough, so a pure write-off with ZJE 0 is accepted.
  if (IsZeroMoney(zje) && IsZeroMoney(header.asDouble(QStringLiteral("TJE")))) {
    const QString text = QStringLiteral("还没有填写[%1]或[调减]呢！").arg(m_spec.amountCaption);
    if (m_spec.missingAmountIsWarning)
      ShowWarning(text, kTitle, m_owner);
    else
      ShowBox(m_owner, text, kTitle, MsgIcon::Information);
    emit focusRequested(SettleControl::Amount);
    return false;
  }
  m_linesTotal = sumLines();
  // One cent over is tolerated for rounding: with a line total of 100, an amount of 100.05 is
  // refused.
  if (CompareMoney(zje - m_linesTotal, 0.01) > 0) {
    ShowWarning(QStringLiteral("[%1]不能大于[%2]！").arg(m_spec.amountCaption, m_spec.totalCaption),
                kTitle, m_owner);
    emit focusRequested(SettleControl::Amount);
    return false;
  }
  return true;
}

// No line may settle more than is open: XJS 60 against WJS 50 is refused, and the cursor stays on
// that line for the user. Lines that pass get XH counted from 1 and the document's ID.
bool SettlementDocument::CheckMX() {
  if (!lines.isOpen()) return false;
  if (isAudited()) return true;
  if (lines.state() != DataSetState::Browse) lines.post();
  for (int i = 0; i < lines.recordCount(); ++i) {
    lines.setCurrentRow(i);
    // A null XJS must be skipped: read as 0, it would exceed a negative WJS and refuse a line
    // nobody has filled.
    if (!lines.isNull(QStringLiteral("XJS")) &&
        CompareMoney(lines.asDouble(QStringLiteral("WJS")), lines.asDouble(QStringLiteral("XJS"))) <
            0) {
      ShowWarning(QStringLiteral("当前行的[%1]大于[未结算金额]！").arg(m_spec.lineCaption), kTitle,
                  m_owner);
      emit focusRequested(SettleControl::LineColumn);
      return false;
    }
    const bool wasRecalc = m_recalc;
    FlagGuard recalcGuard(m_recalc, false, wasRecalc);
    if (lines.isNull(QStringLiteral("XH")) || lines.asInteger(QStringLiteral("XH")) != i + 1)
      lines.setValue(QStringLiteral("XH"), i + 1);
    if (lines.asString(QStringLiteral("ID")) != m_docId)
      lines.setValue(QStringLiteral("ID"), m_docId);
    if (lines.state() != DataSetState::Browse) lines.post();
  }
  if (!lines.isEmpty()) lines.first();
  return true;
}

bool SettlementDocument::Save(bool silent) {
  if (!isOpen()) return false;
  if (!CheckZB() || !CheckMX()) return false;
  if (!isAudited()) {
    SetDocSummary(docType(), header,
                  m_spec.summaryPrefix + header.asString(QStringLiteral("DWMC")));
    if (header.state() != DataSetState::Browse) header.post();
  }
  // An ordinary save keeps the lines without an amount, so the user can still fill them later.
  if (silent && !isAudited()) {
    // What is printed, exported or posted holds only the lines that settle something.
    FlagGuard recalcGuard(m_recalc, false);
    {
      DataSet::DisableControls freeze(lines);
      int i = 0;
      while (i < lines.recordCount()) {
        lines.setCurrentRow(i);
        if (IsZeroMoney(lines.asDouble(QStringLiteral("XJS")))) {
          lines.deleteRecord();
          // The next row has moved into this index, so i must not advance. If the second of three
          // lines goes, the third is renumbered to 2.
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
  }
  const SaveResult r = m_store->save(header, lines, &payments, m_isNew, m_owner);
  // A refusal ends here without a message or a new m_lastError; other failures set the error and
  // show it.
  if (r.outcome == SaveOutcome::Refused) return false;
  if (!r.ok()) {
    m_lastError = r.error;
    ShowBox(m_owner, QStringLiteral("保存失败！原因：") + r.error, kTitle, MsgIcon::Warning);
    return false;
  }
  // From now on the document is handed to the store as an existing one.
  m_isNew = false;
  if (!silent) ShowBox(m_owner, QStringLiteral("保存成功！"), kTitle);
  emit stateChanged();
  return true;
}

// ---- Posting ----

void SettlementDocument::reloadStored() {
  const int pos = lines.isOpen() ? lines.currentRow() : -1;
  FlagGuard recalcGuard(m_recalc, false);
  openDocument(m_docId);
  openLines(m_docId);
  partner.open(QStringLiteral("select * from BM_WLDW where BM=?"),
               {header.asString(QStringLiteral("DWBM"))});
  recalcGuard.restore();
  m_linesTotal = sumLines();
  GetJE();
  if (pos >= 0 && pos < lines.recordCount()) lines.setCurrentRow(pos);
  emit totalsChanged();
}

// Mode 1 audits and mode 0 takes the audit back. Posting receives only the document number, so the
// edits must be saved first; a failed save stops the audit.
bool SettlementDocument::Pass(int mode) {
  const bool auditing = mode == 1;
  if (auditing && !Save(true)) return false;
  const SettlementPostResult r =
      PostSettlement(m_db, m_spec, m_docId, mode, Pub_CZYMC, true, m_owner);
  m_lastError = r.error;
  // Done after a failure too, so the window shows what is stored. The failed document can be
  // located only afterwards, because the reload opens the lines anew.
  reloadStored();
  if (!r.ok && !r.failedDocument.isEmpty()) lines.locate(QStringLiteral("DJID"), r.failedDocument);
  if (r.ok && !auditing) {
    // The released amounts are open again: the lines are listed afresh, without amounts.
    GetDJ(header.asString(QStringLiteral("DWBM")));
  }
  emit stateChanged();
  return r.ok;
}

bool SettlementDocument::audit() {
  if (!editable()) return false;
  if (CheckDocRight(docType(), QStringLiteral("OK"))) return false;
  return Pass(1);
}

bool SettlementDocument::unaudit() {
  if (!isAudited()) return false;
  if (CheckDocRight(docType(), QStringLiteral("Not OK"))) return false;
  return Pass(0);
}

// The store is told whether the document is audited and gets close() as a callback, so this method
// does not close the document itself.
bool SettlementDocument::deleteDocument() {
  if (!isOpen()) return false;
  if (CheckDocRight(docType(), QStringLiteral("Delete"))) return false;
  return m_store->removeReported(m_docId, isAudited(), m_questions, m_owner,
                                 QStringLiteral("提示："), [this] { close(); });
}

}  // namespace jxc
