// Texts of Excel 2007 cells: the escapes of the workbook format, written and read back.
#include "core/text/XlsxText.h"

#include <gtest/gtest.h>

using namespace jxc;

TEST(XlsxTextTest, EscapesComeBackAsTheTextWas) {
  struct Case {
    QString text;
    QString stored;
  };
  const Case cases[] = {
      {"第一行\r\n第二行", "第一行_x000D_\n第二行"},
      {"字面_x000D_保留", "字面_x005F_x000D_保留"},
      {"_x0041_x0042_", "_x005F_x0041_x005F_x0042_"},  // overlapping: both escaped
      {"tab\tand\x01", "tab\tand_x0001_"},
      {"_x12_ _xZZZZ_ _x", "_x12_ _xZZZZ_ _x"},  // not escapes: as they are
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(XlsxEscaped(c.text), c.stored) << c.text.toStdString();
    EXPECT_EQ(XlsxUnescaped(XlsxEscaped(c.text)), c.text) << c.text.toStdString();
  }
  // What other writers store: a carriage return and escaped letters, either case of hex.
  EXPECT_EQ(XlsxUnescaped("a_x000d_b_x0041__x005f_"), QString("a\rbA_"));
}
