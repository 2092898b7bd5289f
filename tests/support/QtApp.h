#pragma once
// The one QApplication of a GUI test program, created on first use (tests run offscreen).
#include <QApplication>
#include <clocale>

inline QApplication& EnsureQtApp() {
  static int argc = 1;
  static char name[] = "glimmerbox-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    auto* a = new QApplication(argc, argv);
    // As the program does: numbers in files never follow the user's LC_NUMERIC.
    std::setlocale(LC_NUMERIC, "C");
    return a;
  }();
  return *app;
}
