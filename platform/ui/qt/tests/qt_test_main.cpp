// The main function of the Qt tests of the engine UI port.

#include <gtest/gtest.h>

#include <QApplication>

// Fontconfig keeps its configuration until exit and Qt never finalises it;
// LeakSanitizer would report that in every widget test.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

// The widgets need one application for the whole run, made before any test
// and destroyed before the libraries' own exit handlers run. No test needs a
// display: the offscreen platform is the default even outside CTest (test
// discovery runs the binary without the tests' environment).
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
