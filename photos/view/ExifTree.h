#pragma once
// ShowExifTree: fills a tree view with a photo's EXIF data: a root branch with the photo's file
// path and below it one branch per node of the photo's APP1 segment, recursively, each reading
// "<label> = <value>", the value in its readable form with the raw one beside it
// ("Orientation = Rotate 90 CW (6)") and in the hint with the tag number; branches with children are expanded, the
// first branch is highlighted and the tree takes the focus. A photo that is not a photo empties the tree. UI thread
// only.
#include "foundation/BaseDefs.h"

class cControlTreeBase;
class cImageBaseJpg;

// Answers the number of branches made (0 for an emptied tree).
i32 ShowExifTree(cControlTreeBase& tree, const cImageBaseJpg& photo);
