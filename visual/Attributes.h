#pragma once
// The text attributes of the visible objects: the plain records live in the foundation, where the
// narrative's data shares them; the controls keep including them from here.
#include "foundation/Attributes.h"
