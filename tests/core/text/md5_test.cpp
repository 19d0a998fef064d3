/*
 * Checks MD5 digests of text against fixed values, in the plain form ('N') and in the form wrapped
 * in single quotes ('Q').
 */
#include "core/text/Md5.h"

#include <gtest/gtest.h>

using namespace jxc;

TEST(Md5, KnownDigestsUpperCaseAndQuoted) {
  struct Case {
    const char* text;
    const char* digest;
  };
  const Case cases[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"The quick brown fox jumps over the lazy dog", "9E107D9D372BB6826BD81D3542A419D6"},
      // Chinese text is digested over its GBK bytes (D6 D0 CE C4), not UTF-8.
      {"中文", "BCCE109775E8E1972E9F5FCDA3E12895"},
      {"密码123", "023B1F07F0A78FC82F15FC1CEBE93524"},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(MD5Hex(text, QLatin1Char('N')), QLatin1String(c.digest)) << c.text;
    EXPECT_EQ(MD5Hex(text, QLatin1Char('Q')),
              QLatin1Char('\'') + QLatin1String(c.digest) + QLatin1Char('\''))
        << c.text;
  }
  // A lower-case 'q' gives the same text as leaving the mode out.
  EXPECT_EQ(MD5Hex(QStringLiteral("abc"), QLatin1Char('q')), MD5Hex(QStringLiteral("abc")));
  // Raw bytes need no conversion; abc has the same bytes in GBK, so the digest equals the text
  // one.
  EXPECT_EQ(MD5HexOfBytes(QByteArray("abc")), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
}
