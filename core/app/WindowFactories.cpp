#include "core/app/WindowFactories.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace jxc {

namespace {

struct Entry {
  MdiFactory mdi;
  ModalFactory modal;
};

QHash<QString, Entry>& factories() {
  static QHash<QString, Entry> f;
  return f;
}

// The single instances opened without an MDI host.
QHash<QString, QPointer<QWidget>>& loose() {
  static QHash<QString, QPointer<QWidget>> w;
  return w;
}

MdiHost& host() {
  static MdiHost h;
  return h;
}

// Windows opened through the host, by item, so that the dispatcher finds them too.
QHash<QString, QPointer<QWidget>>& hosted() {
  static QHash<QString, QPointer<QWidget>> w;
  return w;
}

}  // namespace

void RegisterMdiFactory(const QString& item, MdiFactory make) {
  factories()[item] = Entry{std::move(make), {}};
}

void RegisterModalFactory(const QString& item, ModalFactory run) {
  factories()[item] = Entry{{}, std::move(run)};
}

void UnregisterWindowFactory(const QString& item) { factories().remove(item); }

bool HasWindowFactory(const QString& item) {
  const auto it = factories().constFind(item);
  return it != factories().constEnd() && (it->mdi || it->modal);
}

bool IsMdiFactory(const QString& item) {
  const auto it = factories().constFind(item);
  return it != factories().constEnd() && static_cast<bool>(it->mdi);
}

QStringList RegisteredFactoryItems() { return factories().keys(); }

void SetMdiHost(MdiHost h) { host() = std::move(h); }

QWidget* OpenedWorkingWindow(const QString& item) {
  if (QWidget* w = hosted().value(item)) return w;
  return loose().value(item);
}

QWidget* OpenWorkingWindow(const QString& item) {
  const auto it = factories().constFind(item);
  if (it == factories().constEnd() || !it->mdi) return nullptr;
  const MdiFactory make = it->mdi;
  if (host()) {
    QWidget* w = host()(item, make);
    if (w) hosted()[item] = w;
    return w;
  }
  QPointer<QWidget>& slot = loose()[item];
  if (!slot) {
    slot = make();
    if (!slot) return nullptr;
    slot->setAttribute(Qt::WA_DeleteOnClose);
  }
  slot->show();
  slot->raise();
  slot->activateWindow();
  return slot;
}

int RunModalFactory(const QString& item, QWidget* owner) {
  const auto it = factories().constFind(item);
  if (it == factories().constEnd() || !it->modal) return -1;
  const ModalFactory run = it->modal;
  return run(owner);
}

}  // namespace jxc
