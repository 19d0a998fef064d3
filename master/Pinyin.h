#pragma once
// The pinyin initials of GBK text: built-in tables for the two GBK levels, the pinyin
// table GG_HZ for the rest.
#include <QString>

namespace jxc {

// Initial of one double-byte GBK character; 0 when it has none. Lead bytes B0-D7 and
// D8-F7 answer from the built-in tables; others from GG_HZ (read once per connection).
char GetCharJP(unsigned char first, unsigned char second);
// One letter per Chinese character of Text (ASCII kept as it is); characters without an
// initial, and characters GBK cannot hold, add nothing.
QString MakeJP(const QString& text);
// Forgets the GG_HZ rows read (after the pinyin table was saved).
void ForgetPinyinTable();
// The built-in second-level row of a lead byte D8-F7 (94 letters), for tests.
const char* PinyinLevel2Row(unsigned char first);

}  // namespace jxc
