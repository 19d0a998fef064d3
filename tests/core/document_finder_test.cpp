// The document finder's queries: whole days bound as stored date texts, the partner only
// when given, and no SQL at all for a table name that is no plain name.
#include <gtest/gtest.h>

#include "core/DocumentFinder.h"

using namespace jxc;

TEST(DocumentFinder, AuditedDocumentsOfADateRange) {
  DocumentQuery q = AuditedDocumentsQuery("XSD_ZB", QDate(2024, 3, 1), QDate(2024, 3, 6), "");
  EXPECT_EQ(q.sql,
            "select * from XSD_ZB where RQ between :rq1 and :rq2 and SH='T'\norder by RQ,ID");
  EXPECT_EQ(q.args.value("rq1").toString(), "2024-03-01 00:00:00");
  EXPECT_EQ(q.args.value("rq2").toString(), "2024-03-06 23:59:59");
  EXPECT_FALSE(q.args.contains("dwbm"));

  q = AuditedDocumentsQuery("XSD_ZB", QDate(2024, 3, 1), QDate(2024, 3, 6), "30001");
  EXPECT_EQ(q.sql,
            "select * from XSD_ZB where RQ between :rq1 and :rq2 and SH='T'\nand DWBM=:dwbm\n"
            "order by RQ,ID");
  EXPECT_EQ(q.args.value("dwbm").toString(), "30001");
}

TEST(DocumentFinder, NumberStartAndRefusedTables) {
  const DocumentQuery q = DocumentsByNumberQuery("RKD_ZB", "RK2403");
  EXPECT_EQ(q.sql, "select * from RKD_ZB where ID like :id");
  EXPECT_EQ(q.args.value("id").toString(), "RK2403%");
  for (const char* bad : {"XSD_ZB where 1=1", "XSD_ZB;drop table BM_SP", ""}) {
    EXPECT_TRUE(AuditedDocumentsQuery(bad, QDate(2024, 1, 1), QDate(2024, 1, 2), "").sql.isEmpty())
        << bad;
    EXPECT_TRUE(DocumentsByNumberQuery(bad, "X").sql.isEmpty()) << bad;
  }
}
