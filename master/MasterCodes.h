#pragma once
// The codes and names of master rows: bulk pinyin initials, the default member level,
// the in-use guard before a delete and the next free code of a new row.
#include <QString>

#include "core/db/DataSet.h"

class QWidget;

namespace jxc {

// After "您确信要重新生成简拼吗？" (Yes): every row's pinyin column := MakeJP(source),
// then all cached changes of Query written to Table (keys KeyFields) in one transaction.
// True when saved; a failure rolls back and keeps the edits pending.
bool RegenerateJP(const QString& sourceColumn, const QString& pinyinColumn, DataSet& query,
                  const QString& table, const QString& keyFields = QStringLiteral("BM"),
                  QWidget* owner = nullptr);
// The member level with the highest ZK (ties by code): its BM, JG and ZK; without levels
// "零售价" and 100, the code left as it is.
void GetDefaultMemberLevel(QString& levelCode, QString& priceKind, double& discount);
// True when a table of the account set has Code in Column (after telling the user
// which), or when the check itself failed ("删除失败！原因：" + the error): either way
// the caller must not delete.
bool CheckCodeInUse(const QString& column, const QString& code, const QString& caption,
                    QWidget* owner = nullptr);
// The digit string plus one, padded to its length and never cut ("0009" -> "0010",
// "99" -> "100"); "" for text that is not all digits.
QString IncrementDigits(const QString& digits);
// The next free code for a new row of Table: Selector "fl" (FL = filter), "lb" (LB
// starts with filter), "dwlx" (DWLX = filter digit) or "" (whole table). Code comes in
// as a seed and goes out as the code, or "" when none can be made.
void NextCode(QString& code, const QString& filterValue, const QString& firstCode,
              const QString& table, const QString& selector);
// Moves to the last row of Rows and answers its BM ("" without rows): the seed NextCode
// goes on from when a row is added to a list.
QString LastRowCode(DataSet& rows);

}  // namespace jxc
