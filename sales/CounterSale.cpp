#include "sales/CounterSale.h"

#include <optional>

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
#include "core/db/Transaction.h"
#include "core/settings/IniFile.h"
#include "core/text/NumberText.h"
#include "core/text/Rounding.h"
#include "sales/CounterDevices.h"
#include "sales/DocumentStore.h"
#include "sales/StockPosting.h"

namespace jxc {

namespace {

const QString kTitle = QStringLiteral("提示：");
const QString kPos = QStringLiteral("POS");
const QString kXsdPos = QStringLiteral("XSD_POS");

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

CounterSettings CounterSettings::Read(const IniFile* ini) {
  CounterSettings s;
  if (!ini) return s;
  s.autoNumber = ini->ReadBool(kPos, QStringLiteral("DH"), true);
  s.openDrawer = ini->ReadBool(kPos, QStringLiteral("QX"), false);
  s.printReceipt = ini->ReadBool(kPos, QStringLiteral("DY"), false);
  s.accumulate = ini->ReadBool(kPos, QStringLiteral("LJ"), false);
  s.salespersonEachTime = ini->ReadBool(kPos, QStringLiteral("BX"), false);
  s.sound = ini->ReadBool(kXsdPos, QStringLiteral("Sound"), true);
  s.searchFast = ini->ReadBool(kXsdPos, QStringLiteral("SearchFast"), false);
  return s;
}

void CounterSettings::writeBack(IniFile* ini) const {
  if (!ini) return;
  ini->WriteBool(kXsdPos, QStringLiteral("Sound"), sound);
  ini->WriteBool(kXsdPos, QStringLiteral("SearchFast"), searchFast);
}

bool CheckWeighedLayout(const WeighedLayout& layout, QString* bad) {
  for (const QString* s : {&layout.code, &layout.qty, &layout.price, &layout.total}) {
    if (!validSlice(*s)) {
      if (bad) *bad = *s;
      return false;
    }
  }
  return true;
}

CounterSale::CounterSale(Database& db, QObject* parent)
    : QObject(parent),
      m_db(db),
      m_doc(SalesKind::Sale, db),
      m_store(std::make_unique<DocumentStore>(db, DocumentTables::ForKind(QStringLiteral("XSD")))) {
  // The payment split writes received, change and settled itself.
  m_doc.header.setOnChange(QStringLiteral("SK"), [](DataSet&, const QString&) {});
  connect(&m_doc, &SalesDocument::focusRequested, this, &CounterSale::focusRequested);
  connect(&m_doc, &SalesDocument::backToGoodsColumn, this, &CounterSale::backToGoodsColumn);
  connect(&m_doc, &SalesDocument::totalsChanged, this, &CounterSale::totalsChanged);
  connect(&m_doc, &SalesDocument::stateChanged, this, &CounterSale::stateChanged);
  // The amount due follows the total and the write-off, and the display shows it.
  m_doc.header.setOnChange(QStringLiteral("ZJE"),
                           [this](DataSet&, const QString&) { onAmountDue(); });
  m_doc.header.setOnChange(QStringLiteral("TJE"),
                           [this](DataSet&, const QString&) { onAmountDue(); });
  // Lines are neither inserted into nor deleted from a committed sale; without the right
  // a line with goods stays.
  m_doc.lines.setBeforeInsert([this](DataSet&) { return !isCommitted(); });
  m_doc.lines.setBeforeDelete([this](DataSet& l) {
    if (isCommitted()) return false;
    return !(m_deleteRefused && !l.asString(QStringLiteral("SPBM")).isEmpty());
  });
}

CounterSale::~CounterSale() = default;

void CounterSale::setOwner(QWidget* owner) {
  m_owner = owner;
  m_doc.setOwner(owner);
}

void CounterSale::initialize() {
  if (m_initialized) return;
  m_initialized = true;
  m_seeStock = !CheckOtherRight(nullptr, QStringLiteral("POS_SEE_KCSL"));
  m_belowCostRefused = CheckOtherRight(nullptr, QStringLiteral("CanLowPrice"));
  m_deleteRefused = CheckOtherRight(nullptr, QStringLiteral("POS_DeleteSP"));
  m_arrearsRefused = CheckOtherRight(nullptr, QStringLiteral("POS_AllowArrears"));
  m_salespersonEditable = !CheckOtherRight(nullptr, QStringLiteral("POS_ChangeYYY"));
  settings = CounterSettings::Read(Pub_DefaultIni);
  m_doc.initialize();
  m_layout = WeighedLayout::Read(m_db);
  m_indexed = EnsureGoodsSearchIndex(m_db);
}

void CounterSale::finish() { settings.writeBack(Pub_DefaultIni); }

void CounterSale::wire() {
  // The code column's typed text goes through the counter's lookup.
  m_doc.lines.setOnSetText(QStringLiteral("SPBM"), [this](DataSet&, const QString&, QString& t) {
    if (!t.trimmed().isEmpty()) FillSP(t.trimmed(), LookupMode::TypedCode);
    return false;
  });
}

bool CounterSale::load(const QString& id) {
  initialize();
  const bool ok = m_doc.load(id);
  if (!ok) return false;
  wire();
  if (m_doc.isNew()) {
    // The salesperson is the operator unless each sale names its own.
    const QString who = settings.salespersonEachTime ? QString() : Pub_CZYBM;
    m_doc.setHandler(who);
    // A new sale has no payment lines until the payment split gives them.
    DataSet& p = m_doc.payments;
    p.first();
    while (p.isOpen() && !p.isEmpty()) p.deleteRecord();
    onAmountDue();
  }
  emit stateChanged();
  return true;
}

QString CounterSale::newSale() {
  initialize();
  QString id;
  // Another till of the same employee may store the number between taking and opening it:
  // then the next one is taken rather than that till's sale opened as this one.
  for (int tries = 0; tries < 3; ++tries) {
    id = NewDocNumber(QStringLiteral("XSD"));
    if (id.isEmpty() || (load(id) && m_doc.isNew())) break;
  }
  return id;
}

void CounterSale::onAmountDue() {
  if (!isEditable()) return;
  DataSet& h = m_doc.header;
  const double due =
      RoundTo(2, h.asDouble(QStringLiteral("ZJE")) - h.asDouble(QStringLiteral("TJE")));
  auto put = [&h](const char* f, double v) {
    const QString n = QString::fromLatin1(f);
    if (h.isNull(n) || h.asDouble(n) != v) h.setValue(n, v);
  };
  put("YJS", due);
  put("XJS", 0);
  put("EJS", 0);
  put("WJS", due);
  if (m_display) m_display->show(2, due);
}

// ---- Code entry ----

CounterSale::Entry CounterSale::enterCode(const QString& raw) {
  if (!isOpen()) return Entry::NoSale;
  const QString t = raw.trimmed();
  if (t.isEmpty())
    return settings.salespersonEachTime ? Entry::FocusSalesperson : Entry::FocusCommit;
  if (isCommitted()) return Entry::Done;
  if (HasPrefix(m_layout.prefix, t)) {
    enterWeighed(t);
    return Entry::Done;
  }
  if (IsQtyInput(t)) {
    if (m_doc.lines.isOpen() && !m_doc.lines.isEmpty()) m_doc.setQuantityText(t.mid(1));
    return Entry::Done;
  }
  if (priceEditable() && IsPriceInput(t)) {
    if (m_doc.lineHasGoods()) SetDecimalText(m_doc.lines, QStringLiteral("DJ"), t);
    return Entry::Done;
  }
  FillSP(t, LookupMode::Barcode);
  return Entry::Done;
}

WeighedError CounterSale::enterWeighed(const QString& text) {
  if (!isEditable()) return WeighedError::NotWeighed;
  QString bad;
  if (!CheckWeighedLayout(m_layout, &bad)) {
    ShowWarning(
        QStringLiteral("电子秤条码格式[") + bad + QStringLiteral("]不正确，无法识别该条码！"),
        kTitle, m_owner);
    return WeighedError::BadLayout;
  }
  WeighedBarcode wb;
  if (!ParseWeighedBarcode(m_layout, text, &wb)) return WeighedError::NotWeighed;
  if (!m_doc.requireWarehouse()) return WeighedError::None;
  const QString wh = m_doc.header.asString(QStringLiteral("CKBM"));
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
  const QString priceColumn = m_doc.priceColumn();
  double price = wb.price;
  double qty = wb.quantity;
  if (price == 0) price = goods.asDouble(priceColumn);
  if (qty > 0 && wb.total > 0 && price == 0)
    price = RoundValue(Pub_DJ_XSW, QStringLiteral("单价"), wb.total / qty);
  if (price > 0 && wb.total > 0 && qty == 0)
    qty = RoundValue(Pub_SL_XSW, QStringLiteral("数量"), wb.total / price);
  DataSet& l = m_doc.lines;
  m_doc.newLineIfHolding();
  m_doc.fillLineFromGoods(false);
  l.edit();
  m_doc.setRecalculation(false);
  l.setValue(QStringLiteral("SL"), qty);
  l.setValue(QStringLiteral("YJ"), QVariant());
  m_doc.setRecalculation(true);
  l.setValue(QStringLiteral("YJ"), price);
  l.post();
  m_doc.Calculate();
  goods.close();
  return WeighedError::None;
}

bool CounterSale::lookup(const QString& code, LookupMode mode) {
  const CounterGoodsQuery q =
      BuildCounterGoodsQuery(m_db.dialect(), m_doc.header.asString(QStringLiteral("CKBM")), code,
                             mode, settings.searchFast, Pub_ALLOW_FKC, m_indexed);
  m_doc.goods.open(q.sql, q.params);
  if (!m_seeStock && m_doc.goods.fieldIndex(QStringLiteral("SL")) >= 0)
    m_doc.goods.field(QStringLiteral("SL")).visible = false;
  return !m_doc.goods.isEmpty();
}

bool CounterSale::FillSP(const QString& code, LookupMode mode, double quantity) {
  Q_UNUSED(quantity);  // every caller asks for one
  if (!isEditable()) return false;
  if (!m_doc.requireWarehouse()) return false;
  DataSet& goods = m_doc.goods;
  DataSet& l = m_doc.lines;
  auto nothing = [&] {
    if (mode == LookupMode::TypedCode) emit backToGoodsColumn();
    goods.close();
    return false;
  };
  if (!lookup(code, mode)) {
    ShowWarning(QStringLiteral("无符合条件的商品！"), kTitle, m_owner);
    return nothing();
  }
  if (ChooseGoodsRow(goods, m_doc.priceColumn()) == RowChoice::Cancelled) return nothing();
  const QString bm = goods.asString(QStringLiteral("BM"));
  if (mode == LookupMode::Barcode) {
    if (settings.accumulate) {
      for (int i = 0; i < l.recordCount(); ++i) {
        if (l.rowAt(i).asString(QStringLiteral("SPBM")) != bm) continue;
        l.setCurrentRow(i);
        l.edit();
        l.setValue(QStringLiteral("SL"), l.asDouble(QStringLiteral("SL")) + 1);
        l.post();
        goods.close();
        return true;
      }
      if (!l.isEmpty()) l.last();
    }
    m_doc.newLineIfHolding();
  } else if (l.isEmpty()) {
    l.append();
  } else {
    l.edit();
  }
  m_doc.fillLineFromGoods(true);
  goods.close();
  return true;
}

void CounterSale::chooseGoods() {
  if (!isEditable()) return;
  if (!m_doc.requireWarehouse()) return;
  QStringList codes{m_doc.header.asString(QStringLiteral("CKBM")), m_doc.priceColumn(),
                    QStringLiteral("XSD")};
  if (!ChooseStockGoods(codes)) return;
  for (int i = 0; i < codes.size(); ++i) {
    if (i > 0) m_doc.lines.append();
    FillSP(codes[i], LookupMode::ExactCode);
  }
}

void CounterSale::setCustomer(const QString& code) {
  if (!isEditable() || code.isEmpty()) return;
  // The customer sets prices and discounts; the salesperson is the cashier's choice.
  const QVariant who = m_doc.header.value(QStringLiteral("JBRBM"));
  m_doc.setCustomer(code, false);
  m_doc.setHandler(who.toString());
  emit totalsChanged();
}

void CounterSale::setMemberCard(const QString& memberCode, const QString& cardNo) {
  if (!isEditable() || memberCode.isEmpty()) return;
  const QVariant who = m_doc.header.value(QStringLiteral("JBRBM"));
  m_doc.setMemberCard(memberCode, cardNo);
  m_doc.setHandler(who.toString());
  emit totalsChanged();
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
  if (!isEditable() || !(weight > 0)) return;
  DataSet& l = m_doc.lines;
  if (!l.isOpen() || l.isEmpty()) return;
  if (l.asDouble(QStringLiteral("SL")) == weight && !l.isNull(QStringLiteral("SL"))) return;
  l.edit();
  l.setValue(QStringLiteral("SL"), weight);
  l.post();
}

bool CounterSale::deleteCurrentLine() {
  if (!isEditable() || !m_doc.lines.isOpen() || m_doc.lines.isEmpty()) return false;
  const int before = m_doc.lines.recordCount();
  m_doc.deleteCurrentLine();
  return m_doc.lines.recordCount() < before;
}

// ---- Payment, commit, hang ----

bool CounterSale::CheckZB() {
  if (!isOpen()) return false;
  DataSet& h = m_doc.header;
  h.setValue(QStringLiteral("RQ"), ServerNow());
  h.post();
  auto missing = [this](const QString& item, const QString& control) {
    ShowWarning(QStringLiteral("还没有填写[%1]呢！").arg(item), kTitle, m_owner);
    emit focusRequested(control);
    return false;
  };
  if (h.asString(QStringLiteral("CKBM")).isEmpty())
    return missing(QStringLiteral("仓库"), SalesControl::Warehouse);
  if (h.asString(QStringLiteral("JBRBM")).isEmpty())
    return missing(QStringLiteral("营业员"), CounterControl::Salesperson);
  return true;
}

bool CounterSale::CheckMX() { return m_doc.CheckMX(); }

bool CounterSale::Save(bool skipChecks) {
  if (!isOpen()) return false;
  if (!skipChecks && (!CheckZB() || !CheckMX())) return false;
  if (m_doc.header.state() != DataSetState::Browse) m_doc.header.post();
  SaveResult r;
  try {
    // A new sale numbered automatically whose number another till of the same employee
    // stored meanwhile takes the next free number, under the write lock of the save so no
    // till can take that one either.
    std::optional<Transaction> tx;
    if (m_doc.isNew() && settings.autoNumber && &m_db == &DM().MainConnection) {
      tx.emplace(m_db);
      takeFreeNumber();
    }
    r = m_store->save(m_doc.header, m_doc.lines, &m_doc.payments, m_doc.isNew(), m_owner);
    if (tx && r.ok()) tx->commit();
  } catch (const DbError& e) {
    r.outcome = SaveOutcome::Failed;
    r.error = e.text();
  }
  if (r.outcome == SaveOutcome::Refused) return false;
  if (!r.ok()) {
    ShowWarning(QStringLiteral("保存失败！原因：") + r.error, kTitle, m_owner);
    return false;
  }
  m_doc.markSaved();
  return true;
}

void CounterSale::takeFreeNumber() {
  QString id = m_doc.docId();
  // NewDocNumber steps past today's stored numbers, so one new number is normally free.
  for (int tries = 0; tries < 3; ++tries) {
    if (!m_db.scalar(QStringLiteral("select ID from XSD_ZB where ID=?"), {id}).isValid()) break;
    const QString next = NewDocNumber(QStringLiteral("XSD"));
    if (next.isEmpty()) return;  // the day's numbers are used up: the save refuses
    id = next;
  }
  if (id != m_doc.docId()) {
    m_doc.renumber(id);
    emit stateChanged();
  }
}

bool CounterSale::askBelowCost() {
  if (m_belowCostRefused || !Pub_TS_Auto) return true;
  const QString wh = m_doc.header.asString(QStringLiteral("CKBM"));
  const DataSet& l = m_doc.lines;
  for (int i = l.recordCount() - 1; i >= 0; --i) {
    const DataRow r = l.rowAt(i);
    if (r.asString(QStringLiteral("CB")) == QLatin1String("N")) continue;
    const auto row = ReadStockRow(m_db, wh, r.asString(QStringLiteral("SPBM")),
                                  r.asString(QStringLiteral("PH")));
    if (row && row->CBJJ > r.asDouble(QStringLiteral("DJ"))) {
      m_doc.lines.setCurrentRow(i);
      if (!AskYesNo(QStringLiteral("当前行商品的售价低于成本均价，您确信要落单吗？"),
                    QStringLiteral("提示"), m_owner))
        return false;
    }
  }
  return true;
}

bool CounterSale::commit() {
  if (!isEditable()) return false;
  // 1. Right, checks, payment, save.
  if (CheckDocRight(QStringLiteral("XSD_POS"), QStringLiteral("OK"))) return false;
  if (!CheckZB() || !CheckMX()) return false;
  if (settle && !settle()) return false;
  if (!Save(true)) return false;
  // 2. Arrears.
  if (RoundTo(2, m_doc.header.asDouble(QStringLiteral("WJS"))) > 0) {
    if (m_arrearsRefused) {
      ShowWarning(QStringLiteral("有欠款，不能销售！"), kTitle, m_owner);
      return false;
    }
    if (!AskYesNo(QStringLiteral("有欠款，您确信要落单吗？"), QStringLiteral("提示"), m_owner))
      return false;
  }
  // 3. The member card entered for this sale.
  if (!m_doc.checkMemberCard()) return false;
  // 4. The below-cost question is asked before the posting holds the database.
  if (!askBelowCost()) return false;
  const QString id = m_doc.docId();
  const bool refused = m_belowCostRefused;
  DocumentStore* store = m_store.get();
  PostingFrame f;
  f.verb = QStringLiteral("落单");
  f.sign = 1;
  f.warehouse = m_doc.header.asString(QStringLiteral("CKBM"));
  f.guard = [store, id](Database& db) { store->markAudited(db, id, Pub_CZYMC); };
  f.linesAfterGuard = [id](Database& db) {
    return ReadStoredLines(db, QStringLiteral("XSD_MX"), id, QStringLiteral("XSCB"), -1);
  };
  f.beforeLine = [refused](Database&, const PostingLine& l, const std::optional<StockRow>& row) {
    if (refused && row && row->CBJJ > l.price)
      throw DbError(DbErrorKind::Other, QStringLiteral("当前行商品的售价低于成本均价！"));
  };
  f.steps = [id](Database& db) {
    const QueryResult h =
        db.query(QStringLiteral("select WJS,YJS,BCJF,DWBM from XSD_ZB where ID=?"), {id});
    if (h.rows.isEmpty()) return;
    const QString customer = h.rows[0][3].toString();
    AddToField(db, customer, QStringLiteral("YINSYE"), true, h.rows[0][0].toDouble());
    AccruePoints(db, customer, h.rows[0][1].toDouble(), h.rows[0][2].toDouble(), true);
  };
  const PostingResult r = RunPosting(m_db, f, false, m_owner);
  if (!r.ok) {
    // The sale stays as saved in step 1: unaudited, to be committed later or hung.
    if (!r.cancelled) ShowWarning(QStringLiteral("落单失败！原因：") + r.error, kTitle, m_owner);
    if (r.failedRow >= 0 && r.failedRow < m_doc.lines.recordCount())
      m_doc.lines.setCurrentRow(r.failedRow);
    emit stateChanged();
    return false;
  }
  m_doc.load(id);
  wire();
  const DataSet& h = m_doc.header;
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

QString CounterSale::goodsText() const {
  const DataSet& l = m_doc.lines;
  if (!l.isOpen() || l.isEmpty() || l.asString(QStringLiteral("SPBM")).isEmpty()) return QString();
  const double price = l.asDouble(QStringLiteral("DJ"));
  QString text = l.asString(QStringLiteral("SPMC")) + QLatin1Char(' ') + Pub_MoneySign;
  if (price != 0) text += QString::number(price, 'f', Pub_DJ_XSW);
  return text;
}

}  // namespace jxc
