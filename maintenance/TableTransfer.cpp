#include "maintenance/TableTransfer.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "core/db/Catalogue.h"
#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "maintenance/TableFiles.h"

namespace jxc {

namespace {

// The catalogue copy of the account set, read for one run.
Catalogue ReadCatalogue(Database& db) {
  Catalogue c;
  QString err;
  if (!c.loadFromDatabase(db.qtDatabase(), &err, QStringLiteral("GG_TB_ZB"),
                          QStringLiteral("GG_TB_MX")))
    throw DbError(DbErrorKind::Other, err);
  return c;
}

// The table as the catalogue spells it; throws for a name that is not one of its tables.
const CatalogueTable& Checked(const Catalogue& c, const QString& name) {
  const CatalogueTable* t = c.table(name);
  if (!t || !IsSqlIdentifier(t->name))
    throw DbError(DbErrorKind::Other, QStringLiteral("表[%1]不是本账套的数据表！").arg(name));
  return *t;
}

QSet<QString> ExistingTables(Database& db) {
  QSet<QString> out;
  for (const QVariantList& row : db.query(db.dialect().tableColumnsSql()).rows)
    out.insert(row.at(0).toString().toUpper());
  return out;
}

bool ReadSource(const QString& folder, const QString& table, TransferFormat format, TableRows* rows,
                bool* found, QString* error) {
  const QString file = TransferFile(folder, table, format);
  *found = true;
  switch (format) {
    case TransferFormat::Dat:
      if (QFileInfo(file).isFile()) return ReadDatTable(file, rows, error);
      break;
    case TransferFormat::Dbf:
      if (QFileInfo(file).isFile()) return ReadDbfTable(file, rows, error);
      break;
    case TransferFormat::Xls: {
      if (QFileInfo(file).isFile()) return ReadExcelTable(file, rows, error);
      QString xls = file;
      xls.chop(1);  // ".xlsx" -> ".xls"
      if (QFileInfo(xls).isFile()) return ReadExcelTable(xls, rows, error);
      break;
    }
  }
  *found = false;
  return true;
}

// The target column of a file column: same name, or for dBASE the name cut to ten.
QString TargetColumn(const CatalogueTable& t, const QString& fileColumn, TransferFormat format) {
  for (const CatalogueColumn& c : t.columns) {
    if (c.name.compare(fileColumn, Qt::CaseInsensitive) == 0) return c.name;
    if (format == TransferFormat::Dbf && c.name.size() > 10 &&
        c.name.left(10).compare(fileColumn, Qt::CaseInsensitive) == 0)
      return c.name;
  }
  return QString();
}

// A file's value as it goes into column C. dBASE and Excel keep no empty text apart from
// an empty cell, so an empty cell of a text column that allows no null is the empty text
// (the stock table's batch key is '' for goods without batches); an image comes from an
// Excel cell as base64 text.
QVariant ImportValue(const CatalogueTable& t, const CatalogueColumn* c, const QVariant& v) {
  if (!c) return v;
  if (v.isNull()) return c->isText() && !c->allowNull ? QVariant(QStringLiteral("")) : v;
  if (c->kind == QLatin1String("image") && v.typeId() == QMetaType::QString) {
    const auto bytes = QByteArray::fromBase64Encoding(v.toString().toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes)
      throw DbError(DbErrorKind::Other,
                    QStringLiteral("表[%1]字段[%2]的图片数据无法读取！").arg(t.name, c->name));
    return *bytes;
  }
  return v;
}

}  // namespace

QList<TransferTable> LoadTransferTables(Database& db, bool withoutGroup5) {
  QList<TransferTable> out;
  const QString where = withoutGroup5 ? QStringLiteral(" where IsType<>'5'") : QString();
  const QueryResult r =
      db.query(QStringLiteral("select TableName,DisplayName,IsType from GG_TB_ZB") + where +
               QStringLiteral(" order by IsType,ID"));
  for (const QVariantList& row : r.rows)
    out << TransferTable{row.at(0).toString(), row.at(1).toString(), row.at(2).toString(), false};
  return out;
}

void TickGroup(QList<TransferTable>& tables, const QString& type, bool ticked) {
  for (TransferTable& t : tables)
    if (t.type == type) t.ticked = ticked;
}

QString TransferFile(const QString& folder, const QString& table, TransferFormat format) {
  QString f = QDir::fromNativeSeparators(folder);
  if (!f.endsWith(QLatin1Char('/'))) f += QLatin1Char('/');
  static const char* const ext[] = {".dbf", ".xlsx", ".dat"};
  return f + table + QLatin1String(ext[int(format)]);
}

bool ExportTables(Database& db, const QList<TransferTable>& tables, const QString& folder,
                  TransferFormat format, const Progress& progress, QString* error) {
  try {
    const Catalogue cat = ReadCatalogue(db);
    for (int i = 0; i < tables.size(); ++i) {
      if (progress) progress(i + 1);
      if (!tables[i].ticked) continue;
      const CatalogueTable& t = Checked(cat, tables[i].name);
      const QueryResult r = db.query(QStringLiteral("select * from ") + t.name);
      const TableRows data{r.columns, r.rows};
      const QString file = TransferFile(folder, t.name, format);
      bool ok = false;
      switch (format) {
        case TransferFormat::Dat:
          ok = WriteDatTable(file, t.name, t.columns, data, error);
          break;
        case TransferFormat::Dbf:
          ok = WriteDbfTable(file, t.columns, data, error);
          break;
        case TransferFormat::Xls:
          ok = WriteXlsxTable(file, data, error);
          break;
      }
      if (!ok) return false;
    }
  } catch (const DbError& e) {
    *error = e.text();
    return false;
  }
  return true;
}

bool ImportTables(Database& db, const QList<TransferTable>& tables, const QString& folder,
                  TransferFormat format, ImportMode mode, const Progress& progress,
                  QString* error) {
  try {
    const Catalogue cat = ReadCatalogue(db);
    Transaction tx(db);
    for (int i = 0; i < tables.size(); ++i) {
      if (progress) progress(i + 1);
      if (!tables[i].ticked) continue;
      const CatalogueTable& t = Checked(cat, tables[i].name);
      TableRows data;
      bool found = false;
      if (!ReadSource(folder, t.name, format, &data, &found, error))
        throw DbError(DbErrorKind::Other, *error);
      if (!found) continue;
      if (mode == ImportMode::Replace) db.exec(QStringLiteral("delete  from ") + t.name);
      QStringList cols;
      QList<int> from;
      QList<const CatalogueColumn*> kinds;
      for (int c = 0; c < data.columns.size(); ++c) {
        const QString target = TargetColumn(t, data.columns[c], format);
        if (target.isEmpty() || cols.contains(target, Qt::CaseInsensitive)) continue;
        cols << db.dialect().quoteName(target);
        from << c;
        kinds << t.column(target);
      }
      if (cols.isEmpty()) continue;
      QSqlQuery q = db.prepare(
          QStringLiteral("insert into ") + t.name + QStringLiteral(" (") +
          cols.join(QLatin1Char(',')) + QStringLiteral(") values (") +
          QStringList(cols.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')'));
      for (const QVariantList& row : data.rows) {
        QVariantList args;
        for (int i = 0; i < from.size(); ++i) args << ImportValue(t, kinds[i], row.value(from[i]));
        db.execPrepared(q, args);
      }
    }
    tx.commit();
  } catch (const DbError& e) {
    *error = e.text();
    return false;
  }
  return true;
}

bool ClearTables(Database& db, const QList<TransferTable>& tables, const Progress& progress,
                 QString* error) {
  try {
    const Catalogue cat = ReadCatalogue(db);
    Transaction tx(db);
    for (int i = 0; i < tables.size(); ++i) {
      if (progress) progress(i + 1);
      if (tables[i].ticked)
        db.exec(QStringLiteral("delete from ") + Checked(cat, tables[i].name).name);
    }
    tx.commit();
  } catch (const DbError& e) {
    *error = e.text();
    return false;
  }
  return true;
}

int DeleteUnusedDisabledGoods(Database& db) {
  const Catalogue cat = ReadCatalogue(db);
  const QSet<QString> existing = ExistingTables(db);
  // The goods' own side rows go with it; they are no use of the goods.
  const QStringList side{QStringLiteral("SP_TMDY"), QStringLiteral("SP_JQDY"),
                         QStringLiteral("SP_PIC")};
  QStringList uses;
  const QueryResult r = db.query(QStringLiteral(
      "select distinct TableName,MC from GG_TB_MX where MC in ('SPBM','SPLIT_SPBM','ASS_SPBM')"));
  for (const QVariantList& row : r.rows) {
    const CatalogueTable* t = cat.table(row.at(0).toString());
    if (!t || !IsSqlIdentifier(t->name) || !existing.contains(t->name.toUpper())) continue;
    if (t->name.compare(QLatin1String("BM_SP"), Qt::CaseInsensitive) == 0 ||
        side.contains(t->name, Qt::CaseInsensitive))
      continue;
    const CatalogueColumn* c = t->column(row.at(1).toString());
    if (!c) continue;
    uses << QStringLiteral("not exists (select 1 from %1 where %1.%2=BM_SP.BM)")
                .arg(t->name, c->name);
  }
  QString sql = QStringLiteral("select BM from BM_SP where QY_FLAG=?");
  for (const QString& u : uses) sql += QStringLiteral(" and ") + u;
  Transaction tx(db);
  const QueryResult goods = db.query(sql, {QStringLiteral("F")});
  for (const QVariantList& row : goods.rows) {
    db.exec(QStringLiteral("delete from BM_SP where BM=?"), {row.at(0)});
    for (const QString& s : side)
      if (existing.contains(s))
        db.exec(QStringLiteral("delete from ") + s + QStringLiteral(" where SPBM=?"), {row.at(0)});
  }
  tx.commit();
  return int(goods.rows.size());
}

}  // namespace jxc
