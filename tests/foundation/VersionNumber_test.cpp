#include "foundation/VersionNumber.h"

#include <gtest/gtest.h>

#include "foundation/RetCode.h"

namespace {

struct ParseCase {
  const char16_t* text;
  i32 result;
  u32 value;
};

constexpr ParseCase kParseCases[] = {
    {u"0.1.0.000", 0, 0x00010000},
    {u"1.2.3.017", 0, 0x0102030f},
    {u"255.255.255.377", 0, 0xffffffff},
    {u" 2.0.14.001\r\n", 0, 0x02000e01},
    {u"256.0.0.000", rc::kInvalid, 0},  // a part past one byte
    {u"1.2.3.400", rc::kInvalid, 0},    // octal 400 is 256
    {u"1.2.3.008", rc::kInvalid, 0},    // 8 is no octal digit
    {u"1.2.3.17", rc::kInvalid, 0},     // the flags have three digits
    {u"1.2.3", rc::kInvalid, 0},        // a part missing
    {u"1.2.3.000.1", rc::kInvalid, 0},  // one too many
    {u"1..3.000", rc::kInvalid, 0},     // an empty part
    {u"1.-2.3.000", rc::kInvalid, 0},
    {u"v1.2.3.000", rc::kInvalid, 0},
    {u"0001.2.3.000", rc::kInvalid, 0},  // no byte needs four digits
    {u"", rc::kInvalid, 0},
    {u"<html>", rc::kInvalid, 0},
};

TEST(VersionNumber, ParsesTheFourBytesAndRefusesOtherForms) {
  for (const ParseCase& c : kParseCases) {
    // The non-zero start value shows that a refused parse writes 0 rather than leaving the
    // argument untouched.
    u32 value = 0xdeadbeef;
    EXPECT_EQ(ParseVersionNumber(c.text, value), c.result)
        << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    EXPECT_EQ(value, c.value);
  }
}

struct NewerCase {
  const char16_t* candidate;
  const char16_t* running;
  bool newer;
};

// Only the first three bytes decide, from the most significant down. Equal versions, and versions
// that differ only in the octal flags, are not newer.
constexpr NewerCase kNewerCases[] = {
    {u"0.1.1.000", u"0.1.0.000", true},                                           // build
    {u"0.2.0.000", u"0.1.9.000", true},                                           // minor outranks build
    {u"1.0.0.000", u"0.255.255.377", true}, {u"0.1.0.000", u"0.1.0.000", false},  // equal
    {u"0.1.0.000", u"0.1.1.000", false},                                          // older
    {u"0.9.9.000", u"1.0.0.000", false},    {u"0.1.0.377", u"0.1.0.000", false},  // only the flags differ
    {u"0.1.0.000", u"0.1.0.377", false},
};

TEST(VersionNumber, NewerComparesReleasesAndIgnoresTheFlags) {
  for (const NewerCase& c : kNewerCases) {
    u32 candidate = 0;
    u32 running = 0;
    ASSERT_EQ(ParseVersionNumber(c.candidate, candidate), 0);
    ASSERT_EQ(ParseVersionNumber(c.running, running), 0);
    // std::hex prints both packed values in hex when a case fails.
    EXPECT_EQ(IsNewerVersion(candidate, running), c.newer) << std::hex << candidate << " against " << running;
  }
}

}  // namespace
