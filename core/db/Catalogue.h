#pragma once
// The table catalogue of an account set: tables, columns, keys and indexes.
//
// It is read either from the reviewable text file data/schema/catalogue.txt or from the
// catalogue tables of a database (TB_ZB/TB_MX of the registry, GG_TB_ZB/GG_TB_MX of an
// account set). Code that takes a table or column name from data checks it here.
//
// Text form, one item a line ("#" starts a comment line):
//   table NAME DISPLAYNAME id=ID type=ISTYPE [use=T] [exec=F] [end=F] [updown=X] [bill=NAME]
//     COLUMN KIND [WIDTH[,SCALE]] [key] [caption=CAPTION] [default=MR]
//   index TABLE(COLUMN[,COLUMN...])
// KIND: varchar (width required), numeric (16,4 unless given), int, datetime, image,
// memo (long text, stored in the catalogue as "text") or identity. "key" columns allow no
// null and form the primary key. default=@@datetime means the current date and time; any
// other default D is kept as "default D" and written into the column definition.
// caption= gives the column's Chinese caption (no blanks), the name the grids show for it;
// it belongs to the text only (the catalogue tables have no place for it) and comes before
// a default, which runs to the end of the line.
#include <QList>
#include <QString>
#include <QStringList>

class QSqlDatabase;

namespace jxc {

struct CatalogueColumn {
  QString name;   // MC
  QString kind;   // LX as stored: varchar, numeric, int, datetime, image, text, identity
  int order = 0;  // XH
  int width = 0;  // KD
  int scale = 0;  // XSW
  bool allowNull = true;
  QString defaultValue;  // MR: empty, "@@datetime" or a clause such as "default 0"
  QString remark;        // the further text column of TB_MX
  QString caption;       // "应收余额": the text's caption=, empty when read from a database

  bool isText() const;  // varchar or memo
  bool isNumeric() const { return kind == QLatin1String("numeric"); }
};

// An index of new account sets, also added to existing ones when they are opened.
struct CatalogueIndex {
  QString table;
  QStringList columns;  // one or more, in index order
  // "INDEX_" + table + "_" + the columns joined by "_".
  QString name() const;
  QString columnList() const { return columns.join(QLatin1Char(',')); }
  QString statement() const;  // "Create index INDEX_T_C on T(C)"
};

struct CatalogueTable {
  QString id;  // catalogue order (text)
  QString name;
  QString displayName;
  QString type;  // IsType
  QString use = QStringLiteral("T");
  QString execute = QStringLiteral("F");
  QString end = QStringLiteral("F");
  QString upDownFlag;
  QString billName;
  QList<CatalogueColumn> columns;  // in XH order

  bool isUsed() const { return use == QLatin1String("T"); }
  const CatalogueColumn* column(const QString& name) const;  // case-insensitive
  QStringList keys() const;                                  // not-null columns in order
};

class Catalogue {
 public:
  // Parses the text form. On a broken line returns false and sets *error to a message
  // naming the source, the line number and the table it belongs to.
  bool parse(const QString& text, const QString& sourceName, QString* error);
  bool loadFile(const QString& path, QString* error);
  // Reads "select * from <zb> order by ID" and "select * from <mx> order by TableName,XH".
  bool loadFromDatabase(const QSqlDatabase& db, QString* error,
                        const QString& zbTable = QStringLiteral("TB_ZB"),
                        const QString& mxTable = QStringLiteral("TB_MX"));

  const QList<CatalogueTable>& tables() const { return m_tables; }
  const QList<CatalogueIndex>& indexes() const { return m_indexes; }
  const CatalogueTable* table(const QString& name) const;  // case-insensitive
  bool hasTable(const QString& name) const { return table(name) != nullptr; }
  bool hasColumn(const QString& tableName, const QString& column) const;
  QStringList keys(const QString& tableName) const;
  // Same name as stored in the catalogue (its spelling), empty when unknown.
  QString canonicalTableName(const QString& name) const;

  void addTable(const CatalogueTable& t) { m_tables.append(t); }
  void addIndex(const CatalogueIndex& i) { m_indexes.append(i); }
  // The catalogue tables of a database hold no indexes: a catalogue read from them takes
  // the indexes of the shipped text.
  void setIndexes(const QList<CatalogueIndex>& indexes) { m_indexes = indexes; }
  void clear();

 private:
  QList<CatalogueTable> m_tables;
  QList<CatalogueIndex> m_indexes;
};

// True for a plain SQL name (letters, digits and "_", not starting with a digit).
bool IsPlainSqlName(const QString& name);

}  // namespace jxc
