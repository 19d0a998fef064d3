/*
 * Loads an embedded Qt resource whole into memory and writes it out through a QSaveFile, so the
 * target changes only once every byte has been written.
 */
#include "core/settings/ResourceFile.h"

#include <QFile>
#include <QSaveFile>

namespace jxc {

bool SaveResourcePathToFile(const QString& resourcePath, const QString& fileName) {
  if (!resourcePath.startsWith(QLatin1Char(':'))) return false;  // only our own resources
  QFile in(resourcePath);
  if (!in.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = in.readAll();
  QSaveFile out(fileName);
  if (!out.open(QIODevice::WriteOnly)) return false;
  if (out.write(bytes) != bytes.size()) {
    out.cancelWriting();
    return false;
  }
  // The replacement happens in commit and can still fail there, so its result is the function's
  // result.
  return out.commit();
}

bool SaveResourceToFile(const QString& resourceType, const QString& resourceName,
                        const QString& fileName) {
  if (resourceType.isEmpty() || resourceName.isEmpty()) return false;
  return SaveResourcePathToFile(
      QStringLiteral(":/") + resourceType + QLatin1Char('/') + resourceName, fileName);
}

}  // namespace jxc
