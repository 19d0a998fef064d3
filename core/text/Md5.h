#pragma once
// Upper-case hexadecimal MD5 digest (RFC 1321). The digest is taken over the text's GBK
// bytes: passwords of SQL Server logins and of the SMS gateway were digested from the
// GBK text by earlier versions, and a Chinese password must keep its digest. ASCII text
// is the same in either encoding.
#include <QByteArray>
#include <QChar>
#include <QString>

namespace jxc {

// 32 upper-case hexadecimal digits; with Flag 'Q' wrapped in single quotes, ready to be
// spliced into SQL (the digits need no escaping). Any other flag: the bare digest.
QString MD5Hex(const QString& text, QChar flag = QLatin1Char('N'));

// The same over raw bytes.
QString MD5HexOfBytes(const QByteArray& bytes);

}  // namespace jxc
