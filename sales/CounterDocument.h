#pragma once
// What the counter windows share, the sale (CounterSale.h) and the return
// (CounterReturn.h): one document of the sales kinds at a time, entered at the counter. It
// sits on a sales document (CounterSalesDocument), whose datasets, line rules (prices,
// discounts, totals and points), customer pricing and posting it uses, and adds what the
// counter does its own way: the settings of section POS, the barcode box ("+n" quantities,
// typed prices, codes), the goods lookup through the index of CounterLookup.h,
// accumulating scans, the line guards, the header check (store and salesperson) and the
// save.
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "sales/CounterLookup.h"
#include "sales/SalesDocument.h"

namespace jxc {

class Database;
class DocumentStore;
class IniFile;
class CounterDocument;

// The sales document of a counter window: the sales kinds' rules with the counter's own
// steps (its goods look-up, accumulating scans, line guards, refused line texts, the
// amount due and the commit's posting).
class CounterSalesDocument : public SalesDocument {
  Q_OBJECT

 public:
  CounterSalesDocument(SalesKind kind, Database& db, CounterDocument& counter);

  // The counter's header check: the date from the server's clock, a store and a
  // salesperson.
  bool CheckZB() override { return Document::CheckZB(); }

  // The commit's posting, after the counter's checks and save.
  bool postCommit() { return post(true); }
  using Document::postingCancelled;

 protected:
  bool lineText(const QString& field, QString& text) override;
  void headerChanged(const QString& field) override;
  void newDocumentDefaults() override;
  bool canInsertLine() override;
  bool canDeleteLine() override;
  bool openGoodsQuery(const QString& text, int mode) override;
  bool takeChosenGoods(int mode) override;
  bool pickGoods(QStringList& codes) override;
  QString postingVerb(bool auditing) const override;
  bool postingNegativeTest(bool auditing) const override;
  bool postingShowsMessages() const override;

 private:
  CounterDocument& m_counter;
};

// Settings of Default.ini read when a counter window opens.
struct CounterSettings {
  bool autoNumber = true;            // [POS] DH
  bool openDrawer = false;           // [POS] QX
  bool printReceipt = false;         // [POS] DY
  bool accumulate = false;           // [POS] LJ
  bool salespersonEachTime = false;  // [POS] BX
  bool sound = true;                 // [XSD_POS] Sound: "语音报价"
  bool searchFast = false;           // [XSD_POS] SearchFast: "检索加速"

  static CounterSettings Read(const IniFile* ini);
  // The sale's two check boxes, written back when its window closes.
  void writeBack(IniFile* ini) const;
};

class CounterDocument : public QObject {
  Q_OBJECT

 public:
  CounterDocument(SalesKind kind, Database& db, QObject* parent = nullptr);
  ~CounterDocument() override;

  SalesDocument& document() { return m_doc; }
  DataSet& header() { return m_doc.header; }
  DataSet& lines() { return m_doc.lines; }
  Database& database() const { return m_db; }
  void setOwner(QWidget* owner);
  // Who answers the commit's questions (arrears, below cost, nothing refunded, the member
  // card's password); without one they are answered No.
  void setQuestions(DocumentQuestions* questions);

  CounterSettings settings;

  // Rights remembered at creation.
  bool lineDeleteRefused() const { return m_deleteRefused; }          // POS_DeleteSP missing
  bool priceEditable() const { return m_doc.priceEditable(); }        // SJTZ
  bool writeOffEditable() const { return m_doc.writeOffEditable(); }  // JETJ

  // Window creation: the rights (silently), the settings, the lists and the lookup index.
  virtual void initialize();

  // ---- The document ----
  // The number box's load; a new document gets the operator as salesperson (unless each
  // one names its own) and no payment lines until the payment split gives them.
  bool load(const QString& id);
  // A new document under the next number of its kind ("" when none was given).
  QString newDocument();
  void close() { m_doc.close(); }
  bool isOpen() const { return m_doc.isOpen(); }
  bool isCommitted() const { return m_doc.isAudited(); }
  bool isEditable() const { return isOpen() && !isCommitted(); }
  bool hasPendingChanges() const { return m_doc.hasPendingChanges(); }

  // ---- Code entry ----
  enum class Entry { NoSale, FocusSalesperson, FocusCommit, Done };
  // Enter in the barcode box with its text; the window empties the box afterwards.
  Entry enterCode(const QString& text);
  // The goods lookup: true when a line took (or accumulated) the goods.
  bool FillSP(const QString& code, LookupMode mode, double quantity = 1);
  // Hot key 402 and the code column's button: the goods picker, each code into a line.
  void chooseGoods();
  // Hot key 403 and the batch column's button: the batch picker for the current line.
  virtual void chooseBatch();
  // Hot key 401 and 408: the customer (the salesperson stays).
  void setCustomer(const QString& code);
  void setMemberCard(const QString& memberCode, const QString& cardNo);
  // Hot key 801: false when refused (silently).
  bool deleteCurrentLine();
  // The big goods text: name, a blank, the money sign and the price.
  QString goodsText() const;

  // ---- Checks and save ----
  // The date from the server's clock; a store and a salesperson are required.
  bool CheckZB();
  virtual bool CheckMX();
  // One transaction for header, lines and payment lines (the serial of a new number is
  // recorded after it); false after the message.
  bool Save(bool skipChecks);

 signals:
  void focusRequested(const QString& control);
  void backToGoodsColumn();
  void totalsChanged();
  void stateChanged();

 protected:
  friend class CounterSalesDocument;
  // A text of the barcode box the window handles itself (the sale's weighed barcodes).
  virtual bool enterOwnCode(const QString& text) {
    Q_UNUSED(text);
    return false;
  }
  // The goods picker of the kind; false when cancelled.
  virtual bool pickGoods(QStringList& codes) = 0;
  // A new document's counter defaults: the salesperson, no payment lines, the amount due.
  void newDocumentDefaults();
  // The amount due follows the total and the write-off; the payment split writes the
  // amounts paid itself.
  virtual void onAmountDue() {}
  // A typed text of a line field the counter refuses (after its message).
  virtual bool refusesLineText(const QString& field, const QString& text) {
    Q_UNUSED(field);
    Q_UNUSED(text);
    return false;
  }
  // ZJE - TJE at two decimals.
  double amountDue() const;
  // Header Field := Value unless it holds it already.
  void putAmount(const char* field, double value);

  Database& m_db;
  CounterSalesDocument m_doc;
  std::unique_ptr<DocumentStore> m_store;
  QWidget* m_owner = nullptr;
  DocumentQuestions* m_questions = nullptr;
  bool m_initialized = false;
  bool m_indexed = false;  // the lookup index is in place (file account sets)
  bool m_deleteRefused = false;
  bool m_seeStock = true;
  // The lookup needs the store and finds only goods with stock there (the sale) or finds
  // every enabled goods (the return).
  bool m_lookupInStock = true;
  // The commit's posting: its verb, the negative-stock test and its own messages.
  QString m_commitVerb = QStringLiteral("落单");
  bool m_commitNegativeTest = true;
  bool m_commitShowsMessages = false;

 private:
  bool lookup(const QString& code, LookupMode mode);
  void takeFreeNumber();
};

}  // namespace jxc
