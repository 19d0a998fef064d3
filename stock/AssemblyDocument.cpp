/*
 * Keeps an assembly document: one product in the header, built from part lines that leave the
 * stock. A new product or quantity, or a changed warehouse once parts exist, leads to GetAss,
 * which replaces the part lines from SP_ASS and the stock; SumMX then turns parts and fee into the
 * product's amount and unit price. These steps share m_recalc, which is off while fields are being
 * filled so that unfinished values are not totalled. Posting takes the part lines from the base
 * class and adds the product as an incoming row.
 */
#include "stock/AssemblyDocument.h"

#include "core/app/DataModuleUtils.h"
#include "core/app/NumericFields.h"
#include "core/app/Pickers.h"
#include "core/base/FlagGuard.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/text/DateText.h"
#include "core/text/Rounding.h"

namespace jxc {

namespace {

const QString kTitle = QStringLiteral("提示：");

// The fixed settings handed to StockOutDocument. They describe only outgoing lines, which is why
// postingLines adds the product itself.
DocumentKind assemblySpec() {
  DocumentKind s;
  s.kind = QStringLiteral("ASS");
  s.numbers = QStringLiteral("ZZD");
  s.caption = QStringLiteral("组装单");
  s.partner = false;
  s.stockSign = -1;  // the parts go out; the product comes in on a row of its own
  s.listPrice = false;
  s.printAmount = QString();
  s.emptyLinesText = QStringLiteral("还没有填写组装商品明细呢！");
  s.quantityTimesPrice = true;
  return s;
}

// The portions of one part's need: the warehouse's stock rows oldest first (whatever the
// part's costing method), then the rest at the part's JJ without batch. A need of 0 still
// gives its line, at the first row's batch and cost (or JJ without batch).
std::vector<BatchPortion> partPortions(Database& db, const QString& warehouse, const QString& part,
                                       double need) {
  // A need of 10 with stock rows of 4 and 3 gives portions of 4 and 3, then 3 without batch.
  if (need != 0) return AllocateForCopy(db, warehouse, part, QStringLiteral("A"), need);
  BatchPortion p = LineCostOnFill(db, warehouse, part, QStringLiteral("A"));
  // Keeps the batch and cost that were found but moves no stock.
  p.SL = 0;
  return {p};
}

}  // namespace

AssemblyDocument::AssemblyDocument(Database& db, QObject* parent)
    : StockOutDocument(assemblySpec(), db, parent) {}

// Empty text stands for no open document as well as for no product chosen.
QString AssemblyDocument::product() const {
  return isOpen() ? header.asString(QStringLiteral("SPBM")) : QString();
}

// Always returns false, so a check can warn, send the focus to the control and fail in one
// statement.
bool AssemblyDocument::refuse(const QString& text, const QString& control) {
  ShowWarning(text, kTitle, m_owner);
  emit focusRequested(control);
  return false;
}

// ---- The product ----

bool AssemblyDocument::setProductText(const QString& raw, bool exact) {
  // The header is not touched until a goods row has been chosen, so a lookup without result or a
  // cancelled choice keeps the former product and its parts.
  if (!editable()) return false;
  const QString text = raw.trimmed();
  if (text.isEmpty()) return false;
  // Needed before the lookup because GetAss later reads the parts' batches and costs in this
  // warehouse.
  if (!requireWarehouse()) return false;
  // All goods in use, as the frame looks them up (the text reaches the statement bound).
  Document::openGoodsQuery(text, exact ? 1 : 2);
  if (goods.isEmpty())
    return refuse(QStringLiteral("无符合条件的商品！"), AssemblyControl::Product);
  if (ChooseGoodsRow(goods, QString()) == RowChoice::Cancelled || goods.isEmpty()) {
    emit focusRequested(AssemblyControl::Product);
    return false;
  }
  // Holds back recalculation while the header is half old product, half new.
  FlagGuard recalcGuard(m_recalc, false);
  setHeader(QStringLiteral("SPBM"), goods.value(QStringLiteral("BM")));
  setHeader(QStringLiteral("SPMC"), goods.value(QStringLiteral("MC")));
  for (const char* f : {"XHGG", "SCCJ", "FJTX", "BZQX", "JLDW"})
    setHeader(QString::fromLatin1(f), goods.value(QString::fromLatin1(f)));
  const QString method = goods.asString(QStringLiteral("CB_FLAG"));
  setHeader(QStringLiteral("CB"), method);
  if (method == QLatin1String("A")) {
    // A new batch of today, good for the goods' shelf life from today.
    setHeader(QStringLiteral("PH"), TodayText());
    setHeader(QStringLiteral("SCRQ"), QDateTime(Pub_Today, QTime(0, 0)));
    // With a BZQX of 30 the expiry is 30 days after Pub_Today, at midnight; with 0 it is Pub_Today
    // itself.
    setHeader(QStringLiteral("BZQZ"),
              QDateTime(Pub_Today.addDays(goods.asInteger(QStringLiteral("BZQX"))), QTime(0, 0)));
  } else {
    // Cleared so that the batch and dates of a product chosen earlier do not stay on this one.
    setHeader(QStringLiteral("PH"), QString());
    setHeader(QStringLiteral("SCRQ"), QVariant());
    setHeader(QStringLiteral("BZQZ"), QVariant());
  }
  setHeader(QStringLiteral("ASS_FY"), goods.asDouble(QStringLiteral("FY")));
  // Restored before quantityChanged, whose own guard puts the flag back as it found it.
  recalcGuard.restore();
  // A new product starts again at 1, whatever quantity was entered for the former one.
  header.setValue(QStringLiteral("SL"), 1);
  quantityChanged();
  return true;
}

// The picked code goes through setProductText as an exact lookup, so it passes the same checks as
// typed text.
void AssemblyDocument::chooseProduct() {
  if (!editable()) return;
  QStringList list{QString(), QStringLiteral("0")};
  if (!ChooseGoods(list) || list.isEmpty() || list.first().isEmpty()) return;
  setProductText(list.first(), true);
}

bool AssemblyDocument::setProductQuantityText(const QString& text) {
  if (!editable()) return false;
  // Text that is not accepted ends here, with fee and part lines unchanged.
  if (!SetDecimalText(header, QStringLiteral("SL"), text.trimmed(), QStringLiteral("组装数量")))
    return false;
  quantityChanged();
  return true;
}

// Works out the fee again and takes the parts anew, so a fee typed through setFeeText and changes
// made to part lines are replaced.
void AssemblyDocument::quantityChanged() {
  FlagGuard recalcGuard(m_recalc, false);
  // The fee for one unit times the quantity: 2.50 for 3 units gives 7.50. It is set before GetAss
  // because SumMX reads it at the end.
  setHeader(QStringLiteral("FY"), RoundValue(2, QStringLiteral("组装费用"),
                                             header.asDouble(QStringLiteral("SL")) *
                                                 header.asDouble(QStringLiteral("ASS_FY"))));
  recalcGuard.restore();
  GetAss();
}

bool AssemblyDocument::setFeeText(const QString& text) {
  if (!editable()) return false;
  if (!SetDecimalText(header, QStringLiteral("FY"), text.trimmed(), QStringLiteral("组装费用")))
    return false;
  // The fee does not affect which parts are needed, so only the totals are renewed.
  if (m_recalc) SumMX();
  return true;
}

bool AssemblyDocument::setProductBatchText(const QString& text) {
  // Only a product of method 'A' carries a batch. Blank text is accepted here and refused later by
  // CheckZB.
  if (!editable() || header.asString(QStringLiteral("CB")) != QLatin1String("A")) return false;
  setHeader(QStringLiteral("PH"), text.trimmed());
  return true;
}

bool AssemblyDocument::setProductExpiryText(const QString& raw) {
  // Goods without a shelf life take no expiry date.
  if (!editable() || header.asInteger(QStringLiteral("BZQX")) <= 0) return false;
  const QString text = raw.trimmed();
  const QDate d = TextToDate(text);
  // Blank text clears the date; text that cannot be read as a date leaves the old one in place.
  if (!text.isEmpty() && !d.isValid()) return false;
  setHeader(QStringLiteral("BZQZ"), d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant());
  DataSetLine line(header);
  CalcShelfLife(line, QStringLiteral("BZQZ"));
  return true;
}

// ---- The part lines ----

void AssemblyDocument::GetAss() {
  if (!editable() || !lines.isOpen()) return;
  const QString warehouse = header.asString(QStringLiteral("CKBM"));
  const double quantity = header.asDouble(QStringLiteral("SL"));
  // Keeps deletes and appends from totalling after each row. Both ways out below must switch it on
  // again before SumMX, which otherwise leaves amount and price as they were.
  m_recalc = false;
  {
    DataSet::DisableControls freeze(lines);
    while (!lines.isEmpty()) {
      lines.first();
      lines.deleteRecord();
    }
  }
  const QueryResult defs = m_db.query(
      QStringLiteral("select * from SP_ASS where SPBM=? order by ASS_SPBM"), {product()});
  // The old lines are already gone at this point, so a product without a definition ends with no
  // parts and its amount is the fee alone.
  if (defs.rows.isEmpty()) {
    m_recalc = true;
    ShowWarning(QStringLiteral("该商品无组装信息！"), kTitle, m_owner);
    SumMX();
    return;
  }
  {
    DataSet::DisableControls freeze(lines);
    for (int i = 0; i < defs.rows.size(); ++i) {
      auto def = [&](const char* f) {
        return defs.rows[i][defs.columnIndex(QString::fromLatin1(f))];
      };
      const QString part = def("ASS_SPBM").toString();
      const QString method =
          m_db.scalar(QStringLiteral("select CB_FLAG from BM_SP where BM=?"), {part}).toString();
      // Each definition row is taken from the stock as it stands before this document.
      const double need = def("ASS_NUM").toDouble() * quantity;
      // One definition row can give several lines, one for each batch used: 2 per unit for 5 units
      // is a need of 10, which batches of 4 and 6 fill as two lines.
      for (const BatchPortion& p : partPortions(m_db, warehouse, part, need)) {
        lines.append();
        setLine("SPBM", part);
        for (const char* f : {"SPMC", "XHGG", "SCCJ", "FJTX", "JLDW"}) setLine(f, def(f));
        setLine("CB", method);
        setLine("SL", p.SL);
        // A portion not taken from a stock row has no batch or dates to show, so these fields are
        // left empty.
        setLine("PH", p.fromStock ? p.PH : QString());
        setLine("SCRQ", p.fromStock ? p.SCRQ : QVariant());
        setLine("BZQZ", p.fromStock ? p.BZQZ : QVariant());
        setLine("DJ", p.CBJJ);
        // Each line is rounded by itself, so the total adds up the amounts shown: 1.333 times 3 is
        // 3.999 and counts as 4.00.
        setLine("JE", RoundValue(2, QStringLiteral("金额"), p.CBJJ * p.SL));
        lines.post();
      }
    }
    lines.first();
  }
  m_recalc = true;
  SumMX();
}

void AssemblyDocument::SumMX() {
  if (!lines.isOpen()) return;
  // A document that cannot be edited keeps its stored amount and price; the signal at the end is
  // still sent so that views can update.
  if (editable() && m_recalc) {
    long double parts = 0;
    const int fje = lines.fieldIndex(QStringLiteral("JE"));
    for (int i = 0; i < lines.recordCount(); ++i) parts += lines.valueAt(i, fje).toDouble();
    // With a fee of 7.50 and parts of 92.50 the amount is 100.00; for 3 units at two price
    // decimals the unit price below is 33.33.
    const double je = RoundAmount(QStringLiteral("组装商品成本(组装费用+组装金额)"),
                                  double(header.asDouble(QStringLiteral("FY")) + parts));
    setHeader(QStringLiteral("JE"), je);
    const double sl = header.asDouble(QStringLiteral("SL"));
    // At quantity 0 the division is skipped and the former unit price stays.
    if (sl != 0)
      setHeader(QStringLiteral("DJ"), RoundValue(Pub_DJ_XSW, QStringLiteral("组装单价"), je / sl));
  }
  emit totalsChanged();
}

void AssemblyDocument::onWarehouseChanged() {
  // Batches and costs were read in the former warehouse: the parts are taken again from
  // this one, so the audit never posts a batch the warehouse does not hold.
  if (hasProduct() && lines.isOpen() && !lines.isEmpty()) GetAss();
}

// ---- Checks and posting ----

bool AssemblyDocument::CheckZB() {
  // The shared checks come first. An audited document then passes without the product checks, and
  // otherwise the first failing check is the only one reported.
  if (!Document::CheckZB()) return false;
  if (isAudited()) return true;
  if (!hasProduct())
    return refuse(QStringLiteral("还没有填写[组装商品]呢！"), AssemblyControl::Product);
  if (header.asString(QStringLiteral("CB")) == QLatin1String("A") &&
      header.asString(QStringLiteral("PH")).isEmpty())
    return refuse(QStringLiteral("还没有填写[批号]呢！"), AssemblyControl::Batch);
  // Refuses zero and negative quantities, and also a value that is not a number, since no
  // comparison with it is true.
  if (!(header.asDouble(QStringLiteral("SL")) > 0))
    return refuse(QStringLiteral("[组装数量]不正错！"), AssemblyControl::Quantity);
  return true;
}

std::vector<PostingLine> AssemblyDocument::postingLines(Database& db) {
  std::vector<PostingLine> out = StockOutDocument::postingLines(db);
  // The parts' rows keep their dates; lines of method 'N' are skipped by the frame.
  for (PostingLine& l : out) l.keepExistingDates = true;
  // The product is read from the saved row, not from the header on screen. If there is no such
  // row, only the parts are posted.
  const QueryResult h = db.query(
      QStringLiteral("select SPBM,PH,SCRQ,BZQZ,SL,JE,DJ from ASS_ZB where ID=?"), {docId()});
  if (h.rows.isEmpty()) return out;
  // Read by position, so the order of columns in the select and the indexes 0 to 6 below must
  // change together.
  const QVariantList& v = h.rows[0];
  PostingLine p;
  p.row = -1;        // no grid line
  p.method.clear();  // the product is posted whatever its costing method
  p.goods = v[0].toString();
  p.batch = v[1].toString();
  p.productionDate = v[2];
  p.expiry = v[3];
  p.quantity = v[4].toDouble();
  p.amount = v[5].toDouble();
  p.price = v[6].toDouble();
  // Opposite to the stockSign of -1 that the part lines follow.
  p.direction = 1;  // in on audit
  p.subject = kSubjectAssembly;
  p.keepExistingDates = true;
  out.push_back(p);  // last: posted first
  return out;
}

QString AssemblyDocument::productReportText() const {
  // An empty field still prints its label, with nothing after it.
  auto h = [this](const char* f) { return header.asString(QString::fromLatin1(f)); };
  return QStringLiteral("商品编码：") + h("SPBM") + QStringLiteral("；商品名称：") + h("SPMC") +
         QStringLiteral("；型号规格：") + h("XHGG") + QStringLiteral("；厂家产地：") + h("SCCJ") +
         QStringLiteral("；批号：    ") + h("PH") + QStringLiteral("；组装数量：") +
         ShortestDecimalText(header.asDouble(QStringLiteral("SL")));
}

}  // namespace jxc
