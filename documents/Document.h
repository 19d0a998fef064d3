#pragma once
// The one document engine: every document kind (sales out and return, the stock
// documents, receipts and payments, the counter's sale and return) is a Document with a
// kind description. The engine owns the datasets of one document and its whole
// lifecycle: loading a number or starting a new document, closing, prior/next, pending
// changes, the partner, warehouse, handler and payment method of the header, the money
// boxes of the kind's money rule, the goods lines (entry by code, barcode, picker,
// reference document and import, line arithmetic, totals), the checks, save, audit,
// un-audit and delete.
//
// Only the engine installs dataset hooks. A kind departs from the engine by overriding
// its named steps: the typed text of a field (lineText/headerText) and a field's change
// (lineChanged/headerChanged) for the fields it names (lineRuleFields/headerRuleFields),
// the line arithmetic (recalculate), the totals (SumMX), the checks, the posting's lines
// and steps and what follows a posting.
//
// Save goes through the guarded DocumentStore; audit and un-audit through the posting
// frame of StockPosting: the guarded state change first, then the stored lines from the
// last to the first (each line's own step, then its stock row moved relatively), then the
// partner's balance moved relatively, then the kind's own steps, all in one transaction.
// The engine asks no questions itself: DocumentQuestions (answered by the window) does.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "core/db/DataSet.h"
#include "core/db/Database.h"
#include "documents/DocumentQuestions.h"
#include "documents/DocumentStore.h"
#include "documents/StockPosting.h"

class QWidget;

namespace jxc {

// How the money boxes of a partner document follow its total.
enum class MoneyRule {
  None,                  // no money boxes (documents without a partner)
  PaidNow,               // YJS = ZJE - TJE, paid now XJS, open WJS = YJS - XJS
  TenderedWithChange,    // the sale: tendered SK, change ZL, paid now XJS
  ReceivedWithWriteOff,  // receipts and payments: received ZJE, write-off TJE, lines settled
};

// What a document kind is, for the engine.
struct DocumentKind {
  QString kind;     // "RKD": tables RKD_ZB, RKD_MX, RKD_JS; rights and hot keys
  QString caption;  // "采购入库单"
  // The kind document numbers are drawn and recorded under ("": the kind).
  QString numbers;
  QString numberKind() const { return numbers.isEmpty() ? kind : numbers; }

  // ---- Partner ----
  bool partner = true;                            // DWBM, payment method, settlement line, balances
  QString partnerCaption;                         // "供货商": "还没有填写[供货商]呢！"
  QString partnerPicker = QStringLiteral("GHS");  // the kind of the partner picker
  QString partnerNotFoundText = QStringLiteral("无符合条件的供货商！");
  QString balanceField;           // BM_WLDW column the audit raises by WJS ("YINFYE")
  bool balancesNeedCost = false;  // the balances are shown only with the right SEE_CB

  // ---- Stock and money ----
  int stockSign = 1;                          // audit: +1 stock in, -1 stock out, 0 none
  QString costColumn = QStringLiteral("JE");  // the stored line column the stock posting moves
  MoneyRule money = MoneyRule::PaidNow;
  QString paidCaption;    // "本次现付" or "本次现收"
  bool dateTime = false;  // RQ keeps the time of day (else midnight)

  // ---- Header and lines ----
  bool handler = true;         // JBRBM on the header: "还没有填写[经办人]呢！"
  bool warehouse = true;       // CKBM on the header: "还没有填写[仓库]呢！"
  bool keepDateOnNew = false;  // a new document keeps the date picker's date
  bool listPrice = true;       // the lines carry YJ and ZK
  bool goodsLines = true;      // the lines are goods lines (SPBM, SL, PH, ...)
  // The line arithmetic: the list-price rule (YJ, ZK, DJ, JE) or quantity times price.
  bool quantityTimesPrice = false;
  QString emptyLinesText = QStringLiteral("还没有填写商品明细呢！");

  // ---- Window ----
  bool print = true;                            // the document prints
  QString printAmount = QStringLiteral("YJS");  // the header field printed as the amount ("": 0)
  QString importKey;                            // "RKD"; empty: no import
  QString referenceTable;                       // "RKD_ZB"; empty: no reference copy
  QString referenceTitle;                       // "采购入库单"
  QString extraHidden() const {                 // the hidden columns beside the cost columns
    return listPrice ? QStringLiteral("[YJ][ZK][DJ][JE]") : QStringLiteral("[DJ][JE]");
  }

  // ---- Partner look-up, balance and settlement ----
  // The columns of BM_WLDW typed partner text is looked up in: the first by the code as
  // typed, the others by "like %text%".
  QStringList partnerLookup{QStringLiteral("BM"), QStringLiteral("JP"), QStringLiteral("DH"),
                            QStringLiteral("SJ")};
  bool partnerActiveOnly = true;  // the look-up and the picker's code: QY_FLAG='T' only
  bool defaultPartner = true;     // a new document takes the default supplier silently
  // The document is settled later by receipts or payments (YJS, EJS, WJS): it un-audits
  // only while nothing settled it.
  bool settleable = true;
  int balanceSign = 1;  // the audit raises (+1) or lowers (-1) balanceField
  // The header field the payment line's JSJE carries.
  QString paymentAmount = QStringLiteral("XJS");
  // ---- Sales kinds ----
  // A number not yet stored reads no lines or payment lines either, so a document another
  // window stored under it between the two reads cannot lend the new one its lines.
  bool newReadsNoLines = false;
  // The save asks for the partner and the payment method (the counter's sales: not).
  bool partnerRequired = true;
  // The item the save names when the handler is missing.
  QString handlerCaption = QStringLiteral("经办人");
  // A date-time document takes the server's clock at every save (the counter's sales).
  bool clockAtSave = false;
};

// Controls a rule asks the window to focus (their object names; the grid's by field).
namespace DocumentControl {
inline const QString Partner = QStringLiteral("DBEdit_DW");
inline const QString Warehouse = QStringLiteral("DBLookupComboboxEh_CK");
inline const QString Handler = QStringLiteral("DBLookupComboboxEh_JBR");
inline const QString Payment = QStringLiteral("DBLookupComboboxEh_JSFS");
inline const QString GoodsColumn = QStringLiteral("SPBM");
inline const QString BatchColumn = QStringLiteral("PH");
inline const QString QuantityColumn = QStringLiteral("SL");
}  // namespace DocumentControl

class Document : public QObject {
  Q_OBJECT

 public:
  Document(DocumentKind kind, Database& db, QObject* parent = nullptr);
  ~Document() override;

  const DocumentKind& spec() const { return m_spec; }
  // The money rule in force (none without a partner).
  MoneyRule money() const { return m_spec.partner ? m_spec.money : MoneyRule::None; }
  QString docType() const { return m_spec.kind; }
  QString caption() const { return m_spec.caption; }
  QString table(const char* suffix) const { return m_spec.kind + QString::fromLatin1(suffix); }
  Database& database() const { return m_db; }
  void setOwner(QWidget* owner) { m_owner = owner; }
  QWidget* owner() const { return m_owner; }
  // Who answers the questions of the document (delete, adding goods not found, and the
  // kinds' own); without one they are answered No.
  virtual void setQuestions(DocumentQuestions* questions) { m_questions = questions; }
  DocumentQuestions* questions() const { return m_questions; }

  DataSet header;      // SQL_ZB
  DataSet lines;       // SQL_MX
  DataSet payments;    // SQL_JS
  DataSet partner;     // SQL_BM_WLDW
  DataSet warehouses;  // SQL_BM_CK
  DataSet employees;   // SQL_BM_YG
  DataSet payMethods;  // SQL_BM_JSFS
  DataSet goods;       // SQL_SP

  // Window creation: rights remembered, the lists opened (once).
  void initialize();

  // ---- Document ----
  // The number box's exit: loads the stored document or starts a new one. False when the
  // number is empty or refused (the window then empties the box).
  virtual bool load(const QString& id);
  // The number box's change: the document is dropped.
  void close();
  // 新增: a new number loaded; "" when none.
  QString newDocument();
  // Hot keys 701/702: the number stepped to, loaded ("" when none).
  QString priorNext(const QString& direction);
  bool isOpen() const { return header.isOpen() && !header.isEmpty(); }
  bool isNew() const { return m_isNew; }
  bool isAudited() const;
  bool editable() const { return isOpen() && !isAudited(); }
  QString docId() const { return m_docId; }
  QDate docDate() const { return m_docDate.date(); }
  QDateTime docDateTime() const { return m_docDate; }
  void setDocDate(const QDate& d) { m_docDate = QDateTime(d, QTime(0, 0)); }
  void setDocDateTime(const QDateTime& d) { m_docDate = d; }
  // Header or lines changed and not written, on an open unaudited document.
  bool hasPendingChanges() const;
  bool recalculating() const { return m_recalc; }

  // ---- Header ----
  // A partner code typed into the partner box (code, pinyin, telephone or mobile).
  virtual void setPartnerText(const QString& text);
  // The silent form: the partner of Code, or the kind's fallback when none matches.
  void takePartner(const QString& code);
  // The partner picker (btTS, hot key 401).
  void choosePartner();
  QString payableText() const { return m_yinfyeText; }
  QString receivableText() const { return m_yinsyeText; }
  void ShowYE();
  void setWarehouse(const QString& code);
  void setHandler(const QString& code);
  void setPaymentMethod(const QString& code);
  bool setWriteOffText(const QString& text);
  bool setPaidText(const QString& text);
  bool writeOffEditable() const { return m_writeOffEditable; }
  bool showCost() const { return m_showCost; }
  void setMemo(const QString& text);

  // ---- Lines ----
  // Mode 1 exact code from a picker, 2 typed into the code column, 3 from the code box.
  bool AddSP(const QString& text, int mode);
  // Enter in the goods code box: "+n" quantity, "n.n" price, else a goods look-up.
  virtual void codebarEnter(const QString& text);
  // The goods picker of the code column (hot key 402).
  virtual void chooseGoods();
  // Typed quantity and batch of the current line; false when refused.
  virtual bool setQuantityText(const QString& text);
  virtual bool setBatchText(const QString& text);
  // The batch picker (hot key 403); only documents that pick batches.
  virtual void chooseBatch() {}
  // The totals of the lines into ZSL and ZJE (a kind may total only some lines).
  virtual void SumMX();
  // Whether a line counts in the totals and the grid's footer: every line, unless the
  // kind selects its lines (the stocktaking totals its selected ones).
  virtual bool countsInTotals(const DataRow& line) const {
    Q_UNUSED(line);
    return true;
  }
  virtual void deleteCurrentLine();
  // The reference copy of the chosen source document; false when nothing was copied.
  bool copyReference(const QString& sourceId);
  // After the import dialog appended lines (CountBefore lines before it).
  void completeImport(int countBefore);
  // The recalculation flag around fills the window does itself (the import dialog).
  void setRecalc(bool on) { m_recalc = on; }

  // ---- Save, audit, delete ----
  virtual bool CheckZB();
  virtual bool CheckMX();
  bool SaveDJ(bool silent);
  bool Save(bool silent) { return SaveDJ(silent); }
  bool audit();    // btOKClick
  bool unaudit();  // btNotOKClick
  bool AuditDJ(int mode);
  bool deleteDocument();  // true when deleted (the window empties the number box)
  QString lastError() const { return m_lastError; }

 signals:
  void focusRequested(const QString& control);
  void backToGoodsColumn();  // Shift+Tab back into the code cell after a failed look-up
  void stateChanged();
  void balancesChanged();
  void totalsChanged();
  void audited();  // after a committed audit

 protected:
  // ---- Named steps: field rules (the engine's hooks call them) ----
  // The fields of the lines (the header) whose typed text or change the kind rules beside
  // the engine's own (SPBM, SL, PH, SCRQ, BZQZ and the amounts SL, YJ, ZK, DJ, JE of the
  // lines; TJE, XJS and ZJE of a partner document's header).
  virtual QStringList lineRuleFields() const { return {}; }
  virtual QStringList headerRuleFields() const { return {}; }
  // Typed text of a field: true stores Text (as the step left it), false keeps the field
  // (the step stored a value itself or refused the text after its message). The engine's
  // own: the goods code look-up, quantity and batch, dates only with a shelf life, and
  // for any other decimal field the check against its decimals.
  virtual bool lineText(const QString& field, QString& text);
  virtual bool headerText(const QString& field, QString& text);
  // A field's value changed (not while the recalculation flag is off for the amounts).
  virtual void lineChanged(const QString& field);
  virtual void headerChanged(const QString& field);
  // The line arithmetic after Field (SL, YJ, ZK, DJ or JE) changed (the engine: the
  // two-decimal line rule), with the flag on; the totals follow.
  virtual void recalculate(const QString& field);
  // A new line: numbered and given the document's number.
  virtual void newLine();
  // Whether a line may be inserted or deleted now (the engine: always).
  virtual bool canInsertLine() { return true; }
  virtual bool canDeleteLine() { return true; }
  // The kind's field settings (tags, read-only), once, before the hooks are installed.
  virtual void configureFields() {}

  // ---- Named steps: the lifecycle ----
  // A new document's own defaults (after the engine's).
  virtual void newDocumentDefaults() {}
  // After a stored document was opened.
  virtual void afterLoad() {}
  // The number box's own reset.
  virtual void onClosed() {}
  // The silent partner form matched nothing: true when Partner now holds the row to take.
  virtual bool partnerFallback() { return false; }
  // After a partner was taken.
  virtual void afterPartnerTaken() {}
  // The goods query of AddSP; false to stop (a message was shown).
  virtual bool openGoodsQuery(const QString& text, int mode);
  // No goods matched: the engine offers to add goods.
  virtual void noGoodsFound(int mode);
  // The goods found into the current line (recalculation flag off on entry).
  virtual void fillLineFromGoods();
  // The price rule after the goods were filled (flag off on entry; on afterwards).
  virtual void priceRule();
  // One line of the reference document into the current line (flag off).
  virtual void copyLine(const QueryResult& src, int row) {
    Q_UNUSED(src);
    Q_UNUSED(row);
  }
  // The kind's own completion of an imported line (current line; flag off).
  virtual void completeImportedLine(const QueryResult& goodsRow) { Q_UNUSED(goodsRow); }
  // Lines that need a quantity (the engine: all but 'N').
  virtual bool needsQuantity(const QString& method) const { return method != QLatin1String("N"); }
  // The mark of a line the save stops at for its quantity ("" when the quantity is fine).
  virtual QString quantityMark(const QString& method, double quantity) const;
  // The line checks of a save (the engine: CheckMX for both forms).
  virtual bool checkLinesForSave(bool silent) {
    Q_UNUSED(silent);
    return CheckMX();
  }
  // A new document starts with one empty line.
  virtual bool appendsFirstLine() const { return true; }
  // After the header's warehouse changed to another code.
  virtual void onWarehouseChanged() {}

  // ---- Named steps: the posting ----
  // The checks of an audit after its save (questions go to questions()); false stops it.
  virtual bool auditChecks() { return true; }
  // The posting's step per line before its stock step (audit Mode 1 or un-audit 0).
  virtual std::function<void(Database&, const PostingLine&, const std::optional<StockRow>&)>
  lineStep(int mode) {
    Q_UNUSED(mode);
    return {};
  }
  virtual bool lineStepOnMethodN() const { return false; }
  // Extra columns read with the stored lines for the posting (after the engine's).
  virtual QString postingExtraColumns() const { return QString(); }
  // The audit also posts lines of costing method 'N'.
  virtual bool postsMethodN() const { return false; }
  // What the posting moves, read after the guard in its transaction (the engine: the
  // stored lines; a kind may add what its header moves).
  virtual std::vector<PostingLine> postingLines(Database& db) { return storedPostingLines(db); }
  // The kind's own steps inside the posting's transaction, after the partner's balance.
  virtual void postingSteps(Database& db, bool auditing) {
    Q_UNUSED(db);
    Q_UNUSED(auditing);
  }
  // After a posting, committed or not (the stored document is shown again).
  virtual void afterPosting(bool auditing, bool ok) {
    Q_UNUSED(auditing);
    Q_UNUSED(ok);
  }

  // ---- Named steps: partner, balance and the sales kinds (defaults: the engine's) ----
  // Inside the posting, after the guard: the amount the partner's balance moves by (the
  // engine: the stored header's WJS).
  virtual double balanceAmount(Database& db);
  // Once, at the end of initialize(): the kind's own rights, lists and settings.
  virtual void initializeKind() {}
  // The partner code a new document starts with (the engine: the default supplier).
  virtual QString defaultPartner() const;
  // A typed partner text matched nothing; the header's partner was emptied.
  virtual void partnerNotFound() {}
  // The kind's own payment-method rule for a method chosen on an editable document: true
  // when it took Code itself (the engine's rule is then skipped).
  virtual bool paymentRule(const QString& code) {
    Q_UNUSED(code);
    return false;
  }
  // The goods picker of the code column: the chosen codes; false when cancelled.
  virtual bool pickGoods(QStringList& codes);
  // The price column the goods list of a look-up shows ("": the list's own).
  virtual QString goodsPriceColumn() const { return QString(); }
  // The goods were chosen: true when the kind put them into a line of its own (no line is
  // filled then; the totals follow).
  virtual bool takeChosenGoods(int mode) {
    Q_UNUSED(mode);
    return false;
  }
  // The verb, the negative-stock test and the messages of the posting.
  virtual QString postingVerb(bool auditing) const;
  virtual bool postingNegativeTest(bool auditing) const {
    Q_UNUSED(auditing);
    return true;
  }
  virtual bool postingShowsMessages() const { return true; }
  // The posting alone, without the audit's save and checks (AuditDJ runs them first).
  bool post(bool auditing);
  // The last posting was rolled back silently by one of its steps.
  bool postingCancelled() const { return m_postingCancelled; }
  // A new document not yet stored takes the number Id (its own was stored meanwhile by
  // another window): header, lines and payments.
  void renumber(const QString& id);
  bool m_postingCancelled = false;

  // ---- For the kinds ----
  // The lines of a kind that takes goods out of the warehouse's stock: the picker of the
  // goods with stock in the header's warehouse (multiple choice), and a typed quantity of
  // batch goods split over the warehouse's batches, oldest first, each portion at its
  // batch's cost (other goods: the quantity as typed).
  void chooseGoodsFromStock();
  bool splitQuantityOverBatches(const QString& text);
  bool requireWarehouse();
  bool requireGoods();
  bool lineHasGoods() const;
  void editOrAppendForMode(int mode);
  void appendLineAfterGoods();
  void setHeader(const QString& field, const QVariant& v);
  void setLine(const char* field, const QVariant& v);
  // The price and amount of the current line with the line rule running (flag on).
  void setPriceWithRule(double price);
  QString warehouseName(const QString& code) const;
  void reloadStored();
  std::vector<PostingLine> storedPostingLines(Database& db);
  QWidget* m_owner = nullptr;
  DocumentQuestions* m_questions = nullptr;
  Database& m_db;
  bool m_recalc = true;
  bool m_isNew = false;
  QString m_lastError;
  // The stored values of postingExtraColumns() per posted line (by PostingLine::row).
  std::vector<QVariantList> m_postingExtra;
  DocumentStore& store() const { return *m_store; }

 private:
  void wireDatasets();
  void wireFields(DataSet& ds, const QStringList& fields, bool lineFields);
  void openLists();
  void openDocument(const QString& id);
  void onTotalChanged();
  void onPaidChanged();
  void partnerTaken();

  DocumentKind m_spec;
  std::unique_ptr<DocumentStore> m_store;
  QString m_docId;
  QDateTime m_docDate;
  bool m_initialized = false;
  bool m_wired = false;
  bool m_writeOffEditable = true;
  bool m_showCost = true;
  QString m_yinfyeText, m_yinsyeText;
};

// The goods row of Code as a one-row result ("select * from BM_SP where BM=?").
QueryResult GoodsRow(Database& db, const QString& code);

}  // namespace jxc
