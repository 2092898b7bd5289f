#include "foundation/Endian.h"

#include "foundation/Modules.h"
#include "foundation/RetCode.h"

namespace {

// The TIFF structures rely on these; the self-test proves both orders on fixed bytes.
class cEndianModule : public cModules {
 public:
  cEndianModule() : cModules(u"Endian") { Register(); }
  i32 SelfTest(i32, i32) override {
    const u8 b[4] = {0x12, 0x34, 0x56, 0x78};
    u8 out[4] = {};
    Put32(out, 0x12345678u, false);
    const bool ok = Get16(b, true) == 0x3412 && Get16(b, false) == 0x1234 && Get32(b, true) == 0x78563412u &&
                    Get32(b, false) == 0x12345678u && out[0] == 0x12 && out[3] == 0x78;
    return Ok(ok);
  }
};
cEndianModule gEndianModule;

}  // namespace
