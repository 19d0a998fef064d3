#pragma once
// The widget-free side of every stock document window (purchase receipt and return, and
// the later stock documents): the datasets of one document, loading a number or starting
// a new document, the partner, warehouse, handler and payment method of the header, the
// money boxes, the goods lines (entry by code, barcode, picker, reference document and
// import, line arithmetic, totals), the checks, save, audit, un-audit and delete.
//
// A document kind derives from StockDocument and overrides the hooks it departs in (its
// partner fallback, goods query, price rule, audit step per line, ...). The window base
// StockDocForm shows the datasets and passes the user's input on.
//
// Save goes through the guarded DocumentStore; audit and un-audit through the posting
// frame of StockPosting: the guarded state change first, then the stored lines from the
// last to the first (each line's own step, then its stock row moved relatively), then the
// partner's balance moved relatively, all in one transaction.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "core/db/DataSet.h"
#include "core/db/Database.h"
#include "documents/DocumentQuestions.h"
#include "documents/DocumentStore.h"
#include "documents/StockPosting.h"

class QWidget;

namespace jxc {

// What a document kind is, for the frame.
struct StockDocSpec {
  QString kind;                   // "RKD": tables RKD_ZB, RKD_MX, RKD_JS; rights and hot keys
  QString caption;                // "采购入库单"
  bool partner = true;            // DWBM, payment method, settlement line, balances
  QString partnerCaption;         // "供货商": "还没有填写[供货商]呢！"
  QString balanceField;           // BM_WLDW column the audit raises by WJS ("YINFYE")
  QString paidCaption;            // "本次现付" or "本次现收"
  int stockSign = 1;              // audit: +1 stock in, -1 stock out
  bool listPrice = true;          // the lines carry YJ and ZK
  QString importKey;              // "RKD"; empty: no import
  QString referenceTable;         // "RKD_ZB"; empty: no reference copy
  QString referenceTitle;         // "采购入库单"
  bool balancesNeedCost = false;  // the balances are shown only with the right SEE_CB
  bool handler = true;            // JBRBM on the header: "还没有填写[经办人]呢！"
  bool keepDateOnNew = false;     // a new document keeps the date picker's date
  bool print = true;              // the document prints
  QString printAmount = QStringLiteral("YJS");  // the header field printed as the amount ("": 0)
  QString extraHidden() const {                 // the hidden columns beside the cost columns
    return listPrice ? QStringLiteral("[YJ][ZK][DJ][JE]") : QStringLiteral("[DJ][JE]");
  }
  // The kind document numbers are drawn and recorded under ("": the kind).
  QString numbers;
  QString numberKind() const { return numbers.isEmpty() ? kind : numbers; }
  // The line check's text when no line is left.
  QString emptyLinesText = QStringLiteral("还没有填写商品明细呢！");
};

// Controls a rule asks the window to focus (their object names; the grid's by field).
namespace StockControl {
inline const QString Partner = QStringLiteral("DBEdit_DW");
inline const QString Warehouse = QStringLiteral("DBLookupComboboxEh_CK");
inline const QString Handler = QStringLiteral("DBLookupComboboxEh_JBR");
inline const QString Payment = QStringLiteral("DBLookupComboboxEh_JSFS");
inline const QString GoodsColumn = QStringLiteral("SPBM");
inline const QString BatchColumn = QStringLiteral("PH");
}  // namespace StockControl

class StockDocument : public QObject {
  Q_OBJECT

 public:
  StockDocument(StockDocSpec spec, Database& db, QObject* parent = nullptr);
  ~StockDocument() override;

  const StockDocSpec& spec() const { return m_spec; }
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
  bool load(const QString& id);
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
  QDate docDate() const { return m_docDate; }
  void setDocDate(const QDate& d) { m_docDate = d; }
  // Header or lines changed and not written, on an open unaudited document.
  bool hasPendingChanges() const;
  bool recalculating() const { return m_recalc; }

  // ---- Header ----
  // A partner code typed into the partner box (code, pinyin, telephone or mobile).
  void setPartnerText(const QString& text);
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
  void codebarEnter(const QString& text);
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
  void deleteCurrentLine();
  // The reference copy of the chosen source document; false when nothing was copied.
  bool copyReference(const QString& sourceId);
  // After the import dialog appended lines (CountBefore lines before it).
  void completeImport(int countBefore);
  // The recalculation flag around fills the window does itself (the import dialog).
  void setRecalc(bool on) { m_recalc = on; }

  // ---- Save, audit, delete ----
  virtual bool CheckZB();
  bool CheckMX();
  bool SaveDJ(bool silent);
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

 protected:
  // ---- Hooks of the document kinds ----
  // The kind's own dataset hooks, set once after the frame's.
  virtual void wireLines() {}
  // A new document's own defaults (after the frame's).
  virtual void newDocumentDefaults() {}
  // The number box's own reset.
  virtual void onClosed() {}
  // The silent partner form matched nothing: true when Partner now holds the row to take.
  virtual bool partnerFallback() { return false; }
  // After a partner was taken.
  virtual void afterPartnerTaken() {}
  // The goods query of AddSP; false to stop (a message was shown).
  virtual bool openGoodsQuery(const QString& text, int mode);
  // No goods matched: the frame offers to add goods.
  virtual void noGoodsFound(int mode);
  // The goods found into the current line (recalculation flag off on entry).
  virtual void fillLineFromGoods();
  // The price rule after the goods were filled (flag off on entry; on afterwards).
  virtual void priceRule();
  // One line of the reference document into the current line (flag off).
  virtual void copyLine(const QueryResult& src, int row) = 0;
  // The kind's own completion of an imported line (current line; flag off).
  virtual void completeImportedLine(const QueryResult& goodsRow) { Q_UNUSED(goodsRow); }
  // Lines that need a quantity (the frame: all but 'N').
  virtual bool needsQuantity(const QString& method) const { return method != QLatin1String("N"); }
  // The mark of a line the save stops at for its quantity ("" when the quantity is fine).
  virtual QString quantityMark(const QString& method, double quantity) const {
    return needsQuantity(method) && quantity == 0 ? QStringLiteral("数量") : QString();
  }
  // The posting's step per line before its stock step (audit Mode 1 or un-audit 0).
  virtual std::function<void(Database&, const PostingLine&, const std::optional<StockRow>&)>
  lineStep(int mode) {
    Q_UNUSED(mode);
    return {};
  }
  virtual bool lineStepOnMethodN() const { return false; }
  // Extra columns read with the stored lines for the posting (after the frame's).
  virtual QString postingExtraColumns() const { return QString(); }
  // The line checks of a save (the frame: CheckMX for both forms).
  virtual bool checkLinesForSave(bool silent) {
    Q_UNUSED(silent);
    return CheckMX();
  }
  // A new document starts with one empty line.
  virtual bool appendsFirstLine() const { return true; }
  // After the header's warehouse changed to another code.
  virtual void onWarehouseChanged() {}
  // The audit also posts lines of costing method 'N'.
  virtual bool postsMethodN() const { return false; }
  // What the posting moves, read after the guard in its transaction (the frame: the
  // stored lines; a kind may add what its header moves).
  virtual std::vector<PostingLine> postingLines(Database& db) { return storedPostingLines(db); }

  // ---- For the kinds ----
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
  QWidget* m_owner = nullptr;
  DocumentQuestions* m_questions = nullptr;
  Database& m_db;
  bool m_recalc = true;
  // The stored values of postingExtraColumns() per posted line (by PostingLine::row).
  std::vector<QVariantList> m_postingExtra;

 private:
  void wireDatasets();
  void openLists();
  void openDocument(const QString& id);
  void reloadStored();
  void onTotalChanged();
  void onPaidChanged();
  void partnerTaken();
  std::vector<PostingLine> storedPostingLines(Database& db);

  StockDocSpec m_spec;
  std::unique_ptr<DocumentStore> m_store;
  QString m_docId;
  QDate m_docDate;
  bool m_isNew = false;
  bool m_initialized = false;
  bool m_wired = false;
  bool m_writeOffEditable = true;
  bool m_showCost = true;
  QString m_yinfyeText, m_yinsyeText;
  QString m_lastError;
};

// The goods row of Code as a one-row result ("select * from BM_SP where BM=?").
QueryResult GoodsRow(Database& db, const QString& code);

}  // namespace jxc
