/*
 * Runs the rules of a document that breaks one goods item into its pieces: the header holds the
 * source goods with quantity, cost and amount, the lines hold the pieces. Taking a source, a batch
 * or a warehouse fills the header and calls GetSplit, which rebuilds the lines from the SP_SPLIT
 * definition; a new quantity recomputes the existing lines instead. After either, reconcile makes
 * the line amounts add up to the header amount by correcting the current line. Methods that write
 * several fields switch m_recalc off meanwhile, so that the change hooks do not compute from
 * half-filled records. SplitPostingLines later turns the stored document into stock movements.
 */
#include "documents/SplitDocument.h"

#include "core/app/DocNumbers.h"
#include "core/app/NumericFields.h"
#include "core/app/Pickers.h"
#include "core/base/FlagGuard.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/DataSet.h"
#include "core/db/Database.h"
#include "core/text/NumberText.h"
#include "core/text/Rounding.h"
#include "documents/DocumentQuestions.h"

namespace jxc {

namespace {

const QString kTitle = QStringLiteral("提示：");

// The batch picker returns dates as text; an empty one becomes null, so the header does not
// receive an empty string as a date.
QVariant dateOrNull(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

// A piece's unit cost; a quantity that rounds to 0 gives 0 rather than a division by 0.
double unitCost(double amount, double quantity) {
  // The exact comparison with 0 is enough because callers pass a quantity that is already rounded.
  return quantity == 0 ? 0.0 : RoundValue(Pub_DJ_XSW, QStringLiteral("单价"), amount / quantity);
}

}  // namespace

SplitLines::SplitLines(Database& db, DataSet& header, DataSet& lines, QObject* parent)
    : QObject(parent), m_db(db), m_header(header), m_lines(lines) {}

// Lines can be added while GetSplit is generating and at no other time, so the pieces come from
// the definition and not from typing.
bool SplitLines::canInsertLine() const { return m_generating && editable(); }
bool SplitLines::canDeleteLine() const { return editable(); }

bool SplitLines::lineChanged(const QString& field) {
  // The pieces' own arithmetic takes the place of the document's line rules.
  if (field == QLatin1String("SL")) return true;
  if (field == QLatin1String("DJ")) {
    // While m_recalc is off the amount stays as written. GetSplit derives the price from the
    // amount, and going back would lose cents: 10.00 for 3 pieces gives 3.33, and 3 x 3.33 would
    // turn the amount into 9.99.
    if (m_recalc)
      m_lines.setValue(QStringLiteral("JE"),
                       RoundValue(2, QStringLiteral("金额"),
                                  m_lines.asDouble(QStringLiteral("SL")) *
                                      m_lines.asDouble(QStringLiteral("DJ"))));
    return true;
  }
  if (field == QLatin1String("JE")) {
    // A changed amount must not break the header total, so the current line is corrected at once:
    // with 100 in the header and 60 on the other lines, 50 entered here becomes 40.
    if (m_recalc) {
      reconcile();
      emit changed();
    }
    return true;
  }
  return false;
}

bool SplitLines::lineText(const QString& field, QString& text, bool* store) {
  // Other fields are left to the caller's usual handling.
  if (field != QLatin1String("PH")) return false;
  // A batch is typed only on a piece kept by batch; nothing is looked up.
  text = text.trimmed();
  *store = editable() && m_lines.asString(QStringLiteral("CB")) == QLatin1String("A");
  return true;
}

bool SplitLines::headerChanged(const QString& field) {
  if (field != QLatin1String("SL")) return false;
  // Skipped while a method fills the header itself, since it computes the amount and the pieces on
  // its own.
  if (m_recalc) onQuantityChanged();
  return true;
}

bool SplitLines::headerText(const QString& field, QString& text, bool* store) {
  *store = false;
  // For these three fields store stays false even when the text is refused: the method called
  // writes the header itself, or leaves it as it was.
  if (field == QLatin1String("SL")) {
    setQuantityText(text);
    return true;
  }
  if (field == QLatin1String("PH")) {
    setBatchText(text);
    return true;
  }
  // Typed text is searched inexactly, so it may be a barcode, a code or part of JP; the header
  // receives the code of the row found.
  if (field == QLatin1String("SPBM")) {
    takeSource(text, false);
    return true;
  }
  *store = true;
  return false;
}

QString SplitLines::warehouse() const { return m_header.asString(QStringLiteral("CKBM")); }
QString SplitLines::source() const { return m_header.asString(QStringLiteral("SPBM")); }

double SplitLines::headerAmount() const { return m_header.asDouble(QStringLiteral("JE")); }

// Tells the user what is missing and asks for the focus, so callers can simply stop on false.
// requireSource works the same way.
bool SplitLines::requireWarehouse() {
  if (!warehouse().isEmpty()) return true;
  ShowWarning(QStringLiteral("请先填写[仓库]！"), kTitle, m_owner);
  emit focusRequested(SplitControl::Warehouse);
  return false;
}

bool SplitLines::requireSource() {
  if (!source().isEmpty()) return true;
  ShowWarning(QStringLiteral("请先输入商品编码！"), kTitle, m_owner);
  emit focusRequested(SplitControl::SourceGoods);
  return false;
}

void SplitLines::clearLines() {
  if (!m_lines.isOpen()) return;
  DataSet::DisableControls freeze(m_lines);
  // A line still being edited is posted first, so the deletes start from the browse state.
  if (m_lines.state() != DataSetState::Browse) m_lines.post();
  while (!m_lines.isEmpty()) {
    m_lines.first();
    m_lines.deleteRecord();
  }
}

// ---- Source goods ----

bool SplitLines::takeSource(const QString& raw, bool exact) {
  // Takes goods as the source and generates the pieces. True means the header now holds the goods,
  // which includes goods without stock; false means no goods were taken.
  const QString text = raw.trimmed();
  if (!editable() || text.isEmpty() || !m_header.isOpen() || m_header.isEmpty()) return false;
  if (!requireWarehouse()) return false;
  // The old pieces go before the search, so the grid stays empty after a search without a hit or a
  // cancelled choice.
  clearLines();
  // With negative stock allowed every goods item in use is offered, else only those with
  // stock in this warehouse. Typed text reaches the statement only bound.
  const bool negative = Pub_ALLOW_FKC;
  QString sql = QStringLiteral("select * from BM_SP S ");
  // The left join keeps goods that have no stock row in this warehouse; the inner join drops them.
  sql += negative ? QStringLiteral("left  join") : QStringLiteral("inner join");
  sql += QStringLiteral(" (select SPBM,sum(KCSL) as SL from KC_KCDTB where CKBM=?");
  // The filter works on the stock rows before they are summed, so a negative row does not cancel
  // out a batch that has stock.
  if (!negative) sql += QStringLiteral(" and KCSL>0");
  sql += QStringLiteral(" group by SPBM) as K on S.BM=K.SPBM where ");
  // The warehouse is bound first because its question mark stands in the inner select, ahead of
  // the goods conditions.
  QVariantList args{warehouse()};
  // Exact is for a code that is already known, from the picker or the header; typed text goes
  // through the wider search.
  if (exact) {
    sql += QStringLiteral("S.BM=?");
    args << text;
  } else {
    sql += QStringLiteral("(S.TM=? or S.BM=? or S.JP like ?)");
    args << text << text << QStringLiteral("%") + text + QStringLiteral("%");
  }
  sql += QStringLiteral(" and S.QY_FLAG='T' order by S.LB,S.BM");
  DataSet goods(&m_db);
  goods.open(sql, args);
  if (goods.isEmpty()) {
    ShowWarning(QStringLiteral("无符合条件的商品！"), kTitle, m_owner);
    emit focusRequested(SplitControl::SourceGoods);
    emit changed();
    return false;
  }
  if (ChooseGoodsRow(goods, QString()) == RowChoice::Cancelled || goods.isEmpty()) {
    emit focusRequested(SplitControl::SourceGoods);
    emit changed();
    return false;
  }
  const QString code = goods.asString(QStringLiteral("BM"));
  const QString method = goods.asString(QStringLiteral("CB_FLAG"));
  // Off while the header is filled: SL is written before DJ, and its hook would otherwise compute
  // an amount from the former goods' cost. Both ways out below must switch it on again.
  m_recalc = false;
  m_header.setValue(QStringLiteral("SPBM"), code);
  m_header.setValue(QStringLiteral("SPMC"), goods.value(QStringLiteral("MC")));
  for (const char* f : {"XHGG", "SCCJ", "FJTX", "JLDW"})
    m_header.setValue(QString::fromLatin1(f), goods.value(QString::fromLatin1(f)));
  m_header.setValue(QStringLiteral("CB"), method);
  // The first stock row with stock (for batch goods the oldest batch).
  const std::vector<StockRow> rows = BatchesWithStock(m_db, warehouse(), code);
  const bool batches = method == QLatin1String("A");
  // The left join can offer goods without stock. They stay in the header with cost and amount 0,
  // no pieces are generated, and the result is still true.
  if (rows.empty()) {
    m_header.setValue(QStringLiteral("PH"), QString());
    m_header.setValue(QStringLiteral("SCRQ"), QVariant());
    m_header.setValue(QStringLiteral("BZQZ"), QVariant());
    m_header.setValue(QStringLiteral("DJ"), 0.0);
    m_header.setValue(QStringLiteral("JE"), 0.0);
    m_recalc = true;
    ShowWarning(QStringLiteral("该商品库存数量为零！"), kTitle, m_owner);
    emit focusRequested(SplitControl::SourceGoods);
    emit changed();
    return true;
  }
  const StockRow& first = rows.front();
  // Batch and dates are taken for goods costed by batch; for others they are cleared, so nothing
  // of a former source remains.
  m_header.setValue(QStringLiteral("PH"), batches ? first.PH : QString());
  m_header.setValue(QStringLiteral("SCRQ"), batches ? first.SCRQ : QVariant());
  m_header.setValue(QStringLiteral("BZQZ"), batches ? first.BZQZ : QVariant());
  // A new source starts at quantity 1, so its amount is the unit cost rounded to cents: a cost of
  // 12.346 gives 12.35.
  m_header.setValue(QStringLiteral("SL"), 1.0);
  m_header.setValue(QStringLiteral("DJ"), first.CBJJ);
  m_header.setValue(QStringLiteral("JE"), RoundValue(2, QStringLiteral("拆零金额"), first.CBJJ));
  m_recalc = true;
  // Runs last because it reads quantity, amount, method and batch from the header just filled.
  GetSplit();
  emit changed();
  return true;
}

void SplitLines::chooseSource() {
  if (!editable() || !requireWarehouse()) return;
  // Single choice among the warehouse's goods, without price column or document kind.
  QStringList list{warehouse(), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("0")};
  // The list works both ways: it goes in with the warehouse as first entry and comes back with the
  // chosen goods code there.
  if (!ChooseStockGoods(list) || list.isEmpty() || list.first().trimmed().isEmpty()) return;
  takeSource(list.first(), true);
}

void SplitLines::warehouseChanged() {
  if (!editable() || source().isEmpty()) return;
  // Stock, batch and cost belong to a warehouse, so the same goods are taken afresh. When there is
  // stock this also puts the quantity back to 1.
  takeSource(source(), true);
}

// ---- Generation ----

bool SplitLines::GetSplit() {
  const QString code = source();
  if (!m_lines.isOpen() || code.isEmpty()) return false;
  const QueryResult def = m_db.query(QStringLiteral("select * from SP_SPLIT where SPBM=?"), {code});
  // Without a definition the pieces of the former source must not stay under the new one.
  if (def.rows.isEmpty()) {
    clearLines();
    ShowWarning(QStringLiteral("该商品无拆零信息！"), kTitle, m_owner);
    emit focusRequested(SplitControl::SourceGoods);
    emit changed();
    return false;
  }
  auto at = [&](int row, const char* column) {
    // A column absent from the result gives null instead of an index of -1.
    const int c = def.columnIndex(QString::fromLatin1(column));
    return c < 0 ? QVariant() : def.rows[row][c];
  };
  const QString id = m_header.asString(QStringLiteral("ID"));
  const double quantity = m_header.asDouble(QStringLiteral("SL"));
  const double amount = headerAmount();
  const bool batches = m_header.asString(QStringLiteral("CB")) == QLatin1String("A");
  clearLines();
  // The first flag lets append pass canInsertLine; the second keeps the line hooks from
  // recomputing values written in the loop.
  FlagGuard generatingGuard(m_generating, true);
  FlagGuard recalcGuard(m_recalc, false);
  {
    DataSet::DisableControls freeze(m_lines);
    for (int i = 0; i < def.rows.size(); ++i) {
      m_lines.append();
      const QString piece = at(i, "SPLIT_SPBM").toString();
      const double perUnit = at(i, "SPLIT_NUM").toDouble();
      const double share = at(i, "CBBL").toDouble();
      m_lines.setValue(QStringLiteral("ID"), id);
      m_lines.setValue(QStringLiteral("XH"), i + 1);
      m_lines.setValue(QStringLiteral("SPBM"), piece);
      for (const char* f : {"SPMC", "XHGG", "SCCJ", "FJTX", "JLDW"})
        m_lines.setValue(QString::fromLatin1(f), at(i, f));
      m_lines.setValue(QStringLiteral("CBBL"), share);
      m_lines.setValue(QStringLiteral("SPLIT_NUM"), perUnit);
      // SPLIT_NUM is the number of pieces per source unit and CBBL the percentage of the cost.
      // With quantity 2, SPLIT_NUM 10, CBBL 30 and a header amount of 50, the line gets 20 pieces,
      // an amount of 15.00 and a price of 0.75.
      const double sl = RoundValue(Pub_SL_XSW, QStringLiteral("数量"), quantity * perUnit);
      const double je = RoundValue(2, QStringLiteral("金额"), share * amount / 100);
      m_lines.setValue(QStringLiteral("SL"), sl);
      m_lines.setValue(QStringLiteral("JE"), je);
      m_lines.setValue(QStringLiteral("DJ"), unitCost(je, sl));
      // The piece's own costing method decides whether it has a batch, independent of how the
      // source is costed.
      const QString method =
          m_db.scalar(QStringLiteral("select CB_FLAG from BM_SP where BM=?"), {piece}).toString();
      m_lines.setValue(QStringLiteral("CB"), method);
      // Pieces kept by batch inherit the source batch (empty under a source without one).
      const bool pieceBatch = method == QLatin1String("A");
      m_lines.setValue(QStringLiteral("PH"),
                       pieceBatch && batches ? m_header.asString(QStringLiteral("PH")) : QString());
      m_lines.setValue(QStringLiteral("SCRQ"),
                       pieceBatch && batches ? m_header.value(QStringLiteral("SCRQ")) : QVariant());
      m_lines.setValue(QStringLiteral("BZQZ"),
                       pieceBatch && batches ? m_header.value(QStringLiteral("BZQZ")) : QVariant());
      m_lines.post();
    }
    // Makes the first line current, which is therefore the one that reconcile corrects.
    m_lines.first();
  }
  generatingGuard.restore();
  recalcGuard.restore();
  // Shares are rounded line by line and may miss the total: three lines at 33.33 percent of 100.00
  // make 99.99, and the first then becomes 33.34. That line is left in edit, hence the post that
  // follows.
  reconcile();
  if (m_lines.state() != DataSetState::Browse) m_lines.post();
  emit changed();
  return true;
}

// ---- Quantity and batch ----

bool SplitLines::setQuantityText(const QString& raw) {
  if (!editable() || !m_header.isOpen() || m_header.isEmpty()) return false;
  const QString text = raw.trimmed();
  if (IsBadDecimalText(m_header.field(QStringLiteral("SL")), text, QString())) return false;
  double q = 0;
  // Written as a negated comparison so that a value that is not a number is refused along with
  // zero and negative ones.
  if (!TryTextToFloat(text, q) || !(q > 0)) {
    ShowWarning(QStringLiteral("拆零数量必须大于零！"), kTitle, m_owner);
    emit focusRequested(SplitControl::Quantity);
    return false;
  }
  // Writing the field is enough to update the amount and the pieces, through headerChanged and
  // onQuantityChanged.
  m_header.setValue(QStringLiteral("SL"), q);
  emit changed();
  return true;
}

// Recomputes from the SPLIT_NUM and CBBL kept on the lines, not from the definition, so a deleted
// piece stays deleted and a typed batch is kept. A cost of 12.50 and quantity 3 make 37.50, of
// which a line with CBBL 40 gets 15.00.
void SplitLines::onQuantityChanged() {
  FlagGuard recalcGuard(m_recalc, false);
  const double quantity = m_header.asDouble(QStringLiteral("SL"));
  const double amount =
      RoundValue(2, QStringLiteral("拆零金额"), m_header.asDouble(QStringLiteral("DJ")) * quantity);
  m_header.setValue(QStringLiteral("JE"), amount);
  if (m_lines.isOpen() && !m_lines.isEmpty()) {
    DataSet::DisableControls freeze(m_lines);
    if (m_lines.state() != DataSetState::Browse) m_lines.post();
    // From the last line to the first, which is current at the end and takes the rest.
    for (int i = m_lines.recordCount() - 1; i >= 0; --i) {
      m_lines.setCurrentRow(i);
      const double sl = RoundValue(Pub_SL_XSW, QStringLiteral("数量"),
                                   quantity * m_lines.asDouble(QStringLiteral("SPLIT_NUM")));
      const double je = RoundValue(2, QStringLiteral("金额"),
                                   m_lines.asDouble(QStringLiteral("CBBL")) * amount / 100);
      m_lines.setValue(QStringLiteral("SL"), sl);
      m_lines.setValue(QStringLiteral("JE"), je);
      m_lines.setValue(QStringLiteral("DJ"), unitCost(je, sl));
      m_lines.post();
    }
  }
  recalcGuard.restore();
  // The recomputed amounts are rounded line by line again, so the total has to be restored here
  // too.
  reconcile();
  if (m_lines.isOpen() && m_lines.state() != DataSetState::Browse) m_lines.post();
}

bool SplitLines::setBatchText(const QString& raw) {
  if (!editable() || !m_header.isOpen() || m_header.isEmpty()) return false;
  if (!requireWarehouse() || !requireSource()) return false;
  // Goods not costed by batch have no batch to set, and the text is dropped without a message.
  if (m_header.asString(QStringLiteral("CB")) != QLatin1String("A")) return false;
  const QString batch = raw.trimmed();
  // The batch reaches the statement bound; a batch without stock row costs the goods' JJ.
  const std::optional<StockRow> row = ReadStockRow(m_db, warehouse(), source(), batch);
  double cost = row ? row->CBJJ : 0;
  // Applies also when the stock row exists but its cost is 0, unlike chooseBatch, which takes the
  // cost of the chosen lot as it is.
  if (cost == 0) cost = LastPurchasePrice(m_db, source());
  // An unknown batch is accepted with null dates; an empty one is refused later, by checkHeader.
  takeSourceBatch(batch, row ? row->SCRQ : QVariant(), row ? row->BZQZ : QVariant(), cost);
  return true;
}

void SplitLines::chooseBatch() {
  if (!editable() || !m_header.isOpen() || m_header.isEmpty()) return;
  if (!requireWarehouse() || !requireSource()) return;
  if (m_header.asString(QStringLiteral("CB")) != QLatin1String("A")) return;
  QString ph, scrq, bzqz;
  double cbjj = 0;
  if (!ChooseBatch(ph, scrq, bzqz, cbjj, warehouse(), source(), true)) return;
  takeSourceBatch(ph, dateOrNull(scrq), dateOrNull(bzqz), cbjj);  // the lot's cost, also 0
}

void SplitLines::takeSourceBatch(const QString& batch, const QVariant& made, const QVariant& expiry,
                                 double cost) {
  // Keeps the quantity and replaces batch, dates and cost: a cost of 8.40 at quantity 5 makes
  // 42.00.
  FlagGuard recalcGuard(m_recalc, false);
  m_header.setValue(QStringLiteral("PH"), batch);
  m_header.setValue(QStringLiteral("SCRQ"), made);
  m_header.setValue(QStringLiteral("BZQZ"), expiry);
  m_header.setValue(QStringLiteral("DJ"), cost);
  m_header.setValue(
      QStringLiteral("JE"),
      RoundValue(2, QStringLiteral("拆零金额"), cost * m_header.asDouble(QStringLiteral("SL"))));
  recalcGuard.restore();
  // The pieces are generated anew because they inherit batch and dates, so deleted lines come back
  // and typed piece batches are lost.
  GetSplit();
  emit changed();
}

// ---- Lines ----

double SplitLines::totalQuantity() const {
  if (!m_lines.isOpen()) return 0;
  long double sl = 0;
  const int f = m_lines.fieldIndex(QStringLiteral("SL"));
  // Reads the rows by index, which leaves the current line where it is; reconcile depends on that.
  for (int i = 0; i < m_lines.recordCount(); ++i) sl += m_lines.valueAt(i, f).toDouble();
  return double(sl);
}

// Brings the line amounts to the header amount and returns the total quantity, not an amount.
double SplitLines::reconcile() {
  if (!m_lines.isOpen()) return 0;
  const double target = headerAmount();
  long double je = 0;
  const int f = m_lines.fieldIndex(QStringLiteral("JE"));
  for (int i = 0; i < m_lines.recordCount(); ++i) je += m_lines.valueAt(i, f).toDouble();
  // Positive when the lines exceed the header. Rounding to cents keeps binary residue from
  // counting as a difference.
  const double rest = RoundTo(2, double(je) - target);
  // On a locked document or without a current line the difference stays as it is.
  if (rest != 0 && editable() && m_lines.currentRow() >= 0) {
    // The current line carries the rest (left in edit; the caller posts it).
    const bool was = m_recalc;
    FlagGuard recalcGuard(m_recalc, false, was);
    // Changes the amount alone. The price keeps its value, so on this line it may differ slightly
    // from amount divided by quantity.
    m_lines.setValue(QStringLiteral("JE"),
                     RoundTo(2, m_lines.asDouble(QStringLiteral("JE")) - rest));
  }
  return totalQuantity();
}

bool SplitLines::deleteLine() {
  if (!m_lines.isOpen() || m_lines.isEmpty() || !editable()) return false;
  if (!Confirm(m_questions, QStringLiteral("删除当前记录吗？"), QStringLiteral("提示")))
    return false;
  if (m_lines.state() != DataSetState::Browse) m_lines.post();
  m_lines.deleteRecord();
  // The remaining lines total the header again: the rest lands on the line now current.
  reconcile();
  if (m_lines.state() != DataSetState::Browse) m_lines.post();
  emit changed();
  return true;
}

// ---- Checks ----

bool SplitLines::checkHeader() {
  // Shared exit of the checks: warns, asks for the focus on the control concerned and returns
  // false. The first failed check ends the method, so one message appears at a time.
  auto refuse = [this](const QString& text, const QString& control) {
    ShowWarning(text, kTitle, m_owner);
    emit focusRequested(control);
    return false;
  };
  if (source().isEmpty())
    return refuse(QStringLiteral("还没有填写[拆零商品]呢！"), SplitControl::SourceGoods);
  // A batch is required just where the goods are costed by batch.
  if (m_header.asString(QStringLiteral("CB")) == QLatin1String("A") &&
      m_header.asString(QStringLiteral("PH")).isEmpty())
    return refuse(QStringLiteral("还没有填写[批号]呢！"), SplitControl::SourceBatch);
  if (!(m_header.asDouble(QStringLiteral("SL")) > 0))
    return refuse(QStringLiteral("[拆零数量]不正确！"), SplitControl::Quantity);
  SetDocSummary(QStringLiteral("CLD"), m_header, m_header.asString(QStringLiteral("SPMC")));
  if (m_header.state() != DataSetState::Browse) m_header.post();
  return true;
}

bool SplitLines::checkLines() {
  if (!m_lines.isOpen()) return false;
  if (m_lines.state() != DataSetState::Browse) m_lines.post();
  const QString id = m_header.asString(QStringLiteral("ID"));
  for (int i = 0; i < m_lines.recordCount(); ++i) {
    // Moving to the row lets asString read it, and leaves the faulty line current when the check
    // stops, which the message refers to.
    m_lines.setCurrentRow(i);
    if (m_lines.asString(QStringLiteral("CB")) == QLatin1String("A") &&
        m_lines.asString(QStringLiteral("PH")).isEmpty()) {
      ShowWarning(QStringLiteral("当前行的[批号]还没有填写呢！"), kTitle, m_owner);
      return false;
    }
    // Lines generated while the header had another ID are brought under the present one, since the
    // stored lines are found by that ID.
    if (m_lines.asString(QStringLiteral("ID")) != id) {
      m_lines.setValue(QStringLiteral("ID"), id);
      m_lines.post();
    }
  }
  // The loop passes over an empty grid without complaint, so a document without pieces is refused
  // here.
  if (m_lines.isEmpty()) {
    ShowWarning(QStringLiteral("还没有填写拆零商品明细呢！"), kTitle, m_owner);
    return false;
  }
  m_lines.first();
  return true;
}

QString SplitLines::printText() const {
  auto f = [this](const char* name) { return m_header.asString(QString::fromLatin1(name)); };
  // The quantity goes through ShortestDecimalText, while the other fields are printed as the
  // header gives them.
  return QStringLiteral("商品编码：") + f("SPBM") + QStringLiteral("；商品名称：") + f("SPMC") +
         QStringLiteral("；型号规格：") + f("XHGG") + QStringLiteral("；厂家产地：") + f("SCCJ") +
         QStringLiteral("；批号：") + f("PH") + QStringLiteral("；拆零数量：") +
         ShortestDecimalText(m_header.asDouble(QStringLiteral("SL")));
}

// ---- Posting ----

std::vector<PostingLine> SplitPostingLines(Database& db, const QString& id) {
  // Works from the stored tables, not from the open data sets, so the document has to be saved
  // first. The pieces come in with direction +1, their amounts taken from JE.
  std::vector<PostingLine> out =
      ReadStoredLines(db, QStringLiteral("CLD_MX"), id, QStringLiteral("JE"), +1);
  for (PostingLine& l : out) l.keepExistingDates = true;
  const QueryResult h =
      db.query(QStringLiteral("select SPBM,PH,SCRQ,BZQZ,SL,JE,DJ,CB from CLD_ZB where ID=?"), {id});
  // Without a stored header the pieces are returned alone.
  if (h.rows.isEmpty()) return out;
  const QVariantList& v = h.rows[0];
  PostingLine src;
  // The source is the header and has no line of its own, which -1 marks.
  src.row = -1;
  src.goods = v[0].toString();
  src.batch = v[1].toString();
  src.productionDate = v[2];
  src.expiry = v[3];
  src.quantity = v[4].toDouble();
  src.amount = v[5].toDouble();
  src.price = v[6].toDouble();
  src.method = v[7].toString();
  // The quantity stays positive and the direction makes it leave the stock: splitting 1 unit into
  // 12 pieces gives 12 in and 1 out.
  src.direction = -1;
  src.subject = kSubjectSplitSource;
  src.keepExistingDates = true;
  // Appended after the pieces, so it is the last entry of the result.
  out.push_back(src);
  return out;
}

}  // namespace jxc
