/*
 * Turns Chinese text into pinyin initials. MakeJP converts the text to GBK once and walks bytes
 * and characters side by side, asking GetCharJP or the database table for each double-byte
 * character. Lead bytes B0 to F7 are answered from two built-in tables alone; other lead bytes
 * depend on GG_HZ, whose rows sit in one cache shared by all callers. That cache is filled on the
 * first lookup that needs it, refilled when the connection key changes, and dropped by
 * ForgetPinyinTable.
 */
#include "master/Pinyin.h"

#include <QFile>
#include <QHash>

#include "core/app/Connection.h"
#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/settings/IniFile.h"
#include "core/text/Gbk.h"

namespace jxc {

namespace {

// First level of GB 2312 (lead bytes B0-D7, ordered by pronunciation): the second-byte
// ranges of each lead byte and their letter. A lead byte whose row is "any" covers every
// second byte.
struct Level1Range {
  // All four bounds are inclusive, and one entry may span several lead bytes: the entry BC to BE
  // gives J for three whole rows.
  unsigned char firstLo, firstHi, secondLo, secondHi;
  char letter;
};

// The whole byte range, so second bytes below A1 get the row's letter as well. Rows with explicit
// ranges leave those bytes without a letter.
constexpr unsigned char kAny0 = 0x00, kAny1 = 0xFF;

// A lead byte is split where the letter changes. B2, for example, is B for A1-C0, C for C1-CD, S
// for CE alone and C again for CF-FE. Ranges of the same lead byte must not overlap, because the
// later entry would overwrite the earlier one when Level1Table spreads them out.
constexpr Level1Range kLevel1[] = {
    {0xB0, 0xB0, 0xA1, 0xC4, 'A'},   {0xB0, 0xB0, 0xC5, 0xFE, 'B'},
    {0xB1, 0xB1, kAny0, kAny1, 'B'}, {0xB2, 0xB2, 0xA1, 0xC0, 'B'},
    {0xB2, 0xB2, 0xC1, 0xCD, 'C'},   {0xB2, 0xB2, 0xCE, 0xCE, 'S'},
    {0xB2, 0xB2, 0xCF, 0xFE, 'C'},   {0xB3, 0xB3, kAny0, kAny1, 'C'},
    {0xB4, 0xB4, 0xA1, 0xED, 'C'},   {0xB4, 0xB4, 0xEE, 0xFE, 'D'},
    {0xB5, 0xB5, kAny0, kAny1, 'D'}, {0xB6, 0xB6, 0xA1, 0xE9, 'D'},
    {0xB6, 0xB6, 0xEA, 0xFE, 'E'},   {0xB7, 0xB7, 0xA1, 0xA1, 'E'},
    {0xB7, 0xB7, 0xA2, 0xFE, 'F'},   {0xB8, 0xB8, 0xA1, 0xC0, 'F'},
    {0xB8, 0xB8, 0xC1, 0xFE, 'G'},   {0xB9, 0xB9, 0xA1, 0xFD, 'G'},
    {0xB9, 0xB9, 0xFE, 0xFE, 'H'},   {0xBA, 0xBA, kAny0, kAny1, 'H'},
    {0xBB, 0xBB, 0xA1, 0xF6, 'H'},   {0xBB, 0xBB, 0xF7, 0xFE, 'J'},
    {0xBC, 0xBE, kAny0, kAny1, 'J'}, {0xBF, 0xBF, 0xA1, 0xA5, 'J'},
    {0xBF, 0xBF, 0xA6, 0xFE, 'K'},   {0xC0, 0xC0, 0xA1, 0xAB, 'K'},
    {0xC0, 0xC0, 0xAC, 0xFE, 'L'},   {0xC1, 0xC1, kAny0, kAny1, 'L'},
    {0xC2, 0xC2, 0xA1, 0xE7, 'L'},   {0xC2, 0xC2, 0xE8, 0xFE, 'M'},
    {0xC3, 0xC3, kAny0, kAny1, 'M'}, {0xC4, 0xC4, 0xA1, 0xC2, 'M'},
    {0xC4, 0xC4, 0xC3, 0xFE, 'N'},   {0xC5, 0xC5, 0xA1, 0xB5, 'N'},
    {0xC5, 0xC5, 0xB6, 0xBD, 'O'},   {0xC5, 0xC5, 0xBE, 0xFE, 'P'},
    {0xC6, 0xC6, 0xA1, 0xD9, 'P'},   {0xC6, 0xC6, 0xDA, 0xFE, 'Q'},
    {0xC7, 0xC7, kAny0, kAny1, 'Q'}, {0xC8, 0xC8, 0xA1, 0xBA, 'Q'},
    {0xC8, 0xC8, 0xBB, 0xF5, 'R'},   {0xC8, 0xC8, 0xF6, 0xFE, 'S'},
    {0xC9, 0xCA, kAny0, kAny1, 'S'}, {0xCB, 0xCB, 0xA1, 0xF9, 'S'},
    {0xCB, 0xCB, 0xFA, 0xFE, 'T'},   {0xCC, 0xCC, kAny0, kAny1, 'T'},
    {0xCD, 0xCD, 0xA1, 0xD9, 'T'},   {0xCD, 0xCD, 0xDA, 0xFE, 'W'},
    {0xCE, 0xCE, 0xA1, 0xF3, 'W'},   {0xCE, 0xCE, 0xF4, 0xFE, 'X'},
    {0xCF, 0xD0, kAny0, kAny1, 'X'}, {0xD1, 0xD1, 0xA1, 0xB8, 'X'},
    {0xD1, 0xD1, 0xB9, 0xFE, 'Y'},   {0xD2, 0xD3, kAny0, kAny1, 'Y'},
    {0xD4, 0xD4, 0xA1, 0xD0, 'Y'},   {0xD4, 0xD4, 0xD1, 0xFE, 'Z'},
    {0xD5, 0xD7, kAny0, kAny1, 'Z'},
};

// Second level of GB 2312 (lead bytes D8-F7, ordered by radical): one letter for each
// second byte A1-FE; three characters have a space.
constexpr const char* kLevel2[32] = {
    /* D8 */
    "CJWGNSPGCGNESYPBTYYZDXYKYGTDJNMJQMBSGZSCYJSYYZPGKBZGYCYWYKGKLJSWKPJQHYZWDDZLSGMRYPYWWCCKZNKYD"
    "G",
    /* D9 */
    "TTNJJEYKKZYTCJNMCYLQLYPYQFQRPZSLWBTGKJFYXJWZLTBNCXJJJJZXDTTSQZYCDXXHGCKBPHFFSSYYBGMXLPBYLLLHL"
    "X",
    /* DA */
    "SPZMYJHSOJNGHDZQYKLGJHXGQZHXQGKEZZWYSCSCJXYEYXADZPMDSSMZJZQJYZCDJEWQJBDZBXGZNZCPWHKXHQKMWFBPB"
    "Y",
    /* DB */
    "DTJZZKQHYLYGXFPTYJYYZPSZLFCHMQSHGMXXSXJJSDCSBBQBEFSJYHXWGZKPYLQBGLDLCCTNMAYDDKSSNGYCSGXLYZAYB"
    "N",
    /* DC */
    "PTSDKDYLHGYMYLCXPYCJNDQJWXQXFYYFJLEJBZRXCCQWQQSBZKYMGPLBMJRQCFLNYMYQMSQYRBCJTHZTQFRXQHXMJJCJL"
    "X",
    /* DD */
    "QGJMSHZKBSWYEMYLTXFSYDSGLYCJQXSJNQBSCTYHBFTDCYZDJWYGHQFRXWCKQKXEBPTLPXJZSRMEBWHJLBJSLYYSMDXLC"
    "L",
    /* DE */
    "QKXLHXJRZJMFQHXHWYWSBHTRXXGLHQHFNMCYKLDYXZPWLGGSMTCFPAJJZYLJTYANJGBJPLQGDZYQYAXBKYSECJSZNSLYZ"
    "H",
    /* DF */
    "ZXLZCGHPXZHZNYTDSBCJKDLZAYFMYDLEBBGQYZKXGLDNDNYSKJSHDLYXBCGHXYPKDQMMZNGMMCLGWZSZXZJFZNMLZZTHC"
    "S",
    /* E0 */
    "YDBDLLSCDDNLKJYKJSYCJLKOHQASDKNHCSGANHDAASHTCPLCPQYBSDMPJLPCJOQLCDHJJYSPRCHNKNNLHLYYQYHWZPTCZ"
    "G",
    /* E1 */
    "WWMZFFJQQQQYXACLBHKDJXDGMMYDJXZLLSYGXGKJRYWZWYCLZMSSJZLDBYDCPCXYHLXCHYZJQSQQAGMNYXPFRKSSBJLYX"
    "Y",
    /* E2 */
    "SYGLNSCMHCWWMNZJJLXXHCHSYD "
    "CTXRYCYXBYHCSMXJSZNPWGPXXTAYBGAJCXLYSDCCWZOCWKCCSBNHCPDYZNFCYYTYCKX",
    /* E3 */
    "KYBSQKKYTQQXFCWCHCYKELZQBSQYJQCCLMTHSYWHMKTLKJLYCXWHEQQHTQHZPQSQSCFYMMDMGBWHWLGSLLYSDLMLXPTHM"
    "J",
    /* E4 */
    "HWLJZYHZJXHTXJLHXRSWLWZJCBXMHZQXSDZPMGFCSGLSXYMJSHXPJXWMYQKSMYPLRTHBXFTPMHYXLCHLHLZYLXGSSSSTC"
    "L",
    /* E5 */
    "SLDCLRPBHZHXYYFHBBGDMYCNQQWLQHJJZYWJZYEJJDHPBLQXTQKWHLCHQXAGTLXLJXMSLXHTZKZJECXJCJNMFBYCSFYWY"
    "B",
    /* E6 */
    "JZGNYSDZSQYRSLJPCLPWXSDWEJBJCBCNAYTWGMPABCLYQPCLZXSBNMSGGFNZJJBZSFZYNDXHPLQKZCZWALSBCCJXJYZHW"
    "K",
    /* E7 */
    "YPSGXFZFCDKHJGXDLQFSGDSLQWZKXTMHSBGZMJZRGLYJBPMLMSXLZJQQHZSJCZYDJWBMJKLDDPMJEGXYHYLXHLQYQHKYC"
    "W",
    /* E8 */
    "CJMYYXNATJHYCCXZPCQLBZWWYTWBQCMLPMYRJCCCXFPZNZZLJPLXXYZTZLGDLDCKLYRLZGQTGJHHGJLJAXFGFJZSLCFDQ"
    "Z",
    /* E9 */
    "LCLGJDJCSNCLLJPJQDCCLCJXMYZFTSXGCGSBRZXJQQCTZHGYQTJQQLZXJYLYLBCYAMCSTYLPDJBYREGKJZYZHLYSZQLZN"
    "W",
    /* EA */
    "CZCLLWJQJJJKDGJZOLBBZPPGLGHTGZXYGHZMYCNQSYCYHBHGXKAMTXYXNBSKYZZGJZLQJDFCJXDYGJQJJPMGWGJJJPKQS"
    "B",
    /* EB */
    "GBMMCJSSCLPQPDXCDYYKYWCJDDYYGYWRHJRTGZNYQLDKLJSZZGZQZJGDYKSHPZMTLCPWNJAFYZDJCNMWESCYGLBTZCGMS"
    "S",
    /* EC */
    "LLYXQSXSBSJSBBGGGHFJLYPMZJNLYYWDQSHZXTYYWHMCYHYWDBXBTLMSYYYFSXJCSDXXLHJHF "
    "SXZQHFZMZCZTQCXZXRTT",
    /* ED */
    "DJHNNYZQQMNQDMMGLYDXMJGDHCDYZBFFALLZTDLTFXMXQZDNGWQDBDCZJDXBZGSQQDDJCMBKZFFXMKDMDSYYSZCMLJDSY"
    "N",
    /* EE */
    "SPRSKMKMPCKLGDBQTFZSWTFGGLYPLLJZHGJJGYPZLTCSMCNBTJBQFKTHBYZGKPBBYMTDSSXTBNPDKLEYCJNYCDYKZDDHQ"
    "H",
    /* EF */
    "SDZSCTARLLTKZLGECLLKJLQJAQNBDKKGHPJTZQKSECSHALQFMMGJNLYJBBTMLYZXDCJPLDLPCQDHZYCBZSCZBZMSLJFLK"
    "R",
    /* F0 */
    "ZJSNFRGJHXPDHYJYBZGDLJCSEZGXLBLHYXTWMABCHECMWYJYZLLJJYHLGBDJLSLYGKDZPZXJYYZLWCXSZFGWYYDLYHCLJ"
    "S",
    /* F1 */
    "CMBJHBLYZLYCBLYDPDQYSXQZBYTDKYYJYYCNRJMPDJGKLCLJBCTBJDDBBLBLCZQRPPXJCGLZCSHLTOLJNMDDDLNGKAQHQ"
    "H",
    /* F2 */
    "JHYKHEZNMSHRP "
    "QQJCHGMFPRXHJGDYCHGHLYRZQLCYQJNZSQTKQJYMSZSWLCFQQQXYFGGYPTQWLMCRNFKKFSYYLQBMQAMM",
    /* F3 */
    "MYXCTPSHCPTXXZZSMPHPSHMCLMLDQFYQXSZYJDJJZZHQPDSZGLSTJBCKBXYQZJSGPSXQZQZRQTBDKYXZKHHGFLBCSMDLD"
    "G",
    /* F4 */
    "DZDBLZYYCXNNCSYBZBFGLZZXSWMSCCMQNJQSBDQSJTXXMBLTXZCLZSHZCXRQJGJYLXZFJPHYXZQQYDFQJJLZZNZJCDGZY"
    "G",
    /* F5 */
    "CTXMZYSCTLKPHTXHTLBJXJLXSCDQXCBBTJFQZFSLTJBTKQBXXJJLJCHCZDBZJDCZJDCPRNPQCJPFCZLCLZXBDMXMPHJSG"
    "Z",
    /* F6 */
    "GSZZQLYLWTJPFSYASMCJBTZYYCWMYTCSJJLQCQLWZMALBXYFBPNLSFHTGJWEJJXXGLLJSTGSHJQLZFKCGNNDSZFDEQFHB"
    "S",
    /* F7 */
    "AQTGYLBXMMYGSZLDYDQMJJRGBJTKGDHGKBLQKBDMBYLXWCXYTTYBKMRTJZXQJBHLMHMJJZMQASLDCYXYQDLQCAFYWYXQH"
    "Z",
};

// GG_HZ of the connected account set: character -> its initial, read once.
struct HzCache {
  // Identifies the connection the rows were read from; a different key makes them stale.
  QString key;
  // Kept apart from the map because an empty map is also a valid result: a table that is empty or
  // could not be read must not be queried again for each character.
  bool loaded = false;
  QHash<QString, QChar> initials;
};

// Created on first use and kept until the program ends, so every lookup in the process shares the
// same rows.
HzCache& hzCache() {
  static HzCache c;
  return c;
}

// Joins connection name, file name, database kind and account set name. A change in any of them
// gives another string and makes tableInitial read GG_HZ again.
QString connectionKey() {
  const Database& db = DM().MainConnection;
  return db.connectionName() + QLatin1Char('|') + db.fileName() + QLatin1Char('|') +
         QString::number(int(db.kind())) + QLatin1Char('|') + Pub_DBName;
}

// The initial GG_HZ gives the character, or a null QChar.
QChar tableInitial(const QString& character) {
  HzCache& c = hzCache();
  const QString key = connectionKey();
  if (!c.loaded || c.key != key) {
    // Key and flag are set before the query runs. If it fails, the empty map stands as the answer
    // until the key changes or ForgetPinyinTable is called, which spares a long text one failing
    // query per character.
    c.initials.clear();
    c.key = key;
    c.loaded = true;
    try {
      const QueryResult r = DM().MainConnection.query(QStringLiteral("select HZ,SZM from GG_HZ"));
      for (const QVariantList& row : r.rows) {
        // Only the first character of SZM counts, so "ZH" would be stored as Z. Rows with an empty
        // SZM are left out, and if a character occurs twice the row read last wins.
        const QString szm = row[1].toString();
        if (!szm.isEmpty()) c.initials.insert(row[0].toString().trimmed(), szm.at(0));
      }
    } catch (const DbError&) {
      // No pinyin table: only the built-in tables answer.
    }
  }
  // A character not in the map yields a default QChar, which is the null one callers test for.
  return c.initials.value(character);
}

// The level-1 ranges spread out once into one letter per lead and second byte.
struct Level1Table {
  // 40 lead bytes by 256 second bytes, zeroed first, so a pair outside every range reads as 0,
  // meaning no initial.
  char letters[0xD7 - 0xB0 + 1][256] = {};
  Level1Table() {
    // The loop counters are int on purpose: an unsigned char could never exceed an upper bound of
    // FF, and the loop over a full row would not end.
    for (const Level1Range& r : kLevel1)
      for (int f = r.firstLo; f <= r.firstHi; ++f)
        for (int b = r.secondLo; b <= r.secondHi; ++b) letters[f - 0xB0][b] = r.letter;
  }
};

// The known flag separates two kinds of 0. When it is true the built-in tables cover the lead byte
// and 0 is the final answer; when it is false the character is outside them and GG_HZ may be
// asked.
char builtInInitial(unsigned char first, unsigned char second, bool* known) {
  *known = true;
  if (first >= 0xB0 && first <= 0xD7) {
    // Built on the first call that needs it and reused afterwards.
    static const Level1Table table;
    return table.letters[first - 0xB0][second];
  }
  if (first >= 0xD8 && first <= 0xF7) {
    // Each row has 94 letters for A1 to FE, so any other second byte must be turned away before it
    // is used as an index.
    if (second < 0xA1 || second > 0xFE) return 0;
    // For D8 A3 this is row 0, position 2, which holds W.
    return kLevel2[first - 0xD8][second - 0xA1];
  }
  *known = false;
  return 0;
}

}  // namespace

// Returns the built-in literal itself, valid for the life of the program and not to be freed;
// other lead bytes give null.
const char* PinyinLevel2Row(unsigned char first) {
  return first >= 0xD8 && first <= 0xF7 ? kLevel2[first - 0xD8] : nullptr;
}

char GetCharJP(unsigned char first, unsigned char second) {
  bool known = false;
  const char letter = builtInInitial(first, second, &known);
  // Returns even when the letter is 0, so a GG_HZ row for a character with a lead byte from B0 to
  // F7 has no effect.
  if (known) return letter;
  // GG_HZ is keyed by the character and not by its bytes, so the pair is decoded first.
  QByteArray bytes;
  bytes.append(char(first));
  bytes.append(char(second));
  const QChar c = tableInitial(FromGbk(bytes));
  // The result is a single char, so an initial beyond ASCII in the table counts as none here.
  return c.isNull() || c.unicode() > 0x7F ? 0 : char(c.unicode());
}

// Example: "A中1" is 41 D6 D0 31 in GBK. The head loop passes A, the pair D6 D0 falls in a Z row,
// and 1 is copied, giving "AZ1". Letters from GG_HZ are added as stored, with no change of case.
QString MakeJP(const QString& text) {
  const qsizetype n = text.size();
  const char16_t* src = reinterpret_cast<const char16_t*>(text.utf16());
  // Finds the ASCII head. Empty or purely ASCII text returns just below, without any conversion or
  // table lookup.
  qsizetype i = 0;
  while (i < n && src[i] < 0x80) ++i;
  if (i == n) return text;  // plain ASCII stays as it is

  // One GBK conversion of the whole text, walked beside the characters: a character GBK
  // cannot hold is one '?' byte there, every other one one or two bytes.
  const QByteArray gbk = ToGbk(text);
  const auto* g = reinterpret_cast<const unsigned char*>(gbk.constData());
  const qsizetype gn = gbk.size();
  // Each source unit adds at most one output character, so n is always enough. The buffer starts
  // uninitialised, which is why the truncate at the end is needed: whatever lies beyond m was
  // never written.
  QString out(n, Qt::Uninitialized);
  QChar* o = out.data();
  qsizetype m = 0;
  for (qsizetype k = 0; k < i; ++k) o[m++] = QChar(src[k]);
  // From here i and bi must always point at the same character. Every branch below has to advance
  // both, or all later initials would be taken from the wrong bytes.
  qsizetype bi = i;  // the ASCII head is one byte per character
  while (i < n) {
    const char16_t u = src[i];
    if (u < 0x80) {
      o[m++] = QChar(u);
      ++i;
      ++bi;
      continue;
    }
    // A surrogate pair is one character made of two units, so both are consumed together; a lone
    // surrogate counts as one unit.
    const qsizetype len =
        QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(src[i + 1]) ? 2 : 1;
    // Running out of bytes reads as 0, which the next test treats as a character without an
    // initial.
    const unsigned char b1 = bi < gn ? g[bi] : 0;
    // Double-byte GBK leads run from 81 to FE. A question mark is 3F and fails the test, as does a
    // lead byte with nothing after it.
    if (b1 < 0x81 || b1 == 0xFF || bi + 1 >= gn) {
      // Not held by GBK (written as one '?') or a single byte: no initial.
      ++bi;
      i += len;
      continue;
    }
    const unsigned char b2 = g[bi + 1];
    if (b1 >= 0xA0) {
      // Covers the built-in range and, through GetCharJP, the other lead bytes from A0 up. A 0
      // adds nothing to the result.
      if (const char letter = GetCharJP(b1, b2)) o[m++] = QLatin1Char(letter);
    } else {
      // Lead bytes 81 to 9F are in neither built-in table, so GG_HZ is asked directly with the
      // source character, which saves decoding the bytes again. The ASCII limit of GetCharJP does
      // not apply on this path.
      const QChar c = tableInitial(QString(reinterpret_cast<const QChar*>(src + i), len));
      if (!c.isNull()) o[m++] = c;
    }
    // Both bytes are passed over even when no initial was found.
    bi += 2;
    i += len;
  }
  out.truncate(m);
  return out;
}

// The key can stay, since a false loaded flag is enough to force a new read. That read happens at
// the next lookup the built-in tables do not cover, not here.
void ForgetPinyinTable() {
  hzCache().loaded = false;
  hzCache().initials.clear();
}

}  // namespace jxc
