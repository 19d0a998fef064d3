/*
 * Translates key chords between Windows virtual-key codes, Qt keys and readable text. Letters,
 * digits, F-keys and keypad digits are computed from their ranges; the other keys are looked up in
 * kKeys, with kShifted as the last resort on the way from Qt. ParseKeyChord finds a key by
 * comparing its text with what VkName returns, so both directions share one set of names. Nothing
 * here keeps state, and an unknown key comes back as 0, Qt::Key_unknown or an empty text.
 */
#include "core/ui/KeyMap.h"

#include <QKeyEvent>
#include <QStringList>

namespace jxc {

namespace {

// Two rows may share a Qt key: Qt::Key_Minus stands for both Subtract and 0xBD. A lookup by Qt key
// must therefore use isKeypadVk to choose, while a lookup by code needs no such test because each
// code has one row.
struct KeyRow {
  int vk;
  int qt;
  const char* name;
};

// One row per key: the Windows code, the Qt key, the name shown in chord texts.
// Letters, digits, F-keys and keypad digits are computed below.
const KeyRow kKeys[] = {
    {vk::Back, Qt::Key_Backspace, "BackSpace"},
    {vk::Tab, Qt::Key_Tab, "Tab"},
    {vk::Return, Qt::Key_Return, "Enter"},
    {vk::Shift, Qt::Key_Shift, "Shift"},
    {vk::Control, Qt::Key_Control, "Ctrl"},
    {vk::Menu, Qt::Key_Alt, "Alt"},
    {vk::Pause, Qt::Key_Pause, "Pause"},
    {vk::Escape, Qt::Key_Escape, "Esc"},
    {vk::Space, Qt::Key_Space, "Space"},
    {vk::Prior, Qt::Key_PageUp, "PageUp"},
    {vk::Next, Qt::Key_PageDown, "PageDown"},
    {vk::End, Qt::Key_End, "End"},
    {vk::Home, Qt::Key_Home, "Home"},
    {vk::Left, Qt::Key_Left, "Left"},
    {vk::Up, Qt::Key_Up, "Up"},
    {vk::Right, Qt::Key_Right, "Right"},
    {vk::Down, Qt::Key_Down, "Down"},
    {vk::Insert, Qt::Key_Insert, "Insert"},
    {vk::Delete, Qt::Key_Delete, "Delete"},
    {vk::Multiply, Qt::Key_Asterisk, "Num *"},
    {vk::Add, Qt::Key_Plus, "Num +"},
    {vk::Subtract, Qt::Key_Minus, "Num -"},
    {vk::Decimal, Qt::Key_Period, "Num ."},
    {vk::Divide, Qt::Key_Slash, "Num /"},
    {0xBA, Qt::Key_Semicolon, ";"},
    {0xBB, Qt::Key_Equal, "="},
    {0xBC, Qt::Key_Comma, ","},
    {0xBD, Qt::Key_Minus, "-"},
    {0xBE, Qt::Key_Period, "."},
    {0xBF, Qt::Key_Slash, "/"},
    {0xC0, Qt::Key_QuoteLeft, "`"},
    {0xDB, Qt::Key_BracketLeft, "["},
    {0xDC, Qt::Key_Backslash, "\\"},
    {0xDD, Qt::Key_BracketRight, "]"},
    {0xDE, Qt::Key_Apostrophe, "'"},
};

// Shifted symbols (US layout) and the code of the key that carries them.
const std::pair<int, int> kShifted[] = {
    {Qt::Key_Exclam, '1'},      {Qt::Key_At, '2'},           {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},      {Qt::Key_Percent, '5'},      {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},   {Qt::Key_Asterisk, '8'},     {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},  {Qt::Key_Underscore, 0xBD},  {Qt::Key_Plus, 0xBB},
    {Qt::Key_BraceLeft, 0xDB},  {Qt::Key_BraceRight, 0xDD},  {Qt::Key_Bar, 0xDC},
    {Qt::Key_Colon, 0xBA},      {Qt::Key_QuoteDbl, 0xDE},    {Qt::Key_Less, 0xBC},
    {Qt::Key_Greater, 0xBE},    {Qt::Key_Question, 0xBF},    {Qt::Key_AsciiTilde, 0xC0},
    {Qt::Key_Backtab, vk::Tab}, {Qt::Key_Enter, vk::Return},
};

// Tells the keypad rows of kKeys from the main-block rows with the same Qt key. A new keypad row
// must be listed here too, or VkFromQtKey treats it as a main key.
bool isKeypadVk(int code) {
  return (code >= vk::Numpad0 && code <= vk::Numpad0 + 9) || code == vk::Multiply ||
         code == vk::Add || code == vk::Subtract || code == vk::Decimal || code == vk::Divide;
}

}  // namespace

// The tests run from the computed ranges to the tables. Qt::Key_5 gives 0x65 with the keypad
// modifier and '5' (0x35) without it.
int VkFromQtKey(int qtKey, Qt::KeyboardModifiers mods) {
  const bool keypad = mods.testFlag(Qt::KeypadModifier);
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
    return keypad ? vk::Numpad0 + (qtKey - Qt::Key_0) : '0' + (qtKey - Qt::Key_0);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return vk::F1 + (qtKey - Qt::Key_F1);
  // Both Enter keys give one code, so a chord stored for Enter matches either of them.
  if (qtKey == Qt::Key_Enter) return vk::Return;
  // With the keypad modifier Qt::Key_Minus gives Subtract here, and without it 0xBD below. A key
  // with the modifier but no keypad row, such as an arrow, falls through to the main rows.
  if (keypad) {
    for (const KeyRow& r : kKeys)
      if (r.qt == qtKey && isKeypadVk(r.vk)) return r.vk;
  }
  for (const KeyRow& r : kKeys)
    if (r.qt == qtKey && !isKeypadVk(r.vk)) return r.vk;
  // Reached by keys with no main row: Qt::Key_Plus typed on the main block gives 0xBB, the code of
  // the "=" key.
  for (const auto& [qt, code] : kShifted)
    if (qt == qtKey) return code;
  return 0;
}

// Shifted symbols do not survive the round trip: Qt::Key_Plus becomes 0xBB, which comes back as
// Qt::Key_Equal.
int QtKeyFromVk(int code, Qt::KeyboardModifiers* mods) {
  if (code >= 'A' && code <= 'Z') return Qt::Key_A + (code - 'A');
  if (code >= '0' && code <= '9') return Qt::Key_0 + (code - '0');
  if (code >= vk::F1 && code <= vk::F24) return Qt::Key_F1 + (code - vk::F1);
  // Must come before the keypad digits return, because 0x61 and '1' both give Qt::Key_1 and only
  // this flag tells them apart. It is added to the caller's modifiers, which are kept.
  if (isKeypadVk(code) && mods) *mods |= Qt::KeypadModifier;
  if (code >= vk::Numpad0 && code <= vk::Numpad0 + 9) return Qt::Key_0 + (code - vk::Numpad0);
  for (const KeyRow& r : kKeys)
    if (r.vk == code) return r.qt;
  return Qt::Key_unknown;
}

// Ctrl and Shift together give 2 + 4 = 6. Other modifiers, the keypad one included, are dropped.
int ModValue(Qt::KeyboardModifiers mods) {
  return (mods.testFlag(Qt::AltModifier) ? kModAlt : 0) |
         (mods.testFlag(Qt::ControlModifier) ? kModCtrl : 0) |
         (mods.testFlag(Qt::ShiftModifier) ? kModShift : 0);
}

Qt::KeyboardModifiers QtModifiers(int modValue) {
  Qt::KeyboardModifiers m;
  if (modValue & kModAlt) m |= Qt::AltModifier;
  if (modValue & kModCtrl) m |= Qt::ControlModifier;
  if (modValue & kModShift) m |= Qt::ShiftModifier;
  return m;
}

int VkOfEvent(const QKeyEvent* e) { return e ? VkFromQtKey(e->key(), e->modifiers()) : 0; }

int ModValueOfEvent(const QKeyEvent* e) { return e ? ModValue(e->modifiers()) : 0; }

// These names are also what ParseKeyChord accepts, so renaming a key changes which chord texts can
// be read. F5 is 0x74: 0x74 - 0x70 + 1 = 5.
QString VkName(int code) {
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return QString(QChar(code));
  if (code >= vk::F1 && code <= vk::F24) return QStringLiteral("F%1").arg(code - vk::F1 + 1);
  if (code >= vk::Numpad0 && code <= vk::Numpad0 + 9)
    return QStringLiteral("Num %1").arg(code - vk::Numpad0);
  for (const KeyRow& r : kKeys)
    if (r.vk == code) return QString::fromLatin1(r.name);
  return QString();
}

// The order is Ctrl, Alt, Shift, not that of the bit values: 6 with "F5" gives "Ctrl+Shift+F5".
QString ChordText(int modValue, const QString& keyName) {
  if (keyName.isEmpty()) return QString();
  QString s;
  if (modValue & kModCtrl) s += QStringLiteral("Ctrl+");
  if (modValue & kModAlt) s += QStringLiteral("Alt+");
  if (modValue & kModShift) s += QStringLiteral("Shift+");
  return s + keyName;
}

KeyChord ParseKeyChord(const QString& text) {
  KeyChord c;
  QString rest = text.trimmed();
  // Peel the modifiers off the front; what stays is the key name (which may be "+").
  for (;;) {
    const int plus = rest.indexOf(QLatin1Char('+'));
    // A plus at the very start or end belongs to the key name. "Ctrl+Num +" loses "Ctrl", then
    // stops at "Num +", whose plus is its last character.
    if (plus <= 0 || plus == rest.size() - 1) break;
    const QString part = rest.left(plus).trimmed().toLower();
    if (part == QLatin1String("ctrl") || part == QLatin1String("control"))
      c.modValue |= kModCtrl;
    else if (part == QLatin1String("alt"))
      c.modValue |= kModAlt;
    else if (part == QLatin1String("shift"))
      c.modValue |= kModShift;
    else
      break;
    rest = rest.mid(plus + 1).trimmed();
  }
  if (rest.isEmpty()) return {};
  // Compares with the name of every code, ignoring case; the lowest matching code wins.
  for (int code = 1; code < 256; ++code) {
    const QString n = VkName(code);
    if (!n.isEmpty() && n.compare(rest, Qt::CaseInsensitive) == 0) {
      c.vkCode = code;
      return c;
    }
  }
  // Spellings that VkName never produces. The last branch below takes whatever is left as Insert,
  // so a further spelling needs both this test and a branch of its own.
  if (rest.compare(QLatin1String("Return"), Qt::CaseInsensitive) == 0 ||
      rest.compare(QLatin1String("Escape"), Qt::CaseInsensitive) == 0 ||
      rest.compare(QLatin1String("Del"), Qt::CaseInsensitive) == 0 ||
      rest.compare(QLatin1String("Ins"), Qt::CaseInsensitive) == 0) {
    const QString r = rest.toLower();
    c.vkCode = r == QLatin1String("return")   ? vk::Return
               : r == QLatin1String("escape") ? vk::Escape
               : r == QLatin1String("del")    ? vk::Delete
                                              : vk::Insert;
    return c;
  }
  // The modifiers already read are dropped as well, so unknown text never yields a chord of
  // modifiers alone.
  return {};
}

}  // namespace jxc
