#pragma once
// cDebugLog: the program's daily diagnostic log in the data folder. Each write opens the file,
// appends and closes it, so a crash never loses what was logged before it. UI thread only.
#include <string>

#include "foundation/ClassRoot.h"

class cDebugLog : public cClassRoot {
 public:
  cDebugLog() { UpdateDebugName(); }
  const char16_t* ClassName() const override { return u"DebugLog"; }

  // Appends the text as UTF-8; answers 0, or 0x80000000 when the log cannot be opened.
  virtual i32 Write(const std::u16string& text);
  // The same followed by one line end.
  virtual i32 WriteLine(const std::u16string& text);
  virtual i32 StartSession(const std::u16string& note);
  virtual i32 EndSession();
  // Copies the log file to `path` (internal form), replacing an older file.
  virtual i32 CopyTo(const std::u16string& path);
  // The folder of the log file in the internal form, with a trailing separator.
  virtual std::u16string FolderPath() const;
  // The log file's path in the system's form.
  virtual std::string FilePathNative() const;
};

cDebugLog& DebugLog();
