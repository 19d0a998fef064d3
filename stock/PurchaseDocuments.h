#pragma once
// The purchase receipt (RKD, goods in from a supplier) and the purchase return (THD, goods
// back to the supplier) on the stock document frame, with the supplier's latest prices.
//
// Receipt audit: every line writes the goods' purchase price JJ (a zero price leaves it),
// the shelf life of batch goods and, once a retail or member price was typed, both prices
// -- only those columns, so a price edited meanwhile in the goods window is not undone --
// then its stock row rises by the line; the supplier's payable YINFYE rises by WJS.
// Return audit: the stock rows fall by the return's line amounts, the supplier's
// receivable YINSYE rises by WJS. Un-audit reverses both while nothing was settled.
#include "documents/Document.h"

namespace jxc {

// What the two purchase documents share: the check box "use this supplier's latest
// price" and the re-pricing when a supplier is taken.
class PurchaseDocument : public Document {
  Q_OBJECT

 public:
  using Document::Document;

  bool useLastPrice() const { return m_useLastPrice; }
  void setUseLastPrice(bool on) { m_useLastPrice = on; }

  // The supplier's latest receipt line of the current line's goods (by date, then by the
  // higher number): its YJ, ZK and DJ into the current line; the price, 0 when none.
  double GetLastJJ();
  // Every line priced again from the supplier's latest receipt, else the goods' JJ.
  void repriceLines();

 protected:
  void afterPartnerTaken() override;
  bool m_useLastPrice = false;
};

class PurchaseReceipt : public PurchaseDocument {
  Q_OBJECT

 public:
  PurchaseReceipt(Database& db, QObject* parent = nullptr);

  // The check box state kept in Default.ini [RKD] DJ.
  void loadSettings();
  void saveSettings() const;
  // Typed retail or member price: the audit then writes both prices of every line.
  bool priceEdited() const { return m_priceEdited; }
  void setPriceEdited(bool on) { m_priceEdited = on; }

 protected:
  void configureFields() override;
  QStringList lineRuleFields() const override;
  bool lineText(const QString& field, QString& text) override;
  void onClosed() override { m_priceEdited = false; }
  bool partnerFallback() override;
  void fillLineFromGoods() override;
  void priceRule() override;
  void copyLine(const QueryResult& src, int row) override;
  void completeImportedLine(const QueryResult& goodsRow) override;
  std::function<void(Database&, const PostingLine&, const std::optional<StockRow>&)> lineStep(
      int mode) override;
  bool lineStepOnMethodN() const override { return true; }
  QString postingExtraColumns() const override { return QStringLiteral("LSJ,HYJ"); }

 private:
  bool m_priceEdited = false;
};

// The audit step of a receipt line: JJ, BZQX and (PricesEdited) LSJ and HYJ of the goods,
// each column on its own; nothing when the goods are unknown.
void UpdatePurchasePrice(Database& db, const PostingLine& line, const QVariant& retail,
                         const QVariant& member, bool pricesEdited);

class PurchaseReturn : public PurchaseDocument {
  Q_OBJECT

 public:
  PurchaseReturn(Database& db, QObject* parent = nullptr);

  // The check box's click: the header's supplier taken again (re-prices when ticked).
  void priceBoxClicked(bool on);

  void chooseGoods() override;
  bool setQuantityText(const QString& text) override;
  bool setBatchText(const QString& text) override;
  void chooseBatch() override;

 protected:
  bool openGoodsQuery(const QString& text, int mode) override;
  void noGoodsFound(int mode) override;
  void fillLineFromGoods() override;
  void priceRule() override;
  void copyLine(const QueryResult& src, int row) override;

 private:
  double m_firstCost = 0;  // the first stock row's cost of the goods being entered
};

}  // namespace jxc
