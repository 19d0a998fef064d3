/*
 * Fits the general stock document to a sheet whose line rules live in a SplitLines object.
 * Requests for goods, batch, warehouse changes and checks are passed to that object, which works
 * on the same header and lines as the document. Its signals come back as focus requests and as a
 * call to updateTotals(), which writes the header totals and tells listeners.
 */
#include "stock/SplitStockDocument.h"

#include "core/base/LoginState.h"
#include "core/text/Rounding.h"

namespace jxc {

namespace {

StockDocSpec splitSpec() {
  StockDocSpec s;
  s.kind = QStringLiteral("CLD");
  s.caption = QStringLiteral("拆零单");
  s.partner = false;
  s.listPrice = false;
  s.printAmount = QString();
  return s;
}

}  // namespace

SplitStockDocument::SplitStockDocument(Database& db, QObject* parent)
    : StockDocument(splitSpec(), db, parent),
      m_split(std::make_unique<SplitLines>(db, header, lines)) {
  // Asked through a callback, so SplitLines sees the document's present state and not the one at
  // construction.
  m_split->setEditable([this] { return editable(); });
  connect(m_split.get(), &SplitLines::focusRequested, this, &StockDocument::focusRequested);
  connect(m_split.get(), &SplitLines::changed, this, &SplitStockDocument::updateTotals);
}

SplitStockDocument::~SplitStockDocument() = default;

// Both the base and the line object ask questions, so both need the same pointer.
void SplitStockDocument::setQuestions(DocumentQuestions* questions) {
  StockDocument::setQuestions(questions);
  m_split->setQuestions(questions);
}

void SplitStockDocument::wireLines() {
  m_split->setOwner(m_owner);
  m_split->wire();
}

void SplitStockDocument::newDocumentDefaults() { setHandler(Pub_CZYBM); }

void SplitStockDocument::chooseGoods() { m_split->chooseSource(); }

void SplitStockDocument::chooseBatch() { m_split->chooseBatch(); }

// The order matters: lines are reconciled first, an open edit is then posted, and only after that
// are the totals taken.
void SplitStockDocument::SumMX() {
  m_split->reconcile();
  if (lines.isOpen() && lines.state() != DataSetState::Browse) lines.post();
  updateTotals();
}

void SplitStockDocument::updateTotals() {
  // The stored totals follow: the pieces' quantity and the source amount they carry.
  if (editable()) {
    setHeader(QStringLiteral("ZSL"), RoundTo(Pub_SL_XSW, m_split->totalQuantity()));
    setHeader(QStringLiteral("ZJE"), m_split->headerAmount());
  }
  // Sent even when the document is not editable and the header was left alone.
  emit totalsChanged();
}

void SplitStockDocument::onWarehouseChanged() { m_split->warehouseChanged(); }

// Works from the document number and the given database, not from the lines held in memory.
std::vector<PostingLine> SplitStockDocument::postingLines(Database& db) {
  return SplitPostingLines(db, docId());
}

bool SplitStockDocument::CheckZB() {
  if (!StockDocument::CheckZB()) return false;
  return isAudited() || m_split->checkHeader();  // audited: only the memo is written
}

// The argument is ignored; an audited document passes without its lines being checked.
bool SplitStockDocument::checkLinesForSave(bool) { return isAudited() || m_split->checkLines(); }

}  // namespace jxc
