#pragma once
// Stored key chords keep the Windows virtual-key codes and the modifier value
// Alt 1 + Ctrl 2 + Shift 4; this one table maps them to and from Qt keys.
#include <QString>
#include <Qt>

class QKeyEvent;

namespace jxc {

namespace vk {
constexpr int Back = 0x08, Tab = 0x09, Return = 0x0D, Shift = 0x10, Control = 0x11, Menu = 0x12,
              Pause = 0x13, Escape = 0x1B, Space = 0x20, Prior = 0x21, Next = 0x22, End = 0x23,
              Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28, Insert = 0x2D,
              Delete = 0x2E, Numpad0 = 0x60, Multiply = 0x6A, Add = 0x6B, Subtract = 0x6D,
              Decimal = 0x6E, Divide = 0x6F, F1 = 0x70, F24 = 0x87;
}  // namespace vk

constexpr int kModAlt = 1;
constexpr int kModCtrl = 2;
constexpr int kModShift = 4;

// Virtual-key code of a Qt key (keypad keys by the keypad modifier); 0 when unknown.
// Shifted symbols of a US keyboard give the code of their key ("!" -> '1').
int VkFromQtKey(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier);
// Qt key of a virtual-key code; Qt::Key_unknown when unknown. Keypad codes add
// Qt::KeypadModifier to *mods when given.
int QtKeyFromVk(int vkCode, Qt::KeyboardModifiers* mods = nullptr);
// Modifier value (Alt 1 + Ctrl 2 + Shift 4) of Qt modifiers, and back.
int ModValue(Qt::KeyboardModifiers mods);
Qt::KeyboardModifiers QtModifiers(int modValue);

// The code and modifier value of a key event.
int VkOfEvent(const QKeyEvent* e);
int ModValueOfEvent(const QKeyEvent* e);

// Readable name of a key ("F5", "A", "Enter", "Num 1"); empty when unknown.
QString VkName(int vkCode);

struct KeyChord {
  int modValue = 0;
  int vkCode = 0;  // 0 = no key
  bool isValid() const { return vkCode != 0; }
  bool operator==(const KeyChord&) const = default;
};

// "Ctrl+" (if Ctrl) + "Alt+" (if Alt) + "Shift+" (if Shift) + KeyName; empty without a key.
QString ChordText(int modValue, const QString& keyName);
// Reads "Ctrl+Alt+L", "shift+f5", "Ctrl+Num 1"; an invalid chord for unknown text.
KeyChord ParseKeyChord(const QString& text);

}  // namespace jxc
