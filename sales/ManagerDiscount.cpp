/*
 * Loads one saved sales document for repricing and writes it back under a signer's name. Call open
 * first: it fills the three datasets and keeps the id that confirm writes to. Edits collect in the
 * lines dataset, and the totals are read from there. confirm checks the signer, his password and
 * his right in that order before it starts the transaction, and every refusal leaves through fail.
 */
#include "sales/ManagerDiscount.h"

#include "core/app/Login.h"
#include "core/app/NumericFields.h"
#include "core/base/Messages.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/text/LineRules.h"

namespace jxc {

namespace {
const QString kTitle = QStringLiteral("提示：");
const QString kRight = QStringLiteral("SJTZ");
}  // namespace

ManagerDiscount::ManagerDiscount(Database& db, QWidget* owner)
    : header(&db), lines(&db), signers(&db), m_db(db), m_owner(owner) {
  // False from these hooks vetoes the operation, so only the rows that were loaded can be edited.
  lines.setBeforeInsert([](DataSet&) { return false; });
  lines.setBeforeDelete([](DataSet&) { return false; });
}

void ManagerDiscount::open(const QString& id) {
  m_id = id;
  signers.open(QStringLiteral("select BM,MC from BM_YG where QY_FLAG='T' order by BM"));
  header.open(QStringLiteral("select * from XSD_ZB  where ID=?"), {id});
  lines.open(QStringLiteral("select * from XSD_MX where ID=? order by XH"), {id});
  if (m_wired) return;  // the hooks stay with the fields across opens
  m_wired = true;
  HookNumericSetText(lines, DecimalTextHandler());
  WireRecalcDetailRow(lines, m_recalc, RecalcAmountDecimals);
}

void ManagerDiscount::close() {
  lines.close();
  header.close();
  signers.close();
}

double ManagerDiscount::totalQuantity() const {
  const int f = lines.fieldIndex(QStringLiteral("SL"));
  double sum = 0;
  for (int i = 0; f >= 0 && i < lines.recordCount(); ++i) sum += lines.valueAt(i, f).toDouble();
  return sum;
}

double ManagerDiscount::totalAmount() const {
  const int f = lines.fieldIndex(QStringLiteral("JE"));
  double sum = 0;
  for (int i = 0; f >= 0 && i < lines.recordCount(); ++i) sum += lines.valueAt(i, f).toDouble();
  return sum;
}

// Gives an empty string for a code that is not among the loaded signers.
QString ManagerDiscount::signerName(const QString& code) const {
  const int bm = signers.fieldIndex(QStringLiteral("BM"));
  const int mc = signers.fieldIndex(QStringLiteral("MC"));
  for (int i = 0; bm >= 0 && i < signers.recordCount(); ++i)
    if (signers.valueAt(i, bm).toString() == code) return signers.valueAt(i, mc).toString();
  return QString();
}

bool ManagerDiscount::fail(const QString& text, DiscountFocus where, DiscountFocus* focus) {
  if (focus) *focus = where;
  ShowBox(m_owner, text, kTitle, MsgIcon::Warning);
  return false;
}

bool ManagerDiscount::confirm(const QString& signer, const QString& password,
                              DiscountFocus* focus) {
  if (focus) *focus = DiscountFocus::None;
  if (signer.isEmpty())
    return fail(QStringLiteral("请先填写[签单人]！"), DiscountFocus::Signer, focus);
  // The try starts before the password query, so a database error in the checks also ends in the
  // message below instead of leaving confirm.
  try {
    DataSet who(&m_db);
    who.open(QStringLiteral("select MM,QX_QT from BM_YG where BM=?"), {signer});
    const QString stored = who.isEmpty() ? QString() : who.asString(QStringLiteral("MM"));
    // An unknown code and a wrong password share one message.
    if (who.isEmpty() || !MatchLoginPassword(m_db, false, signer, password, stored))
      return fail(QStringLiteral("密码错,请重新填写！"), DiscountFocus::Password, focus);
    // The signer's own rights count, whoever is logged in; an empty text holds none.
    const QString rights = who.asString(QStringLiteral("QX_QT"));
    // The quotes are part of the search, so only a whole entry matches: 'AB','SJTZ' holds the
    // right, 'SJTZ2' does not.
    if (rights.isEmpty() || !rights.contains(QLatin1Char('\'') + kRight + QLatin1Char('\''))) {
      const QString name =
          m_db.scalar(QStringLiteral("select MC from GG_QX where ZJF=?"), {kRight}).toString();
      return fail(QStringLiteral("对不起，您没有[") + name + QStringLiteral("]！") +
                      QStringLiteral("\r\r") +
                      QStringLiteral("请在[系统维护->权限设置->其它]中设置！"),
                  DiscountFocus::None, focus);
    }
    // Takes in the row still being edited, which applyUpdates would otherwise miss.
    lines.post();
    m_db.begin();
    try {
      // Only an unaudited document takes the signature: one committed meanwhile at
      // another till is refused, not changed.
      if (m_db.exec(QStringLiteral("update XSD_ZB set QDR=? where ID=? and ") +
                        m_db.dialect().unaudited(),
                    {signerName(signer), m_id}) != 1)
        throw DbError(DbErrorKind::Other, QStringLiteral("单据已经落单或不存在，不能再修改！"));
      // Reached only when exactly one header row took the signature.
      lines.applyUpdates(QStringLiteral("XSD_MX"), QStringLiteral("ID;XH"));
      m_db.commit();
    } catch (...) {
      // Any exception undoes both writes; the rethrow hands a DbError to the outer handler.
      m_db.rollback();
      throw;
    }
    lines.commitUpdates();
    return true;
  } catch (const DbError& e) {
    return fail(QStringLiteral("保存失败！原因：") + e.text(), DiscountFocus::None, focus);
  }
}

}  // namespace jxc
