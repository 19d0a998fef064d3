#pragma once
// This computer's counter devices and counter flags as both programs edit them: the device
// keys of section "Public" of Default.ini (read through the login state, as LoadSystemSettings
// last filled it) and the five flags of section "POS" (read from the file). The lists are
// what the settings boxes offer; every box also takes typed text.
#include <QString>
#include <QStringList>

namespace jxc {

class IniFile;

struct CounterDeviceSettings {
  QString srf;                 // input method
  QString jsfs;                // default payment method (code)
  QString qxfs;                // cash-drawer route
  QString qxbtl;               // drawer baud rate
  QString qxstr;               // drawer pulse item, or the command with the route "指令"
  QString gxType, gxPort;      // customer display
  QString dzcPort, dzcBtl;     // electronic scale
  QString cardType, cardPort;  // member-card reader
  // Section POS: new number after a sale, drawer after a sale, receipt after a sale, a
  // scan of goods on the sale adds to its line, a salesperson must be chosen.
  bool dh = true, qx = false, dy = false, lj = false, bx = false;
};

// The device keys from the login state (a display model stored as "无顾显" reads empty) and
// the POS flags from Ini with their defaults (all defaults without a file).
CounterDeviceSettings ReadCounterDeviceSettings(const IniFile* ini);
// The POS flags in the order DH, QX, DY, LJ, BX; false with Ini's error at the first
// write that failed.
bool WriteCounterFlags(IniFile* ini, const CounterDeviceSettings& s, QString* error);

// "COM1" .. "COMn" (or another prefix).
QStringList NumberedPorts(const QString& prefix, int count);
// "LPT1".."LPT3", "COM1".."COM6", "USB1".."USB3", "指令", "驱动".
QStringList DrawerRoutes();
QStringList BaudRates();  // "1800", "4800", "9600", "19200"
// The seven pulse items "01:chr(27)+'p'+chr(7)" .. "07:...".
QStringList DrawerPulseItems();
QStringList DisplayModels();
QStringList CardReaderModelChoices();
// Input methods offered: the usual Linux ones and the one this session uses; the desktop
// chooses the method itself, the stored text is kept as it is.
QStringList InputMethodChoices();

}  // namespace jxc
