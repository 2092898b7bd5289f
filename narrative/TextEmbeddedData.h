#pragma once
// cTextEmbeddedData: one formatting tag of a narrative. The text is one buffer of characters in
// which every formatting change is an embedded reference to such an object (see TagStringBuf.h);
// a begin tag and its end tag are a pair, and walking the text applying each tag met gives the
// attributes in force anywhere. The tag table of the buffer owns the objects; partners refer to
// each other without owning. User-interface thread only.
#include <string>

#include "foundation/Attributes.h"
#include "foundation/ClassRoot.h"

class cTextEmbeddedData : public cClassRoot {
 public:
  static constexpr u32 kClassId = 0xA03000;

  // The kinds; an end kind is its begin kind plus 1.
  static constexpr i32 kFontBegin = 0xA00E10;
  static constexpr i32 kFontEnd = 0xA00E11;
  static constexpr i32 kBoldBegin = 0xA00E12;
  static constexpr i32 kBoldEnd = 0xA00E13;
  static constexpr i32 kItalicBegin = 0xA00E14;
  static constexpr i32 kItalicEnd = 0xA00E15;
  static constexpr i32 kParagraphBegin = 0xA00E18;
  static constexpr i32 kParagraphEnd = 0xA00E19;
  static constexpr i32 kBlockBegin = 0xA00E1A;
  static constexpr i32 kBlockEnd = 0xA00E1B;
  static constexpr i32 kLinkBegin = 0xA00E22;
  static constexpr i32 kLinkEnd = 0xA00E23;
  static constexpr i32 kDocumentBegin = 0xA01610;
  static constexpr i32 kDocumentEnd = 0xA01611;
  static constexpr i32 kBodyBegin = 0xA01612;
  static constexpr i32 kBodyEnd = 0xA01613;

  // The cleared and set style bits are worked out here, from the two sets.
  cTextEmbeddedData(i32 kind, const sAttributes& saved, const sAttributes& set, std::u16string link = {});
  // Unpairs the partner first, so that it never refers to a destroyed tag.
  ~cTextEmbeddedData() override;
  cTextEmbeddedData(const cTextEmbeddedData&) = delete;
  cTextEmbeddedData& operator=(const cTextEmbeddedData&) = delete;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"TextEmbeddedTag"; }

  virtual bool IsPairedEnd() const;    // an end tag that has its begin partner
  virtual bool IsPairedBegin() const;  // a begin tag that has its end partner
  // Begin: ApplyChange. End: Restore through the begin partner (nothing when unpaired). Answer 0.
  virtual i32 Apply(sAttributes& attributes) const;
  // The change of a begin tag: its cleared bits go, its set bits come, and the colours, family,
  // size and alignment it sets (non-zero, non-empty) are copied. Answers 0.
  virtual i32 ApplyChange(sAttributes& attributes) const;
  virtual i32 SavedAttributes(sAttributes& out) const;
  // Undoes the change of the begin tag of the pair: every field it set gets its saved value back,
  // and the style bits it changed their saved state. An unpaired end tag changes nothing
  // (answers 0x80000000 then).
  virtual i32 Restore(sAttributes& attributes) const;
  // 0 when `saved` and `set` equal the tag's two sets, else 0x80000000.
  virtual i32 Compare(const sAttributes& saved, const sAttributes& set) const;
  virtual i32 Position() const { return position_; }
  virtual void SetPosition(i32 x) { position_ = x; }
  // Appends the tag's HTML; answers the number of characters appended.
  virtual i32 WriteHtml(std::u16string& out) const;
  // Appends ` style="..."` (nothing when no property applies); for a body tag the properties come
  // from the saved attributes with this tag's change applied. Answers the characters appended.
  virtual i32 WriteStyle(std::u16string& out, bool body) const;

  // Makes `begin` and `end` partners (each first leaves an earlier partner, which becomes unpaired).
  static void Pair(cTextEmbeddedData& begin, cTextEmbeddedData& end);
  // Leaves the partner, which becomes unpaired too.
  void Unpair();

  i32 Kind() const { return kind_; }
  bool IsEnd() const { return (kind_ & 1) != 0; }
  bool IsBegin() const { return !IsEnd(); }
  cTextEmbeddedData* BeginPartner() const { return begin_partner_; }
  cTextEmbeddedData* EndPartner() const { return end_partner_; }
  // The other half of the pair, or nullptr while unpaired.
  cTextEmbeddedData* Partner() const;
  const sAttributes& Saved() const { return saved_; }
  const sAttributes& Set() const { return set_; }
  sAttributes& Saved() { return saved_; }
  sAttributes& Set() { return set_; }
  void SetSaved(const sAttributes& saved) { saved_ = saved; }
  u32 ClearedStyle() const { return cleared_style_; }
  u32 SetStyle() const { return set_style_; }
  void SetStyleBits(u32 cleared, u32 set) {
    cleared_style_ = cleared;
    set_style_ = set;
  }
  const std::u16string& Link() const { return link_; }
  void SetLink(std::u16string link) { link_ = std::move(link); }
  // The handle under which the buffer's tag table keeps the tag (0 while in none).
  u32 Handle() const { return handle_; }
  void SetHandle(u32 handle) { handle_ = handle; }

 private:
  cTextEmbeddedData* begin_partner_;
  cTextEmbeddedData* end_partner_;
  i32 kind_;
  i32 position_ = 0;
  sAttributes saved_;
  sAttributes set_;
  u32 cleared_style_;
  u32 set_style_;
  std::u16string link_;
  u32 handle_ = 0;
};
