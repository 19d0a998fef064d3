/*
 * Builds the SQL text and its named arguments for the picker without running them. Only the table
 * name goes into the text unbound, so both functions test it first and return an empty query if it
 * fails.
 */
#include "core/DocumentQuery.h"

#include "core/db/Database.h"
#include "core/text/DateText.h"

namespace jxc {

DocumentQuery AuditedDocumentsQuery(const QString& table, const QDate& from, const QDate& to,
                                    const QString& partner) {
  DocumentQuery q;
  if (!IsSqlIdentifier(table)) return q;
  q.sql = QStringLiteral("select * from ") + table +
          QStringLiteral(" where RQ between :rq1 and :rq2 and SH=") +
          QuotedStr(QStringLiteral("T"));
  // Stretches both ends to whole days: 2024-03-06 to 2024-03-06 finds a document of 10:00:00 that
  // day.
  q.args = {{QStringLiteral("rq1"), DateToText(from) + QStringLiteral(" 00:00:00")},
            {QStringLiteral("rq2"), DateToText(to) + QStringLiteral(" 23:59:59")}};
  if (!partner.isEmpty()) {
    q.sql += QStringLiteral("\nand DWBM=:dwbm");
    q.args.insert(QStringLiteral("dwbm"), partner);
  }
  q.sql += QStringLiteral("\norder by RQ,ID");
  return q;
}

DocumentQuery DocumentsByNumberQuery(const QString& table, const QString& idStart) {
  DocumentQuery q;
  if (!IsSqlIdentifier(table)) return q;
  q.sql = QStringLiteral("select * from ") + table + QStringLiteral(" where ID like :id");
  q.args = {{QStringLiteral("id"), idStart + QLatin1Char('%')}};
  return q;
}

}  // namespace jxc
