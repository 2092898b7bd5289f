#pragma once
// Test helper: what the debug log received since the watch was made (error reports end up there).
#include <string>

#include "foundation/DebugLog.h"
#include "support/TestSupport.h"

class cLogWatch {
 public:
  cLogWatch() : start_(testsupport::ReadFile(DebugLog().FilePathNative()).size()) {}
  std::string Since() const {
    const std::string all = testsupport::ReadFile(DebugLog().FilePathNative());
    return all.size() > start_ ? all.substr(start_) : std::string();
  }
  bool Saw(const std::string& text) const { return Since().find(text) != std::string::npos; }
  int Count(const std::string& text) const {
    const std::string s = Since();
    int n = 0;
    for (size_t at = s.find(text); at != std::string::npos; at = s.find(text, at + 1)) ++n;
    return n;
  }

 private:
  size_t start_;
};
