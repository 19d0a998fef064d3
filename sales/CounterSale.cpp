/*
 * Carries one counter sale from code entry to posting, on top of the shared CounterDocument. The
 * operator's rights are read once at initialization; weighed codes, batch choices and scale
 * weights then change the current lines, and a new amount due resets the payment fields and
 * reaches the customer display. The commit runs checks, payment, save, arrears, member card,
 * below-cost question and posting in that order and stops at the first step that refuses. A sale
 * stopped after the save stays stored but unaudited.
 */
#include "sales/CounterSale.h"

#include "core/app/Balances.h"
#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/DocNumbers.h"
#include "core/app/NumericFields.h"
#include "core/app/Pickers.h"
#include "core/app/Rights.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/SqlDialect.h"
#include "core/settings/IniFile.h"
#include "core/text/MoneyRules.h"
#include "core/text/NumberText.h"
#include "core/text/Rounding.h"
#include "documents/DocumentQuestions.h"
#include "documents/DocumentStore.h"
#include "documents/StockPosting.h"
#include "sales/CounterDevices.h"

namespace jxc {

namespace {

const QString kTitle = QStringLiteral("提示：");

// An empty slice passes. Otherwise the text must split at the comma into exactly two integers:
// "3,5" passes, while "3" and "3,x" fail. Only this form is tested, not the range of the numbers.
bool validSlice(const QString& spec) {
  if (spec.trimmed().isEmpty()) return true;
  const QStringList p = spec.split(QLatin1Char(','));
  if (p.size() != 2) return false;
  bool a = false, b = false;
  p[0].trimmed().toInt(&a);
  p[1].trimmed().toInt(&b);
  return a && b;
}

}  // namespace

bool CheckWeighedLayout(const WeighedLayout& layout, QString* bad) {
  // The slices are tested in the order code, quantity, price, total, so *bad receives the first
  // malformed one and stays untouched when all pass.
  for (const QString* s : {&layout.code, &layout.qty, &layout.price, &layout.total}) {
    if (!validSlice(*s)) {
      if (bad) *bad = *s;
      return false;
    }
  }
  return true;
}

CounterSale::CounterSale(Database& db, QObject* parent)
    : CounterDocument(SalesKind::Sale, db, parent) {}

CounterSale::~CounterSale() = default;

void CounterSale::initialize() {
  if (m_initialized) return;
  // CheckOtherRight answers true when the right is missing. The permitting flags are therefore
  // negated, while the two refusing flags take the answer as it comes.
  m_seeStock = !CheckOtherRight(nullptr, QStringLiteral("POS_SEE_KCSL"));
  m_belowCostRefused = CheckOtherRight(nullptr, QStringLiteral("CanLowPrice"));
  m_arrearsRefused = CheckOtherRight(nullptr, QStringLiteral("POS_AllowArrears"));
  m_salespersonEditable = !CheckOtherRight(nullptr, QStringLiteral("POS_ChangeYYY"));
  CounterDocument::initialize();
}

void CounterSale::finish() { settings.writeBack(Pub_DefaultIni); }

void CounterSale::onAmountDue() {
  if (!isEditable()) return;
  // The whole amount starts as outstanding: a due of 80 gives YJS 80, XJS 0, EJS 0 and WJS 80. A
  // payment split entered before is dropped here, unlike in CounterReturn, which keeps XJS.
  const double due = amountDue();
  putAmount("YJS", due);
  putAmount("XJS", 0);
  putAmount("EJS", 0);
  putAmount("WJS", due);
  if (m_display) m_display->show(2, due);
}

// ---- Code entry ----

bool CounterSale::enterOwnCode(const QString& t) {
  // Once the prefix matches, the code counts as handled whatever enterWeighed returns.
  if (!HasPrefix(m_doc.weighedLayout().prefix, t)) return false;
  enterWeighed(t);
  return true;
}

WeighedError CounterSale::enterWeighed(const QString& text) {
  if (!isEditable()) return WeighedError::NotWeighed;
  QString bad;
  // The layout is checked before the text is parsed, so a wrong setting is reported as such and
  // not mistaken for an ordinary barcode.
  if (!CheckWeighedLayout(m_doc.weighedLayout(), &bad)) {
    ShowWarning(
        QStringLiteral("电子秤条码格式[") + bad + QStringLiteral("]不正确，无法识别该条码！"),
        kTitle, m_owner);
    return WeighedError::BadLayout;
  }
  WeighedBarcode wb;
  if (!ParseWeighedBarcode(m_doc.weighedLayout(), text, &wb)) return WeighedError::NotWeighed;
  // None does not prove that a line was added: it is also the answer when the warehouse is missing
  // or no goods match.
  if (!m_doc.requireWarehouse()) return WeighedError::None;
  const QString wh = m_doc.header.asString(QStringLiteral("CKBM"));
  // With Pub_ALLOW_FKC the left join keeps goods that have no stock row in this warehouse;
  // otherwise the inner join leaves only goods with KCSL above 0. Both texts take the warehouse
  // first and the code second.
  const QString sql =
      Pub_ALLOW_FKC ? QStringLiteral(
                          "select S.* from BM_SP S\nleft  join\n(select SPBM from KC_KCDTB where "
                          "CKBM=?\n) as K on S.BM=K.SPBM where S.TM=?")
                    : QStringLiteral(
                          "select S.* from BM_SP S\ninner join\n(select SPBM from KC_KCDTB where "
                          "CKBM=?\nand KCSL>0\n) as K on S.BM=K.SPBM where S.TM=?");
  DataSet& goods = m_doc.goods;
  goods.open(sql, {wh, wb.code});
  if (goods.isEmpty()) {
    ShowWarning(QStringLiteral("无符合条件的商品！"), kTitle, m_owner);
    goods.close();
    return WeighedError::None;
  }
  goods.first();
  m_doc.takeWeighed(wb);
  goods.close();
  return WeighedError::None;
}

bool CounterSale::pickGoods(QStringList& codes) {
  if (!m_doc.requireWarehouse()) return false;
  // The list is input as well: it carries the warehouse, the price column and the document kind
  // into the picker.
  codes = QStringList{m_doc.header.asString(QStringLiteral("CKBM")), m_doc.priceColumn(),
                      QStringLiteral("XSD")};
  return ChooseStockGoods(codes);
}

void CounterSale::chooseBatch() {
  if (!isEditable() || !m_doc.lines.isOpen()) return;
  if (!m_doc.requireWarehouse() || !m_doc.requireGoods()) return;
  DataSet& l = m_doc.lines;
  if (l.asString(QStringLiteral("CB")) == QLatin1String("A")) {
    QString ph, scrq, bzqz;
    double cbjj = 0;
    if (ChooseBatch(ph, scrq, bzqz, cbjj, m_doc.header.asString(QStringLiteral("CKBM")),
                    l.asString(QStringLiteral("SPBM")), m_seeStock)) {
      l.edit();
      // Recalculation is off while the batch fields are written, so no half-changed line is
      // computed; Calculate below runs once they are all in place.
      m_doc.setRecalculation(false);
      l.setValue(QStringLiteral("PH"), ph);
      l.setValue(QStringLiteral("SCRQ"), scrq.isEmpty() ? QVariant() : QVariant(scrq));
      l.setValue(QStringLiteral("BZQZ"), bzqz.isEmpty() ? QVariant() : QVariant(bzqz));
      l.setValue(QStringLiteral("CBJJ"), cbjj);
      m_doc.setRecalculation(true);
      l.post();
    }
  }
  m_doc.Calculate();
}

void CounterSale::takeWeight(double weight) {
  // Written as !(weight > 0), the test turns away NaN as well as zero and negative weights.
  if (!isEditable() || !(weight > 0)) return;
  DataSet& l = m_doc.lines;
  if (!l.isOpen() || l.isEmpty()) return;
  // A scale that repeats the same weight does not edit and post the line again.
  if (l.asDouble(QStringLiteral("SL")) == weight && !l.isNull(QStringLiteral("SL"))) return;
  l.edit();
  l.setValue(QStringLiteral("SL"), weight);
  l.post();
}

// ---- Payment, commit, hang ----

bool CounterSale::commit() {
  if (!isEditable()) return false;
  // 1. Right, checks, payment, save.
  if (CheckDocRight(QStringLiteral("XSD_POS"), QStringLiteral("OK"))) return false;
  if (!CheckZB() || !CheckMX()) return false;
  // The payment step comes before the save so that the split is stored with the sale; without a
  // settle function the step is skipped.
  if (settle && !settle()) return false;
  if (!Save(true)) return false;
  // 2. Arrears.
  if (CompareMoney(m_doc.header.asDouble(QStringLiteral("WJS")), 0) > 0) {
    if (m_arrearsRefused) {
      ShowWarning(QStringLiteral("有欠款，不能销售！"), kTitle, m_owner);
      return false;
    }
    if (!Confirm(m_questions, QStringLiteral("有欠款，您确信要落单吗？"), QStringLiteral("提示")))
      return false;
  }
  // 3. The member card entered for this sale.
  if (!m_doc.checkMemberCard()) return false;
  // 4. The below-cost question is asked before the posting holds the database.
  if (!m_doc.askBelowCost(QStringLiteral("当前行商品的售价低于成本均价，您确信要落单吗？")))
    return false;
  // 5. Stock, receivable, points and the audit mark in one posting, guarded by the stored
  // state so two tills never post one sale twice.
  if (!m_doc.postCommit()) {
    // The sale stays as saved in step 1: unaudited, to be committed later or hung.
    if (!m_doc.postingCancelled())
      ShowWarning(QStringLiteral("落单失败！原因：") + m_doc.lastError(), kTitle, m_owner);
    emit stateChanged();
    return false;
  }
  const DataSet& h = m_doc.header;
  // Filled only after the posting succeeded, so a failed or cancelled commit leaves the figures of
  // the sale before it.
  previous.due = h.asDouble(QStringLiteral("YJS"));
  previous.received = h.asDouble(QStringLiteral("SK"));
  previous.change = h.asDouble(QStringLiteral("ZL"));
  emit stateChanged();
  return true;
}

bool CounterSale::hang() {
  if (!isEditable()) return false;
  return Save(false);
}

}  // namespace jxc
