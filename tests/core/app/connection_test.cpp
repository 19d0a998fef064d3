// Connecting: file-path and password rules, service lines, the server-name lookup against
// a local HTTP server, the connect messages and the reconnect after a lost connection.
#include "core/app/Connection.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include "core/text/Md5.h"
#include "tests/core/app/LoginFixture.h"

using namespace jxc;
using namespace jxc::test;

namespace {

// Answers "GET /Api/ErpUser/GetServerDynIp?compCode=<code>" from a table; an unknown code
// gets a 404, the code "slow" never gets an answer.
class LookupServer : public QObject {
 public:
  // Decoded path and query of each request in order of arrival, so a test can also count the
  // lookups and prove that one was not made.
  QStringList requests;
  // Reply bodies by code. Keys are in lower case because that is how the lookup sends the name.
  QMap<QString, QByteArray> bodies;
  QString lastUserAgent;

  LookupServer() {
    // Port 0 lets the system pick a free port, which base() then reads back.
    server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
      // One signal can stand for several waiting connections, so the queue is emptied each time.
      while (QTcpSocket* s = server.nextPendingConnection()) {
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { answer(s); });
      }
    });
  }
  QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }

 private:
  void answer(QTcpSocket* s) {
    const QByteArray req = s->readAll();
    if (!req.contains("\r\n\r\n")) return;
    const QList<QByteArray> lines = req.split('\n');
    // The request line reads "GET <path> HTTP/1.1", so the path is the second word. value() gives
    // an empty array when there is none, where an index would go out of range.
    const QByteArray path = lines.first().split(' ').value(1);
    requests << QString::fromUtf8(QByteArray::fromPercentEncoding(path));
    for (const QByteArray& l : lines)
      if (l.toLower().startsWith("user-agent:"))
        lastUserAgent = QString::fromUtf8(l.mid(11).trimmed());
    const QString code = requests.last().section(QStringLiteral("compCode="), 1);
    if (code == QLatin1String("slow")) return;
    QByteArray out;
    if (bodies.contains(code)) {
      const QByteArray body = bodies.value(code);
      out = "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
            QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    } else {
      // The body is the same "null" that means stop in a 200 reply. A client that ignored the
      // status would therefore give a different result for an unknown code.
      out = "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\nConnection: close\r\n\r\nnull";
    }
    s->write(out);
    // Closing this way still sends the bytes that are waiting to be written.
    s->disconnectFromHost();
  }
  QTcpServer server;
};

class ConnectionTest : public ProgramFolderTest {};

TEST_F(ConnectionTest, FilePathRules) {
  EXPECT_EQ(AccountSetFilePath("Shop2024"), root() + "DATA/Shop2024.mdb");
  EXPECT_EQ(AccountSetFilePath("shop.db"), root() + "DATA/shop.db");
  // Only the last part of the path decides whether a suffix is missing: the dot in the folder a.b
  // does not count. A bare name goes to the DATA folder, a path with a folder or drive stays where
  // it points.
  EXPECT_EQ(AccountSetFilePath("/srv/a.b/shop"), QStringLiteral("/srv/a.b/shop.mdb"));
  EXPECT_EQ(AccountSetFilePath("/srv/shop.mdb"), QStringLiteral("/srv/shop.mdb"));
  EXPECT_EQ(AccountSetFilePath("D:\\zt\\x"), QStringLiteral("D:/zt/x.mdb"));
  // Zero and negative values both mean the default of 15 seconds.
  EXPECT_EQ(EffectiveTimeout(0), 15);
  EXPECT_EQ(EffectiveTimeout(-3), 15);
  EXPECT_EQ(EffectiveTimeout(30), 30);
}

TEST_F(ConnectionTest, PasswordRulesAndParameters) {
  Pub_DefaultIni->WriteString("Install", "LoginPrefix", "P123456789012345");
  EXPECT_EQ(SqlServerPassword("shop_md5", "pw"), MD5Hex("pw"));
  // This name also ends in "_com", so the hash rule has to win over the prefix rule that applies
  // to x_com below.
  EXPECT_EQ(SqlServerPassword("md5_com", "pw"), MD5Hex("pw"));
  EXPECT_EQ(SqlServerPassword("x_com", "pw"), QStringLiteral("P123456789012345pw"));
  EXPECT_EQ(SqlServerPassword("sa", "pw"), QStringLiteral("pw"));
  EXPECT_EQ(AccessDatabasePassword(), QStringLiteral("47215038"));

  AccountSetRow row;
  row.dbType = 1;
  row.dbName2 = "shop";
  row.timeOut = 0;
  // An empty user name selects the trusted connection, and the password passed in is dropped.
  SqlServerParams p = SqlServerParamsFor(row, "10.0.0.1,1433", "pw");
  EXPECT_TRUE(p.userId.isEmpty());
  EXPECT_TRUE(p.password.isEmpty());
  EXPECT_EQ(p.timeoutSeconds, 15);
  EXPECT_TRUE(Database::OdbcConnectionString(p).contains("Trusted_Connection=Yes"));
  EXPECT_TRUE(Database::OdbcConnectionString(p).contains("DATABASE=shop"));
  row.userId = "sa";
  p = SqlServerParamsFor(row, "10.0.0.1,1433", "pw");
  EXPECT_EQ(p.password, QStringLiteral("pw"));
  // The password stays in the parameters, while the connection string must not show it.
  EXPECT_FALSE(Database::OdbcConnectionString(p).contains("pw"));
}

TEST_F(ConnectionTest, ServiceLines) {
  Pub_DefaultIni->WriteString("Install", "ServiceURL1", "http://one.example/");
  Pub_DefaultIni->WriteString("Install", "ServiceURL3", "http://three.example");
  SetServiceLine(3);
  EXPECT_EQ(Pub_ServiceURL, QStringLiteral("http://three.example"));
  SetServiceLine(7);
  EXPECT_EQ(Pub_ServiceURL, QStringLiteral("http://three.example"));
  SetServiceLine(0);  // Public/LineNo missing: 1
  // The trailing slash of the configured address is cut off, so a path can be appended directly.
  EXPECT_EQ(Pub_ServiceURL, QStringLiteral("http://one.example"));
  Pub_DefaultIni->WriteString("Public", "LineNo", "3");
  SetServiceLine(-1);
  EXPECT_EQ(Pub_ServiceURL, QStringLiteral("http://three.example"));
  SetServiceLine(2);  // no host configured for line 2
  EXPECT_TRUE(Pub_ServiceURL.isEmpty());
}

TEST_F(ConnectionTest, ResolveServerNameAgainstLocalServer) {
  LookupServer http;
  http.bodies.insert("abc.org", "10.1.2.3");
  http.bodies.insert("shop.top", "null");
  Pub_ServiceURL = http.base();
  SetApiTimeoutMs(3000);

  QString s = QStringLiteral("  ABC.org,1433 ");
  // False means go on connecting, true means stop. The name is trimmed and put in lower case, the
  // part before the comma is looked up and the port is put back behind the answer.
  EXPECT_FALSE(ResolveServerName(s));
  EXPECT_EQ(s, QStringLiteral("10.1.2.3,1433"));
  ASSERT_EQ(http.requests.size(), 1);
  EXPECT_EQ(http.requests[0], QStringLiteral("/Api/ErpUser/GetServerDynIp?compCode=abc.org"));
  EXPECT_TRUE(http.lastUserAgent.startsWith("Mozilla/5.0 (compatible; MSIE 9.0;"));

  s = QStringLiteral("Shop.TOP");
  EXPECT_TRUE(ResolveServerName(s));  // "null": stop, no message
  EXPECT_TRUE(messages.isEmpty());

  s = QStringLiteral(" 192.168.1.5,1433");
  EXPECT_FALSE(ResolveServerName(s));
  EXPECT_EQ(s, QStringLiteral("192.168.1.5,1433"));
  // The count stays at the two earlier lookups, because a numeric address is used as it is.
  EXPECT_EQ(http.requests.size(), 2);  // not looked up

  s = QStringLiteral("gone.org,1433");  // 404: empty reply, only the suffix stays
  EXPECT_FALSE(ResolveServerName(s));
  EXPECT_EQ(s, QStringLiteral(",1433"));
}

TEST_F(ConnectionTest, LookupNeverWaitsPastItsTimeout) {
  LookupServer http;
  Pub_ServiceURL = http.base();
  SetApiTimeoutMs(400);
  QElapsedTimer t;
  t.start();
  QString s = QStringLiteral("slow.org");
  EXPECT_FALSE(ResolveServerName(s));
  EXPECT_TRUE(s.isEmpty());
  EXPECT_LT(t.elapsed(), 5000);
  // Nothing listens there at all.
  EXPECT_TRUE(HttpGetText("http://127.0.0.1:1/x", 400).isEmpty());
  // Text that is no address gives an empty reply, the same result as a failed request.
  EXPECT_TRUE(HttpGetText("not a url").isEmpty());
  // TearDown does not reset this timeout, so the short value would otherwise carry over into later
  // tests of the same program.
  SetApiTimeoutMs(10000);
}

TEST_F(ConnectionTest, ConnectMessages) {
  {
    // The block closes this connection before the registry is opened again for the connects.
    Database zt;
    zt.openSqlite(root() + "data/zt.mdb");
    zt.exec("insert into GG_ZT(XH,MC,DBType,DBName1,TimeOut,LineNo) values(2,'空文件',0,'',5,1)");
    zt.exec(
        "insert into GG_ZT(XH,MC,DBType,DBName1,TimeOut,LineNo) "
        "values(3,'缺文件',0,'nothere',5,1)");
  }
  Database zt;
  zt.openSqlite(root() + "data/zt.mdb");
  Database main;
  ConnectOutcome o = ConnectAccountSetByName(zt, main, QStringLiteral("空文件"));
  EXPECT_FALSE(o.connected);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].text.startsWith(
      QStringLiteral("当前所选账套没有配置数据库文件！\r\r请在当前窗口中点击[账套]按钮")));
  EXPECT_EQ(messages[0].title, QStringLiteral("提示："));
  EXPECT_EQ(messages[0].icon, MsgIcon::Warning);

  o = ConnectAccountSetByName(zt, main, QStringLiteral("缺文件"));
  EXPECT_FALSE(o.connected);
  // The timeout of the chosen row is reported even though the connect failed.
  EXPECT_EQ(o.timeout, 5);
  // The message shows the full resolved path, not the bare name stored in the registry row.
  EXPECT_TRUE(messages[1].text.startsWith(QStringLiteral("当前所选账套配置的数据库文件[") + root() +
                                          QStringLiteral("DATA/nothere.mdb]不存在！\r\r")));
  o = ConnectAccountSetByName(zt, main, QStringLiteral("演示账套"));
  EXPECT_TRUE(o.connected);
  EXPECT_TRUE(main.isOpen());
  EXPECT_EQ(Pub_ZTMC, QStringLiteral("演示账套"));
  EXPECT_EQ(Pub_DBType, 0);
  // A successful connect adds no message, so the count stays at the two failures.
  EXPECT_EQ(messages.size(), 2);

  messages.clear();
  // Without a chosen account set the connect fails silently, unlike the two faulty rows above.
  o = ConnectAccountSetByName(zt, main, QString());
  EXPECT_FALSE(o.connected);
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ConnectionTest, ReconnectOnceAfterLostConnection) {
  TFormDM& dm = DM();
  dm.MainConnection.openSqlite(demoFile());
  // Only the kind of the error decides: a failed statement on a working connection must not start
  // a reconnect.
  dm.MainConnectionExecuteComplete(dm.MainConnection, DbError(DbErrorKind::Other, "语法错误"));
  EXPECT_TRUE(messages.isEmpty());
  dm.MainConnectionExecuteComplete(dm.MainConnection,
                                   DbError(DbErrorKind::ConnectionLost, "连接失败"));
  EXPECT_TRUE(dm.MainConnection.isOpen());
  EXPECT_TRUE(messages.isEmpty());
  // A query proves more than isOpen(): the reconnected handle really reaches the account set.
  EXPECT_EQ(dm.MainConnection.scalar("select count(*) from GG_XTBL").toInt(), 1);

  // Closed first, since some platforms refuse to delete a file that is still open.
  dm.MainConnection.close();
  QFile::remove(demoFile());
  dm.MainConnectionExecuteComplete(dm.MainConnection,
                                   DbError(DbErrorKind::ConnectionLost, "连接失败"));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("重连数据库发生错误：\r")));
  EXPECT_EQ(messages[0].icon, MsgIcon::Error);
  // SQLite by default creates a missing file on opening, so the reconnect has to refuse a missing
  // file itself.
  EXPECT_FALSE(QFile::exists(demoFile())) << "a lost file is not replaced by an empty one";
}

}  // namespace
