#pragma once
// What the partner picker does without its window: the kinds the operator may see, the
// paged list of one kind with its filter, new rows with their codes and defaults, the
// delete guards, the save and the choice.
#include <QString>

#include "core/db/DataSet.h"
#include "master/PickerParts.h"
#include "master/SqlCondition.h"

class QWidget;

namespace jxc {

class PartnerPicker {
 public:
  // Owner receives the rights refusals and messages (nullptr: rights checks are silent).
  explicit PartnerPicker(QWidget* owner = nullptr);

  DataSet query;
  PageState pages;
  QString kind = QStringLiteral("3");  // "1" supplier, "2" member, "3" ordinary customer
  QString filterItem = QStringLiteral("全部");
  QString filterText;
  // Defaults of new members.
  QString levelCode;
  QString priceKind;
  double discount = 100;
  // The choice.
  QString resultCode;
  QString resultName;

  bool supplierAllowed() const { return m_suppliers; }
  bool memberAllowed() const { return m_members; }
  // The kind the picker opens on for the caller's kind text ("GHS", "KH", ...).
  QString startKind(const QString& kindText) const;
  // Sex and birthday belong to people: shown for members and customers.
  bool personColumnsVisible() const { return kind != QLatin1String("1"); }

  // "DWLX=? and QY_FLAG='T'" and the filter.
  SqlCondition condition() const;
  // Reloads the current page of the shown kind. Pending changes are offered for saving
  // first (not for members without HY_BJ); a save that fails keeps the list as it is and
  // answers false. Throws DbError from the query.
  bool load();
  // Shows another kind from page 1 (false: the list stayed on the old kind).
  bool setKind(const QString& newKind);
  // Writes every cached change in one transaction; Silent leaves out "保存成功！".
  bool save(bool silent);
  // "简拼": every row's initials from its name, then written like a save (so members
  // without HY_BJ are refused here too).
  bool regenerateJP();
  // Takes the current row as the result, saving it first when it holds unsaved changes;
  // true when the window may close with OK.
  bool choose();
  // True when the window may close: nothing pending, or the user leaves anyway.
  bool mayClose();

 private:
  bool offerSave();
  void reload();
  QWidget* m_owner;
  bool m_suppliers;
  bool m_members;
  QString m_seed;  // code of the last row when a new row starts
};

}  // namespace jxc
