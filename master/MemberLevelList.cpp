/*
 * Sets up the editable list over BM_HYJB, with start values for new rows and a check for a missing
 * code, and copies the listed levels onto the BM_WLDW rows whose HYJB holds the level's code. The
 * copy takes its values from the rows in memory, not from the table, and sends one update per
 * listed row. ZK goes to SYZK and JG to SYJG.
 */
#include "master/MemberLevelList.h"

#include "core/app/DMForm.h"
#include "core/base/BusyCursor.h"
#include "core/base/Messages.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/ui/DialogParts.h"
#include "master/MasterLists.h"

namespace jxc {

namespace {
const QString kTitle = QStringLiteral("提示：");
}

MemberLevelList::MemberLevelList(QWidget* owner)
    : CodeTableList(QStringLiteral("BM_HYJB"),
                    QStringLiteral("select  *  from BM_HYJB  order by BM"), QStringLiteral("BM"),
                    owner, [](DataSet& d) {
                      d.setValue(QStringLiteral("ZK"), 100);
                      d.setValue(QStringLiteral("JG"), QStringLiteral("零售价"));
                      d.setValue(QStringLiteral("QY_FLAG"), QStringLiteral("T"));
                    }) {}

QString MemberLevelList::rowMessage(const DataSet& d) const {
  if (d.asString(QStringLiteral("BM")).isEmpty())
    return MissingFieldMessage(QStringLiteral("编码"));
  return QString();
}

bool MemberLevelList::updateMembers() {
  if (!AskYesNo(QStringLiteral("您确信要更新会员资料中的[适用价格]和[适用折扣]吗?"), kTitle,
                m_owner))
    return false;
  if (!query.isOpen()) return false;
  try {
    BusyCursor busy;
    // Ends an edit still in progress so that the loop below reads what was typed; if the post is
    // refused, nothing has been written yet.
    if (!query.post()) return false;
    const int bm = query.fieldIndex(QStringLiteral("BM"));
    const int zk = query.fieldIndex(QStringLiteral("ZK"));
    const int jg = query.fieldIndex(QStringLiteral("JG"));
    Transaction tx(DM().MainConnection);
    // Goes from the last row to the first, so if two rows hold the same BM, the upper one is
    // written last and its values stay.
    for (int row = query.recordCount() - 1; row >= 0; --row) {
      DM().MainConnection.exec(
          QStringLiteral("update BM_WLDW set SYZK=?,SYJG=? where HYJB=?"),
          {query.valueAt(row, zk), query.valueAt(row, jg), query.valueAt(row, bm)});
    }
    tx.commit();
  } catch (const DbError& e) {
    ShowBoxWithReason(m_owner, QStringLiteral("更新失败！"), e.text(), kTitle);
    return false;
  }
  ShowBox(m_owner, QStringLiteral("更新成功！"), kTitle);
  return true;
}

}  // namespace jxc
