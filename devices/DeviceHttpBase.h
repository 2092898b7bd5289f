#pragma once
// cDeviceHttpBase: the HTTP device, the program's only way to fetch a document or a file over the
// network. The base keeps what does not depend on an HTTP client: the connection status (reached by
// the reachability test of Open), the last result, the last body and its size, and the fetch hook
// through which every FetchText goes (tests and the offline mirror install their own). The platform
// binding (devices/qt/DeviceHttp) overrides the three primitives Get, Reach and Browse; the base
// has none of them, so it is never connected and every fetch answers 0xa00000e0.
//
// Nothing reaches the network unless the user configured it: with no update host in the
// configuration Open contacts nothing and the device stays disconnected (0x80000000).
//
// One object is created by static initialisation (the binding's); HttpDevice() answers the newest
// device alive (a test double shadows the program's while it lives), or a base object while there
// is none. UI thread only: a fetch blocks its caller, bounded by kTimeoutMs.
#include <string>
#include <string_view>

#include "devices/DeviceBase.h"
#include "foundation/CharString.h"
#include "foundation/RetCode.h"

class cMarkupFile;

class cDeviceHttpBase : public cDeviceBase {
 public:
  static constexpr u32 kClassId = 0x302800;
  // Connect and read time-out of every request, in milliseconds.
  static constexpr int kTimeoutMs = 2500;
  // The update host's port that the reachability test connects to.
  static constexpr int kUpdatePort = 80;

  // A fetch: called with its context first; fills `text` and answers the body's size in bytes, or
  // a failure code.
  using tFetchFn = i32 (*)(void* context, const std::u16string& url, cCharString& text);
  struct sFetchHook {
    tFetchFn fn = nullptr;
    void* context = nullptr;
    bool operator==(const sFetchHook&) const = default;
  };

  cDeviceHttpBase();
  ~cDeviceHttpBase() override;

  u32 ClassId() const override { return kClassId; }
  const char16_t* ClassName() const override { return u"HttpBase"; }

  // The reachability test against the configured update host (OpenTo with kUpdatePort). Answers 0
  // when no host is configured (nothing was tried), else OpenTo's answer.
  i32 Open() override;
  // Tries a plain TCP connection to `host`:`port` and closes it: connection status and last result
  // become 0 when it was reached, 0x80000000 otherwise (also for an empty host, which is not
  // tried). Answers the last result.
  i32 OpenTo(const std::u16string& host, int port);

  // Through the fetch hook: the hook's answer becomes the last result and the text it filled the
  // response text, which `text` receives. The default hook fetches over HTTP when connected (the
  // body's size, 0x80000000 for a failed request, 0xa00000e0 when not connected).
  i32 FetchText(const std::u16string& url, cCharString& text);
  // FetchText, then the text read into `markup` (cleared first): 0; 0xa00000e0 when the fetch
  // failed on a disconnected device; the fetch's failure; or the reader's failure.
  [[nodiscard]] i32 FetchMarkup(const std::u16string& url, cMarkupFile& markup);
  // When connected, the body written to the internal path `path` through a temporary file renamed
  // over it, so that a failed request or write never leaves a cut file. Answers the body's size (the
  // last result); 0xa00000e0 when not connected; 0x80000000 for a failed request or write (the
  // target stays as it was).
  i32 FetchFile(const std::u16string& url, const std::u16string& path);
  // The same URL on the mirror ("localhost-" inserted after "://"), fetched with the default hook
  // whatever hook is installed (which is back afterwards). 0xa00000e0, with nothing fetched, for a
  // URL without "://".
  i32 FetchFromMirror(const std::u16string& url, cCharString& text);
  // Hands `url` to the desktop's browser: 0 when handed over, 0x900000e3 for an empty address or
  // one the binding refuses, 0x80000000 when the desktop did not take it; the base has no desktop
  // (0xa00000e0).
  i32 OpenInBrowser(const std::u16string& url);

  void SetFetchHook(tFetchFn fn, void* context);
  sFetchHook GetFetchHook() const { return hook_; }
  // Back to the device's own fetch, with the device as context.
  void ResetFetchHook();
  sFetchHook DefaultFetchHook();

  i32 ConnectionStatus() const { return connection_; }
  bool IsConnected() const { return connection_ == 0; }
  i32 LastResult() const { return last_result_; }
  u32 LastBodySize() const { return last_body_size_; }
  const cCharString& ResponseText() const { return response_; }

  // "localhost-" after the "://" of `url`: 0, or 0xa00000e0 without "://".
  static i32 MirrorAddress(std::u16string_view url, std::u16string& out);

 protected:
  friend cDeviceHttpBase& HttpDevice();
  // A reachability test's answer (OpenTo's, or one a binding ran in the background): the status
  // and the last result follow it, and the log says so.
  void SetReached(const std::u16string& host, bool reached);
  struct sFallbackTag {};
  explicit cDeviceHttpBase(sFallbackTag);

  // --- what the binding answers ---
  // A GET of `url` into `body`: 0, or a failure code (0x900000e3 for a refused address). The base
  // has no client: 0xa00000e0.
  virtual i32 Get(const std::u16string& url, std::string& body);
  // A TCP connection to `host`:`port`, closed again: 0, or a failure code; the base 0xa00000e0.
  virtual i32 Reach(const std::u16string& host, int port);
  // Hands `url` to the browser: as OpenInBrowser; the base 0xa00000e0.
  virtual i32 Browse(const std::u16string& url);

 private:
  static i32 DefaultFetch(void* context, const std::u16string& url, cCharString& text);
  // The device's own fetch: Get when connected, the body kept as the response.
  i32 FetchDirect(const std::u16string& url, cCharString& text);
  // A GET when connected: the body's size as the last result, or the failure.
  i32 GetBody(const std::u16string& url, std::string& body);

  bool in_slot_;
  i32 connection_ = rc::kFail;
  i32 last_result_ = rc::kFail;
  u32 last_body_size_ = 0;
  cCharString response_;
  sFetchHook hook_;
};

// The HTTP device; never null.
cDeviceHttpBase& HttpDevice();
