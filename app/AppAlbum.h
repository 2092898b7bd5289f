#pragma once
// cAppAlbum: the window's album commands: "Load Album" (an album or a project bundle),
// "Save Album", "Save Album As", "Save Project Bundle", and the "Project has changed" question
// before the program ends. It owns the album path and hands the album file code the window's
// parts: the main collection, the tag grid's columns, the map's overlays and the quest. The
// window wraps the long commands (a load adds photos, a bundle reduces them) in its long work and
// tells it what to show through the callbacks. UI thread only.
#include <functional>
#include <memory>
#include <string>

#include "album/Album.h"
#include "album/AlbumBundle.h"
#include "album/BundleMaxSize.h"

class cImageWindowGrid;
class cTagGrid;
class cWorldMap;
class cAdventureQuest;
class cAlbumQuestPart;
class cVisibleObject;
class cFormMaxSize;

class cAppAlbum {
 public:
  // What "Load Album" offers: albums and bundles.
  static constexpr const char16_t* kLoadFilter = u"Glimmerbox albums and bundles|*.glmr;*.glmz;*.GLMR;*.GLMZ";
  // What the window shows: a line in the status bar, and the album's name in the caption.
  struct sShow {
    std::function<void(const std::u16string& text)> status;
    std::function<void(const std::u16string& albumName)> caption;
    // Before photos of the map's overlays join the collection (none: they do not).
    std::function<void()> add_map_photos;
  };

  cAppAlbum(cImageWindowGrid& collection, cTagGrid& tags, cWorldMap& map, cAdventureQuest& quest, cVisibleObject& asker,
            cFormMaxSize& maxSize, sShow show);
  ~cAppAlbum();

  const std::u16string& AlbumPath() const { return album_path_; }

  // An album (".glmr", any case) or a bundle (".glmz") is loaded into the window. Answers the
  // number of photos added, album::kNotAlbum (the user is told), or a failure.
  i32 LoadAlbumFile(const std::u16string& path);
  // "Load Album": the file chooser (albums and bundles), then LoadAlbumFile. 0x80000000 when
  // cancelled.
  i32 LoadAlbumDialog();
  // The chooser of "Load Album" alone (the window wraps the load in its long work): 0 with the
  // path, 0x80000000 when cancelled. The chosen file's folder becomes the current folder.
  i32 ChooseAlbumToLoad(std::u16string& path);
  // "Save Album": writes the album at the album path (Save Album As without one). 0, or the
  // failure (the user is told; an album already there is kept as it was).
  i32 SaveAlbum();
  i32 SaveAlbumAs();
  // "Save Project Bundle": the album chosen (the current one is offered for saving first when it
  // changed), the maximum size asked, the bundle written beside the album. `progress` sees the
  // reductions and may cancel.
  i32 SaveProjectBundle(const tBundleProgress& progress = {});
  // Photos, overlays and quest tasks in the window.
  i32 ProjectItemCount() const;
  bool ProjectChanged() const;
  // Before the program ends or the album is replaced: with anything changed, "Project has
  // changed.  Would you like to save?"; Yes saves. Answers the dialog result, or 0x80000000 when
  // nothing was asked. LastSaveResult tells whether the save that Yes ran succeeded.
  i32 AskSaveProject();
  i32 LastSaveResult() const { return last_save_; }
  // The maximum size entered last (kept for the next bundle).
  const cDialogParamMaxSize& MaxSize() const { return max_size_; }

 private:
  sAlbumParts Parts();
  void SetAlbumPath(const std::u16string& path);

  class cCollectionPart;
  class cGridPart;
  class cMapsPart;
  cImageWindowGrid& collection_;
  cTagGrid& tags_;
  cWorldMap& map_;
  cAdventureQuest& quest_;
  cVisibleObject& asker_;
  cFormMaxSize& max_size_form_;
  sShow show_;
  std::unique_ptr<cCollectionPart> collection_part_;
  std::unique_ptr<cGridPart> grid_part_;
  std::unique_ptr<cMapsPart> maps_part_;
  std::unique_ptr<cAlbumQuestPart> quest_part_;
  cDialogParamMaxSize max_size_;
  std::u16string album_path_;
  i32 last_save_ = 0;
};
