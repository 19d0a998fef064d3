/*
 * Converts the rights stored for an employee or a group between texts of quoted codes and ticked
 * rows, and moves those texts to and from the database. The Load functions make the rows, the Show
 * functions tick them from a text, and DocRightsText and ChoicesText turn the ticks back into a
 * text. A text is rebuilt from the rows alone, so a stored code without a row is dropped when the
 * result is saved. ReloadOwnRights puts the operator's texts into the Pub_ globals.
 */
#include "maintenance/RightsSetup.h"

#include "core/app/Rights.h"
#include "core/base/LoginState.h"
#include "core/db/Database.h"
#include "core/db/Transaction.h"

namespace jxc {

namespace {

// Matching with the quotes keeps code 01 from being found inside '0101'.
bool Holds(const QString& text, const QString& code) {
  return text.contains(QLatin1Char('\'') + code + QLatin1Char('\''));
}

// Both tables have the same four rights columns, so one statement serves either. The name is
// joined into the SQL and must stay one of these constants; values are bound instead.
QString OwnerTable(RightsOwner o) {
  return o == RightsOwner::Employee ? QStringLiteral("BM_YG") : QStringLiteral("BM_QXZ");
}

}  // namespace

// Quotes inside a code are not escaped, so a code must not contain one.
QString JoinQuotedCodes(const QStringList& codes) {
  QStringList q;
  for (const QString& c : codes) q << QLatin1Char('\'') + c + QLatin1Char('\'');
  return q.join(QLatin1Char(','));
}

// "系统(&S)" becomes "系统"; a caption without a shortcut comes back unchanged.
QString MenuNodeText(const QString& caption) {
  const qsizetype i = caption.indexOf(QStringLiteral("(&"));
  return i < 0 ? caption : caption.left(i);
}

QList<DocKindRights> LoadDocKinds(Database& db) {
  QList<DocKindRights> rows;
  const QueryResult r = db.query(
      QStringLiteral("select TableName,BillName from GG_TB_ZB where BillName<>'' order by ID"));
  for (const QVariantList& row : r.rows) {
    DocKindRights k;
    // A table named XSD_ZB gives the kind XSD.
    k.djlx = row.at(0).toString().left(3);
    k.djmc = row.at(1).toString();
    rows << k;
  }
  // These two kinds are added by hand with five-letter codes, which the three-letter cut above
  // could not produce.
  for (const auto& [kind, name] :
       {std::pair{"QCKCD", "期初库存单"}, std::pair{"QCWLD", "期初往来单"}}) {
    DocKindRights k;
    k.djlx = QLatin1String(kind);
    k.djmc = QString::fromUtf8(name);
    rows << k;
  }
  return rows;
}

// The stored digit is the array index plus one: for XSD, qx[0] is ticked by 'XSD1' and qx[6] by
// 'XSD7'. Ticks missing from the text are cleared.
void ShowDocRights(QList<DocKindRights>& rows, const QString& qxdj) {
  for (DocKindRights& k : rows)
    for (int n = 0; n < 7; ++n) k.qx[size_t(n)] = Holds(qxdj, k.djlx + QString::number(n + 1));
}

// The reverse of ShowDocRights, with the same index shift, written row by row and by rising digit.
QString DocRightsText(const QList<DocKindRights>& rows) {
  QStringList codes;
  for (const DocKindRights& k : rows)
    for (int n = 0; n < 7; ++n)
      if (k.qx[size_t(n)]) codes << k.djlx + QString::number(n + 1);
  return JoinQuotedCodes(codes);
}

QList<CodeChoice> LoadWarehouseChoices(Database& db) {
  QList<CodeChoice> rows;
  const QueryResult r =
      db.query(QStringLiteral("select BM,MC,CC from BM_CK where QY_FLAG=? order by BM"),
               {QStringLiteral("T")});
  for (const QVariantList& row : r.rows) {
    // Level 1 gets no indent and level 3 gets eight spaces; an empty or zero level would give -1
    // and is raised to 0.
    const int level = qMax(0, row.at(2).toInt() - 1);
    rows << CodeChoice{row.at(0).toString(),
                       QString(level * 4, QLatin1Char(' ')) + row.at(1).toString()};
  }
  return rows;
}

QList<CodeChoice> LoadOtherRightChoices(Database& db) {
  QList<CodeChoice> rows;
  const QueryResult r = db.query(QStringLiteral("select ZJF,MC from GG_QX order by BM"));
  for (const QVariantList& row : r.rows)
    rows << CodeChoice{row.at(0).toString(), row.at(1).toString()};
  return rows;
}

void ShowChoices(QList<CodeChoice>& rows, const QString& rightsText) {
  for (CodeChoice& c : rows) c.selected = Holds(rightsText, c.code);
}

QString ChoicesText(const QList<CodeChoice>& rows) {
  QStringList codes;
  for (const CodeChoice& c : rows)
    if (c.selected) codes << c.code;
  return JoinQuotedCodes(codes);
}

// QXZ is selected for employees alone, so column 4 exists only for them and a group gets an empty
// string. When there is no row, neither texts nor group is touched.
bool ReadRights(Database& db, RightsOwner owner, const QString& code, RightsTexts* texts,
                QString* group) {
  const QString extra = owner == RightsOwner::Employee ? QStringLiteral(",QXZ") : QString();
  const QueryResult r =
      db.query(QStringLiteral("select QX_CD,QX_DJ,QX_CK,QX_QT") + extra + QStringLiteral(" from ") +
                   OwnerTable(owner) + QStringLiteral(" where BM=?"),
               {code});
  if (r.rows.isEmpty()) return false;
  const QVariantList& row = r.rows.first();
  *texts = {row.at(0).toString(), row.at(1).toString(), row.at(2).toString(), row.at(3).toString()};
  if (group) *group = owner == RightsOwner::Employee ? row.at(4).toString() : QString();
  return true;
}

// The arguments must follow the order of the question marks, so the code for the where clause goes
// in last. This is an update, so a code without a row stores nothing. Leaving out the group for an
// employee writes an empty QXZ.
void SaveRights(Database& db, RightsOwner owner, const QString& code, const RightsTexts& t,
                const QString& group) {
  QVariantList args{t.cd, t.dj, t.ck, t.qt};
  QString sql = QStringLiteral("update ") + OwnerTable(owner) +
                QStringLiteral(" set QX_CD=?,QX_DJ=?,QX_CK=?,QX_QT=?");
  if (owner == RightsOwner::Employee) {
    sql += QStringLiteral(",QXZ=?");
    args << group;
  }
  sql += QStringLiteral(" where BM=?");
  args << code;
  db.exec(sql, args);
}

int UpdateGroupMembers(Database& db, const QString& groupCode) {
  Transaction tx(db);
  RightsTexts t;
  // An unknown group ends here before anything is written, so its employees keep their rights.
  if (!ReadRights(db, RightsOwner::Group, groupCode, &t)) return 0;
  const int n =
      db.exec(QStringLiteral("update BM_YG set QX_CD=?,QX_DJ=?,QX_CK=?,QX_QT=? where QXZ=?"),
              {t.cd, t.dj, t.ck, t.qt, groupCode});
  tx.commit();
  return n;
}

void ReloadOwnRights(Database& db) {
  RightsTexts t;
  // An operator without a row ends up with four empty texts, not with those of an earlier login.
  if (!ReadRights(db, RightsOwner::Employee, Pub_CZYBM, &t)) t = {};
  Pub_QX_CD = t.cd;
  Pub_QX_DJ = t.dj;
  Pub_QX_CK = t.ck;
  Pub_QX_QT = t.qt;
  // Computed last, once the new texts are in the globals.
  Pub_HideCost = CheckOtherRight(nullptr, QStringLiteral("SEE_CB"));
}

}  // namespace jxc
