#pragma once
// The two forms in which the system keeps passwords.
//
// Stored form (login and card passwords): a salted one-way hash (Argon2id, libsodium's
// "$argon2id$..." text with salt and parameters inside). Empty = no password set. Any other
// text is a password stored in the clear by an earlier version; it still matches as text
// and the caller then rewrites it in hashed form.
//
// Protected secret form (remembered login passwords, SQL Server passwords, the SMS
// account password): values that must be turned back into text, sealed with a key that
// only this installation holds (a key file with mode 0600 beside the registry). Layout:
// "enc1:" + base64(nonce | secretbox ciphertext). Earlier forms are still read: the XOR
// scramble (ScramblePassword) or plain text.
#include <QString>

namespace jxc {

// Stored form.
bool IsHashedPassword(const QString& stored);
QString MakeStoredPassword(const QString& plain);  // empty stays empty
// True when typed matches stored; *upgrade is set when stored was plain text that
// matched and should now be replaced by MakeStoredPassword(typed).
bool MatchStoredPassword(const QString& typed, const QString& stored, bool* upgrade = nullptr);

// Protected secret form.
enum class LegacySecret { Scrambled, Plain };
void SetSecretKeyFile(const QString& path);
QString SecretKeyFile();
bool IsProtectedSecret(const QString& stored);
// Empty stays empty; also empty when no installation key can be kept (the key file cannot
// be written), so nothing is sealed with a key that would be lost.
QString ProtectSecret(const QString& plain);
QString RevealSecret(const QString& stored, LegacySecret legacy);

// The earlier XOR scramble: each GBK byte XOR its 1-based position; Direction 0 or 1
// (the same transformation both ways), any other gives an empty text.
QString ScramblePassword(const QString& text, int direction);

}  // namespace jxc
