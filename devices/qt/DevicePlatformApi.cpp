#include "devices/qt/DevicePlatformApi.h"

#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <sys/sysinfo.h>
#include <ucontext.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstring>

#include "foundation/CharString.h"
#include "foundation/Modules.h"

GB_MODULE(DevicePlatformApi)

namespace {

constexpr std::array<int, 5> kCrashSignals = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// A handler stuck on a damaged heap (a lock held by the crashed code) must not keep the process
// alive: after this long the watchdog starts the restart itself and ends the process.
constexpr unsigned kWatchdogSeconds = 10;
// Large enough for the log writes and the module dump of the error report, which run on it.
constexpr size_t kAltStackSize = 512 * 1024;

struct sSignalCode {
  int signal;
  int code;  // 0: any code of the signal
  u32 exception;
};
// Most specific first; the entry with code 0 is the signal's fallback.
constexpr sSignalCode kSignalCodes[] = {
    {SIGBUS, BUS_ADRALN, cDevicePlatformBase::kDatatypeMisalignment},
    {SIGBUS, 0, cDevicePlatformBase::kInPageError},
    {SIGILL, ILL_PRVOPC, cDevicePlatformBase::kPrivilegedInstruction},
    {SIGILL, ILL_PRVREG, cDevicePlatformBase::kPrivilegedInstruction},
    {SIGILL, 0, cDevicePlatformBase::kIllegalInstruction},
    {SIGFPE, FPE_FLTSUB, 0xC000008Cu},  // array bounds exceeded
    {SIGFPE, FPE_FLTDIV, 0xC000008Eu},
    {SIGFPE, FPE_FLTRES, 0xC000008Fu},  // inexact result
    {SIGFPE, FPE_FLTINV, 0xC0000090u},  // invalid operation
    {SIGFPE, FPE_FLTOVF, 0xC0000091u},
    {SIGFPE, FPE_FLTUND, 0xC0000093u},
    {SIGFPE, FPE_INTDIV, 0xC0000094u},
    {SIGFPE, FPE_INTOVF, 0xC0000095u},
    {SIGFPE, 0, 0xC0000090u},
    {SIGSEGV, 0, cDevicePlatformBase::kAccessViolation},
    {SIGABRT, 0, cDevicePlatformBase::kFatalAppExit},
};

// Everything the signal handler touches is prepared beforehand in plain static storage.
struct sCrashState {
  cDevicePlatformApi* target = nullptr;
  cDevicePlatformApi::tRestartHook hook = nullptr;
  std::array<struct sigaction, kCrashSignals.size()> previous{};
  stack_t previous_stack{};
  char executable[PATH_MAX] = {};
  char argument[32] = "ErrorRestart";
  volatile sig_atomic_t depth = 0;
  volatile sig_atomic_t restart_started = 0;
  volatile sig_atomic_t signal = 0;
};
sCrashState gCrash;
alignas(16) char gAltStack[kAltStackSize];

// Set by tests only: plain static storage like the rest of the crash state.
char gExecutableOverride[PATH_MAX] = {};

void ReadExecutablePath() {
  if (gExecutableOverride[0] != 0) {
    std::memcpy(gCrash.executable, gExecutableOverride, sizeof gCrash.executable);
    return;
  }
  const ssize_t n = ::readlink("/proc/self/exe", gCrash.executable, sizeof(gCrash.executable) - 1);
  gCrash.executable[n > 0 ? n : 0] = 0;
}

// Async-signal-safe: no allocation, no locks, no fork handlers (_Fork).
i32 StartRestartNow() {
  if (gCrash.restart_started) return 0;
  gCrash.restart_started = 1;
  if (gCrash.hook != nullptr) {
    gCrash.hook(gCrash.executable, gCrash.argument);
    return 0;
  }
  if (gCrash.executable[0] == 0) return rc::kFail;
  const pid_t pid = ::_Fork();
  if (pid < 0) return rc::kFail;
  if (pid == 0) {
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    char* const argv[] = {gCrash.executable, gCrash.argument, nullptr};
    ::execv(gCrash.executable, argv);
    ::_exit(127);
  }
  return 0;
}

bool RestartAllowed() { return gCrash.target != nullptr && !gCrash.target->IsRestartRun(); }

u64 InstructionAddress(void* context) {
  if (context == nullptr) return 0;
  [[maybe_unused]] const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
  return static_cast<u64>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  return static_cast<u64>(uc->uc_mcontext.pc);
#else
  return 0;
#endif
}

// Ends the process the way the signal would have without us.
[[noreturn]] void DieBySignal(int signal) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  ::sigemptyset(&dfl.sa_mask);
  ::sigaction(signal, &dfl, nullptr);
  sigset_t only;
  ::sigemptyset(&only);
  ::sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);
}

void OnWatchdog(int) {
  if (RestartAllowed()) (void)StartRestartNow();
  DieBySignal(gCrash.signal != 0 ? gCrash.signal : SIGABRT);
}

void OnCrashSignal(int signal, siginfo_t* info, void* context) {
  const sig_atomic_t depth = gCrash.depth + 1;
  gCrash.depth = depth;
  if (depth == 1 && gCrash.target != nullptr) {
    gCrash.signal = signal;
    struct sigaction watchdog {};
    watchdog.sa_handler = &OnWatchdog;
    ::sigemptyset(&watchdog.sa_mask);
    ::sigaction(SIGALRM, &watchdog, nullptr);
    ::alarm(kWatchdogSeconds);
    sExceptionRecord record;
    record.address = InstructionAddress(context);
    record.parameter_count = 3;
    record.parameters[0] = static_cast<u64>(signal);
    record.parameters[1] = static_cast<u64>(static_cast<u32>(info != nullptr ? info->si_code : 0));
    record.parameters[2] = reinterpret_cast<u64>(info != nullptr ? info->si_addr : nullptr);
    const int code = info != nullptr ? info->si_code : 0;
    (void)gCrash.target->HandleCrash(cDevicePlatformApi::ExceptionCodeOfSignal(signal, code), &record);
  } else if (depth == 2 && RestartAllowed()) {
    // The handler itself failed (a damaged heap, most likely): restart without the report.
    (void)StartRestartNow();
  }
  DieBySignal(signal);
}

}  // namespace

cDevicePlatformApi::cDevicePlatformApi() {
  // The system's argument vector, NUL-separated.
  std::vector<std::string> arguments;
  const int fd = ::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    for (size_t start = 0; start < bytes.size();) {
      size_t end = bytes.find('\0', start);
      if (end == std::string::npos) end = bytes.size();
      arguments.emplace_back(bytes, start, end - start);
      start = end + 1;
    }
  }
  SetCommandLine(CommandLineOfArguments(arguments));
  UpdateDebugName();
}

cDevicePlatformApi::~cDevicePlatformApi() { UninstallCrashHandler(); }

u32 cDevicePlatformApi::ExceptionCodeOfSignal(int signal, int code) {
  for (const sSignalCode& s : kSignalCodes)
    if (s.signal == signal && (s.code == 0 || s.code == code)) return s.exception;
  return 0;
}

void cDevicePlatformApi::ParseProcStatus(const std::string& text, sMemoryFigures& out) {
  auto kilobytes = [&text](const char* key) -> u64 {
    const size_t at = text.find(key);
    if (at == std::string::npos) return 0;
    size_t i = at + std::strlen(key);
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    u64 value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
      value = value * 10 + static_cast<u64>(text[i] - '0');
    return value * 1024;
  };
  const u64 size = kilobytes("\nVmSize:");
  const u64 resident = kilobytes("\nVmRSS:");
  out.committed_block = resident;
  out.uncommitted_block = size > resident ? size - resident : 0;
}

i32 cDevicePlatformApi::MemoryFigures(sMemoryFigures& out) {
  out = sMemoryFigures{};
  // glibc serves small and medium requests from the same arenas and counts them together; they
  // are reported as medium. Requests above the mmap threshold are the large blocks.
  const struct mallinfo2 heap = ::mallinfo2();
  out.allocated_medium = heap.uordblks;
  out.reserved_medium = heap.arena;
  out.allocated_large = heap.hblkhd;
  out.reserved_large = heap.hblkhd;
  out.heap_total = heap.arena + heap.hblkhd;
  out.heap_committed = heap.uordblks + heap.hblkhd;
  out.heap_uncommitted = heap.fordblks;

  struct sysinfo system {};
  if (::sysinfo(&system) != 0) return rc::kFail;
  const u64 unit = system.mem_unit == 0 ? 1 : system.mem_unit;
  out.total_physical = static_cast<u64>(system.totalram) * unit;
  out.available_physical = (static_cast<u64>(system.freeram) + static_cast<u64>(system.bufferram)) * unit;

  const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return rc::kFail;
  std::string text = "\n";
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  ::close(fd);
  ParseProcStatus(text, out);
  return 0;
}

i32 cDevicePlatformApi::InstallCrashHandler() {
  if (gCrash.target != nullptr && gCrash.target != this) return rc::kFail;
  if (gCrash.target == this) return 0;
  ReadExecutablePath();
  stack_t stack{};
  stack.ss_sp = gAltStack;
  stack.ss_size = sizeof gAltStack;
  // Without its own stack the handler could not run after a stack overflow.
  if (::sigaltstack(&stack, &gCrash.previous_stack) != 0) return rc::kFail;
  struct sigaction action {};
  action.sa_sigaction = &OnCrashSignal;
  // SA_NODEFER: a fault inside the handler reaches it again (depth 2), which still restarts.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  ::sigemptyset(&action.sa_mask);
  gCrash.depth = 0;
  gCrash.restart_started = 0;
  gCrash.target = this;
  for (size_t i = 0; i < kCrashSignals.size(); ++i) {
    if (::sigaction(kCrashSignals[i], &action, &gCrash.previous[i]) != 0) {
      for (size_t j = 0; j < i; ++j) ::sigaction(kCrashSignals[j], &gCrash.previous[j], nullptr);
      gCrash.target = nullptr;
      return rc::kFail;
    }
  }
  return 0;
}

void cDevicePlatformApi::UninstallCrashHandler() {
  if (gCrash.target != this) return;
  for (size_t i = 0; i < kCrashSignals.size(); ++i) ::sigaction(kCrashSignals[i], &gCrash.previous[i], nullptr);
  ::sigaltstack(&gCrash.previous_stack, nullptr);
  gCrash.target = nullptr;
}

bool cDevicePlatformApi::CrashHandlerInstalled() const { return gCrash.target == this; }

void cDevicePlatformApi::SetRestartHook(tRestartHook hook) { gCrash.hook = hook; }

void cDevicePlatformApi::SetRestartExecutable(const char* path) {
  gExecutableOverride[0] = 0;
  if (path != nullptr && std::strlen(path) < sizeof gExecutableOverride)
    std::memcpy(gExecutableOverride, path, std::strlen(path) + 1);
}

i32 cDevicePlatformApi::RestartProgram(std::u16string_view, std::u16string_view parameter) {
  // The executable itself, not the first word of the command line: that may be a relative path
  // or a name found on PATH, and nothing here may run a shell to search it.
  if (gCrash.executable[0] == 0) ReadExecutablePath();
  if (parameter != kRestartArgument) {
    const std::string bytes = cCharString(parameter).ToUtf8();
    if (bytes.size() >= sizeof gCrash.argument) return rc::kInvalid;
    std::memcpy(gCrash.argument, bytes.c_str(), bytes.size() + 1);
  }
  return StartRestartNow();
}
