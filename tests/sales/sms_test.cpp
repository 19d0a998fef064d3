// The SMS gateway against a local HTTP server on 127.0.0.1: the exact addresses of both
// providers, batching, answers, the encoding, a gateway that never answers, and the
// consumption notice's rules.
#include "sales/Sms.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "core/InputQueryForm.h"
#include "core/app/PasswordForms.h"
#include "core/settings/IniFile.h"
#include "sales/SmsSender.h"
#include "tests/sales/FakeSmsGateway.h"
#include "tests/sales/SalesFixture.h"

namespace jxc::test {
namespace {

using Gateway = FakeSmsGateway;

// Runs until the sender finished (bounded at 20 s of waiting). Each finish also records
// whether the sender was busy again right then (a queued notice goes out from the program's
// own handler of the same signal, which runs first), so no later event can change it.
struct SendWatch {
  // Texts of batchDone and failed together, in the order they were signalled, so one list shows
  // the whole run.
  QStringList messages;
  bool finished = false, allAccepted = false;
  // A count and not just a flag, because a queued notice makes the same sender finish twice under
  // one watch.
  int finishes = 0;
  QList<bool> busyAfterFinish;
  // The lambdas hold a pointer to this watch, and their context object is the sender. Unless the
  // destructor cut these connections, a later signal would reach a dead watch.
  QList<QMetaObject::Connection> links;
  explicit SendWatch(SmsSender& s) {
    links << QObject::connect(&s, &SmsSender::batchDone, &s,
                              [this](int, bool, const QString& m) { messages << m; });
    links << QObject::connect(&s, &SmsSender::failed, &s,
                              [this](const QString& m) { messages << m; });
    links << QObject::connect(&s, &SmsSender::finished, &s, [this, &s](bool ok) {
      finished = true;
      allAccepted = ok;
      ++finishes;
      busyAfterFinish << s.busy();
    });
  }
  // The program's consumption sender outlives the watch.
  ~SendWatch() {
    for (const auto& l : links) QObject::disconnect(l);
  }
  // Waits for the n-th finish seen by this watch.
  void wait(int n = 1) {
    // The count runs from the start of the watch, so the call returns at once if n finishes were
    // already seen. It also returns when the time limit is reached, so callers still have to check
    // the result.
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(20000);  // the sender gives up far earlier (timeoutMs); this only guards a hang
    while (finishes < n && limit.isActive()) loop.processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
};

// The index padded to eight digits after 139 gives distinct numbers of eleven digits: 13900000000,
// 13900000001 and so on.
QStringList Numbers(int n) {
  QStringList out;
  for (int i = 0; i < n; ++i) out << QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0'));
  return out;
}

// Points both providers at the local gateway and gives each test new settings and an ini file of
// its own. SmsState and Pub_DefaultIni are global, so without the reset one test's values would
// carry over into the next.
class SmsTest : public SalesTest {
 protected:
  Gateway gw;
  void SetUp() override {
    SalesTest::SetUp();
    SetSecretKeyFile(path("secret.key"));
    Pub_DefaultIni = new IniFile(path("Default.ini"));
    SmsState() = SmsSettings{};
    SmsState().baseA = SmsState().baseB = gw.base();
    SmsState().userId = "corp1";
    SmsState().userName = "user";
    // The & would split the address if it went out bare, so the tests expect p%26w there.
    SmsState().password = "p&w";
    // Short enough for the silent gateway test to end soon, and far below the 20 s limit of
    // SendWatch.
    SmsState().timeoutMs = 400;
  }
  void TearDown() override {
    SmsState() = SmsSettings{};
    delete Pub_DefaultIni;
    // Cleared after the delete, so the global does not keep pointing at a freed object.
    Pub_DefaultIni = nullptr;
    SalesTest::TearDown();
  }
};

// Text is encoded from its GBK bytes: 王 gives the two bytes CD F5, where UTF-8 would give three. A
// space becomes a plus sign, and the signs in the fourth case pass unchanged.
TEST_F(SmsTest, EncodingTable) {
  const QList<QPair<QString, QString>> cases = {{"A b", "A+b"},   {"&", "%26"},
                                                {"王", "%CD%F5"}, {"a-z_.!$'()*@", "a-z_.!$'()*@"},
                                                {"1,2", "1%2C2"}, {"%", "%25"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(SmsUrlEncode(in), out) << in.toStdString();
}

// 250 numbers make three requests of 100, 100 and 50, each with a message that names its place in
// the run and its size.
TEST_F(SmsTest, ProviderAAddressesBatchesOf100AndAnswers) {
  SmsSender s;
  SendWatch run(s);
  ASSERT_TRUE(s.send(Numbers(250), "A b"));
  run.wait();
  ASSERT_TRUE(run.finished);
  EXPECT_TRUE(run.allAccepted);
  ASSERT_EQ(gw.targets.size(), 3);
  EXPECT_EQ(gw.methods, (QStringList{"GET", "GET", "GET"}));
  const QString prefix = "/?CORPID=corp1&USERNAME=user&PASSWORD=p%26w&CONTENT=A+b&MOBILE=";
  EXPECT_TRUE(gw.targets[0].startsWith(prefix + "13900000000%2C13900000001"))
      << gw.targets[0].toStdString();
  // The comma between numbers is itself encoded as %2C, and MOBILE comes last, so splitting the
  // rest of the address counts the numbers.
  EXPECT_EQ(gw.targets[2].mid(prefix.size()).split("%2C").size(), 50);
  EXPECT_EQ(run.messages,
            (QStringList{"恭喜你第1次成功发送100条短信！", "恭喜你第2次成功发送100条短信！",
                         "恭喜你第3次成功发送50条短信！"}));

  // Emptied so that index 0 below is the second sender's first request.
  gw.targets.clear();
  // A refusal ends the run: 150 numbers would need two requests, but only the first goes out. The
  // text after "0:" becomes the reason in the message.
  gw.answers = {"0:余额不足"};
  SmsSender t;
  SendWatch refused(t);
  ASSERT_TRUE(t.send(Numbers(150), "x", "2024-03-06 10:00:00"));
  refused.wait();
  EXPECT_FALSE(refused.allAccepted);
  EXPECT_EQ(gw.targets.size(), 1);
  // The time stands before MOBILE, with its space and colons encoded. The prefix above shows that
  // without a time the parameter is left out.
  EXPECT_TRUE(gw.targets[0].contains("&sendtime=2024-03-06+10%3A00%3A00&MOBILE="));
  EXPECT_EQ(refused.messages, QStringList{"不好意思，余额不足"});
}

// This provider takes 200 numbers at a time, so 250 make two requests. Its answer begins with a
// code: 100 accepts the batch, and 102 refuses it for want of messages.
TEST_F(SmsTest, ProviderBPostsBatchesOf200WithItsCodes) {
  SmsState().providerType = 1;
  // Goes out as it stands; the form this provider needs is made when the settings are loaded, not
  // when sending.
  SmsState().password = "MD5PW";
  SmsSender s;
  SendWatch run(s);
  gw.answers = {"100|ok", "102"};
  ASSERT_TRUE(s.send(Numbers(250), "hi"));
  run.wait();
  EXPECT_EQ(gw.methods, (QStringList{"POST", "POST"}));
  EXPECT_TRUE(gw.targets[0].startsWith("/tx/?uid=corp1&pwd=MD5PW&content=hi&mobile="));
  EXPECT_EQ(run.messages, (QStringList{"恭喜你第1次成功发送200条短信！", "不好意思，短信不足"}));
  // A code not known, or an answer that is no number, gives the refusal text with no reason after
  // it.
  EXPECT_EQ(ParseSmsAnswer(1, "999", 1, 1).message, "不好意思，");
  EXPECT_EQ(ParseSmsAnswer(1, "abc", 1, 1).message, "不好意思，");
}

// The address holds the password in its query, and a network error text may quote the address. So
// each message is searched for the password, plain and encoded, and for the host.
TEST_F(SmsTest, SilentGatewayTimesOutWithoutShowingTheAddress) {
  gw.silent = true;
  SmsSender s;
  SendWatch run(s);
  ASSERT_TRUE(s.send(Numbers(1), "x"));
  EXPECT_TRUE(s.busy());  // the call returned at once
  // While a run is under way a second send is refused, not queued.
  EXPECT_FALSE(s.send(Numbers(1), "y"));
  run.wait();
  ASSERT_TRUE(run.finished);
  // Without this the read of the first message would fail, and the loop below would pass on an
  // empty list.
  ASSERT_FALSE(run.messages.isEmpty());
  EXPECT_TRUE(run.messages[0].startsWith("提交数据失败！原因："));
  for (const QString& m : run.messages) {
    EXPECT_FALSE(m.contains("p&w") || m.contains("p%26w") || m.contains("127.0.0.1"))
        << m.toStdString();
  }
}

TEST_F(SmsTest, MobileRuleContentCheckAndTemplate) {
  // A number needs eleven digits, and even then one starting with 10 is refused.
  for (const auto& [n, ok] : QList<QPair<QString, bool>>{{"13912345678", true},
                                                         {"19912345678", true},
                                                         {"10912345678", false},
                                                         {"1391234567", false},
                                                         {"", false}})
    EXPECT_EQ(IsSmsMobile(n), ok) << n.toStdString();
  EXPECT_TRUE(SmsContentCheckText(QString(65, 'a'))
                  .contains("一共包含65个字。移动手机按2条发送；电信和联通手机按1条发送。"));
  // 281 is one character too many, so 280 is the limit.
  EXPECT_TRUE(SmsContentCheckText(QString(281, 'a')).contains("超出规定长度1个字"));
  // Characters are counted, not bytes: these two take four bytes in GBK.
  EXPECT_TRUE(SmsContentCheckText(QStringLiteral("王芳")).contains("一共包含2个字"));

  db().exec(
      "insert into BM_WLDW (BM,MC,DWLX,XB,SJ,LJJF,SYJF,CARD_YE) values "
      "('29001','王芳',2,'女','13912345678',120,100,50.5)");
  DataSet m(&db());
  m.open("select * from BM_WLDW where BM='29001'");
  Pub_DWMC = "小店";
  // The surname is the first character of the name, the title follows from XB, and the card shows
  // its last four digits. [充值金额] has no value in this call and stays in the text as written.
  EXPECT_EQ(FillConsumptionTemplate(
                "[会员姓氏][会员称谓][会员姓名]卡[卡号尾号]消费[消费金额]积分[本次积分]/[累计积分]/"
                "[剩余积分]余额[充值余额][充值金额][公司简称]",
                m, "88001234", 12.5, 3, "t"),
            "王女士王芳卡1234消费12.5积分3/120/100余额50.5[充值金额]小店");
  // A global, emptied again for the tests that follow.
  Pub_DWMC.clear();
}

// Walks through what decides on a notice: a consumption template, the value of SendWay2, a valid
// mobile number and, where the operator is asked first, the answer.
TEST_F(SmsTest, ConsumptionNoticeFollowsTheSendModes) {
  db().exec(
      "insert into BM_WLDW (BM,MC,DWLX,XB,SJ) values ('29001','王芳',2,'女','13912345678'),"
      "('29002','李四',2,'男','10912345678')");
  Pub_DefaultIni->WriteString("SMS", "UserId", "corp1");
  Pub_DefaultIni->WriteString("SMS", "BaseA", gw.base());
  // Only Content1 is filled; it must not stand in for the missing Content2.
  Pub_DefaultIni->WriteString("SMS", "Content1", "充值");
  Pub_DefaultIni->WriteInteger("SMS", "SendWay2", 1);  // but no consumption template
  // After a reset the next notice takes its settings from the ini file, which is why the gateway's
  // address was written there too.
  SmsState() = SmsSettings{};
  DataSet m(&db());
  m.open("select * from BM_WLDW where BM='29001'");
  SendConsumptionSms(m, "", 10, 1);
  EXPECT_FALSE(ConsumptionSmsSender().busy());

  Pub_DefaultIni->WriteString("SMS", "Content2", "[会员姓名]消费[消费金额]");
  SmsState() = SmsSettings{};
  SendConsumptionSms(m, "", 10, 1);
  ASSERT_TRUE(ConsumptionSmsSender().busy());  // sent without waiting for the answer
  // Attaching the watch after the send is early enough, because the answer is handled only once
  // wait runs the event loop.
  SendWatch run(ConsumptionSmsSender());
  run.wait();
  ASSERT_EQ(gw.targets.size(), 1);
  // The name and 消费 in GBK bytes, followed by the amount 10: the template is filled first and
  // encoded afterwards.
  EXPECT_TRUE(gw.targets[0].contains("&CONTENT=%CD%F5%B7%BC%CF%FB%B7%D110&MOBILE=13912345678"))
      << gw.targets[0].toStdString();

  // Two sales in a row: the second notice waits for the first answer, then goes out.
  gw.targets.clear();
  SendConsumptionSms(m, "", 10, 1);
  SendConsumptionSms(m, "", 20, 1);
  SendWatch both(ConsumptionSmsSender());
  both.wait(2);
  // At the first finish the sender was already busy with the second notice; at the second it was
  // idle.
  ASSERT_EQ(both.busyAfterFinish, (QList<bool>{true, false}));
  ASSERT_EQ(gw.targets.size(), 2);
  // The queued notice carries its own amount, 20, and not that of the first.
  EXPECT_TRUE(gw.targets[1].contains("%B7%D120&MOBILE=")) << gw.targets[1].toStdString();

  DataSet other(&db());
  other.open("select * from BM_WLDW where BM='29002'");
  SendConsumptionSms(other, "", 10, 1);
  // This member's number begins with 10 and fails the mobile rule, so no request starts.
  EXPECT_FALSE(ConsumptionSmsSender().busy());

  // Ask first: No sends nothing.
  Pub_DefaultIni->WriteInteger("SMS", "SendWay2", 2);
  SmsState() = SmsSettings{};
  answer = MsgAnswer::No;
  SendConsumptionSms(m, "", 10, 1);
  EXPECT_TRUE(texts().contains("需要短信提示吗?"));
  EXPECT_FALSE(ConsumptionSmsSender().busy());
}

TEST_F(SmsTest, PasswordIsStoredProtected) {
  ASSERT_TRUE(StoreSmsPassword("p&w"));
  const QString stored = Pub_DefaultIni->ReadString("SMS", "Pwd");
  EXPECT_NE(stored, "p&w");
  EXPECT_TRUE(IsProtectedSecret(stored));
  Pub_DefaultIni->WriteInteger("SMS", "ProviderType", 1);
  // Loading turns the protected entry back into the typed text and, for this provider, also makes
  // a form of 32 characters for sending.
  LoadSmsSettings(false);
  EXPECT_EQ(SmsState().typedPassword, "p&w");
  EXPECT_EQ(SmsState().password.size(), 32);
}

// Asks for the change twice: the refusal must leave the ini entry empty, and only the accepted
// change may write it.
TEST_F(SmsTest, NewPasswordIsKeptOnceTheGatewayAcceptsIt) {
  SmsState().providerType = 1;
  // Stands in for the user's typing in the input dialog. The hook outlives the call, so the test
  // takes it out again further down.
  SetInputTextHook([](const InputTextRequest&) { return std::optional<QString>("n&1"); });
  auto waitFor = [](const std::function<bool()>& done) {
    QEventLoop loop;
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000) loop.processEvents(QEventLoop::WaitForMoreEvents, 50);
  };
  gw.answers = {"101"};
  ChangeSmsPassword();
  waitFor([&] { return !messages.isEmpty(); });
  EXPECT_EQ(texts(), QStringList{"不好意思，验证失败!可能帐号或密码填写错误。"});
  EXPECT_TRUE(Pub_DefaultIni->ReadString("SMS", "Pwd").isEmpty());
  ASSERT_EQ(gw.targets.size(), 1);
  // Old and new password are both encoded, or the & inside them would cut the values short.
  EXPECT_EQ(gw.targets[0], "/pw/?uid=corp1&pwd=p%26w&newpwd=n%261");

  // Without this, waitFor would return at once on the message of the refusal.
  messages.clear();
  gw.answers = {"100"};
  ChangeSmsPassword();
  waitFor([&] { return !messages.isEmpty(); });
  EXPECT_EQ(texts(), QStringList{"修改密码成功!"});
  LoadSmsSettings(false);
  EXPECT_EQ(SmsState().typedPassword, "n&1");
  SetInputTextHook(nullptr);

  SmsState().providerType = 0;
  // An answer starting with "0:" carries an error text; a plain number is the balance.
  const QList<QPair<QString, QString>> balance = {{"0:帐号错误", "帐号错误。"},
                                                  {"120", "到目前为止,您还剩余短信120条。"}};
  for (const auto& [answer, text] : balance)
    EXPECT_EQ(SmsAccountAnswerText(SmsState(), SmsQuery::Balance, answer), text);
  SmsState().providerType = 1;
  // The answer has three parts divided by |, and the count comes from the third.
  EXPECT_EQ(SmsAccountAnswerText(SmsState(), SmsQuery::SentCount, "100|x|35"),
            "到目前为止,您已发短信35条。");
}

}  // namespace
}  // namespace jxc::test
