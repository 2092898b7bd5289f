#pragma once
// The one place where an overlay document (maps/OverlayDocument.h, what the readers fill and the
// KML writer writes) and an overlay's markers meet: items become markers through the map's
// factories, and markers become items again when the overlay is saved.
// Free functions over an overlay that the caller owns. UI thread only (markers own shapes).
#include "maps/OverlayDocument.h"

class cMapOverlay;

enum class eMarkKind : u8 {
  // A mark with a photo is a photo marker, one with a description a user marker, else a plain
  // marker (KML placemarks).
  kByContent,
  // Every mark is a plain marker carrying its title and description (GPX waypoints).
  kPlain,
};

// Appends a marker per item to the overlay, in document order: a track start with its points
// (AddChild), a mark, an image marker with its box. Items that make no marker (a track without
// points) are skipped. Answers the number of markers appended (track points not counted).
int AddDocumentMarkers(cMapOverlay& overlay, const cOverlayDocument& document, eMarkKind marks = eMarkKind::kByContent);

// The overlay's markers as items, in order: an image marker as an image item, a marker with
// children (a track start) as a track, a marker with a photo or a description as a mark. Other
// markers (a lone track start, a plain marker without text) are not kept in a file.
void CollectOverlayDocument(const cMapOverlay& overlay, cOverlayDocument& out);
