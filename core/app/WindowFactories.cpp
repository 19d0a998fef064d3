/*
 * Keeps a process-wide map from menu item name to the function that builds its window. Modules
 * register at start, and the menu side later asks what an item has and either fetches its MDI
 * factory or runs its modal one.
 */
#include "core/app/WindowFactories.h"

#include <QHash>

namespace jxc {

namespace {

struct Entry {
  MdiFactory mdi;
  ModalFactory modal;
};

// Created on first use, so registration works however early it is called.
QHash<QString, Entry>& factories() {
  static QHash<QString, Entry> f;
  return f;
}

}  // namespace

void RegisterMdiFactory(const QString& item, MdiFactory make) {
  // The whole entry is replaced: an item is either MDI or modal, and the last registration wins.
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

MdiFactory FindMdiFactory(const QString& item) {
  const auto it = factories().constFind(item);
  return it == factories().constEnd() ? MdiFactory() : it->mdi;
}

int RunModalFactory(const QString& item, QWidget* owner) {
  const auto it = factories().constFind(item);
  if (it == factories().constEnd() || !it->modal) return -1;
  // The copy keeps the function alive while the dialog runs; a registration or removal made
  // meanwhile could invalidate the iterator.
  const ModalFactory run = it->modal;
  return run(owner);
}

}  // namespace jxc
