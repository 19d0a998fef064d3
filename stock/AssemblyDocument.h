#pragma once
// The assembly document (ASS, tables ASS_ZB and ASS_MX; numbers drawn under "ZZD"): one
// product assembled in one warehouse from parts. The header holds the product with its
// batch, quantity, fee and cost; the part lines come from the product's assembly
// definition (SP_ASS), each part's need taken from the warehouse's stock oldest batch
// first, the rest at the part's last purchase price without batch. Parts can also be
// entered by hand like the lines of a loss. The product's cost is the fee plus the parts.
// Audit puts the product into stock (whatever its costing method) and takes the parts
// out (parts of method 'N' keep no stock) in one posting; un-audit reverses both.
#include "stock/LossOverageDocuments.h"

namespace jxc {

// Controls of the product a rule asks the window to focus.
namespace AssemblyControl {
inline const QString Product = QStringLiteral("DBEdit_BM");
inline const QString Batch = QStringLiteral("DBEdit_PH");
inline const QString Quantity = QStringLiteral("DBEdit_SL");
inline const QString Fee = QStringLiteral("DBEdit_FY");
}  // namespace AssemblyControl

class AssemblyDocument : public StockOutDocument {
  Q_OBJECT

 public:
  explicit AssemblyDocument(Database& db, QObject* parent = nullptr);

  // ---- The product ----
  QString product() const;
  bool hasProduct() const { return !product().isEmpty(); }
  // A product code typed (code, barcode or pinyin) or, with Exact, chosen in the picker:
  // the header takes the goods, a batch of today for batch goods, the fee per unit, and
  // the quantity 1, which builds the part lines. False when nothing was taken.
  bool setProductText(const QString& text, bool exact = false);
  // The product picker (single choice over all goods in use).
  void chooseProduct();
  // The quantity typed: the fee follows it and the part lines are built again.
  bool setProductQuantityText(const QString& text);
  // The fee typed over the one that follows the quantity.
  bool setFeeText(const QString& text);
  // The product's batch, taken only for batch goods.
  bool setProductBatchText(const QString& text);
  // The product's expiry, taken only for goods with a shelf life.
  bool setProductExpiryText(const QString& text);

  // GetAss: the part lines from the assembly definition, replacing every line.
  void GetAss();
  // The totals: the product's cost JE = fee + parts, its unit cost DJ = JE / SL.
  void SumMX() override;
  // The frame's header checks, then product, batch and quantity.
  bool CheckZB() override;

  // The print variable "SP": the product as one line of text.
  QString productReportText() const;

 protected:
  void onWarehouseChanged() override;
  // The stored lines, then the product as stored (posted first: the frame posts from the
  // last to the first).
  std::vector<PostingLine> postingLines(Database& db) override;
  bool offersStocklessGoods() const override { return true; }
  bool appendsFirstLine() const override { return false; }

 private:
  void quantityChanged();
  bool refuse(const QString& text, const QString& control);
};

}  // namespace jxc
