#pragma once
// cDeviceEmail: the e-mail device's SMTP client on libcurl: implicit TLS ("smtps://", port 465 by
// default) with the peer's certificate and name verified against the system's authorities (or a
// given file); there is no way to turn that off. A message without attachment is one plain-text
// body; with one it is multipart: the body as a "text/plain" part, the file as an attachment.
// Texts that are not plain 7-bit ASCII travel base64-encoded, so nothing is mangled on the way.
// The program's object is created by static initialisation. UI thread only.
#include "devices/DeviceEmailBase.h"

class cDeviceEmail : public cDeviceEmailBase {
 public:
  static constexpr u32 kClassId = 0x304001;

  cDeviceEmail();
  ~cDeviceEmail() override;
  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"Email"; }

  // The header lines and the body as they go to the server, for a message without attachment
  // (lines end in CRLF). Exposed for tests.
  static std::string PlainMessage(const std::string& from, const std::string& to, const std::string& subject,
                                  const std::string& body);

 protected:
  i32 Send(const sMessage& message) override;

 private:
  struct sTransfer {
    cDeviceEmail* device;
    u32 total;
  };
  // libcurl's report of the bytes sent so far.
  static int OnProgress(void* context, long long sent);
};
