#pragma once
// Goods and split definitions made for the split tests (the back office's and the
// counter's): a goods item of a costing method and last purchase price, and one row of a
// source's split definition copying the piece's name and unit.
#include <QString>

#include "core/db/Database.h"

namespace jxc::test {

inline void AddSplitGoods(Database& db, const char* code, const char* name, const char* method,
                          double jj) {
  db.exec(
      "insert into BM_SP (BM,TM,MC,LB,JLDW,JJ,LSJ,HYJ,CB_FLAG,DZ_FLAG,JF_FLAG,QY_FLAG,JP,BZQX) "
      "values (?,?,?,'0101','个',?,5,5,?,'F','F','T','',0)",
      {QString::fromLatin1(code), QString::fromLatin1(code), QString::fromUtf8(name), jj,
       QString::fromLatin1(method)});
}

inline void DefineSplit(Database& db, const char* source, const char* piece, double perUnit,
                        double share) {
  db.exec(
      "insert into SP_SPLIT (SPBM,SPLIT_SPBM,SPMC,XHGG,SCCJ,FJTX,JLDW,SPLIT_NUM,CBBL) "
      "select ?,BM,MC,'','','',JLDW,?,? from BM_SP where BM=?",
      {QString::fromLatin1(source), perUnit, share, QString::fromLatin1(piece)});
}

}  // namespace jxc::test
