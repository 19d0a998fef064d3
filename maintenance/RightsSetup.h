#pragma once
// The rights of employees (BM_YG) and permission groups (BM_QXZ), without widgets: the
// document-kind rows, the warehouse and other-right choices, and reading and writing the
// four rights texts. The check tree of the menu rights is a MenuRightsTree.
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace jxc {

class Database;

// "'a','b'" for the codes in order; "" when there is none.
QString JoinQuotedCodes(const QStringList& codes);
// A menu caption as a tree node shows it: up to the first "(&".
QString MenuNodeText(const QString& caption);

// One document kind of the rights grid: QX1..QX7 = See, Add, Delete, Export, Print, OK,
// Not OK.
struct DocKindRights {
  QString djlx;
  QString djmc;
  std::array<bool, 7> qx{};
  // 查看权 changes all seven.
  void setSee(bool on) { qx.fill(on); }
};
// Rows of "select TableName,BillName from GG_TB_ZB where BillName<>'' order by ID" (kind =
// the first three characters of the table name), then QCKCD and QCWLD.
QList<DocKindRights> LoadDocKinds(Database& db);
void ShowDocRights(QList<DocKindRights>& rows, const QString& qxdj);
QString DocRightsText(const QList<DocKindRights>& rows);

// A warehouse or other right with its tick.
struct CodeChoice {
  QString code;
  QString name;
  bool selected = false;
};
// Enabled warehouses by code, names indented by level.
QList<CodeChoice> LoadWarehouseChoices(Database& db);
// GG_QX by BM: code ZJF, name MC.
QList<CodeChoice> LoadOtherRightChoices(Database& db);
void ShowChoices(QList<CodeChoice>& rows, const QString& rightsText);
QString ChoicesText(const QList<CodeChoice>& rows);

struct RightsTexts {
  QString cd, dj, ck, qt;
};
enum class RightsOwner { Employee, Group };
// The row's four texts and, for an employee, its group QXZ; false when there is no row.
bool ReadRights(Database& db, RightsOwner owner, const QString& code, RightsTexts* texts,
                QString* group = nullptr);
// Writes the four texts (and an employee's group) of one row.
void SaveRights(Database& db, RightsOwner owner, const QString& code, const RightsTexts& texts,
                const QString& group = QString());
// Every employee of the group gets the group's stored texts, in one transaction. Returns
// the employees changed.
int UpdateGroupMembers(Database& db, const QString& groupCode);
// The logged-in operator's texts read again into Pub_QX_* (empty for the built-in
// administrator) and Pub_HideCost recomputed.
void ReloadOwnRights(Database& db);

}  // namespace jxc
