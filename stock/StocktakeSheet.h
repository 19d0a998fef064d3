#pragma once
// The counting sheet of one warehouse (table PDD_FB, no document number): what was
// physically counted, kept in the database between sessions until it is cleared. The
// window holds the sheet cached; scans, typed codes, picks, corrections, clears and
// terminal imports change the cache, and the save writes them.
//
// Several stations may count one warehouse at once: the save writes only the rows this
// sheet added, changed or removed since it was read, onto the sheet as stored at that
// moment, and renumbers the whole stored sheet. A row this sheet changed or removed that
// another station changed (or removed) meanwhile refuses the save; the sheet is then read
// again.
//
// Also here: the reader of a counting terminal's workbook and the missed-goods list (stock
// rows of a warehouse whose goods were not counted).
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include "core/db/DataSet.h"
#include "core/db/Database.h"

class QWidget;

namespace jxc {

class DocumentQuestions;

// One data row of a counting terminal's file: column 1 and column 2 as read.
struct TerminalRow {
  QString barcode;
  QVariant quantity;  // a number, a text or null
};

// Reads the sheet "Sheet1" of an Excel 97-2003 workbook (.xls): the first row holds the
// column names, every further row gives column 1 (barcode; a whole number is written
// without decimals) and column 2. False with the reason when the file cannot be read.
bool ReadTerminalFile(const QString& path, QList<TerminalRow>& rows, QString& error);

// The counted quantity of a terminal row: a number other than 0, else 1. A value meant as
// a number that is not a finite one, or whose size reaches kTerminalQuantityLimit (the
// range of SPSL, numeric 16,4), sets *valid to false: the import refuses it.
inline constexpr double kTerminalQuantityLimit = 1e12;
double TerminalQuantity(const QVariant& value, bool* valid = nullptr);

class CountingSheet : public QObject {
  Q_OBJECT

 public:
  CountingSheet(Database& db, const QString& warehouse, QObject* parent = nullptr);

  void setOwner(QWidget* owner) { m_owner = owner; }
  // Who answers "您确信要清空盘点准备表吗?"; without one it is answered No.
  void setQuestions(DocumentQuestions* questions) { m_questions = questions; }
  QString warehouse() const { return m_warehouse; }

  DataSet sheet;  // SQL_ZB
  DataSet goods;  // the goods query of the entry

  // Reads the stored sheet of the warehouse into the cache.
  void open();
  bool hasPendingChanges() const;

  // Goods entry: 1 code from the picker, 2 typed into the goods cell, 3 scanned or typed
  // into the code box (adds 1 to the row already holding the goods).
  bool AddSP(const QString& text, int mode);
  // The picker: each chosen code into a row of its own.
  void chooseGoods();

  // The quantity box: entering remembers its number, leaving turns it into the typed one
  // on the current row. False when refused (the box then shows Remembered again).
  void quantityBoxEntered(const QString& boxText);
  bool quantityBoxLeft(const QString& typed);
  double rememberedQuantity() const { return m_remembered; }

  // Save: renumbered, CKBM set, empty rows dropped; the own changes written. "保存成功！"
  bool save();
  // "清空盘点准备表": every cached row removed (after the question).
  bool clear();
  // The terminal rows replace the cached sheet when every barcode is known; an unknown one
  // stops with its message and leaves the sheet as it was.
  bool importTerminalRows(const QList<TerminalRow>& rows);
  bool importTerminalFile(const QString& path);
  // After the generic import appended rows: CB from the goods of every row.
  void completeImport(int countBefore);

 signals:
  void backToGoodsColumn();
  void reloaded();

 private:
  struct Loaded {
    QString SPBM;
    double SPSL = 0;
    int XH = 0;
  };
  void fillRow(const QueryResult& g, int row);
  void fillFromGoods();
  bool rowHasGoods() const;
  QString conflictText(const QString& goods) const;

  Database& m_db;
  QString m_warehouse;
  QWidget* m_owner = nullptr;
  DocumentQuestions* m_questions = nullptr;
  double m_remembered = 0;
  QHash<qint64, Loaded> m_loaded;  // the rows as read, by their bookmark
  QList<qint64> m_loadedOrder;
};

// The missed-goods list: the stock rows of Warehouse (any quantity) whose goods have no
// line in the saved stocktaking document DocId (mode 0) or no row on the warehouse's saved
// counting sheet (mode 1), limited by category ("%" all) and storage-location prefix.
void OpenMissedGoods(DataSet& list, int mode, const QString& docId, const QString& warehouse,
                     const QString& category, const QString& location);

}  // namespace jxc
