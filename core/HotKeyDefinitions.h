#pragma once
// The widget-free side of the hot-key editor (TFormHotKeyDef): the key names, the scopes a
// chord can be limited to, the chords of a scope and a row's derived columns.
#include <QList>
#include <QPair>
#include <QString>

namespace jxc {

class DataSet;
class Database;

using HotKeyNames = QList<QPair<QString, QString>>;  // KEY_VALUE, KEY_NAME

// GG_KEY_LIST in its order. Throws DbError.
HotKeyNames ReadHotKeyNames(Database& db);

struct HotKeyScope {
  int id = 0;
  QString key;   // RANGE entry; "%" for all
  QString text;  // shown in the scope box
};
// "全部" and the opening-balance documents, then the document kinds of GG_PZ (ID below
// 80; for DocType "CLD_POS" the kind "CLD" is keyed "CLD_POS"), sorted by id. When GG_PZ
// cannot be read the fixed scopes still serve.
QList<HotKeyScope> ReadHotKeyScopes(Database& db, const QString& docType);

// Opens the chords of GG_KEY_HOT limited to Scope ("%" or empty: all). Throws DbError.
void OpenHotKeysOfScope(DataSet& keys, const QString& scope);

// MOD_VALUE and KEY_LIST of the current row from CTRL, ALT, SHIFT and KEY_VALUE (the key's
// name from Names, else its virtual-key name).
void RecomputeHotKeyRow(DataSet& keys, const HotKeyNames& names);

}  // namespace jxc
