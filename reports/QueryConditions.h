#pragma once
// The query-condition dialog without widgets: the items of a report key (or the PUBLIC
// items matched to the caller's field labels), the operator's saved conditions, the choice
// list of a lookup item, the conditions built from each editor kind, and OK, which joins
// the condition texts and writes the renumbered rows in one transaction.
//
// A condition reaches SQL text only through checked parts: the item's test expression is
// a column name (with an optional alias) of some catalogue table, values are quoted
// literals or numbers that read as numbers, and a value or condition longer than its
// stored column is refused.
#include <QDate>
#include <QPair>
#include <QString>
#include <QVector>

#include "core/db/DataSet.h"

namespace jxc {

class Database;

class QueryConditions {
 public:
  // Fields of the caller's query: (name, display label) in field order; nullptr = none.
  QueryConditions(Database& db, const QString& reportKey,
                  const QVector<QPair<QString, QString>>* queryFields);

  QString ReportKey;      // the caller's key or "PUBLIC"
  QString ConditionText;  // after accept
  bool autoSaveEnabled = true;
  bool autoSave = false;

  DataSet items;       // GG_CXXM rows (never written back)
  DataSet conditions;  // the operator's GG_CXTJ rows, written on accept
  DataSet choices;     // BM, MC of the current lookup item (in memory)

  // The editor page of the current item: "lookup", "partner", "goods", "numeric",
  // "string", "date"; empty for another kind.
  QString currentPage() const;
  // Fills the choice list for lookup kind "1".."4".
  void GetData(const QString& kind);

  // Adding conditions from the current item. Each returns false with Error (a message for
  // the user) when nothing was added; an empty editor adds nothing and no message.
  bool addLookup(const QString& code, const QString& shownText, QString* error);
  bool addPartner(const QString& code, const QString& name, QString* error);
  bool addGoods(const QString& code, const QString& name, QString* error);
  bool addNumber(const QString& op, const QString& numberText, QString* error);
  bool addString(const QString& text, QString* error);
  bool addDates(const QDate& from, const QDate& to, QString* error);
  void removeCurrent();
  void clearAll();

  // OK: builds ConditionText, renumbers and writes the rows (all of them deleted when
  // auto-save is off) in one transaction, and stores the auto-save choice (not in the
  // key-less mode). False when the write failed (Error holds the reason); ConditionText
  // still holds the conditions.
  bool accept(QString* error);

 private:
  bool checkedField(QString* zd, QString* error) const;
  bool addRow(const QString& fh, const QString& z1, const QString& z2, QString* error);
  Database& m_db;
};

}  // namespace jxc
