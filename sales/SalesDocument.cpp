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
  QString d = digits;
  while (d.size() <= decimals) d.prepend(QLatin1Char('0'));
  d.insert(d.size() - decimals, QLatin1Char('.'));
  *value = d.toDouble();
  return true;
}

}  // namespace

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
  if (layout.prefix.isEmpty() || !text.startsWith(layout.prefix)) return false;
  WeighedBarcode b;
  b.code = slice(text, layout.code);
  if (!impliedDecimal(slice(text, layout.qty), 3, &b.quantity) ||
      !impliedDecimal(slice(text, layout.price), 2, &b.price) ||
      !impliedDecimal(slice(text, layout.total), 2, &b.total))
    return false;
  *out = b;
  return true;
}

SalesDocument::SalesDocument(SalesKind kind, Database& db, QObject* parent)
    : QObject(parent),
      header(&db),
      lines(&db),
      payments(&db),
      partner(&db),
      warehouses(&db),
      employees(&db),
      payMethods(&db),
      goods(&db),
      m_kind(kind),
      m_db(db) {
  lines.setOnNewRecord([this](DataSet& ds) {
    ds.setValue(QStringLiteral("XH"), ds.recordCount());
    if (!m_docId.isEmpty()) ds.setValue(QStringLiteral("ID"), m_docId);
  });

  header.setOnChange(QStringLiteral("ZJE"), [this](DataSet&, const QString&) { onTotalChanged(); });
  header.setOnChange(QStringLiteral("TJE"), [this](DataSet&, const QString&) { onTotalChanged(); });
  if (isReturn()) {
    header.setOnChange(QStringLiteral("XJS"),
                       [this](DataSet&, const QString&) { onPaidBackChanged(); });
  } else {
    header.setOnChange(QStringLiteral("SK"),
                       [this](DataSet&, const QString&) { onTenderedChanged(); });
  }
  m_store = std::make_unique<DocumentStore>(m_db, DocumentTables::ForKind(docType()));
}

SalesDocument::~SalesDocument() = default;

void SalesDocument::wireLines() {
  if (m_linesWired) return;
  m_linesWired = true;
  // Number formats and decimals of GG_TB_XS (quantities, prices, discounts, cost).
  ApplyDecimalFormats(header);
  ApplyDecimalFormats(lines);
  // Line arithmetic and shelf-life dates follow every edit; the totals after it.
  WireRecalcDetailRow(lines, m_recalc, RecalcAmountDecimals, [this] { Calculate(); });
  WireShelfLife(lines);
  lines.setOnChange(QStringLiteral("JF"), [this](DataSet&, const QString&) {
    if (m_recalc) Calculate();
  });
  // Typed text of the grid goes through the document's rules.
  lines.setOnSetText(QStringLiteral("SPBM"), [this](DataSet&, const QString&, QString& text) {
    if (!text.trimmed().isEmpty()) FillSP(text.trimmed(), 2);
    return false;
  });
  lines.setOnSetText(QStringLiteral("SL"), [this](DataSet&, const QString&, QString& text) {
    setQuantityText(text);
    return false;
  });
  lines.setOnSetText(QStringLiteral("PH"), [this](DataSet&, const QString&, QString& text) {
    setBatchText(text);
    return false;
  });
  lines.setOnSetText(QStringLiteral("ZK"), [this](DataSet&, const QString&, QString& text) {
    return setDiscountText(text) && false;
  });
  auto dateGuard = [](DataSet& ds, const QString&, QString&) {
    return ds.asInteger(QStringLiteral("BZQX")) > 0;
  };
  lines.setOnSetText(QStringLiteral("SCRQ"), dateGuard);
  lines.setOnSetText(QStringLiteral("BZQZ"), dateGuard);
  // The other decimal fields check their typed text against their decimals.
  HookNumericSetText(lines, DecimalTextHandler());
}

void SalesDocument::wireHeader() {
  if (m_headerWired) return;
  m_headerWired = true;
  header.setOnSetText(QStringLiteral("TJE"), DecimalTextHandler(QStringLiteral("调减")));
  if (isReturn()) {
    header.setOnSetText(QStringLiteral("XJS"), DecimalTextHandler(QStringLiteral("本次现付")));
  } else {
    header.setOnSetText(QStringLiteral("SK"), [this](DataSet&, const QString&, QString& text) {
      return setTenderedText(text) && false;
    });
  }
  HookNumericSetText(header, DecimalTextHandler());
}

void SalesDocument::initialize() {
  if (m_initialized) return;
  m_initialized = true;
  m_priceEditable = !CheckOtherRight(nullptr, QStringLiteral("SJTZ"));
  m_writeOffEditable = !CheckOtherRight(nullptr, QStringLiteral("JETJ"));
  m_showCost = !CheckOtherRight(nullptr, QStringLiteral("SEE_CB"));
  if (isReturn()) {
    m_customerEditable = !CheckOtherRight(nullptr, QStringLiteral("HY_SG"));
  } else {
    m_canLowPrice = !CheckOtherRight(nullptr, QStringLiteral("CanLowPrice"));
    m_layout = WeighedLayout::Read(m_db);
  }
  m_docDate = ServerNow();
  openLists();
}

void SalesDocument::openLists() {
  OpenWarehouses(warehouses, QString());
  employees.open(QStringLiteral("select BM,MC from BM_YG where QY_FLAG='T' order by BM"));
  OpenEmployees(employees);
  payMethods.open(QStringLiteral("select BM,MC,LX from BM_JSFS where QY_FLAG='T' order by BM"));
}

bool SalesDocument::isAudited() const {
  return isOpen() && header.asString(QStringLiteral("SH")) == T;
}

bool SalesDocument::hasPendingChanges() const {
  if (!isOpen() || isAudited()) return false;
  return HasPendingChanges(header) || HasPendingChanges(lines);
}

void SalesDocument::renumber(const QString& id) {
  if (!m_isNew || id.isEmpty() || !isOpen()) return;
  m_docId = id;
  for (DataSet* ds : {&header, &lines, &payments}) {
    if (!ds->isOpen()) continue;
    if (ds->state() != DataSetState::Browse) ds->post();
    for (int r = 0; r < ds->recordCount(); ++r) {
      ds->setCurrentRow(r);
      ds->edit();
      ds->setValue(QStringLiteral("ID"), id);
      ds->post();
    }
    if (!ds->isEmpty()) ds->first();
  }
}

void SalesDocument::close() {
  header.close();
  lines.close();
  payments.close();
  partner.close();
  m_docId.clear();
  m_isNew = false;
  m_yinsyeText.clear();
  m_yinfyeText.clear();
  emit balancesChanged();
  emit stateChanged();
}

void SalesDocument::openDocument(const QString& id) {
  const QString t = docType();
  header.open(QStringLiteral("select * from %1_ZB  where ID=:ID").arg(t),
              QVariantMap{{QStringLiteral("ID"), id}});
}

bool SalesDocument::load(const QString& rawId) {
  initialize();
  close();
  const QString id = rawId.trimmed();
  if (id.isEmpty()) return false;
  const QString t = docType();
  if (CheckDocRight(t, QStringLiteral("See"))) return false;
  openDocument(id);
  if (CheckOpenedDocRight(header, t, m_owner)) return false;
  m_docId = id;
  // A number without a stored header reads no lines either: a document another window
  // stored under it between the two reads must not lend this new one its lines.
  const QString stored = header.isEmpty() ? QStringLiteral(" and 1=0") : QString();
  lines.open(QStringLiteral("select * from %1_MX where ID=?%2 order by XH").arg(t, stored), {id});
  payments.open(QStringLiteral("select * from %1_JS where ID=?%2 order by XH").arg(t, stored),
                {id});
  wireLines();
  wireHeader();

  if (header.isEmpty()) {
    m_isNew = true;
    FlagGuard recalcGuard(m_recalc, false);
    header.append();
    header.setValue(QStringLiteral("ID"), id);
    header.setValue(QStringLiteral("ZDR"), Pub_CZYMC);
    header.setValue(QStringLiteral("CKBM"), Pub_MRCK);
    header.setValue(QStringLiteral("CKMC"), warehouseName(Pub_MRCK));
    header.setValue(QStringLiteral("JSFSBM"), Pub_JSFS);
    if (payMethods.locate(QStringLiteral("BM"), Pub_JSFS)) {
      header.setValue(QStringLiteral("JSFSMC"), payMethods.value(QStringLiteral("MC")));
      header.setValue(QStringLiteral("JSFSLX"), payMethods.value(QStringLiteral("LX")));
    }
    for (const char* f : {"ZSL", "ZJE", "TJE", "YJS", "XJS", "EJS", "WJS", "ZZK", "ZCB", "ZML"})
      header.setValue(QString::fromLatin1(f), 0.0);
    if (!isReturn()) {
      header.setValue(QStringLiteral("SK"), 0.0);
      header.setValue(QStringLiteral("ZL"), 0.0);
    }
    header.setValue(QStringLiteral("ZY"), QString());
    header.setValue(QStringLiteral("BZ"), QString());
    header.setValue(QStringLiteral("SH"), QStringLiteral("F"));
    recalcGuard.restore();
    m_docDate = ServerNow();
    setCustomer(Pub_DEFAULT_KH, false);
    if (!header.asString(QStringLiteral("JSFSBM")).isEmpty())
      setPaymentMethod(header.asString(QStringLiteral("JSFSBM")), false);
    lines.append();
    emit focusRequested(SalesControl::GoodsColumn);
  } else {
    m_isNew = false;
    m_docDate = header.asDateTime(QStringLiteral("RQ"));
    reloadPartner();
    GetJE();
    GetJG();
    if (!lines.isEmpty() && !isAudited()) Calculate();
    if (payments.isEmpty() && !header.asString(QStringLiteral("JSFSBM")).isEmpty() && !isAudited())
      setPaymentMethod(header.asString(QStringLiteral("JSFSBM")), false);
    lines.first();
  }
  emit totalsChanged();
  emit stateChanged();
  return true;
}

QString SalesDocument::newDocument() {
  initialize();
  const QString id = NewDocNumber(docType());
  if (id.isEmpty()) return id;
  load(id);
  return id;
}

QString SalesDocument::priorNext(const QString& direction) {
  const QString id = PriorNextDoc(docType(), m_docId, direction);
  if (!id.isEmpty() && id != m_docId) load(id);
  return id;
}

QString SalesDocument::warehouseName(const QString& code) const {
  if (code.isEmpty()) return QString();
  return const_cast<SalesDocument*>(this)
      ->m_db.scalar(QStringLiteral("select MC from BM_CK where BM=?"), {code})
      .toString()
      .trimmed();
}

void SalesDocument::setHeader(const QString& field, const QVariant& v) {
  if (header.fieldIndex(field) < 0) return;
  const QVariant old = header.value(field);
  if (old == v && old.isNull() == v.isNull()) return;
  header.setValue(field, v);
}

void SalesDocument::reloadPartner() {
  const QString code = isOpen() ? header.asString(QStringLiteral("DWBM")) : QString();
  partner.open(QStringLiteral("select * from BM_WLDW where BM=?"), {code});
}

// ---- Customer ----

void SalesDocument::setCustomer(const QString& rawText, bool typed) {
  if (!isOpen()) return;
  const QString text = rawText.trimmed();
  if (text.isEmpty()) return;
  m_card.clear();
  if (typed) {
    const QString like = QStringLiteral("%") + text + QStringLiteral("%");
    partner.open(
        QStringLiteral("select * from BM_WLDW where (BM=? or JP like ? or DH like ? or SJ like ?) "
                       "and QY_FLAG='T'"),
        {text, like, like, like});
  } else {
    partner.open(QStringLiteral("select * from BM_WLDW where BM=? and QY_FLAG='T'"), {text});
  }
  if (partner.isEmpty()) {
    if (typed) {
      ShowWarning(QStringLiteral("无符合条件的客户！"), kTitle, m_owner);
      emit focusRequested(SalesControl::Customer);
    } else if (isReturn()) {
      return;  // the header keeps its customer
    } else {
      partner.open(QStringLiteral("select top 1 * from BM_WLDW where DWLX=3 order by BM"));
      if (partner.isEmpty()) {
        // The walk-in customer, made on first use; another station may have made it first.
        try {
          m_db.exec(
              QStringLiteral("insert into BM_WLDW (BM,MC,JP,DWLX,QY_FLAG) values "
                             "('30001','零散客户','LSKH',3,'T')"));
        } catch (const DbError&) {
        }
        partner.open(QStringLiteral("select * from BM_WLDW where BM='30001'"));
        if (partner.isEmpty()) return;
      }
    }
  } else if (partner.recordCount() > 1) {
    ChoosePartnerRow(partner);
    if (typed) emit focusRequested(SalesControl::Customer);
  }
  const bool found = !partner.isEmpty();
  setHeader(QStringLiteral("DWBM"),
            found ? partner.value(QStringLiteral("BM")) : QVariant(QString()));
  setHeader(QStringLiteral("DWMC"),
            found ? partner.value(QStringLiteral("MC")) : QVariant(QString()));
  QString handler = found ? partner.asString(QStringLiteral("LLR")) : QString();
  if (handler.isEmpty()) handler = Pub_CZYBM;
  setHandler(handler);
  GetJE();
  GetJG();
  rediscountLines();
}

void SalesDocument::setMemberCard(const QString& memberCode, const QString& cardNo) {
  setCustomer(memberCode, false);
  m_card = cardNo;
}

void SalesDocument::rediscountLines() {
  if (!lines.isOpen() || lines.isEmpty()) return;
  const int pos = lines.currentRow();
  {
    DataSet::DisableControls freeze(lines);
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

void SalesDocument::GetJE() {
  m_yinsyeText.clear();
  m_yinfyeText.clear();
  m_member = false;
  if (partner.isOpen() && !partner.isEmpty()) {
    m_member = partner.asInteger(QStringLiteral("DWLX")) == 2;
    m_yinsyeText = BalanceText(partner, QStringLiteral("YINSYE"));
    m_yinfyeText = BalanceText(partner, QStringLiteral("YINFYE"));
  }
  emit balancesChanged();
}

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

void SalesDocument::setWarehouse(const QString& code) {
  if (!headerEditable() || code.isEmpty()) return;
  Pub_MRCK = code;
  setHeader(QStringLiteral("CKBM"), code);
  setHeader(QStringLiteral("CKMC"), warehouseName(code));
}

void SalesDocument::setHandler(const QString& code) {
  if (!isOpen()) return;
  setHeader(QStringLiteral("JBRBM"), code);
  QString name;
  if (employees.isOpen() && employees.locate(QStringLiteral("BM"), code))
    name = employees.asString(QStringLiteral("MC"));
  else if (!code.isEmpty())
    name = m_db.scalar(QStringLiteral("select MC from BM_YG where BM=?"), {code}).toString();
  setHeader(QStringLiteral("JBRMC"), name);
}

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
    payments.setValue(QStringLiteral("ID"), m_docId);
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
    if (lx.toInt() != 0 && CompareMoney(sk, header.asDouble(QStringLiteral("YJS"))) > 0)
      sk = header.asDouble(QStringLiteral("YJS"));
    setHeader(QStringLiteral("SK"), sk);
    onTenderedChanged();  // the new payment line takes the amounts
  }
}

// ---- Amounts due and paid ----

void SalesDocument::onTotalChanged() {
  if (!m_recalc || !isOpen() || isAudited()) return;
  const double due =
      RoundTo(2, header.asDouble(QStringLiteral("ZJE")) - header.asDouble(QStringLiteral("TJE")));
  if (isReturn()) {
    setHeader(QStringLiteral("YJS"), due);
    onPaidBackChanged();
    return;
  }
  if (SameMoney(due, header.asDouble(QStringLiteral("YJS"))) &&
      !header.isNull(QStringLiteral("YJS")))
    return;
  setHeader(QStringLiteral("YJS"), due);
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
    if (i == 0) {
      payments.setValue(QStringLiteral("SK"), sk);
      payments.setValue(QStringLiteral("ZL"), change);
      payments.setValue(QStringLiteral("JSJE"), RoundTo(2, sk - change));
    }
    payments.post();
  }
}

void SalesDocument::onPaidBackChanged() {
  if (!m_recalc || !isOpen() || isAudited()) return;
  const double yjs =
      RoundTo(2, header.asDouble(QStringLiteral("ZJE")) - header.asDouble(QStringLiteral("TJE")));
  const double xjs = header.asDouble(QStringLiteral("XJS"));
  setHeader(QStringLiteral("YJS"), yjs);
  setHeader(QStringLiteral("WJS"), RoundTo(2, yjs - xjs));
  setHeader(QStringLiteral("EJS"), xjs);
  if (payments.isOpen() && !payments.isEmpty()) {
    payments.first();
    payments.setValue(QStringLiteral("JSJE"), xjs);
    payments.post();
  }
}

bool SalesDocument::setWriteOffText(const QString& text) {
  if (!headerEditable() || !m_writeOffEditable) return false;
  return SetDecimalText(header, QStringLiteral("TJE"), text, QStringLiteral("调减"));
}

bool SalesDocument::setTenderedText(const QString& text) {
  if (!headerEditable() || isReturn()) return false;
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
  header.setValue(QStringLiteral("SK"), text.trimmed().isEmpty() ? QVariant() : QVariant(v));
  return true;
}

bool SalesDocument::setPaidBackText(const QString& text) {
  if (!headerEditable() || !isReturn()) return false;
  return SetDecimalText(header, QStringLiteral("XJS"), text, QStringLiteral("本次现付"));
}

// ---- Lines ----

bool SalesDocument::requireWarehouse() {
  if (!header.asString(QStringLiteral("CKBM")).isEmpty()) return true;
  ShowWarning(QStringLiteral("请先填写[仓库]！"), kTitle, m_owner);
  emit focusRequested(SalesControl::Warehouse);
  return false;
}

bool SalesDocument::lineHasGoods() const {
  return lines.isOpen() && !lines.isEmpty() && !lines.asString(QStringLiteral("SPBM")).isEmpty();
}

bool SalesDocument::requireGoods() {
  if (lineHasGoods()) return true;
  ShowWarning(QStringLiteral("请先输入商品编码！"), kTitle, m_owner);
  emit focusRequested(SalesControl::GoodsColumn);
  return false;
}

void SalesDocument::newLineIfHolding() {
  if (lines.isEmpty() || lineHasGoods())
    lines.append();
  else
    lines.edit();
}

bool SalesDocument::FillSP(const QString& code, int mode) {
  if (!headerEditable()) return false;
  const QString wh = header.asString(QStringLiteral("CKBM"));
  if (isReturn()) {
    const QString where =
        mode == 1 ? QStringLiteral("BM=?") : QStringLiteral("(TM=? or BM=? or JP like ?)");
    const QVariantList args =
        mode == 1 ? QVariantList{code}
                  : QVariantList{code, code, QStringLiteral("%") + code + QStringLiteral("%")};
    goods.open(
        QStringLiteral("select * from BM_SP where %1 and QY_FLAG='T' order by LB,BM").arg(where),
        args);
  } else {
    if (!requireWarehouse()) return false;
    const QString positive = Pub_ALLOW_FKC ? QString() : QStringLiteral(" and KCSL>0");
    const QString where =
        mode == 1 ? QStringLiteral("S.BM=?") : QStringLiteral("(S.TM=? or S.BM=? or S.JP like ?)");
    QVariantList args{wh};
    if (mode == 1)
      args << code;
    else
      args << code << code << QStringLiteral("%") + code + QStringLiteral("%");
    const QString stockOnly =
        Pub_ALLOW_FKC ? QString() : QStringLiteral(" and (K.SL>0 or S.CB_FLAG='N')");
    goods.open(QStringLiteral(
                   "select S.BM,S.MC,S.XHGG,S.SCCJ,S.FJTX,S.JLDW,S.BZQX,S.JJ,S.LSJ,S.HYJ,S.HWBH,"
                   "S.DZ_FLAG,S.JF_FLAG,S.CB_FLAG,K.SL from BM_SP S left join (select SPBM,"
                   "sum(KCSL) as SL from KC_KCDTB where CKBM=?%1 group by SPBM) K on S.BM=K.SPBM "
                   "where %2 and S.QY_FLAG='T'%3 order by S.LB,S.BM")
                   .arg(positive, where, stockOnly),
               args);
  }
  if (goods.isEmpty()) {
    ShowWarning(QStringLiteral("无符合条件的商品！"), kTitle, m_owner);
    if (mode == 2) emit backToGoodsColumn();
    return false;
  }
  if (ChooseGoodsRow(goods, m_priceColumn) == RowChoice::Cancelled) {
    if (mode == 2) emit backToGoodsColumn();
    return false;
  }
  if (mode == 3)
    newLineIfHolding();
  else if (lines.isEmpty())
    lines.append();
  else
    lines.edit();
  fillLineFromGoods(true);
  return true;
}

void SalesDocument::fillLineFromGoods(bool withShelf) {
  const QString wh = header.asString(QStringLiteral("CKBM"));
  FlagGuard recalcGuard(m_recalc, false);
  lines.setValue(QStringLiteral("SPBM"), goods.value(QStringLiteral("BM")));
  lines.setValue(QStringLiteral("SPMC"), goods.value(QStringLiteral("MC")));
  for (const char* f : {"XHGG", "SCCJ", "FJTX", "JLDW"})
    lines.setValue(QString::fromLatin1(f), goods.value(QString::fromLatin1(f)));
  if (withShelf) {
    lines.setValue(QStringLiteral("BZQX"), goods.value(QStringLiteral("BZQX")));
    if (!isReturn() && goods.fieldIndex(QStringLiteral("HWBH")) >= 0)
      lines.setValue(QStringLiteral("HWBH"), goods.value(QStringLiteral("HWBH")));
  }
  lines.setValue(QStringLiteral("JF"), goods.value(QStringLiteral("JF_FLAG")));
  lines.setValue(QStringLiteral("DZ"), goods.value(QStringLiteral("DZ_FLAG")));
  const QString method = goods.asString(QStringLiteral("CB_FLAG"));
  lines.setValue(QStringLiteral("CB"), method);
  if (isReturn()) {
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
  lines.setValue(QStringLiteral("YJ"), QVariant());
  recalcGuard.restore();
  lines.setValue(QStringLiteral("YJ"), goods.asDouble(m_priceColumn));
  lines.post();
  Calculate();
}

void SalesDocument::scanBarcode(const QString& raw) {
  const QString text = raw.trimmed();
  if (!isOpen() || text.isEmpty() || isAudited()) return;
  WeighedBarcode wb;
  if (!isReturn() && ParseWeighedBarcode(m_layout, text, &wb)) {
    if (!requireWarehouse()) return;
    const QString wh = header.asString(QStringLiteral("CKBM"));
    const QString join = Pub_ALLOW_FKC ? QStringLiteral("left join") : QStringLiteral("inner join");
    const QString positive = Pub_ALLOW_FKC ? QString() : QStringLiteral(" and K.KCSL>0");
    goods.open(QStringLiteral(
                   "select distinct S.* from BM_SP S %1 KC_KCDTB K on K.SPBM=S.BM and K.CKBM=?%2 "
                   "where S.TM=?")
                   .arg(join, positive),
               {wh, wb.code});
    if (goods.isEmpty()) {
      ShowWarning(QStringLiteral("无符合条件的商品！"), kTitle, m_owner);
      return;
    }
    double price = wb.price;
    double qty = wb.quantity;
    if (price == 0) price = goods.asDouble(m_priceColumn);
    if (price == 0 && qty > 0 && wb.total > 0)
      price = RoundValue(Pub_DJ_XSW, QStringLiteral("单价"), wb.total / qty);
    if (price > 0 && wb.total > 0 && qty == 0)
      qty = RoundValue(Pub_SL_XSW, QStringLiteral("数量"), wb.total / price);
    newLineIfHolding();
    fillLineFromGoods(false);
    FlagGuard recalcGuard(m_recalc, false);
    lines.setValue(QStringLiteral("SL"), qty);
    lines.setValue(QStringLiteral("YJ"), QVariant());
    recalcGuard.restore();
    lines.setValue(QStringLiteral("YJ"), price);
    lines.post();
    Calculate();
    return;
  }
  if (IsQtyInput(text)) {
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

void SalesDocument::chooseGoods() {
  if (!headerEditable()) return;
  if (!isReturn() && !requireWarehouse()) return;
  // The stock picker lists the goods of the header's warehouse with the window's price.
  QStringList codes;
  if (!isReturn()) codes = QStringList{header.asString(QStringLiteral("CKBM")), m_priceColumn};
  const bool ok = isReturn() ? ChooseGoods(codes) : ChooseStockGoods(codes);
  if (!ok) return;
  for (int i = 0; i < codes.size(); ++i) {
    if (i > 0) lines.append();
    FillSP(codes[i], 1);
  }
}

bool SalesDocument::setQuantityText(const QString& text) {
  if (!headerEditable() || !lines.isOpen() || lines.isEmpty()) return false;
  const Field& f = lines.field(QStringLiteral("SL"));
  if (IsBadDecimalText(f, text, QString())) return false;
  if (isReturn()) return SetDecimalText(lines, QStringLiteral("SL"), text);
  if (!requireWarehouse() || !requireGoods()) return false;
  if (lines.asString(QStringLiteral("CB")) != QLatin1String("A"))
    return SetDecimalText(lines, QStringLiteral("SL"), text);
  const double q = text.trimmed().toDouble();
  if (!(q > 0)) return false;
  const std::vector<BatchPortion> portions = AllocateBatches(
      m_db, header.asString(QStringLiteral("CKBM")), lines.asString(QStringLiteral("SPBM")), q,
      lines.asString(QStringLiteral("PH")));
  if (portions.empty()) return false;
  // Every portion copies the other columns of the line it came from.
  QVariantList remembered;
  for (int i = 0; i < lines.fieldCount(); ++i) remembered << lines.value(i);
  {
    DataSet::DisableControls freeze(lines);
    for (size_t k = 0; k < portions.size(); ++k) {
      const BatchPortion& p = portions[k];
      if (k > 0) {
        lines.append();
        for (int i = 0; i < lines.fieldCount(); ++i) {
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
  if (!headerEditable() || !lines.isOpen() || lines.isEmpty()) return false;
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
  lines.setValue(QStringLiteral("CBJJ"),
                 (r && r->CBJJ != 0) ? r->CBJJ : LastPurchasePrice(m_db, g));
  recalcGuard.restore();
  lines.post();
  Calculate();
  return true;
}

void SalesDocument::chooseBatch() {
  if (!headerEditable() || !lines.isOpen()) return;
  if (!requireWarehouse() || !requireGoods()) return;
  if (lines.asString(QStringLiteral("CB")) == QLatin1String("A")) {
    QString ph, scrq, bzqz;
    double cbjj = 0;
    if (ChooseBatch(ph, scrq, bzqz, cbjj, header.asString(QStringLiteral("CKBM")),
                    lines.asString(QStringLiteral("SPBM")), true)) {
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
  if (!headerEditable() || !lines.isOpen() || lines.isEmpty()) return false;
  if (IsBadDecimalText(lines.field(QStringLiteral("ZK")), text, QString())) return false;
  if (!isFlag(lines.value(QStringLiteral("DZ")))) {
    ShowWarning(QStringLiteral("该商品不允许打折！"), kTitle, m_owner);
    return false;
  }
  return SetDecimalText(lines, QStringLiteral("ZK"), text);
}

void SalesDocument::deleteCurrentLine() {
  if (!headerEditable() || !lines.isOpen() || lines.isEmpty()) return;
  lines.deleteRecord();
  Calculate();
}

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
      auto put = [this](const char* f, const QVariant& v) {
        const QString n = QString::fromLatin1(f);
        const QVariant old = lines.value(n);
        if (old.isNull() != v.isNull() || (!v.isNull() && old.toDouble() != v.toDouble()))
          lines.setValue(n, v);
      };
      double cost = 0, margin = amount;
      if (lines.asString(QStringLiteral("CB")) != QLatin1String("N")) {
        cost = RoundAmount(QStringLiteral("销售成本"), lines.asDouble(QStringLiteral("CBJJ")) * q);
        margin = RoundAmount(QStringLiteral("销售毛利"), amount - cost);
        put("XSCB", cost);
      } else {
        put("CBJJ", QVariant());
        put("XSCB", QVariant());
      }
      put("XSML", margin);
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
  if (m_member && Pub_JF != 0) bcjf = std::trunc(double(points) / Pub_JF);
  setHeader(QStringLiteral("BCJF"), bcjf);
  setHeader(QStringLiteral("ZJE"), RoundAmount(QStringLiteral("总金额"), double(je)));
  if (isOpen() && header.isNull(QStringLiteral("YJS"))) onTotalChanged();
  emit totalsChanged();
}

bool SalesDocument::FillData(const QString& sourceId) {
  if (!headerEditable() || sourceId.isEmpty()) return false;
  if (header.state() != DataSetState::Browse) header.post();
  if (isReturn()) {
    const QueryResult h =
        m_db.query(QStringLiteral("select DWBM,DWMC,JBRBM from XSD_ZB where ID=?"), {sourceId});
    if (h.rows.isEmpty()) return false;
    setHeader(QStringLiteral("DWBM"), h.rows[0][0]);
    setHeader(QStringLiteral("DWMC"), h.rows[0][1]);
    setHandler(h.rows[0][2].toString());
    reloadPartner();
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
        if (p.fromStock) {
          lines.setValue(QStringLiteral("PH"), p.PH);
          lines.setValue(QStringLiteral("SCRQ"), p.SCRQ);
          lines.setValue(QStringLiteral("BZQZ"), p.BZQZ);
        }
        for (const char* f : {"YJ", "ZK", "DJ", "CB", "DZ", "JF"})
          lines.setValue(QString::fromLatin1(f), col(i, f));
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
  if (splitGoods.isEmpty() || !headerEditable()) return;
  if (!lines.isEmpty() && lines.asString(QStringLiteral("SPBM")) != splitGoods && lineHasGoods())
    lines.append();
  if (!FillSP(pieceGoods, 1)) return;
  if (lines.asString(QStringLiteral("PH")) != pieceBatch) setBatchText(pieceBatch);
  emit focusRequested(SalesControl::QuantityColumn);
}

// ---- Checks and save ----

bool SalesDocument::CheckZB() {
  if (!isOpen()) return false;
  header.setValue(QStringLiteral("RQ"), m_docDate.isValid() ? m_docDate : ServerNow());
  header.post();
  auto missing = [this](const QString& item, const QString& control) {
    ShowWarning(QStringLiteral("还没有填写[%1]呢！").arg(item), kTitle, m_owner);
    emit focusRequested(control);
    return false;
  };
  if (header.asString(QStringLiteral("DWBM")).isEmpty())
    return missing(QStringLiteral("客户"), SalesControl::Customer);
  if (header.asString(QStringLiteral("CKBM")).isEmpty())
    return missing(QStringLiteral("仓库"), SalesControl::Warehouse);
  if (header.asString(QStringLiteral("JBRBM")).isEmpty())
    return missing(QStringLiteral("经办人"), SalesControl::Handler);
  if (header.asString(QStringLiteral("JSFSBM")).isEmpty())
    return missing(QStringLiteral("结算方式"), SalesControl::Payment);
  if (isReturn() && CompareMoney(header.asDouble(QStringLiteral("WJS")), 0) < 0) {
    ShowWarning(QStringLiteral("[本次现付]不能大于[应付]！"), kTitle, m_owner);
    emit focusRequested(SalesControl::PaidBack);
    return false;
  }
  return true;
}

bool SalesDocument::CheckMX() {
  if (!lines.isOpen()) return false;
  return m_store->checkLines(
      header, lines, m_docId, [](const QString& cb) { return cb != QLatin1String("N"); }, m_owner);
}

bool SalesDocument::Save(bool silent) {
  if (!isOpen()) return false;
  if (!CheckZB() || !CheckMX()) return false;
  if (!m_store->saveReported(header, lines, &payments, m_isNew, silent, m_owner, &m_lastError))
    return false;
  m_isNew = false;
  return true;
}

// ---- Audit ----

bool SalesDocument::checkCard() {
  if (m_card.isEmpty()) return true;
  const QueryResult r =
      m_db.query(QStringLiteral("select YXQZ,STATE,MM from HY_CARD where CARD=?"), {m_card});
  if (r.rows.isEmpty()) return true;
  const std::optional<QDateTime> untilValue = DateTimeFromValue(r.rows[0][0]);
  const QDateTime until = untilValue ? *untilValue : QDateTime();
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

bool SalesDocument::askBelowCost() {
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
      lines.setCurrentRow(i);
      if (!Confirm(m_questions, QStringLiteral("当前行商品的售价低于成本均价，您确信要销售吗？"),
                   QStringLiteral("提示")))
        return false;
    }
  }
  return true;
}

std::vector<PostingLine> SalesDocument::storedPostingLines(Database& db) const {
  return ReadStoredLines(db, docType() + QStringLiteral("_MX"), m_docId, QStringLiteral("XSCB"),
                         isReturn() ? +1 : -1);
}

bool SalesDocument::WriteKC(bool auditing) {
  const QString verb = auditing ? QStringLiteral("审核通过") : QStringLiteral("取消审核");
  if (auditing) {
    if (!Save(true)) return false;
    if (!checkCard()) return false;
    if (!askBelowCost()) return false;
  }
  const QString id = m_docId;
  const QString wh = header.asString(QStringLiteral("CKBM"));
  const QString headerTable = docType() + QStringLiteral("_ZB");
  const bool sale = !isReturn();
  const bool lowPriceAllowed = m_canLowPrice;

  PostingFrame f;
  f.verb = verb;
  f.sign = auditing ? 1 : -1;
  f.warehouse = wh;
  DocumentStore* store = m_store.get();
  // The stored lines are what is posted: they are read after the guarded state change,
  // in the posting's own transaction.
  f.guard = [store, id, auditing](Database& db) {
    if (auditing)
      store->markAudited(db, id, Pub_CZYMC);
    else
      store->markUnaudited(db, id, Pub_CZYMC);
  };
  f.linesAfterGuard = [this](Database& db) { return storedPostingLines(db); };
  if (auditing && sale) {
    f.beforeLine = [lowPriceAllowed](Database&, const PostingLine& l,
                                     const std::optional<StockRow>& row) {
      if (!lowPriceAllowed && row && row->CBJJ > l.price)
        throw DbError(DbErrorKind::Other, QStringLiteral("当前行商品的售价低于成本均价！"));
    };
  }
  f.steps = [=](Database& db) {
    const QueryResult h = db.query(
        QStringLiteral("select WJS,YJS,BCJF,DWBM from %1 where ID=?").arg(headerTable), {id});
    if (h.rows.isEmpty()) return;
    // The stored header's amounts and customer are what the audit posts and un-audit takes back.
    const double wjs = h.rows[0][0].toDouble();
    const double yjs = h.rows[0][1].toDouble();
    const double bcjf = h.rows[0][2].toDouble();
    const QString customer = h.rows[0][3].toString();
    AddToField(db, customer, sale ? QStringLiteral("YINSYE") : QStringLiteral("YINFYE"), auditing,
               wjs);
    AccruePoints(db, customer, yjs, bcjf, sale ? auditing : !auditing);
  };
  const PostingResult r = RunPosting(m_db, f, true, m_owner);
  // Header, lines and partner show what is stored now, whatever the outcome, so a retry
  // starts from the stored balances.
  reloadStored();
  if (!r.ok && r.failedRow >= 0 && r.failedRow < lines.recordCount())
    lines.setCurrentRow(r.failedRow);
  m_lastError = r.error;
  emit stateChanged();
  if (r.ok && auditing) emit audited();
  return r.ok;
}

void SalesDocument::reloadStored() {
  const int pos = lines.isOpen() ? lines.currentRow() : -1;
  FlagGuard recalcGuard(m_recalc, false);
  openDocument(m_docId);
  lines.open(QStringLiteral("select * from %1_MX where ID=? order by XH").arg(docType()),
             {m_docId});
  payments.open(QStringLiteral("select * from %1_JS where ID=? order by XH").arg(docType()),
                {m_docId});
  recalcGuard.restore();
  reloadPartner();
  GetJE();
  if (pos >= 0 && pos < lines.recordCount()) lines.setCurrentRow(pos);
  emit totalsChanged();
}

bool SalesDocument::audit() {
  if (!isOpen() || isAudited()) return false;
  if (CheckDocRight(docType(), QStringLiteral("OK"))) return false;
  return WriteKC(true);
}

bool SalesDocument::unaudit() {
  if (!isOpen() || !isAudited()) return false;
  if (CheckDocRight(docType(), QStringLiteral("Not OK"))) return false;
  if (m_store->storedSettled(m_docId)) {
    ShowWarning(DocumentStore::SettledText(), kTitle, m_owner);
    return false;
  }
  return WriteKC(false);
}

bool SalesDocument::deleteDocument() {
  if (!isOpen()) return false;
  if (CheckDocRight(docType(), QStringLiteral("Delete"))) return false;
  return m_store->removeReported(m_docId, isAudited(), m_questions, m_owner, QStringLiteral("提示"),
                                 [this] { close(); });
}

QString SalesDocument::printCardNumber() const {
  if (!m_card.isEmpty()) return m_card;
  if (!isOpen()) return QString();
  return m_db
      .scalar(QStringLiteral("select CARD from HY_CARD where KHBM=? order by CARD"),
              {header.asString(QStringLiteral("DWBM"))})
      .toString();
}

}  // namespace jxc
