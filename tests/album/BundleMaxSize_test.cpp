// The maximum size the user enters for a bundle's photos: which entries give a limit.
#include "album/BundleMaxSize.h"

#include <gtest/gtest.h>

namespace {

struct sEntry {
  cDialogParamMaxSize::eMode mode;
  const char16_t* text;
  bool valid;
  i64 limit;
};

}  // namespace

TEST(BundleMaxSize, EntriesAndTheirLimits) {
  using P = cDialogParamMaxSize;
  // The table expects a pixel entry below 100 and a byte size below 100000 to be refused, with the
  // limit still read from the text. For example, "99.6" pixels gives limit 100 yet is refused, and
  // "1600.4" gives 1600. Kilobytes multiply by 1000 ("250.5" gives 250500) and megabytes by
  // 1000000 ("0.1" gives 100000). Text that does not parse leaves the limit at 0.
  const sEntry entries[] = {
      {P::kPixels, u"1000", true, 1000},
      {P::kPixels, u"100", true, 100},
      {P::kPixels, u"99", false, 99},
      {P::kPixels, u"99.6", false, 100},
      {P::kPixels, u" 1600 ", true, 1600},
      {P::kPixels, u"1600.4", true, 1600},
      {P::kKilobytes, u"100", true, 100000},
      {P::kKilobytes, u"99.9", false, 99900},
      {P::kKilobytes, u"250.5", true, 250500},
      {P::kMegabytes, u"0.1", true, 100000},
      {P::kMegabytes, u"2", true, 2000000},
      {P::kMegabytes, u"0.0999", false, 99900},
      {P::kPixels, u"", false, 0},
      {P::kPixels, u"abc", false, 0},
      {P::kPixels, u"12abc", false, 0},
      {P::kPixels, u"1e3", false, 0},
      {P::kPixels, u"-500", false, 0},
      {P::kPixels, u"0", false, 0},
      {P::kPixels, u"1.2.3", false, 0},
      {P::kMegabytes, u"99999999999999", false, 0},
  };
  for (const sEntry& entry : entries) {
    // Each char16_t is narrowed one by one into the label, which reads right only for ASCII
    // entries. The mode is added so that a failing row can be told apart from others with the same
    // text.
    SCOPED_TRACE(std::string(entry.text, entry.text + std::char_traits<char16_t>::length(entry.text)) + " mode " +
                 std::to_string(entry.mode));
    P param;
    param.SetMode(entry.mode);
    param.SetText(entry.text);
    // A zero from Read counts as accepted, and any other value as refused.
    EXPECT_EQ(param.Read() == 0, entry.valid);
    EXPECT_EQ(param.Limit(), entry.limit);
  }
}

TEST(BundleMaxSize, ResetRestoresTheDefaults) {
  // A fresh parameter already holds these defaults, before any call: pixels, the text "1000" and a
  // limit of 1000.
  cDialogParamMaxSize param;
  EXPECT_EQ(param.Mode(), cDialogParamMaxSize::kPixels);
  EXPECT_EQ(param.Text(), u"1000");
  EXPECT_EQ(param.Limit(), 1000);
  param.SetMode(cDialogParamMaxSize::kMegabytes);
  param.SetText(u"3");
  ASSERT_EQ(param.Read(), 0);
  EXPECT_EQ(param.Limit(), 3000000);
  // Reset has to bring back the same defaults after another mode and text were read.
  param.Reset();
  EXPECT_EQ(param.Mode(), cDialogParamMaxSize::kPixels);
  EXPECT_EQ(param.Text(), u"1000");
  EXPECT_EQ(param.Limit(), 1000);
}
