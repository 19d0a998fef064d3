#pragma once
// The widget-free side of the sales-out document (XSD) and the sales return (XTD), two
// kinds of the document engine (documents/Document.h): the customer and its prices, the
// amounts due, tendered and paid, the goods lines (goods by code, barcode, picker or
// reference document, batches, quantities split over batches, line arithmetic, totals and
// points), the member card and the below-cost rule of the audit. The windows TFormXS_XSD
// and TFormXS_THD sit on top of it and only show what it holds.
//
// Audit posts in one transaction: the guarded state change first, then the stored lines
// from the last to the first (stock out for a sale, in for a return, each by its stored
// cost XSCB), then the partner's balance and the member's points, all relative. Un-audit
// posts the stored lines back and is refused by the stored row once another document
// settled part of it.
#include <QDateTime>
#include <QString>

#include "documents/Document.h"

namespace jxc {

enum class SalesKind { Sale, Return };

// Controls a rule asks the window to focus (their object names).
namespace SalesControl {
inline const QString& Customer = DocumentControl::Partner;
inline const QString& Warehouse = DocumentControl::Warehouse;
inline const QString& Handler = DocumentControl::Handler;
inline const QString& Payment = DocumentControl::Payment;
inline const QString Tendered = QStringLiteral("DBEdit_SK");
inline const QString PaidBack = QStringLiteral("DBEdit_XF");
inline const QString& GoodsColumn = DocumentControl::GoodsColumn;
inline const QString& QuantityColumn = DocumentControl::QuantityColumn;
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

class SalesDocument : public Document {
  Q_OBJECT

 public:
  SalesDocument(SalesKind kind, Database& db, QObject* parent = nullptr);
  ~SalesDocument() override;
  // The kind description of the sale (XSD) or the return (XTD).
  static DocumentKind Kind(SalesKind kind);

  SalesKind kind() const { return m_kind; }
  bool isReturn() const { return m_kind == SalesKind::Return; }
  // The document date with its time of day (the date box).
  QDateTime docDate() const { return docDateTime(); }
  void setDocDate(const QDateTime& d) { setDocDateTime(d); }

  // ---- Header ----
  // The customer rule (typed: also JP/DH/SJ, a warning when nothing matches).
  void setCustomer(const QString& text, bool typed);
  void GetJE() { ShowYE(); }
  void GetJG();
  QString priceColumn() const { return m_priceColumn; }
  double discount() const { return m_discount; }
  // The customer is a member (DWLX 2).
  bool isMember() const;
  // The handler (JBRBM, JBRMC) of an unaudited document; an empty code leaves none (the
  // counter's salesperson named on each sale).
  void setHandler(const QString& code);
  // The payment rule; FromUser also sets name and kind and the tendered amount.
  void setPaymentMethod(const QString& code, bool fromUser);
  // Typed tendered (sale) or paid-back (return) text; false when refused.
  bool setTenderedText(const QString& text);
  bool setPaidBackText(const QString& text);
  // Hot key 408: the member card; the customer rule runs with the member's code.
  void setMemberCard(const QString& memberCode, const QString& cardNo);
  QString memberCard() const { return m_card; }
  void setPartnerText(const QString& text) override;

  // The header checks; a return also refuses paying back more than it owes.
  bool CheckZB() override;

  // ---- Lines ----
  // Mode 1 exact code, 2 typed in the goods column, 3 from the barcode box.
  bool FillSP(const QString& code, int mode) { return AddSP(code, mode); }
  // The barcode box's Enter.
  void scanBarcode(const QString& text);
  void codebarEnter(const QString& text) override { scanBarcode(text); }
  // Typed quantity, batch and discount of the current line; false when refused.
  bool setQuantityText(const QString& text) override;
  bool setBatchText(const QString& text) override;
  bool setDiscountText(const QString& text);
  void chooseBatch() override;
  void Calculate();
  void SumMX() override;
  // Reference document: copies the lines (sale: over the warehouse's batches; return:
  // as sold, with the sale's customer and handler).
  bool FillData(const QString& sourceId);
  // The split window's hand-back: goods split, piece goods and its batch.
  void takeSplit(const QString& splitGoods, const QString& pieceGoods, const QString& pieceBatch);

  // Rights remembered at creation.
  bool priceEditable() const { return m_priceEditable; }
  bool customerEditable() const { return m_customerEditable; }
  bool canLowPrice() const { return m_canLowPrice; }

  // The first card of the customer, or the entered card (print variable HYKH).
  QString printCardNumber() const;

  // ---- For the counter sale, which enters its lines in its own way ----
  // The line rules run only while this is on (lines filled by program switch it off).
  bool recalculationOn() const { return m_recalc; }
  void setRecalculation(bool on) { m_recalc = on; }
  // The current line takes the goods of the goods query's current row (Shelf: also BZQX
  // and HWBH), its batch and cost, quantity 1, discount and price; then Calculate.
  void fillGoodsLine(bool withShelf);
  // The goods query's current row into a new line (or the current empty one) with the
  // quantity and price of the weighed barcode Wb.
  void takeWeighed(const WeighedBarcode& wb);
  const WeighedLayout& weighedLayout() const { return m_layout; }
  // A new line when the current one holds goods, else the current line in edit.
  void newLineIfHolding() { appendLineAfterGoods(); }
  using Document::lineHasGoods;
  using Document::renumber;
  using Document::requireGoods;
  using Document::requireWarehouse;
  // After the counter's own save: the document is stored, no longer new.
  void markSaved() { m_isNew = false; }
  // The entered member card's check (expiry, state, password); false after the message.
  bool checkMemberCard() { return checkCard(); }
  // Without the right to sell below cost nothing is asked (the posting refuses such a line);
  // with it and Pub_TS_Auto, Question is put for each line priced below its stored average
  // cost; false when one is answered No.
  bool askBelowCost(
      const QString& question = QStringLiteral("当前行商品的售价低于成本均价，您确信要销售吗？"));

 protected:
  // A sales document of a kind that departs from the back office's (the counter's).
  SalesDocument(DocumentKind spec, SalesKind kind, Database& db, QObject* parent = nullptr);
  void initializeKind() override;
  QString defaultPartner() const override;
  void configureFields() override;
  QStringList lineRuleFields() const override { return {QStringLiteral("JF")}; }
  QStringList headerRuleFields() const override;
  bool lineText(const QString& field, QString& text) override;
  bool headerText(const QString& field, QString& text) override;
  void lineChanged(const QString& field) override;
  void headerChanged(const QString& field) override;
  void recalculate(const QString& field) override;
  void newDocumentDefaults() override;
  void afterLoad() override;
  bool partnerFallback() override;
  void partnerNotFound() override;
  void afterPartnerTaken() override;
  bool paymentRule(const QString& code) override;
  bool openGoodsQuery(const QString& text, int mode) override;
  void noGoodsFound(int mode) override;
  bool pickGoods(QStringList& codes) override;
  QString goodsPriceColumn() const override { return m_priceColumn; }
  void fillLineFromGoods() override;
  void priceRule() override;
  bool auditChecks() override;
  std::function<void(Database&, const PostingLine&, const std::optional<StockRow>&)> lineStep(
      int mode) override;
  void postingSteps(Database& db, bool auditing) override;

 private:
  bool checkCard();
  void onTotalChanged();
  void onTenderedChanged();
  void rediscountLines();

  SalesKind m_kind;
  QString m_priceColumn = QStringLiteral("LSJ");
  double m_discount = 100;
  QString m_card;
  bool m_priceEditable = true;
  bool m_customerEditable = true;
  bool m_canLowPrice = true;
  bool m_withShelf = true;  // the goods fill also takes BZQX and HWBH
  WeighedLayout m_layout;
};

}  // namespace jxc
