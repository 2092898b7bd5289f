#pragma once
// A popup target for core tests: records every message instead of showing it.
#include <string>
#include <utility>
#include <vector>

#include "foundation/MessageTarget.h"

class cRecordingTarget : public cMessageTarget {
 public:
  i32 ShowMessage(const std::u16string& title, const std::u16string& text) override {
    shown.emplace_back(title, text);
    return answer;
  }
  std::vector<std::pair<std::u16string, std::u16string>> shown;
  i32 answer = 7;
};
