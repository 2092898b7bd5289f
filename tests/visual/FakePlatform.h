#pragma once
// A platform object for toolkit-neutral tests: it records the dialogs it is asked to show and
// answers from a list, and keeps geometry in memory.
#include <functional>
#include <string>
#include <vector>

#include "visual/PlatformObject.h"

class cFakePlatform : public cPlatformObject {
 public:
  struct sShown {
    eDialogKind kind;
    std::u16string title;
    std::u16string text;
  };

  std::u16string Name() const override { return u"FakeForm"; }
  void* Native() const override { return nullptr; }
  bool IsVisible() const override { return visible; }
  void SetVisible(bool v) override { visible = v; }
  bool IsEnabled() const override { return true; }
  void SetEnabled(bool) override {}
  sRect Bounds() const override { return bounds; }
  void SetBounds(const sRect& b) override { bounds = b; }
  sPoint LocalToAbsolute(sPoint p) const override { return {p.x + bounds.x, p.y + bounds.y}; }
  sPoint AbsoluteToLocal(sPoint p) const override { return {p.x - bounds.x, p.y - bounds.y}; }
  sPoint ClientToScreen(sPoint p) const override { return p; }
  sPoint ScreenToClient(sPoint p) const override { return p; }
  sPoint MousePosition() const override { return {}; }
  bool HitTest(sPoint) const override { return false; }
  void Invalidate() override {}
  void SetHint(const std::u16string&) override {}
  void SetFocus() override {}
  // A fixed-pitch "font": 7 pixels per character at size 14, scaled with the size.
  i32 TextWidth(std::u16string_view text, const sFont& font) const override {
    return static_cast<i32>(text.size()) * font.size / 2;
  }
  i32 TextHeight(std::u16string_view, const sFont& font) const override { return font.size + 2; }
  i32 DrawText(sPoint, std::u16string_view, const sAttributes&, u32) override { return 0; }
  i32 ShowDialog(eDialogKind kind, const std::u16string& title, const std::u16string& text) override {
    shown.push_back({kind, title, text});
    if (during) during();
    if (answers.empty()) return 2;
    const i32 a = answers.front();
    answers.erase(answers.begin());
    return a;
  }

  std::vector<sShown> shown;
  std::vector<i32> answers;
  std::function<void()> during;
  bool visible = true;
  sRect bounds{0, 0, 100, 50};
};
