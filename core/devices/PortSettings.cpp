#include "core/devices/PortInternal.h"

namespace jxc {

QString ConfiguredPortDevice(const QString& key) {
  (void)key;
  return {};
}

}  // namespace jxc
