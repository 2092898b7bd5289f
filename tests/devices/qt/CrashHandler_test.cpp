// The crash handler runs in a child process that really faults; its restart is redirected to a
// hook that writes a marker file, so nothing is started and the test process never crashes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "devices/qt/DevicePlatformApi.h"
#include "foundation/DebugLog.h"
#include "support/TestSupport.h"

namespace {

char gMarkerPath[4096];

// Runs inside the signal handler: only async-signal-safe calls.
void WriteMarker(const char* executable, const char* argument) {
  const int fd = ::open(gMarkerPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return;
  (void)!::write(fd, executable, std::strlen(executable));
  (void)!::write(fd, "|", 1);
  (void)!::write(fd, argument, std::strlen(argument));
  ::close(fd);
}

enum class eFault { kNullWrite, kRaiseAbort, kRaiseBus, kDivideByZero, kIllegal };

int g_divisor = 0;

// Under AddressSanitizer the sanitizers own the fault signals (and report a deliberate fault as
// their own error), so the faulting children are only run in the plain build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

void Fault(eFault fault) {
  switch (fault) {
    case eFault::kNullWrite: {
      volatile int* volatile target = nullptr;
      *target = 1;
      break;
    }
    case eFault::kRaiseAbort:
      ::raise(SIGABRT);
      break;
    case eFault::kRaiseBus:
      ::raise(SIGBUS);
      break;
    case eFault::kDivideByZero: {
      volatile int divisor = g_divisor;
      volatile int result = 7 / divisor;
      (void)result;
      break;
    }
    case eFault::kIllegal:
      __builtin_trap();
  }
}

std::string LogText() {
  const std::string path = DebugLog().FilePathNative();
  return testsupport::FileExists(path) ? testsupport::ReadFile(path) : std::string();
}

struct CrashCase {
  const char* name;
  const char16_t* command_line;
  eFault fault;
  int signal;
  bool restarts;
  const char* report;  // the error line the handler logs
};
constexpr CrashCase kCases[] = {
    {"segv", u"\\usr\\bin\\glimmerbox", eFault::kNullWrite, SIGSEGV, true,
     "Error in DevicePlatform: Unknown exception"},
    {"abort", u"\\usr\\bin\\glimmerbox trip.glmr", eFault::kRaiseAbort, SIGABRT, true, "Error in DevicePlatform: 20"},
    {"bus", u"glimmerbox", eFault::kRaiseBus, SIGBUS, true, "Error in DevicePlatform: 17"},
    {"fpe", u"glimmerbox", eFault::kDivideByZero, SIGFPE, true, "Error in DevicePlatform: 12"},
    {"ill", u"glimmerbox", eFault::kIllegal, SIGILL, true, "Error in DevicePlatform: 16"},
    // A second crash in the run that was started with "ErrorRestart" starts nothing.
    {"again", u"\\usr\\bin\\glimmerbox ErrorRestart", eFault::kNullWrite, SIGSEGV, false, nullptr},
};

TEST(CrashHandler, ChildThatFaultsIsReportedAndRestartedOnce) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers handle fault signals in this build";
  const std::string dir = testsupport::MakeTempDir("crash");
  char executable[4096] = {};
  ASSERT_GT(::readlink("/proc/self/exe", executable, sizeof executable - 1), 0);
  for (const CrashCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string marker = dir + "/" + c.name + ".restart";
    std::snprintf(gMarkerPath, sizeof gMarkerPath, "%s", marker.c_str());
    const size_t log_before = LogText().size();

    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      cDevicePlatformApi platform;
      platform.SetCommandLine(c.command_line);
      cDevicePlatformApi::SetRestartHook(&WriteMarker);
      if (platform.InstallCrashHandler() != 0) ::_exit(90);
      Fault(c.fault);
      ::_exit(91);  // the fault did not end the process
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    EXPECT_EQ(WTERMSIG(status), c.signal) << "the process ends by its own signal";

    EXPECT_EQ(testsupport::FileExists(marker), c.restarts);
    if (c.restarts && testsupport::FileExists(marker)) {
      EXPECT_EQ(testsupport::ReadFile(marker), std::string(executable) + "|ErrorRestart");
    }
    const std::string added = LogText().substr(log_before);
    if (c.restarts) {
      EXPECT_NE(added.find("Exception address: 0x"), std::string::npos) << added;
      EXPECT_NE(added.find(c.report), std::string::npos) << added;
    } else {
      EXPECT_EQ(added.find("Exception address: 0x"), std::string::npos) << added;
    }
  }
}

// The real restart path: fork and execv from inside the signal handler. The program started is
// touch, so the restart argument becomes a file in the child's working folder.
TEST(CrashHandler, RestartStartsTheExecutableWithErrorRestartWithoutAShell) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers handle fault signals in this build";
  const std::string dir = testsupport::MakeTempDir("restart");
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(92);
    cDevicePlatformApi platform;
    platform.SetCommandLine(u"glimmerbox");
    cDevicePlatformApi::SetRestartHook(nullptr);
    cDevicePlatformApi::SetRestartExecutable("/usr/bin/touch");
    if (platform.InstallCrashHandler() != 0) ::_exit(90);
    Fault(eFault::kNullWrite);
    ::_exit(91);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  // The restarted program runs on its own; give it a moment to finish.
  bool started = false;
  for (int i = 0; i < 200 && !started; ++i) {
    started = testsupport::FileExists(dir + "/ErrorRestart");
    if (!started) ::usleep(10000);
  }
  EXPECT_TRUE(started);
}

TEST(CrashHandler, InstallsForOnePlatformAndUninstalls) {
  struct sigaction before {};
  ::sigaction(SIGSEGV, nullptr, &before);
  cDevicePlatformApi first;
  cDevicePlatformApi second;
  ASSERT_EQ(first.InstallCrashHandler(), 0);
  EXPECT_TRUE(first.CrashHandlerInstalled());
  EXPECT_EQ(first.InstallCrashHandler(), 0);
  EXPECT_EQ(second.InstallCrashHandler(), rc::kFail) << "one handler per process";
  first.UninstallCrashHandler();
  EXPECT_FALSE(first.CrashHandlerInstalled());
  struct sigaction now {};
  ::sigaction(SIGSEGV, nullptr, &now);
  EXPECT_EQ(now.sa_flags & SA_SIGINFO, before.sa_flags & SA_SIGINFO) << "the previous action is back";
  EXPECT_EQ(reinterpret_cast<void*>(now.sa_handler), reinterpret_cast<void*>(before.sa_handler));
}

TEST(CrashHandler, SignalsMapToTheExceptionIndexOfTheirKind) {
  struct Case {
    int signal;
    int code;
    i32 index;
  };
  constexpr Case kSignalCases[] = {
      {SIGSEGV, SEGV_MAPERR, 0}, {SIGSEGV, SI_TKILL, 0},   {SIGBUS, BUS_ADRALN, 2},  {SIGBUS, BUS_ADRERR, 17},
      {SIGILL, ILL_ILLOPC, 16},  {SIGILL, ILL_PRVOPC, 14}, {SIGFPE, FPE_INTDIV, 12}, {SIGFPE, FPE_INTOVF, 13},
      {SIGFPE, FPE_FLTDIV, 6},   {SIGFPE, FPE_FLTOVF, 9},  {SIGFPE, SI_TKILL, 8},    {SIGABRT, SI_TKILL, 20},
  };
  for (const Case& c : kSignalCases) {
    EXPECT_EQ(cDevicePlatformBase::ExceptionIndex(cDevicePlatformApi::ExceptionCodeOfSignal(c.signal, c.code)), c.index)
        << c.signal << "/" << c.code;
  }
}

}  // namespace
