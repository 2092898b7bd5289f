/*
 * Reads and writes the 8-byte TIFF header. The readers check the equal "II"/"MM" pair and take the
 * first-directory offset in the order that pair names; the writer lays down the pair, 42 and the
 * offset. A self-registering module's self-test writes both orders and reads each one back.
 */
#include "exif/TiffHeader.h"

#include "foundation/Endian.h"
#include "foundation/ErrorMsg.h"
#include "foundation/Modules.h"

namespace {

constexpr const char16_t* kMessages[] = {u"Non-standard TIFF header", u"Invalid TIFF header"};
constexpr sErrorTable kErrors = MakeErrorTable(u"TiffHeader", kMessages);
enum eError : u32 { kErrNonStandardHeader, kErrInvalidHeader, kErrCount };
static_assert(std::size(kMessages) == kErrCount);

class cTiffHeaderModule : public cModules {
 public:
  cTiffHeaderModule() : cModules(u"TiffHeader") { Register(); }
  // What we write must be what we accept.
  i32 SelfTest(i32, i32) override {
    u8 h[8];
    WriteTiffHeader(h, true);
    // Each written header must pass, name its own byte order and point to offset 8; if either
    // round trip fails, a non-standard header is reported.
    bool ok = IsTiffHeader(h) && TiffByteOrder(h) && FirstDirectoryOffset(h) == 8;
    WriteTiffHeader(h, false);
    ok = ok && IsTiffHeader(h) && !TiffByteOrder(h) && FirstDirectoryOffset(h) == 8;
    return ok ? 0 : ReportError(kErrors, kErrNonStandardHeader);
  }
};
cTiffHeaderModule gTiffHeaderModule;

}  // namespace

bool IsTiffHeader(const u8* bytes) {
  if (bytes == nullptr || bytes[0] != bytes[1] || (bytes[0] != 'I' && bytes[0] != 'M')) return false;
  return Get32(bytes + 4, bytes[0] == 'I') >= kTiffHeaderSize;
}

bool TiffByteOrder(const u8* bytes) {
  if (bytes == nullptr || bytes[0] != bytes[1] || (bytes[0] != 'I' && bytes[0] != 'M')) {
    ReportError(kErrors, kErrInvalidHeader);
    // After the report, a bad pair is answered as little-endian so the caller still has an order
    // to read with.
    return true;
  }
  return bytes[0] != 'M';
}

u32 FirstDirectoryOffset(const u8* bytes) { return Get32(bytes + 4, bytes[0] != 'M'); }

const u8* FirstDirectory(const u8* bytes) { return bytes + FirstDirectoryOffset(bytes); }

void WriteTiffHeader(u8* bytes, bool little, u32 first) {
  bytes[0] = bytes[1] = little ? 'I' : 'M';
  Put16(bytes + 2, 42, little);
  Put32(bytes + 4, first, little);
}
