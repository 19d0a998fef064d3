#pragma once
// Typed-number rules shared by every window: validation of decimal and integer text
// against a field's scale, the quick-entry tests of the code boxes, fixed-point display
// text and the amount in Chinese capital money text.
//
// Number text grammar (IsFloatText, the decimal checks): optional blanks, an optional
// "+" or "-", digits with at most one "." (at least one digit; "5." and ".5" are numbers),
// an optional exponent "E"/"e" with optional sign and at least one digit, optional blanks.
// The decimal point is always "." whatever the locale; no group separators, no hex, no
// "inf"/"nan"; a value beyond the double range is not a number.
// Integer text grammar (TextToInt, the integer checks): optional blanks, an optional sign,
// decimal digits only, optional blanks, within the 32-bit integer range.
#include <QString>

namespace jxc {

// Why a typed decimal text is refused; None for valid (and for empty) text.
enum class DecimalTextFault { None, NotNumber, IntegerPart, DecimalPart };
enum class IntegerTextFault { None, NotInteger, OutOfRange };

// The checks alone, no message. Scale is the field's number of decimals: the integer
// part (a leading sign counts) may hold 12 - scale characters, the fraction scale digits.
// When both parts are too long the fraction's fault is the one reported. A typed field
// value takes no exponent (it would dodge the digit counts): "1e5" is NotNumber here.
DecimalTextFault DecimalTextError(int scale, const QString& text);
IntegerTextFault IntegerTextError(const QString& text);

// The message texts; name is the caption, or the field's display label when the caller
// gave no caption (see MessageName).
QString DecimalTextMessage(DecimalTextFault fault, const QString& name, const QString& text);
QString IntegerTextMessage(IntegerTextFault fault, const QString& name, const QString& text);
inline QString MessageName(const QString& caption, const QString& label) {
  return caption.isEmpty() ? label : caption;
}

// Scale-level forms of the field routines; they show the message in a box titled "提示".
// True (after the message) when text is not valid; empty text is valid.
bool IsBadDecimalText(int scale, const QString& text, const QString& name);
// Empty text: value 0, false. Otherwise value receives the number whenever the text is a
// number at all, and the result is true (after the message) when a check fails.
bool ParseDecimalText(int scale, const QString& text, const QString& name, double& value);
bool IsBadIntegerText(const QString& text, const QString& name);

// Conversions that never show anything.
bool TryTextToFloat(const QString& text, double& value);
bool IsFloatText(const QString& text);
bool TryTextToInt(const QString& text, int& value);
int TextToInt(const QString& text);  // 0 for empty or invalid text

// Fixed-point text with Decimals places, leading blanks removed (Width only pads, so it
// never shows); 0 gives "" unless Force. Halves round away from zero on the value's
// 18-digit decimal form, as the stored documents were printed.
QString FormatFloatText(int width, int decimals, bool force, double value);

// Quick entries of a code box: "+" and a number of at most 12 characters sets the
// quantity; a number with "." of at most 12 characters sets the unit price.
bool IsQtyInput(const QString& text);
bool IsPriceInput(const QString& text);

// "壹仟零壹拾元整" and so on. Fen are rounded (ties to even) and carried into the
// integer part when they reach 100; an amount that rounds to no fen at all is "零元整".
// Integer parts above 13 digits (and non-finite values) have no text: "".
QString AmountInWords(double amount);

}  // namespace jxc
