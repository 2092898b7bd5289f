#pragma once
// Reads what the debug log gained since a mark, so tests can check the lines an event wrote.
#include <string>

#include "foundation/DebugLog.h"
#include "support/TestSupport.h"

class cLogTail {
 public:
  cLogTail() : start_(Read().size()) {}
  // Everything written since construction (UTF-8).
  std::string Since() const {
    const std::string all = Read();
    return all.size() >= start_ ? all.substr(start_) : all;
  }

 private:
  static std::string Read() {
    const std::string path = DebugLog().FilePathNative();
    return testsupport::FileExists(path) ? testsupport::ReadFile(path) : std::string();
  }
  size_t start_;
};
