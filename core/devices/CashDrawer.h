#pragma once
// The cash drawer: a short ESC p pulse sent to the device the drawer hangs on, or a
// configured command run without a shell. Settings: Pub_QXFS (route), Pub_QXBTL (serial
// speed), Pub_QXSTR (pulse item, or the command line with the route "指令").
#include <QByteArray>
#include <QString>

namespace jxc {

inline const QString kDrawerCommandRoute = QStringLiteral("指令");

// Number formed by the first two characters of the item ("01:chr(27)..." -> 1), 0 when
// they are not a number.
int CashDrawerPulseNumber(const QString& item);
// Bytes of pulse n (1..7); any other number gives pulse 4.
QByteArray CashDrawerPulseBytes(int number);
// The pulse an item selects.
QByteArray CashDrawerPulse(const QString& item);

// Opens the drawer by the login-state settings. Shows its own messages; the caller's
// sale or handover is never affected. True when the pulse was sent or the command started.
bool OpenCashDrawer();
// The same with explicit settings (the options dialog's test button, tests).
bool OpenCashDrawerWith(const QString& route, const QString& baud, const QString& item);
// The settings dialogs' drawer test: the values shown go into the login state (until the
// next LoadSystemSettings) and the drawer is opened with them; nothing is saved.
bool TestCashDrawer(const QString& route, const QString& baud, const QString& item);

// The same through the device output queue (DeviceQueue.h): the port is opened (waiting
// at most the port time limit) and the pulse queued, so a slow device never holds up the
// cashier. The command route starts its command detached. True when the pulse was queued
// or the command started.
bool QueueCashDrawer();
bool QueueCashDrawerWith(const QString& route, const QString& baud, const QString& item);

// Splits a command line into program and arguments without a shell: double quotes group
// words; ";", "|", "&&", "$(...)" and the like stay literal arguments.
QStringList SplitDrawerCommand(const QString& commandLine);

}  // namespace jxc
