#pragma once
// The per-operator lists of goods to print barcode labels (SP_TMDY) or price tags
// (SP_JQDY) for: filled by code, from the goods picker, from stock, from a purchase
// receipt or from the goods master; in-house EAN-13 barcodes generated for the listed
// goods; saved renumbered; and the print copy holding each row as many times as labels
// are wanted. Widget-free: messages go through core/base/Messages.
#include <QString>
#include <QStringList>

#include "core/db/DataSet.h"

class QWidget;

namespace jxc {

class Database;

enum class LabelKind { Barcode, PriceTag };

class LabelList {
 public:
  LabelList(LabelKind kind, Database& db);

  LabelKind kind() const { return m_kind; }
  bool isBarcode() const { return m_kind == LabelKind::Barcode; }
  // "SP_TMDY" / "SP_JQDY".
  QString table() const;
  // "SPTM" / "SPJQ": grid layout key, hot-key scope and print-format short name.
  QString shortName() const;

  // The list rows of the logged-in operator, by XH.
  DataSet rows;
  // The window's choices.
  QString warehouse;
  QString category = QStringLiteral("%");
  bool limitBarcodes = true;  // labels: only goods without a barcode or one beginning "20"
  bool stockOnly = true;      // price tags: only goods with stock in the warehouse
  // The window asking questions and showing refusals (may be null).
  QWidget* owner = nullptr;

  void open();

  // A goods code typed into (or picked for) the current row. Typed text matches a
  // barcode, a code or a pinyin pattern; picked text is a code.
  enum class Entry { Taken, Ignored, NoWarehouse, NotFound, Cancelled };
  Entry enterCode(const QString& text, bool fromPicker);
  // The codes chosen in the multiple-choice picker: the first into the current row (a new
  // one when the list is empty), every further one into an appended row.
  void enterChosen(const QStringList& codes);

  // A barcode typed into the current row: needs the right to change goods, asks when
  // another goods carries it, then writes it into the goods master at once. False leaves
  // the row and the goods as they were.
  bool typeBarcode(const QString& text);

  // Appends the rows of an extraction; the number appended, or -1 when refused.
  int extractFromStock();                            // labels
  int extractFromGoods();                            // price tags
  int extractFromReceipt(const QString& receiptId);  // labels: the ticked receipt lines

  // Asks the rule question, then gives every listed goods its in-house barcode and saves
  // the list, all in one transaction. Refuses (naming both goods) a barcode another goods
  // has, or two listed goods that would get the same one.
  bool generate();

  // Posts, renumbers XH 1..n with the operator's ID and writes the list in one transaction.
  bool save(bool quiet);
  // Asks, then deletes the whole list in one transaction.
  bool deleteAll();
  // Fills Copy (made in memory with the list's fields) with each row SL times; rows with
  // SL 0 or less are left out. The number of labels.
  int fillPrintCopy(DataSet& copy) const;

  bool hasChanges() const;

  // The EAN-13 check digit of 12 digits, else "".
  static QString GetYZM(const QString& twelve);
  // "20" + the first 10 characters of the code padded with "0" + the check digit, or the
  // code itself when it holds characters other than digits.
  static QString GeneratedBarcode(const QString& goodsCode);
  // Labels for a quantity: rounded half to even, at least 1.
  static int LabelCount(double quantity);

 private:
  double stockOf(const QString& goods) const;
  void fillRow(const QVariantMap& goods, int count);
  bool writeList(bool quiet, const QList<QPair<QString, QString>>& barcodes);
  LabelKind m_kind;
  Database& m_db;
  bool m_dirty = false;
};

}  // namespace jxc
