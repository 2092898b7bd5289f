#pragma once
// cDevicePlatform: the platform device's toolkit layer over Qt: the primary screen's size, event
// pumping for the program's wait loops, and opening links and files with the desktop through
// QDesktopServices (never through a shell command line). What the operating system answers
// (command line, memory, crash handler) comes from cDevicePlatformApi.
//
// One object is created by static initialisation; it touches Qt only when asked, so it may exist
// before the QApplication and outlive it. UI thread only.
#include <QUrl>
#include <string_view>

#include "devices/qt/DevicePlatformApi.h"

class cDevicePlatform : public cDevicePlatformApi {
 public:
  static constexpr u32 kClassId = 0x30b000;

  cDevicePlatform();

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"DevicePlatform"; }

  // 0 without a QGuiApplication or screen.
  i32 ScreenWidth() override;
  i32 ScreenHeight() override;
  i32 ProcessEvents() override;
  using cDevicePlatformBase::ShellOpen;
  // Hands the target to QDesktopServices::openUrl (see ShellUrlFor): 0 when the desktop took it,
  // 0x900000e3 when the target is empty or refused, 0x80000000 when nothing could open it or when
  // parameters are given (the desktop's opener takes none).
  i32 ShellOpen(std::u16string_view file, std::u16string_view parameters) override;

  // The address for a shell-open target: web addresses (http, https) and mail addresses (mailto)
  // as they are; a local path in the program's own form (or a file: address) as the absolute
  // local file address, when the file or folder exists. Refused (0x900000e3): empty text, every
  // other scheme, and local files that would run something when opened (executable files,
  // .desktop entries). A missing local file answers 0xb00000e2. 0 and `url` otherwise.
  static i32 ShellUrlFor(std::u16string_view target, QUrl& url);
};
