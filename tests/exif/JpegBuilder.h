#pragma once
// Test helper: builds small JPEG streams and TIFF bodies byte by byte, and reads them back with
// the engine from memory.
#include <memory>
#include <string>
#include <vector>

#include "exif/ExifDocumentBase.h"
#include "exif/ExifSegmentApp1.h"
#include "foundation/BaseDefs.h"
#include "foundation/Endian.h"
#include "foundation/MemoryFile.h"

namespace jpegtest {

inline std::string U16(u32 v, bool little) {
  std::string s(2, '\0');
  s[little ? 0 : 1] = static_cast<char>(v & 0xFF);
  s[little ? 1 : 0] = static_cast<char>((v >> 8) & 0xFF);
  return s;
}
inline std::string U32(u32 v, bool little) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[little ? i : 3 - i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}
inline std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s.push_back(static_cast<char>(v));
  return s;
}

// 0xFF, marker, length (body + 2, most significant first), body.
inline std::string Segment(int marker, const std::string& body) {
  return Bytes({0xFF, marker}) + U16(static_cast<u32>(body.size() + 2), false) + body;
}
inline std::string Jfif() { return Segment(0xE0, std::string("JFIF\0\x01\x01\x00\x00\x01\x00\x01\x00\x00", 14)); }
inline std::string Exif(const std::string& tiff, const char* signature = "Exif") {
  return Segment(0xE1, std::string(signature) + std::string(2, '\0') + tiff);
}
inline std::string Dqt() { return Segment(0xDB, std::string(65, '\x01')); }
inline std::string Sof0() { return Segment(0xC0, std::string("\x08\x00\x10\x00\x10\x01\x01\x11\x00", 9)); }
inline std::string Dht() { return Segment(0xC4, std::string(20, '\x02')); }
// Scan header and some entropy-coded bytes (with a stuffed 0xFF 0x00).
inline std::string SosAndScan() {
  return Bytes({0xFF, 0xDA}) + U16(8, false) + Bytes({1, 1, 0, 0, 0x3F, 0}) + Bytes({0x12, 0xFF, 0x00, 0x34, 0x56});
}
inline std::string Soi() { return Bytes({0xFF, 0xD8}); }
inline std::string Eoi() { return Bytes({0xFF, 0xD9}); }

// One directory entry; `value` holds the value's bytes already in the TIFF's order.
struct Entry {
  u16 tag, type;
  u32 count;
  std::string value;
};

// A TIFF body the way the engine writes one: header, then each directory of the chain followed
// by its out-of-line values (each padded to an even length), next offsets chained, last 0.
inline std::string Tiff(bool little, const std::vector<std::vector<Entry>>& chain) {
  std::string out = (little ? std::string("II") : std::string("MM")) + U16(42, little) + U32(8, little);
  for (size_t d = 0; d < chain.size(); ++d) {
    const auto& dir = chain[d];
    const u32 start = static_cast<u32>(out.size());
    u32 values = start + 2 + 12 * static_cast<u32>(dir.size()) + 4;
    std::string records, data;
    for (const Entry& e : dir) {
      records += U16(e.tag, little) + U16(e.type, little) + U32(e.count, little);
      if (e.value.size() <= 4) {
        records += e.value + std::string(4 - e.value.size(), '\0');
      } else {
        records += U32(values + static_cast<u32>(data.size()), little);
        data += e.value;
        if (e.value.size() & 1) data.push_back('\0');
      }
    }
    const u32 next = d + 1 < chain.size() ? values + static_cast<u32>(data.size()) : 0;
    out += U16(static_cast<u32>(dir.size()), little) + records + U32(next, little) + data;
  }
  return out;
}

struct ReadResult {
  std::unique_ptr<cExifDocumentBase> doc;
  i32 code;
  u32 position;  // the file position after reading
};

inline ReadResult Read(const std::string& bytes, u32 stop = 0) {
  ReadResult r{std::make_unique<cExifDocumentBase>(), 0, 0};
  cMemoryFile file(bytes, cBinaryFileBase::kModeRead);
  r.code = r.doc->ReadFrom(file, stop);
  r.position = file.Position();
  return r;
}

inline std::string Write(cExifDocumentBase& doc, i32* code = nullptr) {
  cMemoryFile out;
  const i32 c = doc.WriteTo(out);
  if (code) *code = c;
  return std::string(out.View());
}

// The kind names of the document's segments, comma-separated.
inline std::string SegmentNames(const cExifBase& doc) {
  std::string s;
  for (int i = 0; i < doc.ChildCount(); ++i) {
    cExifBase* c = nullptr;
    doc.Child(i, c);
    std::u16string name = c->KindName();
    if (!s.empty()) s += ",";
    s += std::string(name.begin(), name.end());
  }
  return s;
}

// A minimal JPEG around a TIFF body: start, the EXIF segment, a scan, end.
inline std::string Jpeg(const std::string& tiff) { return Soi() + Exif(tiff) + SosAndScan() + Eoi(); }

// The first node of `kind` below `node`, or nullptr.
inline cExifBase* FindOrNull(const cExifBase& node, u32 kind) {
  cExifBase* out = nullptr;
  return node.Find(kind, out) == 0 ? out : nullptr;
}

// The TIFF body of the first EXIF segment in a written file (empty when there is none).
inline std::string TiffOf(const std::string& jpeg) {
  const size_t at = jpeg.find("Exif", 0);
  if (at == std::string::npos || at < 2) return std::string();
  return jpeg.substr(at + 6, Get16BigEndian(reinterpret_cast<const u8*>(jpeg.data()) + at - 2) - 8);
}

inline cExifSegmentApp1* App1(const cExifBase& doc) {
  return static_cast<cExifSegmentApp1*>(FindOrNull(doc, exifkind::kApp1));
}

}  // namespace jpegtest
