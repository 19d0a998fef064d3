/*
 * Loads, checks, saves, prints and exports cached master lists, and builds the one-level code tree
 * list on top of them. A save runs in a fixed order: the open edit is posted, CheckListRows walks
 * the rows, then WriteCachedList applies the cache in one transaction. CodeTreeList hangs its
 * rules on dataset hooks, so adding, typing and deleting in a grid pass through them, and its
 * subclasses add a delete guard through mayDeleteRow. The HasRow functions let database errors
 * through, and the delete hook turns them into a refusal.
 */
#include "master/MasterLists.h"

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/base/Messages.h"
#include "core/db/Transaction.h"
#include "core/print/ExcelExport.h"
#include "core/print/QuickPrint.h"
#include "master/GoodsPicker.h"
#include "master/MasterCodes.h"
#include "master/PagedQuery.h"
#include "master/PickerParts.h"
#include "master/SqlCondition.h"

namespace jxc {

namespace {

Database& mainDb() { return DM().MainConnection; }

const QString kTitle = QStringLiteral("提示：");

}  // namespace

QString MissingFieldMessage(const QString& label) {
  return QStringLiteral("当前行[") + label + QStringLiteral("]还没有填呢！");
}

bool CheckListRows(DataSet& query, const std::function<QString(const DataSet&)>& check,
                   QWidget* owner, const std::function<void(DataSet&)>& accept) {
  if (!query.isOpen()) return true;
  query.fetchAll();  // rows not read yet are checked too
  // Remembered for the restore after a full walk. A refused row returns early and skips the
  // restore, so the user lands on the row to correct.
  const int back = query.currentRow();
  for (int row = 0; row < query.recordCount(); ++row) {
    query.setCurrentRow(row);
    const QString message = check(query);
    if (!message.isEmpty()) {
      ShowWarning(message, kTitle, owner);
      return false;
    }
    if (accept) {
      accept(query);
      // Posted before the cursor moves on, so what accept wrote is in the cache when the next row
      // is checked.
      query.post();
    }
  }
  if (back >= 0 && back < query.recordCount()) query.setCurrentRow(back);
  return true;
}

bool WriteCachedList(DataSet& query, const QString& table, const QString& keyFields, QWidget* owner,
                     bool silent) {
  if (!query.isOpen()) return true;
  try {
    // A refused post ends the save before a transaction starts, and no message is shown from here.
    if (!query.post()) return false;
    Transaction tx(mainDb());
    query.applyUpdates(table, keyFields);
    tx.commit();
    query.commitUpdates();
  } catch (const DbError& e) {
    ShowBoxWithReason(owner, QStringLiteral("保存失败！"), e.text(), kTitle);
    return false;
  }
  if (!silent) ShowBox(owner, QStringLiteral("保存成功！"), kTitle);
  return true;
}

// A closed dataset counts as success, since there is no edit to post. A refusal and an exception
// both end in false, so PrintList and ExportList stop before any output.
bool PostForOutput(DataSet& query, const QString& action, QWidget* owner) {
  if (!query.isOpen()) return true;
  try {
    if (query.post()) return true;
    ShowFailure(action, QStringLiteral("当前记录没有通过检查，不能离开"), owner);
  } catch (const DbError& e) {
    ShowFailure(action, e.text(), owner);
  }
  return false;
}

bool PrintList(DataSet& query, const QString& title, int paperSize, QWidget* owner) {
  if (!PostForOutput(query, QStringLiteral("打印"), owner)) return false;
  try {
    QuickPrintTable(title, QString(), QString(), &query, paperSize, true, 0, 0, owner);
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("打印"), e.text(), owner);
    return false;
  }
  return true;
}

bool ExportList(DataSet& query, const QString& title, QWidget* owner) {
  if (!PostForOutput(query, QStringLiteral("导出"), owner)) return false;
  try {
    return ExportToExcel(&query, title, QStringLiteral("黑体"), 18, owner);
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("导出"), e.text(), owner);
  }
  return false;
}

void SetListReadBlock(DataSet& query, int pageSize) {
  query.setFetchBlock(pageSize > 0 ? 0 : kListReadBlock);
}

void LoadListPage(DataSet& query, const QString& table, const SqlCondition& condition,
                  PageState& pages, int& shown, CountKeeper& counts, bool countAgain,
                  const QString& fields) {
  SetListReadBlock(query, pages.pageSize);
  const int page = qMax(1, pages.page);
  // Decided before the read because a new count rules out the key seek below: with another
  // condition or page size the rows on screen say nothing about where the new page starts.
  const bool count = countAgain || counts.needsCount(condition, pages.pageSize);
  PageSeek seek;
  if (!count && shown > 0 && query.isOpen()) {
    QString first, last;
    // The first and last BM must be taken now, while the query still holds the old page;
    // PagedQuery replaces those rows.
    PageKeyRange(query, QStringLiteral("BM"), first, last);
    PageState now = pages;
    // The caller may already have set pages.page to the wanted page, so the seek is told which
    // page the keys really belong to.
    now.page = shown;
    seek = SeekForPage(now, first, last, page);
  }
  pages.page = page;
  // If the read throws, this stays 0 and the next load does not seek from a page that may be gone.
  // The count is likewise noted as done only after a successful read.
  shown = 0;  // until the page is read
  PagedQuery(query, table, QStringLiteral("BM"), fields, condition, pages.pageSize, page,
             pages.pageCount, pages.recordCount, seek, count);
  if (count) counts.counted(condition, pages.pageSize);
  shown = page;
}

bool HasRowWithPrefix(const QString& table, const QString& column, const QString& prefix) {
  const QString t = CheckedTableName(table);
  const QString c = CheckedColumnName(t, column);
  return mainDb()
      .scalar(QStringLiteral("select top 1 1 from ") + t + QStringLiteral(" where ") + c +
                  QStringLiteral(" like ?") + kLikeEscapeClause,
              {LikeEscape(prefix) + QLatin1Char('%')})
      .isValid();
}

bool HasRowWithValue(const QString& table, const QString& column, const QString& value) {
  const QString t = CheckedTableName(table);
  const QString c = CheckedColumnName(t, column);
  return mainDb()
      .scalar(QStringLiteral("select top 1 1 from ") + t + QStringLiteral(" where ") + c +
                  QStringLiteral("=?"),
              {value})
      .isValid();
}

// ---- code trees ----

CodeTreeList::CodeTreeList(const QString& table, const QString& childMessage, QWidget* owner)
    : query(&DM().MainConnection), m_owner(owner), m_table(table), m_childMessage(childMessage) {
  // The seed is taken from the last listed row before the new one exists. Codes added but not
  // saved are thereby counted, which a query on the table alone would miss.
  query.setBeforeInsert([this](DataSet& d) {
    d.last();
    m_seed = d.currentRow() >= 0 ? d.asString(QStringLiteral("BM")) : QString();
    return true;
  });
  query.setOnNewRecord([this](DataSet& d) {
    QString code = m_seed;
    // Under parent "01" with seed "0102" the new code is "0103". With no rows it is "0101", or
    // plain "01" at the root, where the parent is "*".
    NextCode(code, parentCode, QStringLiteral("01"), m_table, QStringLiteral("fl"));
    d.setValue(QStringLiteral("BM"), code);
    d.setValue(QStringLiteral("FL"), parentCode);
    d.setValue(QStringLiteral("QY_FLAG"), QStringLiteral("T"));
  });
  query.setOnSetText(QStringLiteral("BM"), [this](DataSet&, const QString&, QString& text) {
    // Empty text gets the same answer as a code that CheckCodeExists finds, without asking the
    // database.
    if (text.isEmpty()) return false;
    return !CheckCodeExists(m_owner, m_table, text);
  });
  query.setBeforeDelete([this](DataSet& d) {
    // A row added here and not yet saved has nothing in the table that could depend on it, so it
    // may go without the guards.
    if (d.rowState() == RowState::Inserted) return true;
    const QString code = d.asString(QStringLiteral("BM"));
    try {
      // Children are looked for first, and the subclass guard runs only when there are none. An
      // error in either one keeps the row.
      if (HasRowWithValue(m_table, QStringLiteral("FL"), code)) {
        ShowWarning(m_childMessage, kTitle, m_owner);
        return false;
      }
      return mayDeleteRow(code);
    } catch (const DbError& e) {
      ShowBoxWithReason(m_owner, QStringLiteral("删除失败！"), e.text(), kTitle);
      return false;
    }
  });
}

void CodeTreeList::open(const QString& parent, int depthOfParent) {
  // Top-level rows carry "*" in FL, so an empty parent is turned into it. The same value feeds the
  // query, the FL of new rows and the prefix check.
  parentCode = parent.isEmpty() ? QStringLiteral("*") : parent;
  depth = depthOfParent;
  query.open(QStringLiteral("select * from ") + CheckedTableName(m_table) +
                 QStringLiteral(" where FL=? order by BM"),
             {parentCode});
}

QString CodeTreeList::codeMessage(const QString& code) const {
  QString message;
  if (parentCode != QLatin1String("*") && !code.startsWith(parentCode))
    message =
        QStringLiteral("当前行[编码]的前%1位必须是[%2]！").arg(parentCode.size()).arg(parentCode);
  if (code.isEmpty()) message = MissingFieldMessage(QStringLiteral("编码"));
  if (code == QLatin1String("*")) message = QStringLiteral("当前行[编码]不能为[*]！");
  return message;
}

bool CodeTreeList::hasPendingChanges() const { return query.isOpen() && HasPendingChanges(query); }

bool CodeTreeList::save() {
  if (!query.isOpen()) return true;
  try {
    // The edit in progress is posted before the walk, because the walk moves the cursor away from
    // it.
    if (!query.post()) return false;
    const bool passed = CheckListRows(
        query, [this](const DataSet& d) { return codeMessage(d.asString(QStringLiteral("BM"))); },
        m_owner,
        [this](DataSet& d) {
          // Rows already at this level are not written, so opening and saving a list does not turn
          // them into changes.
          if (d.isNull(QStringLiteral("CC")) || d.asInteger(QStringLiteral("CC")) != depth)
            d.setValue(QStringLiteral("CC"), depth);
        });
    if (!passed) return false;
  } catch (const DbError& e) {
    ShowBoxWithReason(m_owner, QStringLiteral("保存失败！"), e.text(), kTitle);
    return false;
  }
  return WriteCachedList(query, m_table, QStringLiteral("BM"), m_owner);
}

CategoryList::CategoryList(QWidget* owner)
    : CodeTreeList(QStringLiteral("BM_SPLB"), QStringLiteral("请先删除该类别的下级类别！"), owner) {
}

bool CategoryList::mayDeleteRow(const QString& code) {
  // Matching by prefix covers the levels below too: goods with LB "0102" block the delete of
  // category "01".
  if (!HasRowWithPrefix(QStringLiteral("BM_SP"), QStringLiteral("LB"), code)) return true;
  ShowWarning(QStringLiteral("请先删除该商品类别所属的商品资料！"), kTitle, m_owner);
  return false;
}

WarehouseList::WarehouseList(QWidget* owner)
    : CodeTreeList(QStringLiteral("BM_CK"), QStringLiteral("请先删除该仓库的下级仓库！"), owner) {}

bool WarehouseList::mayDeleteRow(const QString& code) {
  // A stock row blocks when either figure is not zero, so quantity 0 with an amount left over
  // still counts. Rows with both at zero do not block.
  const bool stocked = DM().MainConnection
                           .scalar(QStringLiteral("select top 1 1 from KC_KCDTB where CKBM=? and "
                                                  "(KCSL<>0 or KCJE<>0)"),
                                   {code})
                           .isValid();
  if (!stocked) return true;
  ShowWarning(QStringLiteral("该仓库还有库存，不能删除！"), kTitle, m_owner);
  return false;
}

}  // namespace jxc
