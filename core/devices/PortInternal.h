#pragma once
// Shared between the raw ports and the serial lines; not for callers outside devices.
#include <QByteArray>
#include <QString>

namespace jxc {

bool CaptureOpenAllowed(const QString& portName);
void CaptureAppend(const QString& portName, const QByteArray& bytes);
// Device path configured for a port name (upper case, e.g. "COM3"); empty when none.
QString ConfiguredPortDevice(const QString& key);

}  // namespace jxc
