#pragma once
// Texts of Excel 2007 workbook cells. The workbook format writes a character that XML
// cannot carry (a carriage return, other control characters) as "_x" + four hexadecimal
// digits + "_"; a reader turns every such sequence back into its character, so a text
// that holds such a sequence literally has its leading "_" written as "_x005F_".
#include <QString>

namespace jxc {

// The text as a cell stores it: control characters other than tab and line feed, and the
// "_" that starts a literal escape-like sequence, written escaped.
QString XlsxEscaped(const QString& text);
// The text a stored cell holds: every "_xHHHH_" turned into its character.
QString XlsxUnescaped(const QString& stored);

}  // namespace jxc
