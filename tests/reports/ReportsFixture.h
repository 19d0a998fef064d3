#pragma once
// The demonstration account set with audited documents written as rows (header and
// lines), a sub-warehouse 0101 under 01, and helpers to read stored values.
#include <QString>
#include <QVariantList>

#include "core/db/Database.h"
#include "tests/core/app/RoutinesFixture.h"

namespace jxc::test {

struct DocLine {
  QString goods;
  QString batch;
  double qty;
  double price;   // DJ (and the cost price CBJJ of sales kinds)
  double amount;  // JE (and the cost XSCB of sales kinds)
};

class ReportsTest : public AccountSetTest {
 protected:
  void SetUp() override {
    AccountSetTest::SetUp();
    LogInAs(QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("admin"));
    Pub_HideCost = false;
    Pub_DJ_XSW = 2;
    db().exec("insert into BM_CK (BM,MC,CC,QY_FLAG) values ('0101','分仓',1,'T')");
  }
  void TearDown() override {
    Pub_HideCost = false;
    Pub_DJ_XSW = 0;
    AccountSetTest::TearDown();
  }

  // A document of Kind ("XSD", "RKD", ...) with its lines; sales kinds carry cost and margin.
  void addDoc(const QString& kind, const QString& id, const QString& rq, const QString& warehouse,
              const QList<DocLine>& lines, const QString& sh = QStringLiteral("T")) {
    const bool sales = kind == "XSD" || kind == "XTD";
    double zje = 0, zcb = 0;
    int xh = 0;
    for (const DocLine& l : lines) {
      const double je = sales ? l.qty * 10 : l.amount;
      if (sales)
        db().exec("insert into " + kind +
                      "_MX (ID,XH,SPBM,PH,SL,DJ,JE,CBJJ,XSCB,XSML) values (?,?,?,?,?,?,?,?,?,?)",
                  {id, ++xh, l.goods, l.batch, l.qty, 10.0, je, l.price, l.amount, je - l.amount});
      else
        db().exec("insert into " + kind + "_MX (ID,XH,SPBM,PH,SL,DJ,JE) values (?,?,?,?,?,?,?)",
                  {id, ++xh, l.goods, l.batch, l.qty, l.price, l.amount});
      zje += je;
      zcb += l.amount;
    }
    const QString party = kind == "XSD" || kind == "XTD" || kind == "RKD" || kind == "THD"
                              ? QStringLiteral(",DWMC")
                              : QString();
    QString cols = "ID,RQ,CKBM,CKMC,ZY,SH,ZJE" + party;
    QVariantList vals{id, rq, warehouse, "仓" + warehouse, "摘要", sh, zje};
    if (!party.isEmpty()) vals << QStringLiteral("单位") + id;
    if (sales) {
      cols += ",ZCB,ZML";
      vals << zcb << zje - zcb;
    }
    QString marks = QString("?,").repeated(vals.size());
    marks.chop(1);
    db().exec("insert into " + kind + "_ZB (" + cols + ") values (" + marks + ")", SqlArgs(vals));
  }

  double value(const QString& sql, const QVariantList& args = {}) {
    return db().scalar(sql, SqlArgs(args)).toDouble();
  }
};

}  // namespace jxc::test
