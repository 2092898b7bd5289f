#pragma once
// The reader's per-run state, kept by the tag that runs the reader (the document or the tag on
// which ParseString was called): the budget of "File syntax" reports, the stop flag of the nesting
// bound, and the look-ahead caches that keep malformed input from making the reader quadratic.
#include <cstddef>

#include "foundation/BaseDefs.h"

struct sMarkupReaderState {
  static constexpr int kReportBudget = 20;
  static constexpr size_t kNone = static_cast<size_t>(-1);

  int syntax_errors = 0;
  bool stopped = false;
  // Text that is markup only by a file's convention (HTML kept in a description): its faults are
  // counted but not reported.
  bool quiet = false;
  // The text the caches below refer to.
  const char16_t* text = nullptr;
  size_t length = 0;
  // Smallest position from which a search for a closing double (0) or single (1) quote failed:
  // every later search from there on fails too.
  size_t no_quote_from[2] = {kNone, kNone};

  void Attach(const char16_t* t, size_t n) {
    if (t == text && n == length) return;
    text = t;
    length = n;
    no_quote_from[0] = no_quote_from[1] = kNone;
  }
};
