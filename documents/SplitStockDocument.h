#pragma once
// The split document 拆零单 (kind CLD) on the document engine: a handler and no
// partner; the header holds the source goods, the lines are generated from its split
// definition by the shared split rules (documents/SplitDocument.h) and never typed in. The
// audit takes the source out and puts the pieces in; the un-audit reverses both.
#include <memory>

#include "documents/Document.h"
#include "documents/SplitDocument.h"

namespace jxc {

class SplitStockDocument : public Document {
  Q_OBJECT

 public:
  explicit SplitStockDocument(Database& db, QObject* parent = nullptr);
  ~SplitStockDocument() override;

  SplitLines& split() { return *m_split; }
  void setQuestions(DocumentQuestions* questions) override;

  // The goods button (hot key 402) and the batch button (403) work on the source.
  void chooseGoods() override;
  void chooseBatch() override;
  // The totals keep the line amounts at the header amount.
  void SumMX() override;
  // The warehouse and handler, then the source, its batch and quantity.
  bool CheckZB() override;

 protected:
  QStringList headerRuleFields() const override;
  bool lineText(const QString& field, QString& text) override;
  void lineChanged(const QString& field) override;
  bool headerText(const QString& field, QString& text) override;
  void headerChanged(const QString& field) override;
  bool canInsertLine() override;
  bool canDeleteLine() override;
  void configureFields() override;
  void newDocumentDefaults() override;
  bool appendsFirstLine() const override { return false; }
  void onWarehouseChanged() override;
  void copyLine(const QueryResult&, int) override {}
  bool postsMethodN() const override { return true; }
  std::vector<PostingLine> postingLines(Database& db) override;
  bool checkLinesForSave(bool silent) override;

 private:
  // ZSL and ZJE from the lines and the source amount (no line is changed).
  void updateTotals();

  std::unique_ptr<SplitLines> m_split;
};

}  // namespace jxc
