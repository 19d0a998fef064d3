#pragma once
// The split at the counter without its window: the split document (kind CLD) with the
// store of the sale that opened it as its warehouse, and what its audit hands back to the
// sale (the goods split, the first piece and its batch). Loading, new numbers, the checks,
// the save, the guarded audit and un-audit and the delete are the split document's
// (documents/SplitStockDocument.h), whose rules are shared with the back office.
#include <QString>

#include "documents/SplitStockDocument.h"

class QWidget;

namespace jxc {

class CounterSplit : public SplitStockDocument {
  Q_OBJECT

 public:
  explicit CounterSplit(Database& db, QObject* parent = nullptr);
  ~CounterSplit() override;

  void setOwner(QWidget* owner);
  // The opener's store (every split of this window uses it) and its name.
  void setStore(const QString& code, const QString& name);
  QString store() const { return m_store; }

  // 审核通过 (1) after the right OK, 取消审核 (0) after the right Not OK; true when posted.
  // An audit saves first and hands back the source, the first piece and its batch.
  bool Pass(int mode);
  // 删除: true when deleted (the number box is then emptied).
  bool remove() { return deleteDocument(); }

  // What the last audit handed back (all empty when nothing was posted).
  QString splitGoods() const { return m_splitGoods; }
  QString pieceGoods() const { return m_pieceGoods; }
  QString pieceBatch() const { return m_pieceBatch; }

 protected:
  void newDocumentDefaults() override;
  void afterPosting(bool auditing, bool ok) override;

 private:
  QString m_store, m_storeName;
  QString m_splitGoods, m_pieceGoods, m_pieceBatch;
};

}  // namespace jxc
