#pragma once
// Serial lines that stay open between calls: the cash drawer leaves its line open and
// the customer display holds its line for the life of the counter window. Each call
// names the line, so the drawer and the display never send to each other's port.
// UI thread only. A write waits at most PortTimeoutMs() for the bytes to leave.
#include <QByteArray>
#include <QString>

namespace jxc {

// Opens line `port` (COM<port>, device from PortDevicePath) at `baud`, or re-uses it
// when already open (the speed is set again). False with *error when it cannot be opened.
bool com_init(int port, int baud, QString* error = nullptr);
// Sends all bytes (zero bytes included) on an open line.
bool com_send(int port, const QByteArray& bytes, QString* error = nullptr);
// Releases the line; nothing when it is not open.
void com_rest(int port);
bool com_is_open(int port);
void com_rest_all();

}  // namespace jxc
