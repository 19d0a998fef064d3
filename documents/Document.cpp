/*
 * Carries one document from opening through editing to saving, auditing and deletion, with the
 * DocumentKind spec and the kind's steps deciding what differs. Typed text enters through lineText
 * and headerText; stored changes come back through lineChanged and headerChanged, which
 * recalculate the row, total the lines and update the settlement fields. m_recalc is the shared
 * switch: while it is false, amount changes on a line neither recalculate nor total. load opens
 * the datasets and installs the hooks, so it precedes all editing. An audit saves first, posts
 * from the stored rows and then reloads them.
 */
#include "documents/Document.h"

#include "core/app/Balances.h"
#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/DocNumbers.h"
#include "core/app/NumericFields.h"
#include "core/app/Pickers.h"
#include "core/app/Rights.h"
#include "core/base/FlagGuard.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/DbError.h"
#include "core/text/LineRules.h"
#include "core/text/MoneyRules.h"
#include "core/text/NumberText.h"
#include "core/text/Rounding.h"

namespace jxc {

namespace {

const QString kTitle = QStringLiteral("提示：");

QString likeText(const QString& text) { return QStringLiteral("%") + text + QStringLiteral("%"); }

// The partner look-up's condition on the partner's state.
QString activeOnly(const DocumentKind& kind) {
  return kind.partnerActiveOnly ? QStringLiteral(" and QY_FLAG='T'") : QString();
}

}  // namespace

QueryResult GoodsRow(Database& db, const QString& code) {
  return db.query(QStringLiteral("select * from BM_SP where BM=?"), {code});
}

Document::Document(DocumentKind spec, Database& db, QObject* parent)
    : QObject(parent),
      header(&db),
      lines(&db),
      payments(&db),
      partner(&db),
      warehouses(&db),
      employees(&db),
      payMethods(&db),
      goods(&db),
      m_db(db),
      m_spec(std::move(spec)) {
  // The settlement part is asked for only when the kind has a partner and is settleable; a
  // settleable kind without a partner gets none.
  DocumentTables tables =
      DocumentTables::ForKind(m_spec.kind, m_spec.partner, m_spec.partner && m_spec.settleable);
  // Has to be set before the next line, which moves the tables into the store.
  tables.numberKind = m_spec.numberKind();
  m_store = std::make_unique<DocumentStore>(m_db, std::move(tables));
  // These hooks are in place before any dataset is opened, so the first line of a new document
  // passes through newLine as well.
  lines.setOnNewRecord([this](DataSet&) { newLine(); });
  lines.setBeforeInsert([this](DataSet&) { return canInsertLine(); });
  lines.setBeforeDelete([this](DataSet&) { return canDeleteLine(); });
}

Document::~Document() = default;

// Called by both load and newDocument; the flag makes the rights, the working date and the look-up
// lists a one-time step for the object's life.
void Document::initialize() {
  if (m_initialized) return;
  m_initialized = true;
  // The rights test answers true for a refusal, hence the negation.
  m_writeOffEditable = !CheckOtherRight(nullptr, QStringLiteral("JETJ"));
  m_showCost = !Pub_HideCost;
  m_docDate = QDateTime(Pub_Today, QTime(0, 0));
  openLists();
  initializeKind();
}

void Document::openLists() {
  OpenWarehouses(warehouses, QString());
  employees.open(QStringLiteral("select BM,MC from BM_YG where QY_FLAG='T' order by BM"));
  OpenEmployees(employees);
  payMethods.open(
      QStringLiteral("select * from BM_JSFS where QY_FLAG='T' and  LX in (0,1,9) order by BM"));
}

// Runs after the first open, because a hook can only go on a field the dataset knows. Later loads
// and reloadStored skip it and count on the hooks staying in place when the same dataset is opened
// again.
void Document::wireDatasets() {
  if (m_wired) return;
  m_wired = true;
  configureFields();
  // One hook a field, installed here only: each calls the kind's named step.
  QStringList lineFields;
  if (m_spec.goodsLines)
    lineFields = {QStringLiteral("SPBM"), QStringLiteral("SL"),   QStringLiteral("PH"),
                  QStringLiteral("SCRQ"), QStringLiteral("BZQZ"), QStringLiteral("YJ"),
                  QStringLiteral("ZK"),   QStringLiteral("DJ"),   QStringLiteral("JE")};
  lineFields += lineRuleFields();
  // A kind may name a field the base list already has; without this it would be hooked twice.
  lineFields.removeDuplicates();
  wireFields(lines, lineFields, true);
  QStringList headerFields;
  if (money() != MoneyRule::None)
    headerFields = {QStringLiteral("ZJE"), QStringLiteral("TJE"), QStringLiteral("XJS")};
  headerFields += headerRuleFields();
  headerFields.removeDuplicates();
  wireFields(header, headerFields, false);
  // The decimal fields without a rule of their own check their text against their decimals.
  HookNumericSetText(lines, DecimalTextHandler());
  HookNumericSetText(header, DecimalTextHandler());
}

void Document::wireFields(DataSet& ds, const QStringList& fields, bool lineFields) {
  for (const QString& f : fields) {
    // Kinds differ in their columns, so a rule for a column this table lacks is dropped quietly.
    if (ds.fieldIndex(f) < 0) continue;
    if (lineFields) {
      // True lets the dataset take the text itself; false means the step has stored the value by
      // its own route or refused it.
      ds.setOnSetText(f, [this](DataSet&, const QString& field, QString& text) {
        return lineText(field, text);
      });
      ds.setOnChange(f, [this](DataSet&, const QString& field) { lineChanged(field); });
    } else {
      ds.setOnSetText(f, [this](DataSet&, const QString& field, QString& text) {
        return headerText(field, text);
      });
      ds.setOnChange(f, [this](DataSet&, const QString& field) { headerChanged(field); });
    }
  }
}

namespace {

// What a field without a rule of its own does with typed text: a decimal field (tag below
// 2) checks it against its decimals, any other field takes it as it stands.
bool plainText(DataSet& ds, const QString& field, QString& text) {
  const int i = ds.fieldIndex(field);
  if (i < 0) return true;
  const Field& f = ds.field(field);
  if (f.kind == FieldKind::Number && f.isData() && f.tag < 2)
    return DecimalTextHandler()(ds, field, text);
  return true;
}

bool isAmountField(const QString& field) {
  return field == QLatin1String("SL") || field == QLatin1String("YJ") ||
         field == QLatin1String("ZK") || field == QLatin1String("DJ") ||
         field == QLatin1String("JE");
}

}  // namespace

// Decides what typed text does to a line field. Code, quantity and batch are handed to their own
// setters and answered with false, so the raw text is not stored a second time over what the
// setter wrote.
bool Document::lineText(const QString& field, QString& text) {
  if (m_spec.goodsLines) {
    if (field == QLatin1String("SPBM")) {
      // The typed code is a search text, not a value: AddSP looks the goods up and writes the
      // found code. Mode 2 lets a failed search send the cursor back to the goods column.
      if (!text.trimmed().isEmpty()) AddSP(text.trimmed(), 2);
      return false;
    }
    if (field == QLatin1String("SL")) {
      setQuantityText(text);
      return false;
    }
    if (field == QLatin1String("PH")) {
      setBatchText(text);
      return false;
    }
    // Dates are taken only for goods with a shelf life.
    if (field == QLatin1String("SCRQ") || field == QLatin1String("BZQZ"))
      return lines.asInteger(QStringLiteral("BZQX")) > 0;
  }
  return plainText(lines, field, text);
}

// Same scheme as lineText: the write-off and the amount paid go through their setters, which check
// the right or the editable state first.
bool Document::headerText(const QString& field, QString& text) {
  if (money() != MoneyRule::None) {
    if (field == QLatin1String("TJE")) {
      setWriteOffText(text);
      return false;
    }
    if (field == QLatin1String("XJS")) {
      setPaidText(text);
      return false;
    }
  }
  return plainText(header, field, text);
}

void Document::lineChanged(const QString& field) {
  if (!m_spec.goodsLines) return;
  if (isAmountField(field)) {
    // With the switch off a larger step is filling lines; AddSP, copyReference and
    // splitQuantityOverBatches call SumMX themselves at the end, so totalling at every field would
    // be wasted work on half-filled rows.
    if (!m_recalc) return;
    recalculate(field);
    if (m_recalc) SumMX();
    return;
  }
  if (field == QLatin1String("SCRQ") || field == QLatin1String("BZQZ")) {
    // A table without BZQX has no shelf life to calculate with.
    if (!m_recalc || lines.fieldIndex(QStringLiteral("BZQX")) < 0) return;
    DataSetLine l(lines);
    CalcShelfLife(l, field);
  }
}

void Document::recalculate(const QString& field) {
  if (m_spec.quantityTimesPrice) {
    // The amount is quantity times price; a typed amount stands.
    if (field == QLatin1String("SL") || field == QLatin1String("DJ")) {
      // Writing JE fires lineChanged again; with the switch off that inner call returns at once
      // instead of treating the amount as typed. A quantity of 3 at a price of 2.50 gives 7.50.
      FlagGuard recalcGuard(m_recalc, false);
      lines.setValue(QStringLiteral("JE"),
                     RoundAmount(QStringLiteral("金额"), lines.asDouble(QStringLiteral("SL")) *
                                                             lines.asDouble(QStringLiteral("DJ"))));
    }
    // For these kinds quantity, price and amount are finished here; only YJ and ZK go on to the
    // general row rule.
    if (field != QLatin1String("YJ") && field != QLatin1String("ZK")) return;
  }
  DataSetLine line(lines);
  RecalcDetailRow(field, line, m_recalc, RecalcTwoDecimals);
}

// Total and write-off lead to onTotalChanged, the amount paid to onPaidChanged. Those steps write
// YJS, WJS and EJS, which get no answer here, so the chain of reactions ends.
void Document::headerChanged(const QString& field) {
  if (m_spec.money == MoneyRule::None) return;
  if (field == QLatin1String("ZJE") || field == QLatin1String("TJE"))
    onTotalChanged();
  else if (field == QLatin1String("XJS"))
    onPaidChanged();
}

void Document::newLine() {
  // A provisional number: deletions can leave gaps, and CheckMX renumbers the rows before a save.
  lines.setValue(QStringLiteral("XH"), lines.recordCount());
  if (!m_docId.isEmpty()) lines.setValue(QStringLiteral("ID"), m_docId);
}

// Gives the caption of the missing item, or an empty text when the quantity is there or the method
// does not need one. The zero test works at the stored scale, so an amount too small to be stored
// counts as missing.
QString Document::quantityMark(const QString& method, double quantity) const {
  return needsQuantity(method) && IsZeroAt(kStoredScale, quantity) ? QStringLiteral("数量")
                                                                   : QString();
}

bool Document::isAudited() const {
  return isOpen() && header.asString(QStringLiteral("SH")) == QLatin1String("T");
}

bool Document::hasPendingChanges() const {
  if (!isOpen() || isAudited()) return false;
  return HasPendingChanges(header) || HasPendingChanges(lines);
}

// Drops everything that belongs to one document. The lists for warehouses, employees and payment
// methods stay open, because initialize opens them just once, and m_docDate stays because a kind
// with keepDateOnNew carries it into the next new document.
void Document::close() {
  header.close();
  lines.close();
  payments.close();
  partner.close();
  m_docId.clear();
  m_isNew = false;
  m_yinfyeText.clear();
  m_yinsyeText.clear();
  onClosed();
  emit balancesChanged();
  emit totalsChanged();
  emit stateChanged();
}

// The table name comes from the kind and is put into the text; the id is bound. load and
// reloadStored share this statement so both see the same header.
void Document::openDocument(const QString& id) {
  header.open(QStringLiteral("select * from %1  where ID=:ID").arg(table("_ZB")),
              QVariantMap{{QStringLiteral("ID"), id}});
}

// Opens the document with this id, or starts a new one when no header is stored under it. The
// current document is closed before the id and the rights are checked, so a false result does not
// bring the previous one back.
bool Document::load(const QString& rawId) {
  initialize();
  close();
  const QString id = rawId.trimmed();
  if (id.isEmpty()) return false;
  const QString kind = docType();
  // Asked before anything is read; the second test below needs the opened header. Both answer true
  // for a refusal.
  if (CheckDocRight(kind, QStringLiteral("See"))) return false;
  openDocument(id);
  if (CheckOpenedDocRight(header, kind, m_owner)) return false;
  m_docId = id;
  // With newReadsNoLines, rows lying under a number that has no header are ignored. The condition
  // 1=0 returns no rows but still gives the dataset its columns, which the hooks need.
  const QString stored =
      m_spec.newReadsNoLines && header.isEmpty() ? QStringLiteral(" and 1=0") : QString();
  lines.open(
      QStringLiteral("select * from %1 where ID=:ID%2 order by XH").arg(table("_MX"), stored),
      QVariantMap{{QStringLiteral("ID"), id}});
  if (m_spec.partner)
    payments.open(
        QStringLiteral("select * from %1 where ID=:ID%2 order by XH").arg(table("_JS"), stored),
        QVariantMap{{QStringLiteral("ID"), id}});
  // Must stand between opening and filling in: the hooks need the fields, and the defaults below
  // need the hooks.
  wireDatasets();

  if (header.isEmpty()) {
    m_isNew = true;
    // The date last used survives only for kinds that keep it and only when it is valid; otherwise
    // the working date at midnight is taken.
    if (!m_spec.keepDateOnNew || !m_docDate.isValid())
      m_docDate = QDateTime(Pub_Today, QTime(0, 0));
    if (m_spec.dateTime) m_docDate = QDateTime();  // the save takes the server's time
    header.append();
    header.setValue(QStringLiteral("ID"), id);
    header.setValue(QStringLiteral("ZDR"), Pub_CZYMC);
    header.setValue(QStringLiteral("SH"), QStringLiteral("F"));
    header.setValue(QStringLiteral("ZY"), QString());
    header.setValue(QStringLiteral("BZ"), QString());
    for (const char* f : {"ZSL", "ZJE", "TJE", "YJS", "XJS", "EJS", "WJS"})
      setHeader(QString::fromLatin1(f), 0.0);
    // The header reactions run for the defaults as for a choice.
    setWarehouse(Pub_MRCK);
    if (m_spec.partner) {
      setPaymentMethod(Pub_JSFS);
      if (m_spec.defaultPartner) takePartner(defaultPartner());
    }
    newDocumentDefaults();
    // The header is posted before the first line is appended, so the defaults are not left in an
    // unfinished edit.
    if (header.state() != DataSetState::Browse) header.post();
    if (appendsFirstLine()) lines.append();
    emit focusRequested(DocumentControl::GoodsColumn);
  } else {
    m_isNew = false;
    m_docDate = header.asDateTime(QStringLiteral("RQ"));
    if (!m_docDate.isValid()) m_docDate = QDateTime(Pub_Today, QTime(0, 0));
    // A kind without a time of day drops it: a stored 14:30 becomes 00:00, matching what CheckZB
    // writes.
    if (!m_spec.dateTime) m_docDate.setTime(QTime(0, 0));
    if (m_spec.partner) {
      partner.open(QStringLiteral("select * from BM_WLDW where BM=?"),
                   {header.asString(QStringLiteral("DWBM"))});
      ShowYE();
    }
    // Recounts the totals from the lines. setHeader skips equal values, so totals that already
    // agree cause no header change.
    if (!lines.isEmpty()) SumMX();
    lines.first();
    afterLoad();
  }
  emit totalsChanged();
  emit stateChanged();
  return true;
}

// An empty number loads nothing and is returned as it is. The number also comes back when load
// refuses it, so the result does not prove that a document is open.
QString Document::newDocument() {
  initialize();
  const QString id = NewDocNumber(m_spec.numberKind());
  if (!id.isEmpty()) load(id);
  return id;
}

QString Document::priorNext(const QString& direction) {
  const QString id = PriorNextDoc(docType(), m_docId, direction);
  // At either end the answer may be the current id; not loading it again keeps the entries in the
  // window.
  if (!id.isEmpty() && id != m_docId) load(id);
  return id;
}

QString Document::warehouseName(const QString& code) const {
  if (code.isEmpty()) return QString();
  return m_db.scalar(QStringLiteral("select MC from BM_CK where BM=?"), {code})
      .toString()
      .trimmed();
}

void Document::setHeader(const QString& field, const QVariant& v) {
  if (header.fieldIndex(field) < 0) return;
  const QVariant old = header.value(field);
  // An equal value is not written, which spares the change hooks and keeps the header unmodified.
  // The null test is separate because going from null to an empty text or 0 still counts as a
  // change.
  if (old == v && old.isNull() == v.isNull()) return;
  header.setValue(field, v);
}

void Document::setLine(const char* field, const QVariant& v) {
  const QString f = QString::fromLatin1(field);
  // Unlike setHeader this writes equal values too, so callers that fill several fields switch
  // m_recalc off first.
  if (lines.fieldIndex(f) < 0) return;
  lines.setValue(f, v);
}

void Document::setMemo(const QString& text) {
  // The memo stays editable on an audited document; its save writes only ZY and BZ.
  if (!isOpen()) return;
  if (header.asString(QStringLiteral("BZ")) == text) return;
  header.setValue(QStringLiteral("BZ"), text);
}

// ---- Partner ----

void Document::setPartnerText(const QString& raw) {
  // Finds a partner from typed text. No match clears the partner in the header, several matches
  // open a choice, and the chosen row goes to partnerTaken, the same end that takePartner reaches
  // by code.
  if (!editable() || !m_spec.partner) return;
  const QString text = raw.trimmed();
  if (text.isEmpty()) return;
  // The kind's look-up columns are checked names; typed text reaches the statement only bound.
  QStringList where;
  QVariantList args;
  for (const QString& column : m_spec.partnerLookup) {
    const QString c = CheckedColumnName(QStringLiteral("BM_WLDW"), column);
    where << (where.isEmpty() ? c + QStringLiteral("=?") : c + QStringLiteral(" like ?"));
    // The condition has already been added, so a size of 1 means the first column: "ab" is bound
    // as "ab" for an exact match there and as "%ab%" for the columns after it.
    args << (where.size() == 1 ? text : likeText(text));
  }
  partner.open(QStringLiteral("select * from BM_WLDW where (%1)%2")
                   .arg(where.join(QStringLiteral(" or ")), activeOnly(m_spec)),
               args);
  if (partner.isEmpty()) {
    ShowWarning(m_spec.partnerNotFoundText, kTitle, m_owner);
    emit focusRequested(DocumentControl::Partner);
    // Code and name are cleared together, before ShowYE, so that neither an old name nor an old
    // balance stays beside a text that found nothing.
    setHeader(QStringLiteral("DWBM"), QString());
    setHeader(QStringLiteral("DWMC"), QString());
    ShowYE();
    partnerNotFound();
    return;
  }
  if (partner.recordCount() > 1) {
    if (ChoosePartnerRow(partner) == RowChoice::Cancelled)
      emit focusRequested(DocumentControl::Partner);
    if (partner.isEmpty()) return;
  }
  partnerTaken();
}

void Document::takePartner(const QString& code) {
  if (!editable() || !m_spec.partner) return;
  partner.open(QStringLiteral("select * from BM_WLDW where (BM=?)%1").arg(activeOnly(m_spec)),
               {code});
  // partnerFallback gives the kind a say when the code finds nothing; only if it answers true does
  // the step go on.
  if (partner.isEmpty() && !partnerFallback()) return;
  partnerTaken();
}

void Document::partnerTaken() {
  setHeader(QStringLiteral("DWBM"), partner.value(QStringLiteral("BM")));
  setHeader(QStringLiteral("DWMC"), partner.value(QStringLiteral("MC")));
  // The partner's own handler goes first; without one the logged-in employee is entered.
  QString handler = partner.asString(QStringLiteral("LLR"));
  if (handler.isEmpty()) handler = Pub_CZYBM;
  setHandler(handler);
  // Has to follow the writing of DWBM, because ShowYE compares the partner row with the header's
  // code.
  ShowYE();
  afterPartnerTaken();
}

void Document::choosePartner() {
  if (!editable() || !m_spec.partner) return;
  QString code, name;
  if (ChoosePartner(code, name, m_spec.partnerPicker)) takePartner(code);
}

void Document::ShowYE() {
  // Cleared first, so each way out below leaves blank texts rather than the balances of an earlier
  // partner.
  m_yinfyeText.clear();
  m_yinsyeText.clear();
  if (m_spec.balancesNeedCost && !m_showCost) {
    emit balancesChanged();
    return;
  }
  // The open partner row may be a search result the header has not taken; its balances are shown
  // only when its code equals the header's.
  if (partner.isOpen() && !partner.isEmpty() &&
      partner.asString(QStringLiteral("BM")) == header.asString(QStringLiteral("DWBM"))) {
    m_yinfyeText = BalanceText(partner, QStringLiteral("YINFYE"));
    m_yinsyeText = BalanceText(partner, QStringLiteral("YINSYE"));
  }
  emit balancesChanged();
}

// ---- Header ----

void Document::setWarehouse(const QString& code) {
  if (!editable() || code.isEmpty() || !m_spec.warehouse) return;
  // The choice becomes the default warehouse, which load gives to the next new document.
  Pub_MRCK = code;
  // Compared before the header is written, since afterwards the old code is gone and the kind
  // would not hear of the change.
  const bool changed = header.asString(QStringLiteral("CKBM")) != code;
  setHeader(QStringLiteral("CKBM"), code);
  setHeader(QStringLiteral("CKMC"), warehouseName(code));
  if (changed) onWarehouseChanged();
}

void Document::setHandler(const QString& code) {
  if (!editable() || code.isEmpty()) return;
  setHeader(QStringLiteral("JBRBM"), code);
  QString name;
  if (employees.isOpen() && employees.locate(QStringLiteral("BM"), code))
    name = employees.asString(QStringLiteral("MC"));
  else
    name = m_db.scalar(QStringLiteral("select MC from BM_YG where BM=?"), {code}).toString();
  setHeader(QStringLiteral("JBRMC"), name);
}

void Document::setPaymentMethod(const QString& code) {
  if (!editable() || code.isEmpty() || !m_spec.partner) return;
  // A true answer from the kind's rule ends the step before header or settlement line is touched.
  if (paymentRule(code)) return;
  QVariant name;
  if (payMethods.isOpen() && payMethods.locate(QStringLiteral("BM"), code))
    name = payMethods.value(QStringLiteral("MC"));
  else
    name = m_db.scalar(QStringLiteral("select MC from BM_JSFS where BM=?"), {code});
  setHeader(QStringLiteral("JSFSBM"), code);
  setHeader(QStringLiteral("JSFSMC"), name);
  // The header fields are already set at this point; without an open settlement table they are all
  // that is recorded.
  if (!payments.isOpen()) return;
  // One settlement line, for the header's payment method, carrying the amount paid now.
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
  payments.setValue(QStringLiteral("JSJE"), header.asDouble(m_spec.paymentAmount));
  payments.post();
}

void Document::onTotalChanged() {
  if (!editable()) return;
  // With a total of 100.00, a write-off of 5.00 and 60.00 paid, YJS becomes 95.00, WJS 35.00 and
  // EJS 60.00. Rounding to cents at both subtractions keeps floating-point remainders out of the
  // stored amounts.
  const double yjs =
      RoundTo(2, header.asDouble(QStringLiteral("ZJE")) - header.asDouble(QStringLiteral("TJE")));
  const double xjs = header.asDouble(QStringLiteral("XJS"));
  setHeader(QStringLiteral("YJS"), yjs);
  setHeader(QStringLiteral("WJS"), RoundTo(2, yjs - xjs));
  setHeader(QStringLiteral("EJS"), xjs);
}

void Document::onPaidChanged() {
  if (!editable()) return;
  // The open remainder is renewed first; then the settlement line takes the same amount, so header
  // and payments agree. With recalculation off the line is left as it is.
  onTotalChanged();
  if (m_recalc && payments.isOpen() && !payments.isEmpty()) {
    payments.first();
    payments.setValue(QStringLiteral("JSJE"), header.asDouble(QStringLiteral("XJS")));
    payments.post();
  }
}

bool Document::setWriteOffText(const QString& text) {
  // The right was looked up once in initialize; without it the typed write-off is dropped and the
  // old value stays.
  if (!editable() || !m_writeOffEditable) return false;
  return SetDecimalText(header, QStringLiteral("TJE"), text, QStringLiteral("调减"));
}

bool Document::setPaidText(const QString& text) {
  if (!editable()) return false;
  return SetDecimalText(header, QStringLiteral("XJS"), text, m_spec.paidCaption);
}

// ---- Lines ----

bool Document::requireWarehouse() {
  if (!header.asString(QStringLiteral("CKBM")).isEmpty()) return true;
  ShowWarning(QStringLiteral("请先填写[仓库]！"), kTitle, m_owner);
  emit focusRequested(DocumentControl::Warehouse);
  return false;
}

bool Document::lineHasGoods() const {
  return lines.isOpen() && !lines.isEmpty() && !lines.asString(QStringLiteral("SPBM")).isEmpty();
}

bool Document::requireGoods() {
  if (lineHasGoods()) return true;
  ShowWarning(QStringLiteral("请先输入商品编码！"), kTitle, m_owner);
  return false;
}

void Document::editOrAppendForMode(int mode) {
  // Mode 3, the entry box, starts a new line once the current one has goods, so entering code
  // after code adds lines. The other modes replace the goods on the current line.
  if (lines.isEmpty() || (mode == 3 && lineHasGoods()))
    lines.append();
  else
    lines.edit();
}

void Document::appendLineAfterGoods() {
  // Unlike editOrAppendForMode this never writes over goods, whatever the mode; copied lines use
  // it, and an empty current line is filled first.
  if (lines.isEmpty() || lineHasGoods())
    lines.append();
  else
    lines.edit();
}

bool Document::openGoodsQuery(const QString& text, int mode) {
  // Mode 1 is for codes already chosen and wants the exact code. Other modes search: TM or BM must
  // be equal, JP may contain the text. Both take active goods only.
  if (mode == 1)
    goods.open(QStringLiteral("select * from BM_SP where BM=? and QY_FLAG='T' order by LB,BM"),
               {text});
  else
    goods.open(QStringLiteral("select * from BM_SP where (TM=? or BM=? or JP like ?) and "
                              "QY_FLAG='T' order by LB,BM"),
               {text, text, likeText(text)});
  // The answer lets a kind stop AddSP before it looks at the result; here there is nothing to stop
  // for.
  return true;
}

void Document::noGoodsFound(int mode) {
  if (Confirm(m_questions, QStringLiteral("无符合条件的商品,您打算现在添加吗?"), kTitle)) {
    QStringList list{QStringLiteral("@@AddNewCode@@"), QStringLiteral("0")};
    // The list is both question and answer: what stands first on return is taken as the code and
    // goes back through AddSP in mode 1, as an exact code.
    if (ChooseGoods(list) && !list.isEmpty() && !list.first().isEmpty()) AddSP(list.first(), 1);
    return;
  }
  if (mode == 2) emit backToGoodsColumn();
}

// Puts goods on a line. The text is searched, the user picks if need be, then the line is filled,
// priced, posted and totalled. Mode 1 is a chosen code, 2 the goods column, 3 the entry box. False
// means no line was filled by this call, even where noGoodsFound went on to add newly created
// goods.
bool Document::AddSP(const QString& raw, int mode) {
  if (!editable() || !lines.isOpen()) return false;
  const QString text = raw.trimmed();
  if (text.isEmpty()) return false;
  if (!openGoodsQuery(text, mode)) return false;
  if (goods.isEmpty()) {
    noGoodsFound(mode);
    return false;
  }
  if (ChooseGoodsRow(goods, goodsPriceColumn()) == RowChoice::Cancelled || goods.isEmpty()) {
    if (mode == 2) emit backToGoodsColumn();
    return false;
  }
  // True means the kind has placed the goods itself, so only the totals are left to do.
  if (takeChosenGoods(mode)) {
    SumMX();
    return true;
  }
  editOrAppendForMode(mode);
  // Off while the fields are filled one by one, since each write would otherwise recalculate from
  // a mix of old and new goods.
  FlagGuard recalcGuard(m_recalc, false);
  fillLineFromGoods();
  priceRule();
  // priceRule has switched recalculation on by itself; restoring here ends that and puts back what
  // held before AddSP.
  recalcGuard.restore();
  if (lines.state() != DataSetState::Browse) lines.post();
  SumMX();
  return true;
}

void Document::fillLineFromGoods() {
  setLine("SPBM", goods.value(QStringLiteral("BM")));
  setLine("SPMC", goods.value(QStringLiteral("MC")));
  for (const char* f : {"XHGG", "SCCJ", "FJTX", "BZQX", "JLDW"})
    setLine(f, goods.value(QString::fromLatin1(f)));
  const QString method = goods.asString(QStringLiteral("CB_FLAG"));
  setLine("CB", method);
  // Method A starts with today's text as its batch. Other methods get an empty one, and
  // setBatchText will not change it for them.
  setLine("PH", method == QLatin1String("A") ? TodayText() : QString());
  // The line may have held other goods before, so their dates must not stay behind.
  setLine("SCRQ", QVariant());
  setLine("BZQZ", QVariant());
  // One piece at 100 with no YJ is the starting point; the price comes from priceRule afterwards.
  setLine("SL", 1);
  setLine("YJ", 0);
  setLine("ZK", 100);
}

void Document::setPriceWithRule(double price) {
  // The switch goes on before the price is written, so that lineChanged works out the amount. For
  // a quantity-times-price kind, quantity 1 at 12.50 gives 12.50.
  m_recalc = true;
  lines.setValue(QStringLiteral("DJ"), price);
}

void Document::priceRule() {
  // Removes the price of the line's earlier goods while recalculation is still off, so no amount
  // is worked out from an empty price.
  setLine("DJ", QVariant());
  setPriceWithRule(goods.asDouble(QStringLiteral("JJ")));
}

void Document::codebarEnter(const QString& raw) {
  const QString text = raw.trimmed();
  if (!editable() || text.isEmpty()) return;
  // Quantity and price entries are recognised before the goods search. Without goods on the line
  // such an entry is dropped, not searched for as a code.
  if (IsQtyInput(text)) {
    // The first character marks the entry as a quantity and is cut off before the number is read.
    if (lineHasGoods()) setQuantityText(text.mid(1));
    return;
  }
  if (IsPriceInput(text)) {
    if (lineHasGoods()) SetDecimalText(lines, QStringLiteral("DJ"), text);
    return;
  }
  AddSP(text, 3);
}

void Document::chooseGoods() {
  if (!editable()) return;
  QStringList codes;
  if (!pickGoods(codes)) return;
  for (int i = 0; i < codes.size(); ++i) {
    // The first code goes to the current line and each later one gets a line of its own; without
    // the append, mode 1 would write them all over the same line.
    if (i > 0) lines.append();
    AddSP(codes[i], 1);
  }
}

bool Document::setQuantityText(const QString& text) {
  if (!editable() || !lines.isOpen() || lines.isEmpty()) return false;
  return SetDecimalText(lines, QStringLiteral("SL"), text);
}

bool Document::setBatchText(const QString& text) {
  if (!editable() || !lines.isOpen() || lines.isEmpty()) return false;
  // Only goods of method A carry a batch the user may type.
  if (lines.asString(QStringLiteral("CB")) != QLatin1String("A")) return false;
  lines.setValue(QStringLiteral("PH"), text.trimmed());
  return true;
}

// Adds up quantity and amount over all lines. The values are read by row index, so the current row
// does not move, and rounding happens once on the sums instead of at each line.
void Document::SumMX() {
  if (!lines.isOpen()) return;
  long double sl = 0, je = 0;
  {
    DataSet::DisableControls freeze(lines);
    const int fsl = lines.fieldIndex(QStringLiteral("SL"));
    const int fje = lines.fieldIndex(QStringLiteral("JE"));
    for (int i = 0; i < lines.recordCount(); ++i) {
      sl += lines.valueAt(i, fsl).toDouble();
      je += lines.valueAt(i, fje).toDouble();
    }
  }
  // Writing ZJE sets off onTotalChanged and with it the settlement fields. When the document is
  // not editable the stored totals stay and only the signal goes out.
  if (editable()) {
    setHeader(QStringLiteral("ZSL"), RoundAmount(QStringLiteral("总数量"), double(sl)));
    setHeader(QStringLiteral("ZJE"), RoundAmount(QStringLiteral("总金额"), double(je)));
  }
  emit totalsChanged();
}

void Document::deleteCurrentLine() {
  if (!editable() || !lines.isOpen() || lines.isEmpty()) return;
  lines.deleteRecord();
  SumMX();
}

bool Document::copyReference(const QString& sourceId) {
  if (!editable() || sourceId.isEmpty() || m_spec.referenceTable.isEmpty()) return false;
  // The part before the first underscore names the document family: "AB_ZB" gives "AB_MX". The
  // result is checked because a table name cannot be bound.
  const QString srcLines = CheckedTableName(m_spec.referenceTable.section(QLatin1Char('_'), 0, 0) +
                                            QStringLiteral("_MX"));
  const QueryResult src = m_db.query(
      QStringLiteral("select * from %1 where ID=? order by XH").arg(srcLines), {sourceId});
  if (src.rows.isEmpty()) return false;
  // The copied amounts stand as the source has them; recalculating at each field would change them
  // along the way.
  FlagGuard recalcGuard(m_recalc, false);
  {
    DataSet::DisableControls freeze(lines);
    for (int i = 0; i < src.rows.size(); ++i) {
      appendLineAfterGoods();
      copyLine(src, i);
      lines.post();
    }
    lines.first();
  }
  recalcGuard.restore();
  SumMX();
  return true;
}

void Document::completeImport(int countBefore) {
  // An unchanged count means nothing came in, so only recalculation is switched on again.
  if (!lines.isOpen() || lines.recordCount() == countBefore) {
    m_recalc = true;
    return;
  }
  FlagGuard recalcGuard(m_recalc, false);
  {
    DataSet::DisableControls freeze(lines);
    // Goes over all the lines, old ones included. The fields filled here are written only where
    // they are blank, so existing entries stay.
    for (int i = 0; i < lines.recordCount(); ++i) {
      lines.setCurrentRow(i);
      const QString code = lines.asString(QStringLiteral("SPBM"));
      if (code.isEmpty()) continue;
      const QueryResult g = GoodsRow(m_db, code);
      // Goods that are not in the table leave the line as it was imported.
      if (g.rows.isEmpty()) continue;
      auto gv = [&](const char* f) { return g.rows[0][g.columnIndex(QString::fromLatin1(f))]; };
      lines.edit();
      if (lines.asString(QStringLiteral("SPMC")).isEmpty()) setLine("SPMC", gv("MC"));
      for (const char* f : {"XHGG", "SCCJ", "FJTX", "BZQX", "JLDW"})
        if (lines.isNull(QString::fromLatin1(f)) ||
            lines.asString(QString::fromLatin1(f)).isEmpty())
          setLine(f, gv(f));
      if (lines.asString(QStringLiteral("CB")).isEmpty()) setLine("CB", gv("CB_FLAG"));
      // The kind's own step comes after the blanks are filled and before the post, so it sees a
      // complete line and its changes are posted too.
      completeImportedLine(g);
      lines.post();
    }
    lines.first();
  }
  recalcGuard.restore();
  SumMX();
}

// ---- Checks and save ----

bool Document::CheckZB() {
  // Gets the header ready for a save: sets the date, posts the edit, then looks for required
  // entries in the order partner, warehouse, handler, payment method. The first one missing is
  // reported and receives the focus.
  if (!isOpen()) return false;
  // An audited document keeps its date: its save writes only the memo.
  if (!isAudited()) {
    QDateTime rq = m_docDate;
    if (m_spec.dateTime) {
      // With clockAtSave each save takes the server's time; other kinds with a time take it only
      // while none is set.
      if (!rq.isValid() || m_spec.clockAtSave) rq = ServerNow();
    } else {
      rq = QDateTime(rq.isValid() ? rq.date() : Pub_Today, QTime(0, 0));
    }
    header.setValue(QStringLiteral("RQ"), rq);
  }
  // Posted before the required entries are tested, so a refused save still keeps what was typed.
  if (header.state() != DataSetState::Browse) header.post();
  if (isAudited()) return true;
  auto missing = [this](const QString& item, const QString& control) {
    ShowWarning(QStringLiteral("还没有填写[%1]呢！").arg(item), kTitle, m_owner);
    emit focusRequested(control);
    return false;
  };
  const bool partnerRequired = m_spec.partner && m_spec.partnerRequired;
  if (partnerRequired && header.asString(QStringLiteral("DWBM")).isEmpty())
    return missing(m_spec.partnerCaption, DocumentControl::Partner);
  if (m_spec.warehouse && header.asString(QStringLiteral("CKBM")).isEmpty())
    return missing(QStringLiteral("仓库"), DocumentControl::Warehouse);
  if (m_spec.handler && header.asString(QStringLiteral("JBRBM")).isEmpty())
    return missing(m_spec.handlerCaption, DocumentControl::Handler);
  if (partnerRequired && header.asString(QStringLiteral("JSFSBM")).isEmpty())
    return missing(QStringLiteral("结算方式"), DocumentControl::Payment);
  return true;
}

// Gets the lines ready for a save: drops rows without goods, stops at the first row with a missing
// entry, renumbers the rest and lets the first line supply the summary.
bool Document::CheckMX() {
  if (!lines.isOpen()) return false;
  if (isAudited()) return true;  // only the memo is written
  if (lines.state() != DataSetState::Browse) lines.post();
  DataSet::DisableControls freeze(lines);
  int i = 0;
  while (i < lines.recordCount()) {
    lines.setCurrentRow(i);
    if (lines.asString(QStringLiteral("SPBM")).isEmpty()) {
      lines.deleteRecord();
      // The index stays, because the row after the deleted one has moved into its place.
      continue;
    }
    const QString cb = lines.asString(QStringLiteral("CB"));
    QString item = quantityMark(cb, lines.asDouble(QStringLiteral("SL")));
    // A missing batch is named in place of a missing quantity when both are absent.
    if (cb == QLatin1String("A") && lines.asString(QStringLiteral("PH")).isEmpty())
      item = QStringLiteral("批号");
    if (!item.isEmpty()) {
      ShowWarning(QStringLiteral("当前行的[%1]还没有填写呢！").arg(item), kTitle, m_owner);
      // Returning here leaves the row in question as the current one, so the message about the
      // current line fits.
      return false;
    }
    // Written only where it differs, so rows in order stay unmodified. After a deletion, rows
    // numbered 1, 2, 4 become 1, 2, 3.
    if (lines.isNull(QStringLiteral("XH")) || lines.asInteger(QStringLiteral("XH")) != i + 1)
      lines.setValue(QStringLiteral("XH"), i + 1);
    if (lines.asString(QStringLiteral("ID")) != m_docId)
      lines.setValue(QStringLiteral("ID"), m_docId);
    if (lines.state() != DataSetState::Browse) lines.post();
    if (i == 0) {
      SetDocSummary(docType(), header, lines.asString(QStringLiteral("SPMC")));
      if (header.state() != DataSetState::Browse) header.post();
    }
    ++i;
  }
  // Tested after the loop, since a document holding nothing but blank rows is empty only now.
  if (lines.isEmpty()) {
    ShowWarning(m_spec.emptyLinesText, kTitle, m_owner);
    return false;
  }
  lines.first();
  return true;
}

bool Document::SaveDJ(bool silent) {
  if (!isOpen()) return false;
  // The header goes first: CheckMX writes the summary into it, and its missing entries should be
  // reported before those of the lines.
  if (!CheckZB() || !checkLinesForSave(silent)) return false;
  if (!m_store->saveReported(header, lines, m_spec.partner ? &payments : nullptr, m_isNew, silent,
                             m_owner, &m_lastError))
    return false;
  // Cleared only after the store has succeeded, so a failed save is tried again as a new document.
  m_isNew = false;
  emit stateChanged();
  return true;
}

// ---- Audit ----

std::vector<PostingLine> Document::storedPostingLines(Database& db) {
  // A kind with no stock sign moves no stock, so it has no lines to post.
  if (m_spec.stockSign == 0) return {};
  std::vector<PostingLine> out =
      ReadStoredLines(db, table("_MX"), m_docId, m_spec.costColumn, m_spec.stockSign);
  // Entry i belongs to posting line i; lines for which the kind reads nothing more keep an empty
  // list.
  m_postingExtra.assign(out.size(), QVariantList());
  const QString extra = postingExtraColumns();
  if (!extra.isEmpty()) {
    // The kind's own columns of the same stored lines, in the same order.
    const QueryResult r = db.query(
        QStringLiteral("select %1 from %2 where ID=? order by XH").arg(extra, table("_MX")),
        {m_docId});
    for (int i = 0; i < r.rows.size() && i < int(out.size()); ++i)
      m_postingExtra[size_t(i)] = r.rows[i];
  }
  return out;
}

bool Document::AuditDJ(int mode) {
  const bool auditing = mode == 1;
  // Posting reads the stored rows, so whatever is in the window must be saved first. The reverse
  // step saves nothing and works on what is stored.
  if (auditing && (!SaveDJ(true) || !auditChecks())) return false;
  return post(auditing);
}

bool Document::post(bool auditing) {
  const int mode = auditing ? 1 : 0;
  const QString verb = postingVerb(auditing);
  const QString id = m_docId;
  const QString headerTable = table("_ZB");
  // The frame collects the steps that RunPosting carries out: the guard changes the state, the
  // lines are read after it, and f.steps adds the partner balance and the kind's own work.
  PostingFrame f;
  f.verb = verb;
  f.sign = auditing ? 1 : -1;
  f.warehouse = m_spec.warehouse ? header.asString(QStringLiteral("CKBM")) : QString();
  DocumentStore* store = m_store.get();
  // The state change is guarded by the stored row (an un-audit also by EJS = XJS at the
  // cent as stored), so what the window shows cannot post twice or post a settled
  // document back.
  f.guard = [store, id, auditing](Database& db) {
    if (auditing)
      store->markAudited(db, id, Pub_CZYMC);
    else
      store->markUnaudited(db, id, Pub_CZYMC);
  };
  // What is posted is what is stored, read after the guard in the same transaction.
  f.linesAfterGuard = [this](Database& db) { return postingLines(db); };
  f.beforeLine = lineStep(mode);
  f.beforeLineOnMethodN = lineStepOnMethodN();
  f.postMethodN = postsMethodN();
  f.negativeTest = postingNegativeTest(auditing);
  // An empty field name switches the balance part off, for kinds without a partner as for those
  // that name no field.
  const QString field = m_spec.partner ? m_spec.balanceField : QString();
  f.steps = [this, id, headerTable, field, auditing](Database& db) {
    if (!field.isEmpty()) {
      // The stored header's partner and the kind's amount are what the audit posts and the
      // un-audit takes back.
      const QueryResult h =
          db.query(QStringLiteral("select DWBM from %1 where ID=?").arg(headerTable), {id});
      if (!h.rows.isEmpty()) {
        partner.open(QStringLiteral("select * from BM_WLDW where BM=?"), {h.rows[0][0]});
        // The flag is true for an audit with a positive sign and for an un-audit with a negative
        // one, so taking an audit back turns its direction round.
        AddToField(partner, field, auditing == (m_spec.balanceSign > 0), balanceAmount(db));
      }
    }
    postingSteps(db, auditing);
  };
  const PostingResult r = RunPosting(m_db, f, postingShowsMessages(), m_owner);
  m_postingCancelled = r.cancelled;
  // Header, lines and partner show what is stored now, whatever the outcome, so a retry
  // starts from the stored state.
  reloadStored();
  // Has to follow the reload, which opens the lines again and would lose the position. The range
  // test covers a stored line count that differs from the one posted.
  if (!r.ok && r.failedRow >= 0 && r.failedRow < lines.recordCount())
    lines.setCurrentRow(r.failedRow);
  m_lastError = r.error;
  afterPosting(auditing, r.ok);
  emit stateChanged();
  if (r.ok && auditing) emit audited();
  return r.ok;
}

double Document::balanceAmount(Database& db) {
  // Read from the stored header: of 95.00 due with 60.00 paid, the open 35.00 goes to the balance.
  return db.scalar(QStringLiteral("select WJS from %1 where ID=?").arg(table("_ZB")), {m_docId})
      .toDouble();
}

// ---- Steps added for the sales kinds ----

QString Document::defaultPartner() const { return Pub_DEFAULT_GHS; }

bool Document::pickGoods(QStringList& codes) { return ChooseGoods(codes); }

QString Document::postingVerb(bool auditing) const {
  return auditing ? QStringLiteral("审核通过") : QStringLiteral("取消审核");
}

void Document::renumber(const QString& id) {
  // Only a document not yet stored may change its number; a stored one would lose its rows under
  // the old id.
  if (!m_isNew || id.isEmpty() || !isOpen()) return;
  m_docId = id;
  for (DataSet* ds : {&header, &lines, &payments}) {
    if (!ds->isOpen()) continue;
    // An edit in progress is finished first, because the loop moves through the rows.
    if (ds->state() != DataSetState::Browse) ds->post();
    for (int r = 0; r < ds->recordCount(); ++r) {
      ds->setCurrentRow(r);
      ds->edit();
      ds->setValue(QStringLiteral("ID"), id);
      ds->post();
    }
    if (!ds->isEmpty()) ds->first();
  }
}

void Document::reloadStored() {
  const int pos = lines.isOpen() ? lines.currentRow() : -1;
  // Off while the datasets are opened again, so reading stored values does not count as a user's
  // change.
  FlagGuard recalcGuard(m_recalc, false);
  openDocument(m_docId);
  lines.open(QStringLiteral("select * from %1 where ID=:ID order by XH").arg(table("_MX")),
             QVariantMap{{QStringLiteral("ID"), m_docId}});
  if (m_spec.partner) {
    payments.open(QStringLiteral("select * from %1 where ID=:ID order by XH").arg(table("_JS")),
                  QVariantMap{{QStringLiteral("ID"), m_docId}});
    partner.open(QStringLiteral("select * from BM_WLDW where BM=?"),
                 {header.asString(QStringLiteral("DWBM"))});
  }
  recalcGuard.restore();
  ShowYE();
  // The user's row comes back only if the stored document still has that many lines.
  if (pos >= 0 && pos < lines.recordCount()) lines.setCurrentRow(pos);
  emit totalsChanged();
}

bool Document::audit() {
  if (!editable()) return false;
  // The rights test comes before AuditDJ, because that saves the document as its first step.
  if (CheckDocRight(docType(), QStringLiteral("OK"))) return false;
  return AuditDJ(1);
}

bool Document::unaudit() {
  if (!isOpen() || !isAudited()) return false;
  if (CheckDocRight(docType(), QStringLiteral("Not OK"))) return false;
  // Tells the user early that the document is settled; the posting guard tests the stored row
  // again inside its transaction.
  if (m_spec.partner && m_spec.settleable && m_store->storedSettled(m_docId)) {
    ShowWarning(DocumentStore::SettledText(), kTitle, m_owner);
    return false;
  }
  return AuditDJ(0);
}

bool Document::deleteDocument() {
  if (!isOpen()) return false;
  if (CheckDocRight(docType(), QStringLiteral("Delete"))) return false;
  if (!m_store->removeReported(m_docId, isAudited(), m_questions, m_owner)) return false;
  // Reached only after a successful removal; a refusal or a failure leaves the document open as it
  // was.
  close();
  return true;
}

// ---- Goods out of the warehouse's stock ----

void Document::chooseGoodsFromStock() {
  if (!editable() || !requireWarehouse()) return;
  // The list goes in with the warehouse code and comes back with the chosen goods codes, so a
  // warehouse must be set first.
  QStringList codes{header.asString(QStringLiteral("CKBM"))};
  if (!ChooseStockGoods(codes)) return;
  for (int i = 0; i < codes.size(); ++i) {
    if (i > 0) lines.append();
    AddSP(codes[i], 1);
  }
}

bool Document::splitQuantityOverBatches(const QString& text) {
  if (!editable() || !lines.isOpen() || lines.isEmpty()) return false;
  // Unusable text is turned away before the warehouse and goods messages can appear.
  if (IsBadDecimalText(lines.field(QStringLiteral("SL")), text, QString())) return false;
  if (!requireWarehouse() || !requireGoods()) return false;
  if (lines.asString(QStringLiteral("CB")) != QLatin1String("A"))
    return SetDecimalText(lines, QStringLiteral("SL"), text);
  double q = 0;
  if (!TryTextToFloat(text.trimmed(), q)) q = 0;
  // Written this way round, the test stops zero and negative quantities together; neither can be
  // spread over batches.
  if (!(q > 0)) return false;
  const QString code = lines.asString(QStringLiteral("SPBM"));
  // If 10 pieces come back as portions of 6 and 4, the current line takes 6 and one appended line
  // takes 4.
  const std::vector<BatchPortion> portions = AllocateBatches(
      m_db, header.asString(QStringLiteral("CKBM")), code, q, lines.asString(QStringLiteral("PH")));
  if (portions.empty()) return false;
  const char* keptFields[] = {"SPBM", "SPMC", "XHGG", "SCCJ", "FJTX", "BZQX", "JLDW"};
  QVariantList kept;
  // Read now, because appending makes the new line the current one and the goods fields would no
  // longer be at hand.
  for (const char* f : keptFields) kept << lines.value(QString::fromLatin1(f));
  // Quantity, price and amount are all written below, so the hooks must not work out amounts of
  // their own in between.
  FlagGuard recalcGuard(m_recalc, false);
  {
    DataSet::DisableControls freeze(lines);
    for (size_t k = 0; k < portions.size(); ++k) {
      const BatchPortion& p = portions[k];
      if (k == 0) {
        lines.edit();
      } else {
        lines.append();  // numbered (a kind may give a new line more: newLine)
        for (int i = 0; i < int(std::size(keptFields)); ++i) setLine(keptFields[i], kept[i]);
        setLine("CB", QStringLiteral("A"));
      }
      setLine("SL", p.SL);
      if (p.fromStock) {
        setLine("PH", p.PH);
        setLine("SCRQ", p.SCRQ);
        setLine("BZQZ", p.BZQZ);
      } else {
        // Beyond the stock: no batch on an appended line, so the save stops at it; the
        // edited line keeps its own batch only while negative stock is allowed.
        setLine("PH", k == 0 ? p.PH : QString());
      }
      setLine("DJ", p.CBJJ);
      // The amount follows from the portion's own price: 6 pieces at 2.50 give 15.00.
      setLine("JE", RoundAmount(QStringLiteral("金额"), p.SL * p.CBJJ));
      lines.post();
    }
  }
  recalcGuard.restore();
  // Needed because line changes did not total while recalculation was off.
  SumMX();
  return true;
}

}  // namespace jxc
