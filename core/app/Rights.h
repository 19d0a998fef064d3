#pragma once
// Rights checks over the four rights texts of the login state, the menu enabling by
// rights, and the operation log. The checks answer true when the right is MISSING; called
// for an action they show their own refusal, the caller just stops. "admin" passes all.
#include <QString>
#include <QStringList>

class QWidget;

namespace jxc {

class DataSet;

// Other right Code ('SEE_CB' ...) in Pub_QX_QT. With an owner window a refusal shows
// "对不起，您没有[" + caption from GG_QX + "]！..."; without one it is silent. A database
// error while reading the caption reaches the caller (DbError).
bool CheckOtherRight(QWidget* owner, const QString& code);

// Document kind ("XSD", "XSD_POS" counts as "XSD") and action word "See", "Add",
// "Delete", "Export", "Print", "OK", "Not OK".
bool CheckDocRight(const QString& docType, const QString& action);

// The rights over a document whose header query was just opened on its number: one made
// by another operator (ZDR) needs SEE_ALL_DJ, a new one (empty header) the right to add
// (docType, "Add"). A refusal shows its message and closes Header; true then, as above.
bool CheckOpenedDocRight(DataSet& header, const QString& docType, QWidget* owner);

// The digit and the right name of an action word; false for an unknown word.
bool DocActionDigit(const QString& action, QChar* digit, QString* rightName);

// Warehouse codes of a rights text: the entries in single quotes (a doubled quote inside
// stands for one quote); anything outside quotes is ignored.
QStringList ParseQuotedCodes(const QString& rightsText);

// SQL condition limiting Field to the user's warehouses: "" for admin; " and F in
// ('01','02','%')" with every code re-quoted; " and F=''" when the user has none.
QString WarehouseFilter(const QString& field, const QString& conjunction);

// Menu item name in QX_CD, read afresh from BM_YG. An empty QX_CD passes (no menu
// restriction stored). Refusal: "对不起，您没有[" + Caption + "]操作权限！...".
bool CheckMenuRight(const QString& menuItemName, const QString& caption);

// True when 'Name' occurs in a rights text (admin: always).
bool HasRightEntry(const QString& rightsText, const QString& name);

// EnableMenuByRights, which enables a menu's actions by a rights text, is in
// core/ui/MenuRights.h.

// Pub_HostName (at most 100 characters) and Pub_HostIP (the last IPv4 address of the
// host, "0.0.0.0" when none).
void GetHostInfo();

// Appends a row to GG_LOG (operator, server time, Text, computer name and address).
// Errors are ignored.
void WriteSystemLog(const QString& text);

}  // namespace jxc
