#include "master/GoodsList.h"

#include "core/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/Rights.h"
#include "core/ui/Messages.h"
#include "master/MasterLists.h"

namespace jxc {

namespace {
const QString kTable = QStringLiteral("BM_SP");
const QString kTitle = QStringLiteral("提示：");
}  // namespace

GoodsList::GoodsList(QWidget* owner) : query(&DM().MainConnection), m_owner(owner) {
  pages.pageSize = ReadPageSize(QStringLiteral("FormZL_SP"));
  query.setBeforeInsert([this](DataSet& d) {
    if (!importing && !insertAllowed()) return false;
    d.last();
    m_seed = d.currentRow() >= 0 ? d.asString(QStringLiteral("BM")) : QString();
    return true;
  });
  query.setAfterScroll([this](DataSet& d) {
    if (d.currentRow() < 0 || d.rowState() == RowState::Inserted) return;
    lastUnit = d.asString(QStringLiteral("JLDW"));
    lastShelfLife = d.asString(QStringLiteral("BZQX"));
    lastCosting = d.asString(QStringLiteral("CB_FLAG"));
  });
  query.setOnNewRecord([this](DataSet& d) {
    if (importing) {
      if (categoryKey != QLatin1String("%")) d.setValue(QStringLiteral("LB"), categoryKey);
      d.setValue(QStringLiteral("QY_FLAG"), QStringLiteral("T"));
      return;
    }
    QString code = m_seed;
    NextCode(code, categoryKey, QStringLiteral("0001"), kTable, QStringLiteral("lb"));
    d.setValue(QStringLiteral("BM"), code);
    d.setValue(QStringLiteral("LB"), categoryKey);
    if (!lastUnit.isEmpty()) d.setValue(QStringLiteral("JLDW"), lastUnit);
    const QString costing = lastCosting.isEmpty() ? QStringLiteral("M") : lastCosting;
    d.setValue(QStringLiteral("CB_FLAG"), costing);
    d.setValue(QStringLiteral("CZ_FLAG"), QStringLiteral("F"));
    d.setValue(QStringLiteral("DZ_FLAG"), QStringLiteral("T"));
    d.setValue(QStringLiteral("JF_FLAG"), QStringLiteral("T"));
    d.setValue(QStringLiteral("QY_FLAG"), QStringLiteral("T"));
    if (costing == QLatin1String("A"))
      d.setValue(QStringLiteral("BZQX"), lastShelfLife.isEmpty() ? 360 : lastShelfLife.toInt());
  });
  query.setOnSetText(QStringLiteral("BM"), [this](DataSet&, const QString&, QString& text) {
    if (text.isEmpty()) return false;
    return !CheckCodeExists(m_owner, kTable, text);
  });
  query.setOnSetText(QStringLiteral("TM"), [this](DataSet& d, const QString&, QString& text) {
    if (text.isEmpty()) return true;
    return !CheckBarcode(d, kTable, text, m_owner);
  });
  query.setOnChange(QStringLiteral("MC"), [](DataSet& d, const QString&) {
    d.setValue(QStringLiteral("JP"), MakeJP(d.asString(QStringLiteral("MC"))));
  });
  query.setBeforeDelete([this](DataSet& d) {
    if (d.rowState() == RowState::Inserted) return true;
    return !CheckCodeInUse(QStringLiteral("SPBM"), d.asString(QStringLiteral("BM")),
                           QStringLiteral("商品"), m_owner);
  });
}

bool GoodsList::insertAllowed() {
  if (categoryKey == QLatin1String("%")) {
    ShowWarning(QStringLiteral("请先在左侧窗口中选择具体的[") + nodeText + QStringLiteral("]！"),
                kTitle, m_owner);
    return false;
  }
  if (nodeHasChildren) {
    ShowWarning(
        QStringLiteral("请先在左侧窗口中选择[") + nodeText + QStringLiteral("]的最下一级类别！"),
        kTitle, m_owner);
    return false;
  }
  return true;
}

SqlCondition GoodsList::CategoryCondition(const QString& key) {
  if (key == QLatin1String("??")) return {QStringLiteral("LB is null"), {}};
  if (key == QLatin1String("@@")) return {QStringLiteral("LB=?"), {QStringLiteral("%")}};
  if (key == QLatin1String("%") || key.isEmpty()) return {};
  return {QStringLiteral("LB like ?") + kLikeEscapeClause, {LikeEscape(key) + QLatin1Char('%')}};
}

SqlCondition GoodsList::condition() const {
  SqlCondition c = CategoryCondition(categoryKey);
  const SqlCondition f = GoodsFilter(filterItem, filterText, QString(), 0);
  if (f.isEmpty()) return c;
  const SqlCondition wrapped{QLatin1Char('(') + f.text + QLatin1Char(')'), f.values};
  if (c.isEmpty()) return wrapped;
  c.append(QStringLiteral(" and "), wrapped);
  return c;
}

bool GoodsList::hasPendingChanges() const { return query.isOpen() && HasPendingChanges(query); }

bool GoodsList::load() {
  if (hasPendingChanges()) {
    if (AskSaveChanges(m_owner)) {
      if (!save()) return false;
    }
  }
  BusyCursor busy;
  if (query.isOpen() && query.state() != DataSetState::Browse) query.cancel();
  PagedQuery(query, kTable, QStringLiteral("BM"), QStringLiteral("*"), condition(), pages.pageSize,
             pages.page, pages.pageCount, pages.recordCount);
  return true;
}

bool GoodsList::save() {
  if (CheckOtherRight(m_owner, QStringLiteral("SPTZ"))) return false;
  if (!query.isOpen()) return true;
  try {
    if (!query.post()) return false;
  } catch (const DbError& e) {
    ShowBoxWithReason(m_owner, QStringLiteral("保存失败！"), e.text(), kTitle);
    return false;
  }
  if (!CheckListRows(
          query,
          [](const DataSet& d) {
            QString field;
            if (d.asString(QStringLiteral("LB")).isEmpty()) field = QStringLiteral("类别");
            if (d.asString(QStringLiteral("BM")).isEmpty()) field = QStringLiteral("商品编码");
            return field.isEmpty()
                       ? QString()
                       : QStringLiteral("当前行的[") + field + QStringLiteral("]还没有填呢！");
          },
          m_owner))
    return false;
  return WriteCachedList(query, kTable, QStringLiteral("BM"), m_owner);
}

bool GoodsList::regenerateJP() {
  return RegenerateJP(QStringLiteral("MC"), QStringLiteral("JP"), query, kTable,
                      QStringLiteral("BM"), m_owner);
}

}  // namespace jxc
