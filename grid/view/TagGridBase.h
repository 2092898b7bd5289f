#pragma once
// cTagGridBase: the column logic of the tag grid, over a grid control (the toolkit-neutral
// cControlGridBase, or its framework binding in the window). Row 0 is the header row and holds the
// column names; the column types say what a column shows (fixed file and photo columns, EXIF
// columns, custom tag columns, the Windows text tags), and cells are coloured by whether they can
// be edited. It also keeps the zoom factor that scales fonts, widths and heights.
// The grid control is not owned and must outlive this object. UI thread only.
#include <string>
#include <string_view>

#include "foundation/ClassRoot.h"
#include "visual/ControlGridBase.h"

// A block of cells, both corners included.
struct sCellRange {
  i32 start_column = 0;
  i32 start_row = 0;
  i32 end_column = 0;
  i32 end_row = 0;
};

class cTagGridBase : public cClassRoot {
 public:
  // Cell colours (ARGB).
  static constexpr u32 kReadOnlyColor = 0xFFDCDCDC;
  static constexpr u32 kEditableColor = 0xFFFFFFFF;
  static constexpr u32 kSelectedEditableColor = 0xFF90EE90;
  static constexpr u32 kSelectedReadOnlyColor = 0xFF32CD32;
  static constexpr i32 kHeaderFontSize = 14;
  // The zoom after ResetColumns: 14 of the largest font size 36.
  static constexpr float kDefaultZoom = 0.3888889f;
  static constexpr i32 kMaxFontSize = 36;
  static constexpr i32 kMinFontSize = 6;

  // Column types. Bit 0x400 marks the columns whose values come from the photo's tags.
  static constexpr i32 kTypeExif = 256;
  static constexpr i32 kTypePhotoDate = 257;
  static constexpr i32 kTypeFileName = 513;
  static constexpr i32 kTypeFilePath = 514;
  static constexpr i32 kTypeFileDate = 515;
  static constexpr i32 kTypeCustom = 1024;
  static constexpr i32 kTypeWindowsFirst = 1025;  // "Windows Title" (EXIF 0x9C9B) ...
  static constexpr i32 kTypeWindowsLast = 1029;   // ... "Windows Subject" (EXIF 0x9C9F)
  static constexpr i32 kTypeGps = 2049;
  static constexpr i32 kTagBit = 0x400;
  // Sort kinds: by text, or by the grid's own comparison (the GPS column).
  static constexpr i32 kSortText = 1;
  static constexpr i32 kSortCompare = 2;

  struct sFixedColumn {
    const char16_t* header;
    i32 type;
  };
  // The five fixed columns, in their order.
  static constexpr sFixedColumn kFixedColumns[] = {{u"File Name", kTypeFileName},
                                                   {u"File Path", kTypeFilePath},
                                                   {u"File Date", kTypeFileDate},
                                                   {u"Photo Date", kTypePhotoDate},
                                                   {u"GPS Lat, Long", kTypeGps}};

  explicit cTagGridBase(cControlGridBase& grid);
  ~cTagGridBase() override = default;
  const char16_t* ClassName() const override { return u"TmsGrid"; }

  cControlGridBase& Grid() const { return grid_; }
  const std::u16string& Header(i32 column) const { return grid_.Cell(column, 0); }

  // Clears the grid to the five fixed columns (grey, read-only, header font 14) and one row; the
  // zoom factor becomes kDefaultZoom. 0.
  virtual i32 ResetColumns();
  // A new column at the end named `name` (header font 14), then CommitCells over it: while it is
  // editable every photo's document gets an element of that name. Answers the new column.
  virtual i32 InsertColumn(const std::u16string& name);
  // The first column whose header is exactly `name`, else 0x80000000.
  i32 FindColumn(std::u16string_view name) const;
  // FindColumn, else InsertColumn.
  i32 FindOrAddColumn(const std::u16string& name);
  // Removes the column; the columns after it move one to the left. 0, or 0x900000e3.
  i32 RemoveColumn(i32 column);
  i32 SortKind(i32 column) const { return grid_.ColumnType(column) == kTypeGps ? kSortCompare : kSortText; }

  // Sets a cell's text; when it differs from the text there, the change is committed (an editable
  // cell reaches the photo's document). 0, or 0x900000e3 outside the grid.
  virtual i32 SetCell(i32 column, i32 row, const std::u16string& text);
  // Writes the editable cells of the block into the rows' photos; nothing here.
  virtual i32 CommitCells(const sCellRange& /*range*/) { return 0; }

  // Stores `factor`; font size f = factor × 36 rounded, limited to 6..36; the header row's height,
  // the column widths and the row heights scale by f / (header font of column 0); every cell gets
  // font size f; then Refresh. Answers f.
  i32 ApplyZoom(float factor);
  i32 ReapplyZoom() { return ApplyZoom(zoom_); }
  float Zoom() const { return zoom_; }
  // Sizes columns and rows to their content. 0.
  virtual i32 Refresh();

 protected:
  // A new last column named `name` (header font 14) of `type`, without committing anything; the
  // zoom is applied again. Answers the column.
  i32 AppendColumn(const std::u16string& name, i32 type, bool readOnly);
  // Scales a data row's height for ApplyZoom; the plain grid scales the control's row height.
  virtual void ScaleRowHeight(i32 row, double q);

  cControlGridBase& grid_;
  float zoom_ = kDefaultZoom;
};
