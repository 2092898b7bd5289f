/*
 * Tests the HTTP device base. The base has no network, so every fetch answers kNotOpen. cTableHttp
 * replaces Get and Reach with a table of pages and records each request. OpenTo must succeed
 * before any fetch is sent. A fetch hook, installed with SetFetchHook and restored with
 * ResetFetchHook, can answer fetches in place of the network. FetchFromMirror rewrites the host
 * and uses the device's own hook for that one fetch. FetchFile writes a body to disk only when the
 * fetch and the write both succeed.
 */
#include "devices/DeviceHttpBase.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/NativePath.h"
#include "markup/MarkupFile.h"
#include "support/FileSystemFault.h"
#include "support/TestSupport.h"

namespace {

// A device whose network is a table of addresses: what it was asked is recorded.
class cTableHttp : public cDeviceHttpBase {
 public:
  // Maps a URL to its body in UTF-8 bytes. A URL not in the map makes Get fail.
  std::map<std::u16string, std::string> pages;
  std::vector<std::u16string> asked;
  std::vector<std::u16string> reached;
  bool host_answers = true;

 protected:
  // Records every URL before the lookup, so asked also lists requests that failed.
  i32 Get(const std::u16string& url, std::string& body) override {
    asked.push_back(url);
    const auto page = pages.find(url);
    if (page == pages.end()) return rc::kFail;
    body = page->second;
    return 0;
  }
  // Records "host:port" for each attempt. host_answers decides whether the host is treated as
  // reachable.
  i32 Reach(const std::u16string& host, int port) override {
    reached.push_back(host + u":" + cCharString::FromAscii(std::to_string(port).c_str()));
    return host_answers ? 0 : rc::kFail;
  }
};

struct sHookCalls {
  std::vector<std::u16string> urls;
};

// Hook function: context is the sHookCalls given to SetFetchHook. It ignores the URL, fills fixed
// markup and answers its length as the fetch result.
i32 CannedFetch(void* context, const std::u16string& url, cCharString& text) {
  static_cast<sHookCalls*>(context)->urls.push_back(url);
  text = u"<Glimmerbox><release>9.9.9.000</release></Glimmerbox>";
  return static_cast<i32>(text.size());
}

// Converts a native path to the internal form FetchFile expects, and fails the test if the
// conversion fails.
std::u16string Internal(const std::string& native) {
  std::u16string internal;
  EXPECT_TRUE(FromNativePath(native, internal));
  return internal;
}

TEST(DeviceHttpBase, TheBaseHasNoNetworkAndAnswersNotOpen) {
  cDeviceHttpBase http;
  EXPECT_EQ(&HttpDevice(), &http);
  EXPECT_EQ(std::u16string(http.ClassName()), u"HttpBase");
  EXPECT_EQ(http.ConnectionStatus(), rc::kFail);
  EXPECT_EQ(http.OpenTo(u"updates.example.org", 80), rc::kFail) << "the base cannot reach anything";
  cCharString text = u"stale";
  // Not connected: the fetch answers kNotOpen and clears the stale text.
  EXPECT_EQ(http.FetchText(u"http://example.org/", text), rc::kNotOpen);
  EXPECT_TRUE(text.empty());
  cMarkupFile markup;
  EXPECT_EQ(http.FetchMarkup(u"http://example.org/", markup), rc::kNotOpen);
  EXPECT_EQ(http.OpenInBrowser(u"http://example.org/"), rc::kNotOpen);
  // An empty URL answers kInvalid, a different code from kNotOpen, which the other calls answer.
  EXPECT_EQ(http.OpenInBrowser(u""), rc::kInvalid);
}

TEST(DeviceHttpBase, ConnectedFetchesKeepTheBodyAndItsSize) {
  cTableHttp http;
  ASSERT_EQ(http.OpenTo(u"updates.example.org", 80), 0);
  EXPECT_EQ(http.reached, std::vector<std::u16string>{u"updates.example.org:80"});
  EXPECT_TRUE(http.IsConnected());
  // UTF-8 on the wire, UTF-16 in the response.
  http.pages[u"http://a.example/v.xml"] =
      "<?xml version=\"1.0\"?>\n<Glimmerbox><release>Z\xc3\xbcrich</release></Glimmerbox>";
  cCharString text;
  const i32 size = http.FetchText(u"http://a.example/v.xml", text);
  // The result is the body's byte count on the wire, not its UTF-16 length: the two-byte UTF-8 "ü"
  // counts as 2.
  EXPECT_EQ(size, static_cast<i32>(http.pages[u"http://a.example/v.xml"].size()));
  EXPECT_EQ(http.LastResult(), size);
  EXPECT_EQ(http.LastBodySize(), static_cast<u32>(size));
  EXPECT_NE(text.find(u"Z\u00fcrich"), std::u16string::npos);
  EXPECT_EQ(http.ResponseText(), text);

  cMarkupFile markup;
  ASSERT_EQ(http.FetchMarkup(u"http://a.example/v.xml", markup), 0);
  std::u16string release;
  EXPECT_EQ(markup.GetTextAt(release, u"Glimmerbox<release"), 0);
  EXPECT_EQ(release, u"Z\u00fcrich");

  // A failed fetch also clears text and stores kFail as the last result.
  EXPECT_EQ(http.FetchText(u"http://a.example/missing", text), rc::kFail);
  EXPECT_EQ(http.LastResult(), rc::kFail);
  EXPECT_TRUE(text.empty());
  // The device is connected, so the failure reported is the fetch's own kFail rather than
  // kNotOpen.
  EXPECT_EQ(http.FetchMarkup(u"http://a.example/missing", markup), rc::kFail) << "connected: the fetch's own failure";
}

TEST(DeviceHttpBase, AnUnreachableOrUnconfiguredHostLeavesTheDeviceDisconnected) {
  cTableHttp http;
  http.host_answers = false;
  EXPECT_EQ(http.OpenTo(u"updates.example.org", 80), rc::kFail);
  EXPECT_EQ(http.ConnectionStatus(), rc::kFail);
  // An empty host fails before Reach is called, so reached still holds only the first attempt.
  EXPECT_EQ(http.OpenTo(u"", 80), rc::kFail);
  EXPECT_EQ(http.reached.size(), 1u) << "an empty host is never tried";
  http.pages[u"http://a.example/"] = "page";
  cCharString text;
  EXPECT_EQ(http.FetchText(u"http://a.example/", text), rc::kNotOpen);
  EXPECT_TRUE(http.asked.empty()) << "a disconnected device sends nothing";
}

TEST(DeviceHttpBase, AnInstalledHookAnswersEveryFetchUntilReset) {
  cTableHttp http;
  ASSERT_EQ(http.OpenTo(u"updates.example.org", 80), 0);
  http.pages[u"http://a.example/"] = "from the network";
  sHookCalls calls;
  // The hook in place before any SetFetchHook equals DefaultFetchHook, which is the value
  // ResetFetchHook restores later.
  const cDeviceHttpBase::sFetchHook own = http.GetFetchHook();
  EXPECT_EQ(own, http.DefaultFetchHook());
  http.SetFetchHook(&CannedFetch, &calls);
  EXPECT_EQ(http.GetFetchHook().fn, &CannedFetch);
  EXPECT_EQ(http.GetFetchHook().context, &calls);

  cMarkupFile markup;
  ASSERT_EQ(http.FetchMarkup(u"http://a.example/", markup), 0);
  std::u16string release;
  EXPECT_EQ(markup.GetTextAt(release, u"Glimmerbox<release"), 0);
  EXPECT_EQ(release, u"9.9.9.000");
  EXPECT_EQ(calls.urls, std::vector<std::u16string>{u"http://a.example/"});
  EXPECT_TRUE(http.asked.empty()) << "the hook, not the network, answered";
  // The last result is the length the hook answered, which equals the size of the text it filled.
  EXPECT_EQ(http.LastResult(), static_cast<i32>(http.ResponseText().size()));

  http.ResetFetchHook();
  EXPECT_EQ(http.GetFetchHook(), own);
  cCharString text;
  // 16 is the byte length of "from the network": once reset, the table answers again.
  EXPECT_EQ(http.FetchText(u"http://a.example/", text), 16);
  EXPECT_EQ(text, u"from the network");
}

TEST(DeviceHttpBase, TheMirrorIsFetchedWithTheOwnHookAndTheInstalledOneComesBack) {
  cTableHttp http;
  ASSERT_EQ(http.OpenTo(u"updates.example.org", 80), 0);
  // The mirror URL puts "localhost-" in front of the host, right after "://".
  http.pages[u"https://localhost-www.example.org/v.xml"] = "mirrored";
  sHookCalls calls;
  http.SetFetchHook(&CannedFetch, &calls);
  cCharString text;
  // The installed hook is bypassed: the device's own hook sends the request through Get, and
  // CannedFetch is not called.
  EXPECT_EQ(http.FetchFromMirror(u"https://www.example.org/v.xml", text), 8);
  EXPECT_EQ(text, u"mirrored");
  EXPECT_EQ(http.asked, std::vector<std::u16string>{u"https://localhost-www.example.org/v.xml"});
  EXPECT_TRUE(calls.urls.empty());
  EXPECT_EQ(http.GetFetchHook().fn, &CannedFetch) << "the installed hook is back";

  // Without "://" there is no host to put the mirror's name before: nothing is fetched.
  text = u"stale";
  // With no "://" the call answers kNotOpen, clears text and sends no request.
  EXPECT_EQ(http.FetchFromMirror(u"www.example.org/v.xml", text), rc::kNotOpen);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(http.asked.size(), 1u);
  EXPECT_TRUE(calls.urls.empty());
  EXPECT_EQ(http.GetFetchHook().fn, &CannedFetch);
}

TEST(DeviceHttpBase, FetchFileWritesTheWholeBodyOrLeavesTheTargetAsItWas) {
  const std::string dir = testsupport::MakeTempDir("httpfile");
  const std::string target = dir + "/track.kml";
  testsupport::WriteFile(target, "older");
  cTableHttp http;
  http.pages[u"http://a.example/track.kml"] = std::string(100000, 'k');
  // Before OpenTo, FetchFile answers kNotOpen without touching the target.
  EXPECT_EQ(http.FetchFile(u"http://a.example/track.kml", Internal(target)), rc::kNotOpen);
  ASSERT_EQ(http.OpenTo(u"updates.example.org", 80), 0);

  EXPECT_EQ(http.FetchFile(u"http://a.example/gone.kml", Internal(target)), rc::kFail);
  EXPECT_EQ(testsupport::ReadFile(target), "older") << "a failed request writes nothing";
  {
    // Installs a file-system fault for this block only. Writes fail while it is installed.
    cFileSystemFault disk;
    cFileSystemFault::cScopedInstall installed(disk);
    disk.FailOn(cFileSystemFault::kWrite);
    EXPECT_EQ(http.FetchFile(u"http://a.example/track.kml", Internal(target)), rc::kFail);
    EXPECT_EQ(http.LastResult(), rc::kFail);
  }
  // The target still holds its old content after the write failed partway.
  EXPECT_EQ(testsupport::ReadFile(target), "older") << "a failed write keeps the older file";

  // On success FetchFile answers the byte count written, 100000, and the target holds the whole
  // body.
  EXPECT_EQ(http.FetchFile(u"http://a.example/track.kml", Internal(target)), 100000);
  EXPECT_EQ(testsupport::ReadFile(target), std::string(100000, 'k'));
}

}  // namespace
