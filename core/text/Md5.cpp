/*
 * Hashes raw bytes to upper-case hexadecimal MD5; MD5Hex first turns its text into GBK and adds
 * quotes for flag 'Q'.
 */
#include "core/text/Md5.h"

#include <QCryptographicHash>

#include "core/text/Gbk.h"

namespace jxc {

QString MD5HexOfBytes(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex())
      .toUpper();
}

QString MD5Hex(const QString& text, QChar flag) {
  const QString hex = MD5HexOfBytes(ToGbk(text));
  if (flag == QLatin1Char('Q')) return QLatin1Char('\'') + hex + QLatin1Char('\'');
  return hex;
}

}  // namespace jxc
