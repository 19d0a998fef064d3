// GoogleTest entry with a Qt application object (offscreen), since much of the
// logic under test uses Qt SQL and text codecs that want one. The tests of the layers
// without widgets get a core application (JXC_TEST_NO_WIDGETS), the others a widget one
// with the widget services installed.
#include <gtest/gtest.h>
#ifdef JXC_TEST_NO_WIDGETS
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#else
#include <QApplication>

#include "core/ui/WidgetServices.h"
using TestApplication = QApplication;
#endif

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  TestApplication app(argc, argv);
#ifndef JXC_TEST_NO_WIDGETS
  jxc::InstallWidgetServices();
#endif
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
