#pragma once
// cBranchRow / cBranchRows: what the directory loader needs of the tree that shows its branches.
// Every branch of the loader has one row. A row keeps what the user sees and may change (label,
// hint, font colour, check mark, expanded, highlight), so that a check or an expansion made in a
// window is what the loader reads back; the counts, records and paths stay in the branches.
// cBranchRowsInMemory keeps the rows in memory, for a loader without a window (the command-line
// tool, tests); scan/view/TreeControlRows shows them in a tree control of the visual layer.
// A row owns the rows under it; cBranchRows owns the top-level rows. UI thread only.
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseDefs.h"

class cBranchRow {
 public:
  virtual ~cBranchRow() = default;
  // A new row under this one, last; owned by this row.
  virtual cBranchRow* AddRow() = 0;
  // Deletes a row that AddRow made here, with the rows under it; anything else is left alone.
  virtual void DeleteRow(cBranchRow* row) = 0;
  virtual int RowCount() const = 0;

  virtual std::u16string Text() const = 0;
  virtual void SetText(const std::u16string& text) = 0;
  virtual std::u16string Hint() const = 0;
  virtual void SetHint(const std::u16string& hint) = 0;
  // ARGB.
  virtual u32 FontColor() const = 0;
  virtual void SetFontColor(u32 argb) = 0;
  virtual bool IsChecked() const = 0;
  virtual void SetChecked(bool on) = 0;
  virtual bool IsExpanded() const = 0;
  virtual void SetExpanded(bool on) = 0;
  virtual bool IsHighlighted() const = 0;
  virtual void SetHighlighted(bool on) = 0;
  // The row's height in pixels, where rows are drawn.
  virtual void SetHeight(int /*pixels*/) {}
};

class cBranchRows {
 public:
  virtual ~cBranchRows() = default;
  // A new top-level row, last; owned here.
  virtual cBranchRow* AddRow() = 0;
  // Deletes a top-level row that AddRow made, with the rows under it.
  virtual void DeleteRow(cBranchRow* row) = 0;
  virtual int RowCount() const = 0;
  // The highlighted row (there is at most one), or nullptr.
  virtual cBranchRow* Highlighted() const = 0;
};

// Rows that only remember.
class cBranchRowsInMemory : public cBranchRows {
 public:
  class cRow : public cBranchRow {
   public:
    cBranchRow* AddRow() override;
    void DeleteRow(cBranchRow* row) override;
    int RowCount() const override { return static_cast<int>(rows_.size()); }
    std::u16string Text() const override { return text_; }
    void SetText(const std::u16string& text) override { text_ = text; }
    std::u16string Hint() const override { return hint_; }
    void SetHint(const std::u16string& hint) override { hint_ = hint; }
    u32 FontColor() const override { return font_color_; }
    void SetFontColor(u32 argb) override { font_color_ = argb; }
    bool IsChecked() const override { return checked_; }
    void SetChecked(bool on) override { checked_ = on; }
    bool IsExpanded() const override { return expanded_; }
    void SetExpanded(bool on) override { expanded_ = on; }
    bool IsHighlighted() const override { return highlighted_; }
    void SetHighlighted(bool on) override { highlighted_ = on; }

    // This row or one below it that is highlighted, or nullptr.
    cRow* FindHighlighted();

   private:
    friend class cBranchRowsInMemory;
    std::vector<std::unique_ptr<cRow>> rows_;
    std::u16string text_;
    std::u16string hint_;
    u32 font_color_ = 0xFF000000u;
    bool checked_ = false;
    bool expanded_ = false;
    bool highlighted_ = false;
  };

  cBranchRow* AddRow() override { return top_.AddRow(); }
  void DeleteRow(cBranchRow* row) override { top_.DeleteRow(row); }
  int RowCount() const override { return top_.RowCount(); }
  cBranchRow* Highlighted() const override;

 private:
  // Holds the top-level rows; never shown itself.
  mutable cRow top_;
};
