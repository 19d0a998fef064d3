#pragma once
// The partners list without its window: one kind of BM_WLDW at a time (enabled or not),
// page by page with a filter; new partners with their codes and defaults, the delete
// guards, the save with the member right, the window's settings and the handler list.
#include <QString>

#include "core/db/DataSet.h"
#include "master/GoodsPicker.h"
#include "master/PickerParts.h"
#include "master/SqlCondition.h"

class QWidget;

namespace jxc {

class PartnerList {
 public:
  // Owner receives the rights refusals and messages.
  explicit PartnerList(QWidget* owner = nullptr);

  DataSet query;
  DataSet handlers;  // enabled employees for LLR
  PageState pages;
  QString kind = QStringLiteral("3");        // the kind chosen: "1", "2" or "3"
  QString listedKind = QStringLiteral("3");  // the kind of the rows in the list
  QString filterItem = QStringLiteral("全部");
  QString filterText;
  bool showSum = false;
  bool moreProperty = true;
  bool importing = false;  // the import dialog is filling the list
  QString levelCode;
  QString priceKind = QStringLiteral("零售价");
  double discount = 100;

  static QString KindName(const QString& kind);
  bool supplierAllowed() const { return m_suppliers; }
  bool memberAllowed() const { return m_members; }
  // The first kind the operator may see: supplier, member, ordinary customer.
  QString firstKind() const;
  // "DWLX=?" and the filter.
  SqlCondition condition() const;
  // Re-queries the current page of the chosen kind. Pending changes of the listed rows
  // are offered for saving first (skipped for members without HY_BJ, whose changes the
  // re-query drops); a save that fails keeps the list (false). Throws DbError.
  bool showInfo();
  bool setKind(const QString& newKind);
  bool save();
  bool regenerateJP();
  bool hasPendingChanges() const;
  // The enabled employees the handler LLR is chosen from.
  void openHandlers();
  // Settings of section FormZL_WLDW.
  void readSettings();
  void writeSettings() const;
  // The balance columns a user may type: all for the built-in administrator, else none.
  static QString BalanceFields() { return QStringLiteral("YUSYE,YUFYE,YINSYE,YINFYE,WLYE"); }

 private:
  bool offerSave();
  QWidget* m_owner;
  bool m_suppliers;
  bool m_members;
  QString m_seed;
  CountKeeper m_counts;
  int m_shown = 0;  // the page the query holds
  bool m_hooked = false;
};

}  // namespace jxc
