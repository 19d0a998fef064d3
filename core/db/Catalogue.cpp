/*
 * Holds the description of the database's tables, columns and indexes in memory, filled either
 * from a catalogue text (loadFile, parse) or from two catalogue tables (loadFromDatabase). Both
 * parse and loadFromDatabase empty the object first and again on failure, so a half-read catalogue
 * is never left behind. The lookups ignore case and walk the lists in order. The pointers they
 * return lead into those lists, so they must not be kept across a clear or a new load.
 */
#include "core/db/Catalogue.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace jxc {

namespace {

// Builds messages such as "cat.txt 第3行（表T1）：表名重复"; the part in brackets is left out while no table
// is known.
QString lineError(const QString& source, int line, const QString& table, const QString& what) {
  QString msg = source + QStringLiteral(" 第") + QString::number(line) + QStringLiteral("行");
  if (!table.isEmpty()) msg += QStringLiteral("（表") + table + QStringLiteral("）");
  return msg + QStringLiteral("：") + what;
}

bool knownKind(const QString& k) {
  static const QStringList kinds = {"varchar", "numeric", "int",  "datetime",
                                    "image",   "memo",    "text", "identity"};
  return kinds.contains(k);
}

}  // namespace

// Names are joined into SQL statements as text, because an identifier cannot be bound as a
// parameter. Hence only ASCII letters, digits and underscores pass, with no digit in front.
bool IsPlainSqlName(const QString& name) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  return re.match(name).hasMatch();
}

bool CatalogueColumn::isText() const {
  // A memo column counts as text too, since parse stores its kind as "text".
  return kind == QLatin1String("varchar") || kind == QLatin1String("text");
}

QString CatalogueIndex::name() const {
  // Table T with columns A and B gives INDEX_T_A_B. The order of the columns is part of the name,
  // so (A,B) and (B,A) are two different indexes.
  return QStringLiteral("INDEX_") + table + QLatin1Char('_') + columns.join(QLatin1Char('_'));
}

QString CatalogueIndex::statement() const {
  return QStringLiteral("Create index ") + name() + QStringLiteral(" on ") + table +
         QLatin1Char('(') + columnList() + QLatin1Char(')');
}

const CatalogueColumn* CatalogueTable::column(const QString& n) const {
  for (const auto& c : columns)
    if (c.name.compare(n, Qt::CaseInsensitive) == 0) return &c;
  return nullptr;
}

// The key is made up of the columns that refuse null, in the order of the column list; there is no
// separate key mark in the object.
QStringList CatalogueTable::keys() const {
  QStringList k;
  for (const auto& c : columns)
    if (!c.allowNull) k << c.name;
  return k;
}

void Catalogue::clear() {
  m_tables.clear();
  m_indexes.clear();
}

const CatalogueTable* Catalogue::table(const QString& name) const {
  for (const auto& t : m_tables)
    if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
  return nullptr;
}

bool Catalogue::hasColumn(const QString& tableName, const QString& column) const {
  const CatalogueTable* t = table(tableName);
  return t && t->column(column);
}

QStringList Catalogue::keys(const QString& tableName) const {
  const CatalogueTable* t = table(tableName);
  return t ? t->keys() : QStringList();
}

// Gives the catalogue's own spelling for a name written in any case, and an empty text for an
// unknown table.
QString Catalogue::canonicalTableName(const QString& name) const {
  const CatalogueTable* t = table(name);
  return t ? t->name : QString();
}

// Reads line by line: an unindented "table" line opens a table, indented lines add columns to it,
// and an unindented "index" line adds an index. Blank lines and lines starting with # are skipped.
// For example, "  DJ numeric 12,2 key default=0" adds a column DJ of width 12 and scale 2 that
// refuses null and has the default text "default 0".
bool Catalogue::parse(const QString& text, const QString& source, QString* error) {
  clear();
  static const QRegularExpression ws(QStringLiteral("\\s+"));
  static const QRegularExpression indexRe(QStringLiteral(
      "^index\\s+([A-Za-z0-9_]+)\\s*\\(\\s*([A-Za-z0-9_]+(?:\\s*,\\s*[A-Za-z0-9_]+)*)\\s*\\)$"));
  // The message is built before clear() because table may refer to a name stored inside m_tables,
  // which clear() destroys.
  auto fail = [&](int line, const QString& table, const QString& what) {
    if (error) *error = lineError(source, line, table, what);
    clear();
    return false;
  };
  const QStringList lines = text.split(QLatin1Char('\n'));
  CatalogueTable* current = nullptr;
  for (int i = 0; i < lines.size(); ++i) {
    const int lineNo = i + 1;
    const QString raw = lines[i];
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    // Indentation has to be read from the raw line, as trimming removed it. The raw line has a
    // first character because its trimmed form is not empty.
    const bool indented = raw.at(0).isSpace();
    if (!indented && line.startsWith(QLatin1String("table "))) {
      const QStringList parts = line.split(ws, Qt::SkipEmptyParts);
      if (parts.size() < 3) return fail(lineNo, QString(), QStringLiteral("表定义缺少表名或说明"));
      CatalogueTable t;
      t.name = parts[1];
      t.displayName = parts[2];
      if (!IsPlainSqlName(t.name)) return fail(lineNo, t.name, QStringLiteral("表名不合法"));
      if (table(t.name)) return fail(lineNo, t.name, QStringLiteral("表名重复"));
      for (int p = 3; p < parts.size(); ++p) {
        const int eq = parts[p].indexOf(QLatin1Char('='));
        // Refuses both a word without "=" and one with nothing before it.
        if (eq <= 0) return fail(lineNo, t.name, QStringLiteral("无法识别的属性 ") + parts[p]);
        const QString key = parts[p].left(eq);
        const QString value = parts[p].mid(eq + 1);
        if (key == QLatin1String("id"))
          t.id = value;
        else if (key == QLatin1String("type"))
          t.type = value;
        else if (key == QLatin1String("use"))
          t.use = value;
        else if (key == QLatin1String("exec"))
          t.execute = value;
        else if (key == QLatin1String("end"))
          t.end = value;
        else if (key == QLatin1String("updown"))
          t.upDownFlag = value;
        else if (key == QLatin1String("bill"))
          t.billName = value;
        else
          return fail(lineNo, t.name, QStringLiteral("无法识别的属性 ") + parts[p]);
      }
      if (t.id.isEmpty() || t.id.size() > 5)
        return fail(lineNo, t.name, QStringLiteral("id 必须是1到5个字符"));
      m_tables.append(t);
      // Column lines must fill the stored copy, not t. The pointer is taken anew after each
      // append, since appending may move the elements.
      current = &m_tables.last();
      continue;
    }
    if (!indented && line.startsWith(QLatin1String("index"))) {
      const auto m = indexRe.match(line);
      if (!m.hasMatch())
        return fail(lineNo, QString(), QStringLiteral("索引定义应为 index 表(字段[,字段...])"));
      CatalogueIndex ix{m.captured(1), {}};
      for (const QString& c : m.captured(2).split(QLatin1Char(','))) {
        const QString col = c.trimmed();
        // Column names are compared without case, so (A,a) is refused as a repetition.
        if (ix.columns.contains(col, Qt::CaseInsensitive))
          return fail(lineNo, ix.table, QStringLiteral("索引字段重复：") + col);
        ix.columns << col;
      }
      // Indexes are compared by generated name, which must be unique: T(A,B) and T(A_B) both give
      // INDEX_T_A_B, so the second is refused.
      for (const auto& other : m_indexes)
        if (other.name().compare(ix.name(), Qt::CaseInsensitive) == 0)
          return fail(lineNo, ix.table, QStringLiteral("索引重复：") + ix.name());
      m_indexes.append(ix);
      // An index line closes the table; a column line after it is an error until the next table
      // line.
      current = nullptr;
      continue;
    }
    // Catches an unindented line that is neither kind of definition, and a column line with no
    // table open.
    if (!indented || !current)
      return fail(lineNo, current ? current->name : QString(),
                  QStringLiteral("无法识别的行：") + line);
    // A column line of the current table.
    const QStringList parts = line.split(ws, Qt::SkipEmptyParts);
    CatalogueColumn c;
    c.name = parts[0];
    if (!IsPlainSqlName(c.name))
      return fail(lineNo, current->name, QStringLiteral("字段名不合法：") + c.name);
    if (current->column(c.name))
      return fail(lineNo, current->name, QStringLiteral("字段重复：") + c.name);
    if (parts.size() < 2)
      return fail(lineNo, current->name,
                  QStringLiteral("字段") + c.name + QStringLiteral("缺少类型"));
    QString kind = parts[1];
    // "text" is a known kind but not a spelling allowed here: the catalogue text writes memo,
    // which is turned into "text" below.
    if (!knownKind(kind) || kind == QLatin1String("text"))
      return fail(lineNo, current->name,
                  QStringLiteral("字段") + c.name + QStringLiteral("的类型不认识：") + kind);
    int p = 2;
    if (kind == QLatin1String("varchar") || kind == QLatin1String("numeric")) {
      // A width is recognised by its leading digit, so in "numeric key" the second word is left
      // for the options and the defaults 16 and 4 apply. A varchar has no such default and must
      // state its width.
      if (p < parts.size() && parts[p].at(0).isDigit()) {
        const QStringList ws2 = parts[p].split(QLatin1Char(','));
        bool ok1 = true, ok2 = true;
        c.width = ws2[0].toInt(&ok1);
        if (ws2.size() > 1) c.scale = ws2[1].toInt(&ok2);
        // The scale may not exceed the width: "numeric 12,2" passes, "numeric 2,4" does not.
        if (!ok1 || !ok2 || c.width <= 0 || ws2.size() > 2 || c.scale < 0 || c.scale > c.width)
          return fail(
              lineNo, current->name,
              QStringLiteral("字段") + c.name + QStringLiteral("的宽度不合法：") + parts[p]);
        ++p;
      } else if (kind == QLatin1String("varchar")) {
        return fail(lineNo, current->name,
                    QStringLiteral("字段") + c.name + QStringLiteral("缺少宽度"));
      } else {
        c.width = 16;
        c.scale = 4;
      }
    } else if (kind == QLatin1String("int") || kind == QLatin1String("identity")) {
      // The remaining kinds have fixed widths; a width written after one of them is refused by the
      // option loop as unknown content.
      c.width = 4;
    } else if (kind == QLatin1String("datetime")) {
      c.width = 8;
    } else if (kind == QLatin1String("image") || kind == QLatin1String("memo")) {
      c.width = 16;
    }
    // Renamed only now, because the choice of width above still tests for "memo".
    if (kind == QLatin1String("memo")) kind = QStringLiteral("text");
    c.kind = kind;
    for (; p < parts.size(); ++p) {
      if (parts[p] == QLatin1String("key")) {
        c.allowNull = false;
      } else if (parts[p].startsWith(QLatin1String("caption="))) {
        // The caption is a single word, as the line was split at blanks; 8 is the length of
        // "caption=".
        c.caption = parts[p].mid(8);
        if (c.caption.isEmpty())
          return fail(lineNo, current->name,
                      QStringLiteral("字段") + c.name + QStringLiteral("的中文名为空"));
      } else if (parts[p].startsWith(QLatin1String("default="))) {
        // The default runs to the end of the line (it may hold blanks).
        const int at = line.indexOf(QLatin1String("default="));
        // Taken from the whole line and not from the split words, so blanks inside the default
        // survive. Options such as key must therefore stand before it, or they become part of its
        // text.
        const QString d = line.mid(at + 8).trimmed();
        if (d.isEmpty())
          return fail(lineNo, current->name,
                      QStringLiteral("字段") + c.name + QStringLiteral("的默认值为空"));
        // "@@datetime" is stored bare, while other defaults become a clause: 0 is stored as
        // "default 0".
        c.defaultValue = d == QLatin1String("@@datetime") ? d : QStringLiteral("default ") + d;
        break;
      } else {
        return fail(
            lineNo, current->name,
            QStringLiteral("字段") + c.name + QStringLiteral("有无法识别的内容：") + parts[p]);
      }
    }
    // Computed before the append, so the columns are numbered 10, 20, 30 in the order of their
    // lines.
    c.order = (current->columns.size() + 1) * 10;
    current->columns.append(c);
  }
  // Indexes may name tables outside the catalogue: creation ignores their errors.
  return true;
}

bool Catalogue::loadFile(const QString& path, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error)
      *error = QStringLiteral("无法打开目录文件") + path + QStringLiteral("：") + f.errorString();
    // Returns before parse is reached, so the previous contents stay in place when the file cannot
    // be opened.
    return false;
  }
  return parse(QString::fromUtf8(f.readAll()), path, error);
}

// Fills tables and columns only; the list of indexes is empty afterwards.
bool Catalogue::loadFromDatabase(const QSqlDatabase& db, QString* error, const QString& zbTable,
                                 const QString& mxTable) {
  clear();
  if (!IsPlainSqlName(zbTable) || !IsPlainSqlName(mxTable)) {
    if (error) *error = QStringLiteral("目录表名不合法");
    return false;
  }
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("select * from ") + zbTable + QStringLiteral(" order by ID"))) {
    if (error)
      *error =
          QStringLiteral("读取") + zbTable + QStringLiteral("失败！原因：") + q.lastError().text();
    return false;
  }
  const QSqlRecord zr = q.record();
  // Reads a field of the current row by name. A field the table does not have gives an empty text
  // instead of a failure, and mtext below does the same with an empty variant.
  auto text = [&](const char* field) {
    const int i = zr.indexOf(QLatin1String(field));
    return i < 0 ? QString() : q.value(i).toString();
  };
  while (q.next()) {
    CatalogueTable t;
    t.id = text("ID");
    // Trimmed like the table name of each column row below, or padded names would not match.
    t.name = text("TableName").trimmed();
    t.displayName = text("DisplayName");
    t.type = text("IsType");
    t.use = text("IsUse");
    t.execute = text("IsExecute");
    t.end = text("IsEnd");
    t.upDownFlag = text("UpDownFlag");
    t.billName = text("BillName");
    m_tables.append(t);
  }
  QSqlQuery m(db);
  if (!m.exec(QStringLiteral("select * from ") + mxTable +
              QStringLiteral(" order by TableName,XH"))) {
    if (error)
      *error =
          QStringLiteral("读取") + mxTable + QStringLiteral("失败！原因：") + m.lastError().text();
    // The tables were already read at this point; without their columns they must not remain.
    clear();
    return false;
  }
  const QSqlRecord mr = m.record();
  auto mtext = [&](const char* field) {
    const int i = mr.indexOf(QLatin1String(field));
    return i < 0 ? QVariant() : m.value(i);
  };
  while (m.next()) {
    const QString tname = mtext("TableName").toString().trimmed();
    // The pointer stays good for the append below, since m_tables itself no longer grows in this
    // loop.
    CatalogueTable* owner = nullptr;
    for (auto& t : m_tables)
      if (t.name.compare(tname, Qt::CaseInsensitive) == 0) owner = &t;
    if (!owner) continue;  // columns of a table the catalogue does not list
    CatalogueColumn c;
    c.name = mtext("MC").toString().trimmed();
    c.kind = mtext("LX").toString().trimmed();
    c.order = mtext("XH").toInt();
    c.width = mtext("KD").toInt();
    c.scale = mtext("XSW").toInt();
    // F, 0 and FALSE in any case make a key column; another value, an empty one or a missing field
    // leaves null allowed.
    const QString an = mtext("AllowNull").toString().trimmed().toUpper();
    c.allowNull =
        !(an == QLatin1String("F") || an == QLatin1String("0") || an == QLatin1String("FALSE"));
    // Taken over as stored, without the "default " that parse puts in front.
    c.defaultValue = mtext("MR").toString().trimmed();
    c.remark = mtext("BZ").toString();
    owner->columns.append(c);
  }
  return true;
}

}  // namespace jxc
