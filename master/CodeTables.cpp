/*
 * Holds the shared load, check and save steps of the small code tables and the three lists built
 * on them. Each list passes its table, query, key and new-row defaults to the base constructor and
 * supplies its own row check through rowMessage(), which the base save() calls. The member level
 * list can also push its values into BM_WLDW, and the pinyin list drops the loaded pinyin table
 * after a save.
 */
#include "master/CodeTables.h"

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/base/Messages.h"
#include "core/db/Transaction.h"
#include "core/ui/DialogParts.h"
#include "master/BLL_1.h"
#include "master/MasterLists.h"

namespace jxc {

namespace {
const QString kTitle = QStringLiteral("提示：");
}

CodeTableList::CodeTableList(const QString& table, const QString& sql, const QString& keys,
                             QWidget* owner, std::function<void(DataSet&)> defaults)
    : query(&DM().MainConnection), m_owner(owner), m_table(table), m_sql(sql), m_keys(keys) {
  // A list built without defaults, such as the pinyin table, stops here: its key is not a running
  // code, so the BM callbacks would not fit it.
  if (!defaults) return;
  // Moving to the last row first makes the new code follow the end of the list. The seed must be
  // taken now, because in the new-record callback the current row is already the new one.
  query.setBeforeInsert([this](DataSet& d) {
    d.last();
    m_seed = d.currentRow() >= 0 ? d.asString(QStringLiteral("BM")) : QString();
    return true;
  });
  query.setOnNewRecord([this, defaults](DataSet& d) {
    QString code = m_seed;
    NextCode(code, QString(), QStringLiteral("1"), m_table, QString());
    d.setValue(QStringLiteral("BM"), code);
    // Defaults run after the code is set, so they see the new BM.
    defaults(d);
  });
  query.setOnSetText(QStringLiteral("BM"), [this](DataSet&, const QString&, QString& text) {
    if (text.isEmpty()) return false;
    return !CheckCodeExists(m_owner, m_table, text);
  });
}

void CodeTableList::open() { query.open(m_sql); }

bool CodeTableList::hasPendingChanges() const { return query.isOpen() && HasPendingChanges(query); }

bool CodeTableList::save() {
  if (!query.isOpen()) return true;
  try {
    // The row in edit is posted first so that its values take part in the row checks.
    if (!query.post()) return false;
  } catch (const DbError& e) {
    ShowBoxWithReason(m_owner, QStringLiteral("保存失败！"), e.text(), kTitle);
    return false;
  }
  // The lambda reaches the protected virtual rowMessage(), so the derived list's own rule is
  // applied.
  if (!CheckListRows(
          query, [this](const DataSet& d) { return rowMessage(d); }, m_owner))
    return false;
  return SaveAndReport(DM().MainConnection, {{&query, m_table, m_keys}});
}

PaymentMethodList::PaymentMethodList(QWidget* owner)
    : CodeTableList(QStringLiteral("BM_JSFS"), QStringLiteral("select * from BM_JSFS order by BM"),
                    QStringLiteral("BM"), owner, [](DataSet& d) {
                      d.setValue(QStringLiteral("LX"), 0);
                      d.setValue(QStringLiteral("QY_FLAG"), QStringLiteral("T"));
                    }) {}

QString PaymentMethodList::rowMessage(const DataSet& d) const {
  if (d.asString(QStringLiteral("BM")).isEmpty())
    return MissingFieldMessage(QStringLiteral("编码"));
  // The test is for null and not for zero, because 0 is a valid type and the default of a new row.
  if (d.isNull(QStringLiteral("LX"))) return MissingFieldMessage(QStringLiteral("结算方式类型"));
  return QString();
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

// Sends one update per level, from the listed values and not from the saved table: a level with BM
// 2 and ZK 95 sets SYZK to 95 on each BM_WLDW row whose HYJB is 2. The levels themselves are not
// saved here.
bool MemberLevelList::updateMembers() {
  if (!AskYesNo(QStringLiteral("您确信要更新会员资料中的[适用价格]和[适用折扣]吗?"), kTitle,
                m_owner))
    return false;
  if (!query.isOpen()) return false;
  try {
    BusyCursor busy;
    // Takes in the row still being edited, so the members get the values the user sees.
    if (!query.post()) return false;
    const int bm = query.fieldIndex(QStringLiteral("BM"));
    const int zk = query.fieldIndex(QStringLiteral("ZK"));
    const int jg = query.fieldIndex(QStringLiteral("JG"));
    Transaction tx(DM().MainConnection);
    for (int row = query.recordCount() - 1; row >= 0; --row) {
      DM().MainConnection.exec(
          QStringLiteral("update BM_WLDW set SYZK=?,SYJG=? where HYJB=?"),
          {query.valueAt(row, zk), query.valueAt(row, jg), query.valueAt(row, bm)});
    }
    // A single commit after the loop keeps the levels together: an error on any of them skips it.
    tx.commit();
  } catch (const DbError& e) {
    ShowBoxWithReason(m_owner, QStringLiteral("更新失败！"), e.text(), kTitle);
    return false;
  }
  ShowBox(m_owner, QStringLiteral("更新成功！"), kTitle);
  return true;
}

PinyinTableList::PinyinTableList(QWidget* owner)
    : CodeTableList(QStringLiteral("GG_HZ"), QStringLiteral("select  *  from GG_HZ  order by HZ"),
                    QStringLiteral("HZ"), owner, {}) {}

// A row without its character would reach the table's key as nothing: said in the
// system's words before the database refuses it in its own.
QString PinyinTableList::rowMessage(const DataSet& d) const {
  if (d.asString(QStringLiteral("HZ")).trimmed().isEmpty())
    return MissingFieldMessage(QStringLiteral("汉字"));
  return QString();
}

bool PinyinTableList::save() {
  // The pinyin table is forgotten only after a successful save, since a failed one has changed
  // nothing to read again. The base also returns true for a list that is not open.
  const bool saved = CodeTableList::save();
  if (saved) ForgetPinyinTable();
  return saved;
}

}  // namespace jxc
