#pragma once
// Writes one of the program's own embedded files (Qt resources) out to disk, as the
// updater is written beside the program before it is started.
#include <QString>

namespace jxc {

// Copies the resource ":/" + Type + "/" + Name (a .qrc with prefix "/Type" and the file
// or alias Name) to FileName, created or overwritten. False on any failure (resource
// missing, file not writable); a failed write leaves no partial file behind and an
// existing file unchanged.
bool SaveResourceToFile(const QString& resourceType, const QString& resourceName,
                        const QString& fileName);

// The same with the whole resource path (":/MyRes/SelfRenew").
bool SaveResourcePathToFile(const QString& resourcePath, const QString& fileName);

}  // namespace jxc
