#pragma once
// The SMS account settings as the account dialog edits them, and the phrase library
// (categories SMS_LB, phrases SMS_ZB) without widgets.
//
// The account settings are the eight keys of section SMS; the password is kept in the
// protected secret form and never written as text. The phrase library writes a category
// at once; deleting one removes its phrases and the category in one transaction, so a
// failure leaves both; phrases are written on save in one transaction.
#include <QString>
#include <QStringList>

#include "core/db/DataSet.h"

namespace jxc {

class Database;

struct SmsOptions {
  QString userId, userName, password;  // the password as typed
  int providerType = 0;
  QString content1, content2;  // recharge and consumption templates
  int sendWay1 = 0, sendWay2 = 0;
};

QString DefaultRechargeTemplate();
QString DefaultConsumptionTemplate();
// The placeholders a template may hold, in the order the dialog lists them.
QStringList SmsPlaceholders();

// Reads the eight keys; an empty template is replaced by its default.
SmsOptions ReadSmsOptions();
// Writes the eight keys, the templates trimmed and the password protected, and reloads
// the run's settings. False when the file could not be written.
bool WriteSmsOptions(const SmsOptions& o);

// Inserts Placeholder (its leading blanks dropped) into Text at Caret; *NewCaret gets the
// position after it.
QString InsertPlaceholder(const QString& text, int caret, const QString& placeholder,
                          int* newCaret = nullptr);

class SmsPhraseLibrary {
 public:
  explicit SmsPhraseLibrary(Database& db);
  DataSet phrases;  // the phrases of the current category

  // "select MC from SMS_LB order by ID".
  QStringList categories();
  QString category() const { return m_category; }
  // Shows the phrases of Name (dropping any unsaved edits: ask first, see editing()).
  void showCategory(const QString& name);
  // Unsaved phrase rows (an edit in progress counts).
  bool editing() const;
  // Appends a phrase of the current category by the operator.
  void appendPhrase(const QString& text);
  // Writes the phrases in one transaction; false with *Error on failure (rolled back).
  bool save(QString* error = nullptr);
  // A category: false for an empty name. Throws DbError.
  bool addCategory(const QString& name);
  // The category and its phrases in one transaction; false with *Error on failure.
  bool deleteCategory(const QString& name, QString* error = nullptr);
  // The current phrase's text, with the company's short name, address and telephone of
  // GG_XTBL appended when WithCompany.
  QString chosenText(bool withCompany);

 private:
  Database& m_db;
  QString m_category;
};

}  // namespace jxc
