#pragma once
// The start-up every Glimmerbox program runs, the window and the command-line tool alike, so that
// both keep one daily log in the data folder by the same rules (dated name, the newest three kept)
// and load the same configuration. The program says who it is; the log records that on every
// session start and the error report follows that program's rule (cDebugLog::eReportRule).
// Shutdown is DoneAll (Modules.h): it saves the configuration and closes the log last.
// UI thread (the command-line tool's only thread), once per run.
#include "foundation/BaseDefs.h"
#include "foundation/DebugLog.h"

class cCodeCheckParam;

enum class eProgram : int { kWindow = 0, kCommandLine = 1 };

// What the log knows of a program.
struct sProgramIdentity {
  eProgram program;
  // On every session start record; empty for the window, whose log came first.
  const char16_t* session_note;
  cDebugLog::eReportRule report_rule;
};

const sProgramIdentity& ProgramIdentity(eProgram program);
// The program StartUpPasses was run for (the window until then).
eProgram RunningProgram();

// Before the program builds its objects: installs the devices' file system for the layers below
// (StorageFileSystem.h), gives the log the program's identity, then opens every device and runs
// InitAll (the log opens the day's file first) and SelfTestAll. A pass's result
// never stops start-up; answers the worst of them.
i32 StartUpPasses(eProgram program);
// Once the program's objects exist: CodeCheckAll (mode 0) with `param` (none for a program without
// a window), then the memory report. Answers the worse of the two.
i32 FinishStartUp(cCodeCheckParam* param);
