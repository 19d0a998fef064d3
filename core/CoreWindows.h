#pragma once
// Installs the core windows that lower layers open through hooks: the report preview,
// the report designer and the print-format dialog (core/print/PrintWindows.h).
// PrepareStartup calls it; so does a test that drives those paths without it.
namespace jxc {

void InstallCoreWindows();

}  // namespace jxc
