/*
 * Sets up the two stock adjusting documents and the line handling they share with other documents
 * that take goods out of stock. A goods search fills the goods set, fillLineFromGoods copies the
 * hit into the current line and keeps the first batch's cost in m_firstCost, and priceRule then
 * prices the line from it, so the order of those steps matters. Typing or picking a batch later
 * replaces batch, dates and price together. The loss adds a reason to each line, which is resolved
 * against a code table and carried on to the next new line.
 */
#include "stock/LossOverageDocuments.h"

#include "core/app/DataModuleUtils.h"
#include "core/app/NumericFields.h"
#include "core/app/Pickers.h"
#include "core/base/FlagGuard.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/text/NumberText.h"
#include "core/text/Rounding.h"
#include "stock/OpeningStockDocument.h"

namespace jxc {

namespace {

const QString kTitle = QStringLiteral("提示：");

// The caption arrives as UTF-8 bytes and needs fromUtf8, while the kind is plain Latin letters.
// The sign is the stock direction: -1 for the loss, 1 for the overage.
DocumentKind adjustingSpec(const char* kind, const char* caption, int sign) {
  DocumentKind s;
  s.kind = QString::fromLatin1(kind);
  s.caption = QString::fromUtf8(caption);
  s.partner = false;
  s.stockSign = sign;
  s.listPrice = false;
  s.printAmount = QStringLiteral("ZJE");
  s.quantityTimesPrice = true;
  return s;
}

// An empty text becomes a null value, so the date field is cleared instead of receiving an empty
// string.
QVariant dateOrNull(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

}  // namespace

// ---- Shared ----

void AdjustingDocument::newDocumentDefaults() { setHandler(Pub_CZYBM); }

void AdjustingDocument::noGoodsFound(int mode) {
  ShowWarning(QStringLiteral("无符合条件的商品！"), kTitle, m_owner);
  if (mode == 2) emit backToGoodsColumn();
}

// The method is ignored, so goods of every method need a quantity above zero: 0 gives the mark,
// 0.5 gives an empty text.
QString AdjustingDocument::quantityMark(const QString&, double quantity) const {
  return quantity <= 0 ? QStringLiteral("数量(必须大于零)") : QString();
}

// True comes back only after the line has been written and posted; each failed check returns
// before the line is edited.
bool AdjustingDocument::setBatchText(const QString& raw) {
  if (!editable() || !lines.isOpen() || lines.isEmpty()) return false;
  if (!batchWarehouse()) return false;
  if (!lineHasGoods()) {
    ShowWarning(QStringLiteral("请先输入商品编码！"), kTitle, m_owner);
    emit focusRequested(DocumentControl::GoodsColumn);
    return false;
  }
  if (lines.asString(QStringLiteral("CB")) != QLatin1String("A")) return false;
  const QString batch = raw.trimmed();
  const QString code = lines.asString(QStringLiteral("SPBM"));
  // The batch reaches the statement bound.
  const std::optional<StockRow> row =
      ReadStockRow(m_db, header.asString(QStringLiteral("CKBM")), code, batch);
  // A batch without a stock row, or with a cost of 0, falls back to the last purchase price. A row
  // with cost 12.5 keeps 12.5.
  double cost = row ? row->CBJJ : 0;
  if (cost == 0) cost = LastPurchasePrice(m_db, code);
  m_recalc = false;
  lines.edit();
  setLine("PH", batch);
  // For a batch not found in stock both dates are cleared, so the dates of the batch entered
  // before do not stay beside the new number.
  setLine("SCRQ", row ? row->SCRQ : QVariant());
  setLine("BZQZ", row ? row->BZQZ : QVariant());
  setPriceWithRule(cost);
  lines.post();
  return true;
}

void AdjustingDocument::chooseBatch() {
  if (!editable() || !lines.isOpen() || lines.isEmpty()) return;
  if (!batchWarehouse()) return;
  if (!lineHasGoods()) {
    ShowWarning(QStringLiteral("请先输入商品编码！"), kTitle, m_owner);
    emit focusRequested(DocumentControl::GoodsColumn);
    return;
  }
  if (lines.asString(QStringLiteral("CB")) != QLatin1String("A")) return;
  QString ph, scrq, bzqz;
  double cbjj = 0;
  // The picker runs before lines.edit(), so cancelling it leaves the line and its state untouched.
  if (!ChooseBatch(ph, scrq, bzqz, cbjj, header.asString(QStringLiteral("CKBM")),
                   lines.asString(QStringLiteral("SPBM")), true))
    return;
  m_recalc = false;
  lines.edit();
  setLine("PH", ph);
  setLine("SCRQ", dateOrNull(scrq));
  setLine("BZQZ", dateOrNull(bzqz));
  setPriceWithRule(cbjj);  // the lot's cost, also when 0
  lines.post();
}

// ---- Lines out of stock ----

bool StockOutDocument::openGoodsQuery(const QString& text, int mode) {
  if (!requireWarehouse()) return false;
  // Without negative stock only goods with stock in this warehouse are offered.
  const QString positive = Pub_ALLOW_FKC ? QString() : QStringLiteral(" and KCSL>0");
  // The left join gives a null SL for goods without a counted stock row, and null fails K.SL>0.
  // The alternative on CB_FLAG is what lets goods of method 'N' through.
  QString stockOnly;
  if (!Pub_ALLOW_FKC)
    stockOnly = offersStocklessGoods() ? QStringLiteral(" and (K.SL>0 or S.CB_FLAG='N')")
                                       : QStringLiteral(" and K.SL>0");
  const QString where =
      mode == 1 ? QStringLiteral("S.BM=?") : QStringLiteral("(S.TM=? or S.BM=? or S.JP like ?)");
  // The arguments follow the order of the placeholders: the warehouse stands in the subquery and
  // so comes before the search text.
  QVariantList args{header.asString(QStringLiteral("CKBM"))};
  if (mode == 1)
    args << text;
  else
    args << text << text << QStringLiteral("%") + text + QStringLiteral("%");
  // Only fixed fragments are inserted with arg(); the typed text is bound. Typing 12 outside mode
  // 1 binds 12, 12 and %12%.
  goods.open(QStringLiteral("select * from BM_SP S left join (select SPBM,sum(KCSL) as SL from "
                            "KC_KCDTB where CKBM=?%1 group by SPBM) K on S.BM=K.SPBM where %2 "
                            "and S.QY_FLAG='T'%3 order by S.LB,S.BM")
                 .arg(positive, where, stockOnly),
             args);
  return true;
}

void StockOutDocument::fillLineFromGoods() {
  setLine("SPBM", goods.value(QStringLiteral("BM")));
  setLine("SPMC", goods.value(QStringLiteral("MC")));
  for (const char* f : {"XHGG", "SCCJ", "FJTX", "BZQX", "JLDW"})
    setLine(f, goods.value(QString::fromLatin1(f)));
  // The line keeps the goods' method in CB, which the batch functions later compare with "A".
  setLine("CB", goods.value(QStringLiteral("CB_FLAG")));
  // The first stock row of the goods in the warehouse (the oldest batch).
  const std::vector<StockRow> rows = BatchesWithStock(m_db, header.asString(QStringLiteral("CKBM")),
                                                      goods.asString(QStringLiteral("BM")));
  // Set to 0 when there is no stock, so that priceRule does not use the cost of goods chosen
  // earlier.
  m_firstCost = rows.empty() ? 0 : rows.front().CBJJ;
  setLine("PH", rows.empty() ? QString() : rows.front().PH);
  setLine("SCRQ", rows.empty() ? QVariant() : rows.front().SCRQ);
  setLine("BZQZ", rows.empty() ? QVariant() : rows.front().BZQZ);
  setLine("SL", 1);
}

// Needs fillLineFromGoods to have run for the same goods. With a first batch at 8.20 and JJ at 9
// the price is 8.20; with no batch, or one at cost 0, it is 9.
void StockOutDocument::priceRule() {
  setLine("DJ", QVariant());
  setPriceWithRule(m_firstCost != 0 ? m_firstCost : goods.asDouble(QStringLiteral("JJ")));
}

void StockOutDocument::chooseGoods() { chooseGoodsFromStock(); }

bool StockOutDocument::setQuantityText(const QString& text) {
  return splitQuantityOverBatches(text);
}

// ---- Loss ----

LossDocument::LossDocument(Database& db, QObject* parent)
    : StockOutDocument(adjustingSpec("BSD", "报损单", -1), db, parent) {}

void LossDocument::newLine() {
  // A new line is numbered and starts with the last reason given.
  Document::newLine();
  // The base call comes first because it creates the line that receives the reason.
  if (lines.fieldIndex(QStringLiteral("BSYY")) >= 0 && !m_lastReason.isEmpty())
    lines.setValue(QStringLiteral("BSYY"), m_lastReason);
}

// The reason returns false because setReasonText has already stored and posted the resolved name,
// which may differ from the typed text.
bool LossDocument::lineText(const QString& field, QString& text) {
  if (field != QLatin1String("BSYY")) return StockOutDocument::lineText(field, text);
  setReasonText(text);
  return false;
}

// Reads the reason back from the line, so the next line starts with the resolved name and not with
// the abbreviation typed.
void LossDocument::lineChanged(const QString& field) {
  if (field == QLatin1String("BSYY"))
    m_lastReason = lines.asString(QStringLiteral("BSYY"));
  else
    StockOutDocument::lineChanged(field);
}

void LossDocument::setReasonText(const QString& raw) {
  if (!editable() || !lines.isOpen() || lines.isEmpty()) return;
  const QString text = raw.trimmed();
  if (text.isEmpty()) return;
  const QString like = QStringLiteral("%") + text + QStringLiteral("%");
  // The typed reason reaches the statement only bound.
  const QueryResult r =
      m_db.query(QStringLiteral("select MC from BM_BSYY where BM=? or MC like ? or JP like ?"),
                 {text, like, like});
  // Stays as typed when the query finds nothing.
  QString reason = text;
  if (r.rows.size() == 1) {
    reason = r.rows[0][0].toString();
  } else if (r.rows.size() > 1) {
    QString code, name;
    // The picker opens with the typed text as its filter value; cancelling leaves the old reason
    // in place.
    if (!ChooseCode(code, name, QStringLiteral("报损原因"), QStringLiteral("BM_BSYY"), text))
      return;
    reason = name;
  }
  // A line already being inserted or edited keeps that state; only a browsed line has to be opened
  // for editing.
  if (lines.state() == DataSetState::Browse) lines.edit();
  lines.setValue(QStringLiteral("BSYY"), reason);
  lines.post();
}

// Unlike setReasonText this opens the picker even on a document that can't be edited, and then
// drops the choice.
void LossDocument::chooseReason() {
  if (!lines.isOpen() || lines.isEmpty()) return;
  QString code, name;
  if (!ChooseCode(code, name, QStringLiteral("报损原因"), QStringLiteral("BM_BSYY"), QString()))
    return;
  if (!editable()) return;  // audited: the lines stay as they are
  if (lines.state() == DataSetState::Browse) lines.edit();
  lines.setValue(QStringLiteral("BSYY"), name);
  lines.post();
}

// ---- Overage ----

OverageDocument::OverageDocument(Database& db, QObject* parent)
    : AdjustingDocument(adjustingSpec("BYD", "报溢单", 1), db, parent) {}

// Called by setBatchText and chooseBatch before they look at the goods. It emits no
// focusRequested.
bool OverageDocument::batchWarehouse() {
  if (!header.asString(QStringLiteral("CKBM")).isEmpty()) return true;
  ShowWarning(QStringLiteral("请先填写[仓库]！"), kTitle, m_owner);
  return false;
}

}  // namespace jxc
