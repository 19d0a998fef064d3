/*
 * Keeps a list of goods labels of one of two kinds and stores it under the ID Pub_CZYBM. Rows come
 * from a typed code, the picker or one of three extract queries, and all of them pass through
 * fillRow, which copies the goods values and marks the list dirty. Saving posts the open row,
 * replaces the stored list in one transaction and reads it again. generate uses the same write
 * path to store new barcodes together with the list. For printing, each row is repeated as often
 * as its SL says.
 */
#include "master/LabelList.h"

#include <QHash>
#include <cmath>

#include "core/app/Pickers.h"
#include "core/app/Rights.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"

namespace jxc {

namespace {

const QString kTitle = QStringLiteral("提示：");

// The order matters. fillRow skips the first entry, since the name is MC in BM_SP but SPMC here,
// and copies the rest under the same names. writeList takes the first five and places SL before
// the two prices.
const QStringList kCopied{QStringLiteral("SPMC"), QStringLiteral("XHGG"), QStringLiteral("SCCJ"),
                          QStringLiteral("FJTX"), QStringLiteral("JLDW"), QStringLiteral("LSJ"),
                          QStringLiteral("HYJ")};

// Keys are put in upper case so that fillRow finds "BM" or "LSJ" however the database spells the
// column names.
QVariantMap rowMap(const QueryResult& r, int i) {
  QVariantMap m;
  for (int c = 0; c < r.columns.size(); ++c) m.insert(r.columns[c].toUpper(), r.rows[i][c]);
  return m;
}

QString goodsName(Database& db, const QString& code) {
  return db.scalar(QStringLiteral("select MC from BM_SP where BM=?"), {code}).toString();
}

}  // namespace

LabelList::LabelList(LabelKind kind, Database& db) : rows(&db), m_kind(kind), m_db(db) {}

QString LabelList::table() const {
  return isBarcode() ? QStringLiteral("SP_TMDY") : QStringLiteral("SP_JQDY");
}

QString LabelList::shortName() const {
  return isBarcode() ? QStringLiteral("SPTM") : QStringLiteral("SPJQ");
}

// Runs again after each successful save or delete, so the field settings and handlers are set anew
// each time, and unsaved rows give way to the stored ones.
void LabelList::open() {
  rows.open(QStringLiteral("select * from ") + table() + QStringLiteral(" where ID=? order by XH"),
            {Pub_CZYBM});
  for (const char* f : {"XH", "SPMC", "XHGG", "SCCJ", "FJTX", "JLDW", "LSJ", "HYJ"})
    rows.field(QString::fromLatin1(f)).readOnly = true;
  for (const char* f : {"LSJ", "HYJ"})
    rows.field(QString::fromLatin1(f)).displayFormat = QStringLiteral("0.00");
  // The XH given here is provisional; writeList numbers the rows from 1 again.
  rows.setOnNewRecord([](DataSet& ds) {
    ds.setValue(QStringLiteral("XH"), ds.recordCount());
    ds.setValue(QStringLiteral("SL"), 1);
  });
  // Typed text goes through the wide search of enterCode, which may replace it by the code of the
  // goods found.
  rows.replaceOnSetText(QStringLiteral("SPBM"), [this](DataSet&, const QString&, QString& text) {
    if (text.isEmpty()) return false;
    enterCode(text, false);
    return false;  // the handler has written the row
  });
  if (isBarcode())
    rows.replaceOnSetText(QStringLiteral("SPTM"), [this](DataSet&, const QString&, QString& text) {
      typeBarcode(text);
      return false;
    });
  m_dirty = false;
}

// Adds up all stock records of the goods in the warehouse. Without a record the sum is null and
// becomes 0.
double LabelList::stockOf(const QString& goods) const {
  return m_db
      .scalar(QStringLiteral("select sum(KCSL) from KC_KCDTB where CKBM=? and SPBM=?"),
              {warehouse, goods})
      .toDouble();
}

void LabelList::fillRow(const QVariantMap& g, int count) {
  // A row just appended is already open for writing; only a row at rest has to be put into edit.
  if (rows.state() == DataSetState::Browse) rows.edit();
  rows.setValue(QStringLiteral("SPBM"), g.value(QStringLiteral("BM")));
  if (isBarcode()) rows.setValue(QStringLiteral("SPTM"), g.value(QStringLiteral("TM")));
  rows.setValue(QStringLiteral("SPMC"), g.value(QStringLiteral("MC")));
  for (const QString& f : kCopied.mid(1)) rows.setValue(f, g.value(f));
  rows.setValue(QStringLiteral("SL"), count);
  m_dirty = true;
}

// Returns Taken only when a row was written. The warehouse is asked for before the look-up, for
// both kinds, although only the barcode kind counts its stock. A picked code must match BM
// exactly, while typed text may be a barcode, a code or part of the initials; either way only
// goods with QY_FLAG 'T' are found.
LabelList::Entry LabelList::enterCode(const QString& text, bool fromPicker) {
  if (text.isEmpty()) return Entry::Ignored;
  if (warehouse.isEmpty()) {
    ShowWarning(QStringLiteral("请先填写[仓库]！"), kTitle, owner);
    return Entry::NoWarehouse;
  }
  DataSet goods(&m_db);
  if (fromPicker)
    goods.open(QStringLiteral("select * from BM_SP where BM=? and QY_FLAG='T' order by LB,BM"),
               {text});
  else
    goods.open(QStringLiteral("select * from BM_SP where (TM=? or BM=? or JP like ?) and "
                              "QY_FLAG='T' order by LB,BM"),
               {text, text, QString('%' + text + '%')});
  if (goods.isEmpty()) {
    ShowWarning(QStringLiteral("无符合条件的商品！"), kTitle, owner);
    return Entry::NotFound;
  }
  if (ChooseGoodsRow(goods, QString()) == RowChoice::Cancelled) return Entry::Cancelled;
  QVariantMap g;
  for (const char* f : {"BM", "TM", "MC", "XHGG", "SCCJ", "FJTX", "JLDW", "LSJ", "HYJ"})
    g.insert(QString::fromLatin1(f), goods.value(QString::fromLatin1(f)));
  // An existing current row is overwritten, not kept: a new one is added only when there is none.
  if (rows.currentRow() < 0) rows.append();
  // The barcode kind proposes one label per piece in stock and at least one: stock 12 gives 12,
  // stock 0 gives 1. The other kind starts with 1.
  fillRow(g, isBarcode() ? LabelCount(stockOf(g.value(QStringLiteral("BM")).toString())) : 1);
  return Entry::Taken;
}

// The first code goes into the current row, the others into new rows. With three codes of which
// the second is not found, the row appended for it is cancelled and the third still gets its own.
void LabelList::enterChosen(const QStringList& codes) {
  for (int i = 0; i < codes.size(); ++i) {
    if (i > 0 || rows.currentRow() < 0) rows.append();
    // Only a new row without a code is dropped; a row that was there before keeps its contents
    // when the look-up fails.
    if (enterCode(codes[i], true) != Entry::Taken && rows.state() == DataSetState::Insert &&
        rows.asString(QStringLiteral("SPBM")).isEmpty())
      rows.cancel();
  }
}

// Changes the goods itself at once, in BM_SP, and not only the list; leaving the list unsaved does
// not undo it.
bool LabelList::typeBarcode(const QString& text) {
  if (!isBarcode() || rows.currentRow() < 0) return false;
  const QString goods = rows.asString(QStringLiteral("SPBM"));
  if (goods.isEmpty()) return false;
  // A true result ends the call before anything is written, here and in generate.
  if (CheckOtherRight(owner, QStringLiteral("SPTZ"))) return false;
  if (!text.isEmpty()) {
    // The goods' own code is left out, so typing its present barcode again raises no question.
    const QueryResult r = m_db.query(
        QStringLiteral("select BM,MC from BM_SP where TM=? and BM<>? order by BM"), {text, goods});
    if (!r.rows.isEmpty()) {
      const QString q = QStringLiteral("该条码已被[%1(%2)]使用，您确信输入正确吗?")
                            .arg(r.rows[0][1].toString(), r.rows[0][0].toString());
      if (!AskYesNo(q, kTitle, owner)) return false;
    }
  }
  // An emptied barcode is stored as null, not as an empty text.
  m_db.exec(QStringLiteral("update BM_SP set TM=? where BM=?"),
            {text.isEmpty() ? QVariant() : QVariant(text), goods});
  if (rows.state() == DataSetState::Browse) rows.edit();
  rows.setValue(QStringLiteral("SPTM"), text);
  m_dirty = true;
  return true;
}

// Appends to the rows already listed and returns how many were added, or -1 without a warehouse.
// The inner join leaves out goods that have no stock record there.
int LabelList::extractFromStock() {
  if (warehouse.isEmpty()) {
    ShowWarning(QStringLiteral("请先填写[仓库]！"), kTitle, owner);
    return -1;
  }
  QString sql = QStringLiteral(
      "select BM,TM,MC,XHGG,SCCJ,FJTX,JLDW,SL,LSJ,HYJ from BM_SP S inner join (select "
      "SPBM,sum(KCSL) as SL from KC_KCDTB where CKBM=? group by SPBM) K on S.BM=K.SPBM where 1=1");
  QVariantList args{warehouse};
  // Keeps goods without a barcode and those whose barcode starts with 20, the prefix
  // GeneratedBarcode uses.
  if (limitBarcodes) sql += QStringLiteral(" and (S.TM is null or S.TM='' or S.TM like '20%')");
  if (!category.isEmpty() && category != QLatin1String("%")) {
    sql += QStringLiteral(" and S.LB like ?");
    // The category is matched as a prefix: "01" also takes in "0102".
    args << QString(category + '%');
  }
  sql += QStringLiteral(" order by S.LB,S.BM");
  const QueryResult r = m_db.query(sql, SqlArgs(args));
  for (int i = 0; i < r.rows.size(); ++i) {
    const QVariantMap g = rowMap(r, i);
    const double sl = g.value(QStringLiteral("SL")).toDouble();
    rows.append();
    // Unlike a typed code, stock of zero or less gives 0 labels: 2.6 gives 3, 0.3 gives 1 and -2
    // gives 0. The row is still listed.
    fillRow(g, sl > 0 ? LabelCount(sl) : 0);
  }
  if (!rows.isEmpty()) rows.first();
  return int(r.rows.size());
}

// One label per goods whatever the stock. The warehouse is needed only when stockOnly limits the
// goods to those with a positive stock record in it.
int LabelList::extractFromGoods() {
  if (stockOnly && warehouse.isEmpty()) {
    ShowWarning(QStringLiteral("请先填写[仓库]！"), kTitle, owner);
    return -1;
  }
  QString sql = QStringLiteral("select * from BM_SP where QY_FLAG='T'");
  QVariantList args;
  if (!category.isEmpty() && category != QLatin1String("%")) {
    sql += QStringLiteral(" and LB like ?");
    args << QString(category + '%');
  }
  if (stockOnly) {
    sql += QStringLiteral(" and BM in (select SPBM from KC_KCDTB where CKBM=? and KCSL>0)");
    args << warehouse;
  }
  sql += QStringLiteral(" order by LB,BM");
  const QueryResult r = m_db.query(sql, SqlArgs(args));
  for (int i = 0; i < r.rows.size(); ++i) {
    rows.append();
    fillRow(rowMap(r, i), 1);
  }
  if (!rows.isEmpty()) rows.first();
  return int(r.rows.size());
}

// Takes the lines of a receipt with FLAG 'T' in their XH order. Goods on two lines get two rows,
// as nothing is grouped.
int LabelList::extractFromReceipt(const QString& receiptId) {
  const QueryResult r = m_db.query(
      QStringLiteral("select S.BM,S.TM,S.MC,S.XHGG,S.SCCJ,S.FJTX,S.JLDW,M.SL,S.LSJ,S.HYJ from "
                     "RKD_MX M,BM_SP S where M.SPBM=S.BM and M.ID=? and M.FLAG='T' order by M.XH"),
      {receiptId});
  for (int i = 0; i < r.rows.size(); ++i) {
    const QVariantMap g = rowMap(r, i);
    const double sl = g.value(QStringLiteral("SL")).toDouble();
    rows.append();
    fillRow(g, sl > 0 ? LabelCount(sl) : 0);
  }
  if (!rows.isEmpty()) rows.first();
  return int(r.rows.size());
}

// Works in two steps: every barcode is made and checked against the list and BM_SP first, and only
// then is anything written. The first clash ends it with no barcode stored.
bool LabelList::generate() {
  if (!isBarcode()) return false;
  if (!AskYesNo(QStringLiteral(
                    "条码生成规则：\r\r    1.条码由“20+商品编码+校验码”构成，共13位。\r\r    "
                    "2.“商品编码”不足10位时，从右侧以“0”补齐；超过10位时，从左侧截取10位。\r\r   "
                    " 3.“商品编码”必须由数字构成，中间不能有除0-9以外的字符，否则自动以该[商品编码]"
                    "作为条码。\r\r    4.“校验码”共1位，是由软件依据相关算法生成。\r\r"
                    "您确信要依据该规则生成条码吗?"),
                kTitle, owner))
    return false;
  if (CheckOtherRight(owner, QStringLiteral("SPTZ"))) return false;
  if (rows.state() != DataSetState::Browse && !rows.post()) return false;
  QList<QPair<QString, QString>> barcodes;  // goods code, barcode
  QHash<QString, QString> byBarcode;        // barcode -> goods code of the list
  for (int i = 0; i < rows.recordCount(); ++i) {
    const QString code = rows.valueAt(i, rows.fieldIndex(QStringLiteral("SPBM"))).toString();
    if (code.isEmpty()) continue;
    const QString tm = GeneratedBarcode(code);
    const auto seen = byBarcode.constFind(tm);
    // The same goods may be listed twice without a clash; only different codes count. "12" and
    // "120" do clash, because both are padded to 1200000000.
    if (seen != byBarcode.constEnd() && *seen != code) {
      ShowWarning(QStringLiteral("商品[%1(%2)]与商品[%3(%4)]生成的条码相同(%5)，不能生成条码！")
                      .arg(goodsName(m_db, *seen), *seen, goodsName(m_db, code), code, tm),
                  kTitle, owner);
      return false;
    }
    const QueryResult other = m_db.query(
        QStringLiteral("select BM,MC from BM_SP where TM=? and BM<>? order by BM"), {tm, code});
    if (!other.rows.isEmpty()) {
      ShowWarning(QStringLiteral("商品[%1(%2)]要生成的条码%3已被商品[%4(%5)]使用，不能生成条码！")
                      .arg(goodsName(m_db, code), code, tm, other.rows[0][1].toString(),
                           other.rows[0][0].toString()),
                  kTitle, owner);
      return false;
    }
    byBarcode.insert(tm, code);
    barcodes << qMakePair(code, tm);
  }
  return writeList(true, barcodes);
}

bool LabelList::save(bool quiet) { return writeList(quiet, {}); }

// The barcode pairs are empty for a plain save. False means that nothing of the list was stored,
// and the rows stay as they are for another try.
bool LabelList::writeList(bool quiet, const QList<QPair<QString, QString>>& barcodes) {
  try {
    if (rows.state() != DataSetState::Browse && !rows.post()) return false;
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("保存"), e.text(), owner, kTitle);
    return false;
  }
  QStringList cols{QStringLiteral("ID"), QStringLiteral("XH"), QStringLiteral("SPBM")};
  if (isBarcode()) cols << QStringLiteral("SPTM");
  cols << kCopied.mid(0, 5) << QStringLiteral("SL") << QStringLiteral("LSJ")
       << QStringLiteral("HYJ");
  const QString insert = QStringLiteral("insert into ") + table() + QStringLiteral(" (") +
                         cols.join(',') + QStringLiteral(") values (") +
                         QStringList(cols.size(), QStringLiteral("?")).join(',') +
                         QStringLiteral(")");
  QHash<QString, QString> newBarcode;
  for (const auto& [code, tm] : barcodes) newBarcode.insert(code, tm);
  try {
    // The new barcodes, the delete and the inserts belong together: commit is reached only when
    // every statement went through, so the old list is not lost to a failed insert.
    Transaction t(m_db);
    for (const auto& [code, tm] : barcodes)
      m_db.exec(QStringLiteral("update BM_SP set TM=? where BM=?"), {tm, code});
    m_db.exec(QStringLiteral("delete from ") + table() + QStringLiteral(" where ID=?"),
              {Pub_CZYBM});
    int xh = 0;
    for (int i = 0; i < rows.recordCount(); ++i) {
      const DataRow row = rows.rowAt(i);
      QVariantList v;
      for (const QString& c : cols) v << row.value(c);
      v[0] = Pub_CZYBM;
      // Numbers the rows by their place in the list, which closes gaps left by removed rows.
      v[1] = ++xh;
      if (isBarcode()) {
        const auto nb = newBarcode.constFind(row.asString(QStringLiteral("SPBM")));
        // Index 3 is SPTM, which the barcode kind adds right after ID, XH and SPBM. The new
        // barcode replaces the one the row still holds; reading the list again then shows it.
        if (nb != newBarcode.constEnd()) v[3] = *nb;
      }
      m_db.exec(insert, SqlArgs(v));
    }
    t.commit();
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("保存"), e.text(), owner, kTitle);
    return false;
  }
  // Reading again moves the cursor, so its place is noted first and put back within the new range;
  // -1 becomes row 0.
  const int at = rows.currentRow();
  open();
  if (!rows.isEmpty()) rows.setCurrentRow(qBound(0, at, rows.recordCount() - 1));
  if (!quiet) ShowBox(owner, QStringLiteral("保存成功！"), kTitle);
  return true;
}

// Deletes the stored list at once. Rows not yet saved go too, because the list is read again
// afterwards.
bool LabelList::deleteAll() {
  if (!AskYesNo(QStringLiteral("您确信要删除全部商品吗?"), kTitle, owner)) return false;
  try {
    Transaction t(m_db);
    m_db.exec(QStringLiteral("delete from ") + table() + QStringLiteral(" where ID=?"),
              {Pub_CZYBM});
    t.commit();
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("删除"), e.text(), owner, kTitle);
    return false;
  }
  open();
  ShowBox(owner, QStringLiteral("删除成功！"), kTitle);
  return true;
}

// Fills an in-memory copy with one row per label and returns their number: rows with SL 3, 0 and 2
// give 5. Only data fields are taken over, and source holds the list's index for each column of
// the copy.
int LabelList::fillPrintCopy(DataSet& copy) const {
  std::vector<Field> fields;
  QList<int> source;
  for (int i = 0; i < rows.fieldCount(); ++i) {
    const Field& f = rows.field(i);
    if (!f.isData()) continue;
    Field d = DeclaredField(f.name, f.kind, f.size, f.scale);
    d.label = f.label;
    d.displayFormat = f.displayFormat;
    fields.push_back(d);
    source << i;
  }
  copy.createInMemory(fields);
  copy.open();
  const int sl = rows.fieldIndex(QStringLiteral("SL"));
  int labels = 0;
  for (int r = 0; r < rows.recordCount(); ++r) {
    const int n = int(rows.valueAt(r, sl).toLongLong());
    for (int k = 0; k < n; ++k) {
      copy.append();
      for (int c = 0; c < source.size(); ++c) copy.setValue(c, rows.valueAt(r, source[c]));
      copy.post();
      ++labels;
    }
  }
  if (!copy.isEmpty()) copy.first();
  return labels;
}

// A row still open for editing counts as a change even before it is posted.
bool LabelList::hasChanges() const {
  return m_dirty || rows.HasPendingChanges() || rows.state() != DataSetState::Browse;
}

// The check digit of an EAN-13 code, or an empty text unless given exactly twelve digits. For
// 200123000000 the digits at even indexes add up to 4 and those at odd indexes to 4; 4 + 3 * 4 =
// 16, so the digit is 10 - 6 = 4.
QString LabelList::GetYZM(const QString& t) {
  if (t.size() != 12) return QString();
  int odd = 0, even = 0;
  for (int i = 0; i < 12; ++i) {
    const QChar c = t[i];
    if (c < '0' || c > '9') return QString();
    (i % 2 == 0 ? odd : even) += c.unicode() - '0';
  }
  const int d = 10 - (odd + 3 * even) % 10;
  // A sum that is a multiple of ten leaves 10, which stands for the digit 0.
  return QString::number(d == 10 ? 0 : d);
}

// Pads the code with zeros on the right or cuts it to ten characters: "0123" becomes 200123000000
// and, with its check digit, 2001230000004. When GetYZM finds a character that is no digit, the
// goods code itself is the barcode, as with "A12".
QString LabelList::GeneratedBarcode(const QString& goodsCode) {
  const QString b12 = QStringLiteral("20") + (goodsCode + QStringLiteral("0000000000")).left(10);
  const QString c = GetYZM(b12);
  return c.isEmpty() ? goodsCode : b12 + c;
}

// Halves go to the even number in the default rounding mode: 2.5 gives 2 and 3.5 gives 4. Anything
// that rounds below 1 gives 1, so callers that want no label test for zero themselves.
int LabelList::LabelCount(double quantity) {
  const double r = std::nearbyint(quantity);
  return r < 1 ? 1 : int(r);
}

}  // namespace jxc
