#pragma once
// cDeviceEmailBase: the e-mail device: sends one message (a help e-mail with its attachment) to
// an SMTP server over implicit TLS. The server, the account and the default recipient come from
// the configuration (empty by default: then nothing is sent and the caller is told what to set);
// the password is never stored here nor logged: a password source handed in answers it for each
// message (the system keyring, or the user asked). The base has no SMTP client: its SendMessage
// answers kNoClient. The binding (devices/posix/DeviceEmail, libcurl) sends.
//
// One object is created by static initialisation; Email() answers the newest one alive (a base
// object while there is none). UI thread only; a send blocks until the server answered.
#include <functional>
#include <string>

#include "devices/DeviceBase.h"

struct sEmailSettings {
  std::u16string host;       // the SMTP server's name or address
  int port = 465;            // implicit TLS
  std::u16string user;       // the account
  std::u16string recipient;  // the default recipient
  // A PEM file of trusted certificate authorities in place of the system's (tests); empty: the
  // system's store.
  std::u16string ca_file;
};

// Answers the account's password for the server: 0, or a failure (the user cancelled, no keyring
// and nobody to ask).
using tPasswordFn = std::function<i32(const sEmailSettings& settings, std::u16string& password)>;

class cDeviceEmailBase : public cDeviceBase {
 public:
  static constexpr u32 kClassId = 0x304000;
  // No server, account or recipient configured.
  static constexpr i32 kNotConfigured = rc::Code(0xa00000e4u);
  // This build has no SMTP client.
  static constexpr i32 kNoClient = rc::Code(0xa00000e5u);
  // No password was given.
  static constexpr i32 kNoPassword = rc::Code(0xa00000e6u);
  // The server refused or the connection failed: LastError() says why.
  static constexpr i32 kSendFailed = rc::Code(0xa00000e7u);

  cDeviceEmailBase();
  ~cDeviceEmailBase() override;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"EmailBase"; }

  // The settings from the configuration (Open), or given.
  const sEmailSettings& Settings() const { return settings_; }
  void SetSettings(const sEmailSettings& settings) { settings_ = settings; }
  // Reads the server, account and recipient from the configuration. Answers 0.
  i32 Open() override;
  // What is missing before a message can go, in words for the user ("the SMTP server"...), or
  // empty when nothing is.
  std::u16string MissingSettings() const;

  void SetPasswordSource(tPasswordFn source) { password_ = std::move(source); }

  // Sends `body` with `subject` from `from` to `to` (the default recipient when empty); with
  // `attachmentPath` the message is multipart: the body as a "text/plain" part, then the file.
  // 0; kNotConfigured, kNoPassword, kSendFailed (LastError tells why; nothing is retried), kNoClient.
  i32 SendMessage(const std::u16string& from, const std::u16string& to, const std::u16string& attachmentPath,
                  const std::u16string& body, const std::u16string& subject);
  const std::u16string& LastError() const { return last_error_; }

  u32 BytesSent() const { return bytes_sent_; }
  u32 TotalBytes() const { return total_bytes_; }
  // Called while a message goes out, with the counters current; the base does nothing.
  virtual void ReportProgress() {}

 protected:
  friend cDeviceEmailBase& Email();
  struct sFallbackTag {};
  explicit cDeviceEmailBase(sFallbackTag);

  struct sMessage {
    std::u16string from;
    std::u16string to;
    std::u16string attachment;
    std::u16string body;
    std::u16string subject;
    std::u16string password;
  };
  // The binding's send: 0, or kSendFailed with the reason set through SetLastError.
  virtual i32 Send(const sMessage& message);
  void SetLastError(const std::u16string& text) { last_error_ = text; }
  void SetProgress(u32 sent, u32 total);

 private:
  bool in_slot_;
  sEmailSettings settings_;
  tPasswordFn password_;
  std::u16string last_error_;
  u32 bytes_sent_ = 0;
  u32 total_bytes_ = 0;
};

// The e-mail device; never null.
cDeviceEmailBase& Email();
