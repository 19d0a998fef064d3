/*
 * Exercises the helpers that convert text to and from GBK bytes, measure it in bytes, and cut or
 * pad it to a byte width. Conversion is checked against literal bytes; the cut and pad tables then
 * build on a Chinese character counting two bytes and an ASCII one counting one. The tests share
 * no state and can run in any order.
 */
#include "core/text/Gbk.h"

#include <gtest/gtest.h>

using namespace jxc;

TEST(Gbk, EncodesChineseAsTwoBytesAndRoundTrips) {
  const QString text = QStringLiteral("中文abc￥·");
  const QByteArray gbk = ToGbk(text);
  EXPECT_EQ(gbk, QByteArray("\xD6\xD0\xCE\xC4"
                            "abc"
                            "\xA3\xA4\xA1\xA4"));
  EXPECT_EQ(FromGbk(gbk), text);
  // Two Chinese characters give 4 bytes, abc gives 3, and ￥ and · take 2 each: 11.
  EXPECT_EQ(GbkWidth(text), 11);
  EXPECT_EQ(GbkWidth(QString()), 0);
}

TEST(Gbk, CharactersOutsideGbkBecomeQuestionMarks) {
  // An emoji (a surrogate pair) is one '?' and counts one byte; the rest stays intact.
  const QString text =
      QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("中");
  EXPECT_EQ(ToGbk(text), QByteArray("a?\xD6\xD0"));
  EXPECT_EQ(GbkWidth(text), 4);
  // Bytes that are not GBK read as '?', valid neighbours survive.
  EXPECT_EQ(FromGbk(QByteArray("x\xFF\xD6\xD0")), QStringLiteral("x?中"));
  EXPECT_EQ(FromGbk(QByteArray("ab\xD6")), QStringLiteral("ab?"));  // cut at the end
}

TEST(Gbk, CutNeverSplitsACharacter) {
  struct Case {
    const char* text;
    int bytes;
    const char* head;
    const char* tail;
  };
  // At width 5 the head is 2 + 2 + 1 bytes, while the tail collects abc (3) from the end and then
  // 果 (2). At width 2 the tail has room for c and b only.
  const Case cases[] = {
      {"苹果abc", 0, "", ""},
      {"苹果abc", 1, "", "c"},
      {"苹果abc", 2, "苹", "bc"},
      {"苹果abc", 3, "苹", "abc"},
      {"苹果abc", 4, "苹果", "abc"},
      {"苹果abc", 5, "苹果a", "果abc"},
      {"苹果abc", 6, "苹果ab", "果abc"},
      {"苹果abc", 7, "苹果abc", "苹果abc"},
      {"苹果abc", 99, "苹果abc", "苹果abc"},
      {"a中b国c", 4, "a中b", "b国c"},
      {"a中b国c", 3, "a中", "国c"},
      {"a中b国c", 2, "a", "c"},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(CutToGbkWidth(text, c.bytes), QString::fromUtf8(c.head)) << c.text << c.bytes;
    EXPECT_EQ(KeepGbkTail(text, c.bytes), QString::fromUtf8(c.tail)) << c.text << c.bytes;
  }
}

TEST(Gbk, PadFillsToExactByteWidth) {
  struct Case {
    const char* text;
    int bytes;
    Qt::Alignment align;
    const char* expected;
  };
  const Case cases[] = {
      {"苹果", 12, Qt::AlignLeft, "苹果        "},
      {"7.00", 8, Qt::AlignRight, "    7.00"},
      // Six Chinese characters (12 bytes) in 10: the first five stay.
      {"一二三四五六", 10, Qt::AlignLeft, "一二三四五"},
      // Odd width: the straddling character leaves one blank.
      {"一二三四五六", 9, Qt::AlignLeft, "一二三四 "},
      {"一二三四五六", 9, Qt::AlignRight, " 三四五六"},
      {"ab中文", 5, Qt::AlignRight, "b中文"},
      {"中", 5, Qt::AlignHCenter, " 中  "},
      {"x", 0, Qt::AlignLeft, ""},
  };
  // Left alignment keeps the start of an overlong text, right alignment its end: ab中文 in 5 bytes
  // loses the leading a.
  for (const Case& c : cases) {
    const QString got = PadToGbkWidth(QString::fromUtf8(c.text), c.bytes, c.align);
    EXPECT_EQ(got, QString::fromUtf8(c.expected)) << c.text << c.bytes;
    // Unlike a cut, which may come out a byte short, a pad has to measure exactly the requested
    // width.
    EXPECT_EQ(GbkWidth(got), std::max(c.bytes, 0)) << c.text << c.bytes;
  }
}
