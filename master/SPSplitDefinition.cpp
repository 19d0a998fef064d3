/*
 * Holds the split or assembly rows of one goods, with m_kind choosing the table and its columns.
 * open() loads the goods and its rows; a code typed into the code column then passes through the
 * hook set in the constructor to enterCode(), which looks it up and fills the row. save() lets
 * CheckMX() complete and test the rows, then writes the cached changes in one transaction. The
 * flag m_entering separates text typed by the user from the code that enterCode() writes itself.
 */
#include "master/SPSplitDefinition.h"

#include <cmath>

#include "core/app/DMForm.h"
#include "core/app/NumericFields.h"
#include "core/app/Pickers.h"
#include "core/base/FlagGuard.h"
#include "core/base/Messages.h"
#include "core/db/Transaction.h"
#include "core/text/Rounding.h"
#include "core/ui/GridServices.h"

namespace jxc {

namespace {
const QString kTitle = QStringLiteral("提示：");

// Shares are added up as whole hundredths, so that 33.33 + 33.33 + 33.34 gives exactly 10000 and
// can be compared without floating-point error.
qint64 Hundredths(double v) { return std::llround(v * 100.0); }
}  // namespace

GoodsDefinition::GoodsDefinition(DefinitionKind kind, const QString& goods, QWidget* owner)
    : rows(&DM().MainConnection),
      product(&DM().MainConnection),
      lookup(&DM().MainConnection),
      m_kind(kind),
      m_goods(goods),
      m_owner(owner) {
  // The hook returns whether the text may go into the field. Empty text is refused, and a code
  // written by enterCode() passes without a second look-up.
  rows.setOnSetText(codeField(), [this](DataSet&, const QString&, QString& text) {
    if (text.isEmpty() || m_entering) return !text.isEmpty();
    // The text is copied because the reference does not outlive this call. False keeps the raw
    // text out of the field; the deferred enterCode() writes the real code later.
    if (later) {
      const QString typed = text;
      later([this, typed] {
        if (enterCode(typed) != CodeEntry::Taken && onMiss) onMiss();
      });
      return false;
    }
    const CodeEntry r = enterCode(text);
    if (r != CodeEntry::Taken) {
      if (onMiss) onMiss();
      return false;
    }
    // What was typed may be a barcode or initials, so it is replaced by the goods code that was
    // found.
    text = rows.asString(codeField());
    return true;
  });
}

QString GoodsDefinition::table() const {
  return m_kind == DefinitionKind::Split ? QStringLiteral("SP_SPLIT") : QStringLiteral("SP_ASS");
}
// A row is identified by the goods being defined together with the piece or component.
QString GoodsDefinition::keyFields() const {
  return m_kind == DefinitionKind::Split ? QStringLiteral("SPBM;SPLIT_SPBM")
                                         : QStringLiteral("SPBM;ASS_SPBM");
}
QString GoodsDefinition::codeField() const {
  return m_kind == DefinitionKind::Split ? QStringLiteral("SPLIT_SPBM")
                                         : QStringLiteral("ASS_SPBM");
}
QString GoodsDefinition::numberField() const {
  return m_kind == DefinitionKind::Split ? QStringLiteral("SPLIT_NUM") : QStringLiteral("ASS_NUM");
}

QString GoodsDefinition::caption() const {
  return (m_kind == DefinitionKind::Split ? QStringLiteral("商品拆零定义")
                                          : QStringLiteral("商品组装定义")) +
         QStringLiteral(" － 品名：") + goodsName + QStringLiteral(" 单位：") + goodsUnit;
}

void GoodsDefinition::open() {
  product.open(QStringLiteral("select BM,MC,JLDW,FY from BM_SP where BM=?"), {m_goods});
  goodsName = product.asString(QStringLiteral("MC"));
  goodsUnit = product.asString(QStringLiteral("JLDW"));
  if (product.fieldIndex(QStringLiteral("FY")) >= 0) {
    Field& fy = product.field(QStringLiteral("FY"));
    fy.scale = 2;
    fy.displayFormat = QStringLiteral("0.00");
  }
  rows.open(QStringLiteral("select * from %1 where SPBM=?").arg(table()), {m_goods});
  // One list serves both kinds: fields that the opened table lacks are skipped in the loop. The
  // label of SPMC depends on the kind and is set afterwards.
  const struct {
    const char* field;
    const char* label;
    bool readOnly;
  } labels[] = {{"SPLIT_SPBM", "拆零商品|编码", false},
                {"ASS_SPBM", "组装商品|编码", false},
                {"SPMC", "", true},
                {"XHGG", "型号规格", true},
                {"SCCJ", "厂家产地", true},
                {"FJTX", "附加特性", true},
                {"JLDW", "单位", true},
                {"SPLIT_NUM", "数量", false},
                {"ASS_NUM", "数量", false},
                {"CBBL", "分摊成本比例(%)", false}};
  for (const auto& l : labels) {
    const int i = rows.fieldIndex(QString::fromLatin1(l.field));
    if (i < 0) continue;
    Field& f = rows.field(i);
    f.label = QString::fromUtf8(l.label);
    f.readOnly = l.readOnly;
  }
  if (rows.fieldIndex(QStringLiteral("SPMC")) >= 0)
    rows.field(QStringLiteral("SPMC")).label = m_kind == DefinitionKind::Split
                                                   ? QStringLiteral("拆零商品|名称")
                                                   : QStringLiteral("组装商品|名称");
  for (const char* f : {"SPLIT_NUM", "ASS_NUM", "CBBL"}) {
    const int i = rows.fieldIndex(QString::fromLatin1(f));
    if (i < 0) continue;
    rows.field(i).scale = 2;
    rows.field(i).displayFormat = QStringLiteral("0.00");
  }
  HookNumericSetText(rows);
  // The column is hidden because the user need not fill it; CheckMX() writes the goods code into
  // each row it accepts.
  rows.field(QStringLiteral("SPBM")).visible = false;
}

CodeEntry GoodsDefinition::enterCode(const QString& text) {
  if (text.isEmpty()) return CodeEntry::Ignored;
  // Code and barcode must match in full, while the initials may contain the text anywhere: AB is
  // searched as %AB%.
  lookup.open(QStringLiteral("select * from BM_SP where (BM=? or TM=? or JP like ?) and "
                             "QY_FLAG='T' order by LB,BM"),
              {text, text, QLatin1Char('%') + text + QLatin1Char('%')});
  ApplyDecimalFormats(lookup);
  if (lookup.isEmpty()) {
    ShowWarning(QStringLiteral("无符合条件的商品！"), kTitle, m_owner);
    return CodeEntry::NotFound;
  }
  // With several matches the chooser must leave lookup on the chosen row, since the code and the
  // other fields are read from its current row below.
  if (lookup.recordCount() > 1 && ChooseGoodsRow(lookup, QString()) == RowChoice::Cancelled)
    return CodeEntry::Cancelled;
  const QString code = lookup.asString(QStringLiteral("BM"));
  // A goods cannot be its own piece or component. The test comes before the row is touched, so a
  // refusal changes nothing in it.
  if (code.compare(m_goods, Qt::CaseInsensitive) == 0) {
    ShowWarning(QStringLiteral("不能选择本商品！"), kTitle, m_owner);
    return CodeEntry::OwnGoods;
  }
  // A row already being inserted or edited is used as it is.
  if (rows.isEmpty())
    rows.append();
  else if (rows.state() == DataSetState::Browse)
    rows.edit();
  // Without the flag, writing the code would run the hook and start the look-up again.
  FlagGuard enteringGuard(m_entering, true);
  rows.setValue(codeField(), code);
  enteringGuard.restore();
  for (const char* f : {"SPMC", "XHGG", "SCCJ", "FJTX", "JLDW"}) {
    const QString source = QString::fromLatin1(f) == QLatin1String("SPMC") ? QStringLiteral("MC")
                                                                           : QString::fromLatin1(f);
    rows.setValue(QString::fromLatin1(f), lookup.value(source));
  }
  // The quantity goes back to 1 also when the code of an existing row is replaced.
  rows.setValue(numberField(), 1);
  return CodeEntry::Taken;
}

// Uses the first picked code and ignores the others. It goes through enterCode() like a typed one,
// so the tests for enabled goods and for the goods itself apply here too.
bool GoodsDefinition::chooseGoods() {
  QStringList codes;
  if (!ChooseGoods(codes) || codes.isEmpty()) return false;
  const std::function<void()> miss = std::move(onMiss);
  onMiss = nullptr;
  const bool taken = enterCode(codes.first()) == CodeEntry::Taken;
  onMiss = miss;
  return taken;
}

bool GoodsDefinition::setFee(const QString& text) {
  if (!product.isOpen() || product.isEmpty()) return false;
  return SetDecimalText(product, QStringLiteral("FY"), text, QStringLiteral("组装费用"));
}

// Walks through the rows by moving the current row, so a refusal leaves the cursor on the row that
// needs attention. If both quantity and code are missing, the code is the one named.
bool GoodsDefinition::CheckMX() {
  if (!rows.post()) return false;
  const bool split = m_kind == DefinitionKind::Split;
  const int n = rows.recordCount();
  const double average = n > 0 ? RoundValue(2, QString(), 100.0 / n) : 0;
  qint64 total = 0;  // hundredths
  for (int row = 0; row < n; ++row) {
    rows.setCurrentRow(row);
    QString missing;
    if (rows.asDouble(numberField()) <= 0) missing = QStringLiteral("数量");
    if (rows.asString(codeField()).isEmpty()) missing = QStringLiteral("商品编码");
    if (!missing.isEmpty()) {
      ShowWarning(QStringLiteral("当前行的[") + missing + QStringLiteral("]还没有填写呢！"), kTitle,
                  m_owner);
      return false;
    }
    rows.setValue(QStringLiteral("SPBM"), m_goods);
    if (split) {
      qint64 share = Hundredths(rows.asDouble(QStringLiteral("CBBL")));
      // A zero share is filled in while the total is below 100. Three empty rows get 33.33, 33.33
      // and, as the last takes the remainder, 10000 - 6666 = 3334, so 33.34. With 50 typed in the
      // first row, the others get 33.33 and 16.67. With 90 first, the second still gets 33.33, the
      // total of 123.33 leaves the last at 0, and the check below refuses it.
      if (share == 0 && total < 10000) {
        share = row == n - 1 ? 10000 - total : Hundredths(average);
        rows.setValue(QStringLiteral("CBBL"), double(share) / 100.0);
      }
      total += share;
    }
    rows.post();
  }
  // A definition without rows passes, so all rows can be removed and saved.
  if (split && n > 0 && total != 10000) {
    ShowWarning(QStringLiteral("[分摊成本比例]的合计不等于100！"), kTitle, m_owner);
    return false;
  }
  if (n > 0) rows.first();
  return true;
}

bool GoodsDefinition::save() {
  try {
    if (!CheckMX()) return false;
    if (product.isOpen() && !product.post()) return false;
    Transaction tx(DM().MainConnection);
    rows.applyUpdates(table(), keyFields());
    // The fee is written back for an assembly; for a split the product row is not applied.
    if (m_kind == DefinitionKind::Assembly && product.isOpen())
      product.applyUpdates(QStringLiteral("BM_SP"), QStringLiteral("BM"));
    tx.commit();
    // The caches are settled after the commit. If a step before it throws, the changes stay
    // pending and the user can save again.
    rows.commitUpdates();
    if (product.isOpen()) product.commitUpdates();
  } catch (const DbError& e) {
    ShowBoxWithReason(m_owner, QStringLiteral("保存失败！"), e.text(), kTitle);
    return false;
  }
  ShowBox(m_owner, QStringLiteral("保存成功！"), kTitle);
  return true;
}

// A row or fee still being edited counts as unsaved even before it is posted.
bool GoodsDefinition::hasUnsaved() const {
  if (rows.isOpen() && (rows.state() != DataSetState::Browse || rows.HasPendingChanges()))
    return true;
  return m_kind == DefinitionKind::Assembly && product.isOpen() &&
         (product.state() != DataSetState::Browse || product.HasPendingChanges());
}

}  // namespace jxc
