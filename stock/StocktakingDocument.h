#pragma once
// The stocktaking document (PDD) on the stock document frame: for one warehouse the book
// quantity ZMSL and the counted quantity SPSL of goods and batches, the difference SL and
// its value JE at the batch's average cost. Lines come from the warehouse's saved counting
// sheet (differences only), from the book stock (unselected lines to count on) or one by
// one; only selected lines (FLAG 'T') are totalled, kept by the silent save and posted.
//
// Audit moves each stock row by the line's difference (KCSL + SL, KCJE + JE), so a
// shortfall lowers and an overage raises it; un-audit reverses it. With the book-quantity
// test on, a line whose goods are not batch-costed is refused when the stock row no longer
// holds the quantity the line was made from.
#include "core/base/LoginState.h"
#include "documents/Document.h"

namespace jxc {

// One stock row of a goods as the counts are spread over it.
struct CountedBatch {
  double book = 0;     // KCSL
  double counted = 0;  // what the count gives this row
};

// Spreads the counted quantity of one goods over its stock rows (in BZQZ, PH order): the
// rows are taken as counted at their book quantity from the first on, the rest of the
// count falls on the last row; when the count does not reach the rows before the last, the
// later rows take what is left and none is counted below 0.
std::vector<CountedBatch> SpreadCount(const std::vector<double>& book, double counted);

class StocktakingDocument : public Document {
  Q_OBJECT

 public:
  explicit StocktakingDocument(Database& db, QObject* parent = nullptr);

  // The guard before generating lines or opening the counting sheet; true = stop.
  bool CheckCK();
  // Lines holding goods.
  int goodsLineCount() const;
  // Mode one: lines from the warehouse's saved counting sheet where the count differs from
  // the book; the number of goods with a difference. Asks before replacing lines; shows
  // the congratulation when nothing differs. -1 when stopped.
  int btGenerate1();
  // Mode two: every stock row of the warehouse (KCSL > 0 unless WithNegative), limited by
  // the category ("%" all) and the storage-location prefix, as unselected lines. -1 when
  // stopped, else the number of lines.
  int btGenerate2(const QString& category, const QString& location, bool withNegative);
  // 全选 (1) / 全撤 (0).
  void Choice(int on);
  // The counted quantity typed into the current line (selects it).
  bool setCountText(const QString& text);

  bool verifyBook() const { return m_verifyBook; }
  void setVerifyBook(bool on) { m_verifyBook = on; }

  double totalQuantity() const { return m_sumSL; }
  double totalAmount() const { return m_sumJE; }

  void SumMX() override;
  bool countsInTotals(const DataRow& line) const override;
  bool setBatchText(const QString& text) override;
  void chooseBatch() override;

  // The text of the book-quantity test.
  static QString BookChangedText(double current);

 protected:
  QStringList lineRuleFields() const override;
  bool lineText(const QString& field, QString& text) override;
  void lineChanged(const QString& field) override;
  void newDocumentDefaults() override { setHandler(Pub_CZYBM); }
  bool openGoodsQuery(const QString& text, int mode) override;
  void noGoodsFound(int mode) override;
  void fillLineFromGoods() override;
  void priceRule() override;
  void copyLine(const QueryResult&, int) override {}
  bool checkLinesForSave(bool silent) override;
  bool appendsFirstLine() const override { return false; }
  void onWarehouseChanged() override;
  bool postsMethodN() const override { return true; }
  QString postingExtraColumns() const override { return QStringLiteral("ZMSL"); }
  std::function<void(Database&, const PostingLine&, const std::optional<StockRow>&)> lineStep(
      int mode) override;

 private:
  void clearLines();
  void recalcCount();
  void setAmount();

  bool m_verifyBook = true;
  double m_sumSL = 0, m_sumJE = 0;
};

}  // namespace jxc
