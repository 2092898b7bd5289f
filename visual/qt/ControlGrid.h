#pragma once
// cControlGrid: cControlGridBase on a QTableWidget. The program's row 0 is the table's horizontal
// header; program row r (r >= 1) is table row r - 1, so hidden rows stay counted on both sides.
// Every change of the grid's model is mirrored into the table; the user's clicks (header clicks
// are row 0), finished edits, selections and focus changes come back as the grid's events. A
// delegate paints the highlighted character range. Copy and paste use the system clipboard. The
// QTableWidget is owned by its Qt parent. UI thread only.
#include <QPointer>
#include <QTableWidget>

#include "visual/ControlGridBase.h"

class cControlGrid : public cControlGridBase {
 public:
  static constexpr u32 kClassId = 0xb02801;
  // The highlight's background.
  static constexpr u32 kHighlightColor = 0xFFFFFF00u;
  // The left-edge bar of a marked row.
  static constexpr u32 kRowMarkColor = 0xFFFF8C00u;
  static constexpr int kRowMarkWidth = 4;

  cControlGrid(cVisibleBase* parent, QTableWidget* table);
  ~cControlGrid() override;
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"Grid"; }

  i32 ScrollIntoView(i32 column, i32 row) override;
  i32 CopyToClipboard() override;
  i32 PasteFromClipboard() override;
  i32 EndEdit() override;

 protected:
  void PresentAll() override;
  void PresentRowCount(i32 previous) override;
  void PresentRowDeleted(i32 row) override;
  void PresentCell(i32 column, i32 row) override;
  void PresentColumn(i32 column) override;
  void PresentRow(i32 row) override;
  void PresentSelection() override;
  void PresentHighlight() override;

 private:
  class cHighlightDelegate;
  QTableWidgetItem* ItemFor(i32 column, i32 row);
  void ReportSelection();

  QPointer<QTableWidget> table_;
  cHighlightDelegate* delegate_ = nullptr;  // owned by the table
  int programmatic_ = 0;
};
