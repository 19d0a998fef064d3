#pragma once
// The typed goods and partner code boxes of the finder and the journals: the rows a typed
// text matches, read into the caller's scratch query with the text bound.
#include <QString>

namespace jxc {

class DataSet;

// BM_SP rows with BM = Text and, when typed, TM = Text or JP/MC containing it; by LB, BM.
void FindGoodsRows(DataSet& query, const QString& text, bool typed);

// BM_WLDW rows with BM = Text and, when typed, JP containing it (and DH and SJ containing
// it when WithPhones); only partners in use (QY_FLAG 'T') when InUseOnly.
void FindPartnerRows(DataSet& query, const QString& text, bool typed, bool withPhones,
                     bool inUseOnly);

}  // namespace jxc
