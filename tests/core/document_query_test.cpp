// The reference-document picker's queries, run on a real SQLite file: whole days by stored
// date texts (a document stamped on the last day's evening counts), only audited documents,
// the partner only when given, the number's start, and no SQL at all for a table name that is
// no plain name.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/DocumentQuery.h"
#include "core/db/Database.h"

using namespace jxc;

namespace {

class DocumentQueryTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  Database db;
  void SetUp() override {
    db.openSqlite(dir.filePath("finder.db"), true);
    db.exec("create table XSD_ZB (ID text primary key, RQ text, SH text, DWBM text)");
    db.exec(
        "insert into XSD_ZB values "
        "('X0','2024-02-29 23:59:59','T','30001'),"  // before the range
        "('X1','2024-03-01 00:00:00','T','30001'),"
        "('X2','2024-03-03 10:00:00','T','30002'),"
        "('X3','2024-03-04 10:00:00','F','30001'),"   // not audited
        "('X4','2024-03-06 23:59:59','T','30001'),"   // the last day's evening
        "('X5','2024-03-07 00:00:00','T','30001')");  // after the range
  }
  void TearDown() override { db.close(); }
  QStringList ids(const DocumentQuery& q) {
    QStringList out;
    for (const auto& row : db.query(q.sql, q.args).rows) out << row[0].toString();
    return out;
  }
};

TEST_F(DocumentQueryTest, AuditedDocumentsOfADateRange) {
  const QDate from(2024, 3, 1), to(2024, 3, 6);
  EXPECT_EQ(ids(AuditedDocumentsQuery("XSD_ZB", from, to, "")), (QStringList{"X1", "X2", "X4"}));
  EXPECT_EQ(ids(AuditedDocumentsQuery("XSD_ZB", from, to, "30001")), (QStringList{"X1", "X4"}));
  EXPECT_EQ(ids(AuditedDocumentsQuery("XSD_ZB", to, to, "")), QStringList{"X4"});
  EXPECT_TRUE(ids(AuditedDocumentsQuery("XSD_ZB", to, from, "")).isEmpty());
}

TEST_F(DocumentQueryTest, NumberStartAndRefusedTables) {
  EXPECT_EQ(ids(DocumentsByNumberQuery("XSD_ZB", "X")).size(), 6);
  EXPECT_EQ(ids(DocumentsByNumberQuery("XSD_ZB", "X4")), QStringList{"X4"});
  // The typed start is a bound value: a quote or a pattern character finds nothing.
  EXPECT_TRUE(ids(DocumentsByNumberQuery("XSD_ZB", "X' or '1'='1")).isEmpty());
  for (const char* bad : {"XSD_ZB where 1=1", "XSD_ZB;drop table BM_SP", ""}) {
    EXPECT_TRUE(AuditedDocumentsQuery(bad, QDate(2024, 1, 1), QDate(2024, 1, 2), "").sql.isEmpty())
        << bad;
    EXPECT_TRUE(DocumentsByNumberQuery(bad, "X").sql.isEmpty()) << bad;
  }
}

}  // namespace
