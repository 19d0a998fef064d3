#include "stock/Settlement.h"

#include "core/app/Balances.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/DocNumbers.h"
#include "core/app/NumericFields.h"
#include "core/app/Pickers.h"
#include "core/app/Rights.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/DbError.h"
#include "core/text/NumberFormat.h"
#include "core/text/NumberText.h"
#include "core/text/Rounding.h"

namespace jxc {

namespace {

const QString kTitle = QStringLiteral("提示：");

// Amounts compare to the cent: 140.01 - 140 is 0.0099999... as a double.
double Cents(double v) { return RoundTo(2, v); }

}  // namespace

const QList<PartnerDocKind>& PartnerDocKinds() {
  static const QList<PartnerDocKind> kinds{
      {QStringLiteral("XSD"), QStringLiteral("销售出库单"), QStringLiteral("YINSYE"),
       QStringLiteral("SKD")},
      {QStringLiteral("THD"), QStringLiteral("采购退货单"), QStringLiteral("YINSYE"),
       QStringLiteral("SKD")},
      {QStringLiteral("RKD"), QStringLiteral("采购入库单"), QStringLiteral("YINFYE"),
       QStringLiteral("FKD")},
      {QStringLiteral("XTD"), QStringLiteral("销售退货单"), QStringLiteral("YINFYE"),
       QStringLiteral("FKD")},
  };
  return kinds;
}

const PartnerDocKind* FindPartnerDocKind(const QString& kind) {
  for (const PartnerDocKind& k : PartnerDocKinds())
    if (k.kind.compare(kind.trimmed(), Qt::CaseInsensitive) == 0) return &k;
  return nullptr;
}

SettlementSpec SettlementSpec::Receipt() {
  SettlementSpec s;
  s.kind = QStringLiteral("SKD");
  s.caption = QStringLiteral("收款单");
  s.partnerKind = QStringLiteral("KH");
  s.settles = {QStringLiteral("XSD"), QStringLiteral("THD")};
  s.balanceField = QStringLiteral("YINSYE");
  s.openingKinds = {QStringLiteral("应收账款"), QStringLiteral("预付账款")};
  s.amountCaption = QStringLiteral("实收金额");
  s.totalCaption = QStringLiteral("收款合计");
  s.lineCaption = QStringLiteral("本次收款");
  s.summaryPrefix = QStringLiteral("收款：");
  s.missingAmountIsWarning = false;
  return s;
}

SettlementSpec SettlementSpec::Payment() {
  SettlementSpec s;
  s.kind = QStringLiteral("FKD");
  s.caption = QStringLiteral("付款单");
  s.partnerKind = QStringLiteral("GHS");
  s.settles = {QStringLiteral("RKD"), QStringLiteral("XTD")};
  s.balanceField = QStringLiteral("YINFYE");
  s.openingKinds = {QStringLiteral("应付账款"), QStringLiteral("预收账款")};
  s.amountCaption = QStringLiteral("实付金额");
  s.totalCaption = QStringLiteral("付款合计");
  s.lineCaption = QStringLiteral("本次付款");
  s.summaryPrefix = QStringLiteral("付款：");
  s.missingAmountIsWarning = true;
  return s;
}

bool IsSettleableKind(const SettlementSpec& spec, const QString& djlx) {
  const QString k = djlx.trimmed();
  if (k.contains(QLatin1String("QCWLD"), Qt::CaseInsensitive)) return true;
  for (const QString& s : spec.settles)
    if (s.compare(k, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// ---- The posting ----

namespace {

struct StoredLine {
  QString djlx;
  QString djid;
  double xjs = 0;
};

DbError Refusal(const QString& text) { return DbError(DbErrorKind::Other, text); }

// Moves one settled document by Amount (audit: EJS up, WJS down; un-audit the reverse).
void MoveDocument(Database& db, const SettlementSpec& spec, const StoredLine& l, bool auditing,
                  const QString& partnerCode, const QString& verb) {
  const double x = l.xjs;
  if (l.djlx.contains(QLatin1String("QCWLD"), Qt::CaseInsensitive)) {
    // The newest opening-balance line of the partner with one of the kinds settled.
    const QueryResult r = db.query(
        QStringLiteral("select ID,WJS from QCWLD_MX where DJID=? and DWBM=? and (KXLX=? or "
                       "KXLX=?) order by ID desc"),
        {l.djid, partnerCode, spec.openingKinds.value(0), spec.openingKinds.value(1)});
    if (r.rows.isEmpty())
      throw Refusal(QStringLiteral("期初往来单[%1]已不存在，不能%2！").arg(l.djid, verb));
    const QVariant rowId = r.rows[0][0];
    const double wjs = r.rows[0][1].toDouble();
    if (auditing && Cents(wjs - x) < 0 && x > 0)
      throw Refusal(QStringLiteral("期初往来单[%1]的未结算金额(%2)小于本次结算金额(%3)，不能%4！")
                        .arg(l.djid, ShortestDecimalText(wjs), ShortestDecimalText(x), verb));
    const double s = auditing ? x : -x;
    db.exec(QStringLiteral("update QCWLD_MX set EJS=EJS+?, WJS=WJS-? where ID=?"), {s, s, rowId});
    return;
  }
  const PartnerDocKind* kind = FindPartnerDocKind(l.djlx);
  // The table name comes from stored data: only the kinds this document settles, and only
  // as the catalogue knows them.
  if (!kind || !IsSettleableKind(spec, l.djlx))
    throw Refusal(QStringLiteral("结算明细中的单据类型[%1]不是%2能结算的单据，不能%3！")
                      .arg(l.djlx, spec.caption, verb));
  const QString table = CheckedTableName(kind->kind + QStringLiteral("_ZB"));
  int n = 0;
  if (auditing) {
    // Never beyond what is still open now: a positive amount needs WJS >= amount, a
    // negative one (a document that was overpaid at entry) WJS <= amount.
    const QString limit = x >= 0 ? QStringLiteral("WJS>=?") : QStringLiteral("WJS<=?");
    const double bound = x >= 0 ? x - 0.005 : x + 0.005;
    n = db.exec(QStringLiteral("update %1 set EJS=EJS+?, WJS=WJS-? where ID=? and SH='T' and %2")
                    .arg(table, limit),
                {x, x, l.djid, bound});
  } else {
    n = db.exec(
        QStringLiteral("update %1 set EJS=EJS-?, WJS=WJS+? where ID=? and SH='T'").arg(table),
        {x, x, l.djid});
  }
  if (n == 1) return;
  const QueryResult r =
      db.query(QStringLiteral("select SH,WJS from %1 where ID=?").arg(table), {l.djid});
  const QString doc = kind->name + QStringLiteral("[") + l.djid + QStringLiteral("]");
  if (r.rows.isEmpty()) throw Refusal(doc + QStringLiteral("已被删除，不能%1！").arg(verb));
  if (r.rows[0][0].toString() != QLatin1String("T"))
    throw Refusal(doc + QStringLiteral("已取消审核，不能%1！").arg(verb));
  throw Refusal(
      doc + QStringLiteral("的未结算金额(%1)小于本次结算金额(%2)，不能%3！")
                .arg(ShortestDecimalText(r.rows[0][1].toDouble()), ShortestDecimalText(x), verb));
}

}  // namespace

SettlementPostResult PostSettlement(Database& db, const SettlementSpec& spec, const QString& id,
                                    int mode, const QString& operatorName, bool showMessages,
                                    QWidget* owner) {
  const bool auditing = mode == 1;
  const QString verb = auditing ? QStringLiteral("审核通过") : QStringLiteral("取消审核");
  const DocumentStore store(db, DocumentTables::ForKind(spec.kind, true, false));
  const QString headerTable = store.tables().header;
  const QString linesTable = store.tables().lines;
  SettlementPostResult out;
  QString current;
  PostingFrame f;
  f.verb = verb;
  f.sign = auditing ? 1 : -1;
  // First the state change, guarded by the stored state: a second window posts nothing.
  f.guard = [&](Database& d) {
    if (auditing)
      store.markAudited(d, id, operatorName);
    else
      store.markUnaudited(d, id, operatorName);
  };
  f.steps = [&](Database& d) {
    const QString partnerCode =
        d.scalar(QStringLiteral("select DWBM from %1 where ID=?").arg(headerTable), {id})
            .toString();
    const QueryResult r = d.query(
        QStringLiteral("select DJLX,DJID,XJS from %1 where ID=? order by XH").arg(linesTable),
        {id});
    long double total = 0;
    for (auto it = r.rows.crbegin(); it != r.rows.crend(); ++it) {
      StoredLine l{(*it)[0].toString().trimmed(), (*it)[1].toString().trimmed(),
                   (*it)[2].toDouble()};
      if (Cents(l.xjs) == 0) continue;
      current = l.djid;
      MoveDocument(d, spec, l, auditing, partnerCode, verb);
      total += l.xjs;
    }
    current.clear();
    // The balance moves by what was posted, on its stored value.
    out.posted = RoundTo(4, double(total));
    if (!partnerCode.isEmpty())
      AddToField(d, partnerCode, spec.balanceField, !auditing, out.posted);
  };
  const PostingResult r = RunPosting(db, f, showMessages, owner);
  out.ok = r.ok;
  out.error = r.error;
  if (!r.ok) {
    out.failedDocument = current;
    out.posted = 0;
  }
  return out;
}

// ---- The document ----

SettlementDocument::SettlementDocument(SettlementSpec spec, Database& db, QObject* parent)
    : QObject(parent),
      header(&db),
      lines(&db),
      payments(&db),
      partner(&db),
      employees(&db),
      payMethods(&db),
      m_spec(std::move(spec)),
      m_db(db) {
  m_store =
      std::make_unique<DocumentStore>(m_db, DocumentTables::ForKind(m_spec.kind, true, false));
  lines.setOnNewRecord([this](DataSet& ds) {
    ds.setValue(QStringLiteral("XH"), ds.recordCount());
    if (!m_docId.isEmpty()) ds.setValue(QStringLiteral("ID"), m_docId);
  });
  // Lines come only from the listing of the open documents.
  lines.setBeforeInsert([this](DataSet&) { return m_listing && !isAudited(); });
  lines.setBeforeDelete([this](DataSet&) { return !m_recalc || editable(); });
}

SettlementDocument::~SettlementDocument() = default;

void SettlementDocument::initialize() {
  if (m_initialized) return;
  m_initialized = true;
  m_writeOffEditable = !CheckOtherRight(nullptr, QStringLiteral("JETJ"));
  m_docDate = Pub_Today;
  employees.open(QStringLiteral("select BM,MC from BM_YG where QY_FLAG='T' order by BM"));
  OpenEmployees(employees);
  payMethods.open(
      QStringLiteral("select * from BM_JSFS where QY_FLAG='T' and LX in (0,1,9) order by BM"));
}

void SettlementDocument::wireDatasets() {
  if (m_wired) return;
  m_wired = true;
  HookNumericSetText(lines, DecimalTextHandler());
  lines.setOnChange(QStringLiteral("XJS"), [this](DataSet&, const QString&) {
    if (m_recalc) lineRule();
  });
  HookNumericSetText(header, DecimalTextHandler());
}

bool SettlementDocument::isAudited() const {
  return isOpen() && header.asString(QStringLiteral("SH")) == QLatin1String("T");
}

bool SettlementDocument::hasPendingChanges() const {
  if (!isOpen() || isAudited()) return false;
  return HasPendingChanges(header) || HasPendingChanges(lines);
}

void SettlementDocument::setHeader(const QString& field, const QVariant& v) {
  if (header.fieldIndex(field) < 0) return;
  const QVariant old = header.value(field);
  if (old == v && old.isNull() == v.isNull()) return;
  header.setValue(field, v);
}

void SettlementDocument::close() {
  header.close();
  lines.close();
  payments.close();
  partner.close();
  m_docId.clear();
  m_isNew = false;
  m_linesTotal = 0;
  m_yinsyeText.clear();
  m_yinfyeText.clear();
  emit balancesChanged();
  emit totalsChanged();
  emit stateChanged();
}

void SettlementDocument::openDocument(const QString& id) {
  header.open(QStringLiteral("select * from %1 where ID=:ID").arg(table("_ZB")),
              QVariantMap{{QStringLiteral("ID"), id}});
}

void SettlementDocument::openLines(const QString& id) {
  lines.open(QStringLiteral("select * from %1 where ID=:ID order by XH").arg(table("_MX")),
             QVariantMap{{QStringLiteral("ID"), id}});
  payments.open(QStringLiteral("select * from %1 where ID=:ID order by XH").arg(table("_JS")),
                QVariantMap{{QStringLiteral("ID"), id}});
  if (lines.fieldIndex(QStringLiteral("DJRQ")) >= 0)
    lines.field(QStringLiteral("DJRQ")).displayFormat = QStringLiteral("yyyy/mm/dd");
}

bool SettlementDocument::load(const QString& rawId) {
  initialize();
  close();
  const QString id = rawId.trimmed();
  if (id.isEmpty()) return false;
  if (CheckDocRight(docType(), QStringLiteral("See"))) return false;
  openDocument(id);
  if (!header.isEmpty()) {
    if (header.asString(QStringLiteral("ZDR")) != Pub_CZYMC &&
        CheckOtherRight(m_owner, QStringLiteral("SEE_ALL_DJ"))) {
      header.close();
      return false;
    }
  } else if (CheckDocRight(docType(), QStringLiteral("Add"))) {
    header.close();
    return false;
  }
  m_docId = id;
  openLines(id);
  wireDatasets();
  if (header.isEmpty()) {
    m_isNew = true;
    m_docDate = Pub_Today;
    header.append();
    header.setValue(QStringLiteral("ID"), id);
    header.setValue(QStringLiteral("ZDR"), Pub_CZYMC);
    header.setValue(QStringLiteral("SH"), QStringLiteral("F"));
    header.setValue(QStringLiteral("ZY"), QString());
    header.setValue(QStringLiteral("BZ"), QString());
    header.setValue(QStringLiteral("ZJE"), 0.0);
    header.setValue(QStringLiteral("TJE"), 0.0);
    // The default method creates the payment line at once (amount 0 until typed).
    setPaymentMethod(Pub_JSFS);
    if (header.state() != DataSetState::Browse) header.post();
  } else {
    m_isNew = false;
    m_docDate = header.asDateTime(QStringLiteral("RQ")).date();
    if (!m_docDate.isValid()) m_docDate = Pub_Today;
    partner.open(QStringLiteral("select * from BM_WLDW where BM=?"),
                 {header.asString(QStringLiteral("DWBM"))});
    GetJE();
    // The stored received amount and write-off stay as saved (ZJE + TJE = the lines' total
    // for every receipt saved here); only the total is computed.
    m_linesTotal = sumLines();
    lines.first();
  }
  emit totalsChanged();
  emit stateChanged();
  return true;
}

QString SettlementDocument::newDocument() {
  initialize();
  const QString id = NewDocNumber(docType());
  if (!id.isEmpty()) load(id);
  return id;
}

// ---- Partner ----

void SettlementDocument::setPartnerText(const QString& raw) {
  if (!editable()) return;
  const QString text = raw.trimmed();
  // Typed text reaches the statement only bound.
  partner.open(QStringLiteral("select * from BM_WLDW where BM=? or JP like ?"),
               {text, QStringLiteral("%") + text + QStringLiteral("%")});
  if (text.isEmpty() || partner.isEmpty()) {
    partner.close();
    GetDJ(QString());
    ShowWarning(QStringLiteral("无符合条件的往来单位！"), kTitle, m_owner);
    emit focusRequested(SettleControl::Partner);
    setHeader(QStringLiteral("DWBM"), QString());
    setHeader(QStringLiteral("DWMC"), QString());
    GetJE();
    return;
  }
  if (partner.recordCount() > 1) {
    if (ChoosePartnerRow(partner) == RowChoice::Cancelled)
      emit focusRequested(SettleControl::Partner);
    if (partner.isEmpty()) return;
  }
  partnerTaken();
}

void SettlementDocument::takePartner(const QString& code) {
  if (!editable()) return;
  partner.open(QStringLiteral("select * from BM_WLDW where BM=?"), {code});
  if (partner.isEmpty()) {
    partner.close();
    GetDJ(QString());
    setHeader(QStringLiteral("DWBM"), QString());
    setHeader(QStringLiteral("DWMC"), QString());
    GetJE();
    return;
  }
  partnerTaken();
}

void SettlementDocument::partnerTaken() {
  setHeader(QStringLiteral("DWBM"), partner.value(QStringLiteral("BM")));
  setHeader(QStringLiteral("DWMC"), partner.value(QStringLiteral("MC")));
  QString handler = partner.asString(QStringLiteral("LLR"));
  if (handler.isEmpty()) handler = Pub_CZYBM;
  setHandler(handler);
  GetJE();
  GetDJ(header.asString(QStringLiteral("DWBM")));
}

void SettlementDocument::choosePartner() {
  if (!editable()) return;
  QString code, name;
  if (ChoosePartner(code, name, m_spec.partnerKind)) takePartner(code);
}

void SettlementDocument::GetJE() {
  m_yinsyeText.clear();
  m_yinfyeText.clear();
  if (partner.isOpen() && !partner.isEmpty()) {
    const double ys = partner.asDouble(QStringLiteral("YINSYE"));
    const double yf = partner.asDouble(QStringLiteral("YINFYE"));
    if (RoundTo(2, ys) != 0) m_yinsyeText = FormatNumberText(QStringLiteral("0.00"), ys);
    if (RoundTo(2, yf) != 0) m_yinfyeText = FormatNumberText(QStringLiteral("0.00"), yf);
  }
  emit balancesChanged();
}

void SettlementDocument::GetDJ(const QString& partnerCode) {
  if (!lines.isOpen()) return;
  m_linesTotal = 0;
  m_recalc = false;
  {
    DataSet::DisableControls freeze(lines);
    while (!lines.isEmpty()) {
      lines.last();
      lines.deleteRecord();
    }
  }
  m_recalc = true;
  m_listing = true;
  {
    DataSet::DisableControls freeze(lines);
    for (const QString& kind : m_spec.settles) {
      const QString src = CheckedTableName(kind + QStringLiteral("_ZB"));
      const QueryResult r = m_db.query(
          QStringLiteral("select * from %1 where DWBM=? and SH='T' and WJS<>0 order by RQ,ID")
              .arg(src),
          {partnerCode});
      auto col = [&](int row, const char* f) {
        const int c = r.columnIndex(QString::fromLatin1(f));
        return c < 0 ? QVariant() : r.rows[row][c];
      };
      for (int i = 0; i < r.rows.size(); ++i) {
        lines.append();
        lines.setValue(QStringLiteral("DJLX"), kind);
        lines.setValue(QStringLiteral("DJID"), col(i, "ID"));
        lines.setValue(QStringLiteral("DJRQ"), col(i, "RQ"));
        for (const char* f : {"ZY", "YJS", "EJS", "WJS", "JBRMC", "ZDR", "SHR", "BZ"})
          if (lines.fieldIndex(QString::fromLatin1(f)) >= 0)
            lines.setValue(QString::fromLatin1(f), col(i, f));
        lines.post();
      }
    }
    lines.first();
  }
  m_listing = false;
  emit totalsChanged();
}

void SettlementDocument::refreshLines() {
  if (!editable()) return;
  GetDJ(header.asString(QStringLiteral("DWBM")));
}

// ---- Header ----

void SettlementDocument::setHandler(const QString& code) {
  if (!editable() || code.isEmpty()) return;
  setHeader(QStringLiteral("JBRBM"), code);
  QString name;
  if (employees.isOpen() && employees.locate(QStringLiteral("BM"), code))
    name = employees.asString(QStringLiteral("MC"));
  else
    name = m_db.scalar(QStringLiteral("select MC from BM_YG where BM=?"), {code}).toString();
  setHeader(QStringLiteral("JBRMC"), name);
}

void SettlementDocument::setPaymentMethod(const QString& code) {
  if (!editable() || code.isEmpty()) return;
  QVariant name;
  if (payMethods.isOpen() && payMethods.locate(QStringLiteral("BM"), code))
    name = payMethods.value(QStringLiteral("MC"));
  else
    name = m_db.scalar(QStringLiteral("select MC from BM_JSFS where BM=?"), {code});
  if (!name.isValid() || name.toString().isEmpty()) return;
  setHeader(QStringLiteral("JSFSBM"), code);
  setHeader(QStringLiteral("JSFSMC"), name);
  if (!payments.isOpen()) return;
  if (payments.isEmpty()) {
    payments.append();
  } else {
    payments.first();
    payments.edit();
  }
  payments.setValue(QStringLiteral("ID"), m_docId);
  payments.setValue(QStringLiteral("XH"), 1);
  payments.setValue(QStringLiteral("BM"), code);
  payments.setValue(QStringLiteral("MC"), name);
  payments.setValue(QStringLiteral("JSJE"), header.asDouble(QStringLiteral("ZJE")));
  payments.post();
}

void SettlementDocument::setMemo(const QString& text) {
  if (!isOpen() || header.asString(QStringLiteral("BZ")) == text) return;
  header.setValue(QStringLiteral("BZ"), text);
}

bool SettlementDocument::setReceivedText(const QString& text) {
  if (!editable()) return false;
  if (!SetDecimalText(header, QStringLiteral("ZJE"), text, m_spec.amountCaption)) return false;
  receivedRule();
  return true;
}

bool SettlementDocument::setWriteOffText(const QString& text) {
  if (!editable() || !m_writeOffEditable) return false;
  if (!SetDecimalText(header, QStringLiteral("TJE"), text, QStringLiteral("调减"))) return false;
  writeOffRule();
  return true;
}

bool SettlementDocument::setLineAmountText(const QString& text) {
  if (!editable() || !lines.isOpen() || lines.isEmpty()) return false;
  return SetDecimalText(lines, QStringLiteral("XJS"), text);
}

// ---- Amounts ----

double SettlementDocument::sumLines() const {
  if (!lines.isOpen()) return 0;
  const int f = lines.fieldIndex(QStringLiteral("XJS"));
  long double s = 0;
  for (int i = 0; i < lines.recordCount(); ++i) s += lines.valueAt(i, f).toDouble();
  return double(s);
}

void SettlementDocument::lineRule() {
  m_linesTotal = sumLines();
  if (editable()) {
    m_recalc = false;
    setHeader(QStringLiteral("TJE"), QVariant());
    header.setValue(QStringLiteral("ZJE"), Cents(m_linesTotal));
    receivedRule();
    m_recalc = true;
  }
  emit totalsChanged();
}

void SettlementDocument::receivedRule() {
  if (!editable()) return;
  const double zje = header.asDouble(QStringLiteral("ZJE"));
  if (payments.isOpen() && !payments.isEmpty()) {
    payments.first();
    payments.setValue(QStringLiteral("JSJE"), zje);
    payments.post();
  }
  if (m_linesTotal > 0) {
    const bool was = m_recalc;
    m_recalc = false;
    header.setValue(QStringLiteral("TJE"), Cents(m_linesTotal - zje));
    m_recalc = was;
  }
  if (header.state() != DataSetState::Browse) header.post();
  emit totalsChanged();
}

void SettlementDocument::writeOffRule() {
  if (!editable() || !m_recalc) return;
  header.setValue(QStringLiteral("ZJE"),
                  Cents(m_linesTotal - header.asDouble(QStringLiteral("TJE"))));
  receivedRule();
}

void SettlementDocument::autoAllocate() {
  if (!editable() || !lines.isOpen()) return;
  if (header.state() != DataSetState::Browse) header.post();
  if (lines.state() != DataSetState::Browse) lines.post();
  const double a = header.asDouble(QStringLiteral("ZJE"));
  m_recalc = false;
  {
    DataSet::DisableControls freeze(lines);
    if (Cents(a) != 0) {
      double r = a;
      for (int i = 0; i < lines.recordCount(); ++i) {
        lines.setCurrentRow(i);
        const double wjs = lines.asDouble(QStringLiteral("WJS"));
        if (Cents(wjs - r) > 0) {
          lines.setValue(QStringLiteral("XJS"), Cents(r));
          lines.post();
          break;
        }
        lines.setValue(QStringLiteral("XJS"), wjs);
        lines.post();
        r = Cents(r - wjs);
      }
    } else {
      for (int i = 0; i < lines.recordCount(); ++i) {
        lines.setCurrentRow(i);
        lines.setValue(QStringLiteral("XJS"), lines.asDouble(QStringLiteral("WJS")));
        lines.post();
      }
      header.setValue(QStringLiteral("ZJE"), Cents(sumLines()));
    }
    lines.first();
  }
  m_recalc = true;
  lineRule();
}

void SettlementDocument::deleteCurrentLine() {
  if (!editable() || !lines.isOpen() || lines.isEmpty()) return;
  lines.deleteRecord();
  if (m_recalc) lineRule();
}

// ---- Checks and save ----

bool SettlementDocument::CheckZB() {
  if (!isOpen()) return false;
  if (!isAudited())
    header.setValue(QStringLiteral("RQ"),
                    QDateTime(m_docDate.isValid() ? m_docDate : Pub_Today, QTime(0, 0)));
  if (header.state() != DataSetState::Browse) header.post();
  if (isAudited()) return true;
  auto missing = [this](const QString& item, const QString& control) {
    ShowWarning(QStringLiteral("还没有填写[%1]呢！").arg(item), kTitle, m_owner);
    emit focusRequested(control);
    return false;
  };
  if (header.asString(QStringLiteral("DWBM")).isEmpty())
    return missing(QStringLiteral("往来单位"), SettleControl::Partner);
  if (header.asString(QStringLiteral("JBRBM")).isEmpty())
    return missing(QStringLiteral("经办人"), SettleControl::Handler);
  if (header.asString(QStringLiteral("JSFSBM")).isEmpty())
    return missing(QStringLiteral("结算方式"), SettleControl::Payment);
  const double zje = header.asDouble(QStringLiteral("ZJE"));
  if (Cents(zje) == 0 && Cents(header.asDouble(QStringLiteral("TJE"))) == 0) {
    const QString text = QStringLiteral("还没有填写[%1]或[调减]呢！").arg(m_spec.amountCaption);
    if (m_spec.missingAmountIsWarning)
      ShowWarning(text, kTitle, m_owner);
    else
      ShowBox(m_owner, text, kTitle, MsgIcon::Information);
    emit focusRequested(SettleControl::Amount);
    return false;
  }
  m_linesTotal = sumLines();
  if (Cents(zje - m_linesTotal) > 0.01) {
    ShowWarning(QStringLiteral("[%1]不能大于[%2]！").arg(m_spec.amountCaption, m_spec.totalCaption),
                kTitle, m_owner);
    emit focusRequested(SettleControl::Amount);
    return false;
  }
  return true;
}

bool SettlementDocument::CheckMX() {
  if (!lines.isOpen()) return false;
  if (isAudited()) return true;
  if (lines.state() != DataSetState::Browse) lines.post();
  for (int i = 0; i < lines.recordCount(); ++i) {
    lines.setCurrentRow(i);
    if (!lines.isNull(QStringLiteral("XJS")) &&
        Cents(lines.asDouble(QStringLiteral("WJS")) - lines.asDouble(QStringLiteral("XJS"))) < 0) {
      ShowWarning(QStringLiteral("当前行的[%1]大于[未结算金额]！").arg(m_spec.lineCaption), kTitle,
                  m_owner);
      emit focusRequested(SettleControl::LineColumn);
      return false;
    }
    const bool wasRecalc = m_recalc;
    m_recalc = false;
    if (lines.isNull(QStringLiteral("XH")) || lines.asInteger(QStringLiteral("XH")) != i + 1)
      lines.setValue(QStringLiteral("XH"), i + 1);
    if (lines.asString(QStringLiteral("ID")) != m_docId)
      lines.setValue(QStringLiteral("ID"), m_docId);
    if (lines.state() != DataSetState::Browse) lines.post();
    m_recalc = wasRecalc;
  }
  if (!lines.isEmpty()) lines.first();
  return true;
}

bool SettlementDocument::Save(bool silent) {
  if (!isOpen()) return false;
  if (!CheckZB() || !CheckMX()) return false;
  if (!isAudited()) {
    SetDocSummary(docType(), header,
                  m_spec.summaryPrefix + header.asString(QStringLiteral("DWMC")));
    if (header.state() != DataSetState::Browse) header.post();
  }
  if (silent && !isAudited()) {
    // What is printed, exported or posted holds only the lines that settle something.
    m_recalc = false;
    {
      DataSet::DisableControls freeze(lines);
      int i = 0;
      while (i < lines.recordCount()) {
        lines.setCurrentRow(i);
        if (Cents(lines.asDouble(QStringLiteral("XJS"))) == 0) {
          lines.deleteRecord();
          continue;
        }
        if (lines.asInteger(QStringLiteral("XH")) != i + 1) {
          lines.setValue(QStringLiteral("XH"), i + 1);
          lines.post();
        }
        ++i;
      }
      if (!lines.isEmpty()) lines.first();
    }
    m_recalc = true;
  }
  const SaveResult r = m_store->save(header, lines, &payments, m_isNew, m_owner);
  if (r.outcome == SaveOutcome::Refused) return false;
  if (!r.ok()) {
    m_lastError = r.error;
    ShowBox(m_owner, QStringLiteral("保存失败！原因：") + r.error, kTitle, MsgIcon::Warning);
    return false;
  }
  m_isNew = false;
  if (!silent) ShowBox(m_owner, QStringLiteral("保存成功！"), kTitle);
  emit stateChanged();
  return true;
}

// ---- Posting ----

void SettlementDocument::reloadStored() {
  const int pos = lines.isOpen() ? lines.currentRow() : -1;
  m_recalc = false;
  openDocument(m_docId);
  openLines(m_docId);
  partner.open(QStringLiteral("select * from BM_WLDW where BM=?"),
               {header.asString(QStringLiteral("DWBM"))});
  m_recalc = true;
  m_linesTotal = sumLines();
  GetJE();
  if (pos >= 0 && pos < lines.recordCount()) lines.setCurrentRow(pos);
  emit totalsChanged();
}

bool SettlementDocument::Pass(int mode) {
  const bool auditing = mode == 1;
  if (auditing && !Save(true)) return false;
  const SettlementPostResult r =
      PostSettlement(m_db, m_spec, m_docId, mode, Pub_CZYMC, true, m_owner);
  m_lastError = r.error;
  reloadStored();
  if (!r.ok && !r.failedDocument.isEmpty()) lines.locate(QStringLiteral("DJID"), r.failedDocument);
  if (r.ok && !auditing) {
    // The released amounts are open again: the lines are listed afresh, without amounts.
    GetDJ(header.asString(QStringLiteral("DWBM")));
  }
  emit stateChanged();
  return r.ok;
}

bool SettlementDocument::audit() {
  if (!editable()) return false;
  if (CheckDocRight(docType(), QStringLiteral("OK"))) return false;
  return Pass(1);
}

bool SettlementDocument::unaudit() {
  if (!isAudited()) return false;
  if (CheckDocRight(docType(), QStringLiteral("Not OK"))) return false;
  return Pass(0);
}

bool SettlementDocument::deleteDocument() {
  if (!isOpen()) return false;
  if (CheckDocRight(docType(), QStringLiteral("Delete"))) return false;
  if (isAudited()) {
    ShowWarning(DocumentStore::AuditedText(), kTitle, m_owner);
    return false;
  }
  if (!AskYesNo(QStringLiteral("您确信要删除该单吗?"), kTitle, m_owner)) return false;
  QString error;
  if (!m_store->remove(m_docId, &error)) {
    if (error == DocumentStore::AuditedText())
      ShowWarning(error, kTitle, m_owner);
    else
      ShowBox(m_owner, QStringLiteral("删除失败！原因：") + error, kTitle, MsgIcon::Warning);
    return false;
  }
  close();
  ShowBox(m_owner, QStringLiteral("删除成功！"), kTitle);
  return true;
}

}  // namespace jxc
