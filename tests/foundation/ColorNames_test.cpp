#include "foundation/ColorNames.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorNames, ParseColor) {
  struct Case {
    const char16_t* text;
    i32 rc;
    u32 value;
  };
  const Case cases[] = {
      {u"#00ff00", 0, 0xFF00FF00u},  {u"aliceblue", 0, 0xFFF0F8FFu},   {u"YELLOWGREEN", 0, 0xFF9ACD32u},
      {u"#1234567", 0, 0xFF234567u}, {u"", rc::kInvalid, 0},           {u"#12x4", rc::kInvalid, 0},
      {u"#", rc::kInvalid, 0},       {u"notacolour", rc::kInvalid, 0}, {u"grey", 0, 0xFF808080u},
  };
  for (const Case& c : cases) {
    u32 out = 0;
    EXPECT_EQ(ParseColor(c.text, out), c.rc);
    if (c.rc == 0) {
      EXPECT_EQ(out, c.value);
    }
  }
}

TEST(ColorNames, ColorNameGivesTheFirstKeywordOrHex) {
  struct Case {
    u32 value;
    const char16_t* name;
  };
  const Case cases[] = {{0xFFF0F8FFu, u"AliceBlue"},
                        {0xFF123456u, u"#123456"},
                        {0xFF00FFFFu, u"Aqua"},
                        {0xFF808080u, u"Gray"},
                        {0x00F0F8FFu, u"#F0F8FF"}};
  for (const Case& c : cases) {
    std::u16string name;
    EXPECT_EQ(ColorName(c.value, name), 0);
    EXPECT_EQ(name, c.name);
  }
  EXPECT_EQ(ColorCount(), 147);
}

}  // namespace
