#pragma once
// cDevicePlatformApi: the platform device's operating-system layer on Linux, without any toolkit:
// the command line from /proc/self/cmdline, the memory figures from /proc/self/status, mallinfo2
// and sysinfo, and the crash handler: sigaction for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT on
// an alternate signal stack, the signal mapped to the exception code HandleCrash knows, and the one
// restart started directly (fork and execv of /proc/self/exe with "ErrorRestart", never through a
// shell). The toolkit layer (cDevicePlatform) derives from it.
//
// UI thread, except the signal handler. InstallCrashHandler is explicit (the program's entry point
// calls it), so that test programs, which also contain the platform device, never restart
// themselves after a crash.
#include <string>
#include <vector>

#include "devices/DevicePlatformBase.h"

class cDevicePlatformApi : public cDevicePlatformBase {
 public:
  static constexpr u32 kClassId = 0x30a801;
  // Instead of starting the program again, the crash handler calls this (tests): it gets the
  // executable's path and the restart argument as NUL-terminated UTF-8 and must itself be safe to
  // call in a signal handler.
  using tRestartHook = void (*)(const char* executable, const char* argument);

  cDevicePlatformApi();
  ~cDevicePlatformApi() override;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"DevicePlatformApiLinux"; }

  i32 MemoryFigures(sMemoryFigures& out) override;

  // Routes the five crash signals to HandleCrash of this object: 0, or 0x80000000 when the system
  // refused. The previous handlers come back with UninstallCrashHandler or this object's end.
  i32 InstallCrashHandler() override;
  void UninstallCrashHandler() override;
  bool CrashHandlerInstalled() const;
  static void SetRestartHook(tRestartHook hook);
  // The executable the restart starts instead of /proc/self/exe (tests); nullptr restores it.
  // Takes effect with the next InstallCrashHandler.
  static void SetRestartExecutable(const char* path);

  // The exception code of a signal and its si_code (SIGSEGV is an access violation, an integer
  // division by zero 0xC0000094, SIGABRT a fatal application exit ...).
  static u32 ExceptionCodeOfSignal(int signal, int code);
  // The figures of /proc/self/status text (VmSize, VmRSS in kB), added to `out`.
  static void ParseProcStatus(const std::string& text, sMemoryFigures& out);

 protected:
  // Starts /proc/self/exe with `parameter` (fork and execv): 0, or 0x80000000.
  i32 RestartProgram(std::u16string_view path, std::u16string_view parameter) override;
};
