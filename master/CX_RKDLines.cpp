/*
 * Holds the lines of one receipt in a dataset and writes their FLAG marks back to RKD_MX. Ticking
 * changes only the dataset; the table is touched in store, which uses the number remembered by the
 * last load. So load comes first, and choose and store do nothing on a closed list.
 */
#include "master/CX_RKDLines.h"

#include "core/base/Messages.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"

namespace jxc {

ReceiptLines::ReceiptLines(Database& db) : lines(&db), m_db(db) {}

void ReceiptLines::load(const QString& receiptId) {
  m_id = receiptId;
  lines.open(QStringLiteral("select M.*,S.TM from RKD_MX M inner join (select BM,TM from BM_SP) "
                            "S on M.SPBM=S.BM where M.ID=? order by M.XH"),
             {receiptId});
  for (int i = 0; i < lines.fieldCount(); ++i)
    lines.field(i).readOnly =
        lines.field(i).name.compare(QLatin1String("FLAG"), Qt::CaseInsensitive) != 0;
  // Lines can be neither added nor removed, because store only updates rows that already exist.
  lines.setBeforeInsert([](DataSet&) { return false; });
  lines.setBeforeDelete([](DataSet&) { return false; });
  const int flag = lines.fieldIndex(QStringLiteral("FLAG"));
  for (int r = 0; r < lines.recordCount(); ++r) {
    // Marks "", "T", "" become "F", "T", "F" in the dataset; the table keeps its empty marks until
    // store runs.
    if (!lines.valueAt(r, flag).toString().isEmpty()) continue;
    lines.setCurrentRow(r);
    lines.setValue(flag, QStringLiteral("F"));
    lines.post();
  }
  if (!lines.isEmpty()) lines.first();
}

void ReceiptLines::choose(bool tick) {
  if (!lines.isOpen()) return;
  // setValue works on the current row, so the loop moves through the list and the user's position
  // is put back afterwards.
  const int at = lines.currentRow();
  for (int r = 0; r < lines.recordCount(); ++r) {
    lines.setCurrentRow(r);
    lines.setValue(QStringLiteral("FLAG"), tick ? QStringLiteral("T") : QStringLiteral("F"));
    lines.post();
  }
  if (at >= 0) lines.setCurrentRow(at);
}

bool ReceiptLines::store() {
  if (!lines.isOpen()) return false;
  try {
    // A tick still being edited is posted first, so that it is among the marks written below.
    if (lines.state() != DataSetState::Browse) lines.post();
    Transaction t(m_db);
    const int flag = lines.fieldIndex(QStringLiteral("FLAG"));
    const int xh = lines.fieldIndex(QStringLiteral("XH"));
    // Every line is written, changed or not, which also saves the marks that load turned from
    // empty to "F".
    for (int r = 0; r < lines.recordCount(); ++r)
      m_db.exec(QStringLiteral("update RKD_MX set FLAG=? where ID=? and XH=?"),
                {lines.valueAt(r, flag).toString(), m_id, lines.valueAt(r, xh)});
    t.commit();
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("保存"), e.text(), owner, QStringLiteral("提示："));
    return false;
  }
  return true;
}

}  // namespace jxc
