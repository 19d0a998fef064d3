#pragma once
// The widget-free side of the receipt and payment windows: a receipt or payment lists the
// partner's open documents and settles them; its posting (PostSettlement) and the partner
// document kinds it settles are in documents/SettlementPosting.h.
#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/db/DataSet.h"
#include "core/db/Database.h"
#include "documents/DocumentQuestions.h"
#include "documents/DocumentStore.h"
#include "documents/SettlementPosting.h"
#include "documents/StockPosting.h"

class QWidget;

namespace jxc {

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
  // Who answers the delete's question; without one it is answered No.
  void setQuestions(DocumentQuestions* questions) { m_questions = questions; }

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
  DocumentQuestions* m_questions = nullptr;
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
