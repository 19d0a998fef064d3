/*
 * Carries one stock document from entry through saving to posting. load opens header, lines and,
 * for partner kinds, the settlement line, then wires the field handlers once. Goods entry by code,
 * barcode or list ends in AddSP, which fills a line and calls SumMX; the totals it writes to the
 * header drive the money fields of partner documents. SaveDJ checks header before lines, then
 * hands both to the store, and AuditDJ posts from the stored rows and reads everything back. The
 * shared flag m_recalc is off while lines are filled in bulk, so copied values are not
 * recalculated.
 */
#include "stock/StockDocFrame.h"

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
#include "core/text/LineRules.h"
#include "core/text/MoneyRules.h"
#include "core/text/NumberText.h"
#include "core/text/Rounding.h"

namespace jxc {

namespace {

const QString kTitle = QStringLiteral("提示：");

// Gives a contains match for LIKE: "ab" becomes "%ab%". The result is passed as a bound value, not
// joined into the SQL.
QString likeText(const QString& text) { return QStringLiteral("%") + text + QStringLiteral("%"); }

}  // namespace

// Looks the goods up by exact code without the QY_FLAG='T' condition of the entry queries, so a
// line whose goods were since taken out of use can still be completed.
QueryResult GoodsRow(Database& db, const QString& code) {
  return db.query(QStringLiteral("select * from BM_SP where BM=?"), {code});
}

StockDocument::StockDocument(StockDocSpec spec, Database& db, QObject* parent)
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
  DocumentTables tables = DocumentTables::ForKind(m_spec.kind, m_spec.partner, m_spec.partner);
  // The number series is set apart from the kind, since a spec may number its documents under
  // another name than its tables use.
  tables.numberKind = m_spec.numberKind();
  m_store = std::make_unique<DocumentStore>(m_db, std::move(tables));
  // Gives a new line a provisional number and the document's ID. CheckMX renumbers the lines
  // before a save, so gaps left by deletions do no harm here.
  lines.setOnNewRecord([this](DataSet& ds) {
    ds.setValue(QStringLiteral("XH"), ds.recordCount());
    if (!m_docId.isEmpty()) ds.setValue(QStringLiteral("ID"), m_docId);
  });
  // The money boxes follow the total only on partner documents.
  if (m_spec.partner) {
    header.setOnChange(QStringLiteral("ZJE"),
                       [this](DataSet&, const QString&) { onTotalChanged(); });
    header.setOnChange(QStringLiteral("TJE"),
                       [this](DataSet&, const QString&) { onTotalChanged(); });
    // TJE and ZJE change what is due; XJS also has to reach the settlement line, hence its own
    // handler. The fields these handlers derive (YJS, WJS, EJS) get no change handler here, so the
    // chain ends there.
    header.setOnChange(QStringLiteral("XJS"),
                       [this](DataSet&, const QString&) { onPaidChanged(); });
  }
}

StockDocument::~StockDocument() = default;

// Runs once; load and newDocument both call it, so neither depends on the other having run first.
void StockDocument::initialize() {
  if (m_initialized) return;
  m_initialized = true;
  // The right checks return true when the right is refused, hence the negation.
  m_writeOffEditable = !CheckOtherRight(nullptr, QStringLiteral("JETJ"));
  m_showCost = !Pub_HideCost;
  m_docDate = Pub_Today;
  openLists();
}

void StockDocument::openLists() {
  OpenWarehouses(warehouses, QString());
  employees.open(QStringLiteral("select BM,MC from BM_YG where QY_FLAG='T' order by BM"));
  OpenEmployees(employees);
  payMethods.open(
      QStringLiteral("select * from BM_JSFS where QY_FLAG='T' and  LX in (0,1,9) order by BM"));
}

// Attaches the handlers once for the object's life. load calls it again for each document it
// opens, and the flag keeps the handlers from being attached twice.
void StockDocument::wireDatasets() {
  if (m_wired) return;
  m_wired = true;
  WireRecalcDetailRow(lines, m_recalc, RecalcTwoDecimals, [this] { SumMX(); });
  // Either date can be typed, and CalcShelfLife is told which one changed so it can work out the
  // other. With m_recalc off, as during a fill or copy, both dates stay as written.
  lines.setOnChange(QStringLiteral("SCRQ"), [this](DataSet& ds, const QString&) {
    if (!m_recalc) return;
    DataSetLine l(ds);
    CalcShelfLife(l, QStringLiteral("SCRQ"));
  });
  lines.setOnChange(QStringLiteral("BZQZ"), [this](DataSet& ds, const QString&) {
    if (!m_recalc) return;
    DataSetLine l(ds);
    CalcShelfLife(l, QStringLiteral("BZQZ"));
  });
  // The typed text is a search term, not the value to store: AddSP writes the found goods' code
  // into SPBM itself. Returning false keeps the raw text out of the field.
  lines.setOnSetText(QStringLiteral("SPBM"), [this](DataSet&, const QString&, QString& text) {
    if (!text.trimmed().isEmpty()) AddSP(text.trimmed(), 2);
    return false;
  });
  lines.setOnSetText(QStringLiteral("SL"), [this](DataSet&, const QString&, QString& text) {
    setQuantityText(text);
    return false;
  });
  lines.setOnSetText(QStringLiteral("PH"), [this](DataSet&, const QString&, QString& text) {
    setBatchText(text);
    return false;
  });
  // Dates are taken only for goods with a shelf life.
  auto dateGuard = [](DataSet& ds, const QString&, QString&) {
    return ds.asInteger(QStringLiteral("BZQX")) > 0;
  };
  lines.setOnSetText(QStringLiteral("SCRQ"), dateGuard);
  lines.setOnSetText(QStringLiteral("BZQZ"), dateGuard);
  if (m_spec.partner) {
    header.setOnSetText(QStringLiteral("TJE"), [this](DataSet&, const QString&, QString& text) {
      setWriteOffText(text);
      return false;
    });
    header.setOnSetText(QStringLiteral("XJS"), [this](DataSet&, const QString&, QString& text) {
      setPaidText(text);
      return false;
    });
  }
  // The kind's own handlers go in before the decimal hooks below, which leave alone the fields
  // that already have a rule.
  wireLines();
  // The decimal fields without a rule of their own check their text against their decimals.
  HookNumericSetText(lines, DecimalTextHandler());
  HookNumericSetText(header, DecimalTextHandler());
}

bool StockDocument::isAudited() const {
  return isOpen() && header.asString(QStringLiteral("SH")) == QLatin1String("T");
}

bool StockDocument::hasPendingChanges() const {
  if (!isOpen() || isAudited()) return false;
  return HasPendingChanges(header) || HasPendingChanges(lines);
}

// Drops the document and tells the window to clear its balances and totals. load calls it before
// anything else, so a refused or empty number leaves nothing of the previous document behind.
void StockDocument::close() {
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

void StockDocument::openDocument(const QString& id) {
  header.open(QStringLiteral("select * from %1  where ID=:ID").arg(table("_ZB")),
              QVariantMap{{QStringLiteral("ID"), id}});
}

// Opens a document by number, or starts a new one when the number has no stored header. Returns
// false for an empty number or a refused right. The right on the kind is checked before reading,
// the right on this particular document after, because that check needs its header row.
bool StockDocument::load(const QString& rawId) {
  initialize();
  close();
  const QString id = rawId.trimmed();
  if (id.isEmpty()) return false;
  const QString kind = docType();
  if (CheckDocRight(kind, QStringLiteral("See"))) return false;
  openDocument(id);
  if (CheckOpenedDocRight(header, kind, m_owner)) return false;
  m_docId = id;
  lines.open(QStringLiteral("select * from %1 where ID=:ID order by XH").arg(table("_MX")),
             QVariantMap{{QStringLiteral("ID"), id}});
  if (m_spec.partner)
    payments.open(QStringLiteral("select * from %1 where ID=:ID order by XH").arg(table("_JS")),
                  QVariantMap{{QStringLiteral("ID"), id}});
  wireDatasets();

  // No header row under this ID means a new document, which takes the given ID. The row exists
  // just in the cache until SaveDJ writes it.
  if (header.isEmpty()) {
    m_isNew = true;
    // With keepDateOnNew the date of the last document carries over, which helps when entering a
    // pile of papers of one day; otherwise it falls back to today.
    if (!m_spec.keepDateOnNew || !m_docDate.isValid()) m_docDate = Pub_Today;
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
      takePartner(Pub_DEFAULT_GHS);
    }
    newDocumentDefaults();
    if (header.state() != DataSetState::Browse) header.post();
    if (appendsFirstLine()) lines.append();
    emit focusRequested(StockControl::GoodsColumn);
  } else {
    m_isNew = false;
    m_docDate = header.asDateTime(QStringLiteral("RQ")).date();
    if (!m_docDate.isValid()) m_docDate = Pub_Today;
    // Opened without the QY_FLAG condition, so an old document still shows a partner no longer in
    // use. ShowYE needs this row to be loaded first.
    if (m_spec.partner) {
      partner.open(QStringLiteral("select * from BM_WLDW where BM=?"),
                   {header.asString(QStringLiteral("DWBM"))});
      ShowYE();
    }
    if (!lines.isEmpty()) SumMX();
    lines.first();
  }
  emit totalsChanged();
  emit stateChanged();
  return true;
}

QString StockDocument::newDocument() {
  initialize();
  const QString id = NewDocNumber(m_spec.numberKind());
  if (!id.isEmpty()) load(id);
  return id;
}

// At either end of the sequence the number found is empty or the current one; then nothing is
// reloaded and unsaved edits survive.
QString StockDocument::priorNext(const QString& direction) {
  const QString id = PriorNextDoc(docType(), m_docId, direction);
  if (!id.isEmpty() && id != m_docId) load(id);
  return id;
}

QString StockDocument::warehouseName(const QString& code) const {
  if (code.isEmpty()) return QString();
  return m_db.scalar(QStringLiteral("select MC from BM_CK where BM=?"), {code})
      .toString()
      .trimmed();
}

// Skips a field the kind's table lacks, so shared code can serve tables of different shape, and
// skips an unchanged value, so no needless edit or change handler starts. The null test tells NULL
// from a value that compares equal to it.
void StockDocument::setHeader(const QString& field, const QVariant& v) {
  if (header.fieldIndex(field) < 0) return;
  const QVariant old = header.value(field);
  if (old == v && old.isNull() == v.isNull()) return;
  header.setValue(field, v);
}

// Ignores a missing field like setHeader, but writes without comparing, so setting an equal value
// still counts as an assignment.
void StockDocument::setLine(const char* field, const QVariant& v) {
  const QString f = QString::fromLatin1(field);
  if (lines.fieldIndex(f) < 0) return;
  lines.setValue(f, v);
}

void StockDocument::setMemo(const QString& text) {
  // The memo stays editable on an audited document; its save writes only ZY and BZ.
  if (!isOpen()) return;
  if (header.asString(QStringLiteral("BZ")) == text) return;
  header.setValue(QStringLiteral("BZ"), text);
}

// ---- Partner ----

void StockDocument::setPartnerText(const QString& raw) {
  if (!editable() || !m_spec.partner) return;
  const QString text = raw.trimmed();
  if (text.isEmpty()) return;
  const QString like = likeText(text);
  // Typed text reaches the statement only bound.
  partner.open(QStringLiteral("select * from BM_WLDW where (BM=? or JP like ? or DH like ? or "
                              "SJ like ?) and QY_FLAG='T'"),
               {text, like, like, like});
  // Without a match the old partner is cleared too, so the header cannot keep a partner the user
  // meant to replace; ShowYE then blanks the balances.
  if (partner.isEmpty()) {
    ShowWarning(QStringLiteral("无符合条件的供货商！"), kTitle, m_owner);
    emit focusRequested(StockControl::Partner);
    setHeader(QStringLiteral("DWBM"), QString());
    setHeader(QStringLiteral("DWMC"), QString());
    ShowYE();
    return;
  }
  if (partner.recordCount() > 1) {
    if (ChoosePartnerRow(partner) == RowChoice::Cancelled)
      emit focusRequested(StockControl::Partner);
    if (partner.isEmpty()) return;
  }
  partnerTaken();
}

// Takes a partner by exact code, if in use. When none is found, partnerFallback may supply
// another; if it returns false the header stays as it was.
void StockDocument::takePartner(const QString& code) {
  if (!editable() || !m_spec.partner) return;
  partner.open(QStringLiteral("select * from BM_WLDW where (BM=?) and QY_FLAG='T'"), {code});
  if (partner.isEmpty() && !partnerFallback()) return;
  partnerTaken();
}

// Copies the loaded partner row into the header. The code must be set before ShowYE, which
// compares it with the partner row. A partner without a handler of its own gets the logged-in
// operator.
void StockDocument::partnerTaken() {
  setHeader(QStringLiteral("DWBM"), partner.value(QStringLiteral("BM")));
  setHeader(QStringLiteral("DWMC"), partner.value(QStringLiteral("MC")));
  QString handler = partner.asString(QStringLiteral("LLR"));
  if (handler.isEmpty()) handler = Pub_CZYBM;
  setHandler(handler);
  ShowYE();
  afterPartnerTaken();
}

void StockDocument::choosePartner() {
  if (!editable() || !m_spec.partner) return;
  QString code, name;
  if (ChoosePartner(code, name, QStringLiteral("GHS"))) takePartner(code);
}

void StockDocument::ShowYE() {
  m_yinfyeText.clear();
  m_yinsyeText.clear();
  // Kinds whose balances would reveal cost show none to a user who may not see it; the signal
  // still goes out so that old figures disappear.
  if (m_spec.balancesNeedCost && !m_showCost) {
    emit balancesChanged();
    return;
  }
  // Balances appear just when the loaded partner is the header's. After a cleared or different
  // DWBM the texts stay empty instead of showing another partner's debt.
  if (partner.isOpen() && !partner.isEmpty() &&
      partner.asString(QStringLiteral("BM")) == header.asString(QStringLiteral("DWBM"))) {
    m_yinfyeText = BalanceText(partner, QStringLiteral("YINFYE"));
    m_yinsyeText = BalanceText(partner, QStringLiteral("YINSYE"));
  }
  emit balancesChanged();
}

// ---- Header ----

void StockDocument::setWarehouse(const QString& code) {
  if (!editable() || code.isEmpty()) return;
  // The choice becomes the session's default warehouse, which load passes in again for the next
  // new document.
  Pub_MRCK = code;
  const bool changed = header.asString(QStringLiteral("CKBM")) != code;
  setHeader(QStringLiteral("CKBM"), code);
  setHeader(QStringLiteral("CKMC"), warehouseName(code));
  // onWarehouseChanged runs after code and name are both set, and not when the same warehouse is
  // chosen again.
  if (changed) onWarehouseChanged();
}

void StockDocument::setHandler(const QString& code) {
  if (!editable() || code.isEmpty()) return;
  setHeader(QStringLiteral("JBRBM"), code);
  QString name;
  // The list is tried first; an employee missing from it is still named through a direct query.
  if (employees.isOpen() && employees.locate(QStringLiteral("BM"), code))
    name = employees.asString(QStringLiteral("MC"));
  else
    name = m_db.scalar(QStringLiteral("select MC from BM_YG where BM=?"), {code}).toString();
  setHeader(QStringLiteral("JBRMC"), name);
}

void StockDocument::setPaymentMethod(const QString& code) {
  if (!editable() || code.isEmpty() || !m_spec.partner) return;
  QVariant name;
  if (payMethods.isOpen() && payMethods.locate(QStringLiteral("BM"), code))
    name = payMethods.value(QStringLiteral("MC"));
  else
    name = m_db.scalar(QStringLiteral("select MC from BM_JSFS where BM=?"), {code});
  setHeader(QStringLiteral("JSFSBM"), code);
  setHeader(QStringLiteral("JSFSMC"), name);
  // Before the settlement table is open there is no line to keep in step, so only the header is
  // set.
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
  payments.setValue(QStringLiteral("JSJE"), header.asDouble(QStringLiteral("XJS")));
  payments.post();
}

// Derives the amounts from total, write-off and payment. With ZJE 100, TJE 5 and XJS 60, YJS
// becomes 95, WJS 35 and EJS 60. Rounding to the cent after each subtraction keeps binary
// remainders out of the stored fields.
void StockDocument::onTotalChanged() {
  if (!editable()) return;
  const double yjs =
      RoundTo(2, header.asDouble(QStringLiteral("ZJE")) - header.asDouble(QStringLiteral("TJE")));
  const double xjs = header.asDouble(QStringLiteral("XJS"));
  setHeader(QStringLiteral("YJS"), yjs);
  setHeader(QStringLiteral("WJS"), RoundTo(2, yjs - xjs));
  setHeader(QStringLiteral("EJS"), xjs);
}

// Besides the header amounts, the settlement line must carry the new payment, or header and
// settlement would disagree when saved.
void StockDocument::onPaidChanged() {
  if (!editable()) return;
  onTotalChanged();
  if (m_recalc && payments.isOpen() && !payments.isEmpty()) {
    payments.first();
    payments.setValue(QStringLiteral("JSJE"), header.asDouble(QStringLiteral("XJS")));
    payments.post();
  }
}

// Refused without the right read in initialize. Accepted text reaches TJE, whose change handler
// recalculates the amounts.
bool StockDocument::setWriteOffText(const QString& text) {
  if (!editable() || !m_writeOffEditable) return false;
  return SetDecimalText(header, QStringLiteral("TJE"), text, QStringLiteral("调减"));
}

bool StockDocument::setPaidText(const QString& text) {
  if (!editable()) return false;
  return SetDecimalText(header, QStringLiteral("XJS"), text, m_spec.paidCaption);
}

// ---- Lines ----

bool StockDocument::requireWarehouse() {
  if (!header.asString(QStringLiteral("CKBM")).isEmpty()) return true;
  ShowWarning(QStringLiteral("请先填写[仓库]！"), kTitle, m_owner);
  emit focusRequested(StockControl::Warehouse);
  return false;
}

bool StockDocument::lineHasGoods() const {
  return lines.isOpen() && !lines.isEmpty() && !lines.asString(QStringLiteral("SPBM")).isEmpty();
}

bool StockDocument::requireGoods() {
  if (lineHasGoods()) return true;
  ShowWarning(QStringLiteral("请先输入商品编码！"), kTitle, m_owner);
  return false;
}

// Decides whether goods replace the current line or start a new one. In mode 3 (the barcode box) a
// line that has goods is left alone, so scanning the same goods twice gives two lines; in the
// other modes the current line is overwritten.
void StockDocument::editOrAppendForMode(int mode) {
  if (lines.isEmpty() || (mode == 3 && lineHasGoods()))
    lines.append();
  else
    lines.edit();
}

// Reuses a blank current line and otherwise appends, whatever the mode. copyReference relies on
// this to use up the empty first line of a new document.
void StockDocument::appendLineAfterGoods() {
  if (lines.isEmpty() || lineHasGoods())
    lines.append();
  else
    lines.edit();
}

// Mode 1 comes with a known code and matches it exactly. Typed or scanned text may also be a
// barcode or part of JP, so it can find several goods.
bool StockDocument::openGoodsQuery(const QString& text, int mode) {
  if (mode == 1)
    goods.open(QStringLiteral("select * from BM_SP where BM=? and QY_FLAG='T' order by LB,BM"),
               {text});
  else
    goods.open(QStringLiteral("select * from BM_SP where (TM=? or BM=? or JP like ?) and "
                              "QY_FLAG='T' order by LB,BM"),
               {text, text, likeText(text)});
  return true;
}

void StockDocument::noGoodsFound(int mode) {
  if (Confirm(m_questions, QStringLiteral("无符合条件的商品,您打算现在添加吗?"), kTitle)) {
    QStringList list{QStringLiteral("@@AddNewCode@@"), QStringLiteral("0")};
    // The newly added code goes back through AddSP in mode 1, so it is matched exactly and fills
    // the line like any other goods.
    if (ChooseGoods(list) && !list.isEmpty() && !list.first().isEmpty()) AddSP(list.first(), 1);
    return;
  }
  if (mode == 2) emit backToGoodsColumn();
}

// Finds the goods, lets the user choose among several, then fills and prices one line. Nothing is
// touched in the lines until a goods row is settled. Returns false when nothing was filled, and in
// mode 2 a cancelled choice sends the cursor back to the goods column.
bool StockDocument::AddSP(const QString& raw, int mode) {
  if (!editable() || !lines.isOpen()) return false;
  const QString text = raw.trimmed();
  if (text.isEmpty()) return false;
  if (!openGoodsQuery(text, mode)) return false;
  if (goods.isEmpty()) {
    noGoodsFound(mode);
    return false;
  }
  if (ChooseGoodsRow(goods, QString()) == RowChoice::Cancelled || goods.isEmpty()) {
    if (mode == 2) emit backToGoodsColumn();
    return false;
  }
  editOrAppendForMode(mode);
  // Recalculation is off while the fields go in one after another, since a rule run halfway would
  // mix the new goods with the old line's figures.
  FlagGuard recalcGuard(m_recalc, false);
  fillLineFromGoods();
  priceRule();
  recalcGuard.restore();
  if (lines.state() != DataSetState::Browse) lines.post();
  SumMX();
  return true;
}

// Resets the line to the new goods: what the previous goods left in batch, dates, quantity and
// discount is overwritten. SL 1 and ZK 100 stand before priceRule sets the price, so the amount is
// worked out from them.
void StockDocument::fillLineFromGoods() {
  setLine("SPBM", goods.value(QStringLiteral("BM")));
  setLine("SPMC", goods.value(QStringLiteral("MC")));
  for (const char* f : {"XHGG", "SCCJ", "FJTX", "BZQX", "JLDW"})
    setLine(f, goods.value(QString::fromLatin1(f)));
  const QString method = goods.asString(QStringLiteral("CB_FLAG"));
  setLine("CB", method);
  // Goods with method A need a batch, and CheckMX refuses them without one, so today's text is
  // proposed. Other goods get an empty batch, which setBatchText then refuses to change.
  setLine("PH", method == QLatin1String("A") ? TodayText() : QString());
  setLine("SCRQ", QVariant());
  setLine("BZQZ", QVariant());
  setLine("SL", 1);
  setLine("YJ", 0);
  setLine("ZK", 100);
}

// Turns recalculation on before writing DJ, so that the price, unlike the fields filled before it,
// runs the line's rule. The flag stays on until AddSP's guard puts it back.
void StockDocument::setPriceWithRule(double price) {
  m_recalc = true;
  lines.setValue(QStringLiteral("DJ"), price);
}

void StockDocument::priceRule() {
  // The old price is cleared while recalculation is still off, so the new price counts as a change
  // even when both are equal.
  setLine("DJ", QVariant());
  setPriceWithRule(goods.asDouble(QStringLiteral("JJ")));
}

void StockDocument::codebarEnter(const QString& raw) {
  const QString text = raw.trimmed();
  if (!editable() || text.isEmpty()) return;
  // A quantity entry changes the current line, its leading mark cut off first. Without goods on
  // the line it is dropped, not searched as a code.
  if (IsQtyInput(text)) {
    if (lineHasGoods()) setQuantityText(text.mid(1));
    return;
  }
  if (IsPriceInput(text)) {
    if (lineHasGoods()) SetDecimalText(lines, QStringLiteral("DJ"), text);
    return;
  }
  AddSP(text, 3);
}

void StockDocument::chooseGoods() {
  if (!editable()) return;
  QStringList codes;
  if (!ChooseGoods(codes)) return;
  for (int i = 0; i < codes.size(); ++i) {
    // The first code fills the current line; the later ones each need a fresh line, because mode 1
    // would otherwise overwrite the one just filled.
    if (i > 0) lines.append();
    AddSP(codes[i], 1);
  }
}

bool StockDocument::setQuantityText(const QString& text) {
  if (!editable() || !lines.isOpen() || lines.isEmpty()) return false;
  return SetDecimalText(lines, QStringLiteral("SL"), text);
}

// A batch is accepted just for goods of method A; for others false is returned and the line stays
// unchanged.
bool StockDocument::setBatchText(const QString& text) {
  if (!editable() || !lines.isOpen() || lines.isEmpty()) return false;
  if (lines.asString(QStringLiteral("CB")) != QLatin1String("A")) return false;
  lines.setValue(QStringLiteral("PH"), text.trimmed());
  return true;
}

// Adds up quantity and amount over the cached lines and writes them to the header, where a changed
// ZJE recalculates the money of partner documents. A document that cannot be edited keeps its
// stored totals, but the signal still refreshes the display.
void StockDocument::SumMX() {
  if (!lines.isOpen()) return;
  long double sl = 0, je = 0;
  {
    DataSet::DisableControls freeze(lines);
    const int fsl = lines.fieldIndex(QStringLiteral("SL"));
    const int fje = lines.fieldIndex(QStringLiteral("JE"));
    // Rows are read by index, so the current line does not move while summing; the field positions
    // are looked up once, before the loop.
    for (int i = 0; i < lines.recordCount(); ++i) {
      sl += lines.valueAt(i, fsl).toDouble();
      je += lines.valueAt(i, fje).toDouble();
    }
  }
  if (editable()) {
    setHeader(QStringLiteral("ZSL"), RoundAmount(QStringLiteral("总数量"), double(sl)));
    setHeader(QStringLiteral("ZJE"), RoundAmount(QStringLiteral("总金额"), double(je)));
  }
  emit totalsChanged();
}

void StockDocument::deleteCurrentLine() {
  if (!editable() || !lines.isOpen() || lines.isEmpty()) return;
  lines.deleteRecord();
  SumMX();
}

// Appends the lines of another document. The source table comes from the part of referenceTable
// before its first underscore: "AB_ZB" gives "AB_MX". A table name cannot be bound as a parameter,
// so it passes through CheckedTableName. False means nothing was copied.
bool StockDocument::copyReference(const QString& sourceId) {
  if (!editable() || sourceId.isEmpty() || m_spec.referenceTable.isEmpty()) return false;
  const QString srcLines = CheckedTableName(m_spec.referenceTable.section(QLatin1Char('_'), 0, 0) +
                                            QStringLiteral("_MX"));
  const QueryResult src = m_db.query(
      QStringLiteral("select * from %1 where ID=? order by XH").arg(srcLines), {sourceId});
  if (src.rows.isEmpty()) return false;
  // The copied amounts must arrive as the source holds them; one SumMX at the end replaces a
  // recalculation per field.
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

// Completes lines after an import from the goods table. countBefore is the line count before it;
// an equal count means nothing came in, and recalculation is simply switched on again.
void StockDocument::completeImport(int countBefore) {
  if (!lines.isOpen() || lines.recordCount() == countBefore) {
    m_recalc = true;
    return;
  }
  FlagGuard recalcGuard(m_recalc, false);
  {
    DataSet::DisableControls freeze(lines);
    for (int i = 0; i < lines.recordCount(); ++i) {
      lines.setCurrentRow(i);
      const QString code = lines.asString(QStringLiteral("SPBM"));
      // Lines without a code or with an unknown one are left as they came; CheckMX later removes
      // those without a code.
      if (code.isEmpty()) continue;
      const QueryResult g = GoodsRow(m_db, code);
      if (g.rows.isEmpty()) continue;
      auto gv = [&](const char* f) { return g.rows[0][g.columnIndex(QString::fromLatin1(f))]; };
      lines.edit();
      if (lines.asString(QStringLiteral("SPMC")).isEmpty()) setLine("SPMC", gv("MC"));
      // Only empty fields are filled, so what the import brought takes precedence over the goods
      // table.
      for (const char* f : {"XHGG", "SCCJ", "FJTX", "BZQX", "JLDW"})
        if (lines.isNull(QString::fromLatin1(f)) ||
            lines.asString(QString::fromLatin1(f)).isEmpty())
          setLine(f, gv(f));
      if (lines.asString(QStringLiteral("CB")).isEmpty()) setLine("CB", gv("CB_FLAG"));
      completeImportedLine(g);
      lines.post();
    }
    lines.first();
  }
  recalcGuard.restore();
  SumMX();
}

// ---- Checks and save ----

bool StockDocument::CheckZB() {
  if (!isOpen()) return false;
  if (!isAudited())
    header.setValue(QStringLiteral("RQ"),
                    QDateTime(m_docDate.isValid() ? m_docDate : Pub_Today, QTime(0, 0)));
  if (header.state() != DataSetState::Browse) header.post();
  if (isAudited()) return true;
  // Returns false in each case, so a check can warn, move the focus and fail in one return
  // statement.
  auto missing = [this](const QString& item, const QString& control) {
    ShowWarning(QStringLiteral("还没有填写[%1]呢！").arg(item), kTitle, m_owner);
    emit focusRequested(control);
    return false;
  };
  if (m_spec.partner && header.asString(QStringLiteral("DWBM")).isEmpty())
    return missing(m_spec.partnerCaption, StockControl::Partner);
  if (header.asString(QStringLiteral("CKBM")).isEmpty())
    return missing(QStringLiteral("仓库"), StockControl::Warehouse);
  if (m_spec.handler && header.asString(QStringLiteral("JBRBM")).isEmpty())
    return missing(QStringLiteral("经办人"), StockControl::Handler);
  if (m_spec.partner && header.asString(QStringLiteral("JSFSBM")).isEmpty())
    return missing(QStringLiteral("结算方式"), StockControl::Payment);
  return true;
}

// Tidies the lines and checks them for saving. On a failure the current row stays on the offending
// line, so the user sees which one is meant.
bool StockDocument::CheckMX() {
  if (!lines.isOpen()) return false;
  if (isAudited()) return true;  // only the memo is written
  if (lines.state() != DataSetState::Browse) lines.post();
  DataSet::DisableControls freeze(lines);
  int i = 0;
  while (i < lines.recordCount()) {
    lines.setCurrentRow(i);
    // Blank lines are deleted and i stays put, as the next line moves into its place. Of three
    // lines with the second blank, the third ends up at index 1 and gets XH 2.
    if (lines.asString(QStringLiteral("SPBM")).isEmpty()) {
      lines.deleteRecord();
      continue;
    }
    const QString cb = lines.asString(QStringLiteral("CB"));
    QString item = quantityMark(cb, lines.asDouble(QStringLiteral("SL")));
    // A missing batch replaces a quantity complaint, so one warning is shown per attempt.
    if (cb == QLatin1String("A") && lines.asString(QStringLiteral("PH")).isEmpty())
      item = QStringLiteral("批号");
    if (!item.isEmpty()) {
      ShowWarning(QStringLiteral("当前行的[%1]还没有填写呢！").arg(item), kTitle, m_owner);
      return false;
    }
    if (lines.isNull(QStringLiteral("XH")) || lines.asInteger(QStringLiteral("XH")) != i + 1)
      lines.setValue(QStringLiteral("XH"), i + 1);
    if (lines.asString(QStringLiteral("ID")) != m_docId)
      lines.setValue(QStringLiteral("ID"), m_docId);
    if (lines.state() != DataSetState::Browse) lines.post();
    // The document's summary is taken from the first remaining line, which is known only once
    // leading blank lines are gone.
    if (i == 0) {
      SetDocSummary(docType(), header, lines.asString(QStringLiteral("SPMC")));
      if (header.state() != DataSetState::Browse) header.post();
    }
    ++i;
  }
  if (lines.isEmpty()) {
    ShowWarning(m_spec.emptyLinesText, kTitle, m_owner);
    return false;
  }
  lines.first();
  return true;
}

bool StockDocument::SaveDJ(bool silent) {
  if (!isOpen()) return false;
  // Header first: a missing warehouse or partner is reported before the lines are looked at.
  if (!CheckZB() || !checkLinesForSave(silent)) return false;
  if (!m_store->saveReported(header, lines, m_spec.partner ? &payments : nullptr, m_isNew, silent,
                             m_owner, &m_lastError))
    return false;
  // Cleared only after a successful write; after a failed one the document is still new, and the
  // next attempt inserts it again.
  m_isNew = false;
  emit stateChanged();
  return true;
}

// ---- Audit ----

std::vector<PostingLine> StockDocument::storedPostingLines(Database& db) {
  std::vector<PostingLine> out =
      ReadStoredLines(db, table("_MX"), m_docId, QStringLiteral("JE"), m_spec.stockSign);
  // Sized to the posting lines, so an index valid for one is valid for the other even when the
  // kind has no extra columns.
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

// Posts the document (mode 1) or reverses its posting. The callbacks set here run inside
// RunPosting: the guard switches the stored state, then the lines are read and posted, and the
// partner balance follows.
bool StockDocument::AuditDJ(int mode) {
  const bool auditing = mode == 1;
  // Posting reads the database, so edits still in the cache must be saved first; if that fails
  // nothing is posted.
  if (auditing && !SaveDJ(true)) return false;
  const QString verb = auditing ? QStringLiteral("审核通过") : QStringLiteral("取消审核");
  const QString id = m_docId;
  const QString headerTable = table("_ZB");
  PostingFrame f;
  f.verb = verb;
  f.sign = auditing ? 1 : -1;
  f.warehouse = header.asString(QStringLiteral("CKBM"));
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
  if (m_spec.partner && !m_spec.balanceField.isEmpty()) {
    const QString field = m_spec.balanceField;
    f.steps = [this, id, headerTable, field, auditing](Database& db) {
      // The unpaid amount comes from the stored header, not the window. With a stored WJS of 35,
      // auditing moves the balance by 35 and un-auditing moves it back by the same 35.
      const QueryResult h =
          db.query(QStringLiteral("select DWBM,WJS from %1 where ID=?").arg(headerTable), {id});
      if (h.rows.isEmpty()) return;
      partner.open(QStringLiteral("select * from BM_WLDW where BM=?"), {h.rows[0][0]});
      AddToField(partner, field, auditing, h.rows[0][1].toDouble());
    };
  }
  const PostingResult r = RunPosting(m_db, f, true, m_owner);
  // Read again after success and failure alike, so the window shows the state the database really
  // holds. Only then is the failed row selected, as the reload would move the current line.
  reloadStored();
  if (!r.ok && r.failedRow >= 0 && r.failedRow < lines.recordCount())
    lines.setCurrentRow(r.failedRow);
  m_lastError = r.error;
  emit stateChanged();
  return r.ok;
}

// Reopens the datasets from the database, dropping cached edits, with recalculation off so that
// stored values are shown as stored. The current line is kept by position if it still exists.
void StockDocument::reloadStored() {
  const int pos = lines.isOpen() ? lines.currentRow() : -1;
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
  if (pos >= 0 && pos < lines.recordCount()) lines.setCurrentRow(pos);
  emit totalsChanged();
}

bool StockDocument::audit() {
  if (!editable()) return false;
  if (CheckDocRight(docType(), QStringLiteral("OK"))) return false;
  return AuditDJ(1);
}

bool StockDocument::unaudit() {
  if (!isOpen() || !isAudited()) return false;
  if (CheckDocRight(docType(), QStringLiteral("Not OK"))) return false;
  // Settlement is checked in the store because another workstation may have settled the document
  // since it was opened. This gives an early message; the guard in AuditDJ decides.
  if (m_spec.partner && m_store->storedSettled(m_docId)) {
    ShowWarning(DocumentStore::SettledText(), kTitle, m_owner);
    return false;
  }
  return AuditDJ(0);
}

bool StockDocument::deleteDocument() {
  if (!isOpen()) return false;
  if (CheckDocRight(docType(), QStringLiteral("Delete"))) return false;
  // The document is closed only after the removal went through; a refusal or error leaves it open
  // as it was.
  if (!m_store->removeReported(m_docId, isAudited(), m_questions, m_owner)) return false;
  close();
  return true;
}

}  // namespace jxc
