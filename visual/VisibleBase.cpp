#include "visual/VisibleBase.h"

#include <cmath>

#include "foundation/DebugLog.h"
#include "foundation/Modules.h"
#include "foundation/NumberText.h"

namespace {

class cVisibleBaseModule : public cModules {
 public:
  cVisibleBaseModule() : cModules(u"VisibleBase") { Register(); }
  i32 SelfTest(i32, i32) override {
    // The pinch limits are exclusive: doubling from 2.0 would reach 4.0 and must not apply.
    sGestureState g{100.0, 2.0f, 400};
    f32 scale = 0;
    i32 extent = 0;
    const bool refused = !cVisibleBase::PinchStep(g, 200.0, scale, extent);
    const bool applied = cVisibleBase::PinchStep(g, 150.0, scale, extent) && extent == 267;
    return Ok(refused && applied);
  }
};
cVisibleBaseModule gVisibleBaseModule;

}  // namespace

cVisibleBase::cVisibleBase(cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform)
    : parent_(parent ? parent : this), platform_(std::move(platform)) {
  change_ = {&OwnChangeHandler, this};
  dialog_ = {&OwnDialogHandler, this};
  UpdateDebugName();
}

cVisibleBase::~cVisibleBase() = default;

i32 cVisibleBase::Describe(std::u16string& out) const {
  out = ClassName();
  out += u"::";
  out += platform_ ? platform_->Name() : std::u16string(u"NULL");
  return static_cast<i32>(out.size());
}

cVisibleBase* cVisibleBase::Root() const {
  const cVisibleBase* v = this;
  // A chain that never closes would be a construction fault; the bound keeps a bad tree from hanging.
  for (int guard = 0; v->parent_ != v && guard < 10000; ++guard) v = v->parent_;
  return const_cast<cVisibleBase*>(v);
}

void cVisibleBase::SetPlatform(std::unique_ptr<cPlatformObject> platform) {
  platform_ = std::move(platform);
  UpdateDebugName();
}

bool cVisibleBase::IsVisible() const { return platform_ ? platform_->IsVisible() : visible_; }

i32 cVisibleBase::SetVisible(bool visible) {
  visible_ = visible;
  if (platform_) platform_->SetVisible(visible);
  return 0;
}

bool cVisibleBase::IsEnabled() const { return platform_ ? platform_->IsEnabled() : enabled_; }

i32 cVisibleBase::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (platform_) platform_->SetEnabled(enabled);
  return 0;
}

sRect cVisibleBase::Bounds() const { return platform_ ? platform_->Bounds() : bounds_; }

i32 cVisibleBase::SetBounds(const sRect& bounds) {
  bounds_ = bounds;
  if (platform_) platform_->SetBounds(bounds);
  return 0;
}

i32 cVisibleBase::SetPosition(sPoint p) {
  sRect b = Bounds();
  b.x = p.x;
  b.y = p.y;
  return SetBounds(b);
}

i32 cVisibleBase::SetSize(i32 width, i32 height) {
  sRect b = Bounds();
  b.width = width;
  b.height = height;
  return SetBounds(b);
}

sPoint cVisibleBase::LocalToAbsolute(sPoint p) const { return platform_ ? platform_->LocalToAbsolute(p) : p; }
sPoint cVisibleBase::AbsoluteToLocal(sPoint p) const { return platform_ ? platform_->AbsoluteToLocal(p) : p; }
sPoint cVisibleBase::ClientToScreen(sPoint p) const { return platform_ ? platform_->ClientToScreen(p) : p; }
sPoint cVisibleBase::ScreenToClient(sPoint p) const { return platform_ ? platform_->ScreenToClient(p) : p; }
sPoint cVisibleBase::MousePosition() const {
  return platform_ ? platform_->MousePosition() : sPoint{input_.x, input_.y};
}
bool cVisibleBase::HitTest(sPoint local) const {
  return platform_ ? platform_->HitTest(local) : sRect{0, 0, bounds_.width, bounds_.height}.Contains(local);
}

i32 cVisibleBase::Invalidate() {
  if (platform_) platform_->Invalidate();
  return 0;
}

i32 cVisibleBase::SetHint(const std::u16string& hint) {
  if (!platform_) return rc::kFail;
  platform_->SetHint(hint);
  return 0;
}

i32 cVisibleBase::SetFocus() {
  if (!platform_) return rc::kFail;
  platform_->SetFocus();
  return 0;
}

i32 cVisibleBase::TextWidth(std::u16string_view text, const sFont& font) const {
  return platform_ ? platform_->TextWidth(text, font) : 0;
}

i32 cVisibleBase::TextHeight(std::u16string_view text, const sFont& font) const {
  return platform_ ? platform_->TextHeight(text, font) : 0;
}

i32 cVisibleBase::DrawText(sPoint at, std::u16string_view text, const sAttributes& attributes, u32 background) {
  return platform_ ? platform_->DrawText(at, text, attributes, background) : rc::kFail;
}

i32 cVisibleBase::SetAttributes(const sAttributes& attributes) {
  attributes_ = attributes;
  return 0;
}

void cVisibleBase::LogEvent(const std::u16string& text) const {
  std::u16string line = DebugName();
  line += text;
  DebugLog().WriteLine(line);
}

i32 cVisibleBase::MouseRecordKind(bool down, i32 button, u32 held) {
  constexpr u32 kBoth = mouse::kPrimary | mouse::kSecondary;
  if (down && (held & kBoth) == kBoth) return cDebugLog::kBothButtons;
  if (button == mouse::kPrimary) return down ? cDebugLog::kLeftDown : cDebugLog::kLeftUp;
  if (button == mouse::kSecondary) return down ? cDebugLog::kRightDown : cDebugLog::kRightUp;
  return -1;
}

void cVisibleBase::WriteMouseRecord(bool down, i32 button) const {
  const i32 kind = MouseRecordKind(down, button, input_.buttons);
  if (kind < 0) return;
  DebugLog().MouseRecord(static_cast<cDebugLog::eMouseRecord>(kind), DebugName());
}

i32 cVisibleBase::MouseDown(i32 button, u32 shiftState, i32 x, i32 y) {
  input_.buttons |= static_cast<u32>(button);
  input_.shift = shiftState;
  input_.dx = 0;
  input_.dy = 0;
  input_.x = x;
  input_.y = y;
  WriteMouseRecord(true, button);
  return mouse_.IsSet() ? mouse_.function(mouse_.context, this, button, shiftState, x, y, true) : 0;
}

i32 cVisibleBase::MouseUp(i32 button, u32 shiftState, i32 x, i32 y) {
  input_.buttons &= ~static_cast<u32>(button);
  input_.shift = shiftState;
  input_.x = x;
  input_.y = y;
  WriteMouseRecord(false, button);
  return mouse_.IsSet() ? mouse_.function(mouse_.context, this, button, shiftState, x, y, false) : 0;
}

i32 cVisibleBase::MouseMove(u32 shiftState, i32 x, i32 y) {
  input_.dx = x - input_.x;
  input_.dy = y - input_.y;
  input_.x = x;
  input_.y = y;
  input_.shift = shiftState;
  return 0;
}

i32 cVisibleBase::MouseWheel(i32 delta, u32 shiftState) {
  input_.shift = shiftState;
  return scroll_.IsSet() ? scroll_.function(scroll_.context, this, delta, shiftState) : 0;
}

namespace {

// Key codes that type a character (space, digits, letters, number pad, punctuation) when no
// Ctrl or Alt is held.
constexpr struct {
  i32 first, last;
} kTypingKeys[] = {{32, 32}, {48, 57}, {65, 90}, {96, 111}, {186, 192}, {219, 223}, {226, 226}};

// Shift, Ctrl, Alt, Caps Lock and the Windows keys on their own: they only shape what is typed
// (a Shift between letters tells where capitals were).
constexpr i32 kModifierKeys[] = {16, 17, 18, 20, 91, 92};

bool IsModifierKey(i32 key) {
  for (i32 modifier : kModifierKeys)
    if (key == modifier) return true;
  return false;
}

bool TypesText(i32 key, char16_t character) {
  if (character >= 32 && character != 127 && !(character >= 0x80 && character < 0xA0)) return true;
  if (character != 0) return false;  // a control character: Enter, Tab, Backspace, Escape
  for (const auto& range : kTypingKeys)
    if (key >= range.first && key <= range.last) return true;
  return false;
}

}  // namespace

std::u16string cVisibleBase::KeyLogText(i32 key, char16_t character, u32 shiftState) {
  // What the user types is theirs (tags, names, a password in a field we do not know is one), and
  // the log goes out with help e-mails: only commands and shortcuts are recorded.
  const bool shortcut = (shiftState & (shift::kCtrl | shift::kAlt)) != 0;
  if (IsModifierKey(key) || (!shortcut && TypesText(key, character))) return {};
  std::u16string text = u"code " + DecimalText(key);
  if (shiftState & shift::kCtrl) text += u" Ctrl";
  if (shiftState & shift::kAlt) text += u" Alt";
  if (shortcut && (shiftState & shift::kShift)) text += u" Shift";
  return text;
}

i32 cVisibleBase::Key(i32 key, char16_t character, u32 shiftState, bool secret) {
  input_.shift = shiftState;
  if (!secret)
    if (const std::u16string line = KeyLogText(key, character, shiftState); !line.empty()) DebugLog().WriteLine(line);
  return key_.IsSet() ? key_.function(key_.context, this, key, character, shiftState) : 0;
}

i32 cVisibleBase::Character(i32 key, char16_t character, u32 shiftState, bool secret) {
  return Key(key, character, shiftState, secret);
}

i32 cVisibleBase::Click() {
  LogEvent(u" clicked");
  return CallClickCallback();
}

i32 cVisibleBase::CallClickCallback() { return click_.IsSet() ? click_.function(click_.context, this) : 0; }

i32 cVisibleBase::DoubleClick() {
  LogEvent(u" DoubleClick");
  return 0;
}

i32 cVisibleBase::LongPress() {
  LogEvent(u" LongPress");
  return 0;
}

void cVisibleBase::ResetInput() {
  input_.buttons = 0;
  input_.shift = 0;
  input_.dx = 0;
  input_.dy = 0;
}

bool cVisibleBase::PinchStep(const sGestureState& gesture, f64 distance, f32& scale, i32& extent) {
  if (gesture.start_distance <= 0 || distance <= 0) return false;
  const f64 ratio = distance / gesture.start_distance;
  const f64 next = ratio * gesture.start_scale;
  if (!(next > kMinScale && next < kMaxScale)) return false;
  scale = static_cast<f32>(next);
  extent = static_cast<i32>(std::lround(gesture.start_extent / ratio));
  return true;
}

i32 cVisibleBase::ZoomBegin(f64 distance) {
  gesture_.start_distance = distance;
  gesture_.start_scale = scale_;
  gesture_.start_extent = Extent();
  return 0;
}

i32 cVisibleBase::ZoomStep(f64 distance) {
  f32 scale = 0;
  i32 extent = 0;
  if (!PinchStep(gesture_, distance, scale, extent)) return 0;
  SetScale(scale);
  SetExtent(extent);
  return 1;
}

i32 cVisibleBase::ZoomEnd() { return 0; }

i32 cVisibleBase::PanBegin(sPoint at) {
  input_.x = at.x;
  input_.y = at.y;
  input_.dx = 0;
  input_.dy = 0;
  return 0;
}

i32 cVisibleBase::PanStep(sPoint at) { return MouseMove(input_.shift, at.x, at.y); }

i32 cVisibleBase::PanEnd() { return 0; }

i32 cVisibleBase::Changed(i32 what) { return change_.IsSet() ? change_.function(change_.context, this, what) : 0; }

i32 cVisibleBase::DeliverDialogResult(i32 result) {
  return dialog_.IsSet() ? dialog_.function(dialog_.context, this, result) : 0;
}

void cVisibleBase::ClearChangeCallback() { change_ = {&OwnChangeHandler, this}; }

void cVisibleBase::ClearDialogCallback() { dialog_ = {&OwnDialogHandler, this}; }

i32 cVisibleBase::OwnChangeHandler(void* context, cVisibleBase*, i32 what) {
  return static_cast<cVisibleBase*>(context)->OnChange(what);
}

i32 cVisibleBase::OwnDialogHandler(void* context, cVisibleBase*, i32 result) {
  return static_cast<cVisibleBase*>(context)->OnDialogResult(result);
}
