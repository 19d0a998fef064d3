/*
 * Runs a sale or a sales return from entry to audit on top of Document, with isReturn() choosing
 * the branch where the two differ. A line is filled from a goods row, priced by the line rule and
 * summed by Calculate into the header; a new total sets the amount due, and a new tendered amount
 * is spread over paid, unpaid, change and the payment rows. These steps set each other off through
 * field changes, so m_recalc is the shared switch that bulk writes turn off and restore before the
 * closing Calculate. GetJG must have read the customer before lines are priced, because the price
 * column and discount come from there.
 */
#include "sales/SalesDocument.h"

#include <cmath>

#include "core/app/Balances.h"
#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/DocNumbers.h"
#include "core/app/NumericFields.h"
#include "core/app/PasswordForms.h"
#include "core/app/Pickers.h"
#include "core/app/Rights.h"
#include "core/base/FlagGuard.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "core/text/DateText.h"
#include "core/text/LineRules.h"
#include "core/text/MoneyRules.h"
#include "core/text/NumberText.h"
#include "core/text/Rounding.h"
#include "core/ui/GridServices.h"

namespace jxc {

namespace {

const QString kTitle = QStringLiteral("提示：");
const QString T = QStringLiteral("T");

bool isFlag(const QVariant& v) { return v.toString() == QLatin1String("T"); }

// One "start,length" slice of a barcode; "" when the slice is empty or outside the text.
QString slice(const QString& text, const QString& spec) {
  // The start counts from 1: "3,5" on "2100123" gives "00123". A text that ends inside the slice
  // gives the shorter rest, so "3,5" on "21001" gives "001", not "".
  const QStringList p = spec.split(QLatin1Char(','));
  if (p.size() != 2) return QString();
  bool ok1 = false, ok2 = false;
  const int start = p[0].trimmed().toInt(&ok1);
  const int len = p[1].trimmed().toInt(&ok2);
  if (!ok1 || !ok2 || start < 1 || len < 1) return QString();
  return text.mid(start - 1, len);
}

// Digits with an implied decimal point before the last Decimals digits (none: 0). False
// for a part that is not digits alone, or longer than a double holds exactly (15), so a
// damaged or hand-typed code never gives a sign, an exponent or an infinite value.
bool impliedDecimal(const QString& digits, int decimals, double* value) {
  *value = 0;
  if (digits.isEmpty()) return true;
  if (digits.size() > 15) return false;
  for (const QChar c : digits)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  // Zeros are put in front until at least one digit stands before the point. With 3 decimals
  // "01250" becomes "01.250", which is 1.25; with 2 decimals "5" becomes "005" and then "0.05".
  QString d = digits;
  while (d.size() <= decimals) d.prepend(QLatin1Char('0'));
  d.insert(d.size() - decimals, QLatin1Char('.'));
  *value = d.toDouble();
  return true;
}

}  // namespace

// Only the first row of GG_DZC counts. Without a row the prefix stays empty, and
// ParseWeighedBarcode then recognises no weighed code at all.
WeighedLayout WeighedLayout::Read(Database& db) {
  WeighedLayout l;
  const QueryResult r = db.query(QStringLiteral("select CZTMBZ,BMW,SLW,DJW,HJW from GG_DZC"));
  if (r.rows.isEmpty()) return l;
  l.prefix = r.rows[0][0].toString().trimmed();
  l.code = r.rows[0][1].toString();
  l.qty = r.rows[0][2].toString();
  l.price = r.rows[0][3].toString();
  l.total = r.rows[0][4].toString();
  return l;
}

bool ParseWeighedBarcode(const WeighedLayout& layout, const QString& text, WeighedBarcode* out) {
  // The empty prefix is tested first because every text starts with an empty string, so without
  // the test each scan would be taken for a weighed code.
  if (layout.prefix.isEmpty() || !text.startsWith(layout.prefix)) return false;
  WeighedBarcode b;
  b.code = slice(text, layout.code);
  // A part the layout does not describe comes back as an empty slice and counts as 0, which
  // takeWeighed reads as left out. The caller's *out is written only after the three numbers have
  // parsed, so it is unchanged when the answer is false.
  if (!impliedDecimal(slice(text, layout.qty), 3, &b.quantity) ||
      !impliedDecimal(slice(text, layout.price), 2, &b.price) ||
      !impliedDecimal(slice(text, layout.total), 2, &b.total))
    return false;
  *out = b;
  return true;
}

DocumentKind SalesDocument::Kind(SalesKind kind) {
  const bool sale = kind == SalesKind::Sale;
  DocumentKind s;
  s.kind = sale ? QStringLiteral("XSD") : QStringLiteral("XTD");
  s.caption = sale ? QStringLiteral("销售出库单") : QStringLiteral("销售退货单");
  s.partnerCaption = QStringLiteral("客户");
  s.partnerPicker = QStringLiteral("KH");
  s.partnerNotFoundText = QStringLiteral("无符合条件的客户！");
  // A sale raises what the customer owes, a return what is owed to the customer.
  s.balanceField = sale ? QStringLiteral("YINSYE") : QStringLiteral("YINFYE");
  s.stockSign = sale ? -1 : 1;
  s.costColumn = QStringLiteral("XSCB");
  s.money = sale ? MoneyRule::TenderedWithChange : MoneyRule::PaidNow;
  s.paidCaption = sale ? QStringLiteral("本次现收") : QStringLiteral("本次现付");
  s.dateTime = true;
  // Both kinds copy from a stored sale: a return takes back what was sold, and a sale can repeat
  // an earlier one. FillData reads XSD_ZB and XSD_MX accordingly, whatever the kind of this
  // document.
  s.referenceTable = QStringLiteral("XSD_ZB");
  s.referenceTitle = QStringLiteral("销售出库单");
  s.newReadsNoLines = true;
  return s;
}

SalesDocument::SalesDocument(SalesKind kind, Database& db, QObject* parent)
    : SalesDocument(Kind(kind), kind, db, parent) {}

SalesDocument::SalesDocument(DocumentKind spec, SalesKind kind, Database& db, QObject* parent)
    : Document(std::move(spec), db, parent), m_kind(kind) {}

SalesDocument::~SalesDocument() = default;

// Each ability is the negation of CheckOtherRight, so a true answer takes it away. The barcode
// layout is read for a sale only, since scanBarcode does not try weighed codes on a return.
void SalesDocument::initializeKind() {
  m_priceEditable = !CheckOtherRight(nullptr, QStringLiteral("SJTZ"));
  if (isReturn()) {
    m_customerEditable = !CheckOtherRight(nullptr, QStringLiteral("HY_SG"));
  } else {
    m_canLowPrice = !CheckOtherRight(nullptr, QStringLiteral("CanLowPrice"));
    m_layout = WeighedLayout::Read(m_db);
  }
  setDocDateTime(ServerNow());
  // Every payment method in use, with its kind LX (0 cash): the tendered rule reads it.
  payMethods.open(QStringLiteral("select BM,MC,LX from BM_JSFS where QY_FLAG='T' order by BM"));
}

QString SalesDocument::defaultPartner() const { return Pub_DEFAULT_KH; }

void SalesDocument::configureFields() {
  // Number formats and decimals of GG_TB_XS (quantities, prices, discounts, cost).
  ApplyDecimalFormats(header);
  ApplyDecimalFormats(lines);
}

QStringList SalesDocument::headerRuleFields() const {
  return isReturn() ? QStringList() : QStringList{QStringLiteral("SK")};
}

bool SalesDocument::lineText(const QString& field, QString& text) {
  if (field == QLatin1String("ZK")) {
    // False is returned whether the text was accepted or not: setDiscountText has already stored
    // it or refused it, so nothing is left for the caller to write.
    setDiscountText(text);
    return false;
  }
  return Document::lineText(field, text);
}

bool SalesDocument::headerText(const QString& field, QString& text) {
  if (!isReturn()) {
    if (field == QLatin1String("SK")) {
      setTenderedText(text);
      return false;
    }
    // The sale's paid-now amount follows the tendered amount; typed, it is a number.
    if (field == QLatin1String("XJS")) return DecimalTextHandler()(header, field, text);
  }
  return Document::headerText(field, text);
}

void SalesDocument::lineChanged(const QString& field) {
  // The points flag changes no amount of its line, only the header's points, so the sums are
  // redone without the line rule. With m_recalc off even that is skipped, because the code filling
  // the lines calls Calculate itself at the end.
  if (field == QLatin1String("JF")) {
    if (m_recalc) Calculate();
    return;
  }
  if (field == QLatin1String("SCRQ") || field == QLatin1String("BZQZ")) {
    // The production date and the expiry follow each other also in lines filled by program.
    if (lines.fieldIndex(QStringLiteral("BZQX")) < 0) return;
    DataSetLine l(lines);
    CalcShelfLife(l, field);
    return;
  }
  Document::lineChanged(field);
}

void SalesDocument::recalculate(const QString& field) {
  DataSetLine line(lines);
  RecalcDetailRow(field, line, m_recalc, RecalcAmountDecimals);
}

void SalesDocument::headerChanged(const QString& field) {
  if (isReturn()) {
    Document::headerChanged(field);
    return;
  }
  // The sale works out its amounts here and does not pass the change on to Document. The fields
  // the two handlers write besides SK (YJS, XJS, EJS, WJS, ZL) match no branch, which is what ends
  // the chain from total to amount due to tendered amount.
  if (field == QLatin1String("ZJE") || field == QLatin1String("TJE"))
    onTotalChanged();
  else if (field == QLatin1String("SK"))
    onTenderedChanged();
}

void SalesDocument::newDocumentDefaults() {
  FlagGuard recalcGuard(m_recalc, false);
  setHeader(QStringLiteral("JSFSBM"), Pub_JSFS);
  if (payMethods.locate(QStringLiteral("BM"), Pub_JSFS)) {
    setHeader(QStringLiteral("JSFSMC"), payMethods.value(QStringLiteral("MC")));
    setHeader(QStringLiteral("JSFSLX"), payMethods.value(QStringLiteral("LX")));
  }
  for (const char* f : {"ZZK", "ZCB", "ZML"}) setHeader(QString::fromLatin1(f), 0.0);
  if (!isReturn()) {
    setHeader(QStringLiteral("SK"), 0.0);
    setHeader(QStringLiteral("ZL"), 0.0);
  }
  recalcGuard.restore();
  setDocDateTime(ServerNow());
  // The header already holds the method, so fromUser is false and only the payment row is built.
  // Without a default method the new document starts with no payment row.
  if (!header.asString(QStringLiteral("JSFSBM")).isEmpty())
    setPaymentMethod(header.asString(QStringLiteral("JSFSBM")), false);
}

// The price column and discount are read again for lines added from now on; the loaded lines keep
// their stored discount. A payment row is made up only for an unaudited document that has none, so
// an audited one shows what was stored.
void SalesDocument::afterLoad() {
  GetJG();
  if (payments.isEmpty() && !header.asString(QStringLiteral("JSFSBM")).isEmpty() && !isAudited())
    setPaymentMethod(header.asString(QStringLiteral("JSFSBM")), false);
}

// ---- Customer ----

void SalesDocument::setCustomer(const QString& rawText, bool typed) {
  if (typed) {
    setPartnerText(rawText);
    return;
  }
  const QString text = rawText.trimmed();
  if (text.isEmpty() || !editable()) return;
  // A card belongs to the customer it was read for, so it is dropped before another customer is
  // taken.
  m_card.clear();
  takePartner(text);
}

void SalesDocument::setPartnerText(const QString& text) {
  if (!text.trimmed().isEmpty() && editable()) m_card.clear();
  Document::setPartnerText(text);
}

bool SalesDocument::partnerFallback() {
  if (isReturn()) return false;  // the header keeps its customer
  partner.open(QStringLiteral("select top 1 * from BM_WLDW where DWLX=3 order by BM"));
  if (!partner.isEmpty()) return true;
  // The walk-in customer, made on first use; another station may have made it first.
  try {
    m_db.exec(
        QStringLiteral("insert into BM_WLDW (BM,MC,JP,DWLX,QY_FLAG) values "
                       "('30001','零散客户','LSKH',3,'T')"));
  } catch (const DbError&) {
  }
  // This read decides the result, not the insert: a row with BM 30001 is taken whoever made it,
  // and if there is still none the answer is false.
  partner.open(QStringLiteral("select * from BM_WLDW where BM='30001'"));
  return !partner.isEmpty();
}

void SalesDocument::partnerNotFound() {
  // The customer is empty now: the handler is the operator and the prices are retail.
  setHandler(Pub_CZYBM);
  afterPartnerTaken();
}

// GetJG has to run first, because rediscountLines applies the m_discount it sets. Lines already
// entered get the new customer's discount but keep the list price YJ they were filled with.
void SalesDocument::afterPartnerTaken() {
  GetJG();
  rediscountLines();
}

void SalesDocument::setHandler(const QString& code) {
  if (!code.isEmpty()) {
    Document::setHandler(code);
    return;
  }
  // An empty code clears the handler here instead of going to Document. It can come from FillData,
  // when the sale being returned has no handler.
  if (!editable()) return;
  setHeader(QStringLiteral("JBRBM"), QString());
  setHeader(QStringLiteral("JBRMC"), QString());
}

bool SalesDocument::isMember() const {
  return partner.isOpen() && !partner.isEmpty() && partner.asInteger(QStringLiteral("DWLX")) == 2;
}

// The order matters: setCustomer clears m_card, so the number has to be stored after it. It is
// later used by checkCard and printCardNumber.
void SalesDocument::setMemberCard(const QString& memberCode, const QString& cardNo) {
  setCustomer(memberCode, false);
  m_card = cardNo;
}

void SalesDocument::rediscountLines() {
  if (!lines.isOpen() || lines.isEmpty()) return;
  const int pos = lines.currentRow();
  {
    DataSet::DisableControls freeze(lines);
    // The line rule is off while ZK is written, because ApplyZK does that line's work explicitly.
    // Goods not flagged DZ keep their discount. The header is summed once, by the Calculate after
    // m_recalc is restored.
    FlagGuard recalcGuard(m_recalc, false);
    for (int i = 0; i < lines.recordCount(); ++i) {
      lines.setCurrentRow(i);
      if (!isFlag(lines.value(QStringLiteral("DZ")))) continue;
      lines.setValue(QStringLiteral("ZK"), m_discount);
      DataSetLine line(lines);
      ApplyZK(line, m_discount);
    }
    if (lines.state() != DataSetState::Browse) lines.post();
    recalcGuard.restore();
    lines.setCurrentRow(pos);
  }
  Calculate();
}

// Discounts are percentages to pay, and the lower one wins: a member with SYZK 90 while
// Pub_QCDZ_BL is 85 gets 85, and with Pub_QCDZ_BL 100 gets 90. A SYZK of 0 counts as not filled in
// and becomes 100. The two kinds differ only for a SYZK above 100: at 110 with Pub_QCDZ_BL 100 a
// return is held to 100 while a sale keeps 110.
void SalesDocument::GetJG() {
  m_priceColumn = QStringLiteral("LSJ");
  m_discount = 100;
  if (partner.isOpen() && !partner.isEmpty() && partner.asInteger(QStringLiteral("DWLX")) == 2) {
    m_discount = partner.asDouble(QStringLiteral("SYZK"));
    if (partner.asString(QStringLiteral("SYJG")) == QStringLiteral("会员价"))
      m_priceColumn = QStringLiteral("HYJ");
  }
  if (m_discount == 0) m_discount = 100;
  if (isReturn()) {
    if (Pub_QCDZ_BL < m_discount) m_discount = Pub_QCDZ_BL;
  } else if (Pub_QCDZ_BL < 100 && Pub_QCDZ_BL < m_discount) {
    m_discount = Pub_QCDZ_BL;
  }
}

bool SalesDocument::paymentRule(const QString& code) {
  setPaymentMethod(code, true);
  return true;
}

// A user's choice writes the method into the header, renews the payment row and, on a sale, redoes
// the amounts; a call by program only makes the row for a header already filled. An unknown code
// is refused from the user. From the program it gives a row without a name and with kind 0, so a
// document whose method is no longer in use still gets its row.
void SalesDocument::setPaymentMethod(const QString& code, bool fromUser) {
  if (!isOpen() || code.isEmpty()) return;
  if (fromUser && isAudited()) return;
  const bool known = payMethods.isOpen() && payMethods.locate(QStringLiteral("BM"), code);
  if (!known && fromUser) return;
  const QVariant mc = known ? payMethods.value(QStringLiteral("MC")) : QVariant();
  const QVariant lx = known ? payMethods.value(QStringLiteral("LX")) : QVariant(0);
  if (fromUser) {
    setHeader(QStringLiteral("JSFSBM"), code);
    setHeader(QStringLiteral("JSFSMC"), mc);
    setHeader(QStringLiteral("JSFSLX"), lx);
  }
  if (payments.isOpen()) {
    // A return keeps its current payment row and edits it, with the amount taken from XJS. A sale
    // drops whatever rows it had and starts a single new one, whose amounts onTenderedChanged
    // fills in below.
    if (isReturn()) {
      if (payments.isEmpty())
        payments.append();
      else
        payments.edit();
    } else {
      payments.first();
      while (!payments.isEmpty()) payments.deleteRecord();
      payments.append();
    }
    payments.setValue(QStringLiteral("ID"), docId());
    payments.setValue(QStringLiteral("XH"), 1);
    payments.setValue(QStringLiteral("BM"), code);
    payments.setValue(QStringLiteral("MC"), mc);
    payments.setValue(QStringLiteral("LX"), lx);
    if (isReturn())
      payments.setValue(QStringLiteral("JSJE"), header.asDouble(QStringLiteral("XJS")));
    payments.post();
  }
  if (fromUser && !isReturn()) {
    double sk = header.asDouble(QStringLiteral("SK"));
    // Only cash (LX 0) may be tendered above the amount due, since change is given on the excess.
    // With 87.50 due and 100 tendered in cash, switching to another kind of method lowers SK to
    // 87.50. setTenderedText refuses the same case when it is typed.
    if (lx.toInt() != 0 && CompareMoney(sk, header.asDouble(QStringLiteral("YJS"))) > 0)
      sk = header.asDouble(QStringLiteral("YJS"));
    setHeader(QStringLiteral("SK"), sk);
    onTenderedChanged();  // the new payment line takes the amounts
  }
}

// ---- Amounts due, tendered and paid ----

void SalesDocument::onTotalChanged() {
  if (!m_recalc || !editable()) return;
  const double due =
      RoundTo(2, header.asDouble(QStringLiteral("ZJE")) - header.asDouble(QStringLiteral("TJE")));
  // An unchanged amount due ends here, so summing the lines again does not wipe a tendered amount
  // already entered. A null YJS goes on even when the due is 0, so that the field gets a value.
  if (SameMoney(due, header.asDouble(QStringLiteral("YJS"))) &&
      !header.isNull(QStringLiteral("YJS")))
    return;
  setHeader(QStringLiteral("YJS"), due);
  // A new amount due makes the tendered amount void. Setting SK to 0 is itself a change that leads
  // to onTenderedChanged: if 100 was due and tendered and the due becomes 120, SK ends at 0 and
  // WJS at 120. When SK is 0 already there is no such change to rely on, so the same result is
  // written directly.
  if (!IsZeroMoney(header.asDouble(QStringLiteral("SK")))) {
    header.setValue(QStringLiteral("SK"), 0.0);
  } else {
    setHeader(QStringLiteral("XJS"), 0.0);
    setHeader(QStringLiteral("EJS"), 0.0);
    setHeader(QStringLiteral("WJS"), due);
  }
}

void SalesDocument::onTenderedChanged() {
  if (!payments.isOpen() || !isOpen()) return;
  const double sk = header.asDouble(QStringLiteral("SK"));
  const double yjs = header.asDouble(QStringLiteral("YJS"));
  // With 87.50 due, a tendered 100 gives change 12.50, paid 87.50 and nothing unpaid; a tendered
  // 50 gives paid 50, unpaid 37.50 and no change.
  const double change = std::max(0.0, RoundTo(2, sk - yjs));
  if (sk > 0 && change > 0) {
    setHeader(QStringLiteral("XJS"), yjs);
    setHeader(QStringLiteral("EJS"), yjs);
    setHeader(QStringLiteral("ZL"), change);
    setHeader(QStringLiteral("WJS"), 0.0);
  } else {
    setHeader(QStringLiteral("XJS"), sk);
    setHeader(QStringLiteral("EJS"), sk);
    setHeader(QStringLiteral("WJS"), RoundTo(2, yjs - sk));
    setHeader(QStringLiteral("ZL"), 0.0);
  }
  for (int i = 0; i < payments.recordCount(); ++i) {
    payments.setCurrentRow(i);
    payments.setValue(QStringLiteral("SK"), QVariant());
    payments.setValue(QStringLiteral("ZL"), QVariant());
    payments.setValue(QStringLiteral("JSJE"), QVariant());
    // The first payment row carries the whole amount and any further rows are emptied, so the rows
    // together never count the money twice. JSJE is what stays in the till: 100 tendered less
    // 12.50 change is 87.50.
    if (i == 0) {
      payments.setValue(QStringLiteral("SK"), sk);
      payments.setValue(QStringLiteral("ZL"), change);
      payments.setValue(QStringLiteral("JSJE"), RoundTo(2, sk - change));
    }
    payments.post();
  }
}

bool SalesDocument::setTenderedText(const QString& text) {
  if (!editable() || isReturn()) return false;
  const Field& f = header.field(QStringLiteral("SK"));
  if (IsBadDecimalText(f, text, QStringLiteral("收款"))) return false;
  const double v = text.trimmed().toDouble();
  if (header.asInteger(QStringLiteral("JSFSLX")) != 0 &&
      CompareMoney(v, header.asDouble(QStringLiteral("YJS"))) > 0) {
    ShowWarning(QStringLiteral("使用当前结算方式时,[收款金额]不能大于[应收金额]！"), kTitle,
                m_owner);
    emit focusRequested(SalesControl::Tendered);
    return false;
  }
  // Blank text empties the field instead of storing 0. The split into paid, unpaid and change
  // follows from the field change through headerChanged, so it is not called here.
  header.setValue(QStringLiteral("SK"), text.trimmed().isEmpty() ? QVariant() : QVariant(v));
  return true;
}

bool SalesDocument::setPaidBackText(const QString& text) {
  if (!isReturn()) return false;
  return setPaidText(text);
}

// ---- Lines ----

bool SalesDocument::openGoodsQuery(const QString& code, int mode) {
  // A return searches through Document, without this stock condition. A sale looks in the header's
  // warehouse: mode 1 takes the exact code, and the other modes take the barcode, the code or a
  // part of the pinyin initials.
  if (isReturn()) return Document::openGoodsQuery(code, mode);
  if (!requireWarehouse()) return false;
  const QString wh = header.asString(QStringLiteral("CKBM"));
  const QString positive = Pub_ALLOW_FKC ? QString() : QStringLiteral(" and KCSL>0");
  const QString where =
      mode == 1 ? QStringLiteral("S.BM=?") : QStringLiteral("(S.TM=? or S.BM=? or S.JP like ?)");
  // The arguments are bound by position, and the warehouse comes first because its placeholder
  // stands in the joined subselect, ahead of the search condition.
  QVariantList args{wh};
  if (mode == 1)
    args << code;
  else
    args << code << code << QStringLiteral("%") + code + QStringLiteral("%");
  // Goods with CB_FLAG 'N' are offered without stock even when negative stock is not allowed; they
  // are also the ones for which Calculate keeps no cost.
  const QString stockOnly =
      Pub_ALLOW_FKC ? QString() : QStringLiteral(" and (K.SL>0 or S.CB_FLAG='N')");
  goods.open(
      QStringLiteral("select S.BM,S.MC,S.XHGG,S.SCCJ,S.FJTX,S.JLDW,S.BZQX,S.JJ,S.LSJ,S.HYJ,S.HWBH,"
                     "S.DZ_FLAG,S.JF_FLAG,S.CB_FLAG,K.SL from BM_SP S left join (select SPBM,"
                     "sum(KCSL) as SL from KC_KCDTB where CKBM=?%1 group by SPBM) K on S.BM=K.SPBM "
                     "where %2 and S.QY_FLAG='T'%3 order by S.LB,S.BM")
          .arg(positive, where, stockOnly),
      args);
  return true;
}

void SalesDocument::noGoodsFound(int mode) {
  ShowWarning(QStringLiteral("无符合条件的商品！"), kTitle, m_owner);
  if (mode == 2) emit backToGoodsColumn();
}

void SalesDocument::fillLineFromGoods() {
  const QString wh = header.asString(QStringLiteral("CKBM"));
  lines.setValue(QStringLiteral("SPBM"), goods.value(QStringLiteral("BM")));
  lines.setValue(QStringLiteral("SPMC"), goods.value(QStringLiteral("MC")));
  for (const char* f : {"XHGG", "SCCJ", "FJTX", "JLDW"})
    lines.setValue(QString::fromLatin1(f), goods.value(QString::fromLatin1(f)));
  if (m_withShelf) {
    lines.setValue(QStringLiteral("BZQX"), goods.value(QStringLiteral("BZQX")));
    if (!isReturn() && goods.fieldIndex(QStringLiteral("HWBH")) >= 0)
      lines.setValue(QStringLiteral("HWBH"), goods.value(QStringLiteral("HWBH")));
  }
  lines.setValue(QStringLiteral("JF"), goods.value(QStringLiteral("JF_FLAG")));
  lines.setValue(QStringLiteral("DZ"), goods.value(QStringLiteral("DZ_FLAG")));
  const QString method = goods.asString(QStringLiteral("CB_FLAG"));
  lines.setValue(QStringLiteral("CB"), method);
  if (isReturn()) {
    // Returned goods of method 'A' go into a batch named after today, with the purchase price of
    // the goods card as cost. A sale instead takes batch, dates and cost from the stock of the
    // warehouse.
    lines.setValue(QStringLiteral("PH"), method == QLatin1String("A") ? TodayText() : QString());
    lines.setValue(QStringLiteral("SCRQ"), QVariant());
    lines.setValue(QStringLiteral("BZQZ"), QVariant());
    lines.setValue(QStringLiteral("CBJJ"), goods.value(QStringLiteral("JJ")));
  } else {
    const BatchPortion p = LineCostOnFill(m_db, wh, goods.asString(QStringLiteral("BM")), method);
    lines.setValue(QStringLiteral("PH"), p.PH);
    lines.setValue(QStringLiteral("SCRQ"), p.SCRQ);
    lines.setValue(QStringLiteral("BZQZ"), p.BZQZ);
    lines.setValue(QStringLiteral("CBJJ"),
                   method == QLatin1String("N") ? QVariant() : QVariant(p.CBJJ));
  }
  lines.setValue(QStringLiteral("SL"), 1);
  lines.setValue(QStringLiteral("ZK"),
                 isFlag(goods.value(QStringLiteral("DZ_FLAG"))) ? m_discount : 100.0);
  // The price is left empty on purpose: priceRule writes it last, when SL and ZK are in place for
  // the line rule that this write starts.
  lines.setValue(QStringLiteral("YJ"), QVariant());
}

// fillGoodsLine has turned m_recalc off for the copying. It is turned on by hand for this one
// write, and the caller's guard afterwards puts back the value from before the fill.
void SalesDocument::priceRule() {
  // The list price of the customer's price column, with the line rule running.
  m_recalc = true;
  lines.setValue(QStringLiteral("YJ"), goods.asDouble(m_priceColumn));
}

// The choice reaches fillLineFromGoods through m_withShelf, which is set back to true afterwards.
// takeWeighed passes false, so a weighed line gets neither shelf life nor shelf place.
void SalesDocument::fillGoodsLine(bool withShelf) {
  m_withShelf = withShelf;
  FlagGuard recalcGuard(m_recalc, false);
  fillLineFromGoods();
  priceRule();
  recalcGuard.restore();
  m_withShelf = true;
  lines.post();
  Calculate();
}

// The order of the tests decides what an ambiguous text means: weighed code, quantity, price,
// short code of a payment method, and only then goods. A text that fails one test goes on to the
// next, so a price typed where prices may not be edited is tried as a payment code and then as
// goods.
void SalesDocument::scanBarcode(const QString& raw) {
  const QString text = raw.trimmed();
  if (!isOpen() || text.isEmpty() || isAudited()) return;
  WeighedBarcode wb;
  if (!isReturn() && ParseWeighedBarcode(m_layout, text, &wb)) {
    if (!requireWarehouse()) return;
    const QString wh = header.asString(QStringLiteral("CKBM"));
    const QString join = Pub_ALLOW_FKC ? QStringLiteral("left join") : QStringLiteral("inner join");
    const QString positive = Pub_ALLOW_FKC ? QString() : QStringLiteral(" and K.KCSL>0");
    // Goods in several batches have several stock rows in the warehouse, so distinct is needed to
    // get one row for each goods code. The inner join with K.KCSL>0 leaves out goods without stock
    // when negative stock is not allowed.
    goods.open(QStringLiteral(
                   "select distinct S.* from BM_SP S %1 KC_KCDTB K on K.SPBM=S.BM and K.CKBM=?%2 "
                   "where S.TM=?")
                   .arg(join, positive),
               {wh, wb.code});
    if (goods.isEmpty()) {
      ShowWarning(QStringLiteral("无符合条件的商品！"), kTitle, m_owner);
      return;
    }
    takeWeighed(wb);
    return;
  }
  if (IsQtyInput(text)) {
    // The first character only marks the text as a quantity and is cut off. A sale goes through
    // setQuantityText, because the quantity may have to be shared between batches.
    if (isReturn()) {
      if (requireGoods()) SetDecimalText(lines, QStringLiteral("SL"), text.mid(1));
      return;
    }
    setQuantityText(text.mid(1));
    return;
  }
  if (m_priceEditable && IsPriceInput(text) && lineHasGoods()) {
    SetDecimalText(lines, QStringLiteral("DJ"), text);
    return;
  }
  if (LocateShortCode(text, payMethods)) {
    setPaymentMethod(payMethods.asString(QStringLiteral("BM")), true);
    return;
  }
  FillSP(text, 3);
}

bool SalesDocument::pickGoods(QStringList& codes) {
  if (isReturn()) return ChooseGoods(codes);
  if (!requireWarehouse()) return false;
  // The stock picker lists the goods of the header's warehouse with the window's price.
  codes = QStringList{header.asString(QStringLiteral("CKBM")), m_priceColumn};
  return ChooseStockGoods(codes);
}

bool SalesDocument::setQuantityText(const QString& text) {
  if (!editable() || !lines.isOpen() || lines.isEmpty()) return false;
  const Field& f = lines.field(QStringLiteral("SL"));
  if (IsBadDecimalText(f, text, QString())) return false;
  if (isReturn()) return SetDecimalText(lines, QStringLiteral("SL"), text);
  if (!requireWarehouse() || !requireGoods()) return false;
  if (lines.asString(QStringLiteral("CB")) != QLatin1String("A"))
    return SetDecimalText(lines, QStringLiteral("SL"), text);
  const double q = text.trimmed().toDouble();
  // Blank text reads as 0 and stops here too, since there is nothing to allocate. Goods of other
  // methods never get this far and take the text as typed.
  if (!(q > 0)) return false;
  // The quantity may spread over several batches. If 10 is allocated as 6 and 4, the current line
  // becomes the 6 and a second line is appended for the 4. An empty allocation leaves the line as
  // it was.
  const std::vector<BatchPortion> portions = AllocateBatches(
      m_db, header.asString(QStringLiteral("CKBM")), lines.asString(QStringLiteral("SPBM")), q,
      lines.asString(QStringLiteral("PH")));
  if (portions.empty()) return false;
  // Every portion copies the other columns of the line it came from.
  QVariantList remembered;
  // Taken before the loop, because the first portion already overwrites the batch, cost and
  // quantity of the line being copied.
  for (int i = 0; i < lines.fieldCount(); ++i) remembered << lines.value(i);
  {
    DataSet::DisableControls freeze(lines);
    for (size_t k = 0; k < portions.size(); ++k) {
      const BatchPortion& p = portions[k];
      if (k > 0) {
        lines.append();
        for (int i = 0; i < lines.fieldCount(); ++i) {
          // The appended line keeps its own XH and ID, which would otherwise repeat those of the
          // line it was copied from.
          const QString n = lines.field(i).name;
          if (!lines.field(i).isData() || n == QLatin1String("XH") || n == QLatin1String("ID"))
            continue;
          lines.setValue(i, remembered[i]);
        }
      } else {
        lines.edit();
      }
      FlagGuard recalcGuard(m_recalc, false);
      lines.setValue(QStringLiteral("PH"), p.PH);
      lines.setValue(QStringLiteral("SCRQ"), p.SCRQ);
      lines.setValue(QStringLiteral("BZQZ"), p.BZQZ);
      lines.setValue(QStringLiteral("CBJJ"), p.CBJJ);
      // SL is emptied while the line rule is off and written once it is back on, so the amounts
      // are worked out with the portion's batch and cost already in place, even if the quantity is
      // the same as before.
      lines.setValue(QStringLiteral("SL"), QVariant());
      recalcGuard.restore();
      lines.setValue(QStringLiteral("SL"), p.SL);
      lines.post();
    }
  }
  Calculate();
  return true;
}

bool SalesDocument::setBatchText(const QString& raw) {
  if (!editable() || !lines.isOpen() || lines.isEmpty()) return false;
  if (!requireWarehouse() || !requireGoods()) return false;
  if (lines.asString(QStringLiteral("CB")) != QLatin1String("A")) return false;
  const QString text = raw.trimmed();
  const QString g = lines.asString(QStringLiteral("SPBM"));
  const std::optional<StockRow> r =
      ReadStockRow(m_db, header.asString(QStringLiteral("CKBM")), g, text);
  FlagGuard recalcGuard(m_recalc, false);
  lines.setValue(QStringLiteral("PH"), text);
  lines.setValue(QStringLiteral("SCRQ"), r ? r->SCRQ : QVariant());
  lines.setValue(QStringLiteral("BZQZ"), r ? r->BZQZ : QVariant());
  // A batch not in stock is accepted: its dates stay empty and its cost is the last purchase
  // price. The same price stands in when the stock row has a cost of 0.
  lines.setValue(QStringLiteral("CBJJ"),
                 (r && r->CBJJ != 0) ? r->CBJJ : LastPurchasePrice(m_db, g));
  recalcGuard.restore();
  lines.post();
  Calculate();
  return true;
}

void SalesDocument::takeWeighed(const WeighedBarcode& wb) {
  // A part the code leaves out follows from the others: the price from the goods' price
  // column or from amount and quantity, the quantity from amount and price.
  double price = wb.price;
  double qty = wb.quantity;
  if (price == 0) price = goods.asDouble(m_priceColumn);
  // The amount in the code is used for the price only when neither the code nor the goods card
  // gives one: 12.50 for a quantity of 1.25 gives 10. With a price of 8, an amount of 12 and no
  // quantity, the step below gives 1.5.
  if (price == 0 && qty > 0 && wb.total > 0)
    price = RoundValue(Pub_DJ_XSW, QStringLiteral("单价"), wb.total / qty);
  if (price > 0 && wb.total > 0 && qty == 0)
    qty = RoundValue(Pub_SL_XSW, QStringLiteral("数量"), wb.total / price);
  newLineIfHolding();
  fillGoodsLine(false);
  lines.edit();
  FlagGuard recalcGuard(m_recalc, false);
  lines.setValue(QStringLiteral("SL"), qty);
  // fillGoodsLine has posted the line with quantity 1 and the list price. Both are replaced here,
  // and writing YJ last with the rule on computes the line from the weighed quantity and price.
  lines.setValue(QStringLiteral("YJ"), QVariant());
  recalcGuard.restore();
  lines.setValue(QStringLiteral("YJ"), price);
  lines.post();
  Calculate();
}

void SalesDocument::chooseBatch() {
  if (!editable() || !lines.isOpen()) return;
  if (!requireWarehouse() || !requireGoods()) return;
  if (lines.asString(QStringLiteral("CB")) == QLatin1String("A")) {
    QString ph, scrq, bzqz;
    double cbjj = 0;
    if (ChooseBatch(ph, scrq, bzqz, cbjj, header.asString(QStringLiteral("CKBM")),
                    lines.asString(QStringLiteral("SPBM")), true)) {
      // Batch, dates and cost do not touch the selling amount, so the line rule can stay off;
      // Calculate then works out cost and margin from the new CBJJ.
      FlagGuard recalcGuard(m_recalc, false);
      lines.setValue(QStringLiteral("PH"), ph);
      lines.setValue(QStringLiteral("SCRQ"), scrq.isEmpty() ? QVariant() : QVariant(scrq));
      lines.setValue(QStringLiteral("BZQZ"), bzqz.isEmpty() ? QVariant() : QVariant(bzqz));
      lines.setValue(QStringLiteral("CBJJ"), cbjj);
      recalcGuard.restore();
      lines.post();
    }
  }
  Calculate();
}

bool SalesDocument::setDiscountText(const QString& text) {
  if (!editable() || !lines.isOpen() || lines.isEmpty()) return false;
  if (IsBadDecimalText(lines.field(QStringLiteral("ZK")), text, QString())) return false;
  if (!isFlag(lines.value(QStringLiteral("DZ")))) {
    ShowWarning(QStringLiteral("该商品不允许打折！"), kTitle, m_owner);
    return false;
  }
  return SetDecimalText(lines, QStringLiteral("ZK"), text);
}

void SalesDocument::SumMX() {
  // An audited document shows its stored totals.
  if (!editable()) {
    emit totalsChanged();
    return;
  }
  Calculate();
}

// Rewrites the derived columns of each line and sums them into the header. Rows without a goods
// code are skipped, so an empty entry line adds nothing. The line rule is off during the walk and
// the cursor is put back afterwards, so a caller may be on any row.
void SalesDocument::Calculate() {
  if (!lines.isOpen() || !isOpen()) return;
  long double sl = 0, je = 0, zkje = 0, xscb = 0, xsml = 0, points = 0;
  const bool wasOn = m_recalc;
  FlagGuard recalcGuard(m_recalc, false, wasOn);
  {
    DataSet::DisableControls freeze(lines);
    const int pos = lines.currentRow();
    if (lines.state() != DataSetState::Browse) lines.post();
    for (int i = 0; i < lines.recordCount(); ++i) {
      lines.setCurrentRow(i);
      if (lines.asString(QStringLiteral("SPBM")).isEmpty()) continue;
      const double q = lines.asDouble(QStringLiteral("SL"));
      const double amount = lines.asDouble(QStringLiteral("JE"));
      // Only a real difference is written, so rows that are already right are not put into edit
      // state and posted again. Null and 0 count as different, which keeps the empty cost of
      // method 'N' apart from a cost of 0.
      auto put = [this](const char* f, const QVariant& v) {
        const QString n = QString::fromLatin1(f);
        const QVariant old = lines.value(n);
        if (old.isNull() != v.isNull() || (!v.isNull() && old.toDouble() != v.toDouble()))
          lines.setValue(n, v);
      };
      double cost = 0, margin = amount;
      // Without cost keeping the whole amount is margin, and the sum gets a cost of 0 while the
      // line's cost fields stay null.
      if (lines.asString(QStringLiteral("CB")) != QLatin1String("N")) {
        cost = RoundAmount(QStringLiteral("销售成本"), lines.asDouble(QStringLiteral("CBJJ")) * q);
        margin = RoundAmount(QStringLiteral("销售毛利"), amount - cost);
        put("XSCB", cost);
      } else {
        put("CBJJ", QVariant());
        put("XSCB", QVariant());
      }
      put("XSML", margin);
      // The discount is the list amount less the real one: YJ 10, quantity 3 and JE 27 give 3.
      // With a cost of 6 each, the same line has cost 18 and margin 9.
      const double disc = RoundAmount(QString(), lines.asDouble(QStringLiteral("YJ")) * q) - amount;
      put("ZKJE", RoundTo(4, disc));
      if (lines.state() != DataSetState::Browse) lines.post();
      sl += q;
      je += amount;
      zkje += disc;
      xscb += cost;
      xsml += margin;
      if (isFlag(lines.value(QStringLiteral("JF")))) points += amount;
    }
    if (pos >= 0 && pos < lines.recordCount()) lines.setCurrentRow(pos);
  }
  recalcGuard.restore();
  setHeader(QStringLiteral("ZSL"), RoundAmount(QStringLiteral("总数量"), double(sl)));
  setHeader(QStringLiteral("ZZK"), RoundAmount(QStringLiteral("总折扣"), double(zkje)));
  setHeader(QStringLiteral("ZCB"), RoundAmount(QStringLiteral("总成本"), double(xscb)));
  setHeader(QStringLiteral("ZML"), RoundAmount(QStringLiteral("总毛利"), double(xsml)));
  QVariant bcjf;
  // Only lines flagged JF count, and a started step earns nothing: an amount of 259 with Pub_JF at
  // 100 gives 2 points. Pub_JF is tested because it is the divisor, and a customer who is not a
  // member gets null.
  if (isMember() && Pub_JF != 0) bcjf = std::trunc(double(points) / Pub_JF);
  setHeader(QStringLiteral("BCJF"), bcjf);
  // Written after the other totals because its change sets off onTotalChanged. That method does
  // nothing while m_recalc is off, so the guard has to be restored before this point.
  setHeader(QStringLiteral("ZJE"), RoundAmount(QStringLiteral("总金额"), double(je)));
  // An empty document can have a total that did not change while YJS is still null; this call
  // gives it its first amount due.
  if (isOpen() && header.isNull(QStringLiteral("YJS"))) onTotalChanged();
  emit totalsChanged();
}

// A return repeats the sold lines one to one, with their batch, price and cost, and also takes
// over customer and handler. A sale takes only the lines and allocates them anew from the stock of
// its own warehouse, so one source line can become several.
bool SalesDocument::FillData(const QString& sourceId) {
  if (!editable() || sourceId.isEmpty()) return false;
  if (header.state() != DataSetState::Browse) header.post();
  if (isReturn()) {
    const QueryResult h =
        m_db.query(QStringLiteral("select DWBM,DWMC,JBRBM from XSD_ZB where ID=?"), {sourceId});
    if (h.rows.isEmpty()) return false;
    setHeader(QStringLiteral("DWBM"), h.rows[0][0]);
    setHeader(QStringLiteral("DWMC"), h.rows[0][1]);
    setHandler(h.rows[0][2].toString());
    partner.open(QStringLiteral("select * from BM_WLDW where BM=?"),
                 {header.asString(QStringLiteral("DWBM"))});
    if (partner.isEmpty()) {
      ShowBox(m_owner, QStringLiteral("参考单据中的客户不存在！"), kTitle);
      return false;
    }
    GetJE();
    GetJG();
  } else if (!requireWarehouse()) {
    return false;
  }
  const QString wh = header.asString(QStringLiteral("CKBM"));
  const QueryResult src =
      m_db.query(QStringLiteral("select * from XSD_MX where ID=? order by XH"), {sourceId});
  auto col = [&](int row, const char* name) {
    const int c = src.columnIndex(QString::fromLatin1(name));
    return c < 0 ? QVariant() : src.rows[row][c];
  };
  // Copied prices and amounts must stay as they were in the source, so the line rule is off until
  // the lines are in, and the sums are made once at the end.
  FlagGuard recalcGuard(m_recalc, false);
  {
    DataSet::DisableControls freeze(lines);
    for (int i = 0; i < src.rows.size(); ++i) {
      const QString g = col(i, "SPBM").toString();
      if (isReturn()) {
        newLineIfHolding();
        for (const char* f : {"SPBM", "SPMC", "XHGG", "SCCJ", "FJTX", "SCRQ", "BZQX", "BZQZ",
                              "JLDW", "PH", "SL", "YJ", "ZK", "DJ", "JE", "CBJJ", "DZ", "JF", "CB"})
          lines.setValue(QString::fromLatin1(f), col(i, f));
        lines.post();
        continue;
      }
      const QVariant hwbh = m_db.scalar(QStringLiteral("select HWBH from BM_SP where BM=?"), {g});
      const std::vector<BatchPortion> portions =
          AllocateForCopy(m_db, wh, g, col(i, "CB").toString(), col(i, "SL").toDouble());
      for (const BatchPortion& p : portions) {
        newLineIfHolding();
        for (const char* f : {"SPBM", "SPMC", "XHGG", "SCCJ", "FJTX", "BZQX", "JLDW"})
          lines.setValue(QString::fromLatin1(f), col(i, f));
        lines.setValue(QStringLiteral("HWBH"), hwbh);
        lines.setValue(QStringLiteral("SL"), p.SL);
        lines.setValue(QStringLiteral("CBJJ"), p.CBJJ);
        // A portion that does not come from stock has no batch to name, so its batch number and
        // dates are left empty.
        if (p.fromStock) {
          lines.setValue(QStringLiteral("PH"), p.PH);
          lines.setValue(QStringLiteral("SCRQ"), p.SCRQ);
          lines.setValue(QStringLiteral("BZQZ"), p.BZQZ);
        }
        for (const char* f : {"YJ", "ZK", "DJ", "CB", "DZ", "JF"})
          lines.setValue(QString::fromLatin1(f), col(i, f));
        // The source's JE covers its whole quantity, so each portion's amount is worked out anew:
        // 10 at 2.50 split into 6 and 4 gives 15 and 10.
        lines.setValue(QStringLiteral("JE"),
                       RoundValue(Pub_JD, QStringLiteral("金额"), col(i, "DJ").toDouble() * p.SL));
        lines.post();
      }
    }
    lines.first();
  }
  recalcGuard.restore();
  Calculate();
  return true;
}

void SalesDocument::takeSplit(const QString& splitGoods, const QString& pieceGoods,
                              const QString& pieceBatch) {
  if (splitGoods.isEmpty() || !editable()) return;
  // A current line that holds other goods is kept by appending a new one first; a line holding the
  // goods just split needs no new one, as the pieces take its place.
  if (!lines.isEmpty() && lines.asString(QStringLiteral("SPBM")) != splitGoods && lineHasGoods())
    lines.append();
  if (!FillSP(pieceGoods, 1)) return;
  // FillSP has picked a batch by its own rule, which need not be the one the split produced, so
  // that batch is set afterwards.
  if (lines.asString(QStringLiteral("PH")) != pieceBatch) setBatchText(pieceBatch);
  emit focusRequested(SalesControl::QuantityColumn);
}

// ---- Checks and audit ----

bool SalesDocument::CheckZB() {
  if (!Document::CheckZB()) return false;
  // Paying back more than is due makes the unpaid amount WJS negative: 120 paid on 100 due leaves
  // -20. An audited return is not questioned again.
  if (isReturn() && !isAudited() && CompareMoney(header.asDouble(QStringLiteral("WJS")), 0) < 0) {
    ShowWarning(QStringLiteral("[本次现付]不能大于[应付]！"), kTitle, m_owner);
    emit focusRequested(SalesControl::PaidBack);
    return false;
  }
  return true;
}

// Applies only when a card was read, and a number not found in HY_CARD passes. Expiry and state
// are tested before the password, so nobody types one for a card that is refused anyway.
bool SalesDocument::checkCard() {
  if (m_card.isEmpty()) return true;
  const QueryResult r =
      m_db.query(QStringLiteral("select YXQZ,STATE,MM from HY_CARD where CARD=?"), {m_card});
  if (r.rows.isEmpty()) return true;
  const std::optional<QDateTime> untilValue = DateTimeFromValue(r.rows[0][0]);
  const QDateTime until = untilValue ? *untilValue : QDateTime();
  // The card is still good on its last day, and one without a readable end date does not expire.
  if (until.isValid() && until.date() < Pub_Today) {
    ShowBox(m_owner, QStringLiteral("该会员卡号已过期！\n\n有效期至：") + DateToText(until.date()),
            kTitle, MsgIcon::Warning);
    return false;
  }
  const QString state = r.rows[0][1].toString();
  if (state != QStringLiteral("在用")) {
    ShowBox(m_owner, QStringLiteral("该会员卡号已") + state + QStringLiteral("！"), kTitle,
            MsgIcon::Warning);
    return false;
  }
  const QString mm = r.rows[0][2].toString();
  if (!mm.isEmpty()) {
    QString typed;
    if (!TypePassword(m_questions, QStringLiteral("密码验证"), QStringLiteral("请输入会员卡密码："),
                      typed))
      return false;
    if (!MatchStoredPassword(typed, mm)) {
      ShowBox(m_owner, QStringLiteral("密码错!"), QStringLiteral("提示"), MsgIcon::Warning);
      return false;
    }
  }
  return true;
}

bool SalesDocument::askBelowCost(const QString& question) {
  // The question is for users who may sell below cost. For those who may not, lineStep stops the
  // audit, so asking them would be pointless.
  if (isReturn() || !m_canLowPrice || !Pub_TS_Auto) return true;
  const QString wh = header.asString(QStringLiteral("CKBM"));
  for (int i = lines.recordCount() - 1; i >= 0; --i) {
    const DataRow r = lines.rowAt(i);
    if (r.asString(QStringLiteral("CB")) == QLatin1String("N") ||
        r.asString(QStringLiteral("SPBM")).isEmpty())
      continue;
    const auto row = ReadStockRow(m_db, wh, r.asString(QStringLiteral("SPBM")),
                                  r.asString(QStringLiteral("PH")));
    if (row && row->CBJJ > r.asDouble(QStringLiteral("DJ"))) {
      // The cursor is moved so that the user sees the line being asked about. Each line below cost
      // is asked about separately, from the last to the first, and one No ends the audit.
      lines.setCurrentRow(i);
      if (!Confirm(m_questions, question, QStringLiteral("提示"))) return false;
    }
  }
  return true;
}

bool SalesDocument::auditChecks() { return checkCard() && askBelowCost(); }

std::function<void(Database&, const PostingLine&, const std::optional<StockRow>&)>
SalesDocument::lineStep(int mode) {
  // An empty function means there is no extra check for a line. Modes other than 1 get none, so
  // the price rule cannot block taking an audit back.
  if (mode != 1 || isReturn() || m_canLowPrice) return {};
  // Without the right CanLowPrice a line sold below its stored average cost stops the audit.
  return [](Database&, const PostingLine& l, const std::optional<StockRow>& row) {
    // The step returns nothing, so throwing is its way to stop the posting. A line without a stock
    // row has no cost to compare and passes.
    if (row && row->CBJJ > l.price)
      throw DbError(DbErrorKind::Other, QStringLiteral("当前行商品的售价低于成本均价！"));
  };
}

void SalesDocument::postingSteps(Database& db, bool auditing) {
  // The stored header's amount and points are what the audit posts and un-audit takes back.
  const QueryResult h = db.query(
      QStringLiteral("select YJS,BCJF,DWBM from %1 where ID=?").arg(table("_ZB")), {docId()});
  if (h.rows.isEmpty()) return;
  // Auditing a sale and un-auditing a return add amount and points to the customer; un-auditing a
  // sale and auditing a return take them away. The stored values are used, so both directions move
  // the same figures.
  AccruePoints(db, h.rows[0][2].toString(), h.rows[0][0].toDouble(), h.rows[0][1].toDouble(),
               isReturn() ? !auditing : auditing);
}

// The card read for this document comes first. Otherwise the customer's lowest card number is
// used, and the text is empty if there is none.
QString SalesDocument::printCardNumber() const {
  if (!m_card.isEmpty()) return m_card;
  if (!isOpen()) return QString();
  return m_db
      .scalar(QStringLiteral("select CARD from HY_CARD where KHBM=? order by CARD"),
              {header.asString(QStringLiteral("DWBM"))})
      .toString();
}

}  // namespace jxc
