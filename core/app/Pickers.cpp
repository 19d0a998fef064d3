/*
 * Runs the modal choosers through callbacks kept in one shared registry, so the calling code needs
 * no knowledge of the window classes. Launchers that hand back values give the callback copies,
 * process pending events so the caller repaints, and write the copies back only on OK; an empty
 * slot reports itself and counts as a cancel. The two row choosers work on an open query instead:
 * they set up its columns or rows, show the chooser, and may close or reopen the query afterwards.
 */
#include "core/app/Pickers.h"

#include <QCoreApplication>

#include "core/app/Rights.h"
#include "core/base/BusyCursor.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/DataSet.h"

namespace jxc {

namespace {

// Not filled yet: say so, and answer as a cancel.
bool missing(const char* window) {
  // The constant false lets a launcher report and cancel in a single return statement.
  ShowBox(QStringLiteral("[%1]窗口尚未安装，不能使用！").arg(QString::fromUtf8(window)));
  return false;
}

// The calling window repaints before it goes on.
void letWindowsRepaint() { QCoreApplication::processEvents(); }

// Hides every field, then shows the listed ones that exist; names the dataset lacks are skipped.
// Width 0 keeps the field's own width, and the order of the fields is not changed.
void showOnly(DataSet& ds, const QList<std::tuple<const char*, const char*, int>>& columns) {
  for (int i = 0; i < ds.fieldCount(); ++i) ds.field(i).visible = false;
  for (const auto& [name, label, width] : columns) {
    const int i = ds.fieldIndex(QString::fromLatin1(name));
    if (i < 0) continue;
    Field& f = ds.field(i);
    f.label = QString::fromUtf8(label);
    if (width > 0) f.displayWidth = width;
    f.visible = true;
  }
}

}  // namespace

PickerSlots& Pickers() {
  // Created on the first call, so slots can be filled even during static initialisation of other
  // units.
  static PickerSlots registry;
  return registry;
}

bool ChooseGoods(QStringList& list) {
  if (!Pickers().chooseGoods) return missing("商品选择");
  // The callback may edit its list freely before the user cancels; the caller's list is still
  // intact then.
  QStringList chosen = list;
  const bool ok = Pickers().chooseGoods(chosen);
  letWindowsRepaint();
  if (ok) list = chosen;
  return ok;
}

bool ChooseStockGoods(QStringList& list) {
  if (!Pickers().chooseStockGoods) return missing("商品选择（库存）");
  QStringList chosen = list;
  const bool ok = Pickers().chooseStockGoods(chosen);
  letWindowsRepaint();
  if (ok) list = chosen;
  return ok;
}

bool ChoosePartner(QString& code, QString& name, const QString& kind) {
  if (!Pickers().choosePartner) return missing("往来单位选择");
  QString c = code, n = name;
  // The slot takes the kind first, while this function takes it last.
  const bool ok = Pickers().choosePartner(kind, c, n);
  letWindowsRepaint();
  if (ok) {
    code = c;
    name = n;
  }
  return ok;
}

bool ChooseCode(QString& code, QString& name, const QString& caption, const QString& table,
                const QString& filterText) {
  if (!Pickers().chooseCode) return missing("编码选择");
  QString c = code, n = name;
  // Caption, table and filter come first here, and the two results last.
  const bool ok = Pickers().chooseCode(caption, table, filterText, c, n);
  letWindowsRepaint();
  if (ok) {
    code = c;
    name = n;
  }
  return ok;
}

bool ChooseBatch(QString& ph, QString& scrq, QString& bzqz, double& cbjj, const QString& warehouse,
                 const QString& goods, bool showQty) {
  if (!Pickers().chooseBatch) return missing("批号选择");
  // Filled by position: the order must follow the members of BatchChoice. Swapping two of the
  // three texts would still compile.
  BatchChoice b{ph, scrq, bzqz, cbjj};
  const bool ok = Pickers().chooseBatch(warehouse, goods, showQty, b);
  letWindowsRepaint();
  if (ok) {
    ph = b.PH;
    scrq = b.SCRQ;
    bzqz = b.BZQZ;
    cbjj = b.CBJJ;
  }
  return ok;
}

void SearchGoods(DataSet& detail, int mode) {
  if (!Pickers().searchGoods) {
    missing("商品查找");
    return;
  }
  Pickers().searchGoods(detail, mode);
  letWindowsRepaint();
}

bool InputMemberCard(QString& memberCode, QString& cardNo) {
  if (!Pickers().inputMemberCard) return missing("会员卡输入");
  QString m = memberCode, c = cardNo;
  // OK with an empty member code counts as a cancel. The copy starts with the caller's code, so
  // one left untouched in the window is accepted.
  const bool ok = Pickers().inputMemberCard(m, c) && !m.isEmpty();
  letWindowsRepaint();
  if (ok) {
    memberCode = m;
    cardNo = c;
  }
  return ok;
}

void ShowGoodsPicture(const QString& goods, const QString& warehouse) {
  // Tested before the slot, so an empty code stays silent even when no window is installed.
  if (goods.isEmpty()) return;
  if (!Pickers().showGoodsPicture) {
    missing("商品图片");
    return;
  }
  Pickers().showGoodsPicture(goods, warehouse);
  letWindowsRepaint();
}

RowChoice ChooseGoodsRow(DataSet& goods, const QString& priceList) {
  if (!goods.isOpen() || goods.recordCount() < 2) return RowChoice::NotNeeded;
  const int bm = goods.fieldIndex(QStringLiteral("BM"));
  // A label still equal to the field name means the columns were not set up yet. Afterwards it
  // reads "商品编码", so later calls leave the layout alone.
  if (bm >= 0 && goods.field(bm).displayLabel() == QLatin1String("BM"))
    showOnly(goods, {{"BM", "商品编码", 15},
                     {"MC", "商品名称", 25},
                     {"XHGG", "型号规格", 20},
                     {"SCCJ", "厂家产地", 20},
                     {"FJTX", "附加特性", 20},
                     {"JLDW", "单位", 4}});
  if (Pub_Allow_Beep) Beep();
  // A list "A,B" becomes "A,B,LSJ"; an empty list stays empty rather than turning into ",LSJ".
  const QString priceFields = priceList.isEmpty() ? priceList : priceList + QStringLiteral(",LSJ");
  bool ok = false;
  if (Pickers().showGoodsRows) {
    ok = Pickers().showGoodsRows(goods, priceFields);
    letWindowsRepaint();
  } else {
    missing("商品匹配选择");
  }
  if (ok) return RowChoice::Taken;
  // An uninstalled chooser ends here too, so the caller finds the query closed in both cases.
  goods.close();
  return RowChoice::Cancelled;
}

RowChoice ChoosePartnerRow(DataSet& partners) {
  if (!partners.isOpen() || partners.recordCount() < 2) return RowChoice::NotNeeded;
  // Without an owner the check shows no message; true means the right is missing, hence "hide".
  const bool hideMembers = CheckOtherRight(nullptr, QStringLiteral("HY_SEE"));
  const bool hideSuppliers = CheckOtherRight(nullptr, QStringLiteral("SEE_GHS"));
  if (hideMembers || hideSuppliers)
    partners.setFilter([hideMembers, hideSuppliers](const DataRow& r) {
      const int kind = int(r.asDouble(QStringLiteral("DWLX")));
      // With only hideMembers set, kind 2 is dropped while kind 1 and all others stay.
      return !(hideMembers && kind == 2) && !(hideSuppliers && kind == 1);
    });
  showOnly(partners, {{"BM", "编码", 0},
                      {"MC", "名称", 30},
                      {"DZ", "地址", 30},
                      {"DH", "电话", 20},
                      {"SJ", "手机", 20}});
  bool ok = false;
  // The row count was tested before filtering: a single remaining row is still offered, while none
  // skips the window and counts as cancelled.
  if (!partners.isEmpty()) {
    if (Pickers().showPartnerRows) {
      ok = Pickers().showPartnerRows(partners);
      letWindowsRepaint();
    } else {
      missing("往来单位匹配选择");
    }
  }
  // Read this before the filter is cleared and the query closed, while the dataset still stands on
  // the chosen row.
  const QString code = partners.isEmpty() ? QString() : partners.asString(QStringLiteral("BM"));
  partners.clearFilter();
  partners.close();
  partners.open(QStringLiteral("select * from BM_WLDW where BM=?"), {code});
  return ok ? RowChoice::Taken : RowChoice::Cancelled;
}

}  // namespace jxc
