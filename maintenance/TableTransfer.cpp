#include "maintenance/TableTransfer.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <cmath>

#include "core/db/Catalogue.h"
#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "core/text/NumberText.h"
#include "core/text/Rounding.h"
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

// One table's file, read and checked: the target columns and each row's values for them.
struct CheckedSource {
  int position = 0;  // in the table list
  const CatalogueTable* table = nullptr;
  QStringList columns;
  QList<QVariantList> rows;
};

QString Shown(const QVariant& v) {
  const QString t = v.toString();
  return t.size() > 40 ? t.left(40) + QStringLiteral("…") : t;
}

// A number column takes a finite number within its range (the text of a number is taken as
// the number, an empty text as no value); anything else is refused with the reason.
bool CheckedNumber(const CatalogueColumn& c, QVariant& v, QString* why) {
  const bool number =
      c.isNumeric() || c.kind == QLatin1String("int") || c.kind == QLatin1String("identity");
  if (v.isNull() || !number) return true;
  const bool whole = !c.isNumeric();
  double d = 0;
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Short:
      if (whole) {  // an integer column holds any 64-bit integer
        v = v.toLongLong();
        return true;
      }
      d = double(v.toLongLong());
      break;
    case QMetaType::Double:
    case QMetaType::Float:
      d = v.toDouble();
      if (!std::isfinite(d)) {
        *why = QStringLiteral("不是有效的数值");
        return false;
      }
      break;
    case QMetaType::QString: {
      const QString t = v.toString().trimmed();
      if (t.isEmpty()) {
        v = QVariant();
        return true;
      }
      bool exact = false;
      const qlonglong n = t.toLongLong(&exact);
      if (whole && exact) {  // every digit kept, beyond what a double holds
        v = n;
        return true;
      }
      if (!TryTextToFloat(t, d)) {
        *why = QStringLiteral("不是有效的数值");
        return false;
      }
      break;
    }
    default:
      *why = QStringLiteral("不是有效的数值");
      return false;
  }
  if (d == 0) d = 0.0;  // no negative zero
  if (whole) {
    if (d != std::floor(d)) {
      *why = QStringLiteral("不是整数");
      return false;
    }
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) {
      *why = QStringLiteral("超出字段的范围");
      return false;
    }
    v = qlonglong(d);
    return true;
  }
  const int width = c.width > 0 ? c.width : 16;
  const int scale = c.width > 0 ? qBound(0, c.scale, width) : 4;
  if (!(std::fabs(RoundTo(scale, d)) < std::pow(10.0, width - scale))) {
    *why = QStringLiteral("超出字段的范围");
    return false;
  }
  v = d;
  return true;
}

// The file's columns the table has, and every value checked. False with the reason when
// the file has no column of the table or a value does not fit its column.
bool CheckSource(const CatalogueTable& t, const QString& file, TransferFormat format,
                 const TableRows& data, CheckedSource* out, QString* fault) {
  QList<int> from;
  QList<const CatalogueColumn*> kinds;
  for (int c = 0; c < data.columns.size(); ++c) {
    const QString target = TargetColumn(t, data.columns[c], format);
    if (target.isEmpty() || out->columns.contains(target, Qt::CaseInsensitive)) continue;
    out->columns << target;
    kinds << t.column(target);
    from << c;
  }
  if (out->columns.isEmpty()) {
    *fault = QStringLiteral("文件[%1]中没有表[%2]的任何字段，不能导入！").arg(file, t.name);
    return false;
  }
  out->rows.reserve(data.rows.size());
  for (int r = 0; r < data.rows.size(); ++r) {
    QVariantList args;
    args.reserve(from.size());
    for (int k = 0; k < from.size(); ++k) {
      QVariant v = data.rows[r].value(from[k]);
      QString why;
      if (kinds[k] && !CheckedNumber(*kinds[k], v, &why)) {
        *fault = QStringLiteral("文件[%1]第%2行字段[%3]的值[%4]%5，不能导入！")
                     .arg(file)
                     .arg(r + 1)
                     .arg(out->columns[k], Shown(data.rows[r].value(from[k])), why);
        return false;
      }
      args << ImportValue(t, kinds[k], v);
    }
    out->rows << args;
  }
  return true;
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
    // Every file is read and checked whole first: a bad file refuses the import before any
    // table is emptied or written.
    QList<CheckedSource> sources;
    for (int i = 0; i < tables.size(); ++i) {
      if (!tables[i].ticked) continue;
      const CatalogueTable& t = Checked(cat, tables[i].name);
      TableRows data;
      bool found = false;
      if (!ReadSource(folder, t.name, format, &data, &found, error))
        throw DbError(DbErrorKind::Other, *error);
      if (!found) continue;
      CheckedSource s;
      s.position = i;
      s.table = &t;
      QString fault;
      if (!CheckSource(t, TransferFile(folder, t.name, format), format, data, &s, &fault))
        throw DbError(DbErrorKind::Other, fault);
      sources << std::move(s);
    }
    Transaction tx(db);
    int next = 0;
    for (int i = 0; i < tables.size(); ++i) {
      if (progress) progress(i + 1);
      if (next >= sources.size() || sources[next].position != i) continue;
      const CheckedSource& s = sources[next++];
      if (mode == ImportMode::Replace) db.exec(QStringLiteral("delete  from ") + s.table->name);
      QStringList cols;
      for (const QString& c : s.columns) cols << db.dialect().quoteName(c);
      QSqlQuery q = db.prepare(
          QStringLiteral("insert into ") + s.table->name + QStringLiteral(" (") +
          cols.join(QLatin1Char(',')) + QStringLiteral(") values (") +
          QStringList(cols.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')'));
      for (const QVariantList& row : s.rows) db.execPrepared(q, row);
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
