/*
 * Ties a document kind to the code that opens it: a fixed table maps a kind text to an entry, and
 * two registries filled at run time map a prefix to a loader or a dialog runner. FindDocKind
 * yields an index into DocKinds, and the prefix of that entry is the key for the lookups.
 */
#include "core/app/DocKinds.h"

#include <QHash>

namespace jxc {

const QList<DocKindEntry>& DocKinds() {
  // Row order decides ambiguous texts: "销售" fits both XSD and XTD and selects XSD, the upper row.
  static const QList<DocKindEntry> kinds = {
      {QStringLiteral("QCKCD_ZB,期初库存单"), QStringLiteral("QCKCD"), QStringLiteral("ZT_SPKC"),
       QStringLiteral("期初库存单")},
      {QStringLiteral("RKD_ZB,采购入库单"), QStringLiteral("RKD"), QStringLiteral("CG_RKD"),
       QStringLiteral("采购入库单")},
      {QStringLiteral("THD_ZB,采购退货单"), QStringLiteral("THD"), QStringLiteral("CG_THD"),
       QStringLiteral("采购退货单")},
      {QStringLiteral("XSD_ZB,销售出库单"), QStringLiteral("XSD"), QStringLiteral("XS_XSD"),
       QStringLiteral("销售出库单")},
      {QStringLiteral("XTD_ZB,销售退货单"), QStringLiteral("XTD"), QStringLiteral("XS_THD"),
       QStringLiteral("销售退货单")},
      {QStringLiteral("CLD_ZB,拆零单"), QStringLiteral("CLD"), QStringLiteral("KC_CLD"),
       QStringLiteral("拆零单")},
      {QStringLiteral("ASS_ZB,组装单"), QStringLiteral("ASS"), QStringLiteral("KC_ZZD"),
       QStringLiteral("组装单"), false},
      {QStringLiteral("BSD_ZB,报损单"), QStringLiteral("BSD"), QStringLiteral("KC_BSD"),
       QStringLiteral("报损单")},
      {QStringLiteral("BYD_ZB,报溢单"), QStringLiteral("BYD"), QStringLiteral("KC_BYD"),
       QStringLiteral("报溢单")},
      {QStringLiteral("PDD_ZB,盘点单"), QStringLiteral("PDD"), QStringLiteral("KC_PDD"),
       QStringLiteral("盘点单")},
      {QStringLiteral("FKD_ZB,付款单"), QStringLiteral("FKD"), QStringLiteral("JS_FKD"),
       QStringLiteral("付款单")},
      {QStringLiteral("SKD_ZB,收款单"), QStringLiteral("SKD"), QStringLiteral("JS_SKD"),
       QStringLiteral("收款单")},
      {QStringLiteral("DFD_ZB,兑现积分单"), QStringLiteral("DFD"), {}, {}},
      {QStringLiteral("JBD_ZB,交接班单"), QStringLiteral("JBD"), {}, {}},
  };
  return kinds;
}

int FindDocKind(const QString& kind) {
  // Every string contains the empty one, so without this test an empty kind would select row 0.
  if (kind.isEmpty()) return -1;
  const QList<DocKindEntry>& k = DocKinds();
  for (int i = 0; i < k.size(); ++i)
    if (k[i].entry.contains(kind)) return i;
  return -1;
}

namespace {
// Built at first use, so a registration made during static initialisation elsewhere still finds a
// constructed map.
QHash<QString, DocLoader>& loaders() {
  static QHash<QString, DocLoader> l;
  return l;
}
QHash<QString, DocDialog>& dialogs() {
  static QHash<QString, DocDialog> d;
  return d;
}
}  // namespace

// A second registration under the same prefix replaces the first.
void RegisterDocumentLoader(const QString& prefix, DocLoader load) {
  loaders()[prefix] = std::move(load);
}
void RegisterDocumentDialog(const QString& prefix, DocDialog run) {
  dialogs()[prefix] = std::move(run);
}
void UnregisterDocumentKind(const QString& prefix) {
  loaders().remove(prefix);
  dialogs().remove(prefix);
}
// An unregistered prefix gives an empty function, and calling that throws std::bad_function_call,
// so test the result first.
DocLoader DocumentLoader(const QString& prefix) { return loaders().value(prefix); }
DocDialog DocumentDialog(const QString& prefix) { return dialogs().value(prefix); }

}  // namespace jxc
