/*
 * Turns the name of an account set into an open main connection: its registry row decides between
 * a database server and a file, and the address, password or path is derived from the row before
 * opening. ConnectAccountSetByName drives the other routines and sets the Pub_ globals on the way.
 * The service line has to be chosen before a server name is resolved, because that lookup is sent
 * to Pub_ServiceURL. Database errors raised on the way become warnings, and the returned outcome
 * tells whether the open succeeded.
 */
#include "core/app/Connection.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include "core/app/PasswordForms.h"
#include "core/base/BusyCursor.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/settings/IniFile.h"
#include "core/settings/ProgramFolder.h"
#include "core/text/Md5.h"

namespace jxc {

namespace {

QString installValue(const char* key, const QString& def) {
  // Without a loaded Default.ini each setting takes its default, so callers need no check of their
  // own.
  if (!Pub_DefaultIni) return def;
  return Pub_DefaultIni->ReadString(QLatin1String(kInstallSection), QLatin1String(key), def);
}

int& apiTimeout() {
  static int ms = 10000;
  return ms;
}

const QString kFileHelp = QStringLiteral(
    "请在当前窗口中点击[账套]按钮，在弹出的[账套管理]窗口中选中当前账套，然后点击[浏览]按钮选择。");

void warn(const QString& text) { ShowWarning(text, QStringLiteral("提示：")); }

}  // namespace

QString AccessDatabasePassword() {
  return installValue("AccessPassword", QStringLiteral("47215038"));
}

QString LoginPrefixSetting() { return installValue("LoginPrefix", QString()); }

QString ServiceLineUrl(int lineNo) {
  if (lineNo < 1 || lineNo > 5) return {};
  const QByteArray key = "ServiceURL" + QByteArray::number(lineNo);
  // Trailing slashes go because BuildApiUrl puts its own "/Api/" behind the address.
  QString url = installValue(key.constData(), QString()).trimmed();
  while (url.endsWith(QLatin1Char('/'))) url.chop(1);
  return url;
}

bool ReadAccountSetRow(Database& registry, const QString& name, AccountSetRow* row) {
  const QueryResult r = registry.query(QStringLiteral("select * from GG_ZT where MC=?"), {name});
  if (r.rows.isEmpty()) return false;
  const QVariantList& v = r.rows.first();
  // A column the registry table lacks reads as empty text, or as the default for a number, so the
  // row still loads.
  auto text = [&](const char* c) {
    const int i = r.columnIndex(QLatin1String(c));
    return i < 0 ? QString() : v[i].toString();
  };
  auto num = [&](const char* c, int def) {
    const int i = r.columnIndex(QLatin1String(c));
    // Null and text that is no integer count as not set and give the default too.
    if (i < 0 || v[i].isNull()) return def;
    bool ok = false;
    const int n = v[i].toInt(&ok);
    return ok ? n : def;
  };
  row->xh = num("XH", 0);
  row->mc = text("MC");
  row->dbType = num("DBType", 0);
  row->dbName1 = text("DBName1");
  row->dbName2 = text("DBName2");
  row->serverName = text("ServerName");
  row->userId = text("UserID");
  row->userPass = text("UserPass");
  row->timeOut = num("TimeOut", 0);
  row->lineNo = num("LineNo", 1);
  row->isDefault = num("Default", 0);
  row->detail = text("Detail");
  return true;
}

int EffectiveTimeout(int timeOut) { return timeOut < 1 ? 15 : timeOut; }

// "shop" becomes DATA/shop.mdb under the program's folder, while "D:\sets\shop.db" only has its
// separators turned to "D:/sets/shop.db".
QString AccountSetFilePath(const QString& dbName1) {
  QString name = dbName1;
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (!name.contains(QLatin1Char('/'))) name = ProgramFolder() + QStringLiteral("DATA/") + name;
  // The extension rule looks at the file name only: a point in a folder name is no
  // extension.
  if (!QFileInfo(name).fileName().contains(QLatin1Char('.'))) name += QStringLiteral(".mdb");
  return name;
}

QString RegistryConnectionString() {
  return AccessConnectionString(ProgramPath(QStringLiteral("data/zt.mdb")));
}

QString AccessConnectionString(const QString& fullPath) {
  // Shown with the password masked: the text is for display and logs only.
  return QStringLiteral("SQLite;Data Source=") + fullPath +
         QStringLiteral(";Database Password=***");
}

QString SqlServerPassword(const QString& userId, const QString& plainPass) {
  // The order matters: an id holding both marks is hashed and gets no prefix. Both tests are
  // case-sensitive.
  if (userId.contains(QLatin1String("md5"))) return MD5Hex(plainPass);
  if (userId.contains(QLatin1String("_com"))) return LoginPrefixSetting() + plainPass;
  return plainPass;
}

SqlServerParams SqlServerParamsFor(const AccountSetRow& row, const QString& server,
                                   const QString& plainPass) {
  SqlServerParams p;
  p.server = server;
  p.database = row.dbName2;
  p.userId = row.userId;
  p.password = row.userId.isEmpty() ? QString() : SqlServerPassword(row.userId, plainPass);
  p.timeoutSeconds = EffectiveTimeout(row.timeOut);
  return p;
}

void SetServiceLine(int lineNo) {
  if (lineNo <= 0)
    lineNo = Pub_DefaultIni ? Pub_DefaultIni->ReadInteger(QStringLiteral("Public"),
                                                          QStringLiteral("LineNo"), 1)
                            : 1;
  if (lineNo >= 1 && lineNo <= 5) Pub_ServiceURL = ServiceLineUrl(lineNo);
}

QString HttpGetText(const QString& url, int timeoutMs) {
  const QUrl u(url);
  // With no service line set, the address built by BuildApiUrl starts at "/Api/", has no scheme
  // and ends here as empty text without a request.
  if (!u.isValid() || u.scheme().isEmpty() || u.host().isEmpty()) return {};
  QNetworkAccessManager nam;
  QNetworkRequest req(u);
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                   QNetworkRequest::NoLessSafeRedirectPolicy);
  req.setHeader(QNetworkRequest::UserAgentHeader,
                QStringLiteral("Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; Win64; x64; "
                               "Trident/5.0)"));
  req.setTransferTimeout(timeoutMs);
  QNetworkReply* reply = nam.get(req);
  QEventLoop loop;
  // The timer limits the whole exchange, even one that keeps receiving data slowly. Its abort
  // makes the reply emit finished, which ends the loop.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, reply, &QNetworkReply::abort);
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  guard.start(timeoutMs);
  // A reply that has already finished would not emit the signal again, so waiting for it would
  // hang. User input is held back so that no second action starts from the window during the wait.
  if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  QString text;
  if (reply->error() == QNetworkReply::NoError) text = QString::fromUtf8(reply->readAll());
  reply->deleteLater();
  return text;
}

QString BuildApiUrl(const QString& method, const QString& query) {
  return HttpGetText(
      Pub_ServiceURL + QStringLiteral("/Api/ErpUser/") + method + QLatin1Char('?') + query,
      apiTimeout());
}

void SetApiTimeoutMs(int ms) { apiTimeout() = ms > 0 ? ms : 10000; }

bool ResolveServerName(QString& serverName) {
  serverName = serverName.trimmed().toLower();
  if (!serverName.contains(QLatin1String(".org")) && !serverName.contains(QLatin1String(".top")))
    return false;
  QString code = serverName;
  QString port;
  // "Shop.org,1433" is asked for as "shop.org"; the part from the comma on is kept and put behind
  // the reply, giving the new address plus ",1433".
  if (const qsizetype comma = serverName.indexOf(QLatin1Char(',')); comma >= 0) {
    port = serverName.mid(comma);
    code = serverName.left(comma);
  }
  const QString reply =
      BuildApiUrl(QStringLiteral("GetServerDynIp"), QStringLiteral("compCode=") + code);
  if (reply == QLatin1String("null")) return true;
  serverName = reply + port;
  return false;
}

namespace {
AccountSetUpgrade& accountSetUpgrade() {
  // Created on first use, so a module may register its upgrade at any point of the start-up.
  static AccountSetUpgrade upgrade;
  return upgrade;
}
}  // namespace

void SetAccountSetUpgrade(AccountSetUpgrade upgrade) { accountSetUpgrade() = std::move(upgrade); }

ConnectOutcome ConnectAccountSetByName(Database& registry, Database& main, const QString& name) {
  ConnectOutcome out;
  Pub_ZTMC = name;
  if (name.isEmpty()) return out;
  try {
    AccountSetRow row;
    if (!ReadAccountSetRow(registry, name, &row))
      throw DbError(DbErrorKind::Other, QStringLiteral("账套[%1]不存在！").arg(name));
    Pub_DBType = row.dbType;
    out.lineNo = row.lineNo;
    out.timeout = EffectiveTimeout(row.timeOut);
    SetServiceLine(row.lineNo);
    // Closed only once the row is found; an unknown name throws before this and leaves the earlier
    // connection open.
    main.close();
    if (row.dbType != 0) {
      Pub_DBName = row.dbName2;
      QString server = row.serverName;
      // The readable password is needed here because SqlServerPassword may still hash or prefix
      // it.
      const QString pass = RevealSecret(row.userPass, LegacySecret::Plain);
      // The service refused the set: no message is shown, connected stays false, and the line and
      // time-out are already filled in.
      if (ResolveServerName(server)) return out;
      const BusyCursor busy;
      main.openSqlServer(SqlServerParamsFor(row, server, pass));
    } else {
      Pub_DBName = row.dbName1;
      if (row.dbName1.isEmpty()) {
        warn(QStringLiteral("当前所选账套没有配置数据库文件！\r\r") + kFileHelp);
        return out;
      }
      const QString path = AccountSetFilePath(row.dbName1);
      if (!QFileInfo::exists(path)) {
        warn(QStringLiteral("当前所选账套配置的数据库文件[") + path + QStringLiteral("]不存在！") +
             QStringLiteral("\r\r") + kFileHelp);
        return out;
      }
      Pub_DBName = path;
      main.openSqlite(path, false);
    }
    // Set before the upgrade, because a failed upgrade leaves the set open and only adds a
    // warning.
    out.connected = true;
    if (const AccountSetUpgrade& upgrade = accountSetUpgrade()) {
      QString why;
      if (!upgrade(main, &why)) warn(QStringLiteral("账套结构升级失败！原因：") + why);
    }
  } catch (const DbError& e) {
    warn(QStringLiteral("数据库连接失败！原因：") + e.text());
  } catch (const std::exception& e) {
    warn(QStringLiteral("数据库连接失败！原因：") + QString::fromUtf8(e.what()));
  }
  return out;
}

}  // namespace jxc
