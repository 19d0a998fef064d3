#pragma once
// Rows that test a copy of an account set, written into the open demonstration set:
// Chinese text, NULL and '' texts, a picture holding every byte value, 13- and 18-digit
// codes, decimals at their scale, an integer beyond a double's exact range, a carriage
// return and a literal "_x000D_" in a text. Tables are compared as text, row by row.
#include <QByteArray>
#include <QStringList>
#include <algorithm>

#include "core/db/Database.h"

namespace jxc::test {

inline const QStringList& VariedTables() {
  static const QStringList t{QStringLiteral("BM_SP"), QStringLiteral("KC_KCDTB"),
                             QStringLiteral("SP_PIC"), QStringLiteral("GG_LOG")};
  return t;
}

inline QByteArray EveryByte() {
  QByteArray b;
  for (int i = 0; i < 256; ++i) b.append(char(i));
  return b + QByteArray("\xff\xd8\x00JPEG", 7);
}

inline void FillVaried(Database& db) {
  for (const QString& t : VariedTables()) db.exec(QStringLiteral("delete from ") + t);
  const QString sp = QStringLiteral(
      "insert into BM_SP (BM,TM,MC,XHGG,JJ,LSJ,HYJ,MIN_KC,BZQX,CZ_FLAG,DZ_FLAG,QY_FLAG) "
      "values (?,?,?,?,?,?,?,?,?,?,?,'T')");
  db.exec(sp, {QStringLiteral("6901234567892"), QStringLiteral(""),
               QStringLiteral("可口可乐（罐装）"), QVariant(), 12.3456, 0.0001, 123456789012.3456,
               -3.5, qlonglong(9007199254740993LL), QStringLiteral("T"), QStringLiteral("")});
  db.exec(sp, {QStringLiteral("123456789012345678"), QVariant(), QStringLiteral("O'Neil 牌"),
               QStringLiteral("500ml"), 0.5, 10, QVariant(), 0, qlonglong(-7), QVariant(),
               QStringLiteral("F")});
  db.exec(sp, {QStringLiteral("0012"), QStringLiteral("0012"), QStringLiteral("前导零"),
               QStringLiteral(""), QVariant(), 99999999.9999, 1.1, QVariant(), QVariant(),
               QStringLiteral("F"), QVariant()});
  const QString kc = QStringLiteral(
      "insert into KC_KCDTB (CKBM,SPBM,PH,SCRQ,KCSL,KCJE,CBJJ) values (?,?,?,?,?,?,?)");
  // Goods without batches have the batch key '' (a key column, never null).
  db.exec(kc, {QStringLiteral("01"), QStringLiteral("6901234567892"), QStringLiteral(""),
               QVariant(), 10.5, 123.4567, 11.7578});
  db.exec(kc, {QStringLiteral("01"), QStringLiteral("6901234567892"), QStringLiteral("B1"),
               QStringLiteral("2026-03-06 00:00:00"), -2, 0, QVariant()});
  db.exec(kc, {QStringLiteral("02"), QStringLiteral("123456789012345678"), QStringLiteral(""),
               QVariant(), 0.0001, QVariant(), 3});
  db.exec(QStringLiteral("insert into SP_PIC (SPBM,PIC,FileName) values (?,?,?)"),
          {QStringLiteral("6901234567892"), EveryByte(), QStringLiteral("可乐.jpg")});
  db.exec(QStringLiteral("insert into SP_PIC (SPBM,PIC,FileName) values (?,?,?)"),
          {QStringLiteral("0012"), QVariant(), QStringLiteral("")});
  const QString log = QStringLiteral(
      "insert into GG_LOG (ID,BM,MC,LOGIN_TIME,CONTENT,COMPUTER_NAME) values (?,?,?,?,?,?)");
  db.exec(log,
          {1, QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("2026-03-06 10:00:00"),
           QStringLiteral("第一行\r\n第二行"), QStringLiteral("收银台_x0041_")});
  db.exec(log,
          {2, QStringLiteral("002"), QStringLiteral("O'Neil"),
           QStringLiteral("2026-03-06 23:59:59"), QStringLiteral("字面_x000D_保留"), QVariant()});
}

// The rows of a table as text with the kinds of their values, sorted. NullIsEmpty: a null
// and an empty text read as one (dBASE and Excel keep no difference); Without: columns
// left out.
inline QString DumpTable(Database& db, const QString& table, bool nullIsEmpty = false,
                         const QStringList& without = {}) {
  const QueryResult r = db.query(QStringLiteral("select * from ") + table);
  QStringList rows;
  for (const QVariantList& row : r.rows) {
    QStringList cells;
    for (int i = 0; i < row.size(); ++i) {
      const QVariant& v = row[i];
      if (without.contains(r.columns[i], Qt::CaseInsensitive)) continue;
      if (nullIsEmpty && v.toString().isEmpty() && v.typeId() != QMetaType::QByteArray)
        cells << QString();
      else if (v.isNull())
        cells << QStringLiteral("<null>");
      else if (v.typeId() == QMetaType::QByteArray)
        cells << QStringLiteral("0x") + QString::fromLatin1(v.toByteArray().toHex());
      else
        cells << r.columns[i] + QLatin1Char('=') + v.toString() + QLatin1Char(':') +
                     QString::number(v.typeId());
    }
    rows << cells.join(QLatin1Char('|'));
  }
  std::sort(rows.begin(), rows.end());
  return table + QLatin1Char('\n') + rows.join(QLatin1Char('\n'));
}

inline QString DumpVaried(Database& db, bool nullIsEmpty = false, const QStringList& without = {}) {
  QString out;
  for (const QString& t : VariedTables()) out += DumpTable(db, t, nullIsEmpty, without) + '\n';
  return out;
}

}  // namespace jxc::test
