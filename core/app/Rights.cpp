/*
 * Decides whether the current operator lacks a right by searching for its quoted name in the
 * rights texts of the login state or, for menus, in the text stored with the employee; the
 * administrator skips these searches. The Check functions return true for a refusal, whereas
 * HasRightEntry returns true when the right is there. Warehouse rights become an SQL condition
 * instead of a yes or no. GetHostInfo fills the host name and IP that WriteSystemLog stores, so it
 * has to run before the first log entry.
 */
#include "core/app/Rights.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QRegularExpression>

#include "core/app/DMForm.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/DataSet.h"
#include "core/db/Database.h"

namespace jxc {

namespace {
// The quotes make a search match whole entries: 'XSD1' is not found inside 'AXSD1'.
QString quoted(const QString& name) { return QLatin1Char('\'') + name + QLatin1Char('\''); }

void refuse(QWidget* owner, const QString& text) {
  ShowBox(owner, text, QStringLiteral("提示："), MsgIcon::Warning);
}
}  // namespace

bool HasRightEntry(const QString& rightsText, const QString& name) {
  if (isAdmin()) return true;
  // An empty name would search for two bare quotes, which a doubled quote inside an entry could
  // match.
  return !name.isEmpty() && rightsText.contains(quoted(name));
}

bool CheckOtherRight(QWidget* owner, const QString& code) {
  if (isAdmin()) return false;
  if (Pub_QX_QT.contains(quoted(code))) return false;
  // Callers that pass no owner only want the answer, so both the caption query and the message are
  // skipped.
  if (owner) {
    // The name is only for the message (the refusal runs from button handlers): a failed
    // read leaves it empty, as for an unknown code, and the right stays refused.
    QString mc;
    try {
      mc = DM().MainConnection.scalar(QStringLiteral("select MC from GG_QX where ZJF=?"), {code})
               .toString();
    } catch (const DbError&) {
    }
    refuse(owner, QStringLiteral("对不起，您没有[") + mc + QStringLiteral("]！") +
                      QStringLiteral("\r\r") +
                      QStringLiteral("请在[系统维护->权限设置->其它]中设置！"));
  }
  return true;
}

// The word must match exactly, including case. Either output pointer may be null, and an unknown
// word leaves both outputs untouched.
bool DocActionDigit(const QString& action, QChar* digit, QString* rightName) {
  struct A {
    const char* word;
    char digit;
    const char* name;
  };
  static const A table[] = {{"See", '1', "查看权"},
                            {"Add", '2', "新增权"},
                            {"Delete", '3', "删除权"},
                            {"Export", '4', "导出权"},
                            {"Print", '5', "打印权"},
                            {"OK", '6', "审核权"},
                            {"Not OK", '7', "反审权(取消审核权)"}};
  for (const A& a : table) {
    if (action == QLatin1String(a.word)) {
      if (digit) *digit = QLatin1Char(a.digit);
      if (rightName) *rightName = QString::fromUtf8(a.name);
      return true;
    }
  }
  return false;
}

bool CheckDocRight(const QString& docType, const QString& action) {
  if (isAdmin()) return false;
  QString kind = docType;
  // Cuts at the first underscore: "XSD_POS" with "Add" becomes "XSD" plus digit 2, and 'XSD2' is
  // looked up below.
  if (const qsizetype us = kind.indexOf(QLatin1Char('_')); us >= 0) kind.truncate(us);
  QChar digit;
  QString name;
  if (!DocActionDigit(action, &digit, &name)) {
    ShowBox(nullptr, QStringLiteral("权限错误！"), QStringLiteral("提示："), MsgIcon::Warning);
    // An unknown action word is refused, not let through.
    return true;
  }
  if (Pub_QX_DJ.contains(quoted(kind + digit))) return false;
  refuse(nullptr, QStringLiteral("对不起，您没有该单据的[") + name + QStringLiteral("]！") +
                      QStringLiteral("\r\r") +
                      QStringLiteral("请在[系统维护->权限设置->单据]中设置！"));
  return true;
}

bool CheckOpenedDocRight(DataSet& header, const QString& docType, QWidget* owner) {
  // An empty header is a new document and needs the right to add. Otherwise the operator's own
  // document passes at once, and only another's reaches the SEE_ALL_DJ check.
  const bool refused = header.isEmpty() ? CheckDocRight(docType, QStringLiteral("Add"))
                                        : header.asString(QStringLiteral("ZDR")) != Pub_CZYMC &&
                                              CheckOtherRight(owner, QStringLiteral("SEE_ALL_DJ"));
  // Closing keeps a refused document's data from staying open in the caller's dataset.
  if (refused) header.close();
  return refused;
}

QStringList ParseQuotedCodes(const QString& rightsText) {
  // A doubled quote is consumed as part of the entry, so 'A''B','C' gives two codes, A'B and C.
  static const QRegularExpression re(QStringLiteral("'((?:[^']|'')*)'"));
  QStringList codes;
  auto it = re.globalMatch(rightsText);
  while (it.hasNext()) {
    QString c = it.next().captured(1);
    c.replace(QStringLiteral("''"), QStringLiteral("'"));
    codes << c;
  }
  return codes;
}

QString WarehouseFilter(const QString& field, const QString& conjunction) {
  if (isAdmin()) return {};
  const QStringList codes = ParseQuotedCodes(Pub_QX_CK);
  // The leading space and conjunction let the result be appended straight to an existing where
  // clause.
  const QString head = QLatin1Char(' ') + conjunction + QLatin1Char(' ') + field;
  // No codes means no warehouses, not all: only rows with an empty field can match.
  if (codes.isEmpty()) return head + QStringLiteral("=''");
  QStringList list;
  // ParseQuotedCodes has undoubled the quotes, so each code must be quoted again for SQL.
  for (const QString& c : codes) list << QuotedStr(c);
  // Inside an IN list % is no wildcard; it matches only rows whose field holds that very
  // character.
  list << QStringLiteral("'%'");
  return head + QStringLiteral(" in (") + list.join(QLatin1Char(',')) + QLatin1Char(')');
}

bool CheckMenuRight(const QString& menuItemName, const QString& caption) {
  if (isAdmin()) return false;
  const QString cd =
      DM().MainConnection.scalar(QStringLiteral("select QX_CD from BM_YG where BM=?"), {Pub_CZYBM})
          .toString();
  // An operator without a matching row also ends up here and passes, since a null value reads as
  // empty text.
  if (cd.isEmpty()) return false;
  if (cd.contains(quoted(menuItemName))) return false;
  refuse(nullptr, QStringLiteral("对不起，您没有[") + caption + QStringLiteral("]操作权限！") +
                      QStringLiteral("\r\r") +
                      QStringLiteral("请在[系统维护->权限设置->菜单]中设置！"));
  return true;
}

void GetHostInfo() {
  // Set first so that a failed lookup, or a host with no IPv4 entry, leaves this value in place.
  Pub_HostIP = QStringLiteral("0.0.0.0");
  Pub_HostName = QHostInfo::localHostName().left(100);
  // This lookup blocks until the resolver answers, so a slow name service delays the caller.
  const QHostInfo info = QHostInfo::fromName(Pub_HostName);
  if (info.error() != QHostInfo::NoError) return;
  const QList<QHostAddress> addrs = info.addresses();
  // Walking backwards makes the last IPv4 entry win; entries that do not convert to IPv4 are
  // passed over.
  for (auto it = addrs.crbegin(); it != addrs.crend(); ++it) {
    bool ok = false;
    it->toIPv4Address(&ok);
    if (ok) {
      Pub_HostIP = QHostAddress(it->toIPv4Address()).toString();
      return;
    }
  }
}

void WriteSystemLog(const QString& text) {
  // Everything is caught, including failures to reach the database object, so logging cannot break
  // the action being logged.
  try {
    Database& db = DM().MainConnection;
    if (!db.isOpen()) return;
    const QString now = db.dialect().currentDateTime();
    // The server time is an SQL expression and has to be part of the statement text; the five
    // other values are bound as parameters.
    db.exec(QStringLiteral("insert into GG_LOG(BM,MC,LOGIN_TIME,CONTENT,COMPUTER_NAME,COMPUTER_IP) "
                           "values(?,?,") +
                now + QStringLiteral(",?,?,?)"),
            {Pub_CZYBM, Pub_CZYMC, text, Pub_HostName, Pub_HostIP});
  } catch (...) {
  }
}

}  // namespace jxc
