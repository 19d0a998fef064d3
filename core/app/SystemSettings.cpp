/*
 * Fills the global option values from two sources: Default.ini for this installation and the
 * database for the account set and the operator. LoadSystemSettings runs the ini part first, then
 * the account-set options, then the cost right, and a failure in the database part does not stop
 * the step after it. The operator code must be set beforehand, because the default customer is
 * looked up by it. The updater functions are used both here, when the account set is too new, and
 * at shutdown.
 */
#include "core/app/SystemSettings.h"

#include <QFileInfo>
#include <QProcess>

#include "core/app/DMForm.h"
#include "core/app/Rights.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/settings/IniFile.h"
#include "core/settings/ProgramFolder.h"

namespace jxc {

namespace {

// Without an open Default.ini the keys take their defaults, so a reload also clears values of an
// earlier load.
void readPublicKeys() {
  const IniFile* ini = Pub_DefaultIni;
  const QString pub = QStringLiteral("Public");
  auto s = [&](const char* key, const QString& def = QString()) {
    return ini ? ini->ReadString(pub, QLatin1String(key), def) : def;
  };
  auto i = [&](const char* key, int def) {
    return ini ? ini->ReadInteger(pub, QLatin1String(key), def) : def;
  };
  Pub_SRF = s("SRF");
  Pub_JSFS = s("JSFS");
  Pub_FS = i("FS", 0);
  Pub_QXFS = s("QXFS");
  Pub_QXBTL = s("QXBTL", QStringLiteral("9600"));
  Pub_QXSTR = s("QXSTR");
  Pub_GXType = s("GXType");
  Pub_GXPort = s("GXPort");
  Pub_DzcPort = s("DzcPort");
  Pub_DzcBtl = s("DzcBtl", QStringLiteral("9600"));
  Pub_CardType = s("CardType");
  Pub_CardPort = s("CardPort");
  // Amounts are stored with at most 4 decimals; a damaged value takes the default rather
  // than a rounding to millions of places.
  Pub_JD = i("JD", 2);
  // A stored 5 or -1 becomes 2, while 0 is valid and stays.
  if (Pub_JD < 0 || Pub_JD > 4) Pub_JD = 2;
  Pub_MoneySign = s("MoneySign", QStringLiteral("￥"));
  Pub_SeparatorL = s("SeparatorL", QStringLiteral("["));
  Pub_SeparatorR = s("SeparatorR", QStringLiteral("]"));
  Pub_Allow_Beep = ini ? ini->ReadBool(pub, QStringLiteral("Allow_Beep"), false) : false;
  // The stored choice meaning "no customer display" is turned into empty text, so it reads the
  // same as a missing key.
  if (Pub_GXType == QStringLiteral("无顾显")) Pub_GXType.clear();
  // A separator that was read as empty is replaced too; after loading neither one is empty.
  if (Pub_SeparatorL.isEmpty()) Pub_SeparatorL = QStringLiteral("[");
  if (Pub_SeparatorR.isEmpty()) Pub_SeparatorR = QStringLiteral("]");
}

// Null and text that is no number give 0, which the callers below treat as "not set".
double toNumber(const QVariant& v) {
  bool ok = false;
  const double d = v.toDouble(&ok);
  return ok ? d : 0;
}

// The unit name and short name, the account-set options of GG_XTBL, the operator's default
// customer and the decimals of quantities, prices and discounts; a database error ends
// the loading where it happens.
void loadAccountSetOptions() {
  Database& db = DM().MainConnection;
  const QueryResult r = db.query(QStringLiteral("select * from GG_XTBL"));
  if (r.rows.isEmpty()) return;
  const QVariantList& row = r.rows.first();
  // A column the table lacks gives an invalid value, which reads as empty text, 0 or false, so one
  // absent column does not end the loading.
  auto col = [&](const char* name) {
    const int i = r.columnIndex(QLatin1String(name));
    return i < 0 ? QVariant() : row[i];
  };
  Pub_DWMC = col("DWMC").toString();
  Pub_DWJC = col("DWJC").toString();

  // This test comes before the options are read: for an account set of a newer program only the
  // unit names are taken over. Pub_MustQuit tells the caller to end the program; the function
  // itself only returns.
  if (IsNewerSoftVersion(col("SoftVersion").toString())) {
    ShowBox(nullptr,
            QStringLiteral("当前软件版本过低！\r为了保证数据的一致性，请您升级到最新版本。"),
            QStringLiteral("升级提示"), MsgIcon::Warning);
    StartUpdater();
    Pub_MustQuit = true;
    return;
  }

  Pub_DEFAULT_GHS = col("DEFAULT_GHS").toString();
  Pub_DEFAULT_KH = col("DEFAULT_KH").toString();
  Pub_ALLOW_FKC = FlagValue(col("ALLOW_FKC"));
  Pub_TS_Auto = FlagValue(col("TS_Auto"));
  Pub_BJ_AUTO = FlagValue(col("BJ_AUTO"));
  Pub_BJ_DATE = col("BJ_DATE").toInt();
  Pub_JF = toNumber(col("JF"));
  if (Pub_JF == 0) Pub_JF = 1;
  // The rate is 100 unless it is switched on and positive: QCDZ_QY 'T' with QCDZ_BL 80 gives 80,
  // 'T' with 0 gives 100, and 'F' with 80 gives 100.
  Pub_QCDZ_BL = 100;
  if (FlagValue(col("QCDZ_QY"))) {
    Pub_QCDZ_BL = toNumber(col("QCDZ_BL"));
    if (!(Pub_QCDZ_BL > 0)) Pub_QCDZ_BL = 100;
  }

  // An empty Adv_Word is filled once with the default slogan and its font. Later loads find text
  // there and leave it alone.
  if (col("Adv_Word").toString().isEmpty()) {
    db.exec(QStringLiteral("update GG_XTBL set Adv_Word=?,Adv_FontName=?,Adv_FontSize=?,"
                           "Adv_FontColor=?"),
            {QStringLiteral("质量第一.信誉至上.用心服务.顾客满意!"), QStringLiteral("华文新魏"), 18,
             QStringLiteral("clGreen")});
  }

  // The operator's own customer overrides the account set's, so this must follow the reading of
  // DEFAULT_KH.
  const QString mrkh =
      db.scalar(QStringLiteral("select MRKH from BM_YG where BM=?"), {Pub_CZYBM}).toString();
  if (!mrkh.isEmpty()) Pub_DEFAULT_KH = mrkh;

  const QueryResult xs = db.query(QStringLiteral("select * from GG_TB_XS"));
  const int fw = xs.columnIndex(QStringLiteral("FW"));
  const int xsw = xs.columnIndex(QStringLiteral("XSW"));
  // FW holds tags between commas, and the search includes the commas so that a tag inside a longer
  // word does not match. A row with ",SL,DJ," serves both quantities and prices. The first
  // matching row wins; no match gives 0 decimals.
  auto decimalsOf = [&](const QString& tag) {
    for (const QVariantList& x : xs.rows)
      if (fw >= 0 && x[fw].toString().contains(tag, Qt::CaseInsensitive))
        return xsw >= 0 ? x[xsw].toInt() : 0;
    return 0;
  };
  Pub_SL_XSW = decimalsOf(QStringLiteral(",SL,"));
  Pub_DJ_XSW = decimalsOf(QStringLiteral(",DJ,"));
  Pub_ZK_XSW = decimalsOf(QStringLiteral(",ZK,"));
}

}  // namespace

// Only the first character decides, in either case: "true", "Yes" and "1" are true; "F", "0",
// empty text and null are false.
bool FlagValue(const QVariant& v) {
  const QString s = v.toString();
  if (s.isEmpty()) return false;
  const QChar c = s.at(0).toUpper();
  return c == QLatin1Char('T') || c == QLatin1Char('Y') || c == QLatin1Char('1');
}

// The texts are compared character by character, so "Ver2.10" ranks above "Ver2.09". An equal
// text, or one without "Ver", is not newer.
bool IsNewerSoftVersion(const QString& softVersion) {
  return softVersion.contains(QLatin1String("Ver")) &&
         QString::compare(softVersion, Pub_SoftVersion, Qt::CaseSensitive) > 0;
}

void LoadSystemSettings() {
  readPublicKeys();
  try {
    loadAccountSetOptions();
  } catch (...) {
    // Missing row, table or column: the values read so far stay.
  }
  // A separate try block, so the right is still checked when the options could not be loaded.
  try {
    Pub_HideCost = CheckOtherRight(nullptr, QStringLiteral("SEE_CB"));
  } catch (...) {
    // An unreadable right sets a fixed value instead of keeping that of the previous operator.
    Pub_HideCost = true;
  }
}

void LoadInstallSettings() {
  // Both values are reset before the ini test, so they are defined even without Default.ini.
  Pub_SkinIndex = 0;
  Pub_TitlePicture = 0;
  if (!Pub_DefaultIni) return;
  const int skin =
      Pub_DefaultIni->ReadInteger(QStringLiteral("Install"), QStringLiteral("SkinIndex"), 0);
  Pub_SkinIndex = skin > 0 ? skin : 0;
  const int picture =
      Pub_DefaultIni->ReadInteger(QStringLiteral("Install"), QStringLiteral("TitlePicture"), 0);
  Pub_TitlePicture = picture >= 0 && picture <= 3 ? picture : 0;
}

QString ConfiguredUpdater() {
  if (!Pub_DefaultIni) return {};
  const QString u =
      Pub_DefaultIni->ReadString(QStringLiteral("Install"), QStringLiteral("Updater")).trimmed();
  if (u.isEmpty()) return {};
  const QString path = ProgramPath(u);
  // A file that is missing or not executable counts as no updater, so callers need to test only
  // for an empty path.
  return QFileInfo(path).isExecutable() ? path : QString();
}

// Reads the setting at the moment of the call, so Default.ini must still be open; RunShutdown uses
// the other overload for that reason.
bool StartUpdater() { return StartUpdater(ConfiguredUpdater()); }

bool StartUpdater(const QString& program) {
  if (program.isEmpty()) return false;
  // The updater runs detached and outlives this process. True means it was started, not that it
  // has finished.
  return QProcess::startDetached(program, {}, ProgramFolder());
}

}  // namespace jxc
