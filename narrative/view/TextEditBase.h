#pragma once
// cTextEditBase: the narrative editor's engine. It owns the tagged buffer and its laid-out lines,
// keeps the caret and the selection as line markers, and turns keys, pointer actions, menu
// commands and format requests into buffer edits; after every edit the text is laid out again
// over the paragraphs the change touched (giving what a whole layout would) and the caret is
// placed from a buffer index. It knows no toolkit: the surface it is shown
// on (size, scrolling, repaint, menu, browser) is a cTextEditHost, the clipboard a cTextClipboard,
// the toolbar a cTextFormatControlsBase, all handed in and not owned. Undo keeps whole snapshots
// of the buffer (characters and tags) with the caret.
// User-interface thread only.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/ClassRoot.h"
#include "narrative/TagStringBuf.h"
#include "narrative/view/TextLineBase.h"
#include "narrative/view/TextLineMarker.h"
#include "narrative/view/TextLines.h"

class cTextCanvas;
class cTextEditBase;
class cTextFormatControlsBase;
class cTextMeasurer;

// What the editor needs of the surface it is painted on and of the scroll box around it.
class cTextEditHost {
 public:
  virtual ~cTextEditHost() = default;
  virtual i32 ViewWidth() const = 0;   // the width text is laid out to
  virtual i32 ViewHeight() const = 0;  // the visible height
  virtual i32 ScrollY() const { return 0; }
  virtual void SetScrollY(i32) {}
  // The editor's content height changed (the surface's height).
  virtual void SetContentHeight(i32) {}
  virtual void Repaint() {}
  virtual void ShowContextMenu(i32, i32) {}
  // True: the hand over a link; false: the I-beam.
  virtual void SetLinkPointer(bool) {}
  virtual void OpenInBrowser(const std::u16string&) {}
  virtual void TakeFocus() {}
};

// The clipboard: plain text always, HTML beside it where the clipboard can carry both.
class cTextClipboard {
 public:
  virtual ~cTextClipboard() = default;
  virtual bool HasText() const = 0;
  [[nodiscard]] virtual i32 GetText(std::u16string& out) = 0;
  // The HTML form; 0x80000000 when the clipboard holds none.
  [[nodiscard]] virtual i32 GetHtml(std::u16string&) { return rc::kFail; }
  virtual i32 SetText(const std::u16string& text) = 0;
  virtual i32 SetHtml(const std::u16string& html, const std::u16string& plain) = 0;
};

// Local links (no http/https scheme) go to the owner, with '/' turned into '\'.
using tLinkFn = i32 (*)(void* context, cTextEditBase* editor, const std::u16string& path, i32 x, i32 y);

// Characters and tags of a stretch of text, apart from any buffer: undo snapshots and the
// editor's own clipboard content. Tags refer to their partners by record index.
struct sTaggedText {
  struct sTag {
    size_t at;  // index of the tag's ESC in `chars`
    i32 kind;
    sAttributes saved, set;
    u32 cleared_style, set_style;
    std::u16string link;
    i64 partner;  // record index, -1 when unpaired
  };
  std::u16string chars;  // tag characters hold a zero handle here
  std::vector<sTag> tags;
};

// Holds the buffer so that it exists before the lines that are built on it.
struct sTextEditStorage {
  cTagStringBuf tagged_;
};

class cTextEditBase : private sTextEditStorage, public cClassRoot, public cTextLines {
 public:
  static constexpr u32 kClassId = 0xA00800;
  static constexpr size_t kUndoSteps = 200;
  // Virtual-key numbers of the keys the editor acts on.
  enum eKey : i32 {
    kKeyBackspace = 8,
    kKeyTab = 9,
    kKeyEnter = 13,
    kKeyCtrl = 17,
    kKeyPageUp = 33,
    kKeyPageDown = 34,
    kKeyEnd = 35,
    kKeyHome = 36,
    kKeyLeft = 37,
    kKeyUp = 38,
    kKeyRight = 39,
    kKeyDown = 40,
    kKeyInsert = 45,
    kKeyDelete = 46,
    kKeyA = 65,
    kKeyC = 67,
    kKeyS = 83,
    kKeyV = 86,
    kKeyX = 88,
    kKeyY = 89,
    kKeyZ = 90,
  };
  // The context menu, in its order.
  enum eCommand : i32 {
    kSelectAll,
    kCopy,
    kCopyPlain,
    kPaste,
    kCut,
    kRemoveFormatting,
    kEditHyperlink,
    kUndo,
    kRedo,
    kCommandCount
  };
  struct sRange {
    size_t from, to;
  };

  // The measurer and the host must outlive the editor.
  cTextEditBase(cTextMeasurer& measurer, cTextEditHost& host);
  ~cTextEditBase() override;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"TextEditBase"; }

  // --- services
  void SetClipboard(cTextClipboard* clipboard) { clipboard_ = clipboard; }
  void SetFormatControls(cTextFormatControlsBase* controls) { controls_ = controls; }
  // Answers the previous pair through the arguments.
  void SetLinkCallback(tLinkFn& fn, void*& context);

  // --- content
  cTagStringBuf& Buffer() { return tagged_; }
  virtual void ClearText();
  bool IsModified() const { return modified_; }
  void ClearModified() { modified_ = false; }
  void SetModified() { modified_ = true; }
  // Empties the buffer and keeps `text` as the source (not yet parsed).
  virtual void SetSource(std::u16string_view text);
  // Fills `buffer` from `source`: the base takes the characters as they are; the HTML editor reads
  // HTML.
  virtual i32 Parse(std::u16string_view source, cTagStringBuf& buffer);
  // Whether Parse reads markup, so that HTML from another program's copy is worth pasting as such.
  virtual bool ReadsHtml() const { return false; }
  // 0x80000000 without a source.
  [[nodiscard]] virtual i32 Reparse();
  i32 GetPlainText(std::u16string& out);
  virtual i32 GetHtml(std::u16string& out);
  i32 PlainTextOfRange(std::u16string& out, size_t from, size_t to);
  virtual i32 HtmlOfRange(std::u16string& out, size_t from, size_t to);
  // Drops the undo history (after loading a narrative).
  void ClearUndo();

  // --- layout
  void LayOutLines(i32 width, i32 height);
  // Lays out again from the first paragraph the text changed in since the last layout (the lines
  // before it stay) until a paragraph after the change starts as it did (the old lines after it
  // are moved), or everything when the width, the zoom or the document attributes changed.
  void Relayout();
  // Everything anew.
  void RelayoutWhole();
  i32 ContentHeight() const { return content_height_; }
  i32 SmallestFontSize() const { return smallest_size_; }
  i32 LargestFontSize() const { return largest_size_; }
  // Bounded so that no font is drawn above 72 or below 8 points.
  void SetZoom(double zoom);
  // A pinch that began `start` apart and is now `distance` apart: half the relative change,
  // measured from zoom 1.
  void PinchZoom(double start, double distance);
  // Draws the lines in view (the host's scroll offset and height), the selection behind them.
  void Paint(cTextCanvas& canvas);
  // Where the widget draws the caret (3 px wide, the caret line's height); false when none.
  bool CaretRect(i32& x, i32& y, i32& width, i32& height);
  [[nodiscard]] i32 LineAtY(cTextLineBase*& out, i32 y) const;
  // The line that holds the buffer index; 0xC00000E1 when none does.
  [[nodiscard]] i32 LineAtPointer(cTextLineBase*& out, size_t pointer) const;

  // --- tag searches from the buffer's position. Those that find nothing answer 0xC00000E1.
  // The tag at or after the position: the position is left on its ESC and the tag applied to the
  // scan attributes, so that a walk over the text knows what is in force.
  [[nodiscard]] i32 NextTag(cTextEmbeddedData*& out);
  // NextTag until a tag of `kind`; the position on its ESC.
  [[nodiscard]] i32 FindTagForward(cTextEmbeddedData*& out, i32 kind);
  // Where the end partner of `begin` stands, searched forward from the position (which is kept).
  [[nodiscard]] i32 FindEndPartner(size_t& out, const cTextEmbeddedData& begin) const;
  // Where the begin partner of `end` stands, searched backward from the position (which is kept).
  [[nodiscard]] i32 FindBeginPartner(size_t& out, const cTextEmbeddedData& end) const;
  // A span of `kind` that wraps exactly the selection: its begin tag among the tags right before
  // the selection's start, its end tag among those right after the selection's end.
  [[nodiscard]] i32 FindWrappingTag(cTextEmbeddedData*& out, i32 kind);
  sAttributes& ScanAttributes() { return scan_attributes_; }

  // --- input methods
  // The paragraph around the caret as plain text, with the caret's and the selection anchor's
  // offsets in it (the anchor is the caret without a selection).
  void SurroundingText(std::u16string& text, size_t& caret, size_t& anchor);
  // Deletes `length` characters of plain text starting `start` characters from the caret (negative:
  // before it), as an input method that replaces what it composed earlier asks.
  void DeleteAroundCaret(i32 start, i32 length);
  // The font at the caret as drawn (zoomed); false without a caret.
  bool CaretFont(sFont& out);

  // --- markers
  cTextLineMarker& Caret() { return caret_; }
  cTextLineMarker& Anchor() { return anchor_; }
  cTextLineMarker& SelectionEnd() { return end_; }
  bool HasSelection() const { return anchor_.IsValid() && end_.IsValid(); }
  void ClearSelection();
  void OrderSelection();
  // The selection as a buffer range that takes whole spans with it; clears the shown selection.
  sRange SelectionRange();
  void SelectInLine(size_t from, size_t to, size_t line_number);

  // --- edits
  [[nodiscard]] i32 MoveCaret(i32 n);
  [[nodiscard]] i32 MoveCaretLines(i32 n);
  void MoveHorizontal(i32 n, u32 shift_state);
  void MoveVertical(i32 n, u32 shift_state);
  void InsertChar(char16_t c);
  // Inserts text as it is (no markup) where typing at `index` would; the caret goes after it.
  i32 InsertText(std::u16string_view text, size_t index);
  // Inserts parsed text at `index`; the caret goes to its start.
  i32 InsertHtml(std::u16string_view text, size_t index);
  // Types `text` (a key's character, an input method's commit) at the caret, as one undo step
  // with the typing before it.
  void TypeText(std::u16string_view text);
  void DeleteSelection();
  void DeleteRange(size_t from, size_t to);
  i32 RemoveRedundantTags();
  [[nodiscard]] i32 WrapSelection(cTextEmbeddedData*& out, size_t& end_index, i32 kind);
  void ApplyFormat(const cTextEmbeddedData& request);
  void RemoveFormatting(size_t from, size_t to);
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  [[nodiscard]] i32 Undo();
  [[nodiscard]] i32 Redo();

  // --- input. Key codes are virtual-key numbers, shift states the visual layer's shift bits.
  // Answers true when the key was consumed.
  bool Key(i32 key, char16_t character, u32 shift_state);
  void MouseDown(i32 button, i32 x, i32 y);
  void MouseMove(u32 buttons, i32 x, i32 y);
  void MouseUp();
  void Click(i32 x, i32 y);
  void DoubleClick(i32 x, i32 y);
  void FocusGained();

  // --- menu and clipboard
  // The menu's items are enabled as they are before it opens.
  bool CommandEnabled(eCommand command);
  static const char16_t* CommandLabel(eCommand command);
  i32 RunCommand(eCommand command);
  void SelectAll();
  i32 CopyHtml();
  i32 CopyRangeHtml(size_t from, size_t to);
  i32 CopyPlainText();
  i32 CutHtml();
  i32 PasteText();
  void RemoveFormattingCommand();
  [[nodiscard]] i32 EditHyperlink();
  void SetLinkTarget(const std::u16string& text);
  cTextEmbeddedData* LinkTag() const { return link_tag_; }
  virtual i32 FollowLink(const std::u16string& link, i32 x, i32 y);
  [[nodiscard]] i32 ShowAttributes(const sAttributes& attributes);
  bool InsertMode() const { return insert_mode_; }

  // Characters and tags of [from, to); spans reaching out of the range are opened at its start and
  // closed at its end, so the copy is well paired.
  sTaggedText CaptureRange(size_t from, size_t to) const;
  // Inserts a capture at `at` with new tags; answers the characters inserted.
  size_t InsertCapture(const sTaggedText& text, size_t at);

 private:
  struct sSnapshot {
    sTaggedText text;
    sAttributes document;
    size_t caret;
  };
  using tPositions = std::unordered_map<const cTextEmbeddedData*, size_t>;  // as tTagPositions
  tPositions TagPositions() const;
  // The begin tags before `from` whose spans reach to or past it, outermost first.
  std::vector<const cTextEmbeddedData*> EnclosingSpans(size_t from, const tPositions& positions) const;
  // What changed since the last layout: the first line to lay out again (the start of the
  // paragraph the first change lies in), where the unchanged end of the text begins and how far
  // it moved. Not valid when everything must be laid out.
  struct sChange {
    bool valid = false;
    size_t restart = 0;
    size_t new_suffix_start = 0;
    i64 delta = 0;
  };
  sChange ChangeSinceLayout() const;
  size_t SkipTagsAt(size_t pos) const;
  size_t CharLengthAt(size_t pos) const;
  size_t BackOverEndTags(size_t pos) const;
  // The buffer index `offset` plain characters (tags not counted) from `pointer`, clipped to the
  // buffer.
  size_t PlainOffset(size_t pointer, i64 offset) const;
  // The index in `line` for pointer x: the character under it (floor) or the nearest boundary.
  size_t IndexAtX(cTextLineBase& line, i32 x, bool nearest);
  cTextLineBase* LineForPointer(i32 y);
  void SetCaretFromPointer(size_t pointer);
  // The begin tag of the link whose end follows `pointer` (when `attributes` are a link's).
  cTextEmbeddedData* LinkAt(size_t pointer, const sAttributes& attributes) const;
  bool IsWordChar(size_t pos) const;
  void MoveWord(i32 direction);
  void MoveLineEnd(bool end);
  template <typename Fn>
  void MoveSelecting(u32 shift_state, Fn move);
  void AfterKey();
  sSnapshot Snapshot() const;
  void RestoreSnapshot(const sSnapshot& snapshot);
  // Call before an edit; `typing` edits at the end of a typing run join that run's step.
  void BeginEdit(bool typing);
  // Drops the step BeginEdit pushed when the edit changed nothing.
  void EndEdit();

  cTextEditHost* host_;
  cTextClipboard* clipboard_ = nullptr;
  cTextFormatControlsBase* controls_ = nullptr;
  std::unique_ptr<cStringBuf> source_;
  i32 smallest_size_ = 72;
  i32 largest_size_ = 8;
  cTextLineMarker caret_;
  cTextLineMarker anchor_;
  cTextLineMarker end_;
  cTextEmbeddedData* link_tag_ = nullptr;
  u32 editing_link_ = 0;  // the handle of the link the link editor was opened for
  bool modified_ = false;
  bool insert_mode_ = true;
  bool own_clipboard_ = false;
  bool edit_hyperlink_enabled_ = false;
  i32 content_height_ = 0;
  tLinkFn link_fn_ = nullptr;
  void* link_context_ = nullptr;
  // What this editor last put on the clipboard, pasted back without reading its HTML.
  std::u16string clip_html_;
  sTaggedText clip_fragment_;
  std::vector<sSnapshot> undo_;
  std::vector<sSnapshot> redo_;
  bool typing_run_ = false;
  bool edit_pushed_ = false;
  // What the lines were laid out from.
  std::u16string laid_text_;
  i32 laid_width_ = -1;
  double laid_zoom_ = 0;
  sAttributes laid_document_;
  bool full_layout_needed_ = true;
  size_t typing_end_ = 0;
  sAttributes scan_attributes_;
  std::u16string pending_text_;  // the buffer's characters when the current edit began
};
