#pragma once
// Scope of one transaction on a Database: begins (or joins the open one) on construction
// and rolls back on destruction unless commit() was called.
#include "core/db/Database.h"

namespace jxc {

class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void commit();
  void rollback();
  bool isActive() const { return m_active; }
  // True when this scope began the transaction (it was not nested).
  bool isOutermost() const { return m_outermost; }

 private:
  Database& m_db;
  bool m_active = true;
  bool m_outermost = false;
};

}  // namespace jxc
