#pragma once
// The split and assembly definitions of one goods without their dialogs. A split
// definition (SP_SPLIT) says how many units of each piece goods one pack yields and which
// share of the pack's cost each piece carries; an assembly definition (SP_ASS) how many
// units of each component one product consumes, with the product's assembly fee (FY).
#include <QString>
#include <functional>

#include "core/db/DataSet.h"

class QWidget;

namespace jxc {

enum class DefinitionKind { Split, Assembly };

// How a code typed (or picked) into the code column ended.
enum class CodeEntry { Taken, Ignored, NotFound, Cancelled, OwnGoods };

class GoodsDefinition {
 public:
  GoodsDefinition(DefinitionKind kind, const QString& goods, QWidget* owner = nullptr);

  DefinitionKind kind() const { return m_kind; }
  const QString& goods() const { return m_goods; }
  QString goodsName, goodsUnit;

  DataSet rows;     // SP_SPLIT or SP_ASS rows of the goods
  DataSet product;  // assembly: the product's BM, MC, JLDW and FY
  DataSet lookup;   // the goods a typed code finds

  QString table() const;
  QString keyFields() const;
  QString codeField() const;    // SPLIT_SPBM / ASS_SPBM
  QString numberField() const;  // SPLIT_NUM / ASS_NUM
  // "商品拆零定义 － 品名：… 单位：…"
  QString caption() const;

  // Opens the goods row and the definition rows. Throws DbError.
  void open();

  // Called after a typed code found nothing or the choice was cancelled, to send the
  // focus back to the code column.
  std::function<void()> onMiss;
  // When set, a typed code is looked up after the grid has finished taking the text (the
  // window passes a zero-delay timer), so the look-up's boxes never open inside the cell
  // editor's commit.
  std::function<void(std::function<void()>)> later;
  // The look-up of a code text among enabled goods (code, barcode, initials); one match
  // or the chosen one fills the current row (made when there is none) with quantity 1.
  CodeEntry enterCode(const QString& text);
  // The goods picker; the first chosen code is entered as if typed (no refocus on a miss).
  bool chooseGoods();

  // The assembly fee typed into "组装费用：" (the numeric rule); false when refused.
  bool setFee(const QString& text);

  // The row checks before a save (shares filled in and totalled for a split).
  bool CheckMX();
  // CheckMX, then the rows (and the product's fee) in one transaction.
  bool save();
  // Rows or fee changed but not saved (including a row still being edited).
  bool hasUnsaved() const;

 private:
  DefinitionKind m_kind;
  QString m_goods;
  QWidget* m_owner;
  bool m_entering = false;
};

}  // namespace jxc
