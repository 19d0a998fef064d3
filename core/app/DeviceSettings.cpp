/*
 * Gathers a counter's settings from two sources, the login-state globals and section POS of the
 * ini file, into one CounterDeviceSettings value. The way back covers the POS flags alone: the
 * device fields are read here but not written. The remaining functions build their choice lists
 * anew on each call and keep no state.
 */
#include "core/app/DeviceSettings.h"

#include <QPair>

#include "core/base/LoginState.h"
#include "core/settings/IniFile.h"

namespace jxc {

namespace {
const QString kPos = QStringLiteral("POS");
}  // namespace

CounterDeviceSettings ReadCounterDeviceSettings(const IniFile* ini) {
  CounterDeviceSettings s;
  // Without a file the member initialisers of the struct stand, so the defaults passed to ReadBool
  // must stay equal to them: true for DH, false for the other four.
  if (ini) {
    s.dh = ini->ReadBool(kPos, QStringLiteral("DH"), true);
    s.qx = ini->ReadBool(kPos, QStringLiteral("QX"), false);
    s.dy = ini->ReadBool(kPos, QStringLiteral("DY"), false);
    s.lj = ini->ReadBool(kPos, QStringLiteral("LJ"), false);
    s.bx = ini->ReadBool(kPos, QStringLiteral("BX"), false);
  }
  s.srf = Pub_SRF;
  s.jsfs = Pub_JSFS;
  s.qxfs = Pub_QXFS;
  s.qxbtl = Pub_QXBTL;
  s.qxstr = Pub_QXSTR;
  s.gxType = Pub_GXType == QLatin1String("无顾显") ? QString() : Pub_GXType;
  s.gxPort = Pub_GXPort;
  s.dzcPort = Pub_DzcPort;
  s.dzcBtl = Pub_DzcBtl;
  s.cardType = Pub_CardType;
  s.cardPort = Pub_CardPort;
  return s;
}

bool WriteCounterFlags(IniFile* ini, const CounterDeviceSettings& s, QString* error) {
  // No file counts as success: nothing is stored and error stays untouched.
  if (!ini) return true;
  const QList<QPair<const char*, bool>> flags = {
      {"DH", s.dh}, {"QX", s.qx}, {"DY", s.dy}, {"LJ", s.lj}, {"BX", s.bx}};
  // Stops at the first failure without undoing: if DY fails, DH and QX have already been written,
  // and LJ and BX are not tried.
  for (const auto& [k, v] : flags) {
    if (!ini->WriteBool(kPos, QLatin1String(k), v)) {
      if (error) *error = ini->LastError();
      return false;
    }
  }
  return true;
}

QStringList NumberedPorts(const QString& prefix, int count) {
  QStringList l;
  for (int i = 1; i <= count; ++i) l << prefix + QString::number(i);
  return l;
}

QStringList DrawerRoutes() {
  return QStringList{"LPT1", "LPT2", "LPT3"} + NumberedPorts(QStringLiteral("COM"), 6) +
         QStringList{"USB1", "USB2", "USB3", QStringLiteral("指令"), QStringLiteral("驱动")};
}

QStringList BaudRates() { return {"1800", "4800", "9600", "19200"}; }

QStringList DrawerPulseItems() {
  return {"01:chr(27)+'p'+chr(7)",
          "02:Chr(27)+'p'+Chr(0)+Chr(17)+Chr(8)",
          "03:Chr(27)+'p'+Chr(0)+Chr(5)+Chr(255)",
          "04:Chr(27)+'p'+Chr(0)+Chr(50)+Chr(200)",
          "05:Chr(27)+'p'+Chr(0)+Chr(60)+Chr(255)",
          "06:Chr(27)+'p'+Chr(0)+Chr(60)+Chr(240)",
          "07:Chr(27)+'p'+Chr(0)+Chr(100)+Chr(150)"};
}

QStringList DisplayModels() { return {"HK-VC110", "VT-LED8CV", "DIY PD-LED8", "LANPOS IC-851"}; }

QStringList CardReaderModelChoices() {
  return {"HCE300", "YLE300", "YLE4442", "JBC2900", "DKQ-116D", "DKQ-A16D", "URF-R330"};
}

QStringList InputMethodChoices() {
  QStringList ims = {QString(), QStringLiteral("ibus"), QStringLiteral("fcitx"),
                     QStringLiteral("fcitx5")};
  // The session's method is appended only when the list lacks it: "xim" becomes a fifth entry,
  // "ibus" adds nothing.
  const QString envIm = qEnvironmentVariable("QT_IM_MODULE");
  if (!envIm.isEmpty() && !ims.contains(envIm)) ims << envIm;
  return ims;
}

}  // namespace jxc
