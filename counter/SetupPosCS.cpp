/*
 * Stores the counter's device values and flags in an ini file. publicValues is the one list behind
 * both the key order and the writing loop, so a new key added there reaches both. WritePosSettings
 * hands the flags on after it, and SavePosSettings turns the outcome into a message.
 */
#include "counter/SetupPosCS.h"

#include <QPair>

#include "core/base/Messages.h"
#include "core/settings/IniFile.h"

namespace jxc {

namespace {

QList<QPair<QString, QString>> publicValues(const CounterDeviceSettings& s) {
  return {{"SRF", s.srf},           {"QXFS", s.qxfs},       {"QXBTL", s.qxbtl},
          {"QXSTR", s.qxstr},       {"GXType", s.gxType},   {"GXPort", s.gxPort},
          {"CardType", s.cardType}, {"DzcPort", s.dzcPort}, {"DzcBTL", s.dzcBtl},
          {"CardPort", s.cardPort}, {"JSFS", s.jsfs}};
}

}  // namespace

QStringList PosSettingsKeyOrder() {
  QStringList keys;
  // Default settings are enough here, since the loop takes just the key names.
  for (const auto& kv : publicValues(CounterDeviceSettings{})) keys << kv.first;
  return keys + QStringList{"DH", "QX", "DY", "LJ", "BX"};
}

bool WritePosSettings(IniFile* ini, const CounterDeviceSettings& s, QString* error) {
  if (!ini) {
    if (error) *error = QStringLiteral("设置文件Default.ini没有打开");
    return false;
  }
  for (const auto& [key, value] : publicValues(s)) {
    // Nothing is rolled back: a failure at GXType leaves SRF to QXSTR already written and the
    // flags untouched.
    if (!ini->WriteString(QStringLiteral("Public"), key, value)) {
      if (error) *error = ini->LastError();
      return false;
    }
  }
  return WriteCounterFlags(ini, s, error);
}

bool SavePosSettings(IniFile* ini, const CounterDeviceSettings& s) {
  QString why;
  if (!WritePosSettings(ini, s, &why)) {
    ShowBoxWithReason(nullptr, QStringLiteral("保存失败！"), why, QStringLiteral("提示："),
                      MsgIcon::Error);
    return false;
  }
  ShowBox(nullptr, QStringLiteral("保存成功！"), QStringLiteral("提示："));
  return true;
}

}  // namespace jxc
