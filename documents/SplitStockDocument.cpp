/*
 * Fits the shared split rules into the document engine. The field hooks ask SplitLines first and
 * fall back to Document for fields that are not its own, while goods, batch and warehouse actions
 * go straight to it. Its changed() signal leads to updateTotals(), which writes the header totals
 * and tells the window.
 */
#include "documents/SplitStockDocument.h"

#include "core/base/LoginState.h"
#include "core/text/Rounding.h"

namespace jxc {

namespace {

DocumentKind splitSpec() {
  DocumentKind s;
  s.kind = QStringLiteral("CLD");
  s.caption = QStringLiteral("拆零单");
  s.partner = false;
  s.listPrice = false;
  s.printAmount = QString();
  return s;
}

}  // namespace

SplitStockDocument::SplitStockDocument(Database& db, QObject* parent)
    : Document(splitSpec(), db, parent), m_split(std::make_unique<SplitLines>(db, header, lines)) {
  m_split->setEditable([this] { return editable(); });
  connect(m_split.get(), &SplitLines::focusRequested, this, &Document::focusRequested);
  connect(m_split.get(), &SplitLines::changed, this, &SplitStockDocument::updateTotals);
}

SplitStockDocument::~SplitStockDocument() = default;

void SplitStockDocument::setQuestions(DocumentQuestions* questions) {
  Document::setQuestions(questions);
  m_split->setQuestions(questions);
}

void SplitStockDocument::configureFields() { m_split->setOwner(m_owner); }

// The pieces' own rules take the place of the document's on the fields they rule.
QStringList SplitStockDocument::headerRuleFields() const {
  return {QStringLiteral("SL"), QStringLiteral("PH"), QStringLiteral("SPBM")};
}

bool SplitStockDocument::lineText(const QString& field, QString& text) {
  bool store = true;
  // Two answers come back: the return value says whether the field belongs to the split rules,
  // store whether the text may be stored. Refused text gives true with store false, so Document is
  // not asked about it again.
  if (m_split->lineText(field, text, &store)) return store;
  return Document::lineText(field, text);
}

void SplitStockDocument::lineChanged(const QString& field) {
  if (!m_split->lineChanged(field)) Document::lineChanged(field);
}

bool SplitStockDocument::headerText(const QString& field, QString& text) {
  bool store = true;
  if (m_split->headerText(field, text, &store)) return store;
  return Document::headerText(field, text);
}

void SplitStockDocument::headerChanged(const QString& field) {
  if (!m_split->headerChanged(field)) Document::headerChanged(field);
}

bool SplitStockDocument::canInsertLine() { return m_split->canInsertLine(); }
bool SplitStockDocument::canDeleteLine() { return m_split->canDeleteLine(); }

void SplitStockDocument::newDocumentDefaults() { setHandler(Pub_CZYBM); }

void SplitStockDocument::chooseGoods() { m_split->chooseSource(); }

void SplitStockDocument::chooseBatch() { m_split->chooseBatch(); }

void SplitStockDocument::SumMX() {
  // The order matters: reconcile() may change the current line, the post then stores that change,
  // and the totals are taken last from the settled lines.
  m_split->reconcile();
  if (lines.isOpen() && lines.state() != DataSetState::Browse) lines.post();
  updateTotals();
}

void SplitStockDocument::updateTotals() {
  // The stored totals follow: the pieces' quantity and the source amount they carry.
  if (editable()) {
    // An audited document keeps its stored totals; only the signal below still goes out. The
    // quantity is a sum of doubles and is rounded to the quantity decimals, while the amount is
    // the header's own, which the lines are kept equal to.
    setHeader(QStringLiteral("ZSL"), RoundTo(Pub_SL_XSW, m_split->totalQuantity()));
    setHeader(QStringLiteral("ZJE"), m_split->headerAmount());
  }
  emit totalsChanged();
}

void SplitStockDocument::onWarehouseChanged() { m_split->warehouseChanged(); }

std::vector<PostingLine> SplitStockDocument::postingLines(Database& db) {
  return SplitPostingLines(db, docId());
}

bool SplitStockDocument::CheckZB() {
  // The engine's checks come first, so the source is examined only once they have passed.
  if (!Document::CheckZB()) return false;
  return isAudited() || m_split->checkHeader();  // audited: only the memo is written
}

bool SplitStockDocument::checkLinesForSave(bool) { return isAudited() || m_split->checkLines(); }

}  // namespace jxc
