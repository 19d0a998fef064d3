#pragma once
// The receipt and the payment as kinds of the document engine: a receipt or payment lists
// the partner's open documents as its lines and settles them. What it adds to the engine:
// the listing (after every partner change, a refresh and a committed un-audit), the three
// linked amounts (the lines' XJS, the received or paid ZJE and the write-off TJE),
// automatic allocation, its checks, the silent save without the lines that settle
// nothing, and its posting into the settled documents (documents/SettlementPosting.h);
// the partner's balance is lowered by the stored lines' total.
#include <QString>
#include <QStringList>

#include "documents/Document.h"
#include "documents/SettlementPosting.h"

namespace jxc {

// Controls the rules ask the window to focus beside the engine's.
namespace SettleControl {
inline const QString Amount = QStringLiteral("DBEdit_SS");  // DBEdit_SF on the payment
inline const QString LineColumn = QStringLiteral("XJS");
}  // namespace SettleControl

// The engine's description of a receipt or payment.
DocumentKind SettlementKind(const SettlementSpec& spec);

class SettlementDocument : public Document {
  Q_OBJECT

 public:
  SettlementDocument(SettlementSpec spec, Database& db, QObject* parent = nullptr);
  ~SettlementDocument() override;

  const SettlementSpec& settlement() const { return m_settlement; }

  // ---- Partner and lines ----
  void GetJE() { ShowYE(); }
  // Lists the partner's open documents as the lines (the former lines replaced).
  void GetDJ(const QString& partnerCode);
  void refreshLines();  // tbRefresh

  // ---- Amounts ----
  bool setReceivedText(const QString& text);  // ZJE typed
  // XJS of the current line typed (the grid's column 7 goes through the same check).
  bool setLineAmountText(const QString& text);
  double linesTotal() const { return m_linesTotal; }
  void lineRule();
  void autoAllocate();  // tbAuto
  void deleteCurrentLine() override;
  // The lines' total (LinesTotal) only: the stored received amount and write-off stay.
  void SumMX() override;

  // ---- Checks and posting ----
  bool CheckZB() override;
  bool CheckMX() override;
  bool Pass(int mode) { return AuditDJ(mode); }

 protected:
  QStringList lineRuleFields() const override { return {QStringLiteral("XJS")}; }
  bool headerText(const QString& field, QString& text) override;
  void lineChanged(const QString& field) override;
  void headerChanged(const QString& field) override;
  bool canInsertLine() override;
  bool canDeleteLine() override;
  void configureFields() override;
  void onClosed() override { m_linesTotal = 0; }
  bool partnerFallback() override;
  void afterPartnerTaken() override;
  void partnerNotFound() override;
  bool appendsFirstLine() const override { return false; }
  bool checkLinesForSave(bool silent) override;
  double balanceAmount(Database& db) override;
  void postingSteps(Database& db, bool auditing) override;
  void afterPosting(bool auditing, bool ok) override;

 private:
  void receivedRule();
  void writeOffRule();
  double sumLines() const;
  void dropLinesWithoutAmount();

  SettlementSpec m_settlement;
  bool m_listing = false;
  double m_linesTotal = 0;
  QString m_failedDocument;  // the DJID of the line a failed posting stopped at
};

}  // namespace jxc
