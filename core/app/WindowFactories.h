#pragma once
// The one registry of the windows the main menu, the toolbar and the navigator page open,
// by menu item name (and of the two detail lists the counter program's pop-up opens,
// "FZ_XS202" and "FZ_XS203"). The modules that build a window register it here (once, before the
// main window is created, e.g. from a registration function the program calls at start);
// an item without a factory stays disabled with its caption unchanged.
//
//   RegisterMdiFactory("XS_XSD", [] { return new TFormXS_XSD; });
//   RegisterModalFactory("ZL_JSFS", [](QWidget* owner) {
//     TFormZL_JSFS dlg(owner);
//     return dlg.exec();
//   });
//
// A working window registered as MDI is a single instance: asking again brings the open
// one to the front. The document-kind dispatcher uses the same instance (core/OpenDJForm.h).
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace jxc {

// Creates a new working window (no parent: the MDI area takes it).
using MdiFactory = std::function<QWidget*()>;
// Creates the dialog with Owner, shows it modally, frees it and returns its result code.
using ModalFactory = std::function<int(QWidget* owner)>;

void RegisterMdiFactory(const QString& item, MdiFactory make);
void RegisterModalFactory(const QString& item, ModalFactory run);
void UnregisterWindowFactory(const QString& item);
bool HasWindowFactory(const QString& item);
bool IsMdiFactory(const QString& item);
QStringList RegisteredFactoryItems();

// The MDI factory of an item; empty when it has none. OpenWorkingWindow and
// OpenedWorkingWindow (core/ui/WindowServices.h) open and find the single instance.
MdiFactory FindMdiFactory(const QString& item);
// Runs a modal factory with Owner; -1 when the item has none.
int RunModalFactory(const QString& item, QWidget* owner);

}  // namespace jxc
