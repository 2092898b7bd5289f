#pragma once
// cTileService: the map component's tile service on Qt: whether the network is reachable, and the
// background download of an area at a range of levels into the disk cache ("Local Map Storage").
// The download goes through the map's tile loader, so it shares its two connections per server
// (the view's tiles go first); tiles already fresh in the cache are counted without a request.
// It refuses to start for a source whose usage policy does not allow bulk download, and says why
// (LastMessage). The loader and the sources are not owned. UI thread only.
#include <QObject>
#include <QSet>
#include <QString>
#include <vector>

#include "maps/MapComponent.h"
#include "maps/TileSources.h"

class cTileLoader;

class cTileService : public QObject, public cMapTileService {
  Q_OBJECT
 public:
  // More tiles than this in one download is refused: the user is asked for a smaller area.
  static constexpr int kMaxTiles = 250000;
  // Requests kept waiting in the loader at once; more are fed as these finish.
  static constexpr int kOutstanding = 4;

  cTileService(cTileLoader& loader, QObject* parent = nullptr);
  ~cTileService() override;

  bool NetworkAvailable() const override;
  // 0 when it started; rc::kNotSupported for a source whose policy forbids bulk download,
  // rc::kNotFound for an unknown source, rc::kNotOpen without network, rc::kInvalid for an area
  // too large or no levels, rc::kFail while another download runs. LastMessage says why.
  [[nodiscard]] i32 StartDownload(const std::u16string& source, double north, double south, double east, double west,
                                  int fromLevel, int toLevel, tProgressFn progress, tFinishedFn finished,
                                  void* context) override;
  void CancelDownload() override;
  bool Downloading() const { return running_; }
  // The text for the user about the last refusal; empty after a start.
  const std::u16string& LastMessage() const { return message_; }

  // The tiles (level, x, y) that cover the box at the levels, x wrapped; with a box across the
  // antimeridian (east < west) both sides.
  struct sTileId {
    int z, x, y;
  };
  static std::vector<sTileId> TilesOf(double north, double south, double east, double west, int fromLevel, int toLevel,
                                      std::size_t limit);

 private:
  void Feed();
  void OneDone(const QString& source, int z, int x, int y, bool stored);
  void Finish();

  cTileLoader& loader_;
  bool running_ = false;
  sTileSource source_;
  std::vector<sTileId> tiles_;
  std::size_t next_ = 0;
  int outstanding_ = 0;
  int done_ = 0;
  int stored_ = 0;
  tProgressFn progress_ = nullptr;
  tFinishedFn finished_ = nullptr;
  void* context_ = nullptr;
  std::u16string message_;
  // The download's own requests, so that the view's tiles arriving meanwhile are not counted.
  QSet<QString> pending_;
};
