/*
 * Translates cell text to and from the workbook's escape form. Both directions ask escapeAt
 * whether a seven-character sequence starts at a position, so they agree on what counts as one: a
 * lower-case "x" and hexadecimal digits of either case.
 */
#include "core/text/XlsxText.h"

namespace jxc {

namespace {

int hexValue(QChar c) {
  if (c >= u'0' && c <= u'9') return c.unicode() - '0';
  if (c >= u'a' && c <= u'f') return c.unicode() - 'a' + 10;
  if (c >= u'A' && c <= u'F') return c.unicode() - 'A' + 10;
  return -1;
}

// The character of an escape at Pos ("_x" + four hexadecimal digits + "_"), or -1.
int escapeAt(const QString& text, qsizetype pos) {
  if (pos + 7 > text.size() || text[pos] != u'_' || text[pos + 1] != u'x' || text[pos + 6] != u'_')
    return -1;
  int v = 0;
  for (qsizetype k = pos + 2; k < pos + 6; ++k) {
    const int h = hexValue(text[k]);
    if (h < 0) return -1;
    v = v * 16 + h;
  }
  return v;
}

}  // namespace

QString XlsxEscaped(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // Only the underscore is replaced and the rest is copied by later rounds: "_x000D_" is stored
    // as "_x005F_x000D_".
    if (escapeAt(text, i) >= 0) {
      out += QStringLiteral("_x005F_");
    } else if ((c.unicode() < 0x20 && c != u'\t' && c != u'\n') || c.unicode() == 0xFFFE ||
               c.unicode() == 0xFFFF) {
      out += QStringLiteral("_x") +
             QString::number(c.unicode(), 16).rightJustified(4, QLatin1Char('0')).toUpper() +
             QLatin1Char('_');
    } else {
      out += c;
    }
  }
  return out;
}

QString XlsxUnescaped(const QString& stored) {
  if (!stored.contains(QLatin1String("_x"))) return stored;
  QString out;
  out.reserve(stored.size());
  for (qsizetype i = 0; i < stored.size(); ++i) {
    const int v = escapeAt(stored, i);
    if (v >= 0) {
      out += QChar(char16_t(v));
      // With the loop's own step this passes all seven characters. Decoded output is not scanned
      // again, so "_x005F_x000D_" comes back as the literal "_x000D_".
      i += 6;
    } else {
      out += stored[i];
    }
  }
  return out;
}

}  // namespace jxc
