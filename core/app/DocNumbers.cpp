#include "core/app/DocNumbers.h"

#include <algorithm>

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/Rights.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/DataSet.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"

namespace jxc {

namespace {

constexpr int kMaxSerial = 9999;

Database& db() { return DM().MainConnection; }

QString serialText(int n) { return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); }

// The serial of a number of today's own base; -1 for any other number.
int ownSerial(const QString& number) {
  const QString base = DocNumberBase();
  if (number.size() != base.size() + 4 || !number.startsWith(base)) return -1;
  bool ok = false;
  const int n = number.right(4).toInt(&ok);
  return ok && n >= 0 ? n : -1;
}

// Kinds whose documents are limited to the user's warehouses by CKBM.
bool hasWarehouse(const QString& docType) {
  static const QStringList kinds =
      QStringLiteral("BJD,RKD,THD,XDD,XSD,XTD,BHD,SFD,BSD,BYD,CLD,ASS,PDD,ORD,OCD,YHD")
          .split(QLatin1Char(','));
  return kinds.contains(docType);
}

// The header table of a kind's documents; the assembly kind "ZZD" keeps its in ASS_ZB.
QString headerTableOf(const QString& docType) {
  if (docType.compare(QLatin1String("ZZD"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("ASS_ZB");
  return docType + QStringLiteral("_ZB");
}

// When today's own number with serial Candidate is already stored in the kind's header
// table: the highest serial of today's own numbers stored there; else -1 (also for a kind
// without a header table in the catalogue).
int highestStoredSerial(const QString& docType, int candidate) {
  QString table;
  try {
    table = CheckedTableName(headerTableOf(docType));
  } catch (const DbError&) {
    return -1;
  }
  const QString base = DocNumberBase();
  Database& d = db();
  if (!d.scalar(QStringLiteral("select top 1 ID from ") + table + QStringLiteral(" where ID=?"),
                {base + serialText(candidate)})
           .isValid())
    return -1;
  int high = candidate;
  const QueryResult r =
      d.query(QStringLiteral("select ID from ") + table + QStringLiteral(" where ID>=? and ID<=?"),
              {base + serialText(0), base + serialText(kMaxSerial)});
  for (const QVariantList& row : r.rows) high = std::max(high, ownSerial(row.value(0).toString()));
  return high;
}

}  // namespace

QString DocNumberBase() { return TodayText().right(6) + Pub_CZYBM + Pub_DocNoSuffix; }

QString NewDocNumber(const QString& docType) {
  const QString day = TodayText();
  Database& d = db();
  Transaction tx(d);
  const QVariant stored =
      d.scalar(QStringLiteral("select LSH from GG_LSH where YGBM=? and DJLX=? and RQ=?"),
               {Pub_CZYBM, docType, day});
  const int last = stored.isValid() ? stored.toInt() : 0;
  if (last <= 0) {
    // First number of the day: earlier days' rows of this employee and kind go, today's
    // row starts at 0 (kept when another station made it a moment ago).
    d.exec(QStringLiteral("delete from GG_LSH where YGBM=? and DJLX=? and RQ<>?"),
           {Pub_CZYBM, docType, day});
    if (!stored.isValid())
      d.exec(QStringLiteral("insert into GG_LSH (YGBM,DJLX,RQ,LSH) select ?,?,?,0 where not exists "
                            "(select 1 from GG_LSH where YGBM=? and DJLX=? and RQ=?)"),
             {Pub_CZYBM, docType, day, Pub_CZYBM, docType, day});
  }
  int next = last <= 0 ? 1 : last + 1;
  if (next <= kMaxSerial) {
    const int high = highestStoredSerial(docType, next);
    if (high >= 0) {
      // A stored document already has the number (its serial was never recorded, or the
      // serials were cleared or restored): the serial moves past the highest number of
      // the kind and day, so the number offered is free.
      d.exec(QStringLiteral("update GG_LSH set LSH=? where YGBM=? and DJLX=? and RQ=? and "
                            "(LSH is null or LSH<?)"),
             {high, Pub_CZYBM, docType, day, high});
      next = high + 1;
    }
  }
  tx.commit();
  if (next > kMaxSerial) {
    ShowBox(QStringLiteral("今天的[%1]单据号已经用完（每天最多9999张），不能再新增单据！")
                .arg(docType));
    return {};
  }
  return DocNumberBase() + serialText(next);
}

void SaveDocSerial(const QString& docType, const QString& number) {
  const int serial = ownSerial(number);
  if (serial < 0) return;
  db().exec(QStringLiteral("update GG_LSH set LSH=? where YGBM=? and DJLX=? and RQ=? and "
                           "(LSH is null or LSH<?)"),
            {serial, Pub_CZYBM, docType, TodayText(), serial});
}

QString PriorNextDoc(const QString& docType, const QString& currentId, const QString& direction) {
  if (currentId.isEmpty()) return {};
  const bool next = direction.compare(QLatin1String("next"), Qt::CaseInsensitive) == 0;
  const QString table = CheckedTableName(docType + QStringLiteral("_ZB"));

  QString restrict;
  QVariantList args{currentId};
  if (CheckOtherRight(nullptr, QStringLiteral("SEE_ALL_DJ"))) {
    restrict += QStringLiteral(" and ZDR=?");
    args << Pub_CZYMC;
  }
  if (hasWarehouse(docType))
    restrict += WarehouseFilter(QStringLiteral("CKBM"), QStringLiteral("and"));
  else if (docType == QLatin1String("DBD"))
    restrict += WarehouseFilter(QStringLiteral("DCCKBM"), QStringLiteral("and"));

  QString sql = QStringLiteral("select top 1 ID from ") + table + QStringLiteral(" where ID\n") +
                (next ? QStringLiteral(">") : QStringLiteral("<")) + QStringLiteral("\n?") +
                restrict + QStringLiteral(" order by ID");
  if (!next) sql += QStringLiteral("\ndesc");
  const QVariant hit = db().scalar(sql, SqlArgs(args));
  if (hit.isValid() && !hit.toString().isEmpty()) return hit.toString();

  const QString base = DocNumberBase();
  if (!currentId.startsWith(base)) {
    if (next) return base + serialText(1);
    ShowBox(QStringLiteral("不好意思，前面已经没有单据了！"));
    return currentId;
  }
  bool ok = false;
  int n = currentId.right(4).toInt(&ok);
  if (!ok) n = 1;
  if (next)
    n = n >= kMaxSerial ? 1 : n + 1;
  else
    n = n <= 1 ? kMaxSerial : n - 1;
  return base + serialText(n);
}

void SetDocSummary(const QString& docType, DataSet& header, const QString& extra) {
  const QVariant full =
      db().scalar(QStringLiteral("select FullName from GG_PZ where ShortName like ?"),
                  {docType + QLatin1Char('%')});
  if (!full.isValid()) return;
  QString name = full.toString();
  name.remove(QStringLiteral("单"));
  header.edit();
  header.setValue(QStringLiteral("ZY"),
                  extra.isEmpty() ? name : name + QLatin1Char('[') + extra + QLatin1Char(']'));
}

bool CheckDocNumberFree(const QString& table, const QString& id, QWidget* owner) {
  const QString t = CheckedTableName(table);
  const QVariant hit = db().scalar(
      QStringLiteral("select top 1 ID from ") + t + QStringLiteral(" where ID=?"), {id});
  if (!hit.isValid()) return true;
  ShowBox(owner,
          QStringLiteral("单据号[%1]已被其他单据使用，不能保存！\r请重新取单号后再保存。").arg(id),
          QStringLiteral("提示"), MsgIcon::Warning);
  return false;
}

}  // namespace jxc
