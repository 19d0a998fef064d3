/*
 * Looks for goods data that does not fit together, and lists the suppliers of one goods.
 * GoodsCheck::Run takes the table list from Tables, queries each table for SPBM codes missing in
 * BM_SP, then searches BM_SP for barcodes used more than once, and collects the findings as text
 * lines. OpenGoodsSuppliers is independent of the check and fills a data set the caller owns.
 */
#include "master/CheckErrorReport.h"

#include <QSet>
#include <QSqlDatabase>

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/base/BusyCursor.h"
#include "core/db/Catalogue.h"
#include "core/db/DataSet.h"

namespace jxc {

QStringList GoodsCheck::Tables() {
  // Names are compared in upper case on both sides, so the catalogue and the database may differ
  // in letter case.
  QSet<QString> present;
  for (const QString& t : DM().MainConnection.qtDatabase().tables()) present.insert(t.toUpper());
  QStringList out;
  for (const CatalogueTable& t : AccountCatalogue().tables()) {
    // A table must have an SPBM column in the catalogue and exist in the database; a query on one
    // that is missing would fail and end the whole check.
    if (!t.column(QStringLiteral("SPBM")) || !present.contains(t.name.toUpper())) continue;
    out << CheckedTableName(t.name);
  }
  return out;
}

QStringList GoodsCheck::Run(const std::function<void(int, int)>& progress) {
  BusyCursor busy;
  Database& db = DM().MainConnection;
  const Catalogue& cat = AccountCatalogue();
  QStringList report;
  const QStringList tables = Tables();
  for (int i = 0; i < tables.size(); ++i) {
    const QString& t = tables[i];
    const CatalogueTable* def = cat.table(t);
    // SPMC is selected just where the catalogue knows it. As distinct then covers both columns,
    // one unknown code stored under two names gives two lines.
    const bool named = def && def->column(QStringLiteral("SPMC"));
    const QueryResult r = db.query(
        QStringLiteral("select distinct SPBM") + (named ? QStringLiteral(",SPMC") : QString()) +
        QStringLiteral(" from ") + t + QStringLiteral(" where SPBM not in (select BM from BM_SP)"));
    // The heading is written for tables with findings, so a clean table adds nothing and an empty
    // report means no findings.
    if (!r.rows.isEmpty()) {
      report << QStringLiteral(" ")
             << QStringLiteral("=>在[") + (def ? def->displayName : t) +
                    QStringLiteral("]有，在[商品编码表]不存在的商品：");
      for (const QVariantList& row : r.rows) {
        QString line = QStringLiteral("商品编码：") + row.value(0).toString();
        if (named) line += QStringLiteral(" 商品名称：") + row.value(1).toString();
        report << line;
      }
    }
    if (progress) progress(i + 1, int(tables.size()));
  }
  // The inner query keeps each barcode that occurs at least twice, and the join brings back its
  // goods. Two goods sharing one barcode give two lines, which the order by T.TM puts next to each
  // other.
  const QueryResult dup = db.query(QStringLiteral(
      "select BM,MC,T.TM from BM_SP "
      "inner join (select TM,count(*) as SL from BM_SP where TM is not null group by TM "
      "having(count(*))>1) as T on BM_SP.TM=T.TM "
      "order by T.TM"));
  if (!dup.rows.isEmpty()) {
    report << QStringLiteral(" ") << QStringLiteral("=>在[商品编码表]中[条码]重复的商品：");
    for (const QVariantList& row : dup.rows)
      report << QStringLiteral("商品编码：") + row.value(0).toString() +
                    QStringLiteral("  商品名称：") + row.value(1).toString() +
                    QStringLiteral("  商品条码：") + row.value(2).toString();
  }
  return report;
}

void OpenGoodsSuppliers(DataSet& list, const QString& goods) {
  // Joins receipt heads to their lines by ID; distinct reduces a supplier with many receipts to
  // one row per code and name.
  list.open(QStringLiteral("select distinct DWBM,DWMC from RKD_ZB Z,RKD_MX M where Z.ID=M.ID "
                           "and M.SPBM=?"),
            {goods});
  const struct {
    const char* field;
    const char* label;
    int width;
  } cols[] = {{"DWBM", "供货商编码", 12}, {"DWMC", "供货商名称", 36}};
  for (const auto& c : cols) {
    const int i = list.fieldIndex(QString::fromLatin1(c.field));
    // A column the data set does not have is skipped, as field must not be called with a negative
    // index.
    if (i < 0) continue;
    list.field(i).label = QString::fromUtf8(c.label);
    list.field(i).displayWidth = c.width;
    list.field(i).readOnly = true;
  }
}

}  // namespace jxc
