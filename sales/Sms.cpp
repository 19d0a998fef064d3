/*
 * Keeps the SMS account in one shared settings object, speaks the two gateway protocols and sends
 * the notice after a sale. Text functions build addresses and read answers without touching the
 * network; SmsSender objects do the sending. An account query goes from SmsAccountRequest through
 * a sender of its own to SmsAccountAnswerText. Sale notices share one long-lived sender, and those
 * asked for while it is busy wait in a queue that its finished signal empties. The settings must
 * be loaded first: without a user id, queries and notices end silently.
 */
#include "sales/Sms.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <cmath>

#include "core/InputQueryForm.h"
#include "core/app/PasswordForms.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/DataSet.h"
#include "core/settings/IniFile.h"
#include "core/text/Gbk.h"
#include "core/text/Md5.h"
#include "sales/SmsSender.h"

namespace jxc {

namespace {

const QString kSection = QStringLiteral("SMS");

// Up to 15 significant digits without trailing zeros: 12.50 gives "12.5", and 0.1 + 0.2 gives
// "0.3".
QString Shortest(double v) { return QString::number(v, 'g', 15); }

// Separators and white space both divide, and empty parts vanish: "100||5" gives two items, and a
// trailing line break leaves none. Positions therefore count the filled parts.
QStringList SplitAnswer(const QString& answer, QChar sep) {
  QString t = answer;
  t.replace(sep, QLatin1Char(' '));
  return t.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

}  // namespace

SmsSettings& SmsState() {
  static SmsSettings s;
  return s;
}

void LoadSmsSettings(bool withTemplates) {
  SmsSettings& s = SmsState();
  IniFile* ini = Pub_DefaultIni;
  // Without an ini file the defaults stay and templatesLoaded remains false, so the next sale
  // tries again.
  if (!ini) return;
  s.userId = ini->ReadString(kSection, QStringLiteral("UserId"));
  s.userName = ini->ReadString(kSection, QStringLiteral("UserName"));
  const QString stored = ini->ReadString(kSection, QStringLiteral("Pwd"));
  s.typedPassword = RevealSecret(stored, LegacySecret::Scrambled);
  s.providerType = ini->ReadInteger(kSection, QStringLiteral("ProviderType"), 0);
  const QString a = ini->ReadString(kSection, QStringLiteral("BaseA"));
  const QString b = ini->ReadString(kSection, QStringLiteral("BaseB"));
  // An empty entry keeps the address already set.
  if (!a.isEmpty()) s.baseA = a;
  if (!b.isEmpty()) s.baseB = b;
  // Given in seconds and kept in milliseconds, at least one second: 10 gives 10000, 0 or a
  // negative entry gives 1000.
  s.timeoutMs = std::max(1, ini->ReadInteger(kSection, QStringLiteral("TimeOut"), 10)) * 1000;
  if (withTemplates) {
    s.content1 = ini->ReadString(kSection, QStringLiteral("Content1"));
    s.content2 = ini->ReadString(kSection, QStringLiteral("Content2"));
    s.sendWay1 = ini->ReadInteger(kSection, QStringLiteral("SendWay1"), 0);
    s.sendWay2 = ini->ReadInteger(kSection, QStringLiteral("SendWay2"), 0);
    // A mode without its template would send an empty message, so it is switched off here.
    if (s.content1.isEmpty()) s.sendWay1 = 0;
    if (s.content2.isEmpty()) s.sendWay2 = 0;
    s.templatesLoaded = true;
  }
  // Must follow the reading of both Pwd and ProviderType. The typed form is kept beside it because
  // an MD5 cannot be turned back.
  s.password = s.providerType == 1 ? MD5Hex(s.typedPassword) : s.typedPassword;
}

// Writes just the Pwd key, from the plain text and not the MD5. The settings in memory change
// before the write, so after a failed write the new password still applies for this run. Without
// an ini file nothing changes.
bool StoreSmsPassword(const QString& plain) {
  if (!Pub_DefaultIni) return false;
  SmsSettings& s = SmsState();
  s.typedPassword = plain;
  s.password = s.providerType == 1 ? MD5Hex(plain) : plain;
  return Pub_DefaultIni->WriteString(kSection, QStringLiteral("Pwd"), ProtectSecret(plain));
}

QString SmsUrlEncode(const QString& text) {
  static const QByteArray kept = QByteArrayLiteral("!$'()*-._@");
  QString out;
  // Works on bytes, not characters: "中" is D6 D0 in GBK and becomes "%D6%D0", while "a&b c"
  // becomes "a%26b+c". A literal "+" is not in the kept set and becomes "%2B", which keeps it
  // apart from a blank.
  for (const char ch : ToGbk(text)) {
    // Char may be signed; without the cast, GBK bytes from 0x80 up would be negative and give
    // wrong hex digits.
    const auto b = static_cast<unsigned char>(ch);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
        kept.contains(char(b)))
      out += QLatin1Char(char(b));
    else if (b == ' ')
      out += QLatin1Char('+');
    else
      out += QStringLiteral("%%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
  }
  return out;
}

bool IsSmsMobile(const QString& number) {
  if (number.size() != 11) return false;
  // The brackets make the first two characters match as a whole pair: "13" is looked up as "[13]",
  // so a match cannot straddle two entries.
  return QStringLiteral("[13][14][15][16][17][18][19]")
      .contains(QLatin1Char('[') + number.left(2) + QLatin1Char(']'));
}

QString GbkSurname(const QString& name) {
  const QByteArray g = ToGbk(name);
  if (g.isEmpty()) return {};
  // A first byte from 0x80 up leads a two-byte character: "张三" gives "张", "Li" gives "L".
  return FromGbk(g.left(static_cast<unsigned char>(g[0]) >= 0x80 ? 2 : 1));
}

QString FillConsumptionTemplate(const QString& tmpl, const DataSet& member, const QString& cardNo,
                                double amount, double points, const QString& now) {
  QString t = tmpl;
  // Member figures come from the row as it stands; the amount and points of the sale are not added
  // to them here.
  const QString mc = member.asString(QStringLiteral("MC"));
  t.replace(QStringLiteral("[会员姓名]"), mc);
  t.replace(QStringLiteral("[会员姓氏]"), GbkSurname(mc));
  // Any value other than "女", an empty one included, gets "先生".
  t.replace(QStringLiteral("[会员称谓]"),
            member.asString(QStringLiteral("XB")) == QStringLiteral("女") ? QStringLiteral("女士")
                                                                          : QStringLiteral("先生"));
  t.replace(QStringLiteral("[会员卡号]"), cardNo);
  // A card number of four characters or fewer is put in whole.
  t.replace(QStringLiteral("[卡号尾号]"), cardNo.right(4));
  t.replace(QStringLiteral("[业务时间]"), now);
  t.replace(QStringLiteral("[消费金额]"), Shortest(amount));
  t.replace(QStringLiteral("[充值余额]"), Shortest(member.asDouble(QStringLiteral("CARD_YE"))));
  t.replace(QStringLiteral("[本次积分]"), Shortest(points));
  t.replace(QStringLiteral("[累计积分]"), Shortest(member.asDouble(QStringLiteral("LJJF"))));
  t.replace(QStringLiteral("[剩余积分]"), Shortest(member.asDouble(QStringLiteral("SYJF"))));
  t.replace(QStringLiteral("[公司简称]"), Pub_DWMC);
  return t;
}

QString SmsContentCheckText(const QString& content) {
  if (content.isEmpty()) return {};
  const QByteArray g = ToGbk(content);
  // Counts characters, not bytes: a byte from 0x80 up takes the next one with it, so "会员A" has 5
  // bytes and counts 3.
  int count = 0;
  for (int i = 0; i < g.size(); ++i, ++count)
    if (static_cast<unsigned char>(g[i]) >= 0x80) ++i;
  QString t = QStringLiteral("检查结果：当前短信内容一共包含%1个字").arg(count);
  // Both divisions round up: 65 characters make (65 + 63) / 64 = 2 messages at 64 each but (65 +
  // 69) / 70 = 1 at 70. The full 280 make 5 and 4.
  if (count <= 280)
    t += QStringLiteral("。移动手机按%1条发送；电信和联通手机按%2条发送。")
             .arg((count + 63) / 64)
             .arg((count + 69) / 70);
  else
    t += QStringLiteral("\r\r，超出规定长度%1个字，需要精简。").arg(count - 280);
  t += QStringLiteral("\r\r计费标准：1.移动手机，短信内容最多280个字，每64个字1条，计费1次。");
  t +=
      QStringLiteral("\r\r          2.电信和联通手机，短信内容最多280个字，每70个字1条，计费1次。");
  return t;
}

QString SmsProviderBCodeText(int code) {
  static const char* const texts[] = {"验证失败",         "短信不足",
                                      "操作失败",         "非法字符",
                                      "内容过多",         "号码过多",
                                      "频率过快",         "号码内容空",
                                      "账号冻结",         "禁止频繁单条发送",
                                      "系统暂定发送",     "号码错误",
                                      "定时时间格式不对", "账号被锁，10分钟后登录"};
  // The table starts at code 101, so 104 reads entry 3, "非法字符". A new code needs both a text and a
  // higher upper bound.
  if (code < 101 || code > 114) return {};
  return QString::fromUtf8(texts[code - 101]);
}

QList<SmsRequest> SmsSendRequests(const SmsSettings& s, const QStringList& numbers,
                                  const QString& content, const QString& sendTime) {
  const bool b = s.providerType == 1;
  // The values are joined with + because their encoded form holds "%XX", which a later arg() could
  // take for a place marker. The prefix is the same for every batch, so the content is encoded
  // once.
  QString prefix = b ? s.baseB + QStringLiteral("/tx/?uid=") + SmsUrlEncode(s.userId) +
                           QStringLiteral("&pwd=") + SmsUrlEncode(s.password) +
                           QStringLiteral("&content=") + SmsUrlEncode(content)
                     : s.baseA + QStringLiteral("/?CORPID=") + SmsUrlEncode(s.userId) +
                           QStringLiteral("&USERNAME=") + SmsUrlEncode(s.userName) +
                           QStringLiteral("&PASSWORD=") + SmsUrlEncode(s.password) +
                           QStringLiteral("&CONTENT=") + SmsUrlEncode(content);
  if (!sendTime.isEmpty()) prefix += QStringLiteral("&sendtime=") + SmsUrlEncode(sendTime);
  const int size = b ? 200 : 100;
  QList<SmsRequest> out;
  // 250 numbers make batches of 100, 100 and 50 for provider A, and 200 and 50 for provider B. An
  // empty list makes no request.
  for (int i = 0; i < numbers.size(); i += size) {
    const QStringList part = numbers.mid(i, size);
    SmsRequest r;
    r.url = prefix + (b ? QStringLiteral("&mobile=") : QStringLiteral("&MOBILE=")) +
            SmsUrlEncode(part.join(QLatin1Char(',')));
    // The comma between numbers is encoded too, as "%2C".
    r.post = b;
    r.count = int(part.size());
    out << r;
  }
  return out;
}

SmsBatchResult ParseSmsAnswer(int providerType, const QString& answer, int batch, int count) {
  SmsBatchResult r;
  const QString success = QStringLiteral("恭喜你第%1次成功发送%2条短信！").arg(batch).arg(count);
  if (providerType == 1) {
    const QStringList items = SplitAnswer(answer, QLatin1Char('|'));
    // Neither accepted nor a message: the caller gets an empty text and has nothing to show.
    if (items.isEmpty()) return r;  // the failure was told already
    bool isNumber = false;
    // The number flag keeps text answers apart from codes; they are refused without a reason.
    // "102" gives "不好意思，短信不足".
    const int code = items[0].toInt(&isNumber);
    r.accepted = isNumber && code == 100;
    r.message = r.accepted ? success
                           : QStringLiteral("不好意思，") +
                                 (isNumber ? SmsProviderBCodeText(code) : QString());
    return r;
  }
  const QStringList items = SplitAnswer(answer, QLatin1Char(':'));
  r.accepted = !items.isEmpty() && items[0] == QLatin1String("1");
  // value(1) is empty when the answer has no second part, so even an empty answer is safe to read
  // here. "0:余额不足" gives "不好意思，余额不足".
  r.message = r.accepted ? success : QStringLiteral("不好意思，") + items.value(1);
  return r;
}

SmsRequest SmsAccountRequest(const SmsSettings& s, SmsQuery q, const QString& newPassword) {
  const QString id = SmsUrlEncode(s.userId), pw = SmsUrlEncode(s.password);
  SmsRequest r;
  if (s.providerType == 1) {
    r.post = true;
    switch (q) {
      // Differs from the balance request just by "&cmd=send".
      case SmsQuery::SentCount:
        r.url = s.baseB + QStringLiteral("/mm/?uid=") + id + QStringLiteral("&pwd=") + pw +
                QStringLiteral("&cmd=send");
        break;
      case SmsQuery::Balance:
        r.url = s.baseB + QStringLiteral("/mm/?uid=") + id + QStringLiteral("&pwd=") + pw;
        break;
      case SmsQuery::ChangePassword:
        r.url = s.baseB + QStringLiteral("/pw/?uid=") + id + QStringLiteral("&pwd=") + pw +
                QStringLiteral("&newpwd=") + SmsUrlEncode(newPassword);
        break;
    }
    return r;
  }
  const QString account = QStringLiteral("CORPID=") + id + QStringLiteral("&USERNAME=") +
                          SmsUrlEncode(s.userName) + QStringLiteral("&PASSWORD=") + pw;
  // SentCount matches neither test, so the url stays empty; RunAccountQuery takes that as a sign
  // to tell the fixed text without asking the gateway.
  if (q == SmsQuery::Balance) r.url = s.baseA + QStringLiteral("/Balance.asp?") + account;
  if (q == SmsQuery::ChangePassword)
    r.url = s.baseA + QStringLiteral("/Upassword.asp?") + account +
            QStringLiteral("&NEWPASSWORD=") + SmsUrlEncode(newPassword);
  return r;
}

QString SmsAccountAnswerText(const SmsSettings& s, SmsQuery q, const QString& answer,
                             bool* accepted) {
  // Cleared first, so the refusals and early returns below need not set it.
  if (accepted) *accepted = false;
  const QString authFailed = QStringLiteral("不好意思，验证失败!可能帐号或密码填写错误。");
  if (s.providerType == 1) {
    const QStringList items = SplitAnswer(answer, QLatin1Char('|'));
    if (q == SmsQuery::ChangePassword) {
      if (items.isEmpty()) return {};
      const int code = items[0].toInt();
      if (code == 100) {
        if (accepted) *accepted = true;
        return QStringLiteral("修改密码成功!");
      }
      if (code == 101) return authFailed;
      if (code == 103) return QStringLiteral("请填写新密码!");
      return {};
    }
    // The figure is the third part: "100|x|57" reports 57. A shorter answer shows nothing.
    if (items.size() < 3) return {};
    const int code = items[0].toInt();
    if (code == 100)
      return (q == SmsQuery::SentCount ? QStringLiteral("到目前为止,您已发短信")
                                       : QStringLiteral("到目前为止,您还剩余短信")) +
             items[2] + QStringLiteral("条。");
    return code == 101 ? authFailed : QString();
  }
  // Provider A answers a password change with a bare code, compared whole and not split.
  if (q == SmsQuery::ChangePassword) {
    if (answer == QLatin1String("1")) {
      if (accepted) *accepted = true;
      return QStringLiteral("修改密码成功!");
    }
    return answer == QLatin1String("-5") ? authFailed : QStringLiteral("请填写新密码!");
  }
  if (q == SmsQuery::SentCount) return QStringLiteral("不好意思，暂不支持该功能!");
  const QStringList items = SplitAnswer(answer, QLatin1Char(':'));
  // Two parts are a code and its text, and the text is shown; a single part is the balance itself,
  // so "57" reports 57 messages left.
  if (items.size() == 2) return items[1] + QStringLiteral("。");
  return QStringLiteral("到目前为止,您还剩余短信") + items.value(0) + QStringLiteral("条。");
}

namespace {

// One query without waiting: the answer is told when it arrives.
void RunAccountQuery(QWidget* owner, SmsQuery q, const QString& newPassword = {}) {
  SmsSettings& s = SmsState();
  if (s.userId.isEmpty()) return;
  const SmsRequest r = SmsAccountRequest(s, q, newPassword);
  if (r.url.isEmpty()) {
    ShowBox(owner, SmsAccountAnswerText(s, q, {}), QStringLiteral("提示："));
    return;
  }
  auto* sender = new SmsSender;
  // The window may be destroyed before the answer arrives; the QPointer then turns null instead of
  // dangling.
  QPointer<QWidget> guard = owner;
  QObject::connect(sender, &SmsSender::failed, sender, [guard](const QString& m) {
    ShowBox(guard, m, QStringLiteral("提示："), MsgIcon::Warning);
  });
  QObject::connect(sender, &SmsSender::answered, sender,
                   [sender, guard, q, newPassword](const QString& answer) {
                     // Deletion waits for the event loop, so the rest of this handler may still
                     // run inside the sender's own signal.
                     sender->deleteLater();
                     if (answer.isEmpty()) return;
                     bool accepted = false;
                     const QString text = SmsAccountAnswerText(SmsState(), q, answer, &accepted);
                     // Stored after the gateway took it; a refused change leaves the old password
                     // in use.
                     if (accepted && q == SmsQuery::ChangePassword) StoreSmsPassword(newPassword);
                     if (!text.isEmpty()) ShowBox(guard, text, QStringLiteral("提示："));
                   });
  sender->request(r.url, r.post);
}

}  // namespace

void ShowSmsSentCount(QWidget* owner) { RunAccountQuery(owner, SmsQuery::SentCount); }
void ShowSmsBalance(QWidget* owner) { RunAccountQuery(owner, SmsQuery::Balance); }

void ChangeSmsPassword(QWidget* owner) {
  // Checked before the prompt, so nobody types a password for an account that is not set up.
  if (SmsState().userId.isEmpty()) return;
  QString typed;
  if (!InputText(QStringLiteral("修改密码"), QStringLiteral("新密码："), InputPassword, typed,
                 owner))
    return;
  RunAccountQuery(owner, SmsQuery::ChangePassword, typed);
}

void CheckSmsContent(const QString& content, QWidget* owner) {
  const QString t = SmsContentCheckText(content);
  if (!t.isEmpty()) ShowBox(owner, t, QStringLiteral("提示"));
}

namespace {

// Notices of the sales committed while the sender still waits for the gateway, sent one
// after the other as it answers (the oldest first; at most this many wait).
struct PendingNotice {
  QString mobile, text;
};
constexpr int kMaxPendingNotices = 100;
// A function-local static, created on first use and shared by SendConsumptionSms and the sender's
// finished handler.
QList<PendingNotice>& PendingNotices() {
  static QList<PendingNotice> pending;
  return pending;
}

}  // namespace

SmsSender& ConsumptionSmsSender() {
  // Created and connected once, on the first notice. The handlers have the sender as their context
  // and last as long as it does.
  static SmsSender* sender = [] {
    auto* s = new SmsSender;
    QObject::connect(s, &SmsSender::finished, s, [s](bool) {
      QList<PendingNotice>& pending = PendingNotices();
      // Goes on until a send makes the sender busy; the next finished signal then takes over. A
      // send that ends at once does not stall the queue, as the loop simply takes the next notice.
      while (!pending.isEmpty() && !s->busy()) {
        // Taken off the list before sending, so a finished signal raised during send cannot pick
        // the same notice again.
        const PendingNotice n = pending.takeFirst();
        s->send({n.mobile}, n.text);
      }
    });
    QObject::connect(s, &SmsSender::batchDone, s, [](int, bool ok, const QString& m) {
      // Successful batches leave no trace. The text goes through "%s" so that a percent sign in it
      // is not read as a format.
      if (!ok) qWarning("%s", qPrintable(QStringLiteral("消费短信：") + m));
    });
    QObject::connect(s, &SmsSender::failed, s, [](const QString& m) {
      qWarning("%s", qPrintable(QStringLiteral("消费短信：") + m));
    });
    return s;
  }();
  return *sender;
}

void SendConsumptionSms(DataSet& member, const QString& cardNo, double amount, double points) {
  SmsSettings& s = SmsState();
  // Loaded on the first sale that needs them, not at start.
  if (!s.templatesLoaded) LoadSmsSettings(true);
  if (s.sendWay2 == 0 || s.userId.isEmpty()) return;
  if (!member.isOpen() || member.isEmpty()) return;
  const QString mobile = member.asString(QStringLiteral("SJ")).trimmed();
  if (!IsSmsMobile(mobile)) return;
  // Asked after the other checks, so the question comes up just when a notice could really go out.
  if (s.sendWay2 == 2 && !AskYesNo(QStringLiteral("需要短信提示吗?"), QStringLiteral("提示：")))
    return;
  const QString card = cardNo.isEmpty() ? member.asString(QStringLiteral("BM")) : cardNo;
  // Filled now and not when sent: a notice that waits keeps the time, points and balance of its
  // own sale, even after Member has moved to another row.
  const QString text = FillConsumptionTemplate(
      s.content2, member, card, amount, points,
      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
  SmsSender& sender = ConsumptionSmsSender();
  if (!sender.busy()) {
    sender.send({mobile}, text);
    return;
  }
  QList<PendingNotice>& pending = PendingNotices();
  // With 100 waiting, the new notice is dropped and logged; those already waiting keep their
  // places.
  if (pending.size() >= kMaxPendingNotices) {
    qWarning("%s", qPrintable(QStringLiteral("消费短信：待发短信太多，本条未发送")));
    return;
  }
  pending.append({mobile, text});
}

}  // namespace jxc
