#pragma once
// The settlement links between partner documents and the receipts and payments that
// settle them, and the posting of a receipt or payment.
//
// Partner documents (sales out, purchase return, purchase receipt, sales return) carry
// YJS (to settle), XJS (paid at entry), EJS (settled so far) and WJS (not yet settled).
// Their audit raises the partner's receivable or payable by WJS; from then on only
// receipts and payments move EJS and WJS, so that EJS = XJS + the audited lines pointing
// at the document.
//
// The posting of a receipt or payment (PostSettlement) runs in one transaction: the
// guarded state change of its header first, so two windows auditing one receipt post
// once; then its stored lines from the last to the first, each moving its document by a
// relative update guarded by the document's current state and open amount (a document is
// never settled beyond WJS, nor moved once deleted or un-audited); then the partner's
// balance, lowered relatively by the sum of the lines actually posted. Any refused line
// rolls the whole posting back with a message naming the document.
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace jxc {

class Database;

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

// The steps of that posting after its guarded state change, inside the caller's
// transaction, without the balance: the stored lines of Id from the last to the first, each
// moving its settled document and its own copies of EJS and WJS. Returns the sum moved;
// throws DbError with the reason, *Current then holding the DJID of the refused line.
double SettleStoredLines(Database& db, const SettlementSpec& spec, const QString& id, bool auditing,
                         QString* current);
// The sum of the stored line amounts of Id (what its posting moves the balance by).
double StoredSettlementTotal(Database& db, const SettlementSpec& spec, const QString& id);

}  // namespace jxc
