#include "devices/ProgramStartUp.h"

#include "devices/DeviceBase.h"
#include "devices/DevicePlatformBase.h"
#include "devices/StorageFileSystem.h"
#include "foundation/Modules.h"
#include "foundation/RetCode.h"

GB_MODULE(ProgramStartUp)

namespace {

// The command-line tool appends to the error report: the window's report of the same folder may
// not yet have been read or sent, and the tool's run must not take its place.
constexpr sProgramIdentity kPrograms[] = {
    {eProgram::kWindow, u"", cDebugLog::eReportRule::kReplaceWithLog},
    {eProgram::kCommandLine, u"glimmerbox-cli", cDebugLog::eReportRule::kAppendRun},
};
static_assert(kPrograms[static_cast<int>(eProgram::kWindow)].program == eProgram::kWindow);
static_assert(kPrograms[static_cast<int>(eProgram::kCommandLine)].program == eProgram::kCommandLine);

}  // namespace

const sProgramIdentity& ProgramIdentity(eProgram program) { return kPrograms[static_cast<int>(program)]; }

namespace {
eProgram gRunning = eProgram::kWindow;
}  // namespace

eProgram RunningProgram() { return gRunning; }

i32 StartUpPasses(eProgram program) {
  gRunning = program;
  // Before anything opens: the log's first act is deleting old logs, which the file storage lists.
  (void)InstallFileSystem(&StorageFileSystem());
  const sProgramIdentity& identity = ProgramIdentity(program);
  DebugLog().SetSessionNote(identity.session_note);
  DebugLog().SetReportRule(identity.report_rule);
  i32 result = OpenAllDevices();
  result = Worst(result, InitAll());
  return Worst(result, SelfTestAll());
}

i32 FinishStartUp(cCodeCheckParam* param) {
  const i32 result = CodeCheckAll(0, param);
  return Worst(result, DevicePlatform().WriteMemoryReport());
}
