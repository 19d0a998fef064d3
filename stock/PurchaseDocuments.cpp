/*
 * Implements the purchase receipt and the return to a supplier, which share the rule of pricing a
 * line from the last receipt of the same supplier. When m_useLastPrice is on, GetLastJJ writes
 * that price into the current line, and a change of partner runs it over all lines that have
 * goods. On audit the receipt also writes purchase price, shelf life and, if edited, the selling
 * prices back to the goods. The return works from the warehouse's stock instead, so
 * fillLineFromGoods must run before priceRule to supply m_firstCost.
 */
#include "stock/PurchaseDocuments.h"

#include "core/app/DataModuleUtils.h"
#include "core/app/NumericFields.h"
#include "core/app/Pickers.h"
#include "core/base/FlagGuard.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/DbError.h"
#include "core/settings/IniFile.h"
#include "core/text/DateText.h"
#include "core/text/LineRules.h"
#include "core/text/NumberText.h"
#include "core/text/Rounding.h"

namespace jxc {

namespace {

const QString kTitle = QStringLiteral("提示：");

DocumentKind receiptSpec() {
  DocumentKind s;
  s.kind = QStringLiteral("RKD");
  s.caption = QStringLiteral("采购入库单");
  s.partnerCaption = QStringLiteral("供货商");
  s.balanceField = QStringLiteral("YINFYE");
  s.paidCaption = QStringLiteral("本次现付");
  s.stockSign = 1;
  s.importKey = QStringLiteral("RKD");
  s.referenceTable = QStringLiteral("RKD_ZB");
  s.referenceTitle = QStringLiteral("采购入库单");
  s.balancesNeedCost = true;
  return s;
}

// The reference table is that of the receipts, because a return copies its lines from a receipt.
DocumentKind returnSpec() {
  DocumentKind s;
  s.kind = QStringLiteral("THD");
  s.caption = QStringLiteral("采购退货单");
  s.partnerCaption = QStringLiteral("供货商");
  s.balanceField = QStringLiteral("YINSYE");
  s.paidCaption = QStringLiteral("本次现收");
  s.stockSign = -1;
  s.referenceTable = QStringLiteral("RKD_ZB");
  s.referenceTitle = QStringLiteral("采购入库单");
  return s;
}

// UpdatePurchasePrice dereferences the converted date without a further test and relies on this
// check having passed.
bool hasDate(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return false;
  const std::optional<QDateTime> d = DateTimeFromValue(v);
  return d && d->isValid();
}

}  // namespace

// ---- Shared ----

double PurchaseDocument::GetLastJJ() {
  // Besides returning the price this writes YJ, ZK and DJ into the current line and leaves it in
  // edit state; posting is up to the caller. A result of 0 means no goods, no receipt from this
  // supplier, or a receipt at price 0.
  if (!lineHasGoods()) return 0;
  // Receipts of one date are taken by the higher number, so the price is reproducible.
  const QueryResult r = m_db.query(
      QStringLiteral("select top 1 M.YJ,M.ZK,M.DJ from RKD_ZB Z,RKD_MX M where Z.ID=M.ID and "
                     "Z.DWBM=? and M.SPBM=? order by Z.RQ desc,Z.ID desc"),
      {header.asString(QStringLiteral("DWBM")), lines.asString(QStringLiteral("SPBM"))});
  if (r.rows.isEmpty()) return 0;
  // The flag goes back to the value found here, not simply to true: repriceLines calls this with
  // recalculation already off and needs it to stay off for the rest of its loop.
  const bool was = m_recalc;
  FlagGuard recalcGuard(m_recalc, false, was);
  if (lines.state() == DataSetState::Browse) lines.edit();
  setLine("YJ", r.rows[0][0]);
  setLine("ZK", r.rows[0][1]);
  setLine("DJ", r.rows[0][2]);
  recalcGuard.restore();
  return r.rows[0][2].toDouble();
}

// Prices each line with goods anew for the header's supplier, then sums once at the end instead of
// after every line.
void PurchaseDocument::repriceLines() {
  if (!editable() || !lines.isOpen() || lines.isEmpty()) return;
  const int pos = lines.currentRow();
  {
    DataSet::DisableControls freeze(lines);
    FlagGuard recalcGuard(m_recalc, false);
    for (int i = 0; i < lines.recordCount(); ++i) {
      lines.setCurrentRow(i);
      const QString code = lines.asString(QStringLiteral("SPBM"));
      // Skipped before edit(), so a line still without goods is neither changed nor posted.
      if (code.isEmpty()) continue;
      lines.edit();
      // Without a usable receipt from this supplier the general last purchase price is taken. DJ
      // has to be set before CalcYJ works on the line.
      if (!(GetLastJJ() > 0)) {
        setLine("DJ", LastPurchasePrice(m_db, code));
        DataSetLine l(lines);
        CalcYJ(l);
      }
      // The amount is set by hand because recalculation is off: 3 at 2.35 gives 7.05. This also
      // replaces an amount that was typed.
      setLine("JE", RoundTo(2, lines.asDouble(QStringLiteral("SL")) *
                                   lines.asDouble(QStringLiteral("DJ"))));
      lines.post();
    }
    recalcGuard.restore();
    // The loop moved the current row, so the user's row is put back while the controls are still
    // disabled.
    if (pos >= 0 && pos < lines.recordCount()) lines.setCurrentRow(pos);
  }
  SumMX();
}

// The last price depends on the supplier, so a new supplier makes the prices already in the lines
// out of date.
void PurchaseDocument::afterPartnerTaken() {
  if (m_useLastPrice && lines.isOpen() && !lines.isEmpty()) repriceLines();
}

// ---- Receipt ----

PurchaseReceipt::PurchaseReceipt(Database& db, QObject* parent)
    : PurchaseDocument(receiptSpec(), db, parent) {}

void PurchaseReceipt::loadSettings() {
  // Without an ini file the short circuit leaves the switch off.
  m_useLastPrice = Pub_DefaultIni &&
                   Pub_DefaultIni->ReadBool(QStringLiteral("RKD"), QStringLiteral("DJ"), false);
}

void PurchaseReceipt::saveSettings() const {
  if (Pub_DefaultIni)
    Pub_DefaultIni->WriteBool(QStringLiteral("RKD"), QStringLiteral("DJ"), m_useLastPrice);
}

void PurchaseReceipt::configureFields() {
  // The fields are tested first because a line set may lack one of them.
  for (const QString& f : lineRuleFields())
    if (lines.fieldIndex(f) >= 0) lines.field(f).tag = 1;
}

QStringList PurchaseReceipt::lineRuleFields() const {
  return {QStringLiteral("LSJ"), QStringLiteral("HYJ")};
}

bool PurchaseReceipt::lineText(const QString& field, QString& text) {
  if (field != QLatin1String("LSJ") && field != QLatin1String("HYJ"))
    return PurchaseDocument::lineText(field, text);
  // Retail and member price: checked as numbers; a typed price marks the document so its
  // audit writes both prices to the goods.
  if (!DecimalTextHandler()(lines, field, text)) return false;
  // Set only after the number check has passed, so rejected text does not cause the goods' prices
  // to be rewritten.
  m_priceEdited = true;
  return true;
}

bool PurchaseReceipt::partnerFallback() {
  // The lowest-coded supplier, in use or not; none at all: "10001" is made on first use.
  partner.open(QStringLiteral("select top 1 * from BM_WLDW where DWLX=1 order by BM"));
  if (!partner.isEmpty()) return true;
  try {
    m_db.exec(
        QStringLiteral("insert into BM_WLDW (BM,MC,JP,DWLX,QY_FLAG) values "
                       "('10001','我的供货商','WDGHS',1,'T')"));
  } catch (const DbError&) {
    // Another station made it first (or the write failed): read back what is stored.
  }
  // Read by its code, so a row inserted by another station serves as well as our own. The result
  // is false only if that row is still not there.
  partner.open(QStringLiteral("select * from BM_WLDW where BM='10001'"));
  return !partner.isEmpty();
}

void PurchaseReceipt::fillLineFromGoods() {
  PurchaseDocument::fillLineFromGoods();
  setLine("LSJ", goods.value(QStringLiteral("LSJ")));
  setLine("HYJ", goods.value(QStringLiteral("HYJ")));
}

void PurchaseReceipt::priceRule() {
  // The order of the test matters: GetLastJJ changes the line, so it must not be called while the
  // switch is off.
  if (m_useLastPrice && GetLastJJ() > 0) {
    setLine("JE", RoundTo(2, lines.asDouble(QStringLiteral("SL")) *
                                 lines.asDouble(QStringLiteral("DJ"))));
    m_recalc = true;
    return;
  }
  PurchaseDocument::priceRule();
}

// Goods, quantity and prices come from the source row, while batch and dates are made new, since
// the copy stands for a new delivery.
void PurchaseReceipt::copyLine(const QueryResult& src, int row) {
  auto col = [&](const char* f) {
    // A column the source lacks gives a null value instead of an index of -1.
    const int c = src.columnIndex(QString::fromLatin1(f));
    return c < 0 ? QVariant() : src.rows[row][c];
  };
  for (const char* f :
       {"SPBM", "SPMC", "XHGG", "SCCJ", "FJTX", "BZQX", "JLDW", "CB", "SL", "YJ", "ZK", "DJ", "JE"})
    setLine(f, col(f));
  // Batch goods get today's date text as batch number; other goods get an empty batch.
  setLine("PH", col("CB").toString() == QLatin1String("A") ? TodayText() : QString());
  const int bzqx = col("BZQX").toInt();
  // With BZQX 30 the expiry lies 30 days after Pub_Today, and UpdatePurchasePrice counts the same
  // 30 back. Without a shelf life both dates stay empty.
  if (bzqx > 0) {
    setLine("SCRQ", QDateTime(Pub_Today, QTime(0, 0)));
    setLine("BZQZ", QDateTime(Pub_Today.addDays(bzqx), QTime(0, 0)));
  } else {
    setLine("SCRQ", QVariant());
    setLine("BZQZ", QVariant());
  }
  // The selling prices are the goods' present ones, not those of the copied receipt.
  const QueryResult g =
      m_db.query(QStringLiteral("select LSJ,HYJ from BM_SP where BM=?"), {col("SPBM")});
  setLine("LSJ", g.rows.isEmpty() ? QVariant() : g.rows[0][0]);
  setLine("HYJ", g.rows.isEmpty() ? QVariant() : g.rows[0][1]);
}

// Fills only what the import left at 0. The caller must pass a result with at least one row, as
// rows[0] is read unchecked.
void PurchaseReceipt::completeImportedLine(const QueryResult& g) {
  if (lines.asDouble(QStringLiteral("DJ")) == 0) {
    const double jj = g.rows[0][g.columnIndex(QStringLiteral("JJ"))].toDouble();
    setLine("DJ", jj);
    // ZK 100 goes with equal YJ and DJ, meaning no discount.
    setLine("ZK", 100);
    setLine("YJ", jj);
  }
  // Comes after the price because it multiplies by DJ: a price just filled in as 4 with quantity 5
  // gives 20.
  if (lines.asDouble(QStringLiteral("JE")) == 0)
    setLine("JE", RoundAmount(QStringLiteral("金额"), lines.asDouble(QStringLiteral("DJ")) *
                                                          lines.asDouble(QStringLiteral("SL"))));
}

// Collects only the columns that have something to store and updates them in one statement; sets
// and args must grow in step.
void UpdatePurchasePrice(Database& db, const PostingLine& line, const QVariant& retail,
                         const QVariant& member, bool pricesEdited) {
  const QueryResult g =
      db.query(QStringLiteral("select CB_FLAG from BM_SP where BM=?"), {line.goods});
  if (g.rows.isEmpty()) return;
  QStringList sets;
  QVariantList args;
  // The shelf life needs batch goods and both dates; otherwise the stored BZQX stays.
  if (g.rows[0][0].toString() == QLatin1String("A") && hasDate(line.productionDate) &&
      hasDate(line.expiry)) {
    const QDate from = DateTimeFromValue(line.productionDate)->date();
    const QDate to = DateTimeFromValue(line.expiry)->date();
    sets << QStringLiteral("BZQX=?");
    args << int(from.daysTo(to));
  }
  // A line at price 0, such as free goods, does not overwrite the purchase price.
  if (line.price > 0) {
    sets << QStringLiteral("JJ=?");
    args << line.price;
  }
  // A line without a retail or member price leaves that stored price alone.
  if (pricesEdited && retail.isValid() && !retail.isNull()) {
    sets << QStringLiteral("LSJ=?");
    args << retail.toDouble();
  }
  if (pricesEdited && member.isValid() && !member.isNull()) {
    sets << QStringLiteral("HYJ=?");
    args << member.toDouble();
  }
  // With nothing to set the statement would have an empty set list, which is not valid SQL.
  if (sets.isEmpty()) return;
  // The goods code goes last because its placeholder follows the set list, as in "BZQX=?,JJ=?" and
  // then BM.
  args << line.goods;
  db.exec(QStringLiteral("update BM_SP set %1 where BM=?").arg(sets.join(QLatin1Char(','))), args);
}

std::function<void(Database&, const PostingLine&, const std::optional<StockRow>&)>
PurchaseReceipt::lineStep(int mode) {
  if (mode != 1) return {};
  // Copied by value, so the step uses the flag as it was when the function was made. It also
  // captures this, so the document must outlive it.
  const bool edited = m_priceEdited;
  return [this, edited](Database& db, const PostingLine& line, const std::optional<StockRow>&) {
    // A row outside m_postingExtra yields an empty list, whose value(0) and value(1) are invalid,
    // so both selling prices are left alone.
    const QVariantList extra = line.row >= 0 && line.row < int(m_postingExtra.size())
                                   ? m_postingExtra[line.row]
                                   : QVariantList();
    UpdatePurchasePrice(db, line, extra.value(0), extra.value(1), edited);
  };
}

// ---- Return ----

PurchaseReturn::PurchaseReturn(Database& db, QObject* parent)
    : PurchaseDocument(returnSpec(), db, parent) {}

// The switch changes even when the document can't be edited; only the renewed taking of the
// supplier depends on that.
void PurchaseReturn::priceBoxClicked(bool on) {
  m_useLastPrice = on;
  if (editable()) takePartner(header.asString(QStringLiteral("DWBM")));
}

bool PurchaseReturn::openGoodsQuery(const QString& text, int mode) {
  if (!requireWarehouse()) return false;
  const QString positive = Pub_ALLOW_FKC ? QString() : QStringLiteral(" and KCSL>0");
  // Goods of method 'N' are always offered here, even when negative stock is not allowed.
  const QString stockOnly =
      Pub_ALLOW_FKC ? QString() : QStringLiteral(" and (K.SL>0 or S.CB_FLAG='N')");
  const QString where =
      mode == 1 ? QStringLiteral("S.BM=?") : QStringLiteral("(S.TM=? or S.BM=? or S.JP like ?)");
  QVariantList args{header.asString(QStringLiteral("CKBM"))};
  if (mode == 1)
    args << text;
  else
    args << text << text << QStringLiteral("%") + text + QStringLiteral("%");
  goods.open(QStringLiteral("select * from BM_SP S left join (select SPBM,sum(KCSL) as SL from "
                            "KC_KCDTB where CKBM=?%1 group by SPBM) K on S.BM=K.SPBM where %2 "
                            "and S.QY_FLAG='T'%3 order by S.LB,S.BM")
                 .arg(positive, where, stockOnly),
             args);
  return true;
}

void PurchaseReturn::noGoodsFound(int mode) {
  ShowWarning(QStringLiteral("无符合条件的商品！"), kTitle, m_owner);
  if (mode == 2) emit backToGoodsColumn();
}

void PurchaseReturn::fillLineFromGoods() {
  PurchaseDocument::fillLineFromGoods();
  // The first stock row of the goods in the warehouse gives batch, dates and cost.
  const std::vector<StockRow> rows = BatchesWithStock(m_db, header.asString(QStringLiteral("CKBM")),
                                                      goods.asString(QStringLiteral("BM")));
  // Cleared before the early return, so goods without stock do not inherit the cost of the goods
  // before them.
  m_firstCost = 0;
  if (rows.empty()) {
    setLine("PH", QString());
    return;
  }
  setLine("PH", rows.front().PH);
  setLine("SCRQ", rows.front().SCRQ);
  setLine("BZQZ", rows.front().BZQZ);
  m_firstCost = rows.front().CBJJ;
}

// The order is the supplier's last price if switched on, then JJ, then the first batch's cost.
// With JJ 0 and a batch at 6 the price is 6.
void PurchaseReturn::priceRule() {
  if (m_useLastPrice && GetLastJJ() > 0) {
    setLine("JE", RoundTo(2, lines.asDouble(QStringLiteral("SL")) *
                                 lines.asDouble(QStringLiteral("DJ"))));
    m_recalc = true;
    return;
  }
  const double jj = goods.asDouble(QStringLiteral("JJ"));
  setLine("DJ", QVariant());
  setPriceWithRule(jj > 0 ? jj : m_firstCost);
}

void PurchaseReturn::chooseGoods() { chooseGoodsFromStock(); }

bool PurchaseReturn::setQuantityText(const QString& text) { return splitQuantityOverBatches(text); }

bool PurchaseReturn::setBatchText(const QString& raw) {
  if (!editable() || !lines.isOpen() || lines.isEmpty()) return false;
  if (!requireWarehouse() || !requireGoods()) return false;
  if (lines.asString(QStringLiteral("CB")) != QLatin1String("A")) return false;
  const QString batch = raw.trimmed();
  const QString code = lines.asString(QStringLiteral("SPBM"));
  const std::optional<StockRow> row =
      ReadStockRow(m_db, header.asString(QStringLiteral("CKBM")), code, batch);
  // The stock row's cost wins; the last purchase price only stands in for a missing row or a cost
  // of 0.
  double cost = row ? row->CBJJ : 0;
  if (cost == 0) cost = LastPurchasePrice(m_db, code);
  m_recalc = false;
  lines.edit();
  setLine("SCRQ", row ? row->SCRQ : QVariant());
  setLine("BZQZ", row ? row->BZQZ : QVariant());
  setLine("PH", batch);
  setPriceWithRule(cost);
  lines.post();
  return true;
}

// Checks the same conditions as setBatchText but takes the picker's cost as it is, with no
// fallback for 0.
void PurchaseReturn::chooseBatch() {
  if (!editable() || !lines.isOpen() || lines.isEmpty()) return;
  if (!requireWarehouse() || !requireGoods()) return;
  if (lines.asString(QStringLiteral("CB")) != QLatin1String("A")) return;
  QString ph, scrq, bzqz;
  double cbjj = 0;
  if (!ChooseBatch(ph, scrq, bzqz, cbjj, header.asString(QStringLiteral("CKBM")),
                   lines.asString(QStringLiteral("SPBM")), true))
    return;
  m_recalc = false;
  lines.edit();
  setLine("PH", ph);
  // An empty date text is stored as null, which clears the date of the previous batch.
  setLine("SCRQ", scrq.isEmpty() ? QVariant() : QVariant(scrq));
  setLine("BZQZ", bzqz.isEmpty() ? QVariant() : QVariant(bzqz));
  setPriceWithRule(cbjj);
  lines.post();
}

void PurchaseReturn::copyLine(const QueryResult& src, int row) {
  // The receipt's batches, dates and prices as they were.
  for (const char* f : {"SPBM", "SPMC", "XHGG", "SCCJ", "FJTX", "JLDW", "SCRQ", "BZQX", "BZQZ",
                        "PH", "SL", "YJ", "ZK", "DJ", "JE", "CB"}) {
    // A column missing from the source clears the field in the line.
    const int c = src.columnIndex(QString::fromLatin1(f));
    setLine(f, c < 0 ? QVariant() : src.rows[row][c]);
  }
}

}  // namespace jxc
