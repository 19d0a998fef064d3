/*
 * Supplies the hot-key editor with its data and keeps each row's derived columns in step.
 * ReadHotKeyScopes yields the keys that OpenHotKeysOfScope later takes as filter, and
 * ReadHotKeyNames yields the names that RecomputeHotKeyRow looks up. Nothing is kept between
 * calls: results go back to the caller or into the data set passed in.
 */
#include "core/HotKeyDefinitions.h"

#include <algorithm>

#include "core/db/DataSet.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/ui/KeyMap.h"

namespace jxc {

HotKeyNames ReadHotKeyNames(Database& db) {
  HotKeyNames names;
  for (const QVariantList& r :
       db.query(QStringLiteral("select KEY_VALUE,KEY_NAME from GG_KEY_LIST order by XH")).rows)
    names << qMakePair(r.value(0).toString(), r.value(1).toString());
  return names;
}

QList<HotKeyScope> ReadHotKeyScopes(Database& db, const QString& docType) {
  // The ids place the fixed scopes among the GG_PZ rows once sorted: a row with ID 1 lands between
  // 全部 and 期初库存单.
  QList<HotKeyScope> scopes = {{0, QStringLiteral("%"), QStringLiteral("全部")},
                               {2, QStringLiteral("QCKCD"), QStringLiteral("期初库存单")},
                               {3, QStringLiteral("QCWLD"), QStringLiteral("期初往来单")},
                               {4, QStringLiteral("QCKMD"), QStringLiteral("期初科目单")}};
  try {
    const QueryResult pz = db.query(QStringLiteral("select * from GG_PZ where ID<80"));
    const int id = pz.columnIndex(QStringLiteral("ID"));
    const int sn = pz.columnIndex(QStringLiteral("ShortName"));
    const int fn = pz.columnIndex(QStringLiteral("FullName"));
    // Attribute may be absent: the index is then negative and the text is the full name alone.
    const int at = pz.columnIndex(QStringLiteral("Attribute"));
    for (const QVariantList& r : pz.rows) {
      QString key = r.value(sn).toString();
      if (docType.compare(QLatin1String("CLD_POS"), Qt::CaseInsensitive) == 0 &&
          key.compare(QLatin1String("CLD"), Qt::CaseInsensitive) == 0)
        key = QStringLiteral("CLD_POS");
      scopes << HotKeyScope{
          r.value(id).toInt(), key,
          r.value(fn).toString() + (at >= 0 ? r.value(at).toString() : QString())};
    }
  } catch (const DbError&) {
    // Without the document kinds the fixed scopes still serve.
  }
  // Stable, so equal ids keep the order of insertion: a GG_PZ row with ID 2 follows the fixed
  // entry 期初库存单.
  std::stable_sort(scopes.begin(), scopes.end(),
                   [](const HotKeyScope& a, const HotKeyScope& b) { return a.id < b.id; });
  return scopes;
}

void OpenHotKeysOfScope(DataSet& keys, const QString& scope) {
  // RANGE holds scope keys that each end in a comma. Scope "QCKCD" gives the pattern "%QCKCD,%",
  // so the last entry in the column needs its comma too.
  if (scope == QLatin1String("%") || scope.isEmpty())
    keys.open(QStringLiteral("select * from GG_KEY_HOT order by XH"));
  else
    keys.open(QStringLiteral("select * from GG_KEY_HOT where [RANGE] like ? order by XH"),
              {QStringLiteral("%") + scope + QStringLiteral(",%")});
}

void RecomputeHotKeyRow(DataSet& keys, const HotKeyNames& names) {
  // Just the text "T" counts as ticked; any other value leaves the modifier out of the sum.
  const bool ctrl = keys.asString(QStringLiteral("CTRL")) == QLatin1String("T");
  const bool alt = keys.asString(QStringLiteral("ALT")) == QLatin1String("T");
  const bool shift = keys.asString(QStringLiteral("SHIFT")) == QLatin1String("T");
  const int mod = (ctrl ? kModCtrl : 0) + (alt ? kModAlt : 0) + (shift ? kModShift : 0);
  keys.setValue(QStringLiteral("MOD_VALUE"), mod);
  QString name;
  // A null key leaves the name empty. Otherwise the code is compared as text with the names, and a
  // code without a match is converted to a number for VkName.
  if (!keys.isNull(QStringLiteral("KEY_VALUE"))) {
    const QString code = keys.asString(QStringLiteral("KEY_VALUE"));
    for (const auto& [value, text] : names)
      if (value == code) name = text;
    if (name.isEmpty()) name = VkName(code.toInt());
  }
  // Modifiers alone are no chord.
  keys.setValue(QStringLiteral("KEY_LIST"), ChordText(mod, name));
}

}  // namespace jxc
