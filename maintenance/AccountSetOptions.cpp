/*
 * Holds the edits of an options dialog in memory and writes them back to the account set's
 * database and to Default.ini. Open copies the option row and the decimals into members, together
 * with the columns the table really has; the setters and LookupPartner then change only those
 * copies. Save turns them into updates inside one transaction and touches the ini file only after
 * the commit. Open has to come before Save, because the column list, the row's ID and the decimals
 * to compare against all come from it. The free functions above the class convert slogan colours
 * and read or write the ini keys.
 */
#include "maintenance/AccountSetOptions.h"

#include "core/app/Pickers.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/DataSet.h"
#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "core/settings/IniFile.h"

namespace jxc {

namespace {

const QString kPublic = QStringLiteral("Public");

// The values carry no alpha byte, so a colour has to be masked to 24 bits before it is compared
// with them.
struct NamedColor {
  const char* name;
  QRgb rgb;
};

// The sixteen named colours of the stored slogan colours.
const NamedColor kColors[] = {
    {"clBlack", 0x000000},  {"clMaroon", 0x800000},  {"clGreen", 0x008000}, {"clOlive", 0x808000},
    {"clNavy", 0x000080},   {"clPurple", 0x800080},  {"clTeal", 0x008080},  {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0xFF0000},     {"clLime", 0x00FF00},  {"clYellow", 0xFFFF00},
    {"clBlue", 0x0000FF},   {"clFuchsia", 0xFF00FF}, {"clAqua", 0x00FFFF},  {"clWhite", 0xFFFFFF},
};

}  // namespace

// These names are matched without regard to case against the columns Open found, and their order
// is the order of the assignments in the update that Save builds.
const QStringList& OptionColumns() {
  static const QStringList c = {
      "DWMC",    "DWJC",      "DZ",           "DH",           "DEFAULT_GHS",  "DEFAULT_KH",
      "JF",      "ALLOW_FKC", "TS_AUTO",      "BJ_AUTO",      "BJ_DATE",      "QCDZ_QY",
      "QCDZ_BL", "Adv_Word",  "Adv_FontName", "Adv_FontSize", "Adv_FontColor"};
  return c;
}

// The mask drops the alpha byte, which QColor::rgb() sets to FF and which would stop each named
// colour from matching. Other colours are written blue first: red 12, green 34, blue AB (hex)
// gives "$00AB3412".
QString ColorToText(const QColor& c) {
  const QRgb rgb = c.rgb() & 0xFFFFFF;
  for (const NamedColor& n : kColors)
    if (n.rgb == rgb) return QLatin1String(n.name);
  return QStringLiteral("$00%1%2%3")
      .arg(c.blue(), 2, 16, QLatin1Char('0'))
      .arg(c.green(), 2, 16, QLatin1Char('0'))
      .arg(c.red(), 2, 16, QLatin1Char('0'))
      .toUpper();
}

// Takes a colour name in any case, then "$" hex, "#" text or a decimal number. The "$" and decimal
// forms hold red in the lowest byte, so "$00AB3412" gives red 12, green 34, blue AB (hex), and
// decimal 255 is pure red. Text that fails its own form, a negative number included, falls through
// to the green at the end.
QColor TextToColor(const QString& text) {
  const QString t = text.trimmed();
  for (const NamedColor& n : kColors)
    if (t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) return QColor(n.rgb);
  bool ok = false;
  if (t.startsWith(QLatin1Char('$'))) {
    const uint bgr = t.mid(1).toUInt(&ok, 16);
    if (ok) return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
  } else if (t.startsWith(QLatin1Char('#'))) {
    const QColor c(t);
    if (c.isValid()) return c;
  } else {
    const int bgr = t.toInt(&ok);
    if (ok && bgr >= 0) return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
  }
  return QColor(0x008000);
}

// A null ini is allowed: JD, FS and CodeBarStorage then keep the defaults of IniOptions. Values
// out of range are set to 0 here, so a stored JD of 3 reaches the dialog as 0.
IniOptions ReadIniOptions(const IniFile* ini) {
  IniOptions o;
  // Assigns only the base part of o; the three fields that IniOptions adds keep their initial
  // values until the file is read.
  static_cast<CounterDeviceSettings&>(o) = ReadCounterDeviceSettings(ini);
  if (ini) {
    o.jd = ini->ReadInteger(kPublic, QStringLiteral("JD"), 0);
    o.fs = ini->ReadInteger(kPublic, QStringLiteral("FS"), 0);
    o.codeBarStorage = ini->ReadString(kPublic, QStringLiteral("CodeBarStorage"),
                                       QStringLiteral("DB_Codebar.mdb"));
  }
  if (o.jd < 0 || o.jd > 2) o.jd = 0;
  if (o.fs < 0 || o.fs > 1) o.fs = 0;
  return o;
}

// Does nothing without a file, so Save may be given a null one and still store the database part.
void WriteIniOptions(IniFile* ini, const IniOptions& o) {
  if (!ini) return;
  ini->WriteInteger(kPublic, QStringLiteral("JD"), o.jd);
  ini->WriteInteger(kPublic, QStringLiteral("FS"), o.fs);
  ini->WriteString(kPublic, QStringLiteral("CodeBarStorage"), o.codeBarStorage);
  const QList<QPair<const char*, QString>> keys = {
      {"SRF", o.srf},           {"JSFS", o.jsfs},        {"QXFS", o.qxfs},
      {"QXBTL", o.qxbtl},       {"QXSTR", o.qxstr},      {"GXType", o.gxType},
      {"GXPort", o.gxPort},     {"DzcPort", o.dzcPort},  {"DzcBTL", o.dzcBtl},
      {"CardType", o.cardType}, {"CardPort", o.cardPort}};
  for (const auto& [k, v] : keys) ini->WriteString(kPublic, QLatin1String(k), v);
  WriteCounterFlags(ini, o, nullptr);
}

// Only the first row of GG_XTBL is taken. With no row the values and m_id stay empty, but
// m_columns is still filled from the result. A DbError gives false with its text in *error, when
// the caller passed one.
bool AccountSetOptions::Open(QString* error) {
  try {
    const QueryResult x = m_db.query(QStringLiteral("select * from GG_XTBL"));
    m_columns = x.columns;
    m_xtbl.clear();
    m_id = QVariant();
    if (!x.rows.isEmpty()) {
      for (int i = 0; i < x.columns.size(); ++i) m_xtbl.insert(x.columns[i], x.rows.first()[i]);
      const int id = x.columnIndex(QStringLiteral("ID"));
      if (id >= 0) m_id = x.rows.first()[id];
    }
    const QueryResult d = m_db.query(QStringLiteral("select * from GG_TB_XS"));
    m_decimals.clear();
    // Runs parallel to m_decimals, index by index; Save compares the two lists to find the changed
    // rows.
    m_savedXsw.clear();
    const int xm = d.columnIndex(QStringLiteral("XM")), xsw = d.columnIndex(QStringLiteral("XSW")),
              fw = d.columnIndex(QStringLiteral("FW"));
    for (const QVariantList& r : d.rows) {
      DecimalRow row;
      row.xm = xm < 0 ? QString() : r[xm].toString();
      // Stored as an int or as an empty QVariant, the same two forms SetDecimals assigns, so the
      // comparison in Save is between like types.
      row.xsw = xsw < 0 || r[xsw].isNull() ? QVariant() : QVariant(r[xsw].toInt());
      row.fw = fw < 0 ? QString() : r[fw].toString();
      m_decimals << row;
      m_savedXsw << row.xsw;
    }
  } catch (const DbError& e) {
    if (error) *error = e.text();
    return false;
  }
  return true;
}

// Changes only the copy in memory, and a refused text leaves the old value in place. Blank text
// clears the value, "4" is taken and "5" is refused. A row index outside the list returns false
// without a message.
bool AccountSetOptions::SetDecimals(int row, const QString& text) {
  if (row < 0 || row >= m_decimals.size()) return false;
  const QString t = text.trimmed();
  if (t.isEmpty()) {
    m_decimals[row].xsw = QVariant();
    return true;
  }
  const QString title = QStringLiteral("保留小数位位数");
  bool ok = false;
  const int n = t.toInt(&ok);
  if (!ok) {
    ShowBox(nullptr, QStringLiteral("[%1]的值[%2]不是合法的整数！").arg(title, text),
            QStringLiteral("提示"), MsgIcon::Warning);
    return false;
  }
  if (n < 0 || n > 4) {
    ShowBox(nullptr, QStringLiteral("[%1]的值[%2]超出允许范围[0 - 4]！").arg(title, text),
            QStringLiteral("提示"), MsgIcon::Warning);
    return false;
  }
  m_decimals[row].xsw = n;
  return true;
}

// A database error reads the same as an unknown code: both give an empty name and show nothing.
QString AccountSetOptions::PartnerName(const QString& code) const {
  if (code.isEmpty()) return {};
  try {
    return m_db.scalar(QStringLiteral("select MC from BM_WLDW where BM=?"), {code}).toString();
  } catch (const DbError&) {
    return {};
  }
}

// Any kind other than "GHS" is handled as the customer. The column is assigned on every path, so
// no match, a database error or an empty result after the chooser all clear the default. The
// change reaches the database only with Save.
QString AccountSetOptions::LookupPartner(const QString& kind, const QString& typed, QString* name) {
  const QString column =
      kind == QLatin1String("GHS") ? QStringLiteral("DEFAULT_GHS") : QStringLiteral("DEFAULT_KH");
  // An empty entry would turn the pattern into "%%", which matches each partner whose JP is not
  // null; the placeholder is searched for instead. An empty entry thus clears the default without
  // the "none found" warning.
  const QString search = typed.isEmpty() ? QStringLiteral("@@空值@@") : typed;
  QString code, mc;
  try {
    DataSet q(&m_db);
    q.open(QStringLiteral("select * from BM_WLDW where BM=?\r\nor JP like ?"),
           {search, QStringLiteral("%") + search + QStringLiteral("%")});
    if (q.isEmpty()) {
      if (!typed.isEmpty())
        ShowWarning(kind == QLatin1String("GHS") ? QStringLiteral("无符合条件的供货商！")
                                                 : QStringLiteral("无符合条件的客户！"),
                    QStringLiteral("提示"));
    } else {
      if (q.recordCount() > 1) ChoosePartnerRow(q);
      // Tested again because the chooser works on q itself; if it leaves no row, code and mc stay
      // empty.
      if (!q.isEmpty()) {
        code = q.asString(QStringLiteral("BM"));
        mc = q.asString(QStringLiteral("MC"));
      }
    }
  } catch (const DbError& e) {
    ShowWarning(e.text(), QStringLiteral("提示"));
  }
  m_xtbl[column] = code;
  if (name) *name = mc;
  return code;
}

// On failure the members keep the edits and m_savedXsw is not refreshed, so the next Save sends
// the same changed decimals again.
bool AccountSetOptions::Save(const IniOptions& ini, IniFile* file) {
  try {
    Transaction tx(m_db);
    for (int i = 0; i < m_decimals.size(); ++i) {
      // Only changed rows are written: 2 edited to 3 gives an update, 2 typed again as 2 gives
      // none.
      if (m_decimals[i].xsw == m_savedXsw[i]) continue;
      m_db.exec(QStringLiteral("update GG_TB_XS set XSW=? where XM=?"),
                {m_decimals[i].xsw, m_decimals[i].xm});
    }
    QStringList sets;
    QVariantList args;
    for (const QString& c : OptionColumns()) {
      // A column that this set's table lacks is left out, since naming it would make the whole
      // update fail.
      bool has = false;
      for (const QString& t : m_columns) has = has || t.compare(c, Qt::CaseInsensitive) == 0;
      if (!has) continue;
      sets << m_db.dialect().quoteName(c) + QStringLiteral("=?");
      args << m_xtbl.value(c);
    }
    if (!sets.isEmpty()) {
      QString sql = QStringLiteral("update GG_XTBL set ") + sets.join(QLatin1Char(','));
      // m_id is invalid when Open found no row or no ID column; the update then has no where
      // clause.
      if (m_id.isValid()) {
        sql += QStringLiteral(" where ID=?");
        args << m_id;
      }
      m_db.exec(sql, args);
    }
    tx.commit();
  } catch (const DbError& e) {
    ShowBoxWithReason(nullptr, QStringLiteral("保存失败！"), e.text(), QStringLiteral("提示："),
                      MsgIcon::Warning);
    return false;
  }
  // After the commit the written decimals become the new base for comparison, so a second Save in
  // the same dialog sends only later changes.
  for (int i = 0; i < m_decimals.size(); ++i) m_savedXsw[i] = m_decimals[i].xsw;
  WriteIniOptions(file, ini);
  ShowBox(nullptr, QStringLiteral("保存成功！"), QStringLiteral("提示："));
  return true;
}

}  // namespace jxc
