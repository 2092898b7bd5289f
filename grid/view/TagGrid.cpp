/*
 * Connects a grid control to photos: row 0 holds the column headers, and each row from 1 on owns
 * one cPhoto through rows_, which SyncRows keeps the same length as the control's rows. Fixed
 * columns (file name, folder, dates, GPS, EXIF values) are read-only and filled by FillRow. Tag
 * columns (kTagBit) are filled by FillTags from the photo's document tags and Windows EXIF
 * entries. Edits return through OnCellEdited to CommitCells, which writes them into JPEG photos
 * only. Clicks and Up/Down keys keep the owning collection's active photo and selection in step
 * with the grid. ApplyRowOrder moves grid rows and row objects together, so rows_[r] always
 * belongs to grid row r.
 */
#include "grid/view/TagGrid.h"

#include <algorithm>
#include <cmath>

#include "devices/DeviceClipboardBase.h"
#include "devices/DeviceFileStorageBase.h"
#include "exif/ExifApp1.h"
#include "exif/ExifBase.h"
#include "exif/ExifGps.h"
#include "exif/ExifSegmentApp1.h"
#include "foundation/CharString.h"
#include "foundation/DateTime.h"
#include "foundation/DebugLog.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "foundation/NumberText.h"
#include "grid/PhotoTags.h"
#include "grid/SearchReplace.h"
#include "markup/Coordinate.h"
#include "markup/MarkupTag.h"
#include "photos/view/Image.h"
#include "photos/view/ImageOwnerBase.h"
#include "visual/DialogResult.h"
#include "visual/VisibleBase.h"

namespace {

// The grid the state dump shows: the newest one alive.
cTagGrid* gLiveGrid = nullptr;

// A module registered under the grid's dump name; its DataDump forwards to the newest live grid
// and returns the parent tag unchanged when there is none.
class cTagGridModule : public cModules {
 public:
  cTagGridModule() : cModules(u"TmsGridJpg") { Register(); }
  cMarkupTag* DataDump(cMarkupTag* tag) override {
    if (tag != nullptr && gLiveGrid != nullptr) (void)gLiveGrid->DataDump(*tag);
    return tag;
  }
};
// Constructed at static initialisation, so the module is registered before any grid exists.
cTagGridModule gTagGridModule;

// The EXIF tag number of the first Windows column type; each later Windows type maps to the next
// tag number.
constexpr u16 kWindowsFirstTag = 0x9C9B;

bool IsWindowsType(i32 type) {
  return type >= cTagGridBase::kTypeWindowsFirst && type <= cTagGridBase::kTypeWindowsLast;
}
// Worked example: type kTypeWindowsFirst + 2 gives tag kWindowsFirstTag + 2, wrapped as an entry
// kind id for Find.
u32 WindowsKind(i32 type) {
  return exifkind::Entry(static_cast<u16>(kWindowsFirstTag + (type - cTagGridBase::kTypeWindowsFirst)));
}

// The text of the first EXIF entry found by `kindId` or by `name`; empty when there is none.
std::u16string EntryText(const cExifSegmentApp1& segment, u32 kindId) {
  cExifBase* entry = nullptr;
  std::u16string text;
  // GetText's result is ignored: when no entry matches, the returned text stays empty.
  if (segment.Find(kindId, entry) >= 0) (void)entry->GetText(text);
  return text;
}

}  // namespace

// Each callback gets this grid as its context, so the static trampolines below can reach the
// object. SyncRows sizes rows_ to whatever rows the control already has. The newest grid becomes
// the one the state dump shows.
cTagGrid::cTagGrid(cControlGridBase& grid) : cTagGridBase(grid) {
  UpdateDebugName();
  grid_.SetCellEditCallback(&cTagGrid::OnCellEdited, this);
  grid_.SetCellClickCallback(&cTagGrid::OnCellClicked, this);
  grid_.SetEnterCallback(&cTagGrid::OnEnter, this);
  grid_.SetLeaveCallback(&cTagGrid::OnLeave, this);
  SyncRows();
  gLiveGrid = this;
}

// The live pointer is cleared only while it still names this grid, because a newer grid may have
// replaced it. The callbacks are unhooked so the control never calls into a destroyed grid.
cTagGrid::~cTagGrid() {
  if (gLiveGrid == this) gLiveGrid = nullptr;
  grid_.SetCellEditCallback(nullptr, nullptr);
  grid_.SetCellClickCallback(nullptr, nullptr);
  grid_.SetEnterCallback(nullptr, nullptr);
  grid_.SetLeaveCallback(nullptr, nullptr);
}

cTagGrid* cTagGrid::LiveInstance() { return gLiveGrid; }

// Static trampoline: the control passes back the context given in the constructor.
i32 cTagGrid::OnCellClicked(void* context, cControlGridBase* /*grid*/, i32 column, i32 row, u32 shift) {
  return static_cast<cTagGrid*>(context)->CellClicked(column, row, shift);
}

i32 cTagGrid::OnEnter(void* context, cControlGridBase* /*grid*/) {
  auto* self = static_cast<cTagGrid*>(context);
  if (!self->refresh_pending_) return 0;
  // Once: this refresh leaves the flag cleared, so the next entry does not size the grid again.
  const i32 result = self->Refresh();
  // Refresh sets refresh_pending_ itself, so the flag must be cleared after the call and not
  // before it.
  self->refresh_pending_ = false;
  return result;
}

// Leaving the grid drops any pending refresh, so the next OnEnter does nothing.
i32 cTagGrid::OnLeave(void* context, cControlGridBase* /*grid*/) {
  static_cast<cTagGrid*>(context)->refresh_pending_ = false;
  return 0;
}

namespace {

// The dump names a row's photo by the class of the object that holds it (a tile is "Image"); a
// photo that is only data is a "Photo".
std::u16string KindOf(const cPhoto& photo) {
  // Any photo that is also a cClassRoot reports its own class name. Any other photo is dumped as
  // "Photo".
  const auto* object = dynamic_cast<const cClassRoot*>(&photo);
  return object != nullptr ? std::u16string(object->ClassName()) : std::u16string(u"Photo");
}

}  // namespace

// Finds the collection's own object for a row's photo. It returns nullptr when there is no owner,
// the photo is null, the photo is not a cImage, or the collection does not hold it. The pointer
// comes from PhotoAt and not from a cast, so the result is non-const.
cImage* cTagGrid::Member(const cPhoto* photo) const {
  if (owner_ == nullptr || photo == nullptr) return nullptr;
  // The collection's photos are cImage; a row may show a photo of another kind.
  const auto* image = dynamic_cast<const cImage*>(photo);
  const int index = image != nullptr ? owner_->IndexOf(image) : -1;
  return index >= 0 ? owner_->PhotoAt(index) : nullptr;
}

// With toggle the photo's selection flips; without it the photo is selected. It returns true only
// when the state really changed and the owner accepted the change. The row is recoloured in either
// case.
bool cTagGrid::SelectInOwner(i32 row, bool toggle) {
  cImage* member = Member(PhotoOfRow(row));
  if (member == nullptr) return false;
  const bool value = toggle ? !member->IsSelected() : true;
  bool changed = false;
  // The grid's own click callback follows; the collection's clicked hook is not called per photo.
  if (member->IsSelected() != value) changed = owner_->SetSelected(member, value, false) >= 0;
  RecolourRow(*member, row);
  return changed;
}

// A click moves the cursor, so the search engine's range starts again. The header row and rows
// without a photo return kFail and change nothing. Ctrl+Shift selects a range, Ctrl toggles one
// photo, and a plain click only makes the photo active. The click_ hook runs last, after the
// collection has been updated.
i32 cTagGrid::CellClicked(i32 /*column*/, i32 row, u32 shift) {
  if (engine_ != nullptr) (void)engine_->ResetRange();
  cPhoto* photo = PhotoOfRow(row);
  if (photo == nullptr) return rc::kFail;
  current_ = photo;
  cImage* member = Member(photo);
  if (member != nullptr) {
    const bool ctrl = (shift & shift::kCtrl) != 0;
    bool selection_changed = false;
    if (ctrl && (shift & shift::kShift) != 0) {
      // The range runs in the grid's row order, which is what the user sees.
      i32 anchor = RowOfPhoto(owner_->ActivePhoto());
      // When the active photo has no row, the range is just the clicked row.
      if (anchor < 0) anchor = row;
      // Example: active photo in row 2 and Ctrl+Shift click on row 5 selects rows 2 to 5, in
      // either click direction.
      for (i32 r = std::min(anchor, row); r <= std::max(anchor, row); ++r) {
        const cPhoto* p = PhotoOfRow(r);
        // Hidden photos inside the range are left out of the selection.
        if (p == nullptr || p->IsHidden()) continue;
        if (SelectInOwner(r, false)) selection_changed = true;
      }
    } else if (ctrl) {
      selection_changed = SelectInOwner(row, true);
    }
    // The counts are refreshed once, after the whole range, and only if something changed.
    if (selection_changed) (void)owner_->RefreshCounts();
    if (owner_->ActivePhoto() != member) (void)owner_->MakeActive(member);
  }
  if (click_.IsSet()) (void)click_.function(click_.context, this, photo);
  return 0;
}

// The row arrow keys start from, tried in this order: the active photo's row, then the current_
// photo's row (both only when at or below row 1), then the first selected cell's row. It returns
// kFail when none of these apply.
i32 cTagGrid::KeyStartRow() const {
  if (owner_ != nullptr) {
    const i32 row = RowOfPhoto(owner_->ActivePhoto());
    if (row >= 1) return row;
  }
  const i32 row = RowOfPhoto(current_);
  if (row >= 1) return row;
  if (grid_.SelectedCount() > 0) return grid_.SelectedCell(0).row;
  return rc::kFail;
}

// Only Up and Down are handled. The loop walks in the key's direction past rows without a photo,
// rows of hidden photos and hidden rows. Example: from row 3 with Down and row 4 hidden, it lands
// on row 5.
i32 cTagGrid::KeyDown(i32 key, u32 shift) {
  if (key != kKeyUp && key != kKeyDown) return rc::kFail;
  const i32 step = key == kKeyUp ? -1 : 1;
  const i32 from = KeyStartRow();
  // From nowhere Down goes to the first photo row and Up to the last.
  i32 row = from >= 0 ? from + step : (step > 0 ? 1 : grid_.RowCount() - 1);
  for (; row >= 1 && row < grid_.RowCount(); row += step) {
    const cPhoto* photo = PhotoOfRow(row);
    if (photo != nullptr && !photo->IsHidden() && !grid_.IsRowHidden(row)) break;
  }
  // Stepping past either end returns kFail with the selection and active photo untouched.
  if (row < 1 || row >= grid_.RowCount()) return rc::kFail;
  // With Ctrl, the row being left (not the one reached) is selected in the collection, so holding
  // Ctrl and pressing arrows selects a run of photos.
  if ((shift & shift::kCtrl) != 0 && from >= 1 && SelectInOwner(from, false)) (void)owner_->RefreshCounts();
  // The column of the first selected cell is kept, clamped to at least 0, so the cursor moves
  // straight up or down.
  const i32 column = grid_.SelectedCount() > 0 ? std::max(grid_.SelectedCell(0).column, 0) : 0;
  (void)grid_.SelectCell(column, row);
  if (engine_ != nullptr) (void)engine_->ResetRange();
  (void)grid_.ScrollIntoView(column, row);
  cPhoto* photo = PhotoOfRow(row);
  current_ = photo;
  if (cImage* member = Member(photo); member != nullptr && owner_->ActivePhoto() != member)
    (void)owner_->MakeActive(member);
  return 0;
}

cPhoto* cTagGrid::CurrentPhoto() const {
  // Only a photo still owned by a row: a released or removed photo is gone.
  const i32 row = RowOfPhoto(current_);
  return row >= 0 ? PhotoOfRow(row) : nullptr;
}

// Orders two GPS cell texts by their distance in miles from the current photo. Empty or unparsable
// text counts as infinitely far, so it sorts after every real place. With no current photo or no
// location, every pair compares equal and the stable sort keeps the old order.
int cTagGrid::CompareGps(const std::u16string& a, const std::u16string& b) const {
  const cPhoto* current = CurrentPhoto();
  cCoordinate here;
  if (current == nullptr || !current->GetLocation(here)) return 0;
  const auto distance = [&here](const std::u16string& text) {
    cCoordinate there;
    there.Clear();
    if (text.empty() || there.SetFromLatLonText(text) < 0 || !there.IsSet()) return HUGE_VAL;
    return here.DistanceMiles(there);
  };
  const double da = distance(a);
  const double db = distance(b);
  return da < db ? -1 : (da > db ? 1 : 0);
}

// Sorts photo rows 1 to count-1; the header row never moves. With fewer than 3 rows there is at
// most one photo, so only the follow-up in Sorted runs.
i32 cTagGrid::SortByColumn(i32 column, bool ascending) {
  if (column < 0 || column >= grid_.ColumnCount()) return rc::kInvalid;
  SyncRows();
  const i32 count = grid_.RowCount();
  if (count < 3) return Sorted(column);
  const bool gps = SortKind(column) == kSortCompare;
  std::vector<i32> order;
  for (i32 r = 1; r < count; ++r) order.push_back(r);
  // Descending order swaps the operands instead of inverting the result, so stable_sort still
  // keeps equal rows in their old order.
  std::stable_sort(order.begin(), order.end(), [&](i32 a, i32 b) {
    const std::u16string& ta = grid_.Cell(column, ascending ? a : b);
    const std::u16string& tb = grid_.Cell(column, ascending ? b : a);
    return (gps ? CompareGps(ta, tb) : cCharString::CompareNoCase(ta, tb)) < 0;
  });
  // A failure of the control's row sort is returned before Sorted runs, and rows_ is left as it
  // was.
  const i32 result = ApplyRowOrder(order);
  if (result < 0) return result;
  return Sorted(column);
}

// Runs after any sort. Hidden rows are reapplied and the owner lays out again. The current photo's
// row is then selected, scrolled to and clicked, so the active photo and the click hook follow. It
// returns 0 when the current photo has no row.
i32 cTagGrid::Sorted(i32 column) {
  if (column < 0 || column >= grid_.ColumnCount()) return rc::kInvalid;
  UpdateHidden();
  // The collection's order may be the grid's row order: its thumbnails follow the sort.
  if (owner_ != nullptr) (void)owner_->Layout(true);
  const i32 row = RowOfPhoto(CurrentPhoto());
  if (row < 1) return 0;
  (void)grid_.SelectCell(column, row);
  (void)grid_.ScrollIntoView(column, row);
  (void)CellClicked(column, row, 0);
  return 0;
}

// `order` lists old row numbers in their new order, without row 0, and must hold each of
// 1..count-1 once. rank[old] becomes the new position, and the control's sort compares rows by
// rank. Example: order {3,1,2} gives rank[3]=0, rank[1]=1, rank[2]=2, and rows_ becomes header,
// old 3, old 1, old 2.
i32 cTagGrid::ApplyRowOrder(const std::vector<i32>& order) {
  // The grid moves its rows by the order given, and the row objects move alike.
  const i32 count = grid_.RowCount();
  std::vector<i32> rank(static_cast<size_t>(count), 0);
  for (size_t i = 0; i < order.size(); ++i) rank[order[i]] = static_cast<i32>(i);
  const i32 result = grid_.SortRows(
      [](void* context, const cControlGridBase& /*grid*/, i32 a, i32 b) {
        const auto& ranks = *static_cast<const std::vector<i32>*>(context);
        return ranks[a] - ranks[b];
      },
      &rank);
  // If the control refuses, rows_ is not moved, so it still matches the unchanged grid.
  if (result < 0) return result;
  std::vector<sRowObject> moved(static_cast<size_t>(count));
  moved[0] = std::move(rows_[0]);
  for (size_t i = 0; i < order.size(); ++i) moved[i + 1] = std::move(rows_[order[i]]);
  rows_ = std::move(moved);
  return 0;
}

// While PasteRows runs, paste_range_ points at a range that grows to the bounding box of every
// edited cell; a negative start_row means no cell has been noted yet. Each edit is committed at
// once as a one-cell range.
i32 cTagGrid::OnCellEdited(void* context, cControlGridBase* /*grid*/, i32 column, i32 row, u32 /*shift*/) {
  auto* self = static_cast<cTagGrid*>(context);
  if (sCellRange* range = self->paste_range_) {
    if (range->start_row < 0) {
      *range = {column, row, column, row};
    } else {
      range->start_column = std::min(range->start_column, column);
      range->start_row = std::min(range->start_row, row);
      range->end_column = std::max(range->end_column, column);
      range->end_row = std::max(range->end_row, row);
    }
  }
  const i32 result = self->CommitCells({column, row, column, row});
  // What the user typed is shown whole: a value wider than its column widens it.
  (void)self->grid_.WidenColumnFor(column, row);
  return result;
}

// Example line: "pasting to 2:4 from rows 2:2, cols 3:5".
void cTagGrid::LogPaste(i32 selFirst, i32 selLast, const sCellRange& range) {
  DebugLog().WriteLine(u"pasting to " + DecimalText(selFirst) + u":" + DecimalText(selLast) + u" from rows " +
                       DecimalText(range.start_row) + u":" + DecimalText(range.end_row) + u", cols " +
                       DecimalText(range.start_column) + u":" + DecimalText(range.end_column));
}

// A negative row count is treated as zero. Shrinking destroys the photos of the rows that are cut
// off.
void cTagGrid::SyncRows() { rows_.resize(static_cast<size_t>(std::max(grid_.RowCount(), 0))); }

// Every photo is destroyed before the columns reset, so no photo survives beside a column set that
// no longer fits it.
i32 cTagGrid::ResetColumns() {
  ReleasePhotos();
  cTagGridBase::ResetColumns();
  SyncRows();
  return 0;
}

// ---- rows and photos ----------------------------------------------------------------------------

cPhoto* cTagGrid::PhotoOfRow(i32 row) const {
  // Checked against both the control and rows_, because they can differ in length until SyncRows
  // runs.
  if (row < 1 || row >= grid_.RowCount() || row >= static_cast<i32>(rows_.size())) return nullptr;
  return rows_[row].photo.get();
}

// Linear search over photo rows; kFail for null or for a photo no row holds.
i32 cTagGrid::RowOfPhoto(const cPhoto* photo) const {
  if (photo == nullptr) return rc::kFail;
  for (i32 r = 1; r < static_cast<i32>(rows_.size()) && r < grid_.RowCount(); ++r)
    if (rows_[r].photo.get() == photo) return r;
  return rc::kFail;
}

// current_ is cleared first so it never points at a destroyed photo. The row objects stay and only
// their photos go.
void cTagGrid::ReleasePhotos() {
  current_ = nullptr;
  for (sRowObject& row : rows_) row.photo.reset();
}

// The first photo into an empty grid builds the default columns. The new row is appended at the
// end, takes ownership of the photo, and gets its fixed cells, its tags (creating missing tag
// columns) and its colours. It returns the new row number.
i32 cTagGrid::AppendPhotoRow(std::unique_ptr<cPhoto> photo) {
  if (!photo) return rc::kInvalid;
  if (grid_.RowCount() == 0) ResetColumns();
  const i32 row = grid_.RowCount();
  grid_.SetRowCount(row + 1);
  grid_.SetRowHeight(row, kDefaultRowHeight);
  SyncRows();
  cPhoto& p = *photo;
  rows_[row].photo = std::move(photo);
  rows_[row].height = kDefaultRowHeight;
  FillRow(row, p);
  FillTags(row, p, true);
  RecolourRow(p, row);
  return row;
}

// `index` is the photo's zero-based position, so its row is index + 1. Example: header plus 3
// photos (4 rows) accepts index 0..3; index 3 appends at row 4 and MoveRow(4, 4) does nothing. For
// an empty grid the max with 1 allows index 0. If the move fails the photo stays in the last row
// and kFail is returned.
i32 cTagGrid::AddPhotoRow(std::unique_ptr<cPhoto> photo, i32 index) {
  if (!photo || index < 0 || index + 1 > std::max(grid_.RowCount(), 1)) return rc::kInvalid;
  const i32 row = AppendPhotoRow(std::move(photo));
  if (row < 0) return row;
  return MoveRow(row, index + 1) < 0 ? rc::kFail : index + 1;
}

// Erasing the row object destroys the photo, so current_ is cleared before that when it points at
// it.
i32 cTagGrid::RemovePhotoRow(const cPhoto* photo) {
  const i32 row = RowOfPhoto(photo);
  if (row < 0) return rc::kFail;
  if (current_ == photo) current_ = nullptr;
  if (grid_.DeleteRow(row) < 0) return rc::kFail;
  rows_.erase(rows_.begin() + row);  // the row object goes, and with it the photo
  return 0;
}

// Hands ownership of the photo back to the caller. If the control will not delete the row, the
// photo is put back and nullptr returned, so the row keeps its photo.
std::unique_ptr<cPhoto> cTagGrid::TakePhotoRow(const cPhoto* photo) {
  const i32 row = RowOfPhoto(photo);
  if (row < 0) return nullptr;
  std::unique_ptr<cPhoto> taken = std::move(rows_[row].photo);
  if (current_ == photo) current_ = nullptr;
  if (grid_.DeleteRow(row) < 0) {
    rows_[row].photo = std::move(taken);
    return nullptr;
  }
  rows_.erase(rows_.begin() + row);
  return taken;
}

// Builds the row order without `from` and inserts it at position to - 1. Example: 5 rows and
// MoveRow(1, 3): {2,3,4} becomes {2,3,1,4}, so old row 1 lands in row 3.
i32 cTagGrid::MoveRow(i32 from, i32 to) {
  SyncRows();
  const i32 count = grid_.RowCount();
  if (from < 1 || to < 1 || from >= count || to >= count) return rc::kInvalid;
  if (from == to) return 0;
  std::vector<i32> order;
  for (i32 r = 1; r < count; ++r)
    if (r != from) order.push_back(r);
  order.insert(order.begin() + (to - 1), from);
  return ApplyRowOrder(order);
}

// The height remembered in rows_, which is kept while a row is hidden and used to restore it.
i32 cTagGrid::SavedRowHeight(i32 row) const {
  if (row < 1 || row >= static_cast<i32>(rows_.size())) return rc::kInvalid;
  return rows_[row].height;
}

// ---- committing cells ---------------------------------------------------------------------------

i32 cTagGrid::RestoreRowCells(i32 row, const sCellRange& range, cPhoto& photo) {
  for (i32 c = std::max(range.start_column, 0); c <= range.end_column && c < grid_.ColumnCount(); ++c) {
    if (grid_.IsReadOnly(c)) continue;
    const i32 type = grid_.ColumnType(c);
    std::u16string value;
    if (IsWindowsType(type)) {
      if (IsRealApp1(&photo.ExifSegment())) value = EntryText(photo.ExifSegment(), WindowsKind(type));
    } else {
      (void)cPhotoTags(photo.Document()).Get(Header(c), value);
    }
    grid_.SetCell(c, row, value);
  }
  return 0;
}

// Header row 0 is never committed. A non-JPEG row has its cells restored and the user is told once
// per call, however many rows are refused. A JPEG row writes each editable cell either into its
// EXIF entry (Windows columns) or into the document's tags.
i32 cTagGrid::CommitCells(const sCellRange& range) {
  SyncRows();
  bool refused = false;
  for (i32 r = std::max(range.start_row, 1); r <= range.end_row; ++r) {
    cPhoto* photo = PhotoOfRow(r);
    if (photo == nullptr) continue;
    // Tags live inside a JPEG's EXIF data; another kind of file has nowhere to keep them, and a
    // JPEG copy made behind the user's back would be a second photo they never asked for.
    if (!cImageBase::HasJpegExtension(photo->FileName())) {
      (void)RestoreRowCells(r, range, *photo);
      if (!refused)
        grid_.ShowMessage(u"Tags not stored", ShownPath(photo->FileName()) +
                                                  u" is not a JPEG file. Tags are kept inside JPEG files only, so "
                                                  u"this photo takes none; the cell keeps its old value.");
      refused = true;
      continue;
    }
    bool changed = false;
    for (i32 c = std::max(range.start_column, 0); c <= range.end_column && c < grid_.ColumnCount(); ++c) {
      if (grid_.IsReadOnly(c)) continue;
      const std::u16string& text = grid_.Cell(c, r);
      const i32 type = grid_.ColumnType(c);
      // A value longer than kMaxTagLength is not stored; RefuseLongValue restores the cell and
      // tells the user.
      if (text.size() > kMaxTagLength) {
        RefuseLongValue(c, r, *photo);
        continue;
      }
      if (IsWindowsType(type)) {
        cExifSegmentApp1& segment = photo->ExifSegment();
        // Without a real APP1 segment the edit of a Windows cell is dropped. Unchanged text is
        // skipped so the photo is not marked changed for nothing.
        if (!IsRealApp1(&segment) || EntryText(segment, WindowsKind(type)) == text) continue;
        if (SetWindowsText(segment, WindowsKind(type), text) >= 0) changed = true;
        continue;
      }
      // A name that cannot be a tag (it would not read back) is skipped.
      if (cPhotoTags(photo->Document()).Set(Header(c), text) == cPhotoTags::kChanged) changed = true;
    }
    // Only a real change marks the photo: filling the grid from the document changes nothing.
    if (changed) photo->SetChanged(true);
  }
  return 0;
}

// The length is taken before the cell is overwritten with the kept value, so the message reports
// what the user entered.
void cTagGrid::RefuseLongValue(i32 column, i32 row, cPhoto& photo) {
  const size_t length = grid_.Cell(column, row).size();
  // The cell shows again what the photo holds.
  std::u16string kept;
  const i32 type = grid_.ColumnType(column);
  if (IsWindowsType(type)) {
    if (IsRealApp1(&photo.ExifSegment())) kept = EntryText(photo.ExifSegment(), WindowsKind(type));
  } else {
    (void)cPhotoTags(photo.Document()).Get(Header(column), kept);
  }
  grid_.SetCell(column, row, kept);
  grid_.ShowMessage(u"Tag Too Long", u"The value of \"" + Header(column) + u"\" for " + ShownPath(photo.FileName()) +
                                         u" has " + DecimalText(static_cast<i64>(length)) +
                                         u" characters; a tag holds at most 32767. The tag was left as it was.");
}

// ---- columns ------------------------------------------------------------------------------------

i32 cTagGrid::AddCustomColumn(const std::u16string& name) {
  // A fixed column's header would turn that column into a tag column.
  if (!cPhotoTags::IsStorableName(name) || cPhotoTags::IsFixedColumnName(name)) return rc::kInvalid;
  // An existing column of this name is reused and turned into an editable custom column, keeping
  // its cells. Each photo row's cell is then coloured for that photo's selection state.
  const i32 column = FindOrAddColumn(name);
  if (column < 0) return column;
  grid_.SetCell(column, 0, name);
  grid_.SetCellFontSize(column, 0, kHeaderFontSize);
  grid_.SetCellColor(column, 0, kEditableColor);
  grid_.SetReadOnly(column, false);
  grid_.SetColumnType(column, kTypeCustom);
  for (i32 r = 1; r < grid_.RowCount(); ++r)
    if (const cPhoto* photo = PhotoOfRow(r)) grid_.SetCellColor(column, r, ColorFor(*photo, column));
  return column;
}

// The column name is the text before any '=' with spaces trimmed, so "Model = X" gives "Model". An
// existing column of that name is reused but forced to a read-only EXIF column. Each photo row
// shows the entry found by that name, or empty when there is none.
i32 cTagGrid::AddExifColumn(const std::u16string& text) {
  cCharString name(text.substr(0, text.find(u'=')));
  name.Trim();
  const std::u16string header = name;
  if (header.empty() || cPhotoTags::IsFixedColumnName(header)) return rc::kInvalid;
  i32 column = FindColumn(header);
  // An EXIF value is no tag of the document: the new column is read-only from the start, so no
  // photo's document gets an empty element of its name and no photo is marked changed.
  if (column < 0) column = AppendColumn(header, kTypeExif, true);
  grid_.SetCellFontSize(column, 0, kHeaderFontSize);
  grid_.SetCellColor(column, 0, kReadOnlyColor);
  grid_.SetReadOnly(column, true);
  grid_.SetColumnType(column, kTypeExif);
  for (i32 r = 1; r < grid_.RowCount(); ++r) {
    cPhoto* photo = PhotoOfRow(r);
    if (photo == nullptr) continue;
    std::u16string value;
    cExifSegmentApp1& segment = photo->ExifSegment();
    cExifBase* entry = nullptr;
    if (IsRealApp1(&segment) && segment.FindName(header, entry) >= 0) (void)entry->GetText(value);
    grid_.SetCell(column, r, value);
    grid_.SetCellColor(column, r, ColorFor(*photo, column));
  }
  Refresh();
  return column;
}

// Exactly one selected cell is required; its column goes. The header is read before RemoveColumn,
// after which it would no longer be there. Only photos whose document really lost an element are
// marked changed.
i32 cTagGrid::DeleteSelectedColumn() {
  if (grid_.SelectedCount() != 1) return SetCode(rc::kFail);
  const i32 column = grid_.SelectedCell(0).column;
  const std::u16string name = Header(column);
  const i32 result = RemoveColumn(column);
  if (result < 0) return SetCode(result);
  // Only the column's own element goes; tags without a column (a layout loaded without creating
  // columns) are kept.
  for (i32 r = 1; r < grid_.RowCount(); ++r) {
    cPhoto* photo = PhotoOfRow(r);
    if (photo != nullptr && cPhotoTags(photo->Document()).Delete(name) == cPhotoTags::kChanged) photo->SetChanged(true);
  }
  return SetCode(0);
}

// The selection is copied before the paste, because the control's paste can change it. The paste
// itself fills what the control fills. A single tab-separated line pasted over several rows is
// then repeated into each further visible selected row.
i32 cTagGrid::PasteRows(const std::u16string& text) {
  std::vector<cControlGridBase::sCellRef> selected;
  for (i32 i = 0; i < grid_.SelectedCount(); ++i) selected.push_back(grid_.SelectedCell(i));
  // The cells the grid's paste writes come back one by one through OnCellEdited, which notes them.
  sCellRange pasted{-1, -1, -1, -1};
  paste_range_ = &pasted;
  i32 written = grid_.PasteText(text);
  paste_range_ = nullptr;
  // Negative counts from the control are returned as they are, before any logging.
  if (written < 0) return written;
  i32 sel_first = grid_.RowCount(), sel_last = 0, sel_left = grid_.ColumnCount();
  for (const cControlGridBase::sCellRef& c : selected) {
    sel_first = std::min(sel_first, c.row);
    sel_last = std::max(sel_last, c.row);
    sel_left = std::min(sel_left, c.column);
  }
  // Nothing writable under the paste: the block is named by the selection's top-left cell.
  if (pasted.start_row < 0) pasted = {sel_left, sel_first, sel_left, sel_first};
  LogPaste(sel_first, sel_last, pasted);
  if (selected.size() < 2) return written;
  // Trailing line breaks are cut, so "a\tb\r\n" still counts as one line.
  std::u16string line = text;
  while (!line.empty() && (line.back() == u'\n' || line.back() == u'\r')) line.pop_back();
  // Several rows were pasted as they are; one value already filled every selected cell.
  if (line.find(u'\n') != std::u16string::npos || line.find(u'\t') == std::u16string::npos) return written;
  // Splits the line at tabs: "a\tb" gives cells "a" and "b"; an empty field stays an empty cell.
  std::vector<std::u16string> cells(1);
  for (char16_t ch : line) {
    if (ch == u'\t') {
      cells.emplace_back();
    } else {
      cells.back() += ch;
    }
  }
  i32 left = grid_.ColumnCount(), top = grid_.RowCount(), bottom = 0;
  for (const cControlGridBase::sCellRef& c : selected) {
    left = std::min(left, c.column);
    top = std::min(top, c.row);
    bottom = std::max(bottom, c.row);
  }
  // The block is clipped to the grid. Example: left 3, two cells and 5 columns give right = 4.
  const i32 right = std::min(left + static_cast<i32>(cells.size()), grid_.ColumnCount()) - 1;
  // The row the grid pasted into is the first visible one; the same cells go into the others.
  i32 first = std::max(top, 1);
  while (first <= bottom && grid_.IsRowHidden(first)) ++first;
  // Example: selection rows 2 to 4 in column 3 with "a\tb": the control filled row 2, and this
  // loop writes a and b into columns 3 and 4 of rows 3 and 4. Going through CellEditFinished
  // commits each cell as an edit would.
  for (i32 r = first + 1; r <= bottom; ++r) {
    if (grid_.IsRowHidden(r)) continue;
    for (i32 c = left; c <= right; ++c) {
      if (grid_.IsReadOnly(c)) continue;
      grid_.CellEditFinished(c, r, cells[c - left]);
      ++written;
    }
  }
  // The selection becomes the whole filled block, so the user sees every cell that took the
  // values.
  grid_.ClearSelection();
  for (i32 r = first; r <= bottom; ++r)
    if (!grid_.IsRowHidden(r))
      for (i32 c = left; c <= right; ++c) grid_.AddToSelection(c, r);
  return written;
}

// Needs exactly one selected cell, in a GPS column. The clipboard must parse as a latitude and
// longitude, and the user must confirm. The cell then shows the coordinate with 6 decimals. In
// every other case a "Paste Error" box shows what the clipboard held.
i32 cTagGrid::PasteCoordinate() {
  const cControlGridBase::sCellRef cell = grid_.SelectedCell(0);
  cPhoto* photo =
      grid_.SelectedCount() == 1 && grid_.ColumnType(cell.column) == kTypeGps ? PhotoOfRow(cell.row) : nullptr;
  std::u16string text;
  const bool has_text = Clipboard().GetText(text) >= 0 && !text.empty();
  cCoordinate position;
  position.Clear();
  const bool has_position = has_text && position.SetFromLatLonText(text) >= 0 && position.IsSet();
  if (photo != nullptr && has_position) {
    std::u16string shown;
    position.AppendLatLon(shown, 6);
    // Cancel returns kFail with the photo and cell untouched.
    if (grid_.AskOkCancel(u"Do you want to set the coordinates to " + shown + u"?") != dlg::kOk) return rc::kFail;
    const i32 result = photo->SetGpsLocation(position);
    grid_.SetCell(cell.column, cell.row, shown);
    return result;
  }
  std::u16string message = photo == nullptr ? u"Select only one GPS cell. " : u"";
  message += u"The clipboard contains: ";
  message += has_text ? text : u"nothing.";
  grid_.ShowMessage(u"Paste Error", message);
  return rc::kFail;
}

// Appends to `out` without clearing it, in column order.
void cTagGrid::TagColumnNames(std::vector<std::u16string>& out) const {
  for (i32 c = 0; c < grid_.ColumnCount(); ++c)
    if ((grid_.ColumnType(c) & kTagBit) != 0) out.push_back(Header(c));
}

// ---- filling ------------------------------------------------------------------------------------

i32 cTagGrid::FillRow(i32 row, cPhoto& photo) {
  if (row < 1 || row >= grid_.RowCount()) return rc::kInvalid;
  cExifSegmentApp1& segment = photo.ExifSegment();
  for (i32 c = 0; c < grid_.ColumnCount(); ++c) {
    const i32 type = grid_.ColumnType(c);
    if ((type & kTagBit) != 0) continue;
    std::u16string text;
    switch (type) {
      case kTypeFileName:
        photo.FileName().FileName(text);
        break;
      case kTypeFilePath: {
        // The user reads the folder in the system's own form, not the program's internal one.
        std::u16string folder;
        photo.FileName().Directory(folder);
        text = ShownPath(folder);
        break;
      }
      case kTypeFileDate: {
        cDateTime time;
        // A file whose write time cannot be read leaves the date cell empty.
        if (FileStorage().LastWriteTime(photo.FileName(), time).IsValid()) (void)Format(time, u"%c", text);
        break;
      }
      case kTypePhotoDate:
        if (IsRealApp1(&segment)) (void)DateTakenText(segment, text);
        // Without a date taken of its own the photo shows when its file was made; it must not
        // look like the date the picture was taken.
        if (!text.empty() && DateTakenIsStandIn(segment)) text += kFileDateMark;
        break;
      case kTypeGps: {
        cCoordinate position;
        position.Clear();
        if (IsRealApp1(&segment) && GpsToCoordinate(segment, position) >= 0 && position.IsSet()) {
          cCharString gps;
          // "%.12g" drops trailing zeros, so a position shows as, for example, "47.5, -122.25".
          gps.AppendFormatted("%.12g", position.LatitudeDegrees());
          gps += u", ";
          gps.AppendFormatted("%.12g", position.LongitudeDegrees());
          text = gps;
        }
        break;
      }
      case kTypeExif: {
        cExifBase* entry = nullptr;
        if (segment.FindName(Header(c), entry) >= 0) (void)entry->GetText(text);
        break;
      }
      default:
        text = grid_.Cell(c, row);
        break;
    }
    grid_.SetCell(c, row, text);
    grid_.SetCellColor(c, row, kReadOnlyColor);
    grid_.SetReadOnly(c, true);
  }
  return 0;
}

// Returns the column the value went into, or kFail for header row 0, a fixed column's name, or a
// missing column when `create` is false. The column is made an editable custom column even if it
// held another type.
i32 cTagGrid::SetTagCell(i32 row, const std::u16string& name, bool create, const std::u16string& value) {
  if (row < 1 || row >= grid_.RowCount()) return rc::kFail;
  // A document's tag named like a fixed column must not take that column over.
  if (cPhotoTags::IsFixedColumnName(name)) return rc::kFail;
  i32 column = FindColumn(name);
  // A column that a photo's own tag brings along starts empty in the other rows: showing a photo
  // must not write into the other photos' documents (nor mark them changed).
  if (column < 0 && create) column = AppendColumn(name, kTypeCustom, false);
  if (column < 0) return rc::kFail;
  SetCell(column, row, value);
  grid_.SetColumnType(column, kTypeCustom);
  grid_.SetReadOnly(column, false);
  grid_.SetCellColor(column, row, kEditableColor);
  return column;
}

// The column is named by the EXIF entry's own kind name and is read-only whatever type it had. It
// returns kFail when the photo has no real APP1 segment or no such entry.
i32 cTagGrid::SetExifTagCell(i32 row, cPhoto& photo, bool create, i32 type, u32 kindId) {
  if (row < 1 || row >= grid_.RowCount()) return rc::kFail;
  cExifSegmentApp1& segment = photo.ExifSegment();
  cExifBase* entry = nullptr;
  if (!IsRealApp1(&segment) || segment.Find(kindId, entry) < 0) return rc::kFail;
  const std::u16string name = entry->KindName();
  std::u16string value;
  (void)entry->GetText(value);
  i32 column = FindColumn(name);
  if (column < 0) {
    if (!create) return rc::kFail;
    // Read-only from the start: an EXIF value is no tag of the document.
    column = AppendColumn(name, type, true);
    grid_.SetCellColor(column, 0, kReadOnlyColor);
  }
  grid_.SetColumnType(column, type);
  grid_.SetReadOnly(column, true);
  grid_.SetCell(column, row, value);
  grid_.SetCellColor(column, row, kReadOnlyColor);
  return column;
}

// Returns how many cells were set: document tags first, then the Windows EXIF entries the photo
// holds.
i32 cTagGrid::FillTags(i32 row, cPhoto& photo, bool create) {
  if (row < 1 || row >= grid_.RowCount()) return rc::kInvalid;
  // A tag the document no longer holds must not linger in the row (it would be written back).
  for (i32 c = 0; c < grid_.ColumnCount(); ++c)
    if ((grid_.ColumnType(c) & kTagBit) != 0) grid_.SetCell(c, row, std::u16string());
  i32 count = 0;
  for (const cPhotoTags::sTag& tag : cPhotoTags(photo.Document()).List())
    if (SetTagCell(row, tag.name, create, tag.value) >= 0) ++count;
  for (i32 type = kTypeWindowsFirst; type <= kTypeWindowsLast; ++type)
    if (SetExifTagCell(row, photo, create, type, WindowsKind(type)) >= 0) ++count;
  return count;
}

// Refills every photo row. A hidden photo's row is hidden with its height saved first, so
// UpdateHidden can restore it. The zoom is applied again afterwards.
i32 cTagGrid::Rebuild(bool create) {
  SyncRows();
  for (i32 r = 1; r < grid_.RowCount(); ++r) {
    cPhoto* photo = PhotoOfRow(r);
    if (photo == nullptr) continue;
    FillRow(r, *photo);
    FillTags(r, *photo, create);
    if (photo->IsHidden() && !grid_.IsRowHidden(r)) {
      rows_[r].height = grid_.RowHeight(r);
      grid_.HideRow(r);
    }
    RecolourRow(*photo, r);
  }
  ReapplyZoom();
  return 0;
}

// Four colours: editable or read-only, each in a selected and an unselected form. Only custom
// columns count as editable.
u32 cTagGrid::ColorFor(const cPhoto& photo, i32 column) const {
  const bool custom = grid_.ColumnType(column) == kTypeCustom;
  if (photo.IsSelected()) return custom ? kSelectedEditableColor : kSelectedReadOnlyColor;
  return custom ? kEditableColor : kReadOnlyColor;
}

i32 cTagGrid::RecolourRow(const cPhoto& photo, i32 row) {
  if (row < 1 || row >= grid_.RowCount()) return rc::kInvalid;
  for (i32 c = 0; c < grid_.ColumnCount(); ++c) grid_.SetCellColor(c, row, ColorFor(photo, c));
  return 0;
}

// The height is saved before hiding and restored after unhiding, since a hidden row's own height
// cannot be used. Only visible rows are recoloured.
i32 cTagGrid::UpdateHidden() {
  SyncRows();
  for (i32 r = grid_.RowCount() - 1; r >= 1; --r) {
    const cPhoto* photo = PhotoOfRow(r);
    if (photo == nullptr) continue;
    if (photo->IsHidden()) {
      if (!grid_.IsRowHidden(r)) {
        rows_[r].height = grid_.RowHeight(r);
        grid_.HideRow(r);
      }
      continue;
    }
    if (grid_.IsRowHidden(r)) {
      grid_.UnhideRow(r);
      grid_.SetRowHeight(r, rows_[r].height);
    }
    RecolourRow(*photo, r);
  }
  return 0;
}

// Rows without a photo are unmarked. It returns the number of rows marked unsaved.
i32 cTagGrid::ShowUnsavedMarks() {
  SyncRows();
  i32 marked = 0;
  for (i32 r = 1; r < grid_.RowCount(); ++r) {
    const cPhoto* photo = PhotoOfRow(r);
    const bool unsaved = photo != nullptr && photo->NeedsSaving();
    if (unsaved) ++marked;
    (void)grid_.MarkRow(r, unsaved);
  }
  return marked;
}

// After the base refresh has sized the rows, each visible row's height is remembered.
// refresh_pending_ is then set, so the next OnEnter refreshes once more unless OnLeave clears it
// first.
i32 cTagGrid::Refresh() {
  cTagGridBase::Refresh();
  SyncRows();
  for (i32 r = 1; r < grid_.RowCount(); ++r)
    if (!grid_.IsRowHidden(r)) rows_[r].height = grid_.RowHeight(r);
  refresh_pending_ = true;
  return UpdateHidden();
}

// Scales the remembered height and rounds it: 20 × 1.5 gives 30. A hidden row keeps the scaled
// height until it is unhidden.
void cTagGrid::ScaleRowHeight(i32 row, double q) {
  SyncRows();
  if (row < 1 || row >= static_cast<i32>(rows_.size())) return;
  rows_[row].height = static_cast<i32>(std::lround(rows_[row].height * q));
  if (!grid_.IsRowHidden(row)) grid_.SetRowHeight(row, rows_[row].height);
}

// ---- layout -------------------------------------------------------------------------------------

i32 cTagGrid::SaveColumns(cMarkupTag& markup) const {
  cMarkupTag* grid = markup.FindOrCreate(u"grid", cMarkupTag::kAddAppend);
  cMarkupTag* columns = grid->FindOrCreate(u"columns", cMarkupTag::kAddAppend);
  // Saving again replaces the layout instead of adding a second copy of every column.
  columns->DeleteChildren();
  for (i32 c = 0; c < grid_.ColumnCount(); ++c) {
    cMarkupTag* column = columns->Append(columns->NewChild(u"ColumnId"));
    column->SetAttribute(u"type", grid_.ColumnType(c));
    column->SetAttribute(u"hide", static_cast<i64>(0));
    column->SetAttribute(u"width", grid_.ColumnWidth(c));
    column->SetText(cPhotoTags::Escape(Header(c)));
  }
  return 0;
}

// `k` is the number of saved columns. With no saved layout, a grid with photos is left alone and
// an empty one gets default columns. An empty grid is rebuilt with k columns and one header row,
// and saved column i becomes column i. Next to photos, columns are matched by name and added when
// missing.
i32 cTagGrid::LoadColumns(cMarkupTag& markup) {
  cMarkupTag* columns = nullptr;
  const i32 k = markup.FindPath(u"grid<columns", columns) >= 0 ? columns->ChildCount() : 0;
  const bool photos = grid_.RowCount() > 1;
  if (k == 0) return photos ? 0 : ResetColumns();
  if (!photos) {
    ReleasePhotos();
    grid_.ClearSelection();
    grid_.SetRowCount(0);
    grid_.SetColumnCount(0);
    grid_.SetColumnCount(k);
    grid_.SetRowCount(1);
    SyncRows();
  }
  // The missing columns are added first: adding one sizes every column to its content, which
  // would undo the widths of the layout.
  std::vector<i32> at(static_cast<size_t>(k));
  for (i32 i = 0; i < k; ++i)
    at[i] = photos ? FindOrAddColumn(cPhotoTags::Unescape(columns->Children()[i]->Text())) : i;
  for (i32 i = 0; i < k; ++i) {
    const cMarkupTag* entry = columns->Children()[i];
    const i32 column = at[i];
    if (column < 0) continue;
    i64 type = 0;
    i64 width = cControlGridBase::kDefaultColumnWidth;
    (void)entry->GetAttributeInt(u"type", type);
    // A missing, zero or negative width falls back to the control's default width.
    if (entry->GetAttributeInt(u"width", width) < 0 || width <= 0) width = cControlGridBase::kDefaultColumnWidth;
    // Into an empty grid a tag column comes editable (the rows' filling settles the Windows
    // columns); next to photos only a custom column is.
    const bool editable = photos ? type == kTypeCustom : (type & kTagBit) != 0;
    grid_.SetCell(column, 0, cPhotoTags::Unescape(entry->Text()));
    grid_.SetColumnType(column, static_cast<i32>(type));
    grid_.SetReadOnly(column, !editable);
    grid_.SetCellColor(column, 0, editable ? kEditableColor : kReadOnlyColor);
    grid_.SetCellFontSize(column, 0, kHeaderFontSize);
    grid_.SetColumnWidth(column, static_cast<i32>(width));
  }
  return 0;
}

// ---- state dump ---------------------------------------------------------------------------------

cMarkupTag* cTagGrid::DataDump(cMarkupTag& parent) const {
  cMarkupTag* dump = parent.Append(parent.NewChild(u"TmsGridJpg"));
  cMarkupTag* header = dump->Append(dump->NewChild(u"Row0"));
  for (i32 c = 0; c < grid_.ColumnCount(); ++c) {
    cMarkupTag* column = header->Append(header->NewChild(u"Column"));
    column->SetAttribute(u"index", static_cast<i64>(c));
    column->SetAttribute(u"tag", static_cast<i64>(grid_.ColumnType(c)));
    column->SetAttribute(u"ReadOnly", static_cast<i64>(grid_.IsReadOnly(c) ? 1 : 0));
    column->SetAttribute(u"width", static_cast<i64>(grid_.ColumnWidth(c)));
    column->SetText(Header(c));
  }
  // Selection is a flat row-major table: with 5 columns, cell column 2, row 3 sits at index 3 × 5
  // + 2 = 17. Cells outside the grid are skipped.
  std::vector<bool> selected(static_cast<size_t>(std::max(grid_.RowCount(), 0) * std::max(grid_.ColumnCount(), 0)));
  for (i32 i = 0; i < grid_.SelectedCount(); ++i) {
    const cControlGridBase::sCellRef cell = grid_.SelectedCell(i);
    if (grid_.IsCell(cell.column, cell.row))
      selected[static_cast<size_t>(cell.row * grid_.ColumnCount() + cell.column)] = true;
  }
  for (i32 r = 1; r < grid_.RowCount(); ++r) {
    const cPhoto* photo = PhotoOfRow(r);
    cMarkupTag* row = dump->Append(dump->NewChild(u"Row"));
    row->SetAttribute(u"height", static_cast<i64>(grid_.IsRowHidden(r) ? 0 : grid_.RowHeight(r)));
    row->SetAttribute(u"img", photo != nullptr ? KindOf(*photo) + u" #" + DecimalText(r - 1) : std::u16string(u"none"));
    if (photo != nullptr) row->SetText(photo->FileName());
    for (i32 c = 0; c < grid_.ColumnCount(); ++c) {
      cMarkupTag* cell = row->Append(row->NewChild(u"Column"));
      cell->SetAttribute(u"select",
                         static_cast<i64>(selected[static_cast<size_t>(r * grid_.ColumnCount() + c)] ? 1 : 0));
      cell->SetText(grid_.Cell(c, r));
    }
  }
  return dump;
}
