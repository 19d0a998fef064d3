#pragma once
// The document-kind dispatcher: opens the document window of a kind (table prefix or
// Chinese name, see core/app/DocKinds.h) at a document number. Ledgers, journals and the
// document finder call it on a double-clicked row.
#include <QString>

namespace jxc {

enum class OpenDocResult {
  Ignored,  // Kind or DocID empty, or no entry matches
  Refused,  // the menu right is missing (CheckMenuRight showed its message), or the
            // rights could not be read ("读取操作权限失败！原因：" and the database error)
  NoWindow,  // the kind's window is not part of this build yet
  Opened
};

// The working windows are the single instances of their menu items (the same one the menu
// opens); the two modal kinds are created with DocID, shown and freed.
OpenDocResult OpenDocumentByKind(const QString& kind, const QString& docId);

}  // namespace jxc
