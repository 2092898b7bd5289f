/*
 * Keeps the HTTP device's state and sends every text fetch through a replaceable hook, leaving the
 * network to the virtual primitives Get, Reach and Browse. Open and OpenTo set the connection
 * status from Reach. The default hook runs DefaultFetch, FetchDirect, GetBody and then Get, and
 * GetBody skips Get while disconnected. FetchMarkup and FetchFromMirror build on FetchText, and
 * FetchFile on GetBody.
 */
#include "devices/DeviceHttpBase.h"

#include <algorithm>
#include <limits>

#include "devices/DeviceSlot.h"
#include "foundation/DebugLog.h"
#include "foundation/ErrorMsg.h"
#include "foundation/FileSystem.h"
#include "foundation/Modules.h"
#include "foundation/TextConvert.h"
#include "markup/AppConfigXml.h"
#include "markup/MarkupFile.h"

GB_MODULE(DeviceHttpBase)

namespace {

constinit cDeviceSlot<cDeviceHttpBase> gHttpSlot;

constexpr const char16_t* kMessages[] = {u"Http"};
[[maybe_unused]] constexpr sErrorTable kErrors = MakeErrorTable(u"DeviceHttp", kMessages);

constexpr std::u16string_view kSchemeEnd = u"://";
constexpr std::u16string_view kMirrorPrefix = u"localhost-";

// A size as a result code: a body past 2 GiB still counts as a success.
i32 SizeResult(size_t size) {
  return size > static_cast<size_t>(std::numeric_limits<i32>::max()) ? std::numeric_limits<i32>::max()
                                                                     : static_cast<i32>(size);
}

}  // namespace

// Built with sFallbackTag, the fallback never enters the slot; it is made the first time no device
// is current.
cDeviceHttpBase& HttpDevice() {
  if (cDeviceHttpBase* device = gHttpSlot.Current()) return *device;
  static cDeviceHttpBase fallback{cDeviceHttpBase::sFallbackTag{}};
  return fallback;
}

// The default hook's context is this device, which DefaultFetch casts back to call FetchDirect.
cDeviceHttpBase::cDeviceHttpBase() : in_slot_(true), hook_{&DefaultFetch, this} {
  gHttpSlot.Enter(this);
  UpdateDebugName();
}

cDeviceHttpBase::cDeviceHttpBase(sFallbackTag) : in_slot_(false), hook_{&DefaultFetch, this} { UpdateDebugName(); }

cDeviceHttpBase::~cDeviceHttpBase() {
  if (in_slot_) gHttpSlot.Leave(this);
}

i32 cDeviceHttpBase::Open() {
  const std::u16string host = AppConfig().UpdateHost();
  // Nothing configured is the default, not a failure: the program simply stays off the network.
  if (host.empty()) {
    connection_ = last_result_ = rc::kFail;
    return 0;
  }
  return OpenTo(host, kUpdatePort);
}

// Both fields are reset first, so an empty host or a failed Reach leaves the device disconnected;
// the base's Reach answers rc::kNotOpen, so the base never connects.
i32 cDeviceHttpBase::OpenTo(const std::u16string& host, int port) {
  connection_ = last_result_ = rc::kFail;
  if (host.empty()) return last_result_;
  SetReached(host, Reach(host, port) >= 0);
  return last_result_;
}

void cDeviceHttpBase::SetReached(const std::u16string& host, bool reached) {
  connection_ = last_result_ = reached ? 0 : rc::kFail;
  DebugLog().WriteLine(u"HTTP: update host " + host + (reached ? u" reached" : u" cannot be reached"));
}

// A null function restores the default hook, so FetchText never calls through a null pointer.
void cDeviceHttpBase::SetFetchHook(tFetchFn fn, void* context) {
  if (fn == nullptr) {
    ResetFetchHook();
    return;
  }
  hook_ = {fn, context};
}

void cDeviceHttpBase::ResetFetchHook() { hook_ = DefaultFetchHook(); }

cDeviceHttpBase::sFetchHook cDeviceHttpBase::DefaultFetchHook() { return {&DefaultFetch, this}; }

i32 cDeviceHttpBase::DefaultFetch(void* context, const std::u16string& url, cCharString& text) {
  return static_cast<cDeviceHttpBase*>(context)->FetchDirect(url, text);
}

// Get is not called while disconnected; a failed Get clears any partial body and zeroes
// LastBodySize, so no data from a failed request is kept.
i32 cDeviceHttpBase::GetBody(const std::u16string& url, std::string& body) {
  body.clear();
  if (!IsConnected()) return last_result_ = rc::kNotOpen;
  const i32 got = Get(url, body);
  if (got < 0) {
    body.clear();
    last_body_size_ = 0;
    return last_result_ = rc::kFail;
  }
  last_body_size_ = static_cast<u32>(std::min<size_t>(body.size(), std::numeric_limits<u32>::max()));
  return last_result_ = SizeResult(body.size());
}

// Answers GetBody's byte count, measured before the UTF-8 body is decoded into text.
i32 cDeviceHttpBase::FetchDirect(const std::u16string& url, cCharString& text) {
  text.clear();
  std::string body;
  const i32 result = GetBody(url, body);
  if (result < 0) return result;
  std::u16string decoded;
  (void)Utf8ToUtf16(body, decoded);
  text = std::move(decoded);
  return result;
}

i32 cDeviceHttpBase::FetchText(const std::u16string& url, cCharString& text) {
  cCharString received;
  // The hook is copied: a hook may install another one while it runs.
  const sFetchHook hook = hook_;
  // The answer becomes the last result and the text the response before the caller's copy is made,
  // whether or not the fetch failed.
  last_result_ = hook.fn(hook.context, url, received);
  response_ = std::move(received);
  text = response_;
  return last_result_;
}

i32 cDeviceHttpBase::FetchMarkup(const std::u16string& url, cMarkupFile& markup) {
  markup.Clear();
  cCharString text;
  const i32 fetched = FetchText(url, text);
  // While disconnected any failure becomes rc::kNotOpen, so callers can tell an offline device
  // from a failed request.
  if (fetched < 0) return IsConnected() ? fetched : rc::kNotOpen;
  // A page off the network is no file of the user's: its faults go to the caller, not into popups.
  const i32 read = markup.ParseStringQuietly(text);
  return read < 0 ? read : 0;
}

i32 cDeviceHttpBase::FetchFile(const std::u16string& url, const std::u16string& path) {
  std::string body;
  const i32 result = GetBody(url, body);
  if (result < 0) return result;
  if (FileSystem().WriteSafely(path, body) < 0) {
    DebugLog().WriteLine(u"HTTP: " + url + u" could not be written to " + path);
    return last_result_ = rc::kFail;
  }
  return result;
}

i32 cDeviceHttpBase::MirrorAddress(std::u16string_view url, std::u16string& out) {
  out.clear();
  const size_t at = url.find(kSchemeEnd);
  if (at == std::u16string_view::npos) return rc::kNotOpen;
  const size_t host = at + kSchemeEnd.size();
  out.reserve(url.size() + kMirrorPrefix.size());
  out.append(url.substr(0, host)).append(kMirrorPrefix).append(url.substr(host));
  return 0;
}

i32 cDeviceHttpBase::FetchFromMirror(const std::u16string& url, cCharString& text) {
  std::u16string mirror;
  if (MirrorAddress(url, mirror) < 0) {
    text.clear();
    return rc::kNotOpen;
  }
  // The saved hook is put back afterwards, so the mirror fetch goes through FetchDirect and an
  // installed test hook survives it.
  const sFetchHook installed = hook_;
  ResetFetchHook();
  const i32 result = FetchText(mirror, text);
  hook_ = installed;
  return result;
}

i32 cDeviceHttpBase::OpenInBrowser(const std::u16string& url) {
  if (url.empty()) return rc::kInvalid;
  return Browse(url);
}

// The base has no client: Get empties the body and all three primitives answer rc::kNotOpen.
i32 cDeviceHttpBase::Get(const std::u16string&, std::string& body) {
  body.clear();
  return rc::kNotOpen;
}

i32 cDeviceHttpBase::Reach(const std::u16string&, int) { return rc::kNotOpen; }

i32 cDeviceHttpBase::Browse(const std::u16string&) { return rc::kNotOpen; }
