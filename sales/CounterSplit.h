#pragma once
// The split at the counter without its window: one split document (kind CLD) in the store
// of the sale that opened it, its loading and new numbers, the checks, the save, the
// guarded audit and un-audit, the delete, and what the audit hands back to the sale (the
// goods split, the first piece and its batch). The split rules themselves are shared with
// the back office's split document (sales/SplitDocument.h).
#include <QDate>
#include <QObject>
#include <QString>
#include <memory>

#include "core/db/DataSet.h"

class QWidget;

namespace jxc {

class Database;
class DocumentQuestions;
class DocumentStore;
class SplitLines;

class CounterSplit : public QObject {
  Q_OBJECT

 public:
  explicit CounterSplit(Database& db, QObject* parent = nullptr);
  ~CounterSplit() override;

  DataSet header;  // "select * from CLD_ZB where ID=:ID"
  DataSet lines;   // "select * from CLD_MX where ID=:ID"

  SplitLines& split() { return *m_split; }
  void setOwner(QWidget* owner);
  // Who answers the questions of the delete and the line delete; without one they are
  // answered No.
  void setQuestions(DocumentQuestions* questions);
  // The opener's store (every split of this window uses it) and its name.
  void setStore(const QString& code, const QString& name);
  QString store() const { return m_store; }

  // The number box's exit: the stored split or a new one. False when the number is empty
  // or refused (the window then empties the box).
  bool load(const QString& id);
  // 新增: a new number, loaded; "" when none.
  QString newDocument();
  void close();
  bool isOpen() const { return header.isOpen() && !header.isEmpty(); }
  bool isNew() const { return m_isNew; }
  bool isAudited() const;
  bool editable() const { return isOpen() && !isAudited(); }
  QString docId() const { return m_docId; }
  QDate docDate() const { return m_docDate; }
  void setDocDate(const QDate& d) { m_docDate = d; }
  bool hasPendingChanges() const;

  bool CheckZB();
  bool CheckMX();
  bool Save(bool silent);
  // 审核通过 (1) after the right OK, 取消审核 (0) after the right Not OK; true when posted.
  // An audit saves first and hands back the source, the first piece and its batch.
  bool Pass(int mode);
  // 删除: true when deleted (the number box is then emptied).
  bool remove();

  // What the last audit handed back (all empty when nothing was posted).
  QString splitGoods() const { return m_splitGoods; }
  QString pieceGoods() const { return m_pieceGoods; }
  QString pieceBatch() const { return m_pieceBatch; }

 signals:
  void focusRequested(const QString& control);
  void stateChanged();
  void totalsChanged();

 private:
  void openLines(const QString& id);

  Database& m_db;
  std::unique_ptr<DocumentStore> m_docStore;
  std::unique_ptr<SplitLines> m_split;
  QWidget* m_owner = nullptr;
  DocumentQuestions* m_questions = nullptr;
  QString m_store, m_storeName;
  QString m_docId;
  QDate m_docDate;
  bool m_isNew = false;
  bool m_wired = false;
  QString m_splitGoods, m_pieceGoods, m_pieceBatch;
};

}  // namespace jxc
