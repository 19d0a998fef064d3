#include "core/base/LoginState.h"
#include "core/devices/PortInternal.h"
#include "core/settings/IniFile.h"

namespace jxc {

// Default.ini [Ports] maps a port name to its device on this computer, for example
// COM1=/dev/ttyUSB0 for a USB serial adapter or LPT1=/dev/usb/lp0.
QString ConfiguredPortDevice(const QString& key) {
  if (!Pub_DefaultIni) return {};
  return Pub_DefaultIni->ReadString(QStringLiteral("Ports"), key).trimmed();
}

}  // namespace jxc
