#include "sales/CounterSplit.h"

#include "core/base/LoginState.h"

namespace jxc {

CounterSplit::CounterSplit(Database& db, QObject* parent) : SplitStockDocument(db, parent) {}

CounterSplit::~CounterSplit() = default;

void CounterSplit::setOwner(QWidget* owner) {
  Document::setOwner(owner);
  split().setOwner(owner);
}

void CounterSplit::setStore(const QString& code, const QString& name) {
  m_store = code;
  m_storeName = name;
}

void CounterSplit::newDocumentDefaults() {
  // The counter's store is the warehouse of every split it makes; the operator hands it.
  setHeader(QStringLiteral("CKBM"), m_store);
  setHeader(QStringLiteral("CKMC"), m_storeName);
  setHeader(QStringLiteral("JBRBM"), Pub_CZYBM);
  setHeader(QStringLiteral("JBRMC"), Pub_CZYMC);
}

bool CounterSplit::Pass(int mode) {
  m_splitGoods.clear();
  m_pieceGoods.clear();
  m_pieceBatch.clear();
  return mode == 1 ? audit() : unaudit();
}

void CounterSplit::afterPosting(bool auditing, bool ok) {
  SplitStockDocument::afterPosting(auditing, ok);
  lines.first();
  if (!ok || !auditing) return;
  // The sale takes the first piece; an un-audit hands nothing back, its pieces having
  // gone back into the pack.
  m_splitGoods = header.asString(QStringLiteral("SPBM"));
  if (!lines.isEmpty()) {
    m_pieceGoods = lines.asString(QStringLiteral("SPBM"));
    m_pieceBatch = lines.asString(QStringLiteral("PH"));
  }
}

}  // namespace jxc
