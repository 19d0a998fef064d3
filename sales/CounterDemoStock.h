#pragma once
// The opening stock of the demonstration account set: one audited opening-stock document
// (QCKCD) per warehouse, posted by the stock posting rule, so that a new user can sell at
// the counter at once. The batch goods come in two batches. A case of water with its split
// definition (24 bottles) is added and stocked, so that a pack can be split at the counter.
#include <QString>

namespace jxc {

class Database;

// Writes and posts the documents in one transaction on the open account set Db; false
// with *error when it failed (nothing is then written). Nothing happens when the set
// already holds stock.
bool PostDemoOpeningStock(Database& db, QString* error = nullptr);

}  // namespace jxc
