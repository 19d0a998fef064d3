/*
 * Loads a whole table by a fixed query, numbers new rows and saves the edits after checking them.
 * The constructor installs the numbering callbacks, open() runs the query, and save() posts the
 * current row, checks the list through the virtual rowMessage() and only then hands the data set
 * to SaveAndReport.
 */
#include "master/CodeTableList.h"

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/base/Messages.h"
#include "core/db/Transaction.h"
#include "core/ui/DialogParts.h"
#include "master/MasterCodes.h"
#include "master/MasterLists.h"

namespace jxc {

namespace {
const QString kTitle = QStringLiteral("提示：");
}

CodeTableList::CodeTableList(const QString& table, const QString& sql, const QString& keys,
                             QWidget* owner, std::function<void(DataSet&)> defaults)
    : query(&DM().MainConnection), m_owner(owner), m_table(table), m_sql(sql), m_keys(keys) {
  // Without defaults no callback is installed, so new rows get no code and BM is not checked here.
  if (!defaults) return;
  query.setBeforeInsert([this](DataSet& d) {
    // Numbering continues from the last row, wherever the cursor stood; an empty list gives an
    // empty seed.
    d.last();
    m_seed = d.currentRow() >= 0 ? d.asString(QStringLiteral("BM")) : QString();
    return true;
  });
  query.setOnNewRecord([this, defaults](DataSet& d) {
    QString code = m_seed;
    NextCode(code, QString(), QStringLiteral("1"), m_table, QString());
    d.setValue(QStringLiteral("BM"), code);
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
    if (!query.post()) return false;
  } catch (const DbError& e) {
    ShowBoxWithReason(m_owner, QStringLiteral("保存失败！"), e.text(), kTitle);
    return false;
  }
  if (!CheckListRows(
          query, [this](const DataSet& d) { return rowMessage(d); }, m_owner))
    return false;
  return SaveAndReport(DM().MainConnection, {{&query, m_table, m_keys}});
}

}  // namespace jxc
