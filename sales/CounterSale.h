#pragma once
// The widget-free side of the counter sale window TFormXS_XSD_POS: one sales-out document
// (XSD) at a time, entered at the counter. It sits on SalesDocument, whose datasets, line
// rules (prices, discounts, batch split, totals and points) and customer pricing it uses,
// and adds what the counter does its own way: the settings of sections POS and XSD_POS,
// the counter rights, the barcode box (weighed barcodes, "+n" quantities, typed prices,
// codes), the goods lookup through the index of CounterLookup.h, accumulating scans, the
// live scale's weight, the line guards and the amount due shown on the customer display.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "sales/CounterLookup.h"
#include "sales/SalesDocument.h"

namespace jxc {

class CustomerDisplay;
class Database;
class DocumentStore;
class IniFile;

// Settings of Default.ini read when the window opens.
struct CounterSettings {
  bool autoNumber = true;            // [POS] DH
  bool openDrawer = false;           // [POS] QX
  bool printReceipt = false;         // [POS] DY
  bool accumulate = false;           // [POS] LJ
  bool salespersonEachTime = false;  // [POS] BX
  bool sound = true;                 // [XSD_POS] Sound: "语音报价"
  bool searchFast = false;           // [XSD_POS] SearchFast: "检索加速"

  static CounterSettings Read(const IniFile* ini);
  // The two check boxes, written back when the window closes.
  void writeBack(IniFile* ini) const;
};

// Why a weighed barcode gave no line.
enum class WeighedError { None, NotWeighed, BadLayout };

// Checks the slices of the layout: each text that is not empty must be "start,count" of
// two numbers. False with the offending text in *bad.
bool CheckWeighedLayout(const WeighedLayout& layout, QString* bad = nullptr);

class CounterSale : public QObject {
  Q_OBJECT

 public:
  explicit CounterSale(Database& db, QObject* parent = nullptr);
  ~CounterSale() override;

  SalesDocument& document() { return m_doc; }
  DataSet& header() { return m_doc.header; }
  DataSet& lines() { return m_doc.lines; }
  Database& database() const { return m_db; }
  void setOwner(QWidget* owner);

  CounterSettings settings;

  // Window creation: the rights (silently), the settings, the lists, the weighed-barcode
  // layout and the lookup index.
  void initialize();
  // Window close: the check boxes' settings written back.
  void finish();

  // Rights remembered at creation.
  bool canSeeStock() const { return m_seeStock; }                     // POS_SEE_KCSL
  bool belowCostRefused() const { return m_belowCostRefused; }        // CanLowPrice missing
  bool lineDeleteRefused() const { return m_deleteRefused; }          // POS_DeleteSP missing
  bool arrearsRefused() const { return m_arrearsRefused; }            // POS_AllowArrears missing
  bool salespersonEditable() const { return m_salespersonEditable; }  // POS_ChangeYYY
  bool priceEditable() const { return m_doc.priceEditable(); }        // SJTZ
  bool writeOffEditable() const { return m_doc.writeOffEditable(); }  // JETJ
  const WeighedLayout& weighedLayout() const { return m_layout; }

  // ---- The sale ----
  bool load(const QString& id);
  // A new sale under the next number of kind XSD ("" when none was given).
  QString newSale();
  void close() { m_doc.close(); }
  bool isOpen() const { return m_doc.isOpen(); }
  bool isCommitted() const { return m_doc.isAudited(); }
  bool isEditable() const { return isOpen() && !isCommitted(); }
  bool hasPendingChanges() const { return m_doc.hasPendingChanges(); }

  // ---- Code entry ----
  enum class Entry { NoSale, FocusSalesperson, FocusCommit, Done };
  // Enter in the barcode box with its text; the window empties the box afterwards.
  Entry enterCode(const QString& text);
  // The weighed barcode Text into a line.
  WeighedError enterWeighed(const QString& text);
  // The goods lookup: true when a line took (or accumulated) the goods.
  bool FillSP(const QString& code, LookupMode mode, double quantity = 1);
  // Hot key 402 and the code column's button: the goods picker with stock.
  void chooseGoods();
  // Hot key 401 and 408: the customer (the salesperson stays).
  void setCustomer(const QString& code);
  void setMemberCard(const QString& memberCode, const QString& cardNo);
  // Hot key 403 and the batch column's button: the batch picker for the current line, with
  // stock shown only with POS_SEE_KCSL.
  void chooseBatch();
  // The live scale's weight into the current line.
  void takeWeight(double weight);
  // Hot key 801: false when refused (silently).
  bool deleteCurrentLine();
  // The big goods text: name, a blank, the money sign and the price.
  QString goodsText() const;

  // ---- Payment, commit, hang ----
  // The payment step (Settle): the window shows the payment split; true on OK.
  std::function<bool()> settle;
  bool CheckZB();
  bool CheckMX();
  // One transaction for header, lines and payment lines (the serial of a new number is
  // recorded after it); false after the message.
  bool Save(bool skipChecks);
  // 落单: checks, payment, save, arrears, member card, then stock, receivable, points and
  // the audit mark in one guarded posting. True when committed.
  bool commit();
  // 挂单: the sale saved with its checks, unaudited; false keeps it on the window.
  bool hang();
  // The sale committed last: due, received and change.
  struct PreviousSale {
    double due = 0, received = 0, change = 0;
  } previous;

  // The customer display that shows the amount due (none: nothing shown).
  void setDisplay(CustomerDisplay* display) { m_display = display; }

 signals:
  void focusRequested(const QString& control);
  void backToGoodsColumn();
  void totalsChanged();
  void stateChanged();

 private:
  void wire();
  void onAmountDue();
  bool lookup(const QString& code, LookupMode mode);

  bool askBelowCost();
  void takeFreeNumber();

  Database& m_db;
  SalesDocument m_doc;
  std::unique_ptr<DocumentStore> m_store;
  QWidget* m_owner = nullptr;
  CustomerDisplay* m_display = nullptr;
  WeighedLayout m_layout;
  bool m_initialized = false;
  bool m_indexed = false;  // the lookup index is in place (file account sets)
  bool m_seeStock = true;
  bool m_belowCostRefused = false;
  bool m_deleteRefused = false;
  bool m_arrearsRefused = false;
  bool m_salespersonEditable = true;
};

// Control names the rules ask the window to focus, beyond those of SalesControl.
namespace CounterControl {
inline const QString Salesperson = QStringLiteral("DBLookupComboboxEh_JBR");
inline const QString Commit = QStringLiteral("btLD");
inline const QString Barcode = QStringLiteral("Edit_Codebar");
}  // namespace CounterControl

}  // namespace jxc
