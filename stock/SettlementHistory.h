#pragma once
// The settlement history of one audited partner document as an in-memory table: the
// amount paid or received at entry, every audited receipt and payment line that settled
// part of it, and the total, in the order "RQ;SORT;ID" (the total row, without a date,
// first).
#include <QDateTime>
#include <QString>

namespace jxc {

class Database;
class DataSet;

// Fills Table (made afresh) for the document Id of kind Kind ("RKD", "THD", "XSD",
// "XTD", ...), dated Date and paid XJS at entry. Kinds in "DHD,XDD,SKD,FKD" have no
// settlement at entry. Reads bound parameters only.
void BuildSettlementHistory(Database& db, DataSet& table, const QString& kind, const QString& id,
                            const QDateTime& date, double paidAtEntry);

}  // namespace jxc
