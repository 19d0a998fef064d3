#pragma once
// The partner and goods filters of the lists: the items of a filter box, the bound
// condition of an item and a text, and the same filter over loaded rows.
#include <QString>
#include <QStringList>

#include "core/db/DataSet.h"
#include "master/SqlCondition.h"

class QComboBox;

namespace jxc {

// Items of the partner filter box; kind 0 plain, 1 member cards (adds 卡号, 状态),
// 2 members (adds 生日).
QStringList PartnerFilterItems(int kind);
void FillPartnerFilterItems(QComboBox* box, int kind);
// Alias.column like '%text%' for the item's column, or all of the kind's columns joined
// with " or " for 全部; empty for an empty text or an unknown item.
SqlCondition PartnerFilter(const QString& item, const QString& text, const QString& alias,
                           int kind);
QStringList GoodsFilterItems(bool noBrand);
void FillGoodsFilterItems(QComboBox* box, bool noBrand);
SqlCondition GoodsFilter(const QString& item, const QString& text, const QString& alias,
                         int noBrand);
// The same filter as a predicate over the rows of a dataset (null for an empty filter).
RowPredicate GoodsFilterPredicate(const QString& item, const QString& text, int noBrand);
// Mode 1: filters the loaded rows of Goods by the item and text (no brand column);
// mode 0: reloads Goods with at most 50 matching goods of BM_SP ordered by BM.
void FilterGoods(const QString& item, const QString& text, DataSet& goods, int mode);

}  // namespace jxc
