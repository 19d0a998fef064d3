#pragma once
// The counter settings dialog without widgets: this computer's device keys of section
// "Public" and the five flags of section "POS" of Default.ini. The dialog shows what the
// login state holds (ReadCounterDeviceSettings); a save writes the keys in a fixed order and
// reports a file it could not write; closing reloads every setting into the login state, so
// unsaved values (a drawer test) leave no trace.
#include <QString>
#include <QStringList>

#include "core/app/DeviceSettings.h"

namespace jxc {

class IniFile;

// The keys in the order they are written: SRF, QXFS, QXBTL, QXSTR, GXType, GXPort,
// CardType, DzcPort, DzcBTL, CardPort, JSFS of "Public", then DH, QX, DY, LJ, BX of "POS".
QStringList PosSettingsKeyOrder();
// Writes them; stops at the first write that fails and gives the reason naming the file.
bool WritePosSettings(IniFile* ini, const CounterDeviceSettings& s, QString* error);
// The save button: "保存成功！" (title "提示："), or "保存失败！原因：" + the reason.
bool SavePosSettings(IniFile* ini, const CounterDeviceSettings& s);

}  // namespace jxc
