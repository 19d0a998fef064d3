#pragma once
// The widget-free side of the sales-out document (XSD) and the sales return (XTD): the
// document's datasets, loading and creating, the customer and its prices, the amounts due
// and paid, the goods lines (goods by code, barcode, picker or reference document,
// batches, quantities split over batches, line arithmetic, totals and points), the
// checks, save, audit, un-audit and delete. The windows TFormXS_XSD and TFormXS_THD sit on
// top of it and only show what it holds.
//
// Audit posts in one transaction: the guarded state change first, then the stored lines
// from the last to the first (stock out for a sale, in for a return, each by its stored
// cost XSCB), then the partner's balance and the member's points, all relative. Un-audit
// posts the stored lines back and is refused by the stored row once another document
// settled part of it.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>

#include "core/db/DataSet.h"
#include "documents/DocumentQuestions.h"
#include "documents/DocumentStore.h"
#include "documents/StockPosting.h"

class QWidget;

namespace jxc {

class Database;

enum class SalesKind { Sale, Return };

// Controls a rule asks the window to focus (their object names).
namespace SalesControl {
inline const QString Customer = QStringLiteral("DBEdit_DW");
inline const QString Warehouse = QStringLiteral("DBLookupComboboxEh_CK");
inline const QString Handler = QStringLiteral("DBLookupComboboxEh_JBR");
inline const QString Payment = QStringLiteral("DBLookupComboboxEh_JSFS");
inline const QString Tendered = QStringLiteral("DBEdit_SK");
inline const QString PaidBack = QStringLiteral("DBEdit_XF");
inline const QString GoodsColumn = QStringLiteral("SPBM");
inline const QString QuantityColumn = QStringLiteral("SL");
}  // namespace SalesControl

// The weighed-barcode layout of GG_DZC: a prefix and (start, length) slices.
struct WeighedLayout {
  QString prefix;
  QString code, qty, price, total;  // "start,length" or empty
  static WeighedLayout Read(Database& db);
};

// The parts of a weighed barcode; false when Text is not one (no prefix or not matching,
// or a quantity, price or amount part that is not up to 15 digits).
struct WeighedBarcode {
  QString code;
  double quantity = 0;
  double price = 0;
  double total = 0;
};
bool ParseWeighedBarcode(const WeighedLayout& layout, const QString& text, WeighedBarcode* out);

class SalesDocument : public QObject {
  Q_OBJECT

 public:
  SalesDocument(SalesKind kind, Database& db, QObject* parent = nullptr);
  ~SalesDocument() override;

  SalesKind kind() const { return m_kind; }
  bool isReturn() const { return m_kind == SalesKind::Return; }
  QString docType() const { return isReturn() ? QStringLiteral("XTD") : QStringLiteral("XSD"); }
  QString caption() const {
    return isReturn() ? QStringLiteral("销售退货单") : QStringLiteral("销售出库单");
  }
  Database& database() const { return m_db; }
  void setOwner(QWidget* owner) { m_owner = owner; }
  // Who answers the questions of the audit (member card password, sale below cost) and of
  // the delete; without one they are answered No.
  void setQuestions(DocumentQuestions* questions) { m_questions = questions; }

  // The datasets the window shows.
  DataSet header;      // SQL_ZB
  DataSet lines;       // SQL_MX
  DataSet payments;    // SQL_JS
  DataSet partner;     // SQL_BM_WLDW: the customer's row
  DataSet warehouses;  // the user's warehouses
  DataSet employees;   // handlers in use
  DataSet payMethods;  // payment methods in use
  DataSet goods;       // the goods query of the typed and scanned look-ups

  // Window creation: rights remembered, lists opened, the weighed-barcode layout read.
  void initialize();

  // ---- Document ----
  // The number box's load (Edit_IDExit); false when refused or empty (the window then
  // empties the number box).
  bool load(const QString& id);
  void close();
  // 新增: NewDocNumber and the load; the number taken ("" when none).
  QString newDocument();
  // Hot keys 701/702: the number to step to ("" when none), loaded.
  QString priorNext(const QString& direction);
  bool isOpen() const { return header.isOpen() && !header.isEmpty(); }
  bool isNew() const { return m_isNew; }
  bool isAudited() const;
  QString docId() const { return m_docId; }
  QDateTime docDate() const { return m_docDate; }
  void setDocDate(const QDateTime& d) { m_docDate = d; }
  // Changes of the header or the lines not yet written (the close question).
  bool hasPendingChanges() const;

  // ---- Header ----
  // The customer rule (typed: also JP/DH/SJ, a warning when nothing matches).
  void setCustomer(const QString& text, bool typed);
  void GetJE();
  void GetJG();
  QString priceColumn() const { return m_priceColumn; }
  double discount() const { return m_discount; }
  bool isMember() const { return m_member; }
  QString receivableText() const { return m_yinsyeText; }
  QString payableText() const { return m_yinfyeText; }
  void setWarehouse(const QString& code);
  void setHandler(const QString& code);
  // The payment rule; FromUser also sets name and kind and the tendered amount.
  void setPaymentMethod(const QString& code, bool fromUser);
  // Typed write-off, tendered (sale) or paid-back (return) text; false when refused.
  bool setWriteOffText(const QString& text);
  bool setTenderedText(const QString& text);
  bool setPaidBackText(const QString& text);
  // Hot key 408: the member card; the customer rule runs with the member's code.
  void setMemberCard(const QString& memberCode, const QString& cardNo);
  QString memberCard() const { return m_card; }

  // ---- Lines ----
  // Mode 1 exact code, 2 typed in the goods column, 3 from the barcode box.
  bool FillSP(const QString& code, int mode);
  // The barcode box's Enter.
  void scanBarcode(const QString& text);
  // The goods picker (hot key 402): each chosen code into a line.
  void chooseGoods();
  // Typed quantity, batch, discount and dates of the current line; false when refused.
  bool setQuantityText(const QString& text);
  bool setBatchText(const QString& text);
  bool setDiscountText(const QString& text);
  void chooseBatch();
  void Calculate();
  // Reference document: copies the lines (sale: over the warehouse's batches; return:
  // as sold, with the sale's customer and handler).
  bool FillData(const QString& sourceId);
  // The split window's hand-back: goods split, piece goods and its batch.
  void takeSplit(const QString& splitGoods, const QString& pieceGoods, const QString& pieceBatch);
  void deleteCurrentLine();

  // Rights remembered at creation.
  bool priceEditable() const { return m_priceEditable; }
  bool writeOffEditable() const { return m_writeOffEditable; }
  bool customerEditable() const { return m_customerEditable; }
  bool canLowPrice() const { return m_canLowPrice; }
  bool showCost() const { return m_showCost; }

  // ---- Save, audit, delete ----
  bool CheckZB();
  bool CheckMX();
  bool Save(bool silent);
  bool audit();    // btOKClick
  bool unaudit();  // btNotOKClick
  // True when deleted (the window then empties the number box).
  bool deleteDocument();
  // Points and amounts written at the last successful audit (for the SMS after it).
  QString lastError() const { return m_lastError; }

  // The first card of the customer, or the entered card (print variable HYKH).
  QString printCardNumber() const;

  // ---- For the counter sale, which enters its lines in its own way ----
  // The line rules run only while this is on (lines filled by program switch it off).
  bool recalculationOn() const { return m_recalc; }
  void setRecalculation(bool on) { m_recalc = on; }
  // The current line takes the goods of the goods query's current row (Shelf: also BZQX
  // and HWBH), its batch and cost, quantity 1, discount and price; then Calculate.
  void fillLineFromGoods(bool withShelf);
  // A new line when the current one holds goods, else the current line in edit.
  void newLineIfHolding();
  bool lineHasGoods() const;
  // The store and goods messages of the line rules; false after the message.
  bool requireWarehouse();
  bool requireGoods();
  // After the counter's own save: the document is stored, no longer new.
  void markSaved() { m_isNew = false; }
  // A new document not yet stored takes the number Id (its own was stored meanwhile by
  // another window of the same employee): header, lines and payments.
  void renumber(const QString& id);
  // The entered member card's check (expiry, state, password); false after the message.
  bool checkMemberCard() { return checkCard(); }

 signals:
  void focusRequested(const QString& control);
  void backToGoodsColumn();  // the Shift+Tab replay of a failed typed look-up
  void stateChanged();       // audited or not, open or not
  void balancesChanged();
  void totalsChanged();
  void audited();  // after a committed audit (the SMS notice follows)

 private:
  bool WriteKC(bool audit);
  std::vector<PostingLine> storedPostingLines(Database& db) const;
  bool checkCard();
  bool askBelowCost();
  void openLists();
  void wireLines();
  void wireHeader();
  void openDocument(const QString& id);
  void reloadStored();
  void reloadPartner();
  void onTotalChanged();
  void onTenderedChanged();
  void onPaidBackChanged();
  void rediscountLines();
  bool headerEditable() const { return isOpen() && !isAudited(); }
  void setHeader(const QString& field, const QVariant& v);
  QString warehouseName(const QString& code) const;

  SalesKind m_kind;
  Database& m_db;
  QWidget* m_owner = nullptr;
  DocumentQuestions* m_questions = nullptr;
  std::unique_ptr<DocumentStore> m_store;
  QString m_docId;
  QDateTime m_docDate;
  bool m_isNew = false;
  bool m_recalc = true;
  QString m_priceColumn = QStringLiteral("LSJ");
  double m_discount = 100;
  bool m_member = false;
  QString m_card;
  QString m_yinsyeText, m_yinfyeText;
  bool m_priceEditable = true;
  bool m_writeOffEditable = true;
  bool m_customerEditable = true;
  bool m_canLowPrice = true;
  bool m_showCost = true;
  bool m_initialized = false;
  bool m_linesWired = false;
  bool m_headerWired = false;
  WeighedLayout m_layout;
  QString m_lastError;
};

}  // namespace jxc
