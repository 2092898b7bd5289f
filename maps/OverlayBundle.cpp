#include "maps/OverlayBundle.h"

#include "devices/DeviceFileStorageBase.h"
#include "foundation/DebugLog.h"
#include "foundation/FilenameString.h"
#include "foundation/NativePath.h"
#include "maps/OverlayDocument.h"
#include "markup/MarkupFile.h"

namespace {

// Replaces the value of the src attribute of the first img element in `text` (markup as people
// write it, in any case) with `value`, escaped for an attribute. False when there is none.
bool ReplaceFirstImageSource(std::u16string& text, std::u16string_view value) {
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  auto at = [&](size_t pos, std::u16string_view word) {
    if (pos + word.size() > text.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
      if (lower(text[pos + i]) != word[i]) return false;
    return true;
  };
  for (size_t open = text.find(u'<'); open != std::u16string::npos; open = text.find(u'<', open + 1)) {
    if (!at(open + 1, u"img") || open + 4 >= text.size()) continue;
    const char16_t after = text[open + 4];
    if (after != u' ' && after != u'\t' && after != u'\r' && after != u'\n') continue;
    const size_t close = text.find(u'>', open);
    if (close == std::u16string::npos) return false;
    for (size_t p = open + 4; p + 4 < close; ++p) {
      if (!at(p, u"src") || (text[p - 1] != u' ' && text[p - 1] != u'\t' && text[p - 1] != u'\n')) continue;
      size_t q = p + 3;
      while (q < close && text[q] == u' ') ++q;
      if (q >= close || text[q] != u'=') continue;
      ++q;
      while (q < close && text[q] == u' ') ++q;
      if (q >= close) return false;
      size_t start = q;
      size_t end = 0;
      if (text[q] == u'"' || text[q] == u'\'') {
        end = text.find(text[q], q + 1);
        if (end == std::u16string::npos || end > close) return false;
        ++start;
      } else {
        end = q;
        while (end < close && text[end] != u' ' && text[end] != u'/' && text[end] != u'\t') ++end;
      }
      std::u16string escaped;
      for (char16_t c : value) {
        if (c == u'&')
          escaped += u"&amp;";
        else if (c == u'"')
          escaped += u"&quot;";
        else if (c == u'<')
          escaped += u"&lt;";
        else
          escaped += c;
      }
      if (start == q) escaped = u"\"" + escaped + u"\"";  // an unquoted value gets quotes
      text.replace(start, end - start, escaped);
      return true;
    }
    return false;  // the first img has no src
  }
  return false;
}

class cPacker {
 public:
  cPacker(cOverlayBundleWriter& bundle, std::u16string folder) : bundle_(bundle), folder_(std::move(folder)) {}

  // Adds the file `reference` names (relative to the overlay's folder) under `prefix` and its
  // file name; answers the name inside the bundle, or empty when the file is not there.
  std::u16string Add(std::u16string_view reference, std::u16string_view prefix) {
    cFilenameString path(reference);
    path.ToBackslashes();
    std::u16string file;
    path.FileName(file);
    if (file.empty()) return {};
    if (!path.IsAbsolute()) path = cFilenameString(folder_ + path);
    const std::u16string full = FileStorage().FullPath(path);
    const std::u16string name = std::u16string(prefix) + file;
    if (FileStorage().FileExists(full) < 0) {
      (void)DebugLog().WriteLine(u"File not found: " + ShownPath(full) + u" (not packed with the map overlay)");
      return {};
    }
    const i32 added = bundle_.AddFile(full, name);
    if (added < 0) {
      result_ = added;
      return {};
    }
    return name;
  }

  // References inside a KML file are URLs: folders are separated by slashes.
  static std::u16string Href(std::u16string name) {
    for (char16_t& c : name)
      if (c == u'\\') c = u'/';
    return name;
  }

  void Walk(cMarkupTag& tag) {
    for (cMarkupTag* child : tag.Children()) {
      if (child->HasName(u"Folder")) {
        Walk(*child);
      } else if (child->HasName(u"GroundOverlay")) {
        cMarkupTag* href = nullptr;
        if (child->FindPath(u"Icon<href", href) >= 0) {
          const std::u16string name = Add(href->Text(), u"TrackOverlays\\");
          if (!name.empty()) href->SetText(Href(name));
        }
      } else if (child->HasName(u"Placemark")) {
        cMarkupTag* href = nullptr;
        if (child->FindPath(u"Style<IconStyle<Icon<href", href) >= 0) {
          const std::u16string name = Add(href->Text(), u"TrackIcons\\");
          if (!name.empty()) href->SetText(Href(name));
        }
        cMarkupTag* description = nullptr;
        if (child->FindPath(u"description", description) >= 0 && description->TextKind() == cMarkupTag::kTextCData) {
          cMarkupTag parsed;
          (void)parsed.ParseStringQuietly(description->Text());
          cMarkupTag* img = nullptr;
          std::u16string src;
          if (parsed.FindPathDeep(u"img", img) >= 0 && img->GetAttribute(u"src", src) >= 0) {
            const std::u16string name = Add(src, u"");
            if (!name.empty()) {
              // Only the address changes, in the description's own characters: writing the parsed
              // tree back would move text around formatted words (a narrative's) out of order.
              std::u16string text = description->Text();
              if (ReplaceFirstImageSource(text, name)) {
                description->SetText(text);
              } else {
                (void)img->SetAttribute(u"src", name);
                (void)description->StoreTagAsText(parsed);
              }
            }
          }
        }
      }
    }
  }

  i32 Result() const { return result_; }

 private:
  cOverlayBundleWriter& bundle_;
  std::u16string folder_;
  i32 result_ = 0;
};

// One overlay: 0, or why it could not be packed.
i32 PackOverlay(cMarkupTag& overlay, cOverlayBundleWriter& bundle) {
  cMarkupTag* filename = nullptr;
  if (overlay.FindPath(u"filename", filename) < 0) return rc::kFail;
  cFilenameString source(filename->Text());
  source.ToBackslashes();
  const std::u16string full = FileStorage().FullPath(source);
  std::u16string name;
  cFilenameString(full).FileName(name);
  if (name.empty() || FileStorage().FileExists(full) < 0) {
    (void)DebugLog().WriteLine(u"File not found: " + ShownPath(full) + u" (a map overlay of the album)");
    return rc::kFail;
  }
  const cOverlayDocument::eFormat format = cOverlayDocument::FormatOf(full);
  if (format != cOverlayDocument::eFormat::kKml && format != cOverlayDocument::eFormat::kOkm) {
    // Nothing inside refers to other files: the file goes in byte for byte.
    GB_RETURN_IF_FAILED(bundle.AddFile(full, name));
    filename->SetText(name);
    return 0;
  }
  cMarkupFile markup;
  GB_RETURN_IF_FAILED(markup.Load(full));
  std::u16string folder;
  cFilenameString(full).Directory(folder);
  cFilenameString base(folder);
  base.EnsureTrailingSeparator();
  cPacker packer(bundle, base);
  cMarkupTag* root = markup.TopElement();
  if (format == cOverlayDocument::eFormat::kOkm) {
    cMarkupTag* image = nullptr;
    if (root->HasName(u"map") && root->FindPath(u"filename", image) >= 0) {
      const std::u16string inside = packer.Add(image->Text(), u"");
      if (!inside.empty()) image->SetText(inside);
    }
  } else {
    cMarkupTag* document = nullptr;
    packer.Walk(root->FindPath(u"Document", document) >= 0 ? *document : *root);
  }
  GB_RETURN_IF_FAILED(packer.Result());
  // The rewritten file is written where the program keeps its own files, never beside the user's
  // original (which may be on a medium that cannot be written).
  cFilenameString temporary(FileStorage().DataFolderPath() + name);
  (void)temporary.AddTimestamp();
  GB_RETURN_IF_FAILED(markup.Save(temporary));
  const i32 added = bundle.AddFile(temporary, name);
  (void)FileStorage().DeleteFile(temporary);
  GB_RETURN_IF_FAILED(added);
  filename->SetText(name);
  return 0;
}

}  // namespace

i32 ImportOverlays(cMarkupTag& album, cOverlayBundleWriter& bundle) {
  i32 result = 0;
  cMarkupTag* maps = nullptr;
  if (album.FindPath(u"maps", maps) < 0) return 0;
  for (cMarkupTag* overlay : maps->Children()) {
    if (!overlay->HasName(u"overlay")) continue;
    const i32 packed = PackOverlay(*overlay, bundle);
    if (packed < 0 && result == 0) result = packed;
  }
  return result;
}
