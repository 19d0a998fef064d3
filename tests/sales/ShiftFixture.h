#pragma once
// Audited and hung counter documents written straight into the demonstration account set,
// for the shift handover and its lists: a header with its totals, its payment lines and
// goods lines, and a second employee 李四 (002, password "456") who takes the shift.
#include "core/app/PasswordForms.h"
#include "tests/sales/SalesFixture.h"

namespace jxc::test {

struct ShiftPay {
  const char* bm;
  double amount;
};

struct ShiftLine {
  const char* goods;
  double qty, amount, cost, margin;
};

class ShiftTest : public SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    Pub_QX_CD = QStringLiteral("'QT_XSMX'");
    db().exec(
        "insert into BM_YG (BM,MC,DLMC,MM,MRCK,CSJE,QX_CD,QX_DJ,QX_CK,QX_QT,QY_FLAG) "
        "values ('002','李四','lisi',?,'02',0,'''QT_XS''','','''02''','','T')",
        {MakeStoredPassword(QStringLiteral("456"))});
    db().exec("delete from GG_LOG");
  }

  // A sales-out ("XSD") or sales-return ("XTD") document: audited by Shr (empty: hung,
  // made by 张三), its sums YJS, EJS, WJS, TJE, ZZK, its payment lines and goods lines.
  void putDoc(const char* kind, const QString& id, const QString& shr, const double (&sums)[5],
              const QList<ShiftPay>& pays = {}, const QList<ShiftLine>& lines = {},
              const QString& handover = QString(), const QString& rq = "2024-03-06 10:00:00") {
    const QString k = QString::fromLatin1(kind);
    db().exec(QStringLiteral("insert into %1_ZB (ID,RQ,CKBM,CKMC,DWBM,DWMC,YJS,EJS,WJS,TJE,ZZK,"
                             "XJS,ZDR,SHR,SH,ID_JBD) values (?,?,'01','总仓','30001','零售客户',?,"
                             "?,?,?,?,?,'张三',?,?,?)")
                  .arg(k),
              {id, rq, sums[0], sums[1], sums[2], sums[3], sums[4], sums[1], shr,
               shr.isEmpty() ? "F" : "T", handover});
    int xh = 0;
    for (const ShiftPay& p : pays) {
      const QueryResult m =
          db().query("select MC,LX from BM_JSFS where BM=?", {QString::fromLatin1(p.bm)});
      db().exec(
          QStringLiteral("insert into %1_JS (ID,XH,BM,MC,JSJE,LX) values (?,?,?,?,?,?)").arg(k),
          {id, ++xh, p.bm, m.rows[0][0], p.amount, m.rows[0][1]});
    }
    xh = 0;
    for (const ShiftLine& l : lines)
      db().exec(QStringLiteral("insert into %1_MX (ID,XH,SPBM,SL,JE,XSCB,XSML) values "
                               "(?,?,?,?,?,?,?)")
                    .arg(k),
                {id, ++xh, l.goods, l.qty, l.amount, l.cost, l.margin});
  }
  QString handoverOf(const char* table, const QString& id) {
    return db()
        .scalar(QStringLiteral("select ID_JBD from %1 where ID=?").arg(QString::fromLatin1(table)),
                {id})
        .toString();
  }
  double floatOf(const QString& bm) {
    return db().scalar("select CSJE from BM_YG where BM=?", {bm}).toDouble();
  }
};

}  // namespace jxc::test
