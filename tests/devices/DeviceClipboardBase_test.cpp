/*
 * Tests the clipboard base's pending buffer. Append collects pieces from strings, counted arrays
 * or streams. Flush hands the whole buffer to PutText in one call and empties it. SetText puts
 * text at once. Clipboard() answers a live cRecordingClipboard instead of the base. The base has
 * no clipboard, so it refuses every transfer. The keyboard base's answers for on-screen keyboard
 * and shift state are checked as well.
 */
#include "devices/DeviceClipboardBase.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "devices/DeviceKeyboardBase.h"

namespace {

// A clipboard that records what it is given.
class cRecordingClipboard : public cDeviceClipboardBase {
 public:
  std::vector<std::u16string> put;

 protected:
  bool HasClipboard() const override { return true; }
  i32 PutText(const std::u16string& text) override {
    put.push_back(text);
    return 0;
  }
};

TEST(DeviceClipboardBase, WithoutClipboardKeepsNothingAndAnswersFailure) {
  cDeviceClipboardBase& clipboard = Clipboard();
  EXPECT_EQ(std::u16string(clipboard.ClassName()), u"ClipboardBase");
  // Without a clipboard, Append answers kFail yet still keeps the text pending. Flush then throws
  // it away and answers 0.
  EXPECT_EQ(clipboard.Append(u"abc"), rc::kFail);
  EXPECT_EQ(clipboard.Pending(), u"abc");
  EXPECT_EQ(clipboard.Flush(), 0);
  EXPECT_TRUE(clipboard.Pending().empty());
  // SetText fails on the base but still leaves nothing pending, so no text lingers for a later
  // flush.
  EXPECT_EQ(clipboard.SetText(u"x"), rc::kFail);
  EXPECT_TRUE(clipboard.Pending().empty());
  std::u16string out = u"stale";
  // GetText empties the out string even when it fails, so "stale" never survives.
  EXPECT_EQ(clipboard.GetText(out), rc::kFail);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(clipboard.HasText(), rc::kFail);
}

TEST(DeviceClipboardBase, AppendedPiecesReachTheClipboardInOneFlush) {
  cRecordingClipboard clipboard;
  EXPECT_EQ(&Clipboard(), &clipboard);
  const char16_t chars[] = u"defXYZ";
  std::basic_ostringstream<char16_t> stream;
  stream << u"ghi";
  EXPECT_EQ(clipboard.Append(u"abc"), 0);
  EXPECT_EQ(clipboard.Append(chars, 3), 0);
  EXPECT_EQ(clipboard.Append(stream), 0);
  // A null pointer with a length adds nothing and still answers 0.
  EXPECT_EQ(clipboard.Append(nullptr, 4), 0);
  EXPECT_TRUE(clipboard.put.empty()) << "nothing before Flush";
  EXPECT_EQ(clipboard.Flush(), 0);
  ASSERT_EQ(clipboard.put.size(), 1u);
  // The three pieces in order: "abc", the first 3 characters of "defXYZ", and the stream's "ghi".
  EXPECT_EQ(clipboard.put[0], u"abcdefghi");
  EXPECT_EQ(clipboard.SetText(u"next"), 0);
  ASSERT_EQ(clipboard.put.size(), 2u);
  EXPECT_EQ(clipboard.put[1], u"next") << "the buffer was emptied by the first flush";
}

TEST(DeviceKeyboardBase, HasNoOnScreenKeyboard) {
  cDeviceKeyboardBase& keyboard = Keyboard();
  EXPECT_EQ(keyboard.ShowVirtualKeyboard(), rc::kFail);
  // Hiding a keyboard that was never shown succeeds, while showing it fails.
  EXPECT_EQ(keyboard.HideVirtualKeyboard(), 0);
  EXPECT_EQ(keyboard.ShiftState(), 0u);
}

}  // namespace
