#pragma once
// The loss document (BSD, goods written off one warehouse's stock with a reason) and the
// overage document (BYD, goods found in excess) on the stock document frame: a handler and
// no partner, payment or settlement; the amount follows quantity and unit cost, a typed
// amount stays. The loss takes its goods from the warehouse's stock (oldest batch first,
// a typed quantity of batch goods split over the batches); the overage takes any goods in
// use and proposes the working date as a new batch. Audit moves the stock out (loss) or
// in (overage), un-audit reverses it.
#include "documents/Document.h"

namespace jxc {

// What the two share: handler default, the amount rule, the quantity mark, the batch
// column's typed text and picker.
class AdjustingDocument : public Document {
  Q_OBJECT

 public:
  using Document::Document;

  bool setBatchText(const QString& text) override;
  void chooseBatch() override;

 protected:
  void newDocumentDefaults() override;
  void noGoodsFound(int mode) override;
  void copyLine(const QueryResult&, int) override {}
  QString quantityMark(const QString& method, double quantity) const override;
  // The warehouse check before a batch entry (the overage keeps the focus where it is).
  virtual bool batchWarehouse() { return requireWarehouse(); }
};

// Lines taken out of the warehouse's stock (the loss, the parts of an assembly): goods
// offered with their stock, the oldest batch with stock and its cost proposed, a typed
// quantity of batch goods split over the warehouse's batches.
class StockOutDocument : public AdjustingDocument {
  Q_OBJECT

 public:
  using AdjustingDocument::AdjustingDocument;

  // The picker of goods with stock in the header's warehouse (multiple choice).
  void chooseGoods() override;
  // A typed quantity of batch goods is split over the warehouse's batches.
  bool setQuantityText(const QString& text) override;

 protected:
  bool openGoodsQuery(const QString& text, int mode) override;
  void fillLineFromGoods() override;
  void priceRule() override;
  // Without negative stock goods kept without stock (method 'N') are offered too.
  virtual bool offersStocklessGoods() const { return false; }

 private:
  double m_firstCost = 0;
};

class LossDocument : public StockOutDocument {
  Q_OBJECT

 public:
  LossDocument(Database& db, QObject* parent = nullptr);

  // The reason typed into the current line: one match takes its name, several go through
  // the code picker, none is kept as typed; empty text changes nothing.
  void setReasonText(const QString& text);
  // The reason column's button: the code picker "报损原因" over BM_BSYY.
  void chooseReason();
  // The reason every new line starts with (the last one given).
  QString lastReason() const { return m_lastReason; }

 protected:
  QStringList lineRuleFields() const override { return {QStringLiteral("BSYY")}; }
  bool lineText(const QString& field, QString& text) override;
  void lineChanged(const QString& field) override;
  void newLine() override;

 private:
  QString m_lastReason;
};

class OverageDocument : public AdjustingDocument {
  Q_OBJECT

 public:
  OverageDocument(Database& db, QObject* parent = nullptr);

 protected:
  bool batchWarehouse() override;
};

}  // namespace jxc
