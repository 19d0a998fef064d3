/*
 * Passes begin, commit and rollback on to the Database, with m_active letting each scope end its
 * transaction only once.
 */
#include "core/db/Transaction.h"

namespace jxc {

Transaction::Transaction(Database& db) : m_db(db) {
  // Asked before begin(), which would change the answer.
  m_outermost = !db.inTransaction();
  db.begin();
}

Transaction::~Transaction() {
  if (m_active) {
    // An exception must not leave a destructor.
    try {
      m_db.rollback();
    } catch (...) {
    }
  }
}

void Transaction::commit() {
  if (!m_active) return;
  m_active = false;  // a failed commit has already rolled back
  m_db.commit();
}

void Transaction::rollback() {
  if (!m_active) return;
  m_active = false;
  m_db.rollback();
}

}  // namespace jxc
