/*
 * Hands out one shared PrintWindows, created empty on first use.
 */
#include "core/print/PrintWindows.h"

namespace jxc {

PrintWindows& InstalledPrintWindows() {
  static PrintWindows w;
  return w;
}

}  // namespace jxc
