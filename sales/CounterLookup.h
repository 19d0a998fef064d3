#pragma once
// The goods lookup of the counter sale: what a scanned or typed text finds. A text finds
// the goods whose barcode is the text or ends with it, whose code is the text, or whose
// pinyin initials contain it (with "检索加速": only the exact barcode or code); mode 1 takes
// an exact code. Each goods row carries SL, the stock of the sale's store (only rows with
// stock unless negative stock is allowed), and goods without stock are left out unless
// they keep none (CB_FLAG 'N'). The text is bound, never part of the SQL, and its
// characters are taken as they are: "%" finds a barcode holding "%", not every goods.
//
// On a file account set the suffixes and initials are found through an index table kept by
// triggers on BM_SP (SP_SUFFIX: every suffix of each barcode and of each initials text),
// so a lookup reads only the goods it finds and only their stock rows, by key. On SQL
// Server the lookup is one LIKE query with the wildcards of the text escaped.
#include <QString>
#include <QVariantList>

namespace jxc {

class Database;
class SqlDialect;

struct CounterGoodsQuery {
  QString sql;
  QVariantList params;
};

enum class LookupMode { ExactCode = 1, TypedCode = 2, Barcode = 3 };

// The lookup of Text in Warehouse. With UseIndex (a file account set whose index table is
// in place) through SP_SUFFIX; otherwise the LIKE form, which is also SQL Server's text.
CounterGoodsQuery BuildCounterGoodsQuery(const SqlDialect& dialect, const QString& warehouse,
                                         const QString& text, LookupMode mode, bool searchFast,
                                         bool allowNegative, bool useIndex);
// The query of Db's kind: the index when it is in place.
CounterGoodsQuery CounterGoodsQueryFor(Database& db, const QString& warehouse, const QString& text,
                                       LookupMode mode, bool searchFast, bool allowNegative);

// Makes or repairs the index table and its triggers of a file account set (nothing on SQL
// Server); cheap when they are in place. False with *error when it could not be made (the
// lookup then still works, without the index: see UseGoodsSearchIndex).
bool EnsureGoodsSearchIndex(Database& db, QString* error = nullptr);
// True when the index table is in place on Db (file account sets only).
bool HasGoodsSearchIndex(Database& db);

// Text with the LIKE wildcards of SQL Server ('%', '_', '[') and the escape character '\'
// escaped, for "like ? escape '\'".
QString EscapeLikeText(const QString& text);

}  // namespace jxc
