#pragma once
// cDeviceHttp: the HTTP device over Qt Network. Requests are plain GETs on http and https addresses
// only (anything else is refused before a connection is made); TLS peers are always verified
// against the system's certificate authorities, and a certificate failure is written to the debug
// log with its reason (the request then fails; nothing turns verification off). Each request's
// connect and read time-out is kTimeoutMs: a GET runs a local event loop until the reply ends,
// which a server that stops sending ends after that time. The reachability test of OpenTo is a
// blocking TCP connection bounded by the same time-out; the one at start-up runs in the background
// (OpenInBackground), so an unreachable host never holds the window.
//
// One object is created by static initialisation. Its network access manager is made on first use
// as a child of the application object (Qt Network needs one; without it Get answers 0xa00000e0)
// and ends with it. UI thread only; a fetch started while another runs is refused (0x80000000).
#include "devices/DeviceHttpBase.h"

class cDeviceHttp : public cDeviceHttpBase {
 public:
  static constexpr u32 kClassId = 0x303000;

  cDeviceHttp();

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"Http"; }

  // Whether `url` is an address this device fetches: an absolute http or https URL with a host.
  static bool IsFetchable(const std::u16string& url);
  // The reachability test without waiting: the connection to `host`:`port` is tried while the
  // window runs, and the status set when it answers or after kTimeoutMs (disconnected until then).
  // Nothing is tried for an empty host or without an application object.
  void OpenInBackground(const std::u16string& host, int port);

 protected:
  i32 Get(const std::u16string& url, std::string& body) override;
  i32 Reach(const std::u16string& host, int port) override;
  // http, https and local files go to the desktop's browser (QDesktopServices, never a shell).
  i32 Browse(const std::u16string& url) override;

 private:
  bool busy_ = false;
};
