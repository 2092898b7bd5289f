#include "devices/DevicePlatformBase.h"

#include <algorithm>

#include "devices/DeviceSlot.h"
#include "foundation/DebugLog.h"
#include "foundation/ErrorMsg.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "foundation/NumberText.h"

namespace {

constinit cDeviceSlot<cDevicePlatformBase> gPlatformSlot;

constexpr const char16_t* kMessages[] = {u"Unknown exception", u"Disk volume", u"Platform name"};
constexpr sErrorTable kErrors = MakeErrorTable(u"DevicePlatform", kMessages);

// The platform base's module runs before file storage and the other devices: the command line is
// the first thing every log session records after the configuration.
class cDevicePlatformBaseModule : public cModules {
 public:
  cDevicePlatformBaseModule() : cModules(u"DevicePlatformBase") { Register(); }
  u32 Priority() const override { return 10; }
  i32 Init() override { return DebugLog().WriteLine(u"System command line: " + DevicePlatform().CommandLine()); }
};
cDevicePlatformBaseModule gDevicePlatformBaseModule;

struct sExceptionIndex {
  u32 code;
  i32 index;
};
// The named exceptions in the order of the platform's exception list; the range of floating-point
// and integer arithmetic exceptions is handled apart.
constexpr sExceptionIndex kExceptionIndices[] = {
    {cDevicePlatformBase::kAccessViolation, 0},
    {0x80000003u, 1},  // breakpoint
    {cDevicePlatformBase::kDatatypeMisalignment, 2},
    {0x80000004u, 3},   // single step
    {0xC0000025u, 15},  // non-continuable exception
    {cDevicePlatformBase::kIllegalInstruction, 16},
    {cDevicePlatformBase::kInPageError, 17},
    {0xC0000026u, 18},  // invalid disposition
    {cDevicePlatformBase::kStackOverflow, 19},
};
constexpr u32 kArithmeticFirst = 0xC000008Cu;  // array bounds exceeded
constexpr u32 kArithmeticLast = 0xC0000096u;   // privileged instruction
constexpr i32 kArithmeticFirstIndex = 4;

constexpr double kBytesPerMegabyte = 1024.0 * 1024.0;

std::u16string Megabytes(u64 bytes) {
  cCharString text;
  text.AppendFormatted("%.3f", static_cast<double>(bytes) / kBytesPerMegabyte);
  return text + u"MB";
}

bool IsBlank(std::u16string_view text) {
  for (char16_t c : text)
    if (!cCharString::IsTrimWhite(c)) return false;
  return true;
}

cCharString Trimmed(std::u16string_view text) {
  cCharString piece(text);
  piece.Trim();
  return piece;
}

}  // namespace

cDevicePlatformBase& DevicePlatform() {
  if (cDevicePlatformBase* device = gPlatformSlot.Current()) return *device;
  static cDevicePlatformBase fallback{cDevicePlatformBase::sFallbackTag{}};
  return fallback;
}

cDevicePlatformBase::cDevicePlatformBase() : in_slot_(true) {
  gPlatformSlot.Enter(this);
  UpdateDebugName();
}

cDevicePlatformBase::cDevicePlatformBase(sFallbackTag) : in_slot_(false) { UpdateDebugName(); }

cDevicePlatformBase::~cDevicePlatformBase() {
  if (in_slot_) gPlatformSlot.Leave(this);
}

i32 cDevicePlatformBase::Open() {
  SplitCommandLine(command_line_, program_path_, argument_);
  return 0;
}

void cDevicePlatformBase::SetCommandLine(std::u16string_view text) {
  command_line_.assign(text);
  SplitCommandLine(command_line_, program_path_, argument_);
}

i32 cDevicePlatformBase::ProgramPath(std::u16string& out) const {
  out = program_path_;
  return static_cast<i32>(out.size());
}

i32 cDevicePlatformBase::Argument(std::u16string& out) const {
  out = argument_;
  return static_cast<i32>(out.size());
}

i32 cDevicePlatformBase::FileArgument(std::u16string& out) const {
  // An option (a test runner's, say) is not a file to open; a file whose name starts with "--"
  // can still be given as "./--name".
  if (argument_ == kRestartArgument || argument_.starts_with(u"--")) {
    out.clear();
    return 0;
  }
  return Argument(out);
}

bool cDevicePlatformBase::IsRestartRun() const { return command_line_.find(kRestartArgument) != std::u16string::npos; }

i32 cDevicePlatformBase::ShellOpen(std::u16string_view, std::u16string_view) { return rc::kFail; }

i32 cDevicePlatformBase::LoadResourceString(u32, std::u16string& out) {
  out.clear();
  return rc::kNotFound;
}

i32 cDevicePlatformBase::MemoryFigures(sMemoryFigures& out) {
  out = sMemoryFigures{};
  return rc::kFail;
}

std::vector<std::u16string> cDevicePlatformBase::MemoryReportLines(const sMemoryFigures& f) {
  const u64 used = f.allocated_small + f.allocated_medium + f.allocated_large;
  return {
      u"AllocatedSmall=" + Megabytes(f.allocated_small) + u", AllocatedMedium=" + Megabytes(f.allocated_medium) +
          u", ReservedMedium=" + Megabytes(f.reserved_medium) + u", AllocatedLarge=" + Megabytes(f.allocated_large) +
          u", ReservedLarge=" + Megabytes(f.reserved_large) + u", Total Memory Used = " + Megabytes(used),
      u"GlobalTotalPhys=" + Megabytes(f.total_physical) + u", GlobalAvailPhys=" + Megabytes(f.available_physical),
      u"Committed Block Size=" + Megabytes(f.committed_block) + u", UnCommitted Block Size=" +
          Megabytes(f.uncommitted_block),
      u"Total Bytes in Heap=" + Megabytes(f.heap_total) + u", Total Committed Bytes in Heap=" +
          Megabytes(f.heap_committed) + u", Total UnCommitted Bytes in Heap=" + Megabytes(f.heap_uncommitted),
  };
}

i32 cDevicePlatformBase::WriteMemoryReport() {
  sMemoryFigures figures;
  GB_RETURN_IF_FAILED(MemoryFigures(figures));
  i32 result = 0;
  for (const std::u16string& line : MemoryReportLines(figures)) result = Worst(result, DebugLog().WriteLine(line));
  return result;
}

i32 cDevicePlatformBase::ExceptionIndex(u32 exceptionCode) {
  if (exceptionCode >= kArithmeticFirst && exceptionCode <= kArithmeticLast)
    return kArithmeticFirstIndex + static_cast<i32>(exceptionCode - kArithmeticFirst);
  for (const sExceptionIndex& e : kExceptionIndices)
    if (e.code == exceptionCode) return e.index;
  return kUnknownExceptionIndex;
}

std::u16string cDevicePlatformBase::ExceptionLine(const sExceptionRecord& record) {
  std::u16string line = u"Exception address: 0x" + HexText(record.address) + u" Data = 0x";
  const u32 count = std::min(record.parameter_count, sExceptionRecord::kMaxParameters);
  for (u32 i = 0; i < count; ++i) {
    if (i > 0) line += u", 0x";
    line += HexText(record.parameters[i]);
  }
  return line;
}

i32 cDevicePlatformBase::HandleCrash(u32 exceptionCode, const sExceptionRecord* record) {
  const i32 index = ExceptionIndex(exceptionCode);
  if (IsRestartRun()) return 1;
  if (record != nullptr && record->parameter_count > 0) DebugLog().WriteLine(ExceptionLine(*record));
  // A crashed program must not wait for anybody to click a dialog away.
  cErrorMsg& reporter = ErrorReporter();
  const bool popups = reporter.PopupEnabled();
  reporter.SetPopupEnabled(false);
  (void)ReportError(kErrors, static_cast<u32>(index));
  reporter.SetPopupEnabled(popups);
  // Once per process: a fault inside the handler itself must not start a second copy.
  if (!restarted_) {
    restarted_ = true;
    (void)RestartProgram(program_path_, kRestartArgument);
  }
  return 1;
}

i32 cDevicePlatformBase::RestartProgram(std::u16string_view path, std::u16string_view parameter) {
  return ShellOpen(path, parameter);
}

void cDevicePlatformBase::SplitCommandLine(std::u16string_view line, std::u16string& path, std::u16string& argument) {
  std::vector<cCharString> pieces;
  if (!line.empty() && line.front() == u'"') {
    size_t start = 0;
    while (start <= line.size()) {
      size_t end = line.find(u'"', start);
      if (end == std::u16string_view::npos) end = line.size();
      const std::u16string_view piece = line.substr(start, end - start);
      if (!IsBlank(piece)) pieces.push_back(Trimmed(piece));
      start = end + 1;
    }
    path = pieces.empty() ? std::u16string() : pieces.front();
    argument = pieces.size() > 1 ? pieces.back() : std::u16string();
    return;
  }
  // Spaces inside double quotes belong to the piece: a program path without spaces followed by a
  // quoted file name with spaces still yields the whole file name.
  cCharString piece;
  bool quoted = false;
  bool started = false;
  for (char16_t c : line) {
    if (c == u'"') {
      quoted = !quoted;
      started = true;
    } else if (c == u' ' && !quoted) {
      if (started) pieces.push_back(piece);
      piece.clear();
      started = false;
    } else {
      piece += c;
      started = true;
    }
  }
  if (started) pieces.push_back(piece);
  path = pieces.empty() ? std::u16string() : pieces[0];
  argument = pieces.size() > 1 ? pieces[1] : std::u16string();
}

std::u16string cDevicePlatformBase::JoinCommandLine(const std::vector<std::u16string>& pieces) {
  std::u16string line;
  for (const std::u16string& piece : pieces) {
    if (!line.empty()) line += u' ';
    if (piece.empty() || piece.find(u' ') != std::u16string::npos)
      line += u'"' + piece + u'"';
    else
      line += piece;
  }
  return line;
}

std::u16string cDevicePlatformBase::CommandLineOfArguments(const std::vector<std::string>& arguments) {
  std::vector<std::u16string> pieces;
  pieces.reserve(arguments.size());
  for (const std::string& argument : arguments) {
    std::u16string piece;
    // A name holding a backslash has no form of the program's own; it is kept as it is.
    if (!FromNativePath(argument, piece)) piece = cCharString::FromUtf8(argument);
    pieces.push_back(std::move(piece));
  }
  return JoinCommandLine(pieces);
}
