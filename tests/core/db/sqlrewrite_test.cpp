/*
 * Runs RewriteAccessSql over one table of statement pairs and compares each result with the
 * expected text character for character. The cases cover a row count that moves from TOP to a
 * trailing LIMIT, dates between # signs that become quoted text, and names or string literals that
 * must come through unchanged. Adding a pair to the table is enough to cover another form.
 */
#include "core/db/SqlRewrite.h"

#include <gtest/gtest.h>

using namespace jxc;

TEST(SqlRewrite, TopAndDateLiterals) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The limit goes after the ORDER BY of the select that held the TOP, but before its closing
  // parenthesis or semicolon. Dates are padded: 2024-1-5 becomes 2024-01-05 and 8:05 becomes
  // 08:05:00.
  const Case cases[] = {
      {"select top 1 1 from KC_KCDTB K where K.KCSL>0",
       "select 1 from KC_KCDTB K where K.KCSL>0 limit 1"},
      {"SELECT DISTINCT TOP 5 BM from BM_SP order by BM",
       "SELECT DISTINCT BM from BM_SP order by BM limit 5"},
      {"select top 50 * from BM_SP;", "select * from BM_SP limit 50;"},
      // The paged query: the sub-query keeps its own row count inside its parentheses.
      {"select top 20 * from BM_SP\nwhere LB like '01%' and QY_FLAG='T'\nand\n(BM>(select max(ID) "
       "from\n(select top 40 BM as ID from BM_SP\nwhere LB like '01%' and QY_FLAG='T'\norder by "
       "BM) as T))\norder by BM",
       "select * from BM_SP\nwhere LB like '01%' and QY_FLAG='T'\nand\n(BM>(select max(ID) "
       "from\n(select BM as ID from BM_SP\nwhere LB like '01%' and QY_FLAG='T'\norder by "
       "BM limit 40) as T))\norder by BM limit 20"},
      {"select * from XSD_ZB where RQ>=#2024-01-05# and RQ<=#2024-1-5 23:59:59#",
       "select * from XSD_ZB where RQ>='2024-01-05' and RQ<='2024-01-05 23:59:59'"},
      {"select * from T where RQ between #2024-01-05 00:00:00# and #2024/02/01 8:05#",
       "select * from T where RQ between '2024-01-05 00:00:00' and '2024-02-01 08:05:00'"},
      // Literals and names are never touched.
      {"select 'select top 3 #2024-01-05#' as A, [top 2] from T where B='it''s top 1 #x#'",
       "select 'select top 3 #2024-01-05#' as A, [top 2] from T where B='it''s top 1 #x#'"},
      {"select \"top 4\" from T", "select \"top 4\" from T"},
      {"select stop, top_n, topx from T", "select stop, top_n, topx from T"},
      {"update T set A=1 where B=#2024-01-05#", "update T set A=1 where B='2024-01-05'"},
      {"select * from T where A='#'", "select * from T where A='#'"},
      {"select top 2 A from T union select B from U",
       "select * from (select A from T limit 2) union select B from U"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RewriteAccessSql(QString::fromUtf8(c.in)).toStdString(), c.out) << c.in;
}
