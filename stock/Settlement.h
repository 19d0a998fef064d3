#pragma once
// Settlement links between partner documents and the receipts and payments that settle
// them, and the widget-free side of the receipt and payment windows.
//
// Partner documents (sales out, purchase return, purchase receipt, sales return) carry
// YJS (to settle), XJS (paid at entry), EJS (settled so far) and WJS (not yet settled).
// Their audit raises the partner's receivable or payable by WJS; from then on only
// receipts and payments move EJS and WJS, so that EJS = XJS + the audited lines pointing
// at the document.
//
// The posting of a receipt or payment (SettlementDocument::Pass, PostSettlement) runs in
// one transaction: the guarded state change of its header first, so two windows auditing
// one receipt post once; then its stored lines from the last to the first, each moving
// its document by a relative update guarded by the document's current state and open
// amount (a document is never settled beyond WJS, nor moved once deleted or un-audited);
// then the partner's balance, lowered relatively by the sum of the lines actually posted.
// Any refused line rolls the whole posting back with a message naming the document.
#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/db/DataSet.h"
#include "core/db/Database.h"
#include "sales/DocumentStore.h"
#include "sales/StockPosting.h"

class QWidget;

namespace jxc {

// One kind of partner document and its link.
struct PartnerDocKind {
  QString kind;          // "XSD": its header table XSD_ZB
  QString name;          // "销售出库单"
  QString balanceField;  // raised by WJS at audit: "YINSYE" or "YINFYE"
  QString settledBy;     // "SKD" receipts or "FKD" payments
};
// XSD, THD (receivables, settled by receipts), RKD, XTD (payables, settled by payments).
const QList<PartnerDocKind>& PartnerDocKinds();
const PartnerDocKind* FindPartnerDocKind(const QString& kind);

// What differs between the receipt and the payment.
struct SettlementSpec {
  QString kind;                         // "SKD": tables SKD_ZB, SKD_MX, SKD_JS
  QString caption;                      // "收款单"
  QString partnerKind;                  // ChoosePartner kind: "KH" or "GHS"
  QStringList settles;                  // the kinds listed, in listing order: XSD, THD
  QString balanceField;                 // lowered by the audit: "YINSYE"
  QStringList openingKinds;             // KXLX of the opening-balance lines settled
  QString amountCaption;                // "实收金额"
  QString totalCaption;                 // "收款合计"
  QString lineCaption;                  // "本次收款"
  QString summaryPrefix;                // "收款："
  bool missingAmountIsWarning = false;  // the receipt shows an information box

  static SettlementSpec Receipt();
  static SettlementSpec Payment();
};

// Whether a stored line's DJLX may be settled by Spec (one of its kinds, or an
// opening-balance line: any kind containing "QCWLD").
bool IsSettleableKind(const SettlementSpec& spec, const QString& djlx);

// The posting of receipt or payment Id as stored, inside one transaction on Db: Mode 1
// audit, 0 un-audit (see the file comment). With ShowMessages the verb ("审核通过" or
// "取消审核") followed by "成功！" or "失败！原因：" and the reason. FailedDocument is the
// DJID of the line that refused the posting.
struct SettlementPostResult {
  bool ok = false;
  QString error;
  QString failedDocument;
  double posted = 0;  // the sum of the line amounts moved
};
SettlementPostResult PostSettlement(Database& db, const SettlementSpec& spec, const QString& id,
                                    int mode, const QString& operatorName, bool showMessages = true,
                                    QWidget* owner = nullptr);

// Controls the rules ask the window to focus.
namespace SettleControl {
inline const QString Partner = QStringLiteral("DBEdit_DW");
inline const QString Handler = QStringLiteral("DBLookupComboboxEh_JBR");
inline const QString Payment = QStringLiteral("DBLookupComboboxEh_JSFS");
inline const QString Amount = QStringLiteral("DBEdit_SS");  // DBEdit_SF on the payment
inline const QString LineColumn = QStringLiteral("XJS");
}  // namespace SettleControl

class SettlementDocument : public QObject {
  Q_OBJECT

 public:
  SettlementDocument(SettlementSpec spec, Database& db, QObject* parent = nullptr);
  ~SettlementDocument() override;

  const SettlementSpec& spec() const { return m_spec; }
  QString docType() const { return m_spec.kind; }
  QString table(const char* suffix) const { return m_spec.kind + QString::fromLatin1(suffix); }
  Database& database() const { return m_db; }
  void setOwner(QWidget* owner) { m_owner = owner; }

  DataSet header;      // SQL_ZB
  DataSet lines;       // SQL_MX
  DataSet payments;    // SQL_JS
  DataSet partner;     // SQL_BM_WLDW
  DataSet employees;   // SQL_BM_YG
  DataSet payMethods;  // SQL_BM_JSFS

  // Window creation: rights remembered, lists opened (once).
  void initialize();

  // ---- Document ----
  bool load(const QString& id);  // Edit_IDExit; false when empty or refused
  void close();                  // the number box changed
  QString newDocument();         // tbADD
  bool isOpen() const { return header.isOpen() && !header.isEmpty(); }
  bool isNew() const { return m_isNew; }
  bool isAudited() const;
  bool editable() const { return isOpen() && !isAudited(); }
  QString docId() const { return m_docId; }
  QDate docDate() const { return m_docDate; }
  void setDocDate(const QDate& d) { m_docDate = d; }
  bool hasPendingChanges() const;
  bool writeOffEditable() const { return m_writeOffEditable; }

  // ---- Partner ----
  void setPartnerText(const QString& text);  // typed: code or pinyin initials
  void takePartner(const QString& code);     // from the picker: code only
  void choosePartner();                      // btTS, hot key 401
  void GetJE();
  QString receivableText() const { return m_yinsyeText; }
  QString payableText() const { return m_yinfyeText; }
  // Lists the partner's open documents as the lines (the former lines replaced).
  void GetDJ(const QString& partnerCode);
  void refreshLines();  // tbRefresh

  // ---- Header ----
  void setHandler(const QString& code);
  void setPaymentMethod(const QString& code);
  void setMemo(const QString& text);
  bool setReceivedText(const QString& text);  // ZJE typed
  bool setWriteOffText(const QString& text);  // TJE typed
  // XJS of the current line typed (the grid's column 7 goes through the same check).
  bool setLineAmountText(const QString& text);

  // ---- Amounts ----
  double linesTotal() const { return m_linesTotal; }
  void lineRule();
  void autoAllocate();  // tbAuto
  void deleteCurrentLine();

  // ---- Checks, save, posting, delete ----
  bool CheckZB();
  bool CheckMX();
  bool Save(bool silent);
  bool audit();    // btOK
  bool unaudit();  // btNotOK
  bool Pass(int mode);
  bool deleteDocument();
  QString lastError() const { return m_lastError; }

 signals:
  void focusRequested(const QString& control);
  void stateChanged();
  void balancesChanged();
  void totalsChanged();

 private:
  void wireDatasets();
  void openDocument(const QString& id);
  void openLines(const QString& id);
  void reloadStored();
  void partnerTaken();
  void receivedRule();
  void writeOffRule();
  double sumLines() const;
  void setHeader(const QString& field, const QVariant& v);

  SettlementSpec m_spec;
  Database& m_db;
  QWidget* m_owner = nullptr;
  std::unique_ptr<DocumentStore> m_store;
  QString m_docId;
  QDate m_docDate;
  bool m_isNew = false;
  bool m_initialized = false;
  bool m_wired = false;
  bool m_recalc = true;
  bool m_listing = false;
  bool m_writeOffEditable = true;
  double m_linesTotal = 0;
  QString m_yinsyeText, m_yinfyeText;
  QString m_lastError;
};

}  // namespace jxc
