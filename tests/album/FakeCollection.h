#pragma once
// A collection for the album tests: the photos an album is written from, and the paths loading
// adds, in order.
#include <string>
#include <vector>

#include "album/Album.h"

class cFakeCollection : public cAlbumCollection {
 public:
  std::vector<sAlbumPhoto> photos;
  std::vector<std::u16string> added;
  int written = 0;
  std::vector<sAlbumPhoto> AlbumPhotos() const override { return photos; }
  int AddAlbumPhotos(const std::vector<std::u16string>& paths) override {
    added.insert(added.end(), paths.begin(), paths.end());
    return static_cast<int>(paths.size());
  }
  bool HasPhotos() const override { return !photos.empty() || !added.empty(); }
  void AlbumWritten() override { ++written; }
};
