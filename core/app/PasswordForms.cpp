/*
 * Converts passwords between plain text and two kept forms: a one-way Argon2 hash for those that
 * are only compared, and a secretbox seal for those that must be read back. Sealing and opening
 * both get their key from installationKey, which caches the file named by SecretKeyFile, so
 * secrets handled before SetSecretKeyFile use the default file's key. Values without a known
 * prefix are taken as older forms and follow the plain text or XOR path.
 */
#include "core/app/PasswordForms.h"

#include <sodium.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

#include "core/text/Gbk.h"

namespace jxc {

namespace {

// Marks sealed text. Values already sealed under this prefix would be read as an older form if it
// changed.
const char kSecretPrefix[] = "enc1:";

// The static runs sodium_init once; after a failure each later call throws again without retrying.
void ensureSodium() {
  static const bool ok = sodium_init() >= 0;
  if (!ok) throw std::runtime_error("libsodium init failed");
}

QString& keyPath() {
  static QString p;
  return p;
}

// Loads the installation key, creating it (mode 0600) on first use; kept once read. Empty
// when a new key cannot be stored: sealing with a key that is lost would make the secret
// unreadable for good.
QByteArray installationKey() {
  ensureSodium();
  static QString cachedPath;
  static QByteArray cached;
  const QString path = SecretKeyFile();
  // Comparing the path makes a later SetSecretKeyFile load the other key instead of reusing this
  // one.
  if (path == cachedPath && !cached.isEmpty()) return cached;
  QByteArray k;
  QFile f(path);
  if (f.open(QIODevice::ReadOnly)) k = f.readAll();
  if (k.size() != crypto_secretbox_KEYBYTES) {
    k = QByteArray(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(k.data(), static_cast<size_t>(k.size()));
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile replaces the target only on commit, so an interrupted write leaves no partial key
    // behind.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return {};
    out.setPermissions(QFileDevice::ReadOwner |
                       QFileDevice::WriteOwner);  // before the key is in it
    if (out.write(k) != k.size() || !out.commit()) return {};
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
  // Reached only with a key that was read or stored, so a failed store is tried again on the next
  // call.
  cachedPath = path;
  cached = k;
  return k;
}

}  // namespace

bool IsHashedPassword(const QString& stored) { return stored.startsWith(QLatin1String("$argon2")); }

// The salt is new on each call, so hashing one password twice gives different texts; compare
// through MatchStoredPassword, not by equality.
QString MakeStoredPassword(const QString& plain) {
  if (plain.isEmpty()) return {};
  ensureSodium();
  char out[crypto_pwhash_STRBYTES];
  const QByteArray p = plain.toUtf8();
  if (crypto_pwhash_str(out, p.constData(), static_cast<unsigned long long>(p.size()),
                        crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw std::runtime_error("password hashing ran out of memory");
  return QString::fromLatin1(out);
}

bool MatchStoredPassword(const QString& typed, const QString& stored, bool* upgrade) {
  if (upgrade) *upgrade = false;
  // No password set: only empty input matches, and there is nothing to upgrade.
  if (stored.isEmpty()) return typed.isEmpty();
  if (IsHashedPassword(stored)) {
    ensureSodium();
    const QByteArray h = stored.toLatin1();
    const QByteArray p = typed.toUtf8();
    // Salt and cost limits are read from the hash itself, so hashes made with other limits still
    // verify.
    return crypto_pwhash_str_verify(h.constData(), p.constData(),
                                    static_cast<unsigned long long>(p.size())) == 0;
  }
  const bool ok = typed == stored;
  if (ok && upgrade) *upgrade = true;
  return ok;
}

void SetSecretKeyFile(const QString& path) { keyPath() = path; }

QString SecretKeyFile() {
  if (keyPath().isEmpty()) return QDir::homePath() + QStringLiteral("/.local/share/jxc/secret.key");
  return keyPath();
}

bool IsProtectedSecret(const QString& stored) {
  return stored.startsWith(QLatin1String(kSecretPrefix));
}

QString ProtectSecret(const QString& plain) {
  if (plain.isEmpty()) return {};
  const QByteArray key = installationKey();
  if (key.isEmpty()) return {};  // no key can be kept here: the secret is not remembered
  const QByteArray msg = plain.toUtf8();
  // Nonce (24 bytes), MAC (16), then ciphertext as long as the message: "abc" takes 43 bytes, or
  // 60 base64 characters after the prefix.
  QByteArray buf(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + msg.size(), '\0');
  auto* nonce = reinterpret_cast<unsigned char*>(buf.data());
  // A nonce must not repeat under one key, hence a random one for each seal.
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(msg.constData()),
                        static_cast<unsigned long long>(msg.size()), nonce,
                        reinterpret_cast<const unsigned char*>(key.constData()));
  return QLatin1String(kSecretPrefix) + QString::fromLatin1(buf.toBase64());
}

QString RevealSecret(const QString& stored, LegacySecret legacy) {
  if (stored.isEmpty()) return {};
  // Nothing in an unprefixed text tells scrambled from plain, so the caller has to say which it
  // is.
  if (!IsProtectedSecret(stored))
    return legacy == LegacySecret::Scrambled ? ScramblePassword(stored, 0) : stored;
  // sizeof counts the terminating zero: 6 - 1 = 5 skips exactly "enc1:".
  const QByteArray buf =
      QByteArray::fromBase64(stored.mid(int(sizeof kSecretPrefix) - 1).toLatin1());
  // Anything under 40 bytes would make the lengths below negative.
  if (buf.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)) return {};
  const QByteArray key = installationKey();
  if (key.isEmpty()) return {};
  const auto* nonce = reinterpret_cast<const unsigned char*>(buf.constData());
  // The length includes the MAC: of 43 bytes 19 remain here, and 3 are plain text.
  const qsizetype clen = buf.size() - crypto_secretbox_NONCEBYTES;
  QByteArray out(clen - crypto_secretbox_MACBYTES, '\0');
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(out.data()),
                                 nonce + crypto_secretbox_NONCEBYTES,
                                 static_cast<unsigned long long>(clen), nonce,
                                 reinterpret_cast<const unsigned char*>(key.constData())) != 0)
    return {};  // another installation's key: the secret cannot be recovered here
  return QString::fromUtf8(out);
}

QString ScramblePassword(const QString& text, int direction) {
  if (direction != 0 && direction != 1) return {};
  QByteArray b = ToGbk(text);
  // XOR with the same position undoes itself, so direction is only validated. The bytes 0x61,
  // 0x62, 0x63 with 1, 2, 3 all become 0x60; at position 256 the mask wraps to 0.
  for (int i = 0; i < b.size(); ++i) b[i] = char(uchar(b[i]) ^ uchar((i + 1) & 0xFF));
  return FromGbk(b);
}

}  // namespace jxc
