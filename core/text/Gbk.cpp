/*
 * Converts between Qt strings and GBK bytes through iconv, with UTF-8 as the form on the Qt side,
 * and measures, cuts and pads text by GBK width. ToGbk and FromGbk share one pattern:
 * Converter::run goes as far as it can, the caller writes '?' for the sequence that stopped it,
 * steps over that and runs again. The width functions measure with ToGbk, so their counts match
 * the bytes it produces.
 */
#include "core/text/Gbk.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace jxc {

namespace {

// One converter per direction and thread; iconv handles are not shareable across threads.
class Converter {
 public:
  Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
  ~Converter() {
    if (valid()) iconv_close(m_cd);
  }
  // A copy would close the same iconv handle twice.
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

  // Converts as much as possible. Returns false at an input sequence the target cannot
  // take (or the source does not hold); *in / *inLeft then point at it.
  bool run(char** in, size_t* inLeft, QByteArray& out) {
    // The handle is reused between calls, so it is put back to its initial state before each run.
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    char buf[512];
    while (*inLeft > 0) {
      char* o = buf;
      size_t oLeft = sizeof buf;
      const size_t r = iconv(m_cd, in, inLeft, &o, &oLeft);
      out.append(buf, static_cast<qsizetype>(o - buf));
      if (r != static_cast<size_t>(-1)) break;
      // The buffer was full: its content is already appended and iconv has advanced the input, so
      // the loop carries on with an empty buffer.
      if (errno == E2BIG) continue;
      return false;  // EILSEQ or EINVAL
    }
    return true;
  }

 private:
  iconv_t m_cd;
};

Converter& toGbk() {
  thread_local Converter c("GBK", "UTF-8");
  return c;
}

Converter& fromGbk() {
  thread_local Converter c("UTF-8", "GBK");
  return c;
}

// Byte length of the UTF-8 sequence that starts with b (1 for a stray byte).
size_t utf8Length(unsigned char b) {
  if (b >= 0xF0) return 4;
  if (b >= 0xE0) return 3;
  if (b >= 0xC0) return 2;
  return 1;
}

// GBK width of each code point of the text, in order.
std::vector<int> codePointWidths(const QString& text, std::vector<qsizetype>* starts) {
  std::vector<int> widths;
  widths.reserve(static_cast<size_t>(text.size()));
  for (qsizetype i = 0; i < text.size();) {
    // A surrogate pair is measured as one code point, so an emoji counts as a single '?' and a cut
    // never splits it.
    const qsizetype len =
        (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
    if (starts) starts->push_back(i);
    if (text[i].unicode() < 0x80) {
      widths.push_back(1);
    } else {
      widths.push_back(static_cast<int>(ToGbk(text.mid(i, len)).size()));
    }
    i += len;
  }
  return widths;
}

}  // namespace

QByteArray ToGbk(const QString& text) {
  QByteArray utf8 = text.toUtf8();
  QByteArray out;
  out.reserve(utf8.size());
  Converter& c = toGbk();
  if (!c.valid()) {
    for (char ch : utf8) out.append(static_cast<unsigned char>(ch) < 0x80 ? ch : '?');
    return out;
  }
  char* in = utf8.data();
  size_t left = static_cast<size_t>(utf8.size());
  while (!c.run(&in, &left, out)) {
    out.append('?');
    // Skips the whole UTF-8 sequence so that one character gives one '?'; the min keeps left from
    // wrapping below zero.
    const size_t skip = std::min(left, utf8Length(static_cast<unsigned char>(*in)));
    in += skip;
    left -= skip;
  }
  return out;
}

QString FromGbk(const QByteArray& bytes) {
  QByteArray copy = bytes;
  QByteArray out;
  out.reserve(copy.size() * 3 / 2);
  Converter& c = fromGbk();
  if (!c.valid()) return QString::fromLatin1(bytes);
  char* in = copy.data();
  size_t left = static_cast<size_t>(copy.size());
  while (!c.run(&in, &left, out)) {
    out.append('?');
    // Only one byte is dropped, so a valid character starting right after a bad byte is still
    // read.
    ++in;
    --left;
  }
  return QString::fromUtf8(out);
}

int GbkWidth(const QString& text) { return static_cast<int>(ToGbk(text).size()); }

QString CutToGbkWidth(const QString& text, int bytes) {
  if (bytes <= 0) return {};
  std::vector<qsizetype> starts;
  const std::vector<int> widths = codePointWidths(text, &starts);
  int used = 0;
  for (size_t k = 0; k < widths.size(); ++k) {
    // starts holds string indexes, widths holds bytes. Cutting "a中b" to 2 bytes sees widths 1, 2,
    // 1 and stops at the second character, since 1 + 2 > 2, leaving "a".
    if (used + widths[k] > bytes) return text.left(starts[k]);
    used += widths[k];
  }
  return text;
}

QString KeepGbkTail(const QString& text, int bytes) {
  if (bytes <= 0) return {};
  std::vector<qsizetype> starts;
  const std::vector<int> widths = codePointWidths(text, &starts);
  int used = 0;
  for (size_t k = widths.size(); k-- > 0;) {
    if (used + widths[k] > bytes) {
      // The tail begins after the character that did not fit; if that is the last one, the tail is
      // empty.
      const qsizetype from = k + 1 < starts.size() ? starts[k + 1] : text.size();
      return text.mid(from);
    }
    used += widths[k];
  }
  return text;
}

QString PadToGbkWidth(const QString& text, int bytes, Qt::Alignment align) {
  if (bytes <= 0) return {};
  if (align & Qt::AlignRight) {
    const QString kept = KeepGbkTail(text, bytes);
    // The kept text is never wider than bytes, so the blank count cannot go negative.
    return QString(bytes - GbkWidth(kept), QLatin1Char(' ')) + kept;
  }
  const QString kept = CutToGbkWidth(text, bytes);
  const int room = bytes - GbkWidth(kept);
  if (align & Qt::AlignHCenter) {
    // "中" in 5 bytes leaves room 3: one blank before, two after.
    const int before = room / 2;
    return QString(before, QLatin1Char(' ')) + kept + QString(room - before, QLatin1Char(' '));
  }
  return kept + QString(room, QLatin1Char(' '));
}

}  // namespace jxc
