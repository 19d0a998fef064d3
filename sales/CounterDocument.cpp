#include "sales/CounterDocument.h"

#include <optional>

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/DocNumbers.h"
#include "core/app/NumericFields.h"
#include "core/app/Pickers.h"
#include "core/app/Rights.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/SqlDialect.h"
#include "core/db/Transaction.h"
#include "core/settings/IniFile.h"
#include "core/text/NumberText.h"
#include "core/text/Rounding.h"
#include "documents/DocumentStore.h"

namespace jxc {

namespace {

const QString kTitle = QStringLiteral("提示：");
const QString kPos = QStringLiteral("POS");
const QString kXsdPos = QStringLiteral("XSD_POS");

// The counter's sales: the customer and the payment method are not asked for (the
// payment split gives the payment lines), the handler is the salesperson and the date is
// the server's clock at the save.
DocumentKind counterKind(SalesKind kind) {
  DocumentKind s = SalesDocument::Kind(kind);
  s.partnerRequired = false;
  s.handlerCaption = QStringLiteral("营业员");
  s.clockAtSave = true;
  return s;
}

}  // namespace

CounterSettings CounterSettings::Read(const IniFile* ini) {
  CounterSettings s;
  if (!ini) return s;
  s.autoNumber = ini->ReadBool(kPos, QStringLiteral("DH"), true);
  s.openDrawer = ini->ReadBool(kPos, QStringLiteral("QX"), false);
  s.printReceipt = ini->ReadBool(kPos, QStringLiteral("DY"), false);
  s.accumulate = ini->ReadBool(kPos, QStringLiteral("LJ"), false);
  s.salespersonEachTime = ini->ReadBool(kPos, QStringLiteral("BX"), false);
  s.sound = ini->ReadBool(kXsdPos, QStringLiteral("Sound"), true);
  s.searchFast = ini->ReadBool(kXsdPos, QStringLiteral("SearchFast"), false);
  return s;
}

void CounterSettings::writeBack(IniFile* ini) const {
  if (!ini) return;
  ini->WriteBool(kXsdPos, QStringLiteral("Sound"), sound);
  ini->WriteBool(kXsdPos, QStringLiteral("SearchFast"), searchFast);
}

CounterSalesDocument::CounterSalesDocument(SalesKind kind, Database& db, CounterDocument& counter)
    : SalesDocument(counterKind(kind), kind, db), m_counter(counter) {}

bool CounterSalesDocument::lineText(const QString& field, QString& text) {
  // The code column's typed text goes through the counter's lookup; quantities, batches
  // and discounts keep the document's rules.
  if (field == QLatin1String("SPBM")) {
    if (!text.trimmed().isEmpty()) m_counter.FillSP(text.trimmed(), LookupMode::TypedCode);
    return false;
  }
  if (m_counter.refusesLineText(field, text)) return false;
  return SalesDocument::lineText(field, text);
}

void CounterSalesDocument::headerChanged(const QString& field) {
  // The counter's amount due takes the place of the document's tendered and paid rules.
  if (field == QLatin1String("ZJE") || field == QLatin1String("TJE")) m_counter.onAmountDue();
}

void CounterSalesDocument::newDocumentDefaults() {
  SalesDocument::newDocumentDefaults();
  m_counter.newDocumentDefaults();
}

bool CounterSalesDocument::canInsertLine() { return !m_counter.isCommitted(); }

bool CounterSalesDocument::canDeleteLine() {
  // Lines are neither inserted into nor deleted from a committed document; without the
  // right a line with goods stays.
  if (m_counter.isCommitted()) return false;
  return !(m_counter.m_deleteRefused && !lines.asString(QStringLiteral("SPBM")).isEmpty());
}

bool CounterSalesDocument::openGoodsQuery(const QString& text, int mode) {
  if (m_counter.m_lookupInStock && !requireWarehouse()) return false;
  m_counter.lookup(text, LookupMode(mode));
  return true;
}

bool CounterSalesDocument::takeChosenGoods(int mode) {
  if (LookupMode(mode) != LookupMode::Barcode || !m_counter.settings.accumulate) return false;
  // Accumulating scans: a goods already in a line adds one to it.
  const QString bm = goods.asString(QStringLiteral("BM"));
  for (int i = 0; i < lines.recordCount(); ++i) {
    if (lines.rowAt(i).asString(QStringLiteral("SPBM")) != bm) continue;
    lines.setCurrentRow(i);
    lines.edit();
    lines.setValue(QStringLiteral("SL"), lines.asDouble(QStringLiteral("SL")) + 1);
    lines.post();
    return true;
  }
  if (!lines.isEmpty()) lines.last();
  return false;
}

bool CounterSalesDocument::pickGoods(QStringList& codes) { return m_counter.pickGoods(codes); }

QString CounterSalesDocument::postingVerb(bool auditing) const {
  return auditing ? m_counter.m_commitVerb : SalesDocument::postingVerb(auditing);
}

bool CounterSalesDocument::postingNegativeTest(bool auditing) const {
  return auditing ? m_counter.m_commitNegativeTest : true;
}

bool CounterSalesDocument::postingShowsMessages() const { return m_counter.m_commitShowsMessages; }

CounterDocument::CounterDocument(SalesKind kind, Database& db, QObject* parent)
    : QObject(parent),
      m_db(db),
      m_doc(kind, db, *this),
      m_store(std::make_unique<DocumentStore>(db, DocumentTables::ForKind(m_doc.docType()))) {
  connect(&m_doc, &SalesDocument::focusRequested, this, &CounterDocument::focusRequested);
  connect(&m_doc, &SalesDocument::backToGoodsColumn, this, &CounterDocument::backToGoodsColumn);
  connect(&m_doc, &SalesDocument::totalsChanged, this, &CounterDocument::totalsChanged);
  connect(&m_doc, &SalesDocument::stateChanged, this, &CounterDocument::stateChanged);
}

CounterDocument::~CounterDocument() = default;

void CounterDocument::setOwner(QWidget* owner) {
  m_owner = owner;
  m_doc.setOwner(owner);
}

void CounterDocument::setQuestions(DocumentQuestions* questions) {
  m_questions = questions;
  m_doc.setQuestions(questions);
}

void CounterDocument::initialize() {
  if (m_initialized) return;
  m_initialized = true;
  m_deleteRefused = CheckOtherRight(nullptr, QStringLiteral("POS_DeleteSP"));
  settings = CounterSettings::Read(Pub_DefaultIni);
  m_doc.initialize();
  m_indexed = EnsureGoodsSearchIndex(m_db);
}

bool CounterDocument::load(const QString& id) {
  initialize();
  return m_doc.load(id);
}

void CounterDocument::newDocumentDefaults() {
  // The salesperson is the operator unless each document names its own.
  m_doc.setHandler(settings.salespersonEachTime ? QString() : Pub_CZYBM);
  // A new document has no payment lines until the payment split gives them.
  DataSet& p = m_doc.payments;
  p.first();
  while (p.isOpen() && !p.isEmpty()) p.deleteRecord();
  onAmountDue();
}

QString CounterDocument::newDocument() {
  initialize();
  QString id;
  // Another till of the same employee may store the number between taking and opening it:
  // then the next one is taken rather than that till's document opened as this one.
  for (int tries = 0; tries < 3; ++tries) {
    id = NewDocNumber(m_doc.docType());
    if (id.isEmpty() || (load(id) && m_doc.isNew())) break;
  }
  return id;
}

double CounterDocument::amountDue() const {
  const DataSet& h = m_doc.header;
  return RoundTo(2, h.asDouble(QStringLiteral("ZJE")) - h.asDouble(QStringLiteral("TJE")));
}

void CounterDocument::putAmount(const char* field, double v) {
  DataSet& h = m_doc.header;
  const QString n = QString::fromLatin1(field);
  if (h.isNull(n) || h.asDouble(n) != v) h.setValue(n, v);
}

// ---- Code entry ----

CounterDocument::Entry CounterDocument::enterCode(const QString& raw) {
  if (!isOpen()) return Entry::NoSale;
  const QString t = raw.trimmed();
  if (t.isEmpty())
    return settings.salespersonEachTime ? Entry::FocusSalesperson : Entry::FocusCommit;
  if (isCommitted()) return Entry::Done;
  if (enterOwnCode(t)) return Entry::Done;
  if (IsQtyInput(t)) {
    if (m_doc.lines.isOpen() && !m_doc.lines.isEmpty()) m_doc.setQuantityText(t.mid(1));
    return Entry::Done;
  }
  if (priceEditable() && IsPriceInput(t)) {
    if (m_doc.lineHasGoods()) SetDecimalText(m_doc.lines, QStringLiteral("DJ"), t);
    return Entry::Done;
  }
  FillSP(t, LookupMode::Barcode);
  return Entry::Done;
}

bool CounterDocument::lookup(const QString& code, LookupMode mode) {
  const bool inStock = m_lookupInStock;
  const CounterGoodsQuery q = BuildCounterGoodsQuery(
      m_db.dialect(), m_doc.header.asString(QStringLiteral("CKBM")), code, mode,
      inStock && settings.searchFast, !inStock || Pub_ALLOW_FKC, m_indexed);
  m_doc.goods.open(q.sql, q.params);
  if (m_doc.goods.fieldIndex(QStringLiteral("SL")) >= 0)
    m_doc.goods.field(QStringLiteral("SL")).visible = inStock && m_seeStock;
  return !m_doc.goods.isEmpty();
}

bool CounterDocument::FillSP(const QString& code, LookupMode mode, double quantity) {
  Q_UNUSED(quantity);  // every caller asks for one
  if (!isEditable()) return false;
  const bool ok = m_doc.FillSP(code, int(mode));
  m_doc.goods.close();
  return ok;
}

void CounterDocument::chooseGoods() {
  if (!isEditable()) return;
  m_doc.chooseGoods();
  m_doc.goods.close();
}

void CounterDocument::chooseBatch() {
  if (isEditable()) m_doc.chooseBatch();
}

void CounterDocument::setCustomer(const QString& code) { setMemberCard(code, QString()); }

void CounterDocument::setMemberCard(const QString& memberCode, const QString& cardNo) {
  if (!isEditable() || memberCode.isEmpty()) return;
  // The customer sets prices and discounts; the salesperson is the cashier's choice.
  const QVariant who = m_doc.header.value(QStringLiteral("JBRBM"));
  m_doc.setMemberCard(memberCode, cardNo);
  m_doc.setHandler(who.toString());
  emit totalsChanged();
}

bool CounterDocument::deleteCurrentLine() {
  if (!isEditable() || !m_doc.lines.isOpen() || m_doc.lines.isEmpty()) return false;
  const int before = m_doc.lines.recordCount();
  m_doc.deleteCurrentLine();
  return m_doc.lines.recordCount() < before;
}

QString CounterDocument::goodsText() const {
  const DataSet& l = m_doc.lines;
  if (!l.isOpen() || l.isEmpty() || l.asString(QStringLiteral("SPBM")).isEmpty()) return QString();
  const double price = l.asDouble(QStringLiteral("DJ"));
  QString text = l.asString(QStringLiteral("SPMC")) + QLatin1Char(' ') + Pub_MoneySign;
  if (price != 0) text += QString::number(price, 'f', Pub_DJ_XSW);
  return text;
}

// ---- Checks and save ----

bool CounterDocument::CheckZB() { return m_doc.CheckZB(); }

bool CounterDocument::CheckMX() { return m_doc.CheckMX(); }

bool CounterDocument::Save(bool skipChecks) {
  if (!isOpen()) return false;
  if (!skipChecks && (!CheckZB() || !CheckMX())) return false;
  if (m_doc.header.state() != DataSetState::Browse) m_doc.header.post();
  SaveResult r;
  try {
    // A new document numbered automatically whose number another till of the same
    // employee stored meanwhile takes the next free number, under the write lock of the
    // save so no till can take that one either.
    std::optional<Transaction> tx;
    if (m_doc.isNew() && settings.autoNumber && &m_db == &DM().MainConnection) {
      tx.emplace(m_db);
      takeFreeNumber();
    }
    r = m_store->save(m_doc.header, m_doc.lines, &m_doc.payments, m_doc.isNew(), m_owner);
    if (tx && r.ok()) tx->commit();
  } catch (const DbError& e) {
    r.outcome = SaveOutcome::Failed;
    r.error = e.text();
  }
  if (r.outcome == SaveOutcome::Refused) return false;
  if (!r.ok()) {
    ShowWarning(QStringLiteral("保存失败！原因：") + r.error, kTitle, m_owner);
    return false;
  }
  m_doc.markSaved();
  return true;
}

void CounterDocument::takeFreeNumber() {
  QString id = m_doc.docId();
  const QString table = m_store->tables().header;
  // NewDocNumber steps past today's stored numbers, so one new number is normally free.
  for (int tries = 0; tries < 3; ++tries) {
    if (!m_db.scalar(QStringLiteral("select ID from %1 where ID=?").arg(table), {id}).isValid())
      break;
    const QString next = NewDocNumber(m_doc.docType());
    if (next.isEmpty()) return;  // the day's numbers are used up: the save refuses
    id = next;
  }
  if (id != m_doc.docId()) {
    m_doc.renumber(id);
    emit stateChanged();
  }
}

}  // namespace jxc
