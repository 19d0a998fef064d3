#pragma once
// Small shared routines of the data module: the period presets of the report windows,
// the working-date texts, receipt text fitting, condition texts, lookups and list loaders
// over the account set, and file copies and times. The database routines run on the data
// module's MainConnection. The picker launchers are in core/app/Pickers.h, InputText in
// core/InputQueryForm.h; ServerNow and CloseAllData in core/app/DMForm.h; ScramblePassword in
// core/app/PasswordForms.h.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/db/Catalogue.h"
#include "core/db/DataSet.h"

class QObject;
class QWidget;

namespace jxc {

// ---- The catalogue of the current account set ----
// GG_TB_ZB/GG_TB_MX of MainConnection, read once per connected account set. Throws
// DbError when the catalogue cannot be read.
const Catalogue& AccountCatalogue();
// Forgets the catalogue read (after an upgrade; a change of account set is noticed).
void ResetAccountCatalogue();
// Table as the catalogue spells it; throws DbError "表[%1]不是本账套的数据表！" for a name
// that is no plain SQL name or no catalogue table.
QString CheckedTableName(const QString& table);
// Column of Table as the catalogue spells it; throws DbError for an unknown one.
QString CheckedColumnName(const QString& table, const QString& column);

// ---- Periods ----
// "时段选择", "今天", ... "去年" in the order of the period box.
const QStringList& PeriodItems();
// The bounds of a period for the working date Today; false for "时段选择" and any text
// that is no period (the pickers then stay as they are).
bool PeriodBounds(const QString& period, const QDate& today, QDate* from, QDate* to);

// ---- Dates ----
QString TodayText();                  // Pub_Today as "yyyymmdd"
QString DateText(const QDate& date);  // "yyyymmdd"; "" when invalid

// ---- Texts ----
// Text fitted to Width GBK bytes: Align "L" keeps the head and pads on the right, any
// other Align keeps the tail and pads on the left. A double-byte character is never cut:
// one that would straddle the edge is left out and a blank takes its byte. Width 0 leaves
// Text unchanged; a negative width gives "".
QString PadText(const QString& text, int width, const QString& align);
// " where " + Condition, without a leading "and" word; "" for an empty condition.
QString WhereClause(const QString& condition);
// The condition without the table aliases "Z." and "M." (header-and-lines joins run
// against one table). Only aliases are taken: text in quotes and names that merely end
// in Z or M ("BZ.", "XM.") stay.
QString StripAliases(const QString& condition);
// True when Prefix is not empty and Text starts with it.
bool HasPrefix(const QString& prefix, const QString& text);

// ---- Lookups ----
// MC of the row of Table whose BM is Code; "" for a null code, no row, a table that is
// not in the catalogue (or has no BM/MC) and any database error.
QString GetNameByCode(const QString& table, const QVariant& code);
// True (after "该编码已存在!", title "提示：", warning, over Owner) when Table has a row
// with that BM. Throws DbError for a table not in the catalogue.
bool CheckCodeExists(QWidget* owner, const QString& table, const QString& code);
// The distinct non-empty values of Source ("FIELD from TABLE", both checked against the
// catalogue), in the order returned. Throws DbError. FillDistinctItems
// (core/ui/ListControls.h) puts them into a list box.
QStringList DistinctItems(const QString& source);

// ---- Datasets ----
// True when the open dataset holds changes not yet written (an edit in progress counts).
bool HasPendingChanges(const DataSet& query);
// When Text has at most 2 characters: positions Codes on the row whose BM equals it
// (case-insensitive); true when found.
bool LocateShortCode(const QString& text, DataSet& codes);
// Opens the caller's employee query; for the built-in administrator a row with its code
// and name is added to the cache (never written).
void OpenEmployees(DataSet& query);
// Opens the enabled warehouses ("select BM_CK.*,BM_CK.MC as MZ from BM_CK ..."), limited
// to the user's warehouses unless Mode is "QX"; sets Pub_MRCK to the first when empty;
// indents MC by 4 blanks per level CC (MZ keeps the name); Mode "ALL" adds "%"/"全部"
// first. The indents and the added row stay in the cache.
void OpenWarehouses(DataSet& query, const QString& mode);
// Opens the caller's levelled code query (BM, MC, CC) with MC indented; Mode "ALL" adds
// "%"/"全部" and sorts by BM.
void OpenLevelList(DataSet& query, const QString& mode);
// Opens the caller's code query; Mode "ALL" adds "%"/"全部" and sorts by BM.
void OpenCodeList(DataSet& query, const QString& mode);
// The command time-out of the login state (seconds, 0 = no limit; nothing sets another).
int CommandTimeout();
// Every dataset owned by Owner (its children, recursively) runs its commands with
// CommandTimeout(). The data layer runs every command without a limit, which is what 0
// asks for, so there is nothing to change on them; returns how many it found.
int SetCommandTimeouts(QObject* owner);

// ---- Files ----
// False when Target exists; otherwise copies Source to the new file Target and returns
// whether that worked (a failed copy leaves no Target behind).
bool CopyFileIfMissing(const QString& source, const QString& target);
// GetFileTime lives with the print formats (core/print/PrintFormat.h).

}  // namespace jxc
