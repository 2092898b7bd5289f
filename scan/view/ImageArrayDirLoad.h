#pragma once
// cImageArrayDirLoad: the directory preview, the thumbnails of the highlighted branch of the
// directory tree. Every change the user makes here (selecting, hiding, showing, removing,
// reordering) is written back into that branch's records through the loader, so the tree's counts
// and colours, the sieve and "Load Selected" always see what the preview shows.
// A command that changes many photos (select all, a Shift-click range, hide unselected ...) runs
// as one bulk change: the records are rebuilt once at its end, and only when a mark, the order or
// the membership really changed (moving the active photo alone changes nothing).
// While the loader rebuilds the preview from the records, sync is off so that the rebuild is not
// written back. Owned by the loader (cDirectoryLoadView); owns its photos. UI thread only.
#include <memory>
#include <vector>

#include "photos/view/ImageArray.h"

class cDirectoryLoadView;

class cImageArrayDirLoad : public cImageArray {
 public:
  static constexpr u32 kClassId = 0xB04004;

  // `loader` receives the changes; `platform` and `scroller` as for cImageArray (either may be
  // nullptr for a preview without a display).
  cImageArrayDirLoad(cDirectoryLoadView& loader, cVisibleBase* parent, std::unique_ptr<cPlatformObject> platform,
                     std::unique_ptr<cControlScrollerBase> scroller);
  ~cImageArrayDirLoad() override;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"ImageArrayDirLoad"; }

  bool SyncEnabled() const { return sync_enabled_; }
  void SetSyncEnabled(bool on) { sync_enabled_ = on; }

  // Each runs the collection's operation as one bulk change, then syncs the records.
  i32 SetSelected(cImage* photo, bool value, bool notify) override;
  i32 ClickPhoto(cImage* photo) override;
  i32 TileChecked(cImage* photo) override;
  i32 Navigate(i32 steps, u32 flags) override;
  i32 SelectAll() override;
  i32 SelectNone() override;
  i32 SelectInvert() override;
  i32 HideUnselected() override;
  i32 ShowAll() override;
  i32 HideInvert() override;
  i32 HideActive() override;
  i32 RemoveActive() override;
  i32 RemoveSelected() override;
  i32 RemoveUnselected() override;
  i32 RemoveMissing() override;
  i32 MoveSelected() override;
  i32 InsertCut() override;
  // Tells the removed hook about every photo before they go, so that nothing keeps showing one.
  i32 Reset() override;

 private:
  // The marks, order and membership that the records mirror.
  struct sMark {
    const cImage* photo;
    bool selected;
    bool hidden;
    bool operator==(const sMark&) const = default;
  };
  std::vector<sMark> Marks() const;

  // Opens a bulk change; the outermost one remembers the marks.
  void BeginBulk();
  // Closes it; the outermost one syncs when the marks differ.
  void EndBulk();
  template <typename Fn>
  i32 Bulk(Fn&& fn) {
    BeginBulk();
    const i32 result = fn();
    EndBulk();
    return result;
  }

  cDirectoryLoadView& loader_;
  bool sync_enabled_ = true;
  int bulk_depth_ = 0;
  bool force_sync_ = false;  // a change made before the bulk began (a tile's own check box)
  std::vector<sMark> before_;
};
