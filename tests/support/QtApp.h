#pragma once
// The one QApplication of a GUI test program, created on first use (tests run offscreen).
#include <QApplication>

inline QApplication& EnsureQtApp() {
  static int argc = 1;
  static char name[] = "glimmerbox-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}
