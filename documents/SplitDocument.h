#pragma once
// The split of one source goods (a case, a pack) into its pieces, shared by the split
// document of the back office and the split at the counter: the header of CLD_ZB holds the
// source goods with its batch, quantity, unit cost and amount, the lines of CLD_MX are
// generated from the goods' split definition (SP_SPLIT): each piece gets the source
// quantity times its count per source unit and the share CBBL of the source amount.
//
// The line amounts always total the header amount: the rest a rounding or an edit leaves
// is carried by the current line (the first one after a generation or a rescale). A line
// whose quantity rounds to 0 gets the unit cost 0. Removing a line totals the lines again,
// so the rest lands on a remaining line and the audit never takes more value out of stock
// than it puts in.
//
// The posting takes the source out of stock (subject "拆零商品") and puts every piece in,
// whatever the costing methods; the un-audit reverses both. An existing stock row keeps
// its dates.
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "documents/StockPosting.h"

class QWidget;

namespace jxc {

class DataSet;
class Database;
class DocumentQuestions;

// The object names of the header editors a rule focuses.
namespace SplitControl {
inline const QString Warehouse = QStringLiteral("DBLookupComboboxEh_CK");
inline const QString SourceGoods = QStringLiteral("DBEdit_SPBM");
inline const QString SourceBatch = QStringLiteral("DBEdit_PH");
inline const QString Quantity = QStringLiteral("DBEdit_SL");
}  // namespace SplitControl

class SplitLines : public QObject {
  Q_OBJECT

 public:
  // Header and Lines are the document's datasets on CLD_ZB and CLD_MX; they outlive this.
  SplitLines(Database& db, DataSet& header, DataSet& lines, QObject* parent = nullptr);

  void setOwner(QWidget* owner) { m_owner = owner; }
  // Who answers "删除当前记录吗？"; without one it is answered No.
  void setQuestions(DocumentQuestions* questions) { m_questions = questions; }
  // Whether the document may change now (open, not audited); true when not set.
  void setEditable(std::function<bool()> editable) { m_editable = std::move(editable); }
  // The pieces' rules, which the split document's named steps call: true when the field
  // is theirs (Store: whether typed text is stored).
  bool lineChanged(const QString& field);
  bool lineText(const QString& field, QString& text, bool* store);
  bool headerChanged(const QString& field);
  bool headerText(const QString& field, QString& text, bool* store);
  // Lines come only from the definition; a user removes one only with the grid's delete.
  bool canInsertLine() const;
  bool canDeleteLine() const;

  bool recalculating() const { return m_recalc; }
  bool generating() const { return m_generating; }

  // ---- Source goods ----
  // A code typed into the goods edit (Exact false: barcode, code or pinyin initials) or one
  // chosen in a picker (Exact true). The lines are deleted first; the goods found (a chooser
  // among several) with its stock in the warehouse give the header and then the lines.
  // True when the source was taken (with or without lines).
  bool takeSource(const QString& text, bool exact);
  // The goods button: the stock goods of the warehouse, single choice.
  void chooseSource();
  // The warehouse changed: a document with a source looks it up again in this warehouse,
  // so no batch or cost of the former one is posted.
  void warehouseChanged();

  // ---- Generation ----
  // The lines from the split definition of the header's source; false (with the message
  // "该商品无拆零信息！") when the goods have none.
  bool GetSplit();

  // ---- Quantity and batch ----
  // The typed source quantity: refused with the decimal message or "拆零数量必须大于零！";
  // else the lines follow it.
  bool setQuantityText(const QString& text);
  // The typed source batch (goods of method 'A' only): its dates and cost in the warehouse,
  // or the goods' last purchase price and no dates when the batch has no stock row.
  bool setBatchText(const QString& text);
  // The batch button: the lots with stock of the source goods.
  void chooseBatch();

  // ---- Lines ----
  // The totals: the rest between the line amounts and the header amount taken off the
  // current line; returns the total piece quantity.
  double reconcile();
  double totalQuantity() const;
  double headerAmount() const;
  // The grid's Ctrl+Delete: asks, refuses on an audited document, then totals again.
  bool deleteLine();

  // ---- Checks ----
  // The source, its batch and the quantity; then the summary. False after the message.
  bool checkHeader();
  // The lines: a line of method 'A' without batch, or none at all. False after the message.
  bool checkLines();

  // The print variable "SP".
  QString printText() const;

 signals:
  void focusRequested(const QString& control);
  void changed();

 private:
  bool editable() const { return !m_editable || m_editable(); }
  QString warehouse() const;
  QString source() const;
  bool requireWarehouse();
  bool requireSource();
  void onQuantityChanged();
  void clearLines();
  // Header: batch, dates and cost of the source, then the lines again.
  void takeSourceBatch(const QString& batch, const QVariant& made, const QVariant& expiry,
                       double cost);

  Database& m_db;
  DataSet& m_header;
  DataSet& m_lines;
  QWidget* m_owner = nullptr;
  DocumentQuestions* m_questions = nullptr;
  std::function<bool()> m_editable;
  bool m_recalc = true;
  bool m_generating = false;
};

// The posting of a stored split: its pieces in line order, each put in on audit, and the
// source taken out, last in the list so that the walk from the last line posts it first.
// Read inside the posting transaction.
std::vector<PostingLine> SplitPostingLines(Database& db, const QString& id);

}  // namespace jxc
