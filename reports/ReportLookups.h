#pragma once
// The typed goods and partner code boxes of the finder and the journals: the rows a typed
// text matches, read into the caller's scratch query with the text bound.
#include <QString>

namespace jxc {

class DataSet;

// BM_SP rows with BM = Text and, when typed, TM = Text or JP/MC containing it; by LB, BM.
void FindGoodsRows(DataSet& query, const QString& text, bool typed);

// BM_WLDW rows with BM = Text and, when typed, the typed partner lookup of the settlement
// reports (JP containing it; WithPhones also DH and SJ); WithPhones lists only partners in
// use (QY_FLAG 'T').
void FindPartnerRows(DataSet& query, const QString& text, bool typed, bool withPhones);

}  // namespace jxc
