/*
 * Reads and writes the SMS account settings in the default ini file, and edits the phrase tables
 * through a data set. Reading fills blank templates from built-in texts; writing reloads the
 * settings in use. For phrases, showCategory loads the rows that appendPhrase, save and chosenText
 * then work on. Appended rows stay in the data set until save applies them, while categories are
 * changed in the database directly.
 */
#include "sales/SmsPhrases.h"

#include "core/app/PasswordForms.h"
#include "core/base/LoginState.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/settings/IniFile.h"
#include "sales/Sms.h"

namespace jxc {

namespace {
const QString kSection = QStringLiteral("SMS");
}

QString DefaultRechargeTemplate() {
  return QStringLiteral(
      "尊敬的[会员姓氏][会员称谓]，您本次成功充值[充值金额]元，本次充值时间是[业务时间]，"
      "截止本次充值时间，您的充值余额为[充值余额]元。【[公司简称]】");
}

QString DefaultConsumptionTemplate() {
  // The pieces join into one text, so the bracket ending the second line opens [消费金额]. Placeholder
  // names must be spelled as in SmsPlaceholders.
  return QStringLiteral(
      "尊敬的[会员姓氏][会员称谓]，您尾号为[卡号尾号]的会员卡于[业务时间]在[公司简称]消费["
      "消费金额]元，预存余额为[充值余额]，本次积分为[本次积分]，剩余积分为[剩余积分]。");
}

QStringList SmsPlaceholders() {
  return {QStringLiteral("[会员姓名]"), QStringLiteral("[会员姓氏]"), QStringLiteral("[会员称谓]"),
          QStringLiteral("[会员卡号]"), QStringLiteral("[卡号尾号]"), QStringLiteral("[业务时间]"),
          QStringLiteral("[充值金额]"), QStringLiteral("[消费金额]"), QStringLiteral("[充值余额]"),
          QStringLiteral("[本次积分]"), QStringLiteral("[累计积分]"), QStringLiteral("[剩余积分]"),
          QStringLiteral("[公司简称]")};
}

SmsOptions ReadSmsOptions() {
  SmsOptions o;
  IniFile* ini = Pub_DefaultIni;
  if (ini) {
    o.userId = ini->ReadString(kSection, QStringLiteral("UserId"));
    o.userName = ini->ReadString(kSection, QStringLiteral("UserName"));
    o.password =
        RevealSecret(ini->ReadString(kSection, QStringLiteral("Pwd")), LegacySecret::Scrambled);
    // Only a stored 1 gives type 1; a missing key or another number gives 0.
    o.providerType = ini->ReadInteger(kSection, QStringLiteral("ProviderType"), 0) == 1 ? 1 : 0;
    o.content1 = ini->ReadString(kSection, QStringLiteral("Content1"));
    o.content2 = ini->ReadString(kSection, QStringLiteral("Content2"));
    // Out-of-range values move to the nearest end: a stored 5 becomes 2, and -1 becomes 0.
    o.sendWay1 = std::clamp(ini->ReadInteger(kSection, QStringLiteral("SendWay1"), 0), 0, 2);
    o.sendWay2 = std::clamp(ini->ReadInteger(kSection, QStringLiteral("SendWay2"), 0), 0, 2);
  }
  // Stands outside the ini check, so both templates are filled even when there is no ini file.
  if (o.content1.trimmed().isEmpty()) o.content1 = DefaultRechargeTemplate();
  if (o.content2.trimmed().isEmpty()) o.content2 = DefaultConsumptionTemplate();
  return o;
}

bool WriteSmsOptions(const SmsOptions& o) {
  IniFile* ini = Pub_DefaultIni;
  if (!ini) return false;
  bool ok = ini->WriteString(kSection, QStringLiteral("UserId"), o.userId.trimmed());
  // The call comes before "&& ok", so one failed key does not keep the later ones from being
  // written, yet the result stays false.
  ok = ini->WriteString(kSection, QStringLiteral("UserName"), o.userName.trimmed()) && ok;
  // The password is the one text not trimmed, so blanks at its ends are kept.
  ok = ini->WriteString(kSection, QStringLiteral("Pwd"), ProtectSecret(o.password)) && ok;
  ok = ini->WriteInteger(kSection, QStringLiteral("ProviderType"), o.providerType) && ok;
  ok = ini->WriteString(kSection, QStringLiteral("Content1"), o.content1.trimmed()) && ok;
  ok = ini->WriteString(kSection, QStringLiteral("Content2"), o.content2.trimmed()) && ok;
  ok = ini->WriteInteger(kSection, QStringLiteral("SendWay1"), o.sendWay1) && ok;
  ok = ini->WriteInteger(kSection, QStringLiteral("SendWay2"), o.sendWay2) && ok;
  LoadSmsSettings(true);
  return ok;
}

QString InsertPlaceholder(const QString& text, int caret, const QString& placeholder,
                          int* newCaret) {
  qsizetype start = 0;
  while (start < placeholder.size() && placeholder[start].isSpace()) ++start;
  const QString p = placeholder.mid(start);
  // A caret outside the text is pulled to its nearest end. With "abcd", caret 2 and "  [X]", the
  // result is "ab[X]cd" and the new caret is 2 + 3 = 5; caret 9 would insert at 4.
  const int at = std::clamp(caret, 0, int(text.size()));
  if (newCaret) *newCaret = at + int(p.size());
  return text.left(at) + p + text.mid(at);
}

// The data set is built from the parameter because phrases is declared, and so initialised, before
// m_db. The callback holds this and reads m_category when a row is added, so a new row gets the
// category shown at that moment. The operator's name is cut to 10 characters.
SmsPhraseLibrary::SmsPhraseLibrary(Database& db) : phrases(&db), m_db(db) {
  phrases.setOnNewRecord([this](DataSet& d) {
    d.setValue(QStringLiteral("LB"), m_category);
    d.setValue(QStringLiteral("ZZ"), Pub_CZYMC.left(10));
  });
}

QStringList SmsPhraseLibrary::categories() {
  QStringList out;
  for (const auto& row : m_db.query(QStringLiteral("select MC from SMS_LB order by ID")).rows)
    out << row.value(0).toString();
  return out;
}

void SmsPhraseLibrary::showCategory(const QString& name) {
  m_category = name;
  phrases.open(QStringLiteral("select * from SMS_ZB where LB=? order by ID"), {name});
  // The database assigns the ID, so the user must not edit it.
  if (phrases.fieldIndex(QStringLiteral("ID")) >= 0)
    phrases.field(QStringLiteral("ID")).readOnly = true;
}

bool SmsPhraseLibrary::editing() const {
  // The state covers a row still being typed; the pending changes cover rows posted but not yet
  // applied by save.
  return phrases.isOpen() &&
         (phrases.state() == DataSetState::Edit || phrases.state() == DataSetState::Insert ||
          phrases.HasPendingChanges());
}

void SmsPhraseLibrary::appendPhrase(const QString& text) {
  phrases.append();
  phrases.setValue(QStringLiteral("NR"), text);
  // Posts to the data set only; the row reaches the database in save.
  phrases.post();
}

bool SmsPhraseLibrary::save(QString* error) {
  if (!phrases.isOpen()) return true;
  try {
    // A row still being edited is posted first, so that it is among the updates applied below.
    if (phrases.state() == DataSetState::Edit || phrases.state() == DataSetState::Insert)
      phrases.post();
    m_db.begin();
    try {
      phrases.applyUpdates(QStringLiteral("SMS_ZB"), QStringLiteral("ID"));
      m_db.commit();
    } catch (...) {
      // The inner handler undoes the transaction for whatever was thrown; the outer one turns only
      // a DbError into a false result, and other exceptions go on to the caller.
      m_db.rollback();
      throw;
    }
    showCategory(m_category);  // the numbers the database gave
    return true;
  } catch (const DbError& e) {
    if (error) *error = e.text();
    return false;
  }
}

bool SmsPhraseLibrary::addCategory(const QString& name) {
  if (name.trimmed().isEmpty()) return false;
  m_db.exec(QStringLiteral("insert into SMS_LB (MC) values (?)"), {name});
  return true;
}

bool SmsPhraseLibrary::deleteCategory(const QString& name, QString* error) {
  try {
    m_db.begin();
    try {
      m_db.exec(QStringLiteral("delete from SMS_ZB where LB=?"), {name});
      m_db.exec(QStringLiteral("delete from SMS_LB where MC=?"), {name});
      m_db.commit();
    } catch (...) {
      m_db.rollback();
      throw;
    }
  } catch (const DbError& e) {
    if (error) *error = e.text();
    return false;
  }
  // Only the category on display needs its rows dropped; with the data set closed, editing() is
  // false and chosenText() returns an empty text.
  if (m_category == name) {
    phrases.close();
    m_category.clear();
  }
  return true;
}

QString SmsPhraseLibrary::chosenText(bool withCompany) {
  if (!phrases.isOpen() || phrases.isEmpty()) return {};
  QString t = phrases.asString(QStringLiteral("NR"));
  if (withCompany) {
    const QueryResult r = m_db.query(QStringLiteral("select DWJC, DZ, DH from GG_XTBL"));
    if (!r.rows.empty()) {
      // Only the first row counts, and values are taken by position, so the order of the select
      // list matters. Without a row the phrase stays as it is.
      const auto& row = r.rows.front();
      t += QStringLiteral("  ") + row.value(0).toString() + QStringLiteral(" 地址：") +
           row.value(1).toString() + QStringLiteral(" 电话：") + row.value(2).toString() +
           QStringLiteral("。");
    }
  }
  return t;
}

}  // namespace jxc
