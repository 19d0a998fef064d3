#pragma once
// Document numbers and stepping between documents. A number is yymmdd of the working
// date + the employee code + the station part (Pub_DocNoSuffix) + a four-digit daily
// serial kept per employee and kind in GG_LSH. Taking a number reserves nothing; the
// serial is recorded after the save, so two windows may be offered the same number: the
// save of a new document checks it with CheckDocNumberFree inside its transaction.
#include <QString>

class QWidget;

namespace jxc {

class DataSet;

// yymmdd + Pub_CZYBM + Pub_DocNoSuffix: today's numbering base of the user.
QString DocNumberBase();

// The next number for the user, the kind and the working date. The first number of a
// day for an employee and kind clears that pair's rows of earlier days and starts at
// 0001. A number that a stored document of the kind already has (its serial was never
// recorded: a failed SaveDocSerial, cleared or restored serials, another program) is not
// offered: the serial moves past the highest of today's own numbers in the kind's header
// table ("ZZD": ASS_ZB), so a window refused by CheckDocNumberFree gets a free number on
// its next try. When the day's 9999 numbers are used up the result is "" after the
// message "今天的[<kind>]单据号已经用完（每天最多9999张），不能再新增单据！".
QString NewDocNumber(const QString& docType);

// After the save committed: records Number's serial for the user, the kind and the
// working date. Only a number of today's own base counts, and the stored serial never
// moves backwards (the larger of the stored and the saved serial stays).
void SaveDocSerial(const QString& docType, const QString& number);

// Direction "prior" or "next": the neighbouring number of the kind that the user may
// see (own documents only without SEE_ALL_DJ, the user's warehouses), or the number to
// step to in today's own numbering; "" for an empty CurrentID. Prior with nothing before
// shows "不好意思，前面已经没有单据了！" and gives CurrentID. Throws DbError for a kind
// whose header table is not in the catalogue.
QString PriorNextDoc(const QString& docType, const QString& currentId, const QString& direction);

// ZY of the header's current row := the kind's print name (GG_PZ) without "单",
// followed by "[" + Extra + "]" when Extra is not empty. No GG_PZ row: nothing changes.
void SetDocSummary(const QString& docType, DataSet& header, const QString& extra);

// Inside the save transaction of a new document: false (after the message
// "单据号[<id>]已被其他单据使用，不能保存！\r请重新取单号后再保存。", title "提示", over
// Owner) when Table (a header table "<kind>_ZB" of the catalogue) already holds ID.
// Throws DbError for a table not in the catalogue.
bool CheckDocNumberFree(const QString& table, const QString& id, QWidget* owner = nullptr);

}  // namespace jxc
