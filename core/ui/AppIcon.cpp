#include "core/ui/AppIcon.h"

#include <QApplication>

// The resource lives in a static library: it is registered by hand.
static void initAppIconResource() { Q_INIT_RESOURCE(AppIcon); }

namespace jxc {

QIcon ApplicationIcon() {
  initAppIconResource();
  return QIcon(QStringLiteral(":/jxc/jxc.png"));
}

void InstallApplicationIcon() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()))
    QApplication::setWindowIcon(ApplicationIcon());
}

}  // namespace jxc
