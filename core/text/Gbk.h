#pragma once
// GBK text: receipts, customer displays, SMS, scale PLU files and fixed-width fields are
// measured in bytes of the GBK encoding (a Chinese character counts two).
//
// Characters that GBK cannot hold (emoji, most non-Chinese scripts) become one '?' byte,
// so they count one byte wide. Bytes that are not valid GBK read back as '?'.
#include <QByteArray>
#include <QString>
#include <Qt>

namespace jxc {

QByteArray ToGbk(const QString& text);
QString FromGbk(const QByteArray& bytes);

// Width of the text in GBK bytes.
int GbkWidth(const QString& text);

// The longest head of the text that fits in Bytes; a double-byte character that would
// straddle the limit is left out, so the result may be one byte short.
QString CutToGbkWidth(const QString& text, int bytes);

// The same from the other end: the longest tail of the text that fits in Bytes.
QString KeepGbkTail(const QString& text, int bytes);

// Text fitted to exactly Bytes bytes: cut as above, then filled with blanks.
// Qt::AlignLeft (default) keeps the head and pads on the right; Qt::AlignRight keeps the
// tail and pads on the left (a longer text loses its left part); Qt::AlignHCenter keeps
// the head and splits the blanks, the odd one going right. Bytes <= 0 gives "".
QString PadToGbkWidth(const QString& text, int bytes, Qt::Alignment align = Qt::AlignLeft);

}  // namespace jxc
