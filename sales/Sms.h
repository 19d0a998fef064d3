#pragma once
// The SMS gateway: the account settings (section SMS of Default.ini, the password kept in
// the protected secret form), the consumption notice after a sale, and the two gateway
// protocols (provider A: GET, batches of 100, answers split at ":"; provider B: POST,
// batches of 200, answers split at "|", the password sent as its MD5).
//
// Requests never block: they run on Qt Network with a time-out, one batch after the other,
// and report through signals. Every value put into an address is percent-encoded over its
// GBK bytes (a "&" in a password cannot change the request), and the password never
// appears in a message: a failure tells the reason without the address.
#include <QString>
#include <QStringList>

class QWidget;

namespace jxc {

class DataSet;
class SmsSender;

struct SmsSettings {
  QString userId;
  QString userName;
  QString password;  // as typed (provider A) or its MD5Hex (provider B)
  QString typedPassword;
  int providerType = 0;  // 0 provider A, 1 provider B
  QString content1, content2;
  int sendWay1 = 0, sendWay2 = 0;  // 0 off, 1 send, 2 ask first
  bool templatesLoaded = false;
  QString baseA = QStringLiteral("http://127.0.0.1:8081");
  QString baseB = QStringLiteral("http://127.0.0.1:8082");
  int timeoutMs = 10000;
  QString base() const { return providerType == 1 ? baseB : baseA; }
};

// The settings loaded for the run.
SmsSettings& SmsState();
// Reads the account (UserId, UserName, Pwd, ProviderType, BaseA, BaseB, TimeOut); with
// templates also Content1/2 and SendWay1/2 (a mode is off when its template is empty).
void LoadSmsSettings(bool withTemplates);
// Writes the account settings; the password in its protected form. False when the file
// could not be written.
bool StoreSmsPassword(const QString& plain);

// ---- Texts ----
// Percent-encoding over GBK bytes: A-Z a-z 0-9 ! $ ' ( ) * - . _ @ kept, blank "+",
// every other byte "%XX".
QString SmsUrlEncode(const QString& text);
// 11 characters starting with 13..19.
bool IsSmsMobile(const QString& number);
// The consumption template filled for the member's current row.
QString FillConsumptionTemplate(const QString& tmpl, const DataSet& member, const QString& cardNo,
                                double amount, double points, const QString& now);
// The first GBK character of Name (its first two bytes).
QString GbkSurname(const QString& name);
// "检查结果：当前短信内容一共包含..." ("" for an empty content).
QString SmsContentCheckText(const QString& content);
// The text of a provider B result code ("" for 100 and unknown codes).
QString SmsProviderBCodeText(int code);

// One request of a send: the full address and, for provider B, a POST.
struct SmsRequest {
  QString url;
  bool post = false;
  int count = 0;  // numbers in the batch
};
// The batches of a send to Numbers (provider A 100, provider B 200 a request).
QList<SmsRequest> SmsSendRequests(const SmsSettings& s, const QStringList& numbers,
                                  const QString& content, const QString& sendTime);

// Answer of one batch: accepted, or the reason ("不好意思，" + reason); Stop: an empty
// answer of provider B ends silently (the failure was told already).
struct SmsBatchResult {
  bool accepted = false;
  QString message;
};
SmsBatchResult ParseSmsAnswer(int providerType, const QString& answer, int batch, int count);

// ---- Account queries ----
enum class SmsQuery { SentCount, Balance, ChangePassword };
// The request of a query ("" url: provider A has no sent count).
SmsRequest SmsAccountRequest(const SmsSettings& s, SmsQuery q, const QString& newPassword = {});
// The message for the gateway's answer ("" : nothing to show); *accepted for a password
// change the gateway took.
QString SmsAccountAnswerText(const SmsSettings& s, SmsQuery q, const QString& answer,
                             bool* accepted = nullptr);
// Each asks the gateway without waiting and tells the answer in a box when it arrives.
// ChangeSmsPassword asks the new password and stores it (protected) once the gateway
// accepted it, so the next send uses it.
void ShowSmsSentCount(QWidget* owner = nullptr);
void ShowSmsBalance(QWidget* owner = nullptr);
void ChangeSmsPassword(QWidget* owner = nullptr);
// "检查结果：..." in a box titled "提示" (nothing for an empty content).
void CheckSmsContent(const QString& content, QWidget* owner = nullptr);

// After a sale: the notice to the member whose BM_WLDW row is current in Member. Skipped
// silently without a valid mobile or with the mode off; mode 2 asks "需要短信提示吗?".
// The result is never shown in a box (the counter keeps the focus); it goes to the log.
// A notice asked while the previous one still waits for the gateway is sent after it.
void SendConsumptionSms(DataSet& member, const QString& cardNo, double amount, double points);

// The sender used by SendConsumptionSms (one for the program; sales/SmsSender.h).
SmsSender& ConsumptionSmsSender();

}  // namespace jxc
