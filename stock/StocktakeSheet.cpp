/*
 * Fills, corrects and stores a warehouse's counted goods, and lists stock whose goods were not
 * counted. Entry goes through AddSP or a terminal import and changes only the cached sheet; the
 * database is touched when save merges the cache into the stored rows. That merge rests on the
 * snapshot open takes of each row as read, so open must run first and runs again after a
 * successful or conflicting save. The workbook reader and the missed-goods query are free
 * functions that hold no state of their own.
 */
#include "stock/StocktakeSheet.h"

#include <freexl.h>

#include <QFile>
#include <cmath>

#include "core/app/DataModuleUtils.h"
#include "core/app/NumericFields.h"
#include "core/app/Pickers.h"
#include "core/base/BusyCursor.h"
#include "core/base/Messages.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/text/Rounding.h"
#include "documents/DocumentQuestions.h"

namespace jxc {

namespace {

const QString kTitle = QStringLiteral("提示：");

// A column the result lacks gives a null value instead of an index error; row is not checked and
// must exist.
QVariant cellOf(const QueryResult& r, int row, const char* field) {
  const int c = r.columnIndex(QString::fromLatin1(field));
  return c < 0 ? QVariant() : r.rows[row][c];
}

// Dates and times come back as text, since FreeXL delivers them as strings. Empty, boolean and
// error cells, and a failed read, give a null value, which TerminalQuantity later counts as 1.
QVariant freexlCell(const void* h, unsigned row, unsigned short col) {
  FreeXL_CellValue v;
  if (freexl_get_cell_value(h, row, col, &v) != FREEXL_OK) return {};
  switch (v.type) {
    case FREEXL_CELL_INT:
      return QVariant(qlonglong(v.value.int_value));
    case FREEXL_CELL_DOUBLE:
      return QVariant(v.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
      return QVariant(QString::fromUtf8(v.value.text_value));
    default:
      return {};
  }
}

// Excel keeps a numeric barcode as a double, so 6901234567892.0 must become "6901234567892" to
// match TM; plain formatting could yield an exponent. Integer and text cells take the last line
// and are only trimmed.
QString barcodeText(const QVariant& v) {
  if (v.typeId() == QMetaType::Double) {
    const double d = v.toDouble();
    if (d == double(qlonglong(d))) return QString::number(qlonglong(d));
    return QString::number(d, 'g', 15);
  }
  return v.toString().trimmed();
}

}  // namespace

// Rows are cleared first, so a failure leaves the list empty. Data rows without a barcode are
// still returned; importTerminalRows skips them.
bool ReadTerminalFile(const QString& path, QList<TerminalRow>& rows, QString& error) {
  rows.clear();
  const void* h = nullptr;
  const QByteArray native = QFile::encodeName(path);
  if (freexl_open(native.constData(), &h) != FREEXL_OK) {
    // FreeXL can hand out a handle even when opening fails, and it has to be released here because
    // the closer below does not exist yet.
    if (h) freexl_close(h);
    error = QStringLiteral("不能读取文件") + path;
    return false;
  }
  // Releases the workbook on each later return, including the error ones.
  struct Closer {
    const void* h;
    ~Closer() { freexl_close(h); }
  } closer{h};
  unsigned int count = 0;
  freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &count);
  int found = -1;
  for (unsigned short i = 0; i < count; ++i) {
    const char* name = nullptr;
    if (freexl_get_worksheet_name(h, i, &name) == FREEXL_OK && name &&
        QString::fromUtf8(name).compare(QStringLiteral("Sheet1"), Qt::CaseInsensitive) == 0)
      found = i;
  }
  if (found < 0 ||
      freexl_select_active_worksheet(h, static_cast<unsigned short>(found)) != FREEXL_OK) {
    error = QStringLiteral("文件中没有工作表Sheet1！");
    return false;
  }
  unsigned int nrows = 0;
  unsigned short ncols = 0;
  if (freexl_worksheet_dimensions(h, &nrows, &ncols) != FREEXL_OK) {
    error = QStringLiteral("不能读取工作表Sheet1！");
    return false;
  }
  // Starts at 1 because row 0 holds the column names. A sheet with one column gives null
  // quantities, hence a count of 1 per row.
  for (unsigned int r = 1; r < nrows; ++r) {
    TerminalRow row;
    row.barcode = ncols > 0 ? barcodeText(freexlCell(h, r, 0)) : QString();
    row.quantity = ncols > 1 ? freexlCell(h, r, 1) : QVariant();
    rows << row;
  }
  return true;
}

// Null, 0 and text that is no number give 1, so a bare list of barcodes counts one piece each:
// "abc" gives 1, "2.5" gives 2.5, -3 stays -3. Every refused value also returns 1, so a caller
// must look at valid, not at the result.
double TerminalQuantity(const QVariant& value, bool* valid) {
  if (valid) *valid = true;
  if (value.isNull()) return 1;
  bool ok = false;
  const double q = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                        : value.toDouble(&ok);
  // "inf", "nan" and numbers beyond the double range are meant as numbers but are none.
  if (!std::isfinite(q) || std::fabs(RoundTo(4, q)) >= kTerminalQuantityLimit) {
    if (valid) *valid = false;
    return 1;
  }
  if (!ok || q == 0) return 1;
  return q;
}

// ---- The sheet ----

CountingSheet::CountingSheet(Database& db, const QString& warehouse, QObject* parent)
    : QObject(parent), sheet(&db), goods(&db), m_db(db), m_warehouse(warehouse) {
  // A provisional number that puts a new row after the others; save numbers all rows again from 1.
  sheet.setOnNewRecord([](DataSet& ds) { ds.setValue(QStringLiteral("XH"), ds.recordCount()); });
  HookNumericSetText(sheet, DecimalTextHandler());
  // A code typed into the goods cell becomes a full look-up, which fills the whole row; blank text
  // is ignored. The typed text may be a barcode or part of JP, so the code stored is the one of
  // the goods found.
  sheet.setOnSetText(QStringLiteral("SPBM"), [this](DataSet&, const QString&, QString& text) {
    if (!text.trimmed().isEmpty()) AddSP(text.trimmed(), 2);
    return false;
  });
}

// Also takes the snapshot save compares against: goods, count and number of each row as read,
// keyed by bookmark. A row whose bookmark is not in the snapshot counts as new, so the two must be
// rebuilt together.
void CountingSheet::open() {
  sheet.open(QStringLiteral("select * from PDD_FB where CKBM=:ckbm order by XH"),
             QVariantMap{{QStringLiteral("ckbm"), m_warehouse}});
  m_loaded.clear();
  m_loadedOrder.clear();
  for (int i = 0; i < sheet.recordCount(); ++i) {
    sheet.setCurrentRow(i);
    Loaded l{sheet.asString(QStringLiteral("SPBM")), sheet.asDouble(QStringLiteral("SPSL")),
             int(sheet.asInteger(QStringLiteral("XH")))};
    m_loaded.insert(sheet.bookmark(), l);
    m_loadedOrder << sheet.bookmark();
  }
  sheet.first();
  emit reloaded();
}

bool CountingSheet::hasPendingChanges() const { return sheet.isOpen() && HasPendingChanges(sheet); }

// The test for an empty sheet comes first, since there is then no current row to read.
bool CountingSheet::rowHasGoods() const {
  return !sheet.isEmpty() && !sheet.asString(QStringLiteral("SPBM")).isEmpty();
}

// Same field mapping as fillFromGoods, but from a query result row; a column added to one belongs
// in the other. The count is left to the caller.
void CountingSheet::fillRow(const QueryResult& g, int row) {
  sheet.setValue(QStringLiteral("SPBM"), cellOf(g, row, "BM"));
  sheet.setValue(QStringLiteral("SPMC"), cellOf(g, row, "MC"));
  for (const char* f : {"XHGG", "SCCJ", "FJTX", "BZQX", "JLDW", "HWBH"})
    sheet.setValue(QString::fromLatin1(f), cellOf(g, row, f));
  sheet.setValue(QStringLiteral("CB"), cellOf(g, row, "CB_FLAG"));
}

void CountingSheet::fillFromGoods() {
  sheet.setValue(QStringLiteral("SPBM"), goods.value(QStringLiteral("BM")));
  sheet.setValue(QStringLiteral("SPMC"), goods.value(QStringLiteral("MC")));
  for (const char* f : {"XHGG", "SCCJ", "FJTX", "BZQX", "JLDW", "HWBH"})
    sheet.setValue(QString::fromLatin1(f), goods.value(QString::fromLatin1(f)));
  sheet.setValue(QStringLiteral("CB"), goods.value(QStringLiteral("CB_FLAG")));
}

// Mode 1 takes an exact code; the other modes also match the barcode or any part of JP, so several
// goods may be found and the user picks one. Nothing in the sheet changes until a single goods row
// is settled.
bool CountingSheet::AddSP(const QString& raw, int mode) {
  if (!sheet.isOpen()) return false;
  const QString text = raw.trimmed();
  if (text.isEmpty()) return false;
  // Typed text reaches the statement only bound.
  if (mode == 1)
    goods.open(QStringLiteral("select * from BM_SP where BM=? and QY_FLAG='T' order by LB,BM"),
               {text});
  else
    goods.open(QStringLiteral("select * from BM_SP where (TM=? or BM=? or JP like ?) and "
                              "QY_FLAG='T' order by LB,BM"),
               {text, text, QStringLiteral("%") + text + QStringLiteral("%")});
  if (goods.isEmpty()) {
    ShowWarning(QStringLiteral("无符合条件的商品！"), kTitle, m_owner);
    if (mode == 2) emit backToGoodsColumn();
    return false;
  }
  if (ChooseGoodsRow(goods, QString()) == RowChoice::Cancelled || goods.isEmpty()) return false;
  const QString code = goods.asString(QStringLiteral("BM"));
  // A scan of goods already on the sheet raises that row's count, so a count of 2 becomes 3, and
  // the row becomes current. Goods not yet listed get a new row, because the current one is taken.
  if (mode == 3 && rowHasGoods()) {
    const int f = sheet.fieldIndex(QStringLiteral("SPBM"));
    for (int i = 0; i < sheet.recordCount(); ++i) {
      if (sheet.valueAt(i, f).toString().compare(code, Qt::CaseInsensitive) != 0) continue;
      sheet.setCurrentRow(i);
      sheet.edit();
      sheet.setValue(QStringLiteral("SPSL"), sheet.asDouble(QStringLiteral("SPSL")) + 1);
      sheet.post();
      return true;
    }
    sheet.append();
  } else if (sheet.isEmpty()) {
    sheet.append();
  } else {
    // Modes 1 and 2 replace the goods of the current row and keep its count.
    sheet.edit();
  }
  fillFromGoods();
  // Only a scan stands for one counted piece; for typed or picked goods the count is entered
  // separately.
  if (mode == 3) sheet.setValue(QStringLiteral("SPSL"), 1);
  sheet.post();
  return true;
}

void CountingSheet::chooseGoods() {
  if (!sheet.isOpen()) return;
  QStringList codes;
  if (!ChooseGoods(codes)) return;
  for (int i = 0; i < codes.size(); ++i) {
    // The first code goes into the current row, each further one into a new row; without the
    // append, every code would overwrite the one before. On an empty sheet AddSP appends the first
    // row itself.
    if (i > 0) sheet.append();
    AddSP(codes[i], 1);
  }
}

void CountingSheet::quantityBoxEntered(const QString& boxText) {
  bool ok = false;
  const double v = boxText.trimmed().toDouble(&ok);
  // Text that is no number is remembered as 0, so the number typed next is added in full.
  m_remembered = ok ? v : 0;
}

// The box holds one part of the row's count, so only the difference is applied: with 10 on the
// row, 3 remembered and 5 typed, the row becomes 12.
bool CountingSheet::quantityBoxLeft(const QString& typed) {
  if (!sheet.isOpen() || sheet.isEmpty() || !rowHasGoods()) return false;
  bool ok = false;
  const double t = typed.trimmed().toDouble(&ok);
  if (!ok) return false;
  const double now = sheet.asDouble(QStringLiteral("SPSL")) - m_remembered + t;
  const QString text = ShortestDecimalText(now);
  // The resulting total is checked, not the typed number, and before edit, so a refused value
  // leaves row and remembered number as they were.
  if (IsBadDecimalText(sheet.field(QStringLiteral("SPSL")), text, QStringLiteral("数量")))
    return false;
  sheet.edit();
  sheet.setValue(QStringLiteral("SPSL"), now);
  sheet.post();
  // Leaving the box again with the same number then changes nothing: 12 - 5 + 5 is 12.
  m_remembered = t;
  return true;
}

QString CountingSheet::conflictText(const QString& goods) const {
  return QStringLiteral("商品[") + goods +
         QStringLiteral(
             "]的盘点记录已被其它用户修改，本次保存未执行，盘点准备表已重新读入，"
             "请重新登记！");
}

// A three-way merge of the rows as read, the cache and the rows stored now. Returns true only
// after the commit; a conflict re-reads the sheet, while a database error keeps the cache and its
// snapshot so the save can be repeated.
bool CountingSheet::save() {
  if (!sheet.isOpen()) return false;
  // A row still being edited must be posted first, or its last input would miss the comparison.
  if (sheet.state() != DataSetState::Browse) sheet.post();
  // This sheet's rows now: the loaded ones by bookmark, the new ones in order.
  struct Now {
    qint64 mark;
    QVariantMap values;
  };
  QList<Now> now;
  const QStringList names = sheet.fieldNames();
  for (int i = 0; i < sheet.recordCount(); ++i) {
    const DataRow r = sheet.rowAt(i);
    // The bookmark belongs to the current row, so the cursor has to move along with the loop.
    sheet.setCurrentRow(i);
    Now n{sheet.bookmark(), {}};
    for (const QString& f : names) n.values.insert(f, r.value(f));
    now << n;
  }
  QHash<qint64, int> nowByMark;
  for (int i = 0; i < now.size(); ++i) nowByMark.insert(now[i].mark, i);

  QString conflict;
  try {
    Transaction tx(m_db);
    const QueryResult stored =
        m_db.query(QStringLiteral("select * from PDD_FB where CKBM=? order by XH"), {m_warehouse});
    const int cSPBM = stored.columnIndex(QStringLiteral("SPBM"));
    const int cSPSL = stored.columnIndex(QStringLiteral("SPSL"));
    const int cXH = stored.columnIndex(QStringLiteral("XH"));
    QList<QVariantMap> result;
    for (const QVariantList& row : stored.rows) {
      QVariantMap m;
      for (int c = 0; c < stored.columns.size(); ++c) m.insert(stored.columns[c], row[c]);
      result << m;
    }
    QVector<bool> taken(result.size(), false);
    QVector<bool> drop(result.size(), false);
    // Each loaded row is found again in the stored sheet by its goods and count (its number
    // may have moved when another station renumbered), its own number first.
    auto match = [&](const Loaded& l) {
      // The first stored row with equal goods and count is kept as a fallback, and the one that
      // also has the loaded number wins. For a row read as number 4, equal rows at 2 and 4 give 4;
      // equal rows at 2 and 3 give 2.
      int best = -1;
      for (int i = 0; i < stored.rows.size(); ++i) {
        if (taken[i]) continue;
        if (stored.rows[i][cSPBM].toString() != l.SPBM) continue;
        if (RoundTo(4, stored.rows[i][cSPSL].toDouble()) != RoundTo(4, l.SPSL)) continue;
        if (best < 0 || stored.rows[i][cXH].toInt() == l.XH) best = i;
        if (stored.rows[i][cXH].toInt() == l.XH) break;
      }
      return best;
    };
    for (qint64 mark : m_loadedOrder) {
      const Loaded& l = m_loaded[mark];
      // A row is removed when its bookmark is gone from the cache or its goods code was emptied.
      const int at = nowByMark.value(mark, -1);
      const bool removed =
          at < 0 || now[at].values.value(QStringLiteral("SPBM")).toString().isEmpty();
      bool changed = removed;
      if (!removed) {
        const QVariantMap& v = now[at].values;
        // Goods and count alone decide whether a row was changed; counts are compared at four
        // decimals so that floating-point noise is no change.
        changed = v.value(QStringLiteral("SPBM")).toString() != l.SPBM ||
                  RoundTo(4, v.value(QStringLiteral("SPSL")).toDouble()) != RoundTo(4, l.SPSL);
      }
      // Unchanged rows claim their stored row too. Otherwise, with two equal rows of which one was
      // changed, both could be matched to the same stored row.
      const int s = match(l);
      if (s >= 0) taken[s] = true;
      // An unchanged row that is no longer stored is no conflict: the other station's change or
      // removal simply stands.
      if (!changed) continue;
      if (s < 0) {
        conflict = l.SPBM;
        break;
      }
      if (removed) {
        drop[s] = true;
      } else {
        QVariantMap v = now[at].values;
        // The whole cached row replaces the stored one; warehouse and number are set again at the
        // insert.
        result[s] = v;
      }
    }
    if (conflict.isEmpty()) {
      // Stored rows keep their order and new rows with goods follow. Stored A, B, C, where C came
      // from another station: after changing A, removing B and adding D here, A, C, D are written
      // as 1, 2, 3.
      QList<QVariantMap> out;
      for (int i = 0; i < result.size(); ++i)
        if (!drop[i]) out << result[i];
      for (const Now& n : now)
        if (!m_loaded.contains(n.mark) &&
            !n.values.value(QStringLiteral("SPBM")).toString().isEmpty())
          out << n.values;
      // The warehouse's rows are deleted and written anew because the numbers may shift. Deletion
      // and inserts share one transaction, and the commit is reached only after the last insert.
      m_db.exec(QStringLiteral("delete from PDD_FB where CKBM=?"), {m_warehouse});
      // Only these columns survive a save, as all rows are rewritten from them. A new column needs
      // an entry here and one more placeholder below.
      const QStringList cols{QStringLiteral("CKBM"), QStringLiteral("XH"),   QStringLiteral("SPBM"),
                             QStringLiteral("SPMC"), QStringLiteral("XHGG"), QStringLiteral("SCCJ"),
                             QStringLiteral("FJTX"), QStringLiteral("JLDW"), QStringLiteral("BZQX"),
                             QStringLiteral("SPSL"), QStringLiteral("HWBH"), QStringLiteral("CB")};
      const QString sql = QStringLiteral("insert into PDD_FB (") + cols.join(QLatin1Char(',')) +
                          QStringLiteral(") values (?,?,?,?,?,?,?,?,?,?,?,?)");
      for (int i = 0; i < out.size(); ++i) {
        QVariantList args;
        for (const QString& c : cols) {
          if (c == QLatin1String("CKBM"))
            args << m_warehouse;
          else if (c == QLatin1String("XH"))
            args << i + 1;
          else
            args << out[i].value(c);
        }
        m_db.exec(sql, args);
      }
      tx.commit();
    }
  } catch (const DbError& e) {
    ShowBox(m_owner, QStringLiteral("保存失败！原因：") + e.text(), kTitle, MsgIcon::Warning);
    return false;
  }
  // The message waits for the user, so it is shown after the transaction's block has ended.
  if (!conflict.isEmpty()) {
    ShowWarning(conflictText(conflict), kTitle, m_owner);
    // The user's unsaved changes are dropped here, which is why the message asks to enter them
    // again.
    open();
    return false;
  }
  open();
  ShowBox(m_owner, QStringLiteral("保存成功！"), kTitle);
  return true;
}

// Empties the cache only. The stored rows go with the next save, which removes those this sheet
// had read and keeps rows other stations added since.
bool CountingSheet::clear() {
  if (!sheet.isOpen()) return false;
  if (!Confirm(m_questions, QStringLiteral("您确信要清空盘点准备表吗?"), kTitle)) return false;
  DataSet::DisableControls freeze(sheet);
  while (!sheet.isEmpty()) {
    sheet.last();
    sheet.deleteRecord();
  }
  return true;
}

// Rows are not merged: a barcode that occurs twice in the file gives two sheet rows. The former
// rows count as removed at the next save.
bool CountingSheet::importTerminalRows(const QList<TerminalRow>& rows) {
  if (!sheet.isOpen()) return false;
  BusyCursor busy;
  // Every row is resolved first; the sheet is replaced only when the whole file was.
  QList<QPair<QueryResult, double>> resolved;
  for (const TerminalRow& r : rows) {
    if (r.barcode.trimmed().isEmpty()) continue;
    const QueryResult g =
        m_db.query(QStringLiteral("select * from BM_SP where TM=?"), {r.barcode.trimmed()});
    if (g.rows.isEmpty()) {
      ShowWarning(QStringLiteral("[") + r.barcode.trimmed() +
                      QStringLiteral("],该条码无符合条件的商品与之对应！"),
                  kTitle, m_owner);
      return false;
    }
    bool valid = true;
    const double q = TerminalQuantity(r.quantity, &valid);
    if (!valid) {
      ShowWarning(QStringLiteral("[") + r.barcode.trimmed() + QStringLiteral("],该条码的数量[") +
                      r.quantity.toString().left(40) +
                      QStringLiteral("]不是有效的数量，盘点机数据没有导入！"),
                  kTitle, m_owner);
      return false;
    }
    resolved << qMakePair(g, q);
  }
  DataSet::DisableControls freeze(sheet);
  while (!sheet.isEmpty()) {
    sheet.last();
    sheet.deleteRecord();
  }
  for (const auto& [g, q] : resolved) {
    sheet.append();
    // The lookup found at least one goods row for the barcode, and the first is taken.
    fillRow(g, 0);
    sheet.setValue(QStringLiteral("SPSL"), q);
    sheet.post();
  }
  sheet.first();
  return true;
}

bool CountingSheet::importTerminalFile(const QString& path) {
  QList<TerminalRow> rows;
  QString error;
  if (!ReadTerminalFile(path, rows, error)) {
    ShowWarning(error, kTitle, m_owner);
    return false;
  }
  return importTerminalRows(rows);
}

// An unchanged row count means nothing was imported, and the sheet is left alone.
void CountingSheet::completeImport(int countBefore) {
  if (!sheet.isOpen() || sheet.recordCount() == countBefore) return;
  BusyCursor busy;
  DataSet::DisableControls freeze(sheet);
  for (int i = 0; i < sheet.recordCount(); ++i) {
    sheet.setCurrentRow(i);
    const QVariant cb = m_db.scalar(QStringLiteral("select CB_FLAG from BM_SP where BM=?"),
                                    {sheet.asString(QStringLiteral("SPBM"))});
    // Goods that are not found, or have no flag, leave the row's CB as it is.
    if (!cb.isValid() || cb.isNull()) continue;
    sheet.edit();
    sheet.setValue(QStringLiteral("CB"), cb);
    sheet.post();
  }
  sheet.first();
}

// ---- Missed goods ----

void OpenMissedGoods(DataSet& list, int mode, const QString& docId, const QString& warehouse,
                     const QString& category, const QString& location) {
  QString sql = QStringLiteral(
      "select S.BM,S.MC,S.XHGG,S.SCCJ,S.FJTX,S.JLDW,K.KCSL,K.CBJJ,K.KCJE,S.HWBH,K.PH "
      "from BM_SP S,KC_KCDTB K where S.BM=K.SPBM");
  // The placeholders are positional, so each value must be added in the same order as its
  // condition.
  QVariantList args;
  if (!location.trimmed().isEmpty()) {
    sql += QStringLiteral(" and S.HWBH like ?");
    args << location.trimmed() + QStringLiteral("%");
  }
  // Category and location match by prefix: "01" also finds "0102". An empty category or "%" sets
  // no limit.
  if (!category.isEmpty() && category != QLatin1String("%")) {
    sql += QStringLiteral(" and S.LB like ?");
    args << category + QStringLiteral("%");
  }
  sql += QStringLiteral(" and K.CKBM=?");
  args << warehouse;
  // Both forms compare goods codes only, so goods counted once vanish from the list with all their
  // PH rows. The stored tables are read, so unsaved rows still count as missed.
  if (mode == 1) {
    sql += QStringLiteral(" and not exists(select 1 from PDD_FB where CKBM=? and SPBM=K.SPBM)");
    args << warehouse;
  } else {
    sql += QStringLiteral(" and not exists(select 1 from PDD_MX where ID=? and SPBM=K.SPBM)");
    args << docId;
  }
  sql += QStringLiteral(" order by S.LB,S.BM,K.PH");
  list.open(sql, args);
}

}  // namespace jxc
