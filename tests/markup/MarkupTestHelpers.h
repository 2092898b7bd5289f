#pragma once
// Helpers shared by the markup tests: UTF-8 literals to UTF-16, tree comparison with a readable
// difference, and the count of "File syntax" reports made during a call.
#include <gtest/gtest.h>

#include <string>

#include "foundation/ErrorMsg.h"
#include "foundation/TextConvert.h"
#include "markup/MarkupTag.h"

namespace markuptest {

inline std::u16string U(const std::string& utf8) {
  std::u16string out;
  Utf8ToUtf16(utf8, out);
  return out;
}

inline std::string N(const std::u16string& text) { return Utf16ToUtf8(text); }

// Empty when equal, else the path to the first difference.
inline std::string TreeDifference(const cMarkupTag& a, const cMarkupTag& b, const std::string& at = "") {
  const std::string here = at + "/" + N(a.Name());
  if (a.Name() != b.Name()) return here + ": name " + N(a.Name()) + " vs " + N(b.Name());
  if (a.Text() != b.Text()) return here + ": text [" + N(a.Text()) + "] vs [" + N(b.Text()) + "]";
  if (a.TextKind() != b.TextKind()) return here + ": text kind";
  if (a.Attributes().size() != b.Attributes().size()) return here + ": attribute count";
  for (size_t i = 0; i < a.Attributes().size(); ++i) {
    if (a.Attributes()[i].key != b.Attributes()[i].key || a.Attributes()[i].value != b.Attributes()[i].value)
      return here + ": attribute " + N(a.Attributes()[i].key);
  }
  if (a.ChildCount() != b.ChildCount()) return here + ": child count";
  for (int i = 0; i < a.ChildCount(); ++i) {
    const std::string d =
        TreeDifference(*a.Children().At(i), *b.Children().At(i), here + "[" + std::to_string(i) + "]");
    if (!d.empty()) return d;
  }
  return "";
}

// Counts the error reports made while it lives.
class ReportCounter {
 public:
  ReportCounter() : start_(ErrorReporter().ReportedCount()) {}
  u32 Count() const { return ErrorReporter().ReportedCount() - start_; }

 private:
  u32 start_;
};

}  // namespace markuptest
