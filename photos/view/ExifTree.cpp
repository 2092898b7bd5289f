#include "photos/view/ExifTree.h"

#include "exif/ExifIfd.h"
#include "exif/ExifReadable.h"
#include "exif/ExifSegmentApp1.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "foundation/NumberText.h"
#include "photos/view/ImageBaseJpg.h"
#include "visual/ControlTreeBase.h"

GB_MODULE(ExifTree)

namespace {

// Deeply nested data (a maker note of directories in directories) is cut off here rather than
// building a tree nobody can read.
constexpr int kMaxDepth = 32;

// The raw value and the tag number, for the branch's hint: the line shows the readable form first.
std::u16string BranchHint(const cExifBase& node) {
  const auto* entry = dynamic_cast<const cExifIfd*>(&node);
  if (entry == nullptr || (node.KindId() & exifkind::kFamilyMask) != exifkind::kEntry) return {};
  std::u16string label, raw;
  node.Label(label);
  node.GetText(raw);
  return label + u" (tag 0x" + HexText(entry->Tag(), 4) + u"): raw value " + raw;
}

i32 AddChildren(const cExifBase& node, cControlTreeBase::cTreeBranchBase* branch, int depth) {
  i32 made = 0;
  if (depth > kMaxDepth) return 0;
  for (i32 i = 0; i < node.ChildCount(); ++i) {
    cExifBase* child = nullptr;
    if (node.Child(i, child) < 0 || !IsReal(child)) continue;
    cControlTreeBase::cTreeBranchBase* sub = branch->AddBranch(ReadableLine(*child, true));
    if (const std::u16string hint = BranchHint(*child); !hint.empty()) sub->SetHint(hint);
    ++made;
    made += AddChildren(*child, sub, depth + 1);
    if (child->ChildCount() > 0) sub->SetExpanded(true);
  }
  return made;
}

}  // namespace

i32 ShowExifTree(cControlTreeBase& tree, const cImageBaseJpg& photo) {
  tree.Clear();
  if (!IsPhoto(&photo)) return 0;
  cControlTreeBase::cTreeBranchBase* root = tree.AddBranch(ShownPath(photo.FileName()));
  const i32 made = 1 + AddChildren(photo.ExifSegment(), root, 0);
  root->SetExpanded(true);
  root->SetHighlighted(true);
  tree.SetFocus();
  return made;
}
