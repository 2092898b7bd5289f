#pragma once
// cDevicePlatformBase: the platform device's toolkit-neutral part: the command line and its split
// into program path and argument, the memory report's text, the crash handler's decisions (which
// exception index, whether to restart) and the neutral answers of everything the operating system
// or the GUI toolkit has to provide (screen size 0, no event pumping, no shell, no resources).
// The system layer (devices/qt/DevicePlatformApi: /proc, malloc statistics, signals, restart) and
// the toolkit layer (devices/qt/DevicePlatform: screen, events, shell open) derive from it.
//
// One object is created by static initialisation; DevicePlatform() answers it (a base object
// answering the defaults while there is none). Every method is for the UI thread, except
// HandleCrash, which the system layer calls from its signal handler.
#include <string>
#include <string_view>
#include <vector>

#include "devices/DeviceBase.h"
#include "foundation/CharString.h"

// Memory figures in bytes, as the system layer gathers them for the memory report.
struct sMemoryFigures {
  u64 allocated_small = 0;
  u64 allocated_medium = 0;
  u64 reserved_medium = 0;
  u64 allocated_large = 0;
  u64 reserved_large = 0;
  u64 total_physical = 0;
  u64 available_physical = 0;
  u64 committed_block = 0;
  u64 uncommitted_block = 0;
  u64 heap_total = 0;
  u64 heap_committed = 0;
  u64 heap_uncommitted = 0;
};

// What the crash handler knows of a processor exception: where it happened and its parameters.
struct sExceptionRecord {
  static constexpr u32 kMaxParameters = 4;
  u64 address = 0;
  u32 parameter_count = 0;
  u64 parameters[kMaxParameters] = {};
};

class cDevicePlatformBase : public cDeviceBase {
 public:
  static constexpr u32 kClassId = 0x30a800;
  // The argument a restarted program is given; a run started with it is never restarted again.
  static constexpr const char16_t* kRestartArgument = u"ErrorRestart";
  static constexpr size_t kResourceStringMax = 4099;
  // Exception codes of the processor exceptions the crash handler knows by name.
  static constexpr u32 kAccessViolation = 0xC0000005u;
  static constexpr u32 kInPageError = 0xC0000006u;
  static constexpr u32 kDatatypeMisalignment = 0x80000002u;
  static constexpr u32 kIllegalInstruction = 0xC000001Du;
  static constexpr u32 kPrivilegedInstruction = 0xC0000096u;
  static constexpr u32 kStackOverflow = 0xC00000FDu;
  static constexpr u32 kFatalAppExit = 0x40000015u;
  // The error index HandleCrash reports for a code it does not know.
  static constexpr i32 kUnknownExceptionIndex = 20;

  cDevicePlatformBase();
  ~cDevicePlatformBase() override;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"DevicePlatformBase"; }

  // Splits the command line into program path and argument (see SplitCommandLine). Answers 0.
  i32 Open() override;

  // The command line as one text: pieces separated by spaces, a piece holding a space in double
  // quotes. Setting it splits it at once.
  void SetCommandLine(std::u16string_view text);
  const cCharString& CommandLine() const { return command_line_; }
  // Copies; answer the length.
  i32 ProgramPath(std::u16string& out) const;
  i32 Argument(std::u16string& out) const;
  // The argument when it names something to open at the first activation: empty (answer 0) for a
  // run that was restarted after a crash, whose argument is the restart marker and no file.
  i32 FileArgument(std::u16string& out) const;
  // True when the command line holds "ErrorRestart": this run is the one restart after a crash.
  bool IsRestartRun() const;

  // The primary screen's size in pixels; 0 without a screen.
  virtual i32 ScreenWidth() { return 0; }
  virtual i32 ScreenHeight() { return 0; }
  // Lets the GUI toolkit handle all pending events (every wait loop calls it). Answers 0.
  virtual i32 ProcessEvents() { return 0; }
  // Has the desktop open `file` (a web address, a mail address or a local file or folder). 0 when
  // handed over; 0x900000e3 for an empty or refused target; 0x80000000 when nothing can open it.
  // The base has no shell: 0x80000000.
  virtual i32 ShellOpen(std::u16string_view file, std::u16string_view parameters);
  i32 ShellOpen(std::u16string_view file) { return ShellOpen(file, std::u16string_view()); }
  // String resource `id` (at most 4099 characters): its length, or 0xc00000e1 when there is none.
  // This platform keeps no string resources.
  virtual i32 LoadResourceString(u32 id, std::u16string& out);

  // Fills `out` with the process's and the system's memory figures: 0, or 0x80000000 when the
  // platform cannot tell (the base).
  virtual i32 MemoryFigures(sMemoryFigures& out);
  // Writes the memory report (MemoryReportLines of MemoryFigures) to the debug log: 0, or the
  // failure of MemoryFigures (nothing is written then).
  i32 WriteMemoryReport();
  static std::vector<std::u16string> MemoryReportLines(const sMemoryFigures& figures);

  // The last-chance handler of a processor exception: logs the exception address and parameters,
  // reports the exception's index under "DevicePlatform" (never as a dialog) and restarts the
  // program once with "ErrorRestart" (nothing of that when this run already is the restart).
  // Answers 1 (handled); the caller then lets the process end.
  virtual i32 HandleCrash(u32 exceptionCode, const sExceptionRecord* record);
  // The index of an exception code in the platform's exception list (0..19), 20 when unknown.
  static i32 ExceptionIndex(u32 exceptionCode);
  // "Exception address: 0x<address> Data = 0x<p1>, 0x<p2>..." (upper-case hexadecimal).
  static std::u16string ExceptionLine(const sExceptionRecord& record);
  // Routes the processor exceptions of this process to HandleCrash: 0, or 0x80000000 when the
  // platform cannot (the base). The program's entry point calls it once; test programs do not.
  virtual i32 InstallCrashHandler() { return rc::kFail; }
  virtual void UninstallCrashHandler() {}

  // Split rules: a line beginning with a double quote is cut at double quotes, the pieces trimmed
  // and blank ones dropped; the argument is the last piece when there is more than one. Any other
  // line is cut at the spaces outside double quotes, the quotes dropped; the argument is the
  // second piece. The first piece, when there is one, is the program path.
  static void SplitCommandLine(std::u16string_view line, std::u16string& path, std::u16string& argument);
  // The command line of an argument vector: pieces joined by spaces, a piece that is empty or
  // holds a space put in double quotes (so that SplitCommandLine gives the pieces back).
  static std::u16string JoinCommandLine(const std::vector<std::u16string>& pieces);
  // The program's command line from the system's argument vector: the pieces in the program's own
  // path form (slashes become backslashes), joined as JoinCommandLine does.
  static std::u16string CommandLineOfArguments(const std::vector<std::string>& arguments);

 protected:
  friend cDevicePlatformBase& DevicePlatform();
  struct sFallbackTag {};
  // A base object answering the defaults, not entered in the global slot.
  explicit cDevicePlatformBase(sFallbackTag);

  // Starts the program again at `path` with the one argument `parameter`. The base hands both to
  // ShellOpen; the system layer starts the executable directly, without a shell.
  virtual i32 RestartProgram(std::u16string_view path, std::u16string_view parameter);

 private:
  bool in_slot_;
  bool restarted_ = false;
  cCharString command_line_;
  cCharString program_path_;
  cCharString argument_;
};

// The platform device; never null.
cDevicePlatformBase& DevicePlatform();
