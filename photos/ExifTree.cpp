/*
 * Fills a tree control with a photo's EXIF data. The root is labelled with the photo's shown path,
 * and one branch is added per fetchable real node, nested as the data is. Each branch that has
 * children is opened, and the answer counts every branch made.
 */
#include "photos/ExifTree.h"

#include "exif/ExifSegmentApp1.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "photos/ImageBaseJpg.h"
#include "visual/ControlTreeBase.h"

namespace {

class cExifTreeModule : public cModules {
 public:
  cExifTreeModule() : cModules(u"ExifTree") { Register(); }
};
cExifTreeModule gExifTreeModule;

// Deeply nested data (a maker note of directories in directories) is cut off here rather than
// building a tree nobody can read.
constexpr int kMaxDepth = 32;

std::u16string BranchText(const cExifBase& node) {
  std::u16string label;
  std::u16string value;
  node.Label(label);
  node.GetText(value);
  // One line per branch.
  for (char16_t& c : value)
    if (c < u' ') c = u' ';
  return label + u" = " + value;
}

i32 AddChildren(const cExifBase& node, cControlTreeBase::cTreeBranchBase* branch, int depth) {
  i32 made = 0;
  // The check comes before the loop, so nodes deeper than kMaxDepth are dropped and count as none
  // made.
  if (depth > kMaxDepth) return 0;
  for (i32 i = 0; i < node.ChildCount(); ++i) {
    cExifBase* child = nullptr;
    // A child that cannot be fetched or is not real gets no branch, and neither do its
    // descendants.
    if (node.Child(i, child) < 0 || !IsReal(child)) continue;
    cControlTreeBase::cTreeBranchBase* sub = branch->AddBranch(BranchText(*child));
    ++made;
    made += AddChildren(*child, sub, depth + 1);
    if (child->ChildCount() > 0) sub->SetExpanded(true);
  }
  return made;
}

}  // namespace

i32 ShowExifTree(cControlTreeBase& tree, const cImageBaseJpg& photo) {
  tree.Clear();
  // The tree stays empty for anything IsPhoto refuses, the placeholder included.
  if (!IsPhoto(&photo)) return 0;
  cControlTreeBase::cTreeBranchBase* root = tree.AddBranch(ShownPath(photo.FileName()));
  // The count includes the root: a photo with two top-level nodes and nothing deeper answers 3.
  const i32 made = 1 + AddChildren(photo.ExifSegment(), root, 0);
  root->SetExpanded(true);
  root->SetHighlighted(true);
  tree.SetFocus();
  return made;
}
