#pragma once
// The adventure quest as the album sees it: the quest writes and reads its own part of the album
// with the album's folder (the current folder while an album is written or read, so its pictures
// are named relative to it), and packs its pictures into a bundle reduced as the bundle's photos
// are. Shared by the window and `glimmerbox-cli album`. UI thread only.
#include "album/Album.h"

class cAdventureQuest;

class cAlbumQuestPart : public cAlbumQuest {
 public:
  explicit cAlbumQuestPart(cAdventureQuest& quest) : quest_(quest) {}

  bool HasTasks() const override;
  i32 WriteQuest(cMarkupTag& root) override;
  i32 ReadQuest(cMarkupTag& root) override;
  i32 PackQuest(cMarkupTag& root, cOverlayBundleWriter& bundle, i64 maxBytes, i64 maxPixels) override;
  std::vector<sTask> ListTasks(cMarkupTag& root) override;

 private:
  cAdventureQuest& quest_;
};
