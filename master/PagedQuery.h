#pragma once
// Page-wise loading of the master-data lists and pickers with their page buttons. Table
// and column names pass the catalogue check first; conditions are bound.
#include <QString>

#include "core/db/DataSet.h"
#include "master/SqlCondition.h"

class QAbstractButton;
class QLabel;

namespace jxc {

// The page's SQL text (the same for both database kinds: "select top N" and a named
// derived table). Table and Key are used as given; callers check them.
QString PagedQueryText(const QString& table, const QString& key, const QString& fields,
                       const QString& condition, int pageSize, int page);
// Reopens Query on one page of Table ordered by Key (page size 0: all rows) and sets the
// counts: both 0 for an empty result; with paging the record count from a count query
// and the page count rounded up; without paging and with rows they stay. Table and Key
// pass the catalogue check; Fields is "*" or a list of plain names. Throws DbError.
void PagedQuery(DataSet& query, const QString& table, const QString& key, const QString& fields,
                const SqlCondition& condition, int pageSize, int page, int& pageCount,
                int& recordCount);
// How a page is read. Scan: the nested query over the keys of all earlier pages (any
// page). From the page shown now, by its keys through the key's index: After (the next
// page starts after Key, the last key shown), Before (the prior page ends before Key, the
// first key shown) and Tail (the last page: its Rows rows read backwards from the end).
// Each gives the same rows as the scan while the rows do not change in between.
struct PageSeek {
  enum Kind { Scan, After, Before, Tail };
  Kind kind = Scan;
  QString key;
  int rows = 0;
};
// The page's SQL text for a seek; the key bound by After and Before follows the
// condition's values.
QString PagedQueryText(const QString& table, const QString& key, const QString& fields,
                       const QString& condition, int pageSize, int page, const PageSeek& seek);
// PagedQuery with a seek; with Count false the record and page counts stay as they are
// (the caller knows the condition did not change since they were counted), except that an
// empty page still sets both to 0.
void PagedQuery(DataSet& query, const QString& table, const QString& key, const QString& fields,
                const SqlCondition& condition, int pageSize, int page, int& pageCount,
                int& recordCount, const PageSeek& seek, bool count);
// "第" + page + "页 共" + pages + "页 记录总数：" + records.
QString PageLabelText(int page, int pageCount, int recordCount);
// The label and the four buttons' enabled states (page size 0 hides the label and
// disables all four).
void UpdatePageButtons(QAbstractButton* first, QAbstractButton* prior, QAbstractButton* next,
                       QAbstractButton* last, QLabel* label, int pageSize, int page, int pageCount,
                       int recordCount);

}  // namespace jxc
