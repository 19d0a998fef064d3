/*
 * Finds goods by typed text, then walks the document's lines for the chosen code. lookUp fills
 * code and name from BM_SP, and search compares that code with SPBM, so a code must be set first.
 * The restart flag carries the state between calls: a hit clears it, so the next search goes on
 * below the found line, while editing the code sets it again.
 */
#include "master/GoodsSearch.h"

#include "core/app/DMForm.h"
#include "core/app/Pickers.h"
#include "core/base/Messages.h"

namespace jxc {

GoodsSearch::GoodsSearch(DataSet& l, int m, QWidget* owner)
    : lines(l), mode(m), goods(&DM().MainConnection), m_owner(owner) {}

void GoodsSearch::codeEdited(const QString& text) {
  code = text;
  name.clear();
  restart = true;
}

GoodsSearch::Lookup GoodsSearch::lookUp(const QString& text, bool byUser) {
  code = text;
  if (text.isEmpty()) return Lookup::Empty;
  QString sql = QStringLiteral("select * from BM_SP where BM=?");
  QVariantList args{text};
  if (byUser) {
    // The placeholders are filled by position, so the arguments follow the order BM, TM, JP. A
    // picked code skips this part and cannot match another goods' barcode or initials.
    sql += QStringLiteral("\nor TM =?\nor JP like ?");
    args << text << QLatin1Char('%') + text + QLatin1Char('%');
  }
  sql += QStringLiteral("\norder by LB,BM");
  goods.close();
  goods.open(sql, args);
  if (goods.isEmpty()) {
    ShowWarning(QStringLiteral("无符合条件的商品！"), QStringLiteral("提示："), m_owner);
    code.clear();
    name.clear();
    return Lookup::NotFound;
  }
  if (ChooseGoodsRow(goods, QString()) == RowChoice::Cancelled) return Lookup::Cancelled;
  code = goods.asString(QStringLiteral("BM"));
  name = goods.asString(QStringLiteral("MC"));
  if (mode == 1) {
    restart = true;
    search();
  }
  return Lookup::Found;
}

GoodsSearch::Lookup GoodsSearch::chooseInPicker() {
  QStringList list{QString(), QStringLiteral("0")};
  if (!ChooseGoods(list) || list.isEmpty()) return Lookup::Cancelled;
  // lookUp leaves restart alone; codeEdited sets it, so in mode 0 too the next search begins at
  // row 0.
  codeEdited(list.first());
  return lookUp(list.first(), false);
}

GoodsSearch::Result GoodsSearch::search() {
  if (code.isEmpty()) {
    ShowWarning(QStringLiteral("请先选择商品！"), QStringLiteral("提示："), m_owner);
    return Result::NoCode;
  }
  for (;;) {
    const bool fromStart = restart;
    int hit = -1;
    {
      // The guard lives only in this block, so it is gone before a message box opens.
      DataSet::DisableControls quiet(lines);
      const int spbm = lines.fieldIndex(QStringLiteral("SPBM"));
      const int start = fromStart ? 0 : lines.currentRow() + 1;
      for (int row = start; spbm >= 0 && row < lines.recordCount(); ++row) {
        if (lines.valueAt(row, spbm).toString().compare(code, Qt::CaseInsensitive) == 0) {
          hit = row;
          break;
        }
      }
      if (hit >= 0)
        lines.setCurrentRow(hit);
      else
        lines.last();  // a miss leaves the cursor on the last line
    }
    if (hit >= 0) {
      restart = false;
      countBound = mode == 1;
      return Result::Hit;
    }
    countBound = false;
    if (fromStart) {
      ShowBox(m_owner, QStringLiteral("没有搜索到该商品！"), QStringLiteral("提示："));
      code.clear();
      name.clear();
      return Result::Miss;
    }
    if (ShowBox(m_owner, QStringLiteral("已到结尾，没有搜索到该商品。是否从开始处搜索？"),
                QStringLiteral("提示"), MsgIcon::Question, MsgButtons::YesNo,
                MsgAnswer::No) != MsgAnswer::Yes)
      return Result::Miss;
    // The second pass covers row 0 to the end and returns on a hit or a miss, so the loop runs at
    // most twice.
    restart = true;
  }
}

bool GoodsSearch::setCount(const QString& text) {
  if (!countBound || !lines.isOpen() || lines.currentRow() < 0) return false;
  return lines.setText(QStringLiteral("SPSL"), text);
}

QString GoodsSearch::searchCaption() const {
  return restart ? QStringLiteral("从开始处搜索[&S]") : QStringLiteral("搜索下一处[&N]");
}

}  // namespace jxc
