#pragma once
// Partner balances and member points moved by auditing and un-auditing documents.
//
// Postings change the stored values relatively inside the posting transaction
// ("update BM_WLDW set YINSYE=round(coalesce(YINSYE,0)+?,4) where BM=?", through
// core/db/RelativeUpdate.h), so two counters posting for the same
// customer at once both count; the member level is decided on the points as stored after
// the change, read inside the same transaction. Each routine joins the caller's open
// transaction (or runs in its own); a failure throws DbError and the caller rolls back.
#include <QString>
#include <QStringList>

namespace jxc {

class Database;
class DataSet;

// The BM_WLDW columns a posting may move: YINSYE, YINFYE, YUSYE, YUFYE, WLYE, LJXF, LJJF,
// DXJF, SYJF, CARD_CZ, CARD_XF, CARD_YE.
const QStringList& BalanceColumns();

// The balance a document window shows beside its partner: Field of the partner query's
// current row with two decimals ("238.80"), or empty when it is zero at the cent.
QString BalanceText(const DataSet& partner, const QString& field);

// Field of partner Code := Field + Value (Add) or Field - Value, rounded to 4 decimals.
// Value 0: nothing. Throws DbError for a column not in BalanceColumns.
void AddToField(Database& db, const QString& partnerCode, const QString& field, bool add,
                double value);
// The same for the current row of the window's partner query (select ... from BM_WLDW);
// the query is read again afterwards so it shows the stored values and holds no pending
// change (writing it back could only put an old balance over another station's). Value 0
// or no current row: nothing, not even edit state. A query with changes of its own not
// yet written is refused (DbError) before anything is posted.
void AddToField(DataSet& partner, const QString& field, bool add, double value);

// Member statistics of VIP member Code (DWLX 2; anyone else: nothing):
// Add: LJXF += YJS, LJJF += BCJF, ZJXFRQ := the working date; not Add: both lowered,
// ZJXFRQ kept. SYJF := LJJF - DXJF. Then the level of BM_HYJB with SX <= LJJF < XX
// (XX 0 = open; a level with both bounds 0 never matches; the lowest code wins when
// several match) sets HYJB, SYJG and SYZK; none matching keeps the level.
void AccruePoints(Database& db, const QString& memberCode, double yjs, double bcjf, bool add);
// The same with the window's member query (current row) and the document header (YJS,
// BCJF of its current row); the member query is read again afterwards.
void AccruePoints(DataSet& member, const DataSet& header, bool add);

}  // namespace jxc
