/*
 * Builds and edits the lines of a stocktaking document, where each line sets a counted quantity
 * against a book quantity and carries the signed difference and its value. Lines are generated
 * from the saved counting sheet, generated from the book stock, or entered singly through the
 * goods query and batch choice. Bulk steps lower m_recalc so that field changes cause no
 * recalculation on the way, then restore it and call SumMX once. FLAG 'T' decides what is totalled
 * and what survives a silent save. The save renumbers the lines before writing the header totals,
 * and lineStep supplies the book-quantity test for posting.
 */
#include "stock/StocktakingDocument.h"

#include <QHash>

#include "core/app/DataModuleUtils.h"
#include "core/app/DocNumbers.h"
#include "core/app/NumericFields.h"
#include "core/app/Pickers.h"
#include "core/base/BusyCursor.h"
#include "core/base/FlagGuard.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/DbError.h"
#include "core/text/Rounding.h"

namespace jxc {

namespace {

const QString kTitle = QStringLiteral("提示：");

DocumentKind stocktakeSpec() {
  DocumentKind s;
  s.kind = QStringLiteral("PDD");
  s.caption = QStringLiteral("盘点单");
  s.partner = false;
  s.stockSign = 1;
  s.listPrice = false;
  s.printAmount = QStringLiteral("ZJE");
  return s;
}

double cell(const QueryResult& r, int row, const char* field) {
  const int c = r.columnIndex(QString::fromLatin1(field));
  return c < 0 ? 0.0 : r.rows[row][c].toDouble();
}

// Keeps the raw value, so a NULL stays NULL where cell would turn it into 0. A missing column
// gives an invalid QVariant.
QVariant cellValue(const QueryResult& r, int row, const char* field) {
  const int c = r.columnIndex(QString::fromLatin1(field));
  return c < 0 ? QVariant() : r.rows[row][c];
}

}  // namespace

// With books 5, 3, 4 a count of 10 gives 5, 3, 2; a count of 15 gives 5, 3, 7; a count of 6 gives
// 5, 1, 0. An empty book list returns an empty result and the count is placed nowhere, so the
// caller must deal with goods without stock itself.
std::vector<CountedBatch> SpreadCount(const std::vector<double>& book, double counted) {
  std::vector<CountedBatch> out(book.size());
  double rest = counted;
  for (size_t i = 0; i < book.size(); ++i) {
    out[i].book = book[i];
    if (i + 1 == book.size()) {
      out[i].counted = std::max(0.0, rest);
    } else {
      // A row with a negative book quantity is counted as 0 and leaves rest unchanged for the rows
      // after it.
      out[i].counted = std::max(0.0, std::min(book[i], rest));
      rest -= out[i].counted;
    }
  }
  return out;
}

StocktakingDocument::StocktakingDocument(Database& db, QObject* parent)
    : Document(stocktakeSpec(), db, parent) {}

QString StocktakingDocument::BookChangedText(double current) {
  return QStringLiteral("当前行商品的[帐面数量]发生变化，其值(即当前库存数量)为") +
         ShortestDecimalText(current) + QStringLiteral("。\n\n") +
         QStringLiteral("建议在该盘点单中取消选择该商品或重新生成盘点单。");
}

QStringList StocktakingDocument::lineRuleFields() const {
  return {QStringLiteral("SPSL"), QStringLiteral("FLAG")};
}

bool StocktakingDocument::lineText(const QString& field, QString& text) {
  if (field != QLatin1String("SPSL")) return Document::lineText(field, text);
  setCountText(text);
  return false;
}

// A new count recomputes the line, while a changed selection alters only the totals, since SL and
// JE of the line stay valid whether or not it is selected.
void StocktakingDocument::lineChanged(const QString& field) {
  if (field == QLatin1String("SPSL"))
    recalcCount();
  else if (field == QLatin1String("FLAG")) {
    if (m_recalc) SumMX();
  } else
    Document::lineChanged(field);
}

// For a book quantity of 10, a count of 8 and a price of 2.5 this gives SL -2 and JE -5. m_recalc
// is down while the fields are written, so a change reported back through lineChanged ends at the
// first test instead of starting another round.
void StocktakingDocument::recalcCount() {
  if (!m_recalc || !lines.isOpen() || lines.isEmpty()) return;
  FlagGuard recalcGuard(m_recalc, false);
  setLine("FLAG", QStringLiteral("T"));
  // SL must be written before setAmount, which reads it back from the line.
  setLine("SL", lines.asDouble(QStringLiteral("SPSL")) - lines.asDouble(QStringLiteral("ZMSL")));
  setAmount();
  recalcGuard.restore();
  SumMX();
}

// Multiplies the DJ and SL now in the line, so both must be set first. The sign of SL carries
// over: a shortfall gives a negative amount.
void StocktakingDocument::setAmount() {
  setLine("JE", RoundAmount(QStringLiteral("盈亏金额"), lines.asDouble(QStringLiteral("DJ")) *
                                                            lines.asDouble(QStringLiteral("SL"))));
}

bool StocktakingDocument::setCountText(const QString& text) {
  if (!editable() || !lines.isOpen() || lines.isEmpty()) return false;
  return SetDecimalText(lines, QStringLiteral("SPSL"), text, QStringLiteral("实盘数量"));
}

bool StocktakingDocument::countsInTotals(const DataRow& line) const {
  return line.asString(QStringLiteral("FLAG")) == QLatin1String("T");
}

// Adds up from scratch on each call, so it can follow any mixture of edits and deletions. The sums
// are kept in long double and cut down at the end; the amount is rounded to 2 decimals, the
// quantity member is left unrounded. It does not look at m_recalc, so callers decide when it runs.
void StocktakingDocument::SumMX() {
  if (!lines.isOpen()) return;
  long double sl = 0, je = 0;
  const int fsl = lines.fieldIndex(QStringLiteral("SL"));
  const int fje = lines.fieldIndex(QStringLiteral("JE"));
  for (int i = 0; i < lines.recordCount(); ++i) {
    if (!countsInTotals(lines.rowAt(i))) continue;
    sl += lines.valueAt(i, fsl).toDouble();
    je += lines.valueAt(i, fje).toDouble();
  }
  m_sumSL = double(sl);
  m_sumJE = RoundTo(2, double(je));
  // A document that is not editable still gets its member totals and the signal, but its header is
  // left untouched.
  if (editable()) {
    setHeader(QStringLiteral("ZSL"), RoundAmount(QStringLiteral("总数量"), m_sumSL));
    setHeader(QStringLiteral("ZJE"), RoundAmount(QStringLiteral("总金额"), m_sumJE));
  }
  emit totalsChanged();
}

int StocktakingDocument::goodsLineCount() const {
  if (!lines.isOpen()) return 0;
  const int f = lines.fieldIndex(QStringLiteral("SPBM"));
  int n = 0;
  for (int i = 0; i < lines.recordCount(); ++i)
    if (!lines.valueAt(i, f).toString().isEmpty()) ++n;
  return n;
}

// Posts a pending header edit before testing the warehouse. The result is the reverse of
// requireWarehouse, and a document that cannot be edited also answers true, so callers leave at
// once.
bool StocktakingDocument::CheckCK() {
  if (!editable()) return true;
  if (header.state() != DataSetState::Browse) header.post();
  return !requireWarehouse();
}

// Does no totalling of its own: callers lower m_recalc before the call and run SumMX once their
// new set of lines is complete.
void StocktakingDocument::clearLines() {
  DataSet::DisableControls freeze(lines);
  // Lines not yet stored go at once with the pending changes; the stored ones are marked
  // deleted one by one (for the save).
  if (lines.state() != DataSetState::Browse) lines.cancel();
  lines.cancelUpdates();
  while (!lines.isEmpty()) {
    lines.last();
    lines.deleteRecord();
  }
}

// The lines hold book quantities, batches and prices of the former warehouse, so they cannot be
// carried over to another one and are removed without a question.
void StocktakingDocument::onWarehouseChanged() {
  if (!lines.isOpen() || lines.isEmpty()) return;
  const bool was = m_recalc;
  FlagGuard recalcGuard(m_recalc, false, was);
  clearLines();
  recalcGuard.restore();
  SumMX();
}

// Works in two passes: the sheet is first summed per goods, then each goods is compared with its
// nonzero stock rows. Goods that are in stock but not on the sheet get no line. The result counts
// goods, not lines, as one goods can give several batch lines.
int StocktakingDocument::btGenerate1() {
  if (CheckCK()) return -1;
  if (goodsLineCount() > 0 &&
      !Confirm(questions(), QStringLiteral("您确信要重新生成该盘点单明细吗?"), kTitle))
    return -1;
  const QString ck = header.asString(QStringLiteral("CKBM"));
  FlagGuard recalcGuard(m_recalc, false);
  int differing = 0;
  {
    BusyCursor busy;
    DataSet::DisableControls freeze(lines);
    clearLines();
    const QueryResult sheet =
        m_db.query(QStringLiteral("select * from PDD_FB where CKBM=? order by XH"), {ck});
    // The counts of one goods on several rows are added up before they are compared, so
    // the book quantity is compared (and booked) once per goods.
    QStringList order;
    QHash<QString, int> firstRow;
    QHash<QString, long double> counted;
    for (int i = 0; i < sheet.rows.size(); ++i) {
      const QString g = cellValue(sheet, i, "SPBM").toString();
      if (g.isEmpty()) continue;
      if (!firstRow.contains(g)) {
        // The first sheet row of a goods supplies the descriptive fields for its lines; later rows
        // add only their count.
        firstRow.insert(g, i);
        order << g;
      }
      counted[g] += cell(sheet, i, "SPSL");
    }
    for (const QString& g : order) {
      const int s = firstRow.value(g);
      // Both sides are rounded to 4 decimals before comparing, so that binary remainders of sums
      // such as 0.1 + 0.2 are not taken for a difference.
      const double q = RoundTo(4, double(counted.value(g)));
      // The BZQZ, PH order matters: SpreadCount fills the rows from the first on, so a shortfall
      // lands on the last rows.
      const QueryResult stock =
          m_db.query(QStringLiteral("select * from KC_KCDTB where CKBM=? and SPBM=? and KCSL<>0 "
                                    "order by BZQZ,PH"),
                     {ck, g});
      long double book = 0;
      for (int r = 0; r < stock.rows.size(); ++r) book += cell(stock, r, "KCSL");
      // The comparison is on the goods total, so a count that matches in sum gives no line even
      // when it was split differently over the batches.
      if (RoundTo(4, double(book)) == q) continue;
      ++differing;
      auto newLine = [&] {
        lines.append();
        for (const char* f : {"SPBM", "SPMC", "XHGG", "SCCJ", "FJTX", "BZQX", "JLDW", "HWBH", "CB"})
          setLine(f, cellValue(sheet, s, f));
        setLine("FLAG", QStringLiteral("T"));
      };
      // Without stock rows there is no batch and no cost price, so the whole count becomes the
      // difference at price 0. The count cannot be 0 here, because it would have equalled the
      // empty book above.
      if (stock.rows.isEmpty()) {
        newLine();
        setLine("DJ", 0);
        setLine("SPSL", q);
        setLine("SL", q);
        setLine("JE", 0);
        lines.post();
        continue;
      }
      std::vector<double> books;
      for (int r = 0; r < stock.rows.size(); ++r) books.push_back(cell(stock, r, "KCSL"));
      const std::vector<CountedBatch> spread = SpreadCount(books, q);
      // Each batch gets a line, including those without a difference. Books of 5 and 3 with a
      // count of 6 spread to 5 and 1: the first line keeps SL and JE unset, the second gets SL -2
      // and, at a CBJJ of 4, JE -8.
      for (int r = 0; r < stock.rows.size(); ++r) {
        newLine();
        const double dj = cell(stock, r, "CBJJ");
        setLine("DJ", dj);
        setLine("PH", cellValue(stock, r, "PH"));
        setLine("SCRQ", cellValue(stock, r, "SCRQ"));
        setLine("BZQZ", cellValue(stock, r, "BZQZ"));
        setLine("ZMSL", spread[size_t(r)].book);
        setLine("SPSL", spread[size_t(r)].counted);
        const double diff = RoundTo(4, spread[size_t(r)].counted - spread[size_t(r)].book);
        if (diff != 0) {
          setLine("SL", diff);
          setLine("JE", RoundTo(2, dj * diff));
        }
        setLine("KCJE", cellValue(stock, r, "KCJE"));
        lines.post();
      }
    }
    lines.first();
  }
  recalcGuard.restore();
  SumMX();
  if (differing == 0)
    ShowBox(m_owner,
            QStringLiteral("盘点准备表中所有商品的实盘数量与帐面数量相同，恭喜你，盘点顺利完成！"),
            kTitle);
  return differing;
}

// The stock is read before the old lines are cleared. Count and book start equal, so a fresh line
// shows no difference until someone types a count, which also selects it through recalcCount.
int StocktakingDocument::btGenerate2(const QString& category, const QString& location,
                                     bool withNegative) {
  if (CheckCK()) return -1;
  if (goodsLineCount() > 0 &&
      !Confirm(questions(), QStringLiteral("您确信要重新生成该盘点单明细吗?"), kTitle))
    return -1;
  BusyCursor busy;
  FlagGuard recalcGuard(m_recalc, false);
  QString sql = QStringLiteral(
      "select S.BM,S.MC,S.XHGG,S.SCCJ,S.FJTX,S.BZQX,S.JLDW,S.HWBH,S.CB_FLAG,K.PH,K.SCRQ,"
      "K.BZQZ,K.CBJJ,K.KCSL,K.KCJE from BM_SP S,KC_KCDTB K where S.BM=K.SPBM and K.CKBM=?");
  QVariantList args{header.asString(QStringLiteral("CKBM"))};
  // Leaving this condition out lets in rows at exactly 0 as well as negative ones.
  if (!withNegative) sql += QStringLiteral(" and K.KCSL>0");
  // The arguments are bound by position, so each one must be appended in the same order as its
  // condition: warehouse, location, category.
  if (!location.trimmed().isEmpty()) {
    sql += QStringLiteral(" and S.HWBH like ?");
    args << location.trimmed() + QStringLiteral("%");
  }
  if (!category.isEmpty() && category != QLatin1String("%")) {
    sql += QStringLiteral(" and S.LB like ?");
    args << category + QStringLiteral("%");
  }
  sql += QStringLiteral(" order by S.LB,S.BM,K.BZQZ,K.PH");
  const QueryResult r = m_db.query(sql, args);
  {
    DataSet::DisableControls freeze(lines);
    clearLines();
    // Line field and result column pairs, found once.
    std::vector<std::pair<int, int>> copy;
    // KCSL is copied twice, into ZMSL as the book quantity and into SPSL as the starting count. A
    // pair whose field or column does not exist is left out.
    for (const auto& [to, from] :
         {std::pair{"SPBM", "BM"}, std::pair{"SPMC", "MC"}, std::pair{"XHGG", "XHGG"},
          std::pair{"SCCJ", "SCCJ"}, std::pair{"FJTX", "FJTX"}, std::pair{"PH", "PH"},
          std::pair{"SCRQ", "SCRQ"}, std::pair{"BZQX", "BZQX"}, std::pair{"BZQZ", "BZQZ"},
          std::pair{"JLDW", "JLDW"}, std::pair{"KCJE", "KCJE"}, std::pair{"HWBH", "HWBH"},
          std::pair{"DJ", "CBJJ"}, std::pair{"ZMSL", "KCSL"}, std::pair{"SPSL", "KCSL"},
          std::pair{"CB", "CB_FLAG"}}) {
      const int f = lines.fieldIndex(QString::fromLatin1(to));
      const int c = r.columnIndex(QString::fromLatin1(from));
      if (f >= 0 && c >= 0) copy.emplace_back(f, c);
    }
    const int fflag = lines.fieldIndex(QStringLiteral("FLAG"));
    const QVariant unselected(QStringLiteral("F"));
    for (const QVariantList& row : r.rows) {
      lines.append();
      for (const auto& [f, c] : copy) lines.setValue(f, row[c]);
      lines.setValue(fflag, unselected);
      lines.post();
    }
    lines.first();
  }
  recalcGuard.restore();
  SumMX();
  return int(r.rows.size());
}

// Each line is edited and posted with m_recalc down, so the totals are computed once at the end
// rather than per line. The current row is remembered and put back, because the loop moves it.
void StocktakingDocument::Choice(int on) {
  if (!editable() || !lines.isOpen()) return;
  FlagGuard recalcGuard(m_recalc, false);
  {
    DataSet::DisableControls freeze(lines);
    const int pos = lines.currentRow();
    for (int i = 0; i < lines.recordCount(); ++i) {
      lines.setCurrentRow(i);
      lines.edit();
      setLine("FLAG", on ? QStringLiteral("T") : QStringLiteral("F"));
      lines.post();
    }
    if (pos >= 0 && pos < lines.recordCount()) lines.setCurrentRow(pos);
  }
  recalcGuard.restore();
  SumMX();
}

// ---- Line entry ----

bool StocktakingDocument::openGoodsQuery(const QString& text, int mode) {
  if (!requireWarehouse()) return false;
  const QString ck = header.asString(QStringLiteral("CKBM"));
  // The left join keeps goods without stock in this warehouse, so a surplus of goods the books do
  // not show can be entered. Its CKBM placeholder comes first, hence ck leads both argument lists.
  const QString head = QStringLiteral(
      "select * from BM_SP S left join (select SPBM,sum(KCSL) as SL from KC_KCDTB where "
      "CKBM=? group by SPBM) K on S.BM=K.SPBM where ");
  // Goods kept without stock (method N) cannot be counted.
  const QString tail =
      QStringLiteral(" and S.QY_FLAG='T' and S.CB_FLAG in ('M','A') order by S.LB,S.BM");
  // Mode 1 takes the text as an exact goods code; other modes also accept an exact TM or any part
  // of JP.
  if (mode == 1)
    goods.open(head + QStringLiteral("S.BM=?") + tail, {ck, text});
  else
    goods.open(head + QStringLiteral("(S.TM=? or S.BM=? or S.JP like ?)") + tail,
               {ck, text, text, QStringLiteral("%") + text + QStringLiteral("%")});
  return true;
}

void StocktakingDocument::noGoodsFound(int mode) {
  ShowWarning(QStringLiteral("无符合条件的商品！"), kTitle, m_owner);
  if (mode == 2) emit backToGoodsColumn();
}

void StocktakingDocument::fillLineFromGoods() {
  setLine("SPBM", goods.value(QStringLiteral("BM")));
  setLine("SPMC", goods.value(QStringLiteral("MC")));
  for (const char* f : {"XHGG", "SCCJ", "FJTX", "BZQX", "JLDW", "HWBH"})
    setLine(f, goods.value(QString::fromLatin1(f)));
  setLine("FLAG", QStringLiteral("T"));
  setLine("CB", goods.value(QStringLiteral("CB_FLAG")));
}

// Fills the book side of a newly entered line from its stock. One stock row is taken over directly
// with the count preset to the book quantity; none gives zeros; two or more leave the choice of
// batch to the user.
void StocktakingDocument::priceRule() {
  const QueryResult stock = m_db.query(
      QStringLiteral("select * from KC_KCDTB where CKBM=? and SPBM=? and KCSL<>0 order by BZQZ,PH"),
      {header.asString(QStringLiteral("CKBM")), lines.asString(QStringLiteral("SPBM"))});
  if (stock.rows.size() >= 2) {
    // The values are blanked because none of the rows can be preferred. chooseBatch then fills
    // them through setBatchText, and if the user cancels the line stays blank. For goods whose CB
    // is not 'A' chooseBatch returns at once.
    for (const char* f : {"PH", "SCRQ", "BZQZ", "ZMSL", "SPSL", "SL", "DJ", "JE", "KCJE"})
      setLine(f, QVariant());
    // Raised before chooseBatch, since setBatchText remembers the flag's present value when it
    // starts.
    m_recalc = true;
    if (lines.state() != DataSetState::Browse) lines.post();
    chooseBatch();
    emit focusRequested(DocumentControl::BatchColumn);
    return;
  }
  const bool has = !stock.rows.isEmpty();
  setLine("PH", has ? cellValue(stock, 0, "PH") : QVariant());
  setLine("SCRQ", has ? cellValue(stock, 0, "SCRQ") : QVariant());
  setLine("BZQZ", has ? cellValue(stock, 0, "BZQZ") : QVariant());
  setLine("ZMSL", has ? cell(stock, 0, "KCSL") : 0.0);
  setLine("SPSL", has ? cell(stock, 0, "KCSL") : 0.0);
  setLine("SL", QVariant());
  setLine("KCJE", has ? cellValue(stock, 0, "KCJE") : QVariant());
  setLine("DJ", has ? cell(stock, 0, "CBJJ") : 0.0);
  setLine("JE", 0);
  m_recalc = true;
}

// Accepts a batch only on lines whose CB is 'A', and takes date, price and quantity from the stock
// row again instead of from the caller. A batch unknown to the stock is still accepted, with book
// quantity and price 0.
bool StocktakingDocument::setBatchText(const QString& raw) {
  if (!editable() || !lines.isOpen() || lines.isEmpty()) return false;
  if (lines.asString(QStringLiteral("CB")) != QLatin1String("A")) return false;
  if (!requireWarehouse()) return false;
  if (!lineHasGoods()) return false;
  const QString ph = raw.trimmed();
  const std::optional<StockRow> row = ReadStockRow(m_db, header.asString(QStringLiteral("CKBM")),
                                                   lines.asString(QStringLiteral("SPBM")), ph);
  const bool was = m_recalc;
  FlagGuard recalcGuard(m_recalc, false, was);
  lines.edit();
  setLine("PH", ph);
  setLine("SCRQ", row ? row->SCRQ : QVariant());
  setLine("BZQZ", row ? row->BZQZ : QVariant());
  const double book = row ? row->KCSL : 0.0;
  setLine("ZMSL", book);
  // A batch with stock presets the count to its book quantity, replacing a count typed earlier.
  // Without stock the typed count is kept and is all difference: a count of 7 gives ZMSL 0, SL 7
  // and, at price 0, JE 0.
  if (book != 0) {
    setLine("SPSL", book);
    setLine("SL", QVariant());
  } else {
    setLine("SL", lines.asDouble(QStringLiteral("SPSL")));
  }
  setLine("KCJE", row ? QVariant(row->KCJE) : QVariant());
  setLine("DJ", row ? row->CBJJ : 0.0);
  setAmount();
  lines.post();
  recalcGuard.restore();
  SumMX();
  return true;
}

void StocktakingDocument::chooseBatch() {
  if (!editable() || !lineHasGoods() || lines.asString(QStringLiteral("CB")) != QLatin1String("A"))
    return;
  if (!requireWarehouse()) return;
  QString ph, scrq, bzqz;
  double cbjj = 0;
  // Only the batch number is used from the choice; setBatchText reads the other values afresh.
  if (ChooseBatch(ph, scrq, bzqz, cbjj, header.asString(QStringLiteral("CKBM")),
                  lines.asString(QStringLiteral("SPBM")), true))
    setBatchText(ph);
}

// ---- Save and audit ----

bool StocktakingDocument::checkLinesForSave(bool silent) {
  if (!lines.isOpen()) return false;
  if (isAudited()) return true;
  if (lines.state() != DataSetState::Browse) lines.post();
  m_recalc = false;
  // Raises m_recalc again on each way out, including the early returns and an exception.
  struct Resume {
    StocktakingDocument* d;
    ~Resume() { d->m_recalc = true; }
  } resume{this};
  DataSet::DisableControls freeze(lines);
  int i = 0;
  // The index moves on only past a kept line. After a deletion the next line slides into the same
  // index, so counting on would skip it.
  while (i < lines.recordCount()) {
    lines.setCurrentRow(i);
    const bool noGoods = lines.asString(QStringLiteral("SPBM")).isEmpty();
    // The toolbar save keeps the working list; the silent one keeps the selected lines.
    if (noGoods || (silent && lines.asString(QStringLiteral("FLAG")) != QLatin1String("T"))) {
      lines.deleteRecord();
      continue;
    }
    // The refused line stays the current one, which is the line the warning text speaks of.
    if (silent && lines.asString(QStringLiteral("CB")) == QLatin1String("A") &&
        lines.asString(QStringLiteral("PH")).isEmpty()) {
      ShowWarning(QStringLiteral("当前行的[批号]还没有填写呢！"), kTitle, m_owner);
      return false;
    }
    // XH and ID are written only where they differ, so a line already in order is not edited. If
    // the second of three lines is dropped, the third changes from 3 to 2.
    if (lines.isNull(QStringLiteral("XH")) || lines.asInteger(QStringLiteral("XH")) != i + 1)
      lines.setValue(QStringLiteral("XH"), i + 1);
    if (lines.asString(QStringLiteral("ID")) != docId())
      lines.setValue(QStringLiteral("ID"), docId());
    if (lines.state() != DataSetState::Browse) lines.post();
    // The document summary is taken from the goods name of the first line that is kept.
    if (i == 0) {
      SetDocSummary(docType(), header, lines.asString(QStringLiteral("SPMC")));
      if (header.state() != DataSetState::Browse) header.post();
    }
    ++i;
  }
  // Only the silent save insists on a line; the other one may store an empty list.
  if (silent && lines.isEmpty()) {
    ShowWarning(QStringLiteral("还没有填写盘点商品明细呢！"), kTitle, m_owner);
    return false;
  }
  // The header totals are those of the selected lines.
  SumMX();
  header.edit();
  header.setValue(QStringLiteral("ZSL"), RoundAmount(QStringLiteral("总数量"), m_sumSL));
  header.setValue(QStringLiteral("ZJE"), RoundAmount(QStringLiteral("总金额"), m_sumJE));
  header.post();
  if (!lines.isEmpty()) lines.first();
  return true;
}

// Returns an empty function when there is nothing to test. The returned one captures this, so the
// document must outlive its use. A line made at a book quantity of 10 is refused once the stock
// row holds 8, and the message names the 8.
std::function<void(Database&, const PostingLine&, const std::optional<StockRow>&)>
StocktakingDocument::lineStep(int mode) {
  if (mode != 1 || !m_verifyBook) return {};
  return [this](Database&, const PostingLine& line, const std::optional<StockRow>& row) {
    if (line.method == QLatin1String("A")) return;
    // A missing stock row counts as 0, so a line made without stock still passes as long as none
    // has come in since.
    const double current = row ? row->KCSL : 0.0;
    double made = 0;
    // The first extra value is the line's ZMSL, the single column named by postingExtraColumns. A
    // line with no extra values is tested against 0.
    if (line.row >= 0 && size_t(line.row) < m_postingExtra.size() &&
        !m_postingExtra[size_t(line.row)].isEmpty())
      made = m_postingExtra[size_t(line.row)][0].toDouble();
    if (RoundTo(4, current) != RoundTo(4, made))
      throw DbError(DbErrorKind::Other, BookChangedText(current));
  };
}

}  // namespace jxc
