#pragma once
// The map control on a real map component, with doubles for what lies outside: the tile service
// (network on or off, downloads recorded), the clipboard, and a platform that records the boxes
// it shows and answers the text input.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../visual/FakePlatform.h"
#include "devices/DeviceClipboardBase.h"
#include "maps/MapComponent.h"
#include "maps/view/WorldMap.h"

class cFakeTileService : public cMapTileService {
 public:
  bool NetworkAvailable() const override { return network; }
  i32 StartDownload(const std::u16string& source, double north, double south, double east, double west, int fromLevel,
                    int toLevel, tProgressFn progressFn, tFinishedFn finishedFn, void* contextArg) override {
    ++starts;
    started_source = source;
    box = {north, south, east, west};
    from = fromLevel;
    to = toLevel;
    progress = progressFn;
    finished = finishedFn;
    context = contextArg;
    return start_result;
  }
  void CancelDownload() override { ++cancels; }

  bool network = true;
  i32 start_result = 0;
  int starts = 0;
  int cancels = 0;
  std::u16string started_source;
  std::vector<double> box;
  int from = 0;
  int to = 0;
  tProgressFn progress = nullptr;
  tFinishedFn finished = nullptr;
  void* context = nullptr;
};

// Answers text input from a queue (empty: the box was cancelled).
class cTextPlatform : public cFakePlatform {
 public:
  i32 AskText(const std::u16string& prompt, std::u16string& value) override {
    prompts.push_back(prompt);
    prefilled.push_back(value);
    if (texts.empty()) return dlg::kCancel;
    value = texts.front();
    texts.erase(texts.begin());
    return dlg::kOk;
  }
  std::vector<std::u16string> texts;
  std::vector<std::u16string> prompts;
  std::vector<std::u16string> prefilled;
};

class cTestClipboard : public cDeviceClipboardBase {
 public:
  std::u16string text;

 protected:
  bool HasClipboard() const override { return true; }
  i32 PutText(const std::u16string& t) override {
    text = t;
    return 0;
  }
};

class MapView : public ::testing::Test {
 protected:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;

  void SetUp() override {
    component.SetViewSize(kWidth, kHeight);
    component.SetTileService(&service);
    Make();
  }

  // (Re)makes the control, as the window does at start, with the network as `service` says.
  void Make() {
    map.reset();
    auto owned = std::make_unique<cTextPlatform>();
    platform = owned.get();
    map = std::make_unique<cWorldMap>(nullptr, component, std::move(owned));
  }

  // The view pixel of a position.
  void PixelOf(double latitude, double longitude, double& x, double& y) const {
    component.FromLatLngToXY(latitude, longitude, x, y);
  }

  // Clicks a pin: the pin's box stands above its point.
  void ClickPin(const cControlMapMarkerBase& marker) {
    double x = 0, y = 0;
    PixelOf(marker.Latitude(), marker.Longitude(), x, y);
    component.LeftClick(x, y - 10);
  }
  void HoverPin(const cControlMapMarkerBase& marker) {
    double x = 0, y = 0;
    PixelOf(marker.Latitude(), marker.Longitude(), x, y);
    component.PointerMove(x, y - 10);
  }

  std::vector<std::u16string> MessageTexts() const {
    std::vector<std::u16string> texts;
    for (const auto& shown : platform->shown) texts.push_back(shown.text);
    return texts;
  }

  cFakeTileService service;
  cMapComponent component;
  cTextPlatform* platform = nullptr;
  std::unique_ptr<cWorldMap> map;
};
