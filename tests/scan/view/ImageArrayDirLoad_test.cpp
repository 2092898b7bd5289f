// The directory preview and the window's loader without a display: the preview shows the
// highlighted branch with its records' marks, and every change made in the preview reaches the
// records, the branch labels and the status text.
#include "scan/view/ImageArrayDirLoad.h"

#include <gtest/gtest.h>

#include <functional>

#include "photos/PhotoPlatform.h"
#include "scan/DirectoryTreeBranch.h"
#include "scan/ImgCompare.h"
#include "scan/ScanTestTree.h"
#include "scan/view/DirectoryLoadView.h"

namespace {

using namespace scantest;
using cBranch = cDirectoryLoadBase::cDirectoryTreeBranch;

// Thumbnails without a graphics framework: every file "decodes" to the size asked for, and the
// pending-event calls of long phases are counted.
class cSizedBitmap : public cBitmapBase {
 public:
  i32 LoadScaled(const std::u16string&, i32 w, i32 h) override { return Set(w, h); }
  i32 LoadFull(const std::u16string&) override { return Set(640, 480); }
  i32 Width() const override { return width_; }
  i32 Height() const override { return height_; }
  void Reset(i32 w, i32 h) override { (void)Set(w, h); }
  i32 FlipHorizontal() override { return 0; }
  i32 FlipVertical() override { return 0; }
  i32 Rotate(i32) override { return 0; }
  i32 SaveJpeg(const std::u16string&, i32) const override { return rc::kFail; }

 private:
  i32 Set(i32 w, i32 h) {
    width_ = w;
    height_ = h;
    return 0;
  }
  i32 width_ = 0;
  i32 height_ = 0;
};

class cThumbnailPlatform : public cPhotoPlatformBase {
 public:
  std::unique_ptr<cBitmapBase> NewBitmap() override { return std::make_unique<cSizedBitmap>(); }
  void ProcessEvents() override { ++events; }
  int events = 0;
};

// R/a.jpg (Canon_40D), R/b.jpg (DSCN0010)
// R/Sub/c.jpg (DSCN0029), R/Sub/d.jpg (Nikon_D70), R/Sub/e.jpg (landscape_1)
struct sView {
  explicit sView(const std::string& tag) : loader(nullptr, &collection, nullptr, nullptr, nullptr) {
    const std::string r = testsupport::MakeTempDir(tag) + "/Root";
    CopyPhoto("Canon_40D.jpg", r + "/a.jpg");
    CopyPhoto("DSCN0010.jpg", r + "/b.jpg");
    CopyPhoto("DSCN0029.jpg", r + "/Sub/c.jpg");
    CopyPhoto("Nikon_D70.jpg", r + "/Sub/d.jpg");
    CopyPhoto("landscape_1.jpg", r + "/Sub/e.jpg");
    root = Internal(r + "/");
    loader.SetMessageCallback(
        [](void* context, cClassRoot*, const char16_t* text) {
          static_cast<sView*>(context)->status = text;
          return 0;
        },
        this);
    EXPECT_EQ(loader.LoadDirectory(root), 5);
  }
  cBranch* Sub() const { return loader.Root()->Child(0); }
  // Shows the Sub branch in the preview, as a click on it does.
  void ShowSub() { ASSERT_EQ(loader.BranchClicked(Sub(), false), 0); }
  std::string Marks(const cBranch* branch) const {
    std::string out;
    for (const auto* f : branch->Files()) {
      const std::u16string title = f->name.substr(f->name.rfind(u'\\') + 1);
      out += std::string(title.begin(), title.end()) + (f->selected ? "+" : "") + (f->hidden ? "h" : "") + " ";
    }
    return out;
  }

  cThumbnailPlatform platform;
  cImageArray collection{nullptr, nullptr, nullptr};
  cDirectoryLoadView loader;
  std::u16string root;
  std::u16string status;
};

TEST(ImageArrayDirLoad, PreviewShowsTheHighlightedBranchWithItsMarks) {
  sView v("dirpreview");
  cImageArrayDirLoad& preview = v.loader.Preview();
  ASSERT_EQ(preview.Count(), 2);  // the root's own photos
  EXPECT_EQ(preview.PhotoAt(0)->FileName(), v.root + u"a.jpg");
  EXPECT_EQ(preview.ActivePhoto(), preview.PhotoAt(0));

  v.Sub()->Files().At(1)->selected = true;
  v.Sub()->Files().At(2)->hidden = true;
  v.ShowSub();
  ASSERT_EQ(preview.Count(), 3);
  EXPECT_FALSE(preview.PhotoAt(0)->IsSelected());
  EXPECT_TRUE(preview.PhotoAt(1)->IsSelected());
  EXPECT_TRUE(preview.PhotoAt(2)->IsHidden());
  // Showing a branch writes nothing back.
  EXPECT_EQ(v.Marks(v.Sub()), "c.jpg d.jpg+ e.jpgh ");
  EXPECT_TRUE(preview.SyncEnabled());
}

TEST(ImageArrayDirLoad, PreviewChangesReachTheRecordsLabelsAndStatus) {
  sView v("dirsync");
  v.ShowSub();
  cImageArrayDirLoad& preview = v.loader.Preview();
  (void)v.loader.Changed(true);

  struct Case {
    const char* what;
    std::function<void()> act;
    const char* marks;
    const char16_t* label;
    u32 colour;
    const char16_t* status;
  };
  const Case kCases[] = {
      {"one photo", [&] { preview.SetSelected(preview.PhotoAt(1), true, true); }, "c.jpg d.jpg+ e.jpg ",
       u"Sub (3 pictures, 1 selected, 0 hidden)", cBranch::kColorSomeSelected, u"5 pictures, 1 selected, 0 hidden"},
      {"select all", [&] { preview.SelectAll(); }, "c.jpg+ d.jpg+ e.jpg+ ", u"Sub (3 pictures, 3 selected, 0 hidden)",
       cBranch::kColorAllSelected, u"5 pictures, 3 selected, 0 hidden"},
      {"invert", [&] { preview.SelectInvert(); }, "c.jpg d.jpg e.jpg ", u"Sub (3 pictures, 0 selected, 0 hidden)",
       cBranch::kColorNoneSelected, u"5 pictures, 0 selected, 0 hidden"},
      {"hide unselected",
       [&] {
         preview.SetSelected(preview.PhotoAt(0), true, false);
         preview.HideUnselected();
       },
       "c.jpg+ d.jpgh e.jpgh ", u"Sub (3 pictures, 1 selected, 2 hidden)", cBranch::kColorSomeSelected,
       u"5 pictures, 1 selected, 2 hidden"},
      {"show all", [&] { preview.ShowAll(); }, "c.jpg+ d.jpg e.jpg ", u"Sub (3 pictures, 1 selected, 0 hidden)",
       cBranch::kColorSomeSelected, u"5 pictures, 1 selected, 0 hidden"},
      {"remove unselected", [&] { preview.RemoveUnselected(); }, "c.jpg+ ", u"Sub (1 pictures, 1 selected, 0 hidden)",
       cBranch::kColorAllSelected, u"3 pictures, 1 selected, 0 hidden"},
  };
  for (const Case& c : kCases) {
    c.act();
    EXPECT_EQ(v.Marks(v.Sub()), c.marks) << c.what;
    EXPECT_EQ(v.Sub()->Text(), c.label) << c.what;
    EXPECT_EQ(v.Sub()->FontColor(), c.colour) << c.what;
    EXPECT_EQ(v.status, c.status) << c.what;
    EXPECT_TRUE(v.loader.Changed(true)) << c.what;
  }
  // The root's colour follows its subtree: no own photo selected, some below.
  EXPECT_EQ(v.loader.Root()->FontColor(), cBranch::kColorSelectedBelow);
  // "Load Selected" takes what the preview left.
  EXPECT_EQ(v.loader.LoadSelected(), 1);
  ASSERT_EQ(v.collection.Count(), 1);
  EXPECT_EQ(v.collection.PhotoAt(0)->FileName(), v.root + u"Sub\\c.jpg");
}

TEST(ImageArrayDirLoad, MovingTheActivePhotoChangesNoRecord) {
  sView v("dirnav");
  v.ShowSub();
  cImageArrayDirLoad& preview = v.loader.Preview();
  const cDirectoryLoadBase::sFile* first = v.Sub()->Files().At(0);
  (void)v.loader.Changed(true);
  preview.Navigate(1, 0);
  preview.Navigate(1, 0);
  EXPECT_EQ(preview.ActiveIndex(), 2);
  EXPECT_FALSE(v.loader.Changed(false));
  // Records survive a rebuild with the times already read.
  (void)preview.SetSelected(preview.PhotoAt(2), true, false);
  EXPECT_EQ(v.Sub()->Files().At(0), first);
  EXPECT_EQ(v.Marks(v.Sub()), "c.jpg d.jpg e.jpg+ ");
}

TEST(ImageArrayDirLoad, SieveAndReloadKeepTheRecordsOfTheShownBranch) {
  sView v("dirsieve");
  v.ShowSub();
  cImgCompare criteria;
  criteria.SetTextCriteria(u"d.jpg", false, false, false);
  criteria.SetTextTargets(false, false, true);
  const int eventsBefore = v.platform.events;
  EXPECT_EQ(v.loader.Sieve(criteria), 1);
  // The window stays responsive: pending events run after the child branch.
  EXPECT_GE(v.platform.events - eventsBefore, 1);
  // The sieve resets and rebuilds the preview without writing the empty preview back.
  EXPECT_EQ(v.Marks(v.Sub()), "c.jpg d.jpg+ e.jpg ");
  EXPECT_EQ(v.loader.Highlighted(), v.loader.Root());
  v.Sub()->Files().At(0)->hidden = true;
  v.Sub()->UpdateCounts();
  v.Sub()->SetChecked(true);
  v.ShowSub();

  // Coming back to the tab reads the tree again; the marks, checks and the shown folder stay.
  EXPECT_GE(v.loader.ReloadKeepingMarks(), 5);
  EXPECT_EQ(v.Marks(v.Sub()), "c.jpgh d.jpg+ e.jpg ");
  EXPECT_TRUE(v.Sub()->IsChecked());
  EXPECT_FALSE(v.loader.Root()->IsChecked());
  EXPECT_EQ(v.loader.Highlighted(), v.Sub());
  EXPECT_EQ(v.loader.Preview().Count(), 3);
  EXPECT_EQ(v.status, u"5 pictures, 1 selected, 1 hidden");
  EXPECT_FALSE(v.loader.Changed(false));
  // Hidden records are not loaded.
  EXPECT_EQ(v.loader.LoadAll(), 4);
}

TEST(ImageArrayDirLoad, UpdateCopiesMarksInPlaceAndRebuildsWhenTheCountDiffers) {
  sView v("dirupdate");
  v.ShowSub();
  cImageArrayDirLoad& preview = v.loader.Preview();
  const cDirectoryLoadBase::sFile* middle = v.Sub()->Files().At(1);
  // Marks set on the photos themselves, as a tile's own check box does.
  (void)preview.PhotoAt(1)->SetSelected(true);
  (void)preview.PhotoAt(2)->SetHidden(true);
  EXPECT_EQ(v.loader.UpdateRecordsFromPreview(), 3);
  EXPECT_EQ(v.Marks(v.Sub()), "c.jpg d.jpg+ e.jpgh ");
  EXPECT_EQ(v.Sub()->Files().At(1), middle);
  EXPECT_EQ(v.status, u"5 pictures, 1 selected, 1 hidden");
  cDirectoryLoadBase::sFile copy;
  EXPECT_EQ(v.loader.CopyMarksFromPreview(3, copy), rc::kNotFound);
  ASSERT_EQ(v.loader.CopyMarksFromPreview(1, copy), 0);
  EXPECT_TRUE(copy.selected);
  EXPECT_EQ(copy.name, v.root + u"Sub\\d.jpg");

  // A photo gone from the preview: the records are rebuilt, in the preview's order.
  ASSERT_EQ(preview.DeletePhotoAt(0), 0);
  EXPECT_EQ(v.loader.UpdateRecordsFromPreview(), 2);
  EXPECT_EQ(v.Marks(v.Sub()), "d.jpg+ e.jpgh ");
  // While sync is suspended nothing is written back.
  v.loader.SuspendSync();
  (void)preview.SelectAll();
  EXPECT_EQ(v.loader.UpdateRecordsFromPreview(), 0);
  v.loader.ResumeSync();
  EXPECT_EQ(v.Marks(v.Sub()), "d.jpg+ e.jpgh ");
}

TEST(ImageArrayDirLoad, SliderStepsGiveTileSizes) {
  sView v("dirtiles");
  struct Case {
    int step, width, height;
  };
  constexpr Case kCases[] = {{0, 64, 48}, {3, 160, 120}, {8, 320, 240}, {12, 320, 240}};
  for (const Case& c : kCases) {
    EXPECT_EQ(v.loader.PreviewTileSize(c.step), 0);
    EXPECT_EQ(v.loader.Preview().TileWidth(), c.width) << c.step;
    EXPECT_EQ(v.loader.Preview().TileHeight(), c.height) << c.step;
  }
  EXPECT_EQ(cDirectoryLoadView::kSliderMax, 8);
  EXPECT_EQ(cDirectoryLoadView::kSliderStart, 3);
}

}  // namespace
