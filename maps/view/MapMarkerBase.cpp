#include "maps/view/MapMarkerBase.h"

#include "devices/DeviceClipboardBase.h"
#include "foundation/FilenameString.h"
#include "foundation/Modules.h"
#include "maps/view/ControlMapBase.h"
#include "maps/view/MapOverlay.h"

GB_MODULE(MapMarkerBase)

namespace {

// The marker under the pointer, or nullptr for none.
cControlMapMarkerBase* g_current = nullptr;

class cNullMapMarker final : public cControlMapMarkerBase {
 public:
  cNullMapMarker() : cControlMapMarkerBase(nullptr, cCoordinate(cCoordinate::kUnset, cCoordinate::kUnset)) {
    UpdateDebugName();
  }
  // Outside the marker range: the null marker is never a marker.
  u32 ClassId() const override { return cClassRoot::kClassId; }
  const char16_t* ClassName() const override { return u"NullMapMarker"; }
  i32 Code() const override { return rc::kFail; }
};

constexpr size_t kShortTitle = 25;

bool IsBreak(char16_t c) { return c == u'-' || c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The description's text without CDATA brackets and without tags.
std::u16string PlainText(const std::u16string& description) {
  std::u16string text = description;
  for (const std::u16string_view mark : {std::u16string_view(u"<![CDATA["), std::u16string_view(u"]]>")}) {
    for (size_t at = text.find(mark); at != std::u16string::npos; at = text.find(mark, at)) text.erase(at, mark.size());
  }
  std::u16string out;
  size_t i = 0;
  while (i < text.size()) {
    // A tag runs from "<" to the next ">" with no "<" between (as "<[^<]+>" matches).
    if (text[i] == u'<') {
      size_t end = i + 1;
      while (end < text.size() && text[end] != u'<' && text[end] != u'>') ++end;
      if (end < text.size() && text[end] == u'>' && end > i + 1) {
        i = end + 1;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

}  // namespace

cControlMapMarkerBase& NullMapMarker() {
  static cNullMapMarker null_marker;
  return null_marker;
}

bool IsMarker(const cControlMapMarkerBase* marker) {
  if (marker == nullptr || marker == &NullMapMarker() || !IsValid(marker)) return false;
  const u32 id = marker->ClassId();
  return id >= cControlMapMarkerBase::kFirstId && id < cControlMapMarkerBase::kEndId;
}

cControlMapMarkerBase::cControlMapMarkerBase(cMapOverlay* owner, const cCoordinate& position)
    : children_(nullptr), owner_(owner), position_(position), parent_(this) {
  UpdateDebugName();
}

cControlMapMarkerBase::~cControlMapMarkerBase() {
  if (g_current == this) g_current = nullptr;
  // The map must not keep a selection (or a location marker) that is gone.
  if (owner_ != nullptr) owner_->Map().Forget(this);
}

cControlMapMarkerBase& cControlMapMarkerBase::Current() { return g_current ? *g_current : NullMapMarker(); }

void cControlMapMarkerBase::PointerEntered() { g_current = this; }

void cControlMapMarkerBase::PointerLeft() {
  if (g_current == this) g_current = nullptr;
}

i32 cControlMapMarkerBase::CopyCoordinate() const {
  std::u16string text;
  position_.AppendLatLon(text, 6);
  return Clipboard().SetText(text);
}

i32 cControlMapMarkerBase::DeleteSelf() {
  if (owner_ == nullptr) return rc::kNotFound;
  return owner_->RemoveMarker(this);
}

i32 cControlMapMarkerBase::EditPopupText() {
  if (owner_ == nullptr) return rc::kNotFound;
  std::u16string text = record_.title;
  const i32 answer = owner_->Map().AskText(u"Popup Text", text);
  if (answer == dlg::kOk) (void)SetTitle(text);
  return answer;
}

i32 cControlMapMarkerBase::SelectByClick() {
  if (!CanSelect()) return rc::kNotFound;
  (void)SetSelected(true);
  if (owner_ != nullptr) owner_->MarkerSelected(this);
  return 0;
}

bool cControlMapMarkerBase::IsMapActive() const { return owner_ != nullptr && owner_->IsMapActive(); }

i32 cControlMapMarkerBase::SetPosition(double latitude, double longitude) {
  const i32 result = position_.SetDegrees(latitude, longitude);
  modified_ = true;
  PositionChanged();
  return result;
}

i32 cControlMapMarkerBase::SetCoordinate(const cCoordinate& coordinate) {
  position_.Assign(coordinate);
  modified_ = true;
  PositionChanged();
  return 0;
}

i32 cControlMapMarkerBase::SetTime(const cDateTime& time) {
  position_.SetTime(time);
  modified_ = true;
  return 0;
}

i32 cControlMapMarkerBase::StampTime() {
  cDateTime now;
  (void)now.SetNow();
  return SetTime(now);
}

i32 cControlMapMarkerBase::SetRecord(const sMarkImage& record) {
  record_ = record;
  modified_ = true;
  TitleChanged();
  return 0;
}

i32 cControlMapMarkerBase::SetTitle(const std::u16string& title) {
  record_.title = title;
  modified_ = true;
  TitleChanged();
  return 0;
}

i32 cControlMapMarkerBase::MakeDefaultTitle() {
  modified_ = true;
  if (!record_.title.empty()) return 0;
  if (!record_.photo_file.empty()) {
    std::u16string title;
    (void)cFilenameString(record_.photo_file).Title(title);
    return SetTitle(title);
  }
  std::u16string text = PlainText(record_.description);
  while (text.size() > kShortTitle) {
    size_t cut = text.size();
    while (cut > 0 && !IsBreak(text[cut - 1])) --cut;
    if (cut == 0) break;
    text.erase(cut - 1);
  }
  return SetTitle(text);
}

i32 cControlMapMarkerBase::ResetTitle() {
  record_.title.clear();
  return MakeDefaultTitle();
}

i32 cControlMapMarkerBase::SetGroupName(const std::u16string& name) {
  record_.group_name = name;
  modified_ = true;
  return 0;
}

i32 cControlMapMarkerBase::SetPhotoFile(const std::u16string& file) {
  record_.photo_file = file;
  modified_ = true;
  return 0;
}

i32 cControlMapMarkerBase::SetOverlayImageFile(const std::u16string& file) {
  record_.overlay_image_file = file;
  modified_ = true;
  return 0;
}

i32 cControlMapMarkerBase::SetRotation(double degrees) {
  record_.rotation = degrees;
  modified_ = true;
  return 0;
}

i32 cControlMapMarkerBase::SetDescription(const std::u16string& text) {
  record_.description = text;
  modified_ = true;
  return 0;
}

i32 cControlMapMarkerBase::SetSelected(bool on) {
  selected_ = on;
  modified_ = true;
  return 0;
}

i32 cControlMapMarkerBase::ApplyColour(u32 argb) {
  record_.colour = argb;
  modified_ = true;
  return RefreshColour();
}

u32 cControlMapMarkerBase::ShownColour() const { return selected_ ? 0xFFFFFFFFu : record_.colour; }

i32 cControlMapMarkerBase::SetVisible(bool on) {
  visible_ = on;
  modified_ = true;
  return 0;
}

i32 cControlMapMarkerBase::ShowTrackPoints(bool on) {
  for (cControlMapMarkerBase* child : children_) (void)child->ShowTrackPoints(on);
  return 0;
}

i32 cControlMapMarkerBase::AppendChild(cControlMapMarkerBase* marker) {
  if (!IsMarker(marker)) return rc::kInvalid;
  AdoptChild(marker);
  modified_ = true;
  return 0;
}

void cControlMapMarkerBase::AdoptChild(cControlMapMarkerBase* marker) {
  children_.Append(marker);
  marker->holder_ = this;
}

// A marker no list ever took is nobody's child, and one this list took last is ours: the search
// is left for a marker that two lists took in turn.
bool cControlMapMarkerBase::HasChild(const cControlMapMarkerBase* marker) const {
  if (marker == nullptr || marker->holder_ == nullptr) return false;
  if (marker->holder_ == this) return true;
  return children_.Contains(marker) != nullptr;
}

i32 cControlMapMarkerBase::ClearChildren() {
  children_.DeleteAll();
  modified_ = true;
  return 0;
}

i32 cControlMapMarkerBase::RemoveChild(cControlMapMarkerBase* marker) {
  if (!IsMarker(marker)) return rc::kNotFound;
  if (children_.Delete(marker) == 0) {
    modified_ = true;
    (void)RedrawLine();
    return 0;
  }
  for (cControlMapMarkerBase* child : children_)
    if (child->RemoveChild(marker) == 0) return 0;
  return rc::kNotFound;
}

i32 cControlMapMarkerBase::CollectPhotoFiles(std::vector<std::u16string>& files) const {
  const size_t before = files.size();
  if (!record_.photo_file.empty()) files.push_back(record_.photo_file);
  for (const cControlMapMarkerBase* child : children_) (void)child->CollectPhotoFiles(files);
  return files.size() > before ? 0 : rc::kNotFound;
}

i32 cControlMapMarkerBase::FindByPhotoFile(cControlMapMarkerBase*& result, const std::u16string& file) {
  if (!record_.photo_file.empty() && cFilenameString(record_.photo_file).PathsEqual(cFilenameString(file))) {
    result = this;
    return 0;
  }
  for (cControlMapMarkerBase* child : children_)
    if (child->FindByPhotoFile(result, file) == 0) return 0;
  result = &NullMapMarker();
  return rc::kNotFound;
}

bool cControlMapMarkerBase::IsEqual(const cClassRoot& other) const {
  const auto* marker = dynamic_cast<const cControlMapMarkerBase*>(&other);
  return marker != nullptr && position_.Equals(marker->position_);
}

bool cControlMapMarkerBase::IsLess(const cClassRoot& other) const {
  const auto* marker = dynamic_cast<const cControlMapMarkerBase*>(&other);
  return marker != nullptr && position_.Less(marker->position_);
}
