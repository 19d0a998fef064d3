/*
 * Opens a document by kind and number. Modal kinds go straight to their dialog function; the
 * others pass the menu right check, open their working window and then load the document into it.
 */
#include "core/OpenDJForm.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include "core/app/DocKinds.h"
#include "core/app/Rights.h"
#include "core/app/WindowFactories.h"
#include "core/base/Messages.h"
#include "core/db/DbError.h"
#include "core/ui/WindowServices.h"

namespace jxc {

OpenDocResult OpenDocumentByKind(const QString& kind, const QString& docId) {
  if (kind.isEmpty() || docId.isEmpty()) return OpenDocResult::Ignored;
  const int i = FindDocKind(kind);
  if (i < 0) return OpenDocResult::Ignored;
  const DocKindEntry& k = DocKinds()[i];
  if (k.modal()) {
    const DocDialog run = DocumentDialog(k.prefix);
    if (!run) return OpenDocResult::NoWindow;
    run(docId);
    return OpenDocResult::Opened;
  }
  try {
    // True means the right is missing, not granted.
    if (CheckMenuRight(k.menuItem, k.menuCaption)) return OpenDocResult::Refused;
  } catch (const DbError& e) {
    // Rights that cannot be read open nothing: the double click ends in the message.
    ShowFailure(QStringLiteral("读取操作权限"), e.text());
    return OpenDocResult::Refused;
  }
  const DocLoader load = DocumentLoader(k.prefix);
  // Both are checked before opening, so no window appears that could not be loaded.
  if (!load || !IsMdiFactory(k.menuItem)) return OpenDocResult::NoWindow;
  // QPointer turns null if the window is deleted while processEvents runs.
  QPointer<QWidget> w = OpenWorkingWindow(k.menuItem);
  if (!w) return OpenDocResult::NoWindow;
  if (k.processEvents) QCoreApplication::processEvents();
  if (!w) return OpenDocResult::NoWindow;  // closed while the messages ran
  load(w, docId);
  return OpenDocResult::Opened;
}

}  // namespace jxc
