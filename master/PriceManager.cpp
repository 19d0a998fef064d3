/*
 * Holds the goods list of a price window and computes new prices for all its rows at once. list
 * queries BM_SP by category and up to three price conditions and sets which fields may be edited,
 * and applyFilter then narrows the rows already loaded. adjust derives LSJ and HYJ from a chosen
 * base price and posts them to the dataset; save passes the changed rows on for BM_SP, while
 * mayClose discards them once the user agrees.
 */
#include "master/PriceManager.h"

#include <QComboBox>
#include <vector>

#include "core/app/DMForm.h"
#include "core/app/NumericFields.h"
#include "core/base/BusyCursor.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/settings/IniFile.h"
#include "core/text/NumberText.h"
#include "core/text/Rounding.h"
#include "core/ui/GridServices.h"
#include "master/ListFilters.h"
#include "master/MasterLists.h"
#include "master/SqlCondition.h"

namespace jxc {

namespace {
const QString kTitle = QStringLiteral("提示：");
const QString kSection = QStringLiteral("PriceManager");

// Callers check the text with IsFloatText first, because a result of 0 does not tell a typed zero
// from text that failed to convert.
double NumberOf(const QString& text) {
  double v = 0;
  TryTextToFloat(text, v);
  return v;
}
}  // namespace

PriceManagerList::PriceManagerList(QWidget* owner) : query(&DM().MainConnection), m_owner(owner) {
  // Rows are neither added nor deleted here.
  query.setBeforeInsert([](DataSet&) { return false; });
  query.setBeforeDelete([](DataSet&) { return false; });
}

// The order has to match the cases of GetPrice, which maps position 0, 1 or 2 to the column.
const QStringList& PriceManagerList::PriceTexts() {
  static const QStringList texts{QStringLiteral("进价"), QStringLiteral("零售价"),
                                 QStringLiteral("会员价")};
  return texts;
}

// Any other index, such as the -1 of a box with nothing selected, gives an empty name, which list
// and adjust take as no price chosen.
QString PriceManagerList::GetPrice(int index) {
  switch (index) {
    case 0:
      return QStringLiteral("JJ");
    case 1:
      return QStringLiteral("LSJ");
    case 2:
      return QStringLiteral("HYJ");
    default:
      return QString();
  }
}

void PriceManagerList::AddPriceList(QComboBox* box, int index) {
  box->clear();
  box->addItems(PriceTexts());
  box->setCurrentIndex(index);
}

void PriceManagerList::readSettings() {
  if (!Pub_DefaultIni) return;
  retailPercent = Pub_DefaultIni->ReadString(kSection, QStringLiteral("LSJ"), QString());
  memberPercent = Pub_DefaultIni->ReadString(kSection, QStringLiteral("HYJ"), QString());
}

void PriceManagerList::writeSettings() const {
  if (!Pub_DefaultIni) return;
  Pub_DefaultIni->WriteString(kSection, QStringLiteral("LSJ"), retailPercent);
  Pub_DefaultIni->WriteString(kSection, QStringLiteral("HYJ"), memberPercent);
}

void PriceManagerList::list() {
  BusyCursor busy;
  query.clearFilter();
  // The operator goes with the position of the condition: the first tests for equal, the second
  // for greater, the third for less.
  static const char* const ops[] = {"=", ">", "<"};
  QString sql = QStringLiteral("select * from BM_SP where LB like ?") + kLikeEscapeClause;
  // The category is matched as a prefix: "01" finds 01 and 0102 alike. A lone "%" stands for all
  // categories and is emptied first, so that it is not escaped into a literal percent sign.
  QVariantList args{LikeEscape(category == QLatin1String("%") ? QString() : category) +
                    QLatin1Char('%')};
  for (int i = 0; i < 3; ++i) {
    const QString value = conditions[i].value.trimmed();
    const QString column = GetPrice(conditions[i].price);
    // A condition without a price column or with text that is no number is passed over silently.
    if (column.isEmpty() || !IsFloatText(value)) continue;
    // The column name comes from GetPrice's fixed set and may be joined into the statement; the
    // typed value is bound as a parameter. Condition 2 on index 1 with "10" adds "and LSJ>?" bound
    // to 10.
    sql += QStringLiteral("\nand ") + column + QLatin1String(ops[i]) + QStringLiteral("?");
    args << NumberOf(value);
  }
  sql += QStringLiteral("\nand QY_FLAG='T' order by LB,BM");
  query.close();
  query.open(sql, args);
  if (!m_attached) {
    m_attached = true;
    ApplyDecimalFormats(query);
    HookNumericSetText(query);
  }
  const struct {
    const char* field;
    const char* label;
    bool readOnly;
  } labels[] = {{"BM", "商品编码", true},   {"MC", "商品名称", true},   {"XHGG", "型号规格", true},
                {"SCCJ", "厂家产地", true}, {"FJTX", "附加特性", true}, {"PPMC", "品牌", true},
                {"JLDW", "单位", true},     {"JJ", "进价", false},      {"LSJ", "零售价", false},
                {"HYJ", "会员价", false},   {"DZ_FLAG", "打折", false}, {"JF_FLAG", "积分", false}};
  // Every field is locked first, so a column of BM_SP not listed above cannot be edited; the loop
  // below opens only those marked false.
  for (int i = 0; i < query.fieldCount(); ++i) query.field(i).readOnly = true;
  for (const auto& l : labels) {
    const int i = query.fieldIndex(QString::fromLatin1(l.field));
    if (i < 0) continue;
    query.field(i).label = QString::fromUtf8(l.label);
    query.field(i).readOnly = l.readOnly;
  }
  // The filter was cleared at the start, so the user's current one is put back on the new rows.
  applyFilter();
}

void PriceManagerList::applyFilter() {
  if (!query.isOpen()) return;
  // Cleared first because an empty predicate sets nothing, and the former filter would otherwise
  // stay.
  query.clearFilter();
  // The brand item filters too: the window offers it.
  if (RowPredicate p = GoodsFilterPredicate(filterItem, filterText, 0)) query.setFilter(p);
}

bool PriceManagerList::adjust() {
  double retail = 0, member = 0;
  const QString r = retailPercent.trimmed(), m = memberPercent.trimmed();
  // A blank percentage is allowed and means that this price stays as it is; only filled text that
  // is no number stops the adjustment.
  if ((!r.isEmpty() && !IsFloatText(r)) || (!m.isEmpty() && !IsFloatText(m))) {
    ShowWarning(QStringLiteral("调价失败！原因：[调价幅度]在转换成数值时出错。"), kTitle, m_owner);
    return false;
  }
  if (!r.isEmpty()) retail = NumberOf(r);
  if (!m.isEmpty()) member = NumberOf(m);
  const QString base = GetPrice(basePrice);
  if (query.isOpen() && !base.isEmpty() && (!r.isEmpty() || !m.isEmpty())) {
    // Posts a row still being edited, so that a base price just typed is part of the calculation.
    query.post();
    // Every new price first: one out of range stops the adjustment with nothing changed.
    // A goods without a base price keeps its prices: nothing is computed from no price.
    struct NewPrices {
      double retail = 0, member = 0;
      // Stays true for rows without a base price, which the write loop then leaves alone.
      bool skip = true;
    };
    std::vector<NewPrices> prices(size_t(query.recordCount()));
    for (int row = query.recordCount() - 1; row >= 0; --row) {
      const DataRow d = query.rowAt(row);
      if (d.isNull(base)) continue;
      NewPrices p{d.asDouble(QStringLiteral("LSJ")), d.asDouble(QStringLiteral("HYJ")), false};
      double b = d.asDouble(base);
      if (!r.isEmpty()) {
        // The percentage is a change, not a share: a base of 10 with 20 gives 12, and with -10
        // gives 9.
        p.retail = RoundTo(Pub_DJ_XSW, b * (1 + retail / 100));
        if (IsOutOfRange(p.retail)) {
          // Leaves the cursor on the goods whose price is out of range. The write loop has not
          // started, so no new price has been stored.
          query.setCurrentRow(row);
          RoundValue(Pub_DJ_XSW, QStringLiteral("零售价"), b * (1 + retail / 100));
          return false;
        }
        // With LSJ as base, 100 raised by 10 becomes 110, and a member change of -10 then gives
        // 99, not 90.
        if (base == QLatin1String("LSJ")) b = p.retail;  // the base read after LSJ is set
      }
      if (!m.isEmpty()) {
        p.member = RoundTo(Pub_DJ_XSW, b * (1 + member / 100));
        if (IsOutOfRange(p.member)) {
          query.setCurrentRow(row);
          RoundValue(Pub_DJ_XSW, QStringLiteral("会员价"), b * (1 + member / 100));
          return false;
        }
      }
      prices[size_t(row)] = p;
    }
    // Holds for the write loop only and ends with this block, before the message below appears.
    DataSet::DisableControls quiet(query);
    for (int row = query.recordCount() - 1; row >= 0; --row) {
      if (prices[size_t(row)].skip) continue;
      query.setCurrentRow(row);
      if (!r.isEmpty()) query.setValue(QStringLiteral("LSJ"), prices[size_t(row)].retail);
      if (!m.isEmpty()) query.setValue(QStringLiteral("HYJ"), prices[size_t(row)].member);
      query.post();
    }
  }
  ShowBox(m_owner, QStringLiteral("调价成功！"), kTitle);
  return true;
}

bool PriceManagerList::save() {
  return WriteCachedList(query, QStringLiteral("BM_SP"), QStringLiteral("BM"), m_owner);
}

bool PriceManagerList::hasPendingChanges() const {
  // A row still in edit counts as pending although it has not been posted.
  return query.isOpen() && (query.state() != DataSetState::Browse || query.HasPendingChanges());
}

bool PriceManagerList::mayClose() {
  if (hasPendingChanges() && !ConfirmExitUnsaved(m_owner)) return false;
  if (query.isOpen()) {
    // First drops the row being edited, then the posted but unsaved changes. When the user
    // declines, neither happens and the list stays as it was.
    query.cancel();
    query.cancelUpdates();
  }
  return true;
}

}  // namespace jxc
