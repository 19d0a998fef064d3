/*
 * Holds the employee table as a cached dataset whose hooks fill in and check values while rows are
 * edited. The constructor installs the hooks, and open then loads the warehouses before the
 * employees, since takeWarehouseText searches that list. An insert passes through two hooks that
 * share m_seed: the first notes the last code, the second derives the new one. save posts the open
 * row, has the rows checked through rowMessage and only then writes the list.
 */
#include "master/EmployeeList.h"

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "master/MasterCodes.h"
#include "master/MasterLists.h"
#include "master/Pinyin.h"

namespace jxc {

namespace {
const QString kTable = QStringLiteral("BM_YG");
}

EmployeeList::EmployeeList(QWidget* owner)
    : query(&DM().MainConnection), warehouses(&DM().MainConnection), m_owner(owner) {
  query.setBeforeInsert([this](DataSet& d) {
    // The last code must be noted before the insert, because afterwards the new row is the current
    // one. An empty list gives an empty seed.
    d.last();
    m_seed = d.currentRow() >= 0 ? d.asString(QStringLiteral("BM")) : QString();
    return true;
  });
  query.setOnNewRecord([this](DataSet& d) {
    QString code = m_seed;
    // NextCode changes the text in place, so code goes in as the last row's code and comes out as
    // the new one.
    NextCode(code, QString(), QStringLiteral("001"), kTable, QString());
    d.setValue(QStringLiteral("BM"), code);
    d.setValue(QStringLiteral("QY_FLAG"), QStringLiteral("T"));
    d.setValue(QStringLiteral("PrintFormatDJ"), QStringLiteral("2"));
    d.setValue(QStringLiteral("PrintFormatBB"), QStringLiteral("2"));
  });
  // Returning false refuses the typed text: an empty code without a message, or one that BM_YG
  // already has.
  query.setOnSetText(QStringLiteral("BM"), [this](DataSet&, const QString&, QString& text) {
    if (text.isEmpty()) return false;
    return !CheckCodeExists(m_owner, kTable, text);
  });
  query.setOnChange(QStringLiteral("MC"), [](DataSet& d, const QString&) {
    // Each change of the name builds the login name again and replaces one typed by hand.
    d.setValue(QStringLiteral("DLMC"), MakeJP(d.asString(QStringLiteral("MC"))));
  });
  // The default warehouse is stored as its code, whichever way it comes in: a code, or the
  // name of one of the listed warehouses; a text that names no warehouse is refused.
  query.setOnSetText(QStringLiteral("MRCK"), [this](DataSet&, const QString&, QString& text) {
    return takeWarehouseText(text);
  });
}

bool EmployeeList::takeWarehouseText(QString& text) const {
  const QString typed = text.trimmed();
  if (typed.isEmpty()) {
    text.clear();
    return true;
  }
  // All codes are tried before any name, so a text that is one warehouse's code and another's name
  // picks the code.
  for (const char* by : {"BM", "MC"}) {
    const int f = warehouses.fieldIndex(QString::fromLatin1(by));
    if (f < 0) continue;
    for (int row = 0; row < warehouses.recordCount(); ++row) {
      // compare gives 0 for equal texts, so a nonzero result moves on to the next row.
      if (warehouses.valueAt(row, f).toString().trimmed().compare(typed, Qt::CaseInsensitive))
        continue;
      text = warehouses.valueAt(row, warehouses.fieldIndex(QStringLiteral("BM"))).toString();
      return true;
    }
  }
  ShowWarning(QStringLiteral("仓库(门店)[%1]不存在！").arg(typed), QStringLiteral("提示："),
              m_owner);
  return false;
}

void EmployeeList::open() {
  OpenWarehouses(warehouses, QStringLiteral("QX"));
  query.open(QStringLiteral("select * from BM_YG order by BM"));
  // The cash float of a drawer is set by the administrator only.
  query.field(QStringLiteral("CSJE")).readOnly = !isAdmin();
}

bool EmployeeList::hasPendingChanges() const { return query.isOpen() && HasPendingChanges(query); }

QString EmployeeList::rowMessage(const DataSet& d, int row) const {
  const int bm = d.fieldIndex(QStringLiteral("BM"));
  const int dlmc = d.fieldIndex(QStringLiteral("DLMC"));
  const QString login = d.valueAt(row, dlmc).toString();
  if (d.valueAt(row, bm).toString().isEmpty()) return MissingFieldMessage(QStringLiteral("编码"));
  if (login.isEmpty()) return MissingFieldMessage(QStringLiteral("登录名称"));
  // The login picks one employee: no two share a name, and "admin" is the built-in one.
  bool taken = login.compare(QStringLiteral("admin"), Qt::CaseInsensitive) == 0;
  for (int other = 0; !taken && other < row; ++other)
    taken = d.valueAt(other, dlmc).toString().compare(login, Qt::CaseInsensitive) == 0;
  return taken ? QStringLiteral("当前行的[登录名称]已被其他员工使用！") : QString();
}

bool EmployeeList::save() {
  // A list that was never opened has nothing to save and counts as success.
  if (!query.isOpen()) return true;
  try {
    if (!query.post()) return false;
  } catch (const DbError& e) {
    ShowBoxWithReason(m_owner, QStringLiteral("保存失败！"), e.text(), QStringLiteral("提示："));
    return false;
  }
  if (!CheckListRows(
          query, [this](const DataSet& d) { return rowMessage(d, d.currentRow()); }, m_owner))
    return false;
  return WriteCachedList(query, kTable, QStringLiteral("BM"), m_owner);
}

}  // namespace jxc
