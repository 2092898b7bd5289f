#pragma once
// The visual layer's older spelling of GB_MODULE (foundation/Modules.h).
#include "foundation/Modules.h"

#define GB_VISUAL_MODULE(Name) GB_MODULE(Name)
