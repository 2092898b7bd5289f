#pragma once
// One module object per source file of the visual layer, named after the file's main class.
// Used once at namespace scope in a .cpp: GB_VISUAL_MODULE(ControlButtonBase) defines and
// registers cControlButtonBaseModule with the module name "ControlButtonBase".
#include "foundation/Modules.h"

#define GB_VISUAL_MODULE(Name)                                       \
  namespace {                                                        \
  class c##Name##Module : public cModules {                          \
   public:                                                           \
    c##Name##Module() : cModules(u"" #Name) { Register(); }          \
  };                                                                 \
  c##Name##Module g##Name##Module;                                   \
  }
