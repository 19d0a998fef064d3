#pragma once
// The account-set options without widgets: the option row of GG_XTBL, the decimals of
// GG_TB_XS and this computer's keys of Default.ini (sections Public and POS). The
// database part is written in one transaction and Default.ini only after its commit, so
// a failed save changes nothing anywhere. The defaults edited are the set's own
// (GG_XTBL), never the operator's personal default customer.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

#include "core/app/DeviceSettings.h"

namespace jxc {

class Database;
class IniFile;

struct DecimalRow {
  QString xm;    // 项目
  QVariant xsw;  // 保留小数位位数 0..4, null when cleared
  QString fw;    // the fields it applies to
};

// The Default.ini keys of the dialog: this computer's counter devices and flags, and
struct IniOptions : CounterDeviceSettings {
  int jd = 0;  // "元" (0), "角" (1), "分" (2)
  int fs = 0;  // pictures in the database (0) or as files (1)
  QString codeBarStorage = QStringLiteral("DB_Codebar.mdb");
};

// Columns of GG_XTBL the dialog edits.
const QStringList& OptionColumns();

// Reads the dialog's keys: JD, FS, CodeBarStorage and the POS flags from the file; the
// device keys and the payment method as the login state holds them.
IniOptions ReadIniOptions(const IniFile* ini);
// Writes them in the dialog's order.
void WriteIniOptions(IniFile* ini, const IniOptions& o);

// Slogan colours: a colour name (clGreen) when the colour has one, else "$00BBGGRR";
// reading also takes "#RRGGBB" and decimal numbers. Invalid text gives clGreen.
QString ColorToText(const QColor& c);
QColor TextToColor(const QString& text);

class AccountSetOptions {
 public:
  explicit AccountSetOptions(Database& db) : m_db(db) {}

  // Opens the option row, the decimals and the names of the set's default partners.
  bool Open(QString* error = nullptr);

  QVariant value(const QString& column) const { return m_xtbl.value(column); }
  void setValue(const QString& column, const QVariant& v) { m_xtbl[column] = v; }
  const QVector<DecimalRow>& decimals() const { return m_decimals; }

  // Typed decimals: empty = null; not an integer or outside 0..4 is refused with its
  // message (title "提示"). True when the value was taken.
  bool SetDecimals(int row, const QString& text);

  // Typed default supplier (Kind "GHS") or customer ("KH"): the partner whose code is
  // the text or whose pinyin initials contain it; several go to the partner chooser.
  // Nothing found: "无符合条件的供货商！" / "无符合条件的客户！" and the code is cleared.
  // Returns the code now set; *name gets the partner's name.
  QString LookupPartner(const QString& kind, const QString& typed, QString* name);
  // The name of a partner code, empty when none.
  QString PartnerName(const QString& code) const;

  // One transaction for GG_TB_XS and GG_XTBL; Default.ini is written after the commit.
  // Shows "保存成功！" or "保存失败！原因：" (the edits stay).
  bool Save(const IniOptions& ini, IniFile* file);

 private:
  Database& m_db;
  QVariantMap m_xtbl;
  QVariant m_id;
  QStringList m_columns;  // the columns GG_XTBL has
  QVector<DecimalRow> m_decimals;
  QVector<QVariant> m_savedXsw;
};

}  // namespace jxc
